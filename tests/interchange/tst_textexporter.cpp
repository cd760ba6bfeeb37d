/*
 * Checks the plain-text screenplay exporter against literal expected strings. The tests share the
 * one document returned by QueldaDocument::instance(), so it is emptied and its formats flattened
 * before a test or data row builds its own scenes. The static wrapping and justifying helpers are
 * tested alone first, then whole exports through generateText(), and finally write() to a file and
 * to the clipboard. The last tests cover side effects: an export must not alter the document, and
 * a failed one must not damage a file that is already there.
 */
#include <QtTest>

#include "filesizelimit.h"
#include "interchangetesting.h"

#include "core/errorreport.h"
#include "core/utilsclipboard.h"
#include "document/deviceiofactory.h"
#include "formatting/sceneelementformat.h"
#include "formatting/screenplayformat.h"
#include "interchange/textexporter.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

using namespace InterchangeTesting;

namespace {

// Fifteen letters, already in upper case, so it fits the default line of 20 and appears in the
// output exactly as written here.
const QString HEADING = QStringLiteral("INT. ROOM - DAY");

// Changes the format held by the shared document, so the effect lasts beyond the calling test
// until setPlainFormats() overwrites it. Margins are fractions of the line: 0.25 of 20 letters is
// an indent of 5.
void setFormat(int type, qreal left, qreal right, Qt::Alignment alignment, qreal spacingBefore)
{
    SceneElementFormat *format = QueldaDocument::instance()->formatting()->elementFormat(type);
    format->setLeftMargin(left);
    format->setRightMargin(right);
    format->setTextAlignment(alignment);
    format->setLineSpacingBefore(spacingBefore);
}

// A format for every paragraph type that adds nothing: full width, left
// aligned, one empty line before.
void setPlainFormats()
{
    // Max is itself a paragraph type, so the bound is inclusive. The spacing of 1 is what produces
    // the "\n\n" between paragraphs in the expected texts.
    for (int type = SceneElement::Min; type <= SceneElement::Max; ++type)
        setFormat(type, 0, 0, Qt::AlignLeft, 1);
}

// The caller owns the result and passes it to generate() or deals with it otherwise. The short
// default line makes wrapping show up with little text and turns margins such as 0.25 into whole
// letters.
TextExporter *newExporter(int lettersPerLine = 20)
{
    auto *exporter = new TextExporter;
    exporter->setDocument(QueldaDocument::instance());
    exporter->setMaxLettersPerLine(lettersPerLine);
    return exporter;
}

// Takes ownership: the exporter is gone on return, so set its options beforehand and don't touch
// the pointer afterwards.
QString generate(TextExporter *exporter)
{
    const QString ret = exporter->generateText();
    delete exporter;
    return ret;
}

QString blanks(int count)
{
    return QString(count, QLatin1Char(' '));
}

// An unreadable file gives the same empty array as an empty one. Callers therefore compare with
// content that isn't empty, which makes a missing file fail the test.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Finds the report among the exporter's child objects and dereferences it unchecked, so the
// exporter must still exist and must own an ErrorReport.
QString errorOf(QObject *exporter)
{
    return exporter->findChild<ErrorReport *>()->errorMessage();
}

} // namespace

// Qt Test runs the private slots as tests. A slot named with the suffix _data fills the table for
// its namesake, which then runs once per row; the column names and types there must match the
// QFETCH lines.
class tst_TextExporter : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and again before each data row, so scenes and formats from
    // one row can't reach the next.
    void init()
    {
        clearDocument();
        setPlainFormats();
    }

    void identityAndOptions();
    void wordWrap_data();
    void wordWrap();
    void justifyLine_data();
    void justifyLine();
    void paragraphLayout_data();
    void paragraphLayout();
    void narrowWidthsAreClamped_data();
    void narrowWidthsAreClamped();
    void sceneNumbersAndSynopses_data();
    void sceneNumbersAndSynopses();
    void omittedScenes_data();
    void omittedScenes();
    void breaks_data();
    void breaks();
    void fileAndClipboardHoldTheSameText();
    void exportLeavesTheDocumentAlone();
    void failedExportKeepsTheExistingFile();
};

void tst_TextExporter::identityAndOptions()
{
    QObject *created = DeviceIOFactory::instance().exporterFactory().create("Screenplay/Text File");
    // The cast gives null both when nothing is registered under this key and when the object has
    // another class, so the check below covers both.
    auto *exporter = qobject_cast<TextExporter *>(created);
    QVERIFY(exporter != nullptr);
    QCOMPARE(exporter->formatName(), QStringLiteral("Text File"));
    QCOMPARE(exporter->fileNameExtension(), QStringLiteral("txt"));
    QVERIFY(exporter->canCopyToClipboard());
    QVERIFY(exporter->requiresConfiguration());

    const Utils::ObjectConfig config = exporter->configuration();
    QStringList names;
    for (const Utils::ObjectConfigField &field : config.fields)
        names << field.name;
    // Compares order as well as names: the list has to match the sequence of fields in the
    // configuration.
    QCOMPARE(names,
        QStringList({ "maxLettersPerLine", "includeSceneNumbers", "includeEpisodeAndActBreaks",
            "includeSceneSynopsis" }));
    QCOMPARE(config.fields.first().label, QStringLiteral("Number of characters per line:"));

    // The setter keeps any value; the bounds belong to the form.
    QSignalSpy spy(exporter, &TextExporter::maxLettersPerLineChanged);
    exporter->setMaxLettersPerLine(200);
    // The repeated call is deliberate. Setting an unchanged value must not emit the signal, hence
    // a count of 1 after two calls.
    exporter->setMaxLettersPerLine(200);
    QCOMPARE(exporter->maxLettersPerLine(), 200);
    QCOMPARE(spy.count(), 1);
    delete exporter;
}

void tst_TextExporter::wordWrap_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("words fill the line") << "aaa bbb ccc" << 7 << QStringList { "aaa bbb", "ccc" };
    // A cut piece holds width minus one letters plus the hyphen. At width 10 the 25 letters split
    // into 9, 9 and 7, and the last piece carries a hyphen too.
    QTest::newRow("long word cut with a hyphen on every piece")
        << "abcdefghijklmnopqrstuvwxy" << 10
        << QStringList { "abcdefghi-", "jklmnopqr-", "stuvwxy-" };
    // Only a word longer than the width is cut. Eight letters at width 8 stay whole, without a
    // hyphen.
    QTest::newRow("word of the full width opens the paragraph")
        << "abcdefgh ij" << 8 << QStringList { "abcdefgh", "ij" };
    // The long word starts on a new line, although "ab c-" would have fitted into 5 letters. Its
    // 10 letters then split into 4, 4 and 2.
    QTest::newRow("long word between short ones")
        << "ab cdefghijkl mn" << 5 << QStringList { "ab", "cdef-", "ghij-", "kl-", "mn" };
    QTest::newRow("blanks simplified") << "  a \t b\n c " << 10 << QStringList { "a b c" };
    QTest::newRow("empty text") << "" << 10 << QStringList();
    // The smallest usable width is 2, one letter and a hyphen. Without that floor a cut piece
    // would have no room for a letter and the word could never be used up.
    QTest::newRow("width 1 clamped") << "abc" << 1 << QStringList { "a-", "b-", "c-" };
    // "ab" remains whole because the effective width is 2, while the three letters of "cde" exceed
    // it and are cut one by one.
    QTest::newRow("width 0 clamped") << "ab cde" << 0 << QStringList { "ab", "c-", "d-", "e-" };
    QTest::newRow("negative width clamped") << "x yz" << -7 << QStringList { "x", "yz" };
}

void tst_TextExporter::wordWrap()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QStringList, lines);

    QCOMPARE(TextExporter::wordWrap(text, width), lines);
}

void tst_TextExporter::justifyLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("justified");

    // Six letters leave 6 blanks for two gaps, 3 in each.
    QTest::newRow("even gaps") << "a bb ccc" << 12 << "a   bb   ccc";
    QTest::newRow("extra blank to the leftmost gap") << "a b c" << 8 << "a   b  c";
    // Four letters leave 11 blanks for three gaps: 3 each and 2 over. The whole remainder goes to
    // the first gap, making 5, 3 and 3, instead of being spread one by one.
    QTest::newRow("several extra blanks in one wide gap") << "a b c d" << 15 << "a     b   c   d";
    QTest::newRow("one word stays left-aligned") << "word" << 10 << "word";
    QTest::newRow("full line unchanged") << "ab cd" << 5 << "ab cd";
    QTest::newRow("simplified first") << " a   b " << 3 << "a b";
}

void tst_TextExporter::justifyLine()
{
    QFETCH(QString, line);
    QFETCH(int, width);
    QFETCH(QString, justified);

    const QString result = TextExporter::justifyLine(line, width);
    QCOMPARE(result, justified);
    // With at least one gap the result must fill the width exactly, or keep its own length if it
    // is already longer. A single word has no gap to stretch, so it is exempt.
    if (line.simplified().contains(QLatin1Char(' ')))
        QCOMPARE(result.length(), qMax(width, int(line.simplified().length())));
}

void tst_TextExporter::paragraphLayout_data()
{
    QTest::addColumn<int>("lettersPerLine");
    QTest::addColumn<int>("type");
    QTest::addColumn<qreal>("left");
    QTest::addColumn<qreal>("right");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<qreal>("spacingBefore");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // after the heading line

    QTest::newRow("action over the full width")
        << 20 << int(SceneElement::Action) << 0.0 << 0.0 << int(Qt::AlignLeft) << 1.0
        << "The quick brown fox jumps over the lazy dog"
        << "\nThe quick brown fox\njumps over the lazy\ndog";
    // The margins leave 10 of 20 letters after an indent of 5. "HANNAH" takes 6, and half of the
    // remaining 4 is the pad of 2.
    QTest::newRow("character upper-cased and centred")
        << 20 << int(SceneElement::Character) << 0.25 << 0.25 << int(Qt::AlignHCenter) << 1.0
        << "hannah"
        << "\n" + blanks(5 + 2) + "HANNAH";
    // The indent is 4 and the text width 12. "change, kid." is exactly 12 letters and still fits
    // on one line.
    QTest::newRow("dialogue indented and wrapped")
        << 20 << int(SceneElement::Dialogue) << 0.2 << 0.2 << int(Qt::AlignLeft) << 0.0
        << "Keep the change, kid." << blanks(4) + "Keep the\n" + blanks(4) + "change, kid.";
    QTest::newRow("parenthetical bracketed")
        << 20 << int(SceneElement::Parenthetical) << 0.25 << 0.25 << int(Qt::AlignLeft) << 0.0
        << "quietly" << blanks(5) + "(quietly)";
    // The left margin takes 10 letters and "CUT TO:" with its added colon takes 7 of the other 10,
    // so 3 blanks push it to the right edge.
    QTest::newRow("transition right-aligned") << 20 << int(SceneElement::Transition) << 0.5 << 0.0
                                              << int(Qt::AlignRight) << 1.0 << "cut to"
                                              << "\n" + blanks(10 + 3) + "CUT TO:";
    // Half a line of spacing comes out as one whole empty line, since text output has no smaller
    // unit.
    QTest::newRow("shot with half a line before") << 20 << int(SceneElement::Shot) << 0.0 << 0.0
                                                  << int(Qt::AlignLeft) << 0.5 << "close on hands"
                                                  << "\nCLOSE ON HANDS:";
    // The first line is 19 letters long, so one blank is added in the first gap to reach 20. The
    // last line keeps its natural length.
    QTest::newRow("justified but the last line")
        << 20 << int(SceneElement::Action) << 0.0 << 0.0 << int(Qt::AlignJustify) << 0.0
        << "a bb ccc dddd eeeee ffffff"
        << "a  bb ccc dddd eeeee\nffffff";
    // The 19-letter word is one short of the width, but without a gap it is left unpadded.
    QTest::newRow("justified line of one word")
        << 20 << int(SceneElement::Action) << 0.0 << 0.0 << int(Qt::AlignJustify) << 0.0
        << "abcdefghijklmnopqrs tuvwxyz"
        << "abcdefghijklmnopqrs\ntuvwxyz";
    // 48 letters wide, 6 blanks of indent, (48 - 7) / 2 rounded up as pad.
    QTest::newRow("centred pad rounds up")
        << 60 << int(SceneElement::Action) << 0.1 << 0.1 << int(Qt::AlignHCenter) << 0.0
        << "THE END" << blanks(6 + 21) + "THE END";
    // Cutting follows the width between the margins, 10 letters here, not the full line of 20. The
    // pieces hold 9, 9 and 5 letters, and each gets the indent of 5.
    QTest::newRow("long word hyphenated in a margin")
        << 20 << int(SceneElement::Dialogue) << 0.25 << 0.25 << int(Qt::AlignLeft) << 0.0
        << "Aaaaaaaaaaaaaaaaaaargh!"
        << blanks(5) + "Aaaaaaaaa-\n" + blanks(5) + "aaaaaaaaa-\n" + blanks(5) + "argh!-";
}

void tst_TextExporter::paragraphLayout()
{
    QFETCH(int, lettersPerLine);
    QFETCH(int, type);
    QFETCH(qreal, left);
    QFETCH(qreal, right);
    QFETCH(int, alignment);
    QFETCH(qreal, spacingBefore);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    // Has to come after init(), which has just reset all types to the plain format; only the
    // tested type differs from it.
    setFormat(type, left, right, Qt::Alignment(alignment), spacingBefore);
    addScene(HEADING, { paragraphTypeName(SceneElement::Type(type)) + QLatin1Char(':') + text });

    // The newline added here merely ends the heading line. An expected text that begins with "\n"
    // therefore stands for one empty line before the paragraph.
    QCOMPARE(generate(newExporter(lettersPerLine)), HEADING + QLatin1Char('\n') + expected);
}

void tst_TextExporter::narrowWidthsAreClamped_data()
{
    QTest::addColumn<int>("lettersPerLine");
    QTest::addColumn<qreal>("left");
    QTest::addColumn<qreal>("right");
    QTest::addColumn<QString>("expected");

    // The margins take 0.95 of 20 letters and leave 1, which is raised to 2: a letter and its
    // hyphen.
    QTest::newRow("margins leave one letter") << 20 << 0.45 << 0.5 << "a-\nb-\nc-";
    // The margins add up to 1.4 of the line, so the computed width is negative and must be raised
    // in the same way.
    QTest::newRow("margins overlap") << 20 << 0.7 << 0.7 << "a-\nb-\nc-";
    QTest::newRow("no letters per line") << 0 << 0.0 << 0.0 << "a-\nb-\nc-";
    QTest::newRow("negative letters per line") << -5 << 0.0 << 0.0 << "a-\nb-\nc-";
}

void tst_TextExporter::narrowWidthsAreClamped()
{
    QFETCH(int, lettersPerLine);
    QFETCH(qreal, left);
    QFETCH(qreal, right);
    QFETCH(QString, expected);

    setFormat(SceneElement::Action, left, right, Qt::AlignJustify, 0);
    // The empty heading adds no line to the output, so the expected text consists of the pieces
    // alone.
    addScene(QString(), { QStringLiteral("Action:abc") });

    // Blanks of indent left out: the comparison is about the pieces.
    QStringList lines = generate(newExporter(lettersPerLine)).split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = line.trimmed();
    QCOMPARE(lines.join(QLatin1Char('\n')), expected);
}

void tst_TextExporter::sceneNumbersAndSynopses_data()
{
    QTest::addColumn<bool>("numbers");
    QTest::addColumn<bool>("synopses");
    QTest::addColumn<QString>("expected");

    // The rule is as long as the line, so it has to match the default of newExporter().
    const QString rule(20, QLatin1Char('='));
    QTest::newRow("neither") << false << false
                             << "INT. HOUSE - DAY\n\nRain.\n\nEXT. YARD - NIGHT\n\nQuiet.\n\n"
                                "Nobody.";
    // The second heading is 22 letters long with its number and still stays on one line of 20. The
    // user's "7b" is written in upper case.
    QTest::newRow("scene numbers") << true << false
                                   << "[1] INT. HOUSE - DAY\n\nRain.\n\n[7B] EXT. YARD - NIGHT\n\n"
                                      "Quiet.\n\nNobody.";
    // A block is a rule, the title, an empty line, the synopsis and a closing rule. The second
    // scene has no title: its line is dropped but the empty line stays. The third scene has no
    // synopsis and gets no block.
    QTest::newRow("synopses") << false << true
                              << rule + "\nArrival\n\nShe comes home.\n" + rule
            + "\n\nINT. HOUSE - DAY\n\nRain.\n\n" + rule + "\n\nOnly a synopsis.\n" + rule
            + "\n\nEXT. YARD - NIGHT\n\nQuiet.\n\nNobody.";
}

void tst_TextExporter::sceneNumbersAndSynopses()
{
    QFETCH(bool, numbers);
    QFETCH(bool, synopses);
    QFETCH(QString, expected);

    ScreenplayElement *first = addScene(QStringLiteral("INT. HOUSE - DAY"), { "Action:Rain." });
    first->scene()->structureElement()->setTitle(QStringLiteral("Arrival"));
    first->scene()->setSynopsis(QStringLiteral("She comes home."));

    ScreenplayElement *second = addScene(QStringLiteral("EXT. YARD - NIGHT"), { "Action:Quiet." });
    second->setUserSceneNumber(QStringLiteral("7b"));
    second->scene()->setSynopsis(QStringLiteral("Only a synopsis."));

    // A scene outside the structure, so without an index card.
    auto *loose = new Scene(QueldaDocument::instance()->screenplay());
    loose->heading()->setEnabled(false);
    loose->appendElement(QStringLiteral("Nobody."), SceneElement::Action);
    QueldaDocument::instance()->screenplay()->addScene(loose);
    QVERIFY(loose->structureElement() == nullptr);
    // Called once all scenes are in place. It supplies the automatic [1] of the first scene, while
    // the second shows the number set by the user.
    QueldaDocument::instance()->screenplay()->evaluateSceneNumbers();

    TextExporter *exporter = newExporter();
    exporter->setIncludeSceneNumbers(numbers);
    exporter->setIncludeSceneSynopsis(synopses);
    QCOMPARE(generate(exporter), expected);
}

void tst_TextExporter::omittedScenes_data()
{
    QTest::addColumn<bool>("headingEnabled");
    QTest::addColumn<bool>("numbers");
    QTest::addColumn<QString>("expected");

    // The mark follows the heading in brackets, and the line isn't wrapped even though it exceeds
    // 20 letters. Without a heading, the bare word stands for the scene.
    QTest::newRow("heading and number") << true << true << "[4] INT. HOUSE - DAY [OMITTED]";
    QTest::newRow("heading only") << true << false << "INT. HOUSE - DAY [OMITTED]";
    QTest::newRow("no heading") << false << false << "OMITTED";
}

void tst_TextExporter::omittedScenes()
{
    QFETCH(bool, headingEnabled);
    QFETCH(bool, numbers);
    QFETCH(QString, expected);

    ScreenplayElement *element = addScene(QStringLiteral("INT. HOUSE - DAY"),
        { QStringLiteral("Action:Never shown."), QStringLiteral("Character:Bob") });
    element->scene()->heading()->setEnabled(headingEnabled);
    element->setUserSceneNumber(QStringLiteral("4"));
    // Paragraphs and synopsis are both present, and the synopsis option is switched on below, so
    // their absence from the output is due to this flag.
    element->setOmitted(true);
    element->scene()->setSynopsis(QStringLiteral("Not shown either."));

    TextExporter *exporter = newExporter();
    exporter->setIncludeSceneNumbers(numbers);
    exporter->setIncludeSceneSynopsis(true);
    QCOMPARE(generate(exporter), expected);
}

void tst_TextExporter::breaks_data()
{
    QTest::addColumn<bool>("includeBreaks");
    QTest::addColumn<QString>("expected"); // "{1}" and "{2}": the break titles

    QTest::newRow("left out") << false << "INT. A - DAY\n\nOne.\n\nINT. B - DAY\n\nTwo.";
    QTest::newRow("written")
        << true << "{1}\n\nINT. A - DAY\n\nOne.\n\n{2}: The Turn\n\nINT. B - DAY\n\nTwo.";
}

void tst_TextExporter::breaks()
{
    QFETCH(bool, includeBreaks);
    QFETCH(QString, expected);

    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    screenplay->addBreakElement(Screenplay::Act);
    addScene(QStringLiteral("INT. A - DAY"), { QStringLiteral("Action:One.") });
    screenplay->addBreakElement(Screenplay::Act);
    addScene(QStringLiteral("INT. B - DAY"), { QStringLiteral("Action:Two.") });
    // Titles are refreshed after both breaks exist and before they are read for the comparison.
    screenplay->updateBreakTitles();

    ScreenplayElement *firstBreak = screenplay->elementAt(0);
    // Breaks and scenes share one index sequence: break 0, scene 1, break 2, scene 3.
    ScreenplayElement *secondBreak = screenplay->elementAt(2);
    secondBreak->setBreakSubtitle(QStringLiteral("The Turn"));
    QVERIFY(!firstBreak->breakTitle().isEmpty());

    TextExporter *exporter = newExporter();
    exporter->setIncludeEpisodeAndActBreaks(includeBreaks);
    const QString text = generate(exporter);
    // The titles are taken from the document, so the test doesn't depend on their wording. The
    // subtitle follows the title after a colon.
    QCOMPARE(text,
        expected.replace(QStringLiteral("{1}"), firstBreak->breakTitle())
            .replace(QStringLiteral("{2}"), secondBreak->breakTitle()));
    // Three newlines in a row would mean two empty lines, for instance a gap left behind by a
    // break that was skipped.
    QVERIFY(!text.contains(QStringLiteral("\n\n\n")));
}

void tst_TextExporter::fileAndClipboardHoldTheSameText()
{
    addScene(QStringLiteral("INT. CAFÉ - DAY"),
        { QStringLiteral("Action:Crème brûlée for everyone, naïve as that is."),
            QStringLiteral("Character:Zoë"), QStringLiteral("Dialogue:Merci.") });

    TextExporter *expected = newExporter(30);
    const QString text = expected->generateText();
    delete expected;
    // Makes sure that accented letters reach the text; with plain ASCII the comparison below would
    // pass in many wrong encodings as well.
    QVERIFY(text.contains(QStringLiteral("Crème")));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("script.txt"));
    TextExporter *toFile = newExporter(30);
    toFile->setFileName(path);
    QVERIFY(toFile->write());
    QCOMPARE(errorOf(toFile), QString());
    QCOMPARE(QString::fromUtf8(readFile(path)), text);

    QClipboard *clipboard = Utils::Clipboard::applicationClipboard();
    if (clipboard == nullptr)
        QSKIP("No clipboard on this platform.");
    // Removes earlier content, so that a match can only come from this export.
    clipboard->clear();
    TextExporter *toClipboard = newExporter(30);
    QVERIFY(toClipboard->write(AbstractExporter::ClipboardTarget));
    QCOMPARE(clipboard->text(), text);
}

void tst_TextExporter::exportLeavesTheDocumentAlone()
{
    QueldaDocument *doc = QueldaDocument::instance();
    // Lower-case names, a parenthetical without brackets and a transition without its colon are
    // all changed in the output. If the exporter wrote such changes back to the scene, the digest
    // would differ.
    ScreenplayElement *element = addScene(QStringLiteral("int. house - day"),
        { QStringLiteral("Character:bob"), QStringLiteral("Parenthetical:quietly"),
            QStringLiteral("Transition:cut to") });
    // A scene without an index card. Asking for synopses must not create one for it, which the
    // element count and the null check at the end confirm.
    auto *loose = new Scene(doc->screenplay());
    loose->appendElement(QStringLiteral("Loose."), SceneElement::Action);
    doc->screenplay()->addScene(loose);
    element->setOmitted(false);
    // Taken after the last change to the document, so that any difference found later comes from
    // the export.
    const QStringList before = documentDigest();
    const int structureCount = doc->structure()->elementCount();

    QTemporaryDir dir;
    TextExporter *exporter = newExporter();
    exporter->setIncludeSceneSynopsis(true);
    exporter->setIncludeSceneNumbers(true);
    exporter->setFileName(dir.filePath(QStringLiteral("out.txt")));
    QVERIFY(exporter->write());

    QCOMPARE(documentDigest(), before);
    QCOMPARE(doc->structure()->elementCount(), structureCount);
    QVERIFY(loose->structureElement() == nullptr);
}

void tst_TextExporter::failedExportKeepsTheExistingFile()
{
    // A scene gives about 27 bytes with its empty lines, so three already pass the limit of 64 set
    // below and the write is bound to fail partway.
    for (int i = 0; i < 20; ++i)
        addScene(QStringLiteral("INT. ROOM %1 - DAY").arg(i), { QStringLiteral("Action:Words.") });

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("precious.txt"));
    {
        // The block destroys the QFile, which flushes and closes it, so the content is on disk
        // before the export begins.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("precious");
    }

    TextExporter *exporter = newExporter();
    exporter->setFileName(path);
    // Starts as true, so the false expected below can only come from write().
    bool written = true;
    {
        // Lives only in this block, so the limit object is gone before the results are checked.
        const FileSizeLimit limit(64);
        if (!limit.isActive())
            QSKIP("File sizes cannot be limited here.");
        written = exporter->write();
    }
    QVERIFY(!written);
    QVERIFY2(errorOf(exporter).startsWith(QStringLiteral("Could not write")),
        qPrintable(errorOf(exporter)));
    QCOMPARE(readFile(path), QByteArray("precious"));
    // The directory must hold this one file and nothing else, so a partial or temporary file left
    // by the failed export would be noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { "precious.txt" });
}

// Supplies main() with an application object, which the clipboard test needs. The include below
// brings in the moc code for a Q_OBJECT class declared in a .cpp file.
QTEST_MAIN(tst_TextExporter)

#include "tst_textexporter.moc"
