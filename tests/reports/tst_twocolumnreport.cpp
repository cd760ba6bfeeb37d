/*
 * Checks the two-column report by generating it into a QTextDocument and reading the tables back.
 * A reported scene becomes one table: its heading in row 0, if it has one, then a row for a speech
 * or an action. The helpers flatten those tables into short strings, so a whole layout can be
 * compared at once. init() clears the shared document before each test and data row, so a test
 * adds its scenes, sets the report's options and only then calls doGenerate(). The clean-up of ODF
 * content is tested apart, on hand-written XML.
 */
#include "../interchange/interchangetesting.h"
#include "reports/twocolumnreport.h"
#include "reporttesting.h"

#include <QDomDocument>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>

using namespace InterchangeTesting;

namespace {

// Makes the two protected steps callable, so the tests can look at the document and the XML
// without writing a file.
class OpenTwoColumnReport : public TwoColumnReport
{
public:
    OpenTwoColumnReport() { setDocument(QueldaDocument::instance()); }
    using TwoColumnReport::doGenerate;
    using TwoColumnReport::polishOdfContent;
};

// Looks at the direct children of the root frame, so a table nested in another would not be
// counted. When the filters leave no scene the list is empty, and value(0) on it gives a null
// pointer.
QList<QTextTable *> tablesOf(QTextDocument &document)
{
    QList<QTextTable *> tables;
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(frame))
            tables.append(table);
    }
    return tables;
}

// A cell's paragraphs joined by "|", without the inline object characters.
QString cellText(QTextTable *table, int row, int column)
{
    // An empty cell still holds one empty paragraph and so gives an empty string. Icons and other
    // inline objects each take up one special character in the text, which would otherwise break
    // the comparison.
    const QTextTableCell cell = table->cellAt(row, column);
    QStringList lines;
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
        QString text = it.currentBlock().text();
        text.remove(QChar::ObjectReplacementCharacter);
        lines << text;
    }
    return lines.join(u'|');
}

// The separator is always there, so an empty row reads " // " and a missing row cannot be mistaken
// for one.
QStringList rowsOf(QTextTable *table)
{
    QStringList rows;
    for (int row = 0; row < table->rows(); ++row)
        rows << cellText(table, row, 0) + QStringLiteral(" // ") + cellText(table, row, 1);
    return rows;
}

// The standard scene: in the default layout its heading is row 0, the speech row 1 and the action
// row 2, and several tests address cells by these numbers.
ScreenplayElement *addSpeakingScene()
{
    return addScene(QStringLiteral("INT. HOUSE - DAY"),
        { QStringLiteral("Character:MAYA"), QStringLiteral("Parenthetical:(softly)"),
            QStringLiteral("Dialogue:Hello."), QStringLiteral("Action:She leaves.") });
}

} // namespace

class tst_TwoColumnReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void leftColumnWidthIsClamped_data();
    void leftColumnWidthIsClamped();
    void videoAudioLayout_data();
    void videoAudioLayout();
    void everythingInOneColumn_data();
    void everythingInOneColumn();
    void omittedSceneShowsOnlyItsHeading();
    void headingDisabledStartsInRowZero();
    void columnWidths();
    void highlightsChosenSpeakers();
    void pageBreaks_data();
    void pageBreaks();
    void filters_data();
    void filters();
    void polishOdfContentBreaksBeforeLaterTables();

private:
    // Lives as long as the test object, so the HOME set in initTestCase() stays valid through the
    // last test.
    QTemporaryDir m_dir;
};

void tst_TwoColumnReport::initTestCase()
{
    // Code that looks up the home directory through HOME now finds a throwaway directory, so a
    // test run does not touch the user's own files.
    QVERIFY(m_dir.isValid());
    qputenv("HOME", m_dir.path().toLocal8Bit());
}

// Qt Test calls this before every test and again before every data row, so scenes never pile up
// from one row to the next.
void tst_TwoColumnReport::init()
{
    clearDocument();
}

// The share of the left column is kept within 0.2 to 0.8: 0.95 becomes 0.8 and 0.1 becomes 0.2,
// while 0.333 is stored unrounded.
void tst_TwoColumnReport::leftColumnWidthIsClamped_data()
{
    QTest::addColumn<qreal>("value");
    QTest::addColumn<qreal>("expected");
    QTest::newRow("above") << 0.95 << 0.8;
    QTest::newRow("below") << 0.1 << 0.2;
    QTest::newRow("inside") << 0.333 << 0.333;
}

void tst_TwoColumnReport::leftColumnWidthIsClamped()
{
    QFETCH(qreal, value);
    QFETCH(qreal, expected);
    TwoColumnReport report;
    report.setLeftColumnWidth(value);
    QCOMPARE(report.leftColumnWidth(), expected);
}

// The formats differ in two places. PDF puts the parenthetical in a paragraph below the name,
// while ODT puts it before the name on one line. ODT writes the scene number as text, while PDF
// draws it as an inline object, which cellText() removes. Both end with an empty row.
void tst_TwoColumnReport::videoAudioLayout_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("pdf") << int(AbstractReportGenerator::PdfFormat)
                         << QStringList { "INT. HOUSE - DAY // ", "MAYA:|(softly) // Hello.",
                                "She leaves. // ", " // " };
    QTest::newRow("odt") << int(AbstractReportGenerator::OpenDocumentFormat)
                         << QStringList { "1. INT. HOUSE - DAY // ", "(softly), MAYA: // Hello.",
                                "She leaves. // ", " // " };
}

void tst_TwoColumnReport::videoAudioLayout()
{
    QFETCH(int, format);
    QFETCH(QStringList, rows);
    addSpeakingScene();
    // The "1. " in the ODT heading comes from this call's result, so it has to run before the
    // report is generated.
    QueldaDocument::instance()->screenplay()->evaluateSceneNumbers();
    OpenTwoColumnReport report;
    report.setFormat(AbstractReportGenerator::Format(format));
    QTextDocument document;
    QVERIFY(report.doGenerate(&document));
    const QList<QTextTable *> tables = tablesOf(document);
    QCOMPARE(tables.size(), 1);
    QCOMPARE(rowsOf(tables.first()), rows);

    // Placeholders only in PDF: the scene icon and the scene number.
    const QTextBlock heading = tables.first()->cellAt(0, 0).firstCursorPosition().block();
    // This reads the raw block text, because cellText() has already dropped these characters.
    QCOMPARE(heading.text().count(QChar::ObjectReplacementCharacter),
        format == AbstractReportGenerator::PdfFormat ? 2 : 0);
    // Row 1 is the speech. Its name cell is aligned right, towards the dialogue in the other
    // column, in both formats.
    QCOMPARE(tables.first()->cellAt(1, 0).firstCursorPosition().blockFormat().alignment(),
        Qt::AlignRight);
}

void tst_TwoColumnReport::everythingInOneColumn_data()
{
    QTest::addColumn<int>("layout");
    QTest::newRow("left") << int(TwoColumnReport::EverythingLeft);
    QTest::newRow("right") << int(TwoColumnReport::EverythingRight);
}

// With a single column in use, name and parenthetical share a paragraph and the dialogue follows
// in the same cell. There is no empty row at the end here, unlike in the video and audio layout.
void tst_TwoColumnReport::everythingInOneColumn()
{
    QFETCH(int, layout);
    addSpeakingScene();
    OpenTwoColumnReport report;
    report.setLayout(TwoColumnReport::Layout(layout));
    report.setGenerateTitlePage(false);
    QTextDocument document;
    QVERIFY(report.doGenerate(&document));
    QTextTable *table = tablesOf(document).value(0);
    QVERIFY(table != nullptr);
    // Index of the column that must hold the text; 1 - used is then the other one, which must be
    // empty in every row.
    const int used = layout == TwoColumnReport::EverythingRight ? 1 : 0;
    QStringList texts;
    for (int row = 0; row < table->rows(); ++row) {
        texts << cellText(table, row, used);
        QCOMPARE(cellText(table, row, 1 - used), QString());
    }
    QCOMPARE(texts,
        QStringList({ "INT. HOUSE - DAY", "MAYA: (softly)|Hello.", "She leaves." }));
}

// The omitted scene is still reported, but its speech and action rows are gone and the heading is
// struck out.
void tst_TwoColumnReport::omittedSceneShowsOnlyItsHeading()
{
    addSpeakingScene()->setOmitted(true);
    OpenTwoColumnReport report;
    report.setFormat(AbstractReportGenerator::OpenDocumentFormat);
    QTextDocument document;
    QVERIFY(report.doGenerate(&document));
    QTextTable *table = tablesOf(document).value(0);
    QVERIFY(table != nullptr);
    QCOMPARE(table->rows(), 1);
    // A cursor reports the format of the character before it, so the end of the cell gives the
    // format of the heading's last character. At the start it could describe something else.
    QTextCursor cursor = table->cellAt(0, 0).lastCursorPosition();
    QVERIFY(cursor.charFormat().fontStrikeOut());
}

// A scene added with an empty heading gets no blank heading row: the action moves up to row 0, and
// the empty closing row stays.
void tst_TwoColumnReport::headingDisabledStartsInRowZero()
{
    addScene(QString(), { QStringLiteral("Action:Fade in.") });
    OpenTwoColumnReport report;
    QTextDocument document;
    QVERIFY(report.doGenerate(&document));
    QCOMPARE(rowsOf(tablesOf(document).value(0)), QStringList({ "Fade in. // ", " // " }));
}

// The widths are whole percentages that add up to 100: 0.333 gives 33 on the left, and the right
// column takes the remaining 67.
void tst_TwoColumnReport::columnWidths()
{
    addSpeakingScene();
    OpenTwoColumnReport report;
    report.setLeftColumnWidth(0.333);
    QTextDocument document;
    QVERIFY(report.doGenerate(&document));
    const QList<QTextLength> widths
        = tablesOf(document).value(0)->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 2);
    QCOMPARE(widths.at(0), QTextLength(QTextLength::PercentageLength, 33));
    QCOMPARE(widths.at(1), QTextLength(QTextLength::PercentageLength, 67));
}

void tst_TwoColumnReport::highlightsChosenSpeakers()
{
    addSpeakingScene();
    // One pass per spelling. DANIEL is in no scene, so the "MAYA" pass also shows that one
    // matching speaker is enough to keep a scene.
    for (const QString &name : { QStringLiteral("MAYA"), QStringLiteral("Maya") }) {
        OpenTwoColumnReport report;
        report.setCharacterNames({ name, QStringLiteral("DANIEL") });
        report.setHighlightCharacterDialogues(true);
        QTextDocument document;
        QVERIFY(report.doGenerate(&document));
        QTextTable *table = tablesOf(document).value(0);
        if (name == QStringLiteral("Maya")) {
            // The filter compares names exactly: the scene is left out.
            QVERIFY(table == nullptr);
            continue;
        }
        // Cell (1, 1) is MAYA's dialogue and cell (2, 0) the action. Only the dialogue may be
        // coloured, so the action's background must have no brush at all.
        const QTextCharFormat dialogue = table->cellAt(1, 1).lastCursorPosition().charFormat();
        QCOMPARE(dialogue.background().color(), QColor(QStringLiteral("#FFFF00")));
        const QTextCharFormat action = table->cellAt(2, 0).lastCursorPosition().charFormat();
        QCOMPARE(action.background().style(), Qt::NoBrush);
    }
}

void tst_TwoColumnReport::pageBreaks_data()
{
    QTest::addColumn<bool>("eachScene");
    QTest::addColumn<QList<int>>("policies");
    const int before = int(QTextFormat::PageBreak_AlwaysBefore);
    const int after = int(QTextFormat::PageBreak_AlwaysAfter);
    // Scenes: plain, page break after, page break before.
    QTest::newRow("each scene") << true << QList<int> { 0, after, before };
    QTest::newRow("as asked") << false << QList<int> { 0, after, before };
}

void tst_TwoColumnReport::pageBreaks()
{
    QFETCH(bool, eachScene);
    QFETCH(QList<int>, policies);
    addSpeakingScene();
    addSpeakingScene()->setPageBreakAfter(true);
    addSpeakingScene()->setPageBreakBefore(true);
    // The fourth scene asks for no break itself, so a break before its table can come only from
    // the setting.
    addSpeakingScene();
    OpenTwoColumnReport report;
    report.setPrintEachSceneOnANewPage(eachScene);
    QTextDocument document;
    QVERIFY(report.doGenerate(&document));
    QList<int> found;
    for (QTextTable *table : tablesOf(document))
        found << int(table->format().pageBreakPolicy());
    QCOMPARE(found.mid(0, 3), policies);
    QCOMPARE(found.value(3), eachScene ? int(QTextFormat::PageBreak_AlwaysBefore) : 0);
}

// The counts are out of two scenes, of which only the first is tagged ACT ONE. Tags match whatever
// their case, unlike character names, and an unknown tag leaves nothing. An episode filter has no
// effect here, because the screenplay is not divided into episodes.
void tst_TwoColumnReport::filters_data()
{
    QTest::addColumn<QList<int>>("episodes");
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<int>("tables");
    QTest::newRow("no filter") << QList<int>() << QStringList() << 2;
    QTest::newRow("episodes without episodes") << QList<int> { 2 } << QStringList() << 2;
    QTest::newRow("tag in other case") << QList<int>() << QStringList { "act one" } << 1;
    QTest::newRow("unknown tag") << QList<int>() << QStringList { "act two" } << 0;
}

void tst_TwoColumnReport::filters()
{
    QFETCH(QList<int>, episodes);
    QFETCH(QStringList, tags);
    QFETCH(int, tables);
    addSpeakingScene()->scene()->setGroups({ QStringLiteral("ACT ONE") });
    addSpeakingScene();
    OpenTwoColumnReport report;
    report.setEpisodeNumbers(episodes);
    report.setTags(tags);
    QTextDocument document;
    QVERIFY(report.doGenerate(&document));
    QCOMPARE(tablesOf(document).size(), tables);
}

void tst_TwoColumnReport::polishOdfContentBreaksBeforeLaterTables()
{
    // The first two tables share T1, the third uses T2 and the fourth T3. The name T3 also belongs
    // to a paragraph style, so a match by name alone would change one style too many.
    const QString xml = QStringLiteral(
        "<office:document-content>"
        "<office:automatic-styles>"
        "<style:style style:name=\"T1\" style:family=\"table\"><style:table-properties/></style:style>"
        "<style:style style:name=\"T2\" style:family=\"table\"><style:table-properties/></style:style>"
        "<style:style style:name=\"T3\" style:family=\"table\"><style:table-properties/></style:style>"
        "<style:style style:name=\"T3\" style:family=\"paragraph\"><style:table-properties/></style:style>"
        "</office:automatic-styles>"
        "<office:body><office:text>"
        "<table:table table:style-name=\"T1\"/><table:table table:style-name=\"T1\"/>"
        "<table:table table:style-name=\"T2\"/><table:table table:style-name=\"T3\"/>"
        "</office:text></office:body></office:document-content>");
    // The text is parsed without namespace handling, so the prefixes need no declaration, and a
    // name such as "style:style" is matched as it is written.
    QDomDocument dom;
    QVERIFY(dom.setContent(xml));
    OpenTwoColumnReport report;
    QVERIFY(report.polishOdfContent(dom));
    QStringList breaks;
    const QDomNodeList styles = dom.elementsByTagName(QStringLiteral("style:style"));
    for (int i = 0; i < styles.count(); ++i) {
        breaks << styles.at(i)
                      .firstChildElement(QStringLiteral("style:table-properties"))
                      .attribute(QStringLiteral("fo:break-before"));
    }
    // One entry per style, in document order. T1 stays without a break although the second table
    // uses it as well, because a break there would also push the first table to a new page. T2 and
    // the table style T3 get one, and the paragraph style T3 is left alone.
    QCOMPARE(breaks, QStringList({ "", "page", "page", "" }));

    // With a single table there is no later one to break before, so the method returns false to
    // say that it changed nothing.
    QDomDocument single;
    QVERIFY(single.setContent(QStringLiteral(
        "<office:document-content><office:automatic-styles/><office:body>"
        "<table:table table:style-name=\"T1\"/></office:body></office:document-content>")));
    QVERIFY(!report.polishOdfContent(single));
}

// Creates the GUI application object that laying out text documents relies on, then runs the
// tests.
QTEST_MAIN(tst_TwoColumnReport)
#include "tst_twocolumnreport.moc"
