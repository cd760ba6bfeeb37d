/*
 * Feeds small HTML files to the HTML importer and compares the document that results with an
 * expected outline. Helpers wrap a body in a page and write it to a temporary file; importFile()
 * then fills the shared document, which documentDigest() turns into a list of lines. The tests
 * cover which file names are accepted, how paragraph classes become scenes and elements, and which
 * input is refused. Since the tests work on one document, it has to be emptied before each of
 * them.
 */
#include <QtTest>

#include "interchangetesting.h"

#include "interchange/htmlimporter.h"

#include <QTemporaryDir>

using namespace InterchangeTesting;

namespace {

// The wrapper is well formed and has html as its root, so whatever a row provokes comes from its
// body alone.
QByteArray page(const QByteArray &body)
{
    return "<html><head><title>s</title></head><body>" + body + "</body></html>";
}

// The temporary directory is deleted on return, so the import has to be finished with the file by
// then. Callers look at the result and the document, not at the file.
ImportResult importBytes(const QByteArray &bytes)
{
    QTemporaryDir dir;
    return importFile("HTML", writeFile(dir, "s.html", bytes));
}

} // namespace

class tst_HtmlImporter : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and before each data row, so no row sees
    // paragraphs imported by an earlier one.
    void init() { clearDocument(); }

    void registered();
    void canImport_data();
    void canImport();
    void paragraphs_data();
    void paragraphs();
    void refusals_data();
    void refusals();
    void otherToolsHtml();
    void externalEntityNotRead();
};

// Asks the document rather than an importer object, so this fails if the importer works but was
// never registered.
void tst_HtmlImporter::registered()
{
    QVERIFY(QueldaDocument::instance()->supportedImportFormats().contains(QStringLiteral("HTML")));
    QVERIFY(QueldaDocument::instance()->importFileNameFilters().contains(
        QStringLiteral("HTML (*.html)")));
}

// The suffix is matched whatever its case. A bare "html" has no dot and so is a name without a
// suffix, not an HTML file.
void tst_HtmlImporter::canImport_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("html") << "a/b.html" << true;
    QTest::newRow("upper case") << "B.HTML" << true;
    QTest::newRow("htm") << "b.htm" << false;
    QTest::newRow("none") << "html" << false;
}

// None of the named files is created here, so the answer has to come from the name.
void tst_HtmlImporter::canImport()
{
    QFETCH(QString, fileName);
    QFETCH(bool, accepted);
    HtmlImporter importer;
    QCOMPARE(importer.canImport(fileName), accepted);
}

void tst_HtmlImporter::paragraphs_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected");

    // In the digest a scene line stands flush left and its elements are indented by two spaces.
    // Each "heading" opens a new scene, hence two scene lines for nine paragraphs.
    QTest::newRow("every class")
        << QByteArray("<p class=\"heading\">INT. ROOM - NIGHT</p>"
                      "<p class=\"action\">She waits.</p>"
                      "<p class=\"character\">ANNA</p>"
                      "<p class=\"parenthetical\">(quietly)</p>"
                      "<p class=\"dialog\">Now.</p>"
                      "<p class=\"shot\">CLOSE ON ANNA</p>"
                      "<p class=\"transition\">CUT TO:</p>"
                      "<p class=\"heading\">EXT. ROAD - DAY</p>"
                      "<p class=\"action\">Dust.</p>")
        << QStringList { "Scene:INT. ROOM - NIGHT", "  Action:She waits.", "  Character:ANNA",
               "  Parenthetical:(quietly)", "  Dialogue:Now.", "  Shot:CLOSE ON ANNA",
               "  Transition:CUT TO:", "Scene:EXT. ROAD - DAY", "  Action:Dust." };
    // Text ahead of the first heading gets a scene of its own without a heading, shown as "-". The
    // heading that follows opens a second scene instead of filling in the first.
    QTest::newRow("paragraph before any heading")
        << QByteArray("<p class=\"dialog\">Hello.</p><p class=\"heading\">INT. A - DAY</p>")
        << QStringList { "Scene:-", "  Dialogue:Hello.", "Scene:INT. A - DAY" };
    // Class names are case sensitive: "Action" is dropped while "action" is kept. A skipped
    // paragraph doesn't fail the import.
    QTest::newRow("unknown, missing and wrongly cased classes skipped")
        << QByteArray("<p class=\"heading\">INT. A - DAY</p><p class=\"Action\">No.</p>"
                      "<p>No class.</p><p class=\"note\">No.</p><p class=\"action\">Yes.</p>")
        << QStringList { "Scene:INT. A - DAY", "  Action:Yes." };
    QTest::newRow("nested paragraphs read in document order")
        << QByteArray("<p class=\"heading\">INT. A - DAY</p>"
                      "<div><p class=\"action\">Inside.</p></div><p class=\"action\">Out.</p>")
        << QStringList { "Scene:INT. A - DAY", "  Action:Inside.", "  Action:Out." };
    QTest::newRow("every paragraph nested")
        << QByteArray("<div class=\"page\"><div><p class=\"heading\">INT. A - DAY</p></div>"
                      "<section><p class=\"character\">ANNA</p><p class=\"dialog\">Hi.</p>"
                      "</section></div>")
        << QStringList { "Scene:INT. A - DAY", "  Character:ANNA", "  Dialogue:Hi." };
    // The ends are trimmed and each line break, a CR LF pair included, gives one space: "\n
    // One\r\ntwo\nthree  \n" becomes "One two three".
    QTest::newRow("blank text skipped, line breaks become spaces")
        << QByteArray("<p class=\"heading\">INT. A - DAY</p><p class=\"action\">  \n </p>"
                      "<p class=\"action\">\n  One\r\ntwo\nthree  \n</p>")
        << QStringList { "Scene:INT. A - DAY", "  Action:One two three" };
    // Bold and italic are lost but their text stays, as does the space that lies between the two
    // elements.
    QTest::newRow("text of inner elements")
        << QByteArray("<p class=\"heading\">INT. A - DAY</p>"
                      "<p class=\"action\">A <b>bold</b> <i>move</i>.</p>")
        << QStringList { "Scene:INT. A - DAY", "  Action:A bold move." };
}

void tst_HtmlImporter::paragraphs()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);

    const ImportResult result = importBytes(page(body));
    QVERIFY2(result.success, qPrintable(result.errorMessage));
    QCOMPARE(documentDigest(), expected);
}

// The message column holds the start of the expected error, since a parse error goes on with
// details from the parser.
void tst_HtmlImporter::refusals_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    QTest::newRow("not well formed")
        << QByteArray("<html><body><p class=\"action\">A<br></p></body></html>")
        << "Parse Error: ";
    // Well formed, yet refused: the body is looked for below the root element, not as the root.
    QTest::newRow("body as the root")
        << QByteArray("<body><p class=\"action\">A</p></body>") << "Could not find <BODY> tag.";
    QTest::newRow("no paragraphs") << page("<div>Nothing</div>") << "No paragraphs to import.";
    QTest::newRow("only blank paragraphs")
        << page("<p class=\"heading\"> </p><div><p class=\"action\">\n</p></div>")
        << "No paragraphs to import.";
    QTest::newRow("only paragraphs of no known class")
        << page("<p>Text.</p><p class=\"note\">Text.</p>") << "No paragraphs to import.";
    // The unclosed meta and br elements are what otherToolsHtml() gets accepted; without the
    // marker the same habits are a parse error.
    QTest::newRow("other tool's bytes without the marker")
        << QByteArray("<!DOCTYPE html>\n<meta charset=utf-8>\n<body><p class=\"action\">A<br>"
                      "</p></body></html>")
        << "Parse Error: ";
}

// Starts from a filled document, because a refused import must leave the user's existing content
// as it was. An empty one could not show that.
void tst_HtmlImporter::refusals()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    buildKnownDocument();
    const ImportResult result = importBytes(bytes);
    QVERIFY(!result.success);
    QVERIFY2(result.errorMessage.startsWith(message), qPrintable(result.errorMessage));
    QCOMPARE(documentDigest(), knownDocumentDigest());
}

// With the marker in the stylesheet link, unclosed elements are tolerated and "sceneheading"
// counts as a heading. A br vanishes without leaving a space, so "First line." and "Second line."
// end up joined.
void tst_HtmlImporter::otherToolsHtml()
{
    const QByteArray bytes = QByteArray("<!DOCTYPE html>\n<html><head>\n<meta charset=utf-8>\n"
                                        "<link rel=\"stylesheet\" href=\"")
        + HtmlImporter::MarkerOfOtherTool
        + "content/script.css\">\n</head>\n<body>"
          "<p class=\"sceneheading\">INT. HALL - DAY</p>\n"
          "<p class=\"action\">First line.<br>Second line.</p>\n"
          "<p class=\"character\">BEN</p><p class=\"dialog\">Hi.<br></p>\n"
          "</body></html>\n";

    const ImportResult result = importBytes(bytes);
    QVERIFY2(result.success, qPrintable(result.errorMessage));
    QCOMPARE(documentDigest(),
        QStringList({ "Scene:INT. HALL - DAY", "  Action:First line.Second line.",
            "  Character:BEN", "  Dialogue:Hi." }));
}

// The entity points at a file that really exists, so its text is missing because it wasn't loaded,
// not because it couldn't be found. The reference yields nothing and the spaces on both sides
// remain, hence two in a row.
void tst_HtmlImporter::externalEntityNotRead()
{
    // Both files share this directory, which must outlive the import; importBytes() would make a
    // separate one.
    QTemporaryDir dir;
    const QString secret = writeFile(dir, "secret.txt", "TOPSECRET");
    const QByteArray bytes = "<?xml version=\"1.0\"?>\n<!DOCTYPE html [\n<!ENTITY secret SYSTEM "
                             "\"file://"
        + secret.toUtf8()
        + "\">\n]>\n<html><body><p class=\"action\">Before &secret; after.</p></body></html>";

    const ImportResult result = importFile("HTML", writeFile(dir, "s.html", bytes));
    QVERIFY2(result.success, qPrintable(result.errorMessage));
    QCOMPARE(documentDigest(), QStringList({ "Scene:-", "  Action:Before  after." }));
}

QTEST_GUILESS_MAIN(tst_HtmlImporter)
#include "tst_htmlimporter.moc"
