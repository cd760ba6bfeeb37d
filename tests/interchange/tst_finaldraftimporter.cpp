/*
 * Checks the Final Draft importer from the outside: small XML texts are written to a temporary
 * .fdx file, imported into the one shared QueldaDocument, and the outcome is compared with
 * expected lines or values. script() and paragraph() build the XML, importBytes() runs the import,
 * and importContent() turns the result into a digest of the document. Because the document is
 * shared, init() clears it before each test function and each data row. Tests that expect a
 * refusal first fill it with known content, so that a partial import would show up as a changed
 * digest. Colours, synopses, formats and alignment are read from the scenes through sceneAt().
 */
#include <QtTest>

#include "interchangetesting.h"
#include "../testsupport.h"

#include "interchange/finaldraftimporter.h"
#include "core/scenecolors.h"
#include "model/structure/structureelement.h"

#include <QTemporaryDir>
#include <QTextCharFormat>

using namespace InterchangeTesting;

namespace {

// The content goes in as raw XML, so callers must pass well-formed markup with anything special
// already escaped. The default attributes are ones the importer accepts; the refusal rows replace
// them to vary a single attribute at a time.
QByteArray script(const QByteArray &content,
    const QByteArray &rootAttributes = "DocumentType=\"Script\" Version=\"5\"")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n<FinalDraft "
        + rootAttributes + ">\n<Content>\n" + content + "\n</Content>\n</FinalDraft>\n";
}

// The attributes are joined straight onto the closing quote of Type, so a caller must begin them
// with a blank, as in " Number=\"14\"". Without it the XML would not be well formed and the test
// would fail on a parse error instead.
QByteArray paragraph(
    const QByteArray &type, const QByteArray &text, const QByteArray &attributes = QByteArray())
{
    return "<Paragraph Type=\"" + type + "\"" + attributes + "><Text>" + text
        + "</Text></Paragraph>\n";
}

// Success and the error message come back to the caller, while the imported content is left in the
// shared document.
ImportResult importBytes(const QByteArray &bytes)
{
    // The directory is deleted with its file when this function returns, so the import has to
    // finish within the return statement. Nothing can go back to the file afterwards.
    QTemporaryDir dir;
    return importFile("Final Draft", writeFile(dir, "s.fdx", bytes));
}

// A failed import becomes a single line starting with "failed: ", so a comparison with the
// expected digest prints the importer's own message. Tests that ignore the returned list depend on
// the import having worked before they call sceneAt().
QStringList importContent(const QByteArray &content)
{
    const ImportResult result = importBytes(script(content));
    if (!result.success)
        return { QStringLiteral("failed: ") + result.errorMessage };
    return documentDigest();
}

// The row counts screenplay elements from 0 and is not checked here, so it must exist after the
// import.
Scene *sceneAt(int row)
{
    return QueldaDocument::instance()->screenplay()->elementAt(row)->scene();
}

} // namespace

// The class is declared in a .cpp file, so the .moc include at the end supplies its meta-object.
// Qt Test finds the private slots through it: a slot ending in _data is not run as a test but
// fills the rows for the slot of the same name.
class tst_FinalDraftImporter : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and again before each data row, so no row sees scenes left by
    // the one before it.
    void init() { clearDocument(); }

    void refusals_data();
    void refusals();
    void typeMapping_data();
    void typeMapping();
    void sceneNumbersAndOmittedScenes();
    void sceneProperties();
    void runFormats();
    void formatsFollowTrimmedText();
    void colours_data();
    void colours();
    void sceneColoursWrittenHere_data();
    void sceneColoursWrittenHere();
    void alignment();
    void sharedFile();
    void externalEntityNotRead();
    void deepNesting_data();
    void deepNesting();
    void entityBombFailsFast();
};

void tst_FinalDraftImporter::refusals_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    const QByteArray one = paragraph("Action", "He waits.");
    // The column in the message is where the input stops: the text is 55 characters long, 46 for
    // the root tag and 9 for "<Content>". Changing the input means changing this number.
    QTest::newRow("not well formed")
        << QByteArray("<FinalDraft DocumentType=\"Script\" Version=\"5\"><Content>")
        << "Parse Error: Premature end of document. at Line 1, Column 55";
    QTest::newRow("empty file") << QByteArray()
                                << "Parse Error: Premature end of document. at Line 1, Column 0";
    QTest::newRow("other root") << QByteArray("<Script><Content/></Script>")
                                << "Not a Final-Draft file.";
    // Versions 0 and 7 are both refused, while rows further on get past the version check with 1
    // and 5.
    QTest::newRow("version 0") << script(one, "DocumentType=\"Script\" Version=\"0\"")
                               << "Unrecognised Final Draft file version.";
    QTest::newRow("version 7") << script(one, "DocumentType=\"Script\" Version=\"7\"")
                               << "Unrecognised Final Draft file version.";
    QTest::newRow("version not a number") << script(one, "DocumentType=\"Script\" Version=\"five\"")
                                          << "Unrecognised Final Draft file version.";
    // The document type is compared with its case, so "script" is refused where "Script" is
    // accepted, and the message is the same one as for a wrong version.
    QTest::newRow("document type in lower case") << script(one,
        "DocumentType=\"script\" Version=\"5\"") << "Unrecognised Final Draft file version.";
    QTest::newRow("no paragraphs") << script(QByteArray()) << "No paragraphs to import.";
    // Version 1 gets past the version check, since the complaint is about paragraphs. A missing
    // Content element is reported just like an empty one.
    QTest::newRow("no content") << QByteArray("<FinalDraft DocumentType=\"Script\" Version=\"1\"/>")
                                << "No paragraphs to import.";
}

void tst_FinalDraftImporter::refusals()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    // The document must hold something before the import. With an empty one, an importer that
    // cleared the document before finding the error would go unnoticed.
    buildKnownDocument();
    const ImportResult result = importBytes(bytes);
    QVERIFY(!result.success);
    QCOMPARE(result.errorMessage, message);
    QCOMPARE(documentDigest(), knownDocumentDigest());
    // The title is compared on its own, so a refused file must leave the document's title alone as
    // well as its scenes.
    QCOMPARE(QueldaDocument::instance()->screenplay()->title(), QStringLiteral("Kept"));
}

void tst_FinalDraftImporter::typeMapping_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected");

    // Nine paragraphs go in and seven lines come out: the "General" type has no counterpart and is
    // dropped, and so is a paragraph flagged "Ignore" even though its type is known.
    QTest::newRow("every type") << paragraph("Scene Heading", "INT. HOUSE - DAY")
            + paragraph("Action", "He waits.") + paragraph("Character", "BOB")
            + paragraph("Parenthetical", "(beat)") + paragraph("Dialogue", "Hi.")
            + paragraph("Shot", "CLOSE ON:") + paragraph("Transition", "CUT TO:")
            + paragraph("General", "Ignored type.")
            + paragraph("Action", "Skipped.", " Flags=\"Ignore\"")
                                << QStringList { "Scene:INT. HOUSE - DAY", "  Action:He waits.",
                                       "  Character:BOB", "  Parenthetical:(beat)",
                                       "  Dialogue:Hi.",
                                       "  Shot:CLOSE ON:", "  Transition:CUT TO:" };
    // Text that comes before the first heading is not lost: it goes into a scene without a
    // heading, which the digest shows as "Scene:-".
    QTest::newRow("action before any heading")
        << paragraph("Action", "Dark.") + paragraph("Scene Heading", "EXT. ROAD - NIGHT")
        << QStringList { "Scene:-", "  Action:Dark.", "Scene:EXT. ROAD - NIGHT" };
    // Neither an action without a Text child nor one with an empty Text adds an element, so the
    // single scene stays empty.
    QTest::newRow("empty paragraphs") << paragraph("Scene Heading", "")
            + QByteArray("<Paragraph Type=\"Action\"/>")
            + paragraph("Action", "") << QStringList { "Scene:-" };
    // The side changes at the second Character: ALICE and her line are left, BOB and what follows
    // him are right.
    QTest::newRow("dual dialogue under content")
        << paragraph("Action", "They talk.") + "<DualDialogue>" + paragraph("Character", "ALICE")
            + paragraph("Dialogue", "A.") + paragraph("Character", "BOB")
            + paragraph("Dialogue", "B.") + "</DualDialogue>"
        << QStringList { "Scene:-", "  Action:They talk.", "  Character:ALICE [dual left]",
               "  Dialogue:A. [dual left]", "  Character:BOB [dual right]",
               "  Dialogue:B. [dual right]" };
    // Here DualDialogue sits inside a paragraph that has no Type. The wrapper adds no element of
    // its own, and a parenthetical takes the side of its speaker.
    QTest::newRow("dual dialogue wrapped in a paragraph")
        << "<Paragraph><DualDialogue>" + paragraph("Character", "ALICE")
            + paragraph("Dialogue", "A.") + paragraph("Character", "BOB")
            + paragraph("Parenthetical", "(low)") + paragraph("Dialogue", "B.")
            + "</DualDialogue></Paragraph>"
        << QStringList { "Scene:-", "  Character:ALICE [dual left]", "  Dialogue:A. [dual left]",
               "  Character:BOB [dual right]", "  Parenthetical:(low) [dual right]",
               "  Dialogue:B. [dual right]" };
    // With one speaker there is no second side, so the elements come in as ordinary dialogue
    // without a dual mark.
    QTest::newRow("dual dialogue with one speaker") << "<DualDialogue>"
            + paragraph("Character", "ALICE") + paragraph("Dialogue", "A.")
            + "</DualDialogue>" << QStringList { "Scene:-", "  Character:ALICE", "  Dialogue:A." };
    // The inner paragraph has a valid type and text but belongs to Notes, so it must neither
    // become an element nor add its text to the outer one.
    QTest::newRow("paragraphs of other parts are not read")
        << paragraph("Scene Heading", "INT. HOUSE - DAY")
            + "<Paragraph Type=\"Action\"><Text>Seen.</Text><Notes><Paragraph "
              "Type=\"Action\"><Text>Hidden.</Text></Paragraph></Notes></Paragraph>"
        << QStringList { "Scene:INT. HOUSE - DAY", "  Action:Seen." };
}

void tst_FinalDraftImporter::typeMapping()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);

    QCOMPARE(importContent(content), expected);
    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    for (int row = 0; row < screenplay->elementCount(); ++row) {
        Scene *scene = screenplay->elementAt(row)->scene();
        // Reading a property that is not set gives an invalid QVariant. This makes sure that no
        // element of the finished document still carries this mark, which the digest comparison
        // alone would not tell.
        for (int i = 0; i < scene->elementCount(); ++i)
            QVERIFY(!scene->elementAt(i)->property("#markForDualDialogueLeft").isValid());
    }
}

void tst_FinalDraftImporter::sceneNumbersAndOmittedScenes()
{
    // Covers the two ways a scene can be omitted. With an OmittedScene child, the heading, number
    // and action are taken from inside it and the outer placeholder text "OMITTED" is dropped;
    // with Flags="Omitted", the paragraph's own heading is kept. An empty Number counts as no
    // number.
    const QStringList lines = importContent(
        paragraph("Scene Heading", "INT. HOUSE - DAY", " Number=\"12A\"")
        + paragraph("Scene Heading", "INT. HALL - DAY", " Number=\"\"")
        + "<Paragraph Type=\"Scene Heading\"><OmittedScene>"
        + paragraph("Scene Heading", "EXT. GONE - NIGHT", " Number=\"14\"")
        + paragraph("Action", "Cut for time.") + "</OmittedScene><Text>OMITTED</Text></Paragraph>"
        + paragraph("Scene Heading", "INT. FLAGGED - DAY", " Flags=\"Omitted\"")
        + paragraph("Scene Heading", "INT. LAST - DAY"));
    QCOMPARE(lines,
        QStringList({ "Scene:INT. HOUSE - DAY #12A", "Scene:INT. HALL - DAY",
            "Scene:EXT. GONE - NIGHT #14 [omitted]", "  Action:Cut for time.",
            "Scene:INT. FLAGGED - DAY [omitted]", "Scene:INT. LAST - DAY" }));
}

void tst_FinalDraftImporter::sceneProperties()
{
    // Three scenes with decreasing detail: a title, colour and summary; scene properties with only
    // an empty title; and no scene properties at all. Each case leads to a different synopsis.
    importContent("<Paragraph Type=\"Scene Heading\"><SceneProperties Title=\"Card\" "
                  "Color=\"#FFFF00000000\"><Summary><Paragraph Type=\"Action\"><Text>The "
                  "summary.</Text></Paragraph></Summary></SceneProperties><Text>INT. ONE - "
                  "DAY</Text></Paragraph>"
        + paragraph("Action", "First one. Then more.")
        + "<Paragraph Type=\"Scene Heading\"><SceneProperties Title=\"\"/><Text>INT. TWO - "
          "DAY</Text></Paragraph>"
        + paragraph("Action", "Second one. Then more.")
        + paragraph("Scene Heading", "INT. THREE - DAY"));

    Scene *one = sceneAt(0);
    QCOMPARE(one->structureElement()->nativeTitle(), QStringLiteral("Card"));
    QCOMPARE(one->color(), QColor(Qt::red));
    QCOMPARE(one->synopsis(), QStringLiteral("The summary."));
    // The summary's paragraph is not imported a second time.
    QCOMPARE(one->elementCount(), 1);

    // Without a summary the synopsis is emptied, then inferred; without a
    // colour the scene keeps the one it was given.
    Scene *two = sceneAt(1);
    // The inferred synopsis is the first sentence of the scene's action, so "Then more." is left
    // out.
    QCOMPARE(two->synopsis(), QStringLiteral("Second one."));
    // An empty colour string parses to black, as colours_data() shows, so black here would mean
    // that the missing attribute had been applied as a colour.
    QVERIFY(two->color() != QColor(Qt::black));
    QVERIFY(Utils::SceneColors::paletteForVersion().contains(two->color()));

    // Without scene properties the generated synopsis stays.
    QCOMPARE(sceneAt(2)->synopsis(), QStringLiteral("Scene number #3 at three"));
}

void tst_FinalDraftImporter::runFormats()
{
    // The runs join to 16 characters: "Bold" at 0, a blank at 4, "plain" at 5, " x" at 10 and
    // "blue" at 12. The blank-only run in the middle has to survive, or the words would run
    // together and the later offsets would shift.
    importContent("<Paragraph Type=\"Action\"><Text Style=\"Bold+Underline\">Bold</Text><Text> "
                  "</Text><Text Style=\"bold\">plain</Text><Text Style=\"Italic+Strikeout\"> "
                  "x</Text><Text Style=\"\" Color=\"#00000000FFFF\" "
                  "Background=\"#FFFFFFFF0000\">blue</Text></Paragraph>");
    SceneElement *action = sceneAt(0)->elementAt(0);
    QCOMPARE(action->text(), QStringLiteral("Bold plain xblue"));
    const QList<QTextLayout::FormatRange> formats = action->textFormats();
    // Five runs give three formats. The blank has no style, and "bold" in lower case is not a
    // known style name, so neither gets a range. The comparison also stops the test before at(2)
    // could go past the end of the list.
    QCOMPARE(formats.size(), 3);

    QCOMPARE(formats.at(0).start, 0);
    QCOMPARE(formats.at(0).length, 4);
    QCOMPARE(formats.at(0).format.intProperty(QTextFormat::FontWeight), 700);
    QCOMPARE(formats.at(0).format.intProperty(QTextFormat::TextUnderlineStyle), 1);

    QCOMPARE(formats.at(1).start, 10);
    QCOMPARE(formats.at(1).length, 2);
    QVERIFY(formats.at(1).format.fontItalic());
    QVERIFY(formats.at(1).format.fontStrikeOut());

    // The style is empty, so this range exists only because of its colours. Each colour channel is
    // written with four hex digits: 0000 0000 FFFF is blue and FFFF FFFF 0000 is yellow.
    QCOMPARE(formats.at(2).start, 12);
    QCOMPARE(formats.at(2).format.foreground().color(), QColor(Qt::blue));
    QCOMPARE(formats.at(2).format.background().color(), QColor(Qt::yellow));
}

void tst_FinalDraftImporter::formatsFollowTrimmedText()
{
    // The joined text is 14 characters with three blanks at each end, and trimming leaves the 8 of
    // "Hi there". The bold range has to move from 3 to 0, while the italic and underlined runs lie
    // wholly in the trimmed ends and must leave no mark.
    importContent("<Paragraph Type=\"Dialogue\"><Text Style=\"Italic\">   </Text><Text "
                  "Style=\"Bold\">Hi</Text><Text> there </Text><Text "
                  "Style=\"Underline\">  </Text></Paragraph>");
    SceneElement *dialogue = sceneAt(0)->elementAt(0);
    QCOMPARE(dialogue->text(), QStringLiteral("Hi there"));
    QCOMPARE(markedText(dialogue), QStringLiteral("**Hi** there"));
    // Checks the ranges themselves, since a range that reaches outside the text need not be
    // visible in the marked text.
    for (const QTextLayout::FormatRange &range : dialogue->textFormats())
        QVERIFY(range.start >= 0 && range.start + range.length <= dialogue->text().size());
}

void tst_FinalDraftImporter::colours_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QColor>("expected");

    // An empty string means black, whereas text that cannot be read gives an invalid QColor, so
    // callers can tell the two apart.
    QTest::newRow("empty") << "" << QColor(Qt::black);
    QTest::newRow("sixteen-bit red") << "#FFFF00000000" << QColor(Qt::red);
    // Of each four-digit channel the first two digits count: 12AB gives 12, 34CD gives 34 and 56EF
    // gives 56.
    QTest::newRow("high bytes") << "#12AB34CD56EF" << QColor("#123456");
    QTest::newRow("six digits") << "#00FF00" << QColor(Qt::green);
    QTest::newRow("nonsense") << "blue-ish" << QColor();
    // QColor itself would read "#FFF" as white, so the importer must check the length and not
    // simply hand the string on.
    QTest::newRow("too short") << "#FFF" << QColor();
}

void tst_FinalDraftImporter::colours()
{
    QFETCH(QString, value);
    QFETCH(QColor, expected);
    QCOMPARE(FinalDraftImporter::fdxColor(value), expected);
}

// The rows with a watermark expect the mix with white to be undone, and the row without one
// expects the colour just as it is written.
void tst_FinalDraftImporter::sceneColoursWrittenHere_data()
{
    QTest::addColumn<bool>("watermarked");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QColor>("expected");

    // This program writes a scene colour mixed half and half with white.
    QTest::newRow("palette colour") << true << "#9090CBCBF9F9" << QColor(33, 150, 243);
    // Halfway between 0 and 255 is 127.5, written as 80 hex, or 128. Undoing it by doubling and
    // subtracting 255 gives 1, yet pure red with 0 is expected, so the rounding has to be made
    // good. The same goes for the green of the row above: CB hex is 203 and gives 151, where 150
    // is expected.
    QTest::newRow("older palette colour") << true << "#FFFF80808080" << QColor(Qt::red);
    QTest::newRow("other colour") << true << "#808080808080" << QColor(Qt::black);
    // The same written value as the older palette row, but without the watermark it stays at 255,
    // 128, 128.
    QTest::newRow("another program's file") << false << "#FFFF80808080" << QColor(255, 128, 128);
}

void tst_FinalDraftImporter::sceneColoursWrittenHere()
{
    QFETCH(bool, watermarked);
    QFETCH(QString, written);
    QFETCH(QColor, expected);

    const QByteArray heading = "<Paragraph Type=\"Scene Heading\"><SceneProperties Color=\""
        + written.toLatin1() + "\"/><Text>INT. ONE - DAY</Text></Paragraph>\n";
    QByteArray bytes = script(heading);
    // The watermark goes in as a sibling after Content and carries the application name of the
    // running test. "</Content>" occurs once in the file, so exactly one watermark is added.
    if (watermarked)
        bytes.replace("</Content>", "</Content>\n<Watermarking Text=\""
                + QCoreApplication::applicationName().toUtf8() + "\"/>");
    const ImportResult result = importBytes(bytes);
    QVERIFY2(result.success, qPrintable(result.errorMessage));
    QCOMPARE(sceneAt(0)->color(), expected);
}

void tst_FinalDraftImporter::alignment()
{
    // "Full" has no counterpart here: the element ends up with no alignment flag set, not with
    // left or justified.
    importContent(paragraph("Action", "Left.", " Alignment=\"Left\"")
        + paragraph("Action", "Centre.", " Alignment=\"Center\"")
        + paragraph("Action", "Right.", " Alignment=\"Right\"")
        + paragraph("Action", "Full.", " Alignment=\"Full\""));
    Scene *scene = sceneAt(0);
    QCOMPARE(scene->elementAt(0)->alignment(), Qt::Alignment(Qt::AlignLeft));
    QCOMPARE(scene->elementAt(1)->alignment(), Qt::Alignment(Qt::AlignCenter));
    QCOMPARE(scene->elementAt(2)->alignment(), Qt::Alignment(Qt::AlignRight));
    QCOMPARE(scene->elementAt(3)->alignment(), Qt::Alignment());
}

void tst_FinalDraftImporter::sharedFile()
{
    // Imports a complete file from the shared test data instead of XML built here, so the expected
    // lines below are tied to that file's content.
    const ImportResult result
        = importFile("Final Draft", TestSupport::screenplayPath("testfdx-finaldraft.fdx"));
    QVERIFY2(result.success, qPrintable(result.errorMessage));

    QCOMPARE(documentDigest(),
        QStringList({ "Scene:INT. RADIO STUDIO #1",
            "  Action:We are in a TV station listening to the announcer on the other site of the "
            "glass.",
            "  Character:DJ", "  Parenthetical:(bored)",
            "  Dialogue:Hey everyone, this is some music that sounds kinda terrible.",
            "  Action:Dave is at the coffee machine.", "  Character:DAVE",
            "  Dialogue:Why do we pay him?", "  Character:JIM (O.S.)",
            "  Dialogue:Because he helps us test this screenplay.",
            "  Transition:CUT TO:", "Scene:EXT. OUTSIDE THE FOOD STORE #2",
            "  Action:We are standing outside the food store. Kay is looking at the posters in "
            "the window.",
            "  Character:KAY", "  Dialogue:Maybe there's a job for me here.",
            "  Transition:FADE TO BLACK" }));
    // The synopsis is the first sentence of the scene's first action; the one about Kay is left
    // out.
    QCOMPARE(sceneAt(1)->synopsis(), QStringLiteral("We are standing outside the food store."));
    // Two scenes in the digest have to be matched by two elements in the structure.
    QCOMPARE(QueldaDocument::instance()->structure()->elementCount(), 2);
}

void tst_FinalDraftImporter::externalEntityNotRead()
{
    // The directory is created here and not through importBytes(), because the XML has to name the
    // path of a second file. It must outlive the import, so that the text file is really there to
    // be found.
    QTemporaryDir dir;
    const QString secret = writeFile(dir, "secret.txt", "TOPSECRET");
    const QByteArray bytes = "<?xml version=\"1.0\"?>\n<!DOCTYPE FinalDraft [\n<!ENTITY secret "
                             "SYSTEM \"file://"
        + secret.toUtf8()
        + "\">\n]>\n<FinalDraft DocumentType=\"Script\" Version=\"5\"><Content>"
          "<Paragraph Type=\"Action\"><Text>Before &secret; after.</Text></Paragraph>"
          "</Content></FinalDraft>";
    const QString path = writeFile(dir, "s.fdx", bytes);

    buildKnownDocument();
    const ImportResult result = importFile("Final Draft", path);
    // The reference to the external entity is left out.
    QVERIFY2(result.success, qPrintable(result.errorMessage));
    // The two blanks between "Before" and "after." are those on either side of the dropped
    // reference. The digest also shows that the import replaced the known document.
    QCOMPARE(documentDigest(), QStringList({ "Scene:-", "  Action:Before  after." }));
}

void tst_FinalDraftImporter::entityBombFailsFast()
{
    // Each entity from l1 to l9 refers ten times to the one before it, so &l9; would grow to 10^9
    // copies of "lol", about three billion characters. The import must stop before building that
    // text.
    QByteArray bytes = "<?xml version=\"1.0\"?>\n<!DOCTYPE FinalDraft [\n<!ENTITY l0 \"lol\">\n";
    // The first arg() fills the entity's own number and the second fills all ten places marked %2,
    // so l1 refers to l0 and l9 to l8.
    for (int i = 1; i < 10; ++i)
        bytes += QStringLiteral(
            "<!ENTITY l%1 \"&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;\">\n")
                     .arg(i)
                     .arg(i - 1)
                     .toUtf8();
    bytes += "]>\n<FinalDraft DocumentType=\"Script\" Version=\"5\"><Content><Paragraph "
             "Type=\"Action\"><Text>&l9;</Text></Paragraph></Content></FinalDraft>";

    buildKnownDocument();
    const ImportResult result = importBytes(bytes);
    QVERIFY(!result.success);
    QVERIFY(result.errorMessage.startsWith(QLatin1String("Parse Error: ")));
    // Checking the wording ties the refusal to the expansion limit; a mistake in the XML built
    // above would also give a parse error.
    QVERIFY(result.errorMessage.contains(QLatin1String("expansion limit")));
    QCOMPARE(documentDigest(), knownDocumentDigest());
}

void tst_FinalDraftImporter::deepNesting_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("imports");
    // The importer's limit lies somewhere between these two depths. Whoever moves it must keep 900
    // levels importable.
    QTest::newRow("deep but legal") << 900 << true;
    QTest::newRow("hostile") << 200000 << false;
}

// Nesting beyond any real file is refused with a message, not a crash, and
// the open document stays as it was.
void tst_FinalDraftImporter::deepNesting()
{
    QFETCH(int, depth);
    QFETCH(bool, imports);

    buildKnownDocument();
    // The action in front of the nested elements gives the file something to import, so the
    // shallow row cannot be refused for lack of paragraphs.
    verifyNestedImport(
        importBytes(script(paragraph("Action", "Kept.") + nestedElements(depth))), imports);
}

// Runs with a QCoreApplication and no window system, which is enough because colours and text
// formats are plain values.
QTEST_GUILESS_MAIN(tst_FinalDraftImporter)

#include "tst_finaldraftimporter.moc"
