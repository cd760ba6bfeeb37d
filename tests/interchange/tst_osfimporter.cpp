#include <QtTest>

#include "interchangetesting.h"
#include "../testsupport.h"

#include "core/scenecolors.h"
#include "interchange/osfimporter.h"
#include "model/notebook/note.h"
#include "model/notebook/notes.h"
#include "model/structure/character.h"

#include <QTemporaryDir>
#include <QTextCharFormat>

using namespace InterchangeTesting;

namespace {

QByteArray document(const QByteArray &paragraphs, const QByteArray &rest = QByteArray())
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<document type=\"Open Screenplay Format "
           "document\" version=\"12\">\n<paragraphs>\n"
        + paragraphs + "</paragraphs>\n" + rest + "</document>\n";
}

QByteArray para(const QByteArray &style, const QByteArray &text,
    const QByteArray &paraAttributes = QByteArray(),
    const QByteArray &styleAttributes = QByteArray())
{
    return "<para" + paraAttributes + "><style basestyle=\"" + style + "\"" + styleAttributes
        + "/><text>" + text + "</text></para>\n";
}

ImportResult importBytes(const QByteArray &bytes)
{
    QTemporaryDir dir;
    return importFile("Open Screenplay Format", writeFile(dir, "s.xml", bytes));
}

QStringList importParagraphs(const QByteArray &paragraphs, const QByteArray &rest = QByteArray())
{
    const ImportResult result = importBytes(document(paragraphs, rest));
    if (!result.success)
        return { QStringLiteral("failed: ") + result.errorMessage };
    return documentDigest();
}

Scene *sceneAt(int row)
{
    return QueldaDocument::instance()->screenplay()->elementAt(row)->scene();
}

QStringList notesOf(Notes *notes)
{
    QStringList ret;
    for (int i = 0; i < notes->noteCount(); ++i)
        ret.append(
            notes->noteAt(i)->title() + QLatin1Char('=') + notes->noteAt(i)->content().toString());
    return ret;
}

} // namespace

class tst_OsfImporter : public QObject
{
    Q_OBJECT

private slots:
    void init() { clearDocument(); }

    void refusals_data();
    void refusals();
    void typeMapping_data();
    void typeMapping();
    void parentheticalFormatsFollowBrackets();
    void runFormats();
    void sceneAttributes();
    void titlePage();
    void notes();
    void sharedFile();
    void externalEntityNotRead();
    void deepNesting_data();
    void deepNesting();
};

void tst_OsfImporter::refusals_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    QTest::newRow("not well formed")
        << QByteArray("<document type=\"x\"><paragraphs>")
        << "Parse Error: Premature end of document. at Line 1, Column 31";
    QTest::newRow("other root") << QByteArray("<script type=\"Open Screenplay Format document\"/>")
                                << "Not an Open Screenplay Format file.";
    QTest::newRow("other type") << QByteArray("<document type=\"Other\"><paragraphs/></document>")
                                << "Not an Open Screenplay Format file.";
    QTest::newRow("no paragraphs")
        << QByteArray("<document type=\"Open Screenplay Format document\"/>")
        << "No paragraphs found in OSF file.";
}

void tst_OsfImporter::refusals()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    buildKnownDocument();
    const ImportResult result = importBytes(bytes);
    QVERIFY(!result.success);
    QCOMPARE(result.errorMessage, message);
    QCOMPARE(documentDigest(), knownDocumentDigest());
}

void tst_OsfImporter::typeMapping_data()
{
    QTest::addColumn<QByteArray>("paragraphs");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("every type") << para("Scene Heading", "INT. HOUSE - DAY")
            + para("Action", "He waits.") + para("Character", "BOB")
            + para("Parenthetical", "whispering") + para("Dialogue", "Hi.")
            + para("Parenthetical", "(beat)") + para("Parenthetical", "(low")
            + para("Transition", "CUT TO:") + para("Shot", "ANGLE ON") + para("General", "Skipped.")
            + "<para><text>No style.</text></para>\n"
                                << QStringList { "Scene:INT. HOUSE - DAY", "  Action:He waits.",
                                       "  Character:BOB", "  Parenthetical:(whispering)",
                                       "  Dialogue:Hi.", "  Parenthetical:(beat)",
                                       "  Parenthetical:(low)",
                                       "  Transition:CUT TO:", "  Shot:ANGLE ON" };
    QTest::newRow("base style name")
        << QByteArray("<para><style basestylename=\"Action\"/><text>Named.</text></para>\n")
        << QStringList { "Scene:-", "  Action:Named." };
    QTest::newRow("empty paragraphs")
        << para("Action", "") + para("Scene Heading", "") << QStringList { "Scene:-", "Scene:-" };
    QTest::newRow("both cues flagged make one dual dialogue")
        << para("Scene Heading", "INT. HOUSE - DAY")
            + para("Character", "ALICE", QByteArray(), " dualdialogue=\"1\"")
            + para("Dialogue", "A.") + para("Character", "BOB", QByteArray(), " dualdialogue=\"1\"")
            + para("Dialogue", "B.") + para("Scene Heading", "INT. HALL - DAY")
        << QStringList { "Scene:INT. HOUSE - DAY", "  Character:ALICE [dual left]",
               "  Dialogue:A. [dual left]", "  Character:BOB [dual right]",
               "  Dialogue:B. [dual right]", "Scene:INT. HALL - DAY" };
    QTest::newRow("first cue flagged, at the end of the file")
        << para("Character", "ALICE", QByteArray(), " dualdialogue=\"1\"") + para("Dialogue", "A.")
            + para("Character", "BOB") + para("Dialogue", "B.")
        << QStringList { "Scene:-", "  Character:ALICE [dual left]", "  Dialogue:A. [dual left]",
               "  Character:BOB [dual right]", "  Dialogue:B. [dual right]" };
    QTest::newRow("other flag values mark nothing")
        << para("Character", "ALICE", QByteArray(), " dualdialogue=\"true\"")
            + para("Dialogue", "A.") + para("Character", "BOB", QByteArray(), " dualdialogue=\"2\"")
            + para("Dialogue", "B.")
        << QStringList { "Scene:-", "  Character:ALICE", "  Dialogue:A.", "  Character:BOB",
               "  Dialogue:B." };
}

void tst_OsfImporter::typeMapping()
{
    QFETCH(QByteArray, paragraphs);
    QFETCH(QStringList, expected);
    QCOMPARE(importParagraphs(paragraphs), expected);
}

void tst_OsfImporter::parentheticalFormatsFollowBrackets()
{
    importParagraphs("<para><style basestyle=\"Parenthetical\"/><text>  </text><text "
                     "bold=\"1\">whisper</text><text>ing </text></para>\n");
    SceneElement *parenthetical = sceneAt(0)->elementAt(0);
    QCOMPARE(parenthetical->text(), QStringLiteral("(whispering)"));
    QCOMPARE(markedText(parenthetical), QStringLiteral("(**whisper**ing)"));
}

void tst_OsfImporter::runFormats()
{
    importParagraphs("<para><style basestyle=\"Action\"/><text bold=\"1\" "
                     "underline=\"1\">A</text><text bold=\"true\">b</text><text italic=\"1\" "
                     "strikethrough=\"1\">c</text><text color=\"#0000ff\" "
                     "bgcolor=\"yellow\">d</text><text color=\"nonsense\">e</text></para>\n");
    SceneElement *action = sceneAt(0)->elementAt(0);
    QCOMPARE(action->text(), QStringLiteral("Abcde"));
    QCOMPARE(markedText(action), QStringLiteral("**_A_**b*~~c~~*de"));
    const QList<QTextLayout::FormatRange> formats = action->textFormats();
    QCOMPARE(formats.size(), 3);
    QCOMPARE(formats.at(2).start, 3);
    QCOMPARE(formats.at(2).format.foreground().color(), QColor(Qt::blue));
    QCOMPARE(formats.at(2).format.background().color(), QColor(Qt::yellow));
}

void tst_OsfImporter::sceneAttributes()
{
    importParagraphs(para("Scene Heading", "INT. ONE - DAY",
                         " id=\"{one}\" synopsis=\"First.\" synopsis_color=\"#ff0000\" "
                         "note=\"Line one&amp;#xA;Line two\"")
        + para("Scene Heading", "INT. TWO - DAY", " synopsis=\"\" synopsis_color=\"no colour\"")
        + para("Action", "Second one. More.")
        + para("Scene Heading", "INT. THREE - DAY", " id=\"{one}\""));

    Scene *one = sceneAt(0);
    QCOMPARE(one->id(), QStringLiteral("{one}"));
    QCOMPARE(one->synopsis(), QStringLiteral("First."));
    QCOMPARE(one->color(), QColor(Qt::red));
    QCOMPARE(notesOf(one->notes()), QStringList { "=Line one\nLine two" });

    // An empty synopsis is inferred after the import; an invalid colour
    // keeps the scene's own.
    Scene *two = sceneAt(1);
    QCOMPARE(two->synopsis(), QStringLiteral("Second one."));
    QVERIFY(Utils::SceneColors::paletteForVersion().contains(two->color()));
    QCOMPARE(sceneAt(2)->synopsis(), QStringLiteral("Scene number #3 at three"));
    // A repeated id is not taken twice.
    QVERIFY(sceneAt(2)->id() != one->id());
    QCOMPARE(QueldaDocument::instance()->structure()->findElementBySceneID("{one}")->scene(), one);
}

void tst_OsfImporter::titlePage()
{
    const QByteArray titlePage = "<titlepage>\n"
                                 "<para bookmark=\"Title\"><text bold=\"1\">Big</text><text> "
                                 "Film</text></para>\n"
                                 "<para bookmark=\"Title\"><text>Second</text></para>\n"
                                 "<para bookmark=\"Author\"><text>Ann</text></para>\n"
                                 "<para bookmark=\"PhoneNumber\"><text>555</text></para>\n"
                                 "<para bookmark=\"BasedOn\"><text>A book</text></para>\n"
                                 "<para bookmark=\"Version\"><text>2</text></para>\n"
                                 "<para bookmark=\"Logline\"><text>A film.</text></para>\n"
                                 "<para bookmark=\"Email\"><text></text></para>\n"
                                 "<para bookmark=\"title\"><text>Case matters</text></para>\n"
                                 "</titlepage>\n";
    importParagraphs(para("Action", "He waits."), titlePage);
    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    QCOMPARE(screenplay->title(), QStringLiteral("Big Film"));
    QCOMPARE(screenplay->author(), QStringLiteral("Ann"));
    QCOMPARE(screenplay->phoneNumber(), QStringLiteral("555"));
    QCOMPARE(screenplay->basedOn(), QStringLiteral("A book"));
    QCOMPARE(screenplay->version(), QStringLiteral("2"));
    QCOMPARE(screenplay->logline(), QStringLiteral("A film."));
    QCOMPARE(screenplay->email(), QString());
}

void tst_OsfImporter::notes()
{
    const QByteArray notes
        = "<notes>\n"
          "<note type=\"story\" label=\"Theme\">  Loss and luck.  </note>\n"
          "<note type=\"scene\" id=\"{two}\" label=\"By id\">Id note.</note>\n"
          "<note type=\"scene\" id=\"{none}\" ref=\"INT. ONE\" label=\"By ref\">Ref note.</note>\n"
          "<note type=\"scene\" id=\"{none}\" ref=\"nowhere\" label=\"Lost\">Dropped.</note>\n"
          "<note type=\"character\" ref=\"bob\" label=\"Bob\">No sheet.</note>\n"
          "<note type=\"other\" label=\"Other\">Ignored.</note>\n"
          "</notes>\n";
    importParagraphs(para("Scene Heading", "INT. ONE")
            + para("Scene Heading", "INT. TWO - DAY", " id=\"{two}\""),
        notes);

    Structure *structure = QueldaDocument::instance()->structure();
    QCOMPARE(notesOf(structure->notes()), QStringList { "Theme=Loss and luck." });
    QCOMPARE(notesOf(sceneAt(0)->notes()), QStringList { "By ref=Ref note." });
    QCOMPARE(notesOf(sceneAt(1)->notes()), QStringList { "By id=Id note." });

    // Character notes go to a character sheet of the structure found by name.
    QVERIFY(structure->findCharacter("bob") == nullptr);
    Character *bob = structure->addCharacter("Bob");
    QCOMPARE(structure->findCharacter("  bob "), bob);
    QVERIFY(structure->findCharacter("alice") == nullptr);
}

void tst_OsfImporter::sharedFile()
{
    const ImportResult result = importFile(
        "Open Screenplay Format", TestSupport::screenplayPath("screenplay-sample.osf"));
    QVERIFY2(result.success, qPrintable(result.errorMessage));

    QCOMPARE(documentDigest(),
        QStringList({ "Scene:INT. FIRST LOCATION - DAY",
            "  Action:Some scene description, using the Action element.  [\"INT. FIRST LOCATION "
            "- DAY\", above, is a Scene Heading element.]",
            "  Action:The FIRST CHARACTER strolls in.", "  Character:FIRST CHARACTER",
            "  Dialogue:Even though I'm alone, I can talk to myself with a Dialogue element.",
            "  Action:A SECOND CHARACTER comes in, joining the First Character.",
            "  Character:SECOND CHARACTER", "  Parenthetical:(whispering)",
            "  Dialogue:And if you need to be a little more specific about how you're speaking, "
            "that's what the Parenthetical element is for.",
            "  Transition:CUT TO:", "Scene:EXT. SECOND LOCATION - NIGHT",
            "  Action:The First Character is alone again here.  [It's not normally necessary to "
            "indicate transitions like \"CUT TO:\", above, but if you really need to, that's what "
            "the Transition element is for.]",
            "  Character:FIRST CHARACTER", "  Dialogue:Wait, how did I get here now?",
            "  Shot:ANGLE ON",
            "  Action:a screenplay in the First Character's hands.  [\"ANGLE ON\" is a Shot "
            "element; it doesn't count as a new scene.  Like Transition, however, the Shot "
            "element is infrequently used.]",
            "  Character:FIRST CHARACTER",
            "  Dialogue:Well, guess I better read this thing to find out what's going on.",
            "  Action:As the First Character opens to page one, we:",
            "  Transition:FADE TO BLACK" }));
}

void tst_OsfImporter::externalEntityNotRead()
{
    QTemporaryDir dir;
    const QString secret = writeFile(dir, "secret.txt", "TOPSECRET");
    QByteArray body = document(para("Action", "Before &secret; after."));
    body = body.mid(body.indexOf('\n') + 1);
    const QByteArray bytes = "<?xml version=\"1.0\"?>\n<!DOCTYPE document [\n<!ENTITY secret "
                             "SYSTEM \"file://"
        + secret.toUtf8() + "\">\n]>\n" + body;
    const ImportResult result
        = importFile("Open Screenplay Format", writeFile(dir, "s.xml", bytes));
    QVERIFY2(result.success, qPrintable(result.errorMessage));
    QCOMPARE(documentDigest(), QStringList({ "Scene:-", "  Action:Before  after." }));
}

void tst_OsfImporter::deepNesting_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("imports");
    QTest::newRow("deep but legal") << 900 << true;
    QTest::newRow("hostile") << 200000 << false;
}

// Nesting beyond any real file is refused with a message, not a crash, and
// the open document stays as it was.
void tst_OsfImporter::deepNesting()
{
    QFETCH(int, depth);
    QFETCH(bool, imports);

    buildKnownDocument();
    verifyNestedImport(
        importBytes(document(para("Action", "Kept."), nestedElements(depth))), imports);
}

QTEST_GUILESS_MAIN(tst_OsfImporter)

#include "tst_osfimporter.moc"
