/*
 * Tests reading Fountain text into the document, from files and from the clipboard. Most tests
 * write bytes to a temporary file, import it and compare the digest, a list with one line per
 * scene, break and paragraph, with the lines expected. Three sample screenplays are checked by
 * paragraph counts and chosen lines. The failure tests first build a known document, then check
 * both the error message and that this document is still there. Size and paragraph limits are
 * taken from the importer's own constants, so the rows sit exactly at or one past them. Tests on
 * encodings also count the notices raised, and the last one checks the undo history.
 */
#include <QtTest>

#include "interchangetesting.h"
#include "../testsupport.h"

#include "core/notification.h"
#include "core/notificationmanager.h"
#include "core/undohub.h"
#include "core/undostack.h"
#include "interchange/fountainimporter.h"
#include "interchange/fountainparser.h"
#include "interchange/fountainwriter.h"
#include "model/screenplay/screenplaybudget.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStringEncoder>
#include <QTemporaryDir>

using namespace InterchangeTesting;

namespace {

// Returns the digest, or a single "failed: ..." line, so that a failed import shows its message in
// the comparison of the calling test. The temporary folder is removed on return, so nothing may
// read the file after that.
QStringList importText(const QByteArray &text)
{
    QTemporaryDir dir;
    const ImportResult result = importFile("Fountain", writeFile(dir, "s.fountain", text));
    if (!result.success)
        return { QStringLiteral("failed: ") + result.errorMessage };
    return documentDigest();
}

// Tells whether an import left a dynamic property behind on a paragraph. Rows that are breaks have
// no scene, and the inner loop's null check skips them.
bool anyParagraphMarked()
{
    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    for (int row = 0; row < screenplay->elementCount(); ++row) {
        Scene *scene = screenplay->elementAt(row)->scene();
        for (int i = 0; scene != nullptr && i < scene->elementCount(); ++i) {
            if (!scene->elementAt(i)->dynamicPropertyNames().isEmpty())
                return true;
        }
    }
    return false;
}

} // namespace

// The slots run in the order declared here. Each test builds on an emptied document, and the
// failure tests fill it again with buildKnownDocument() to have something that could be damaged.
class tst_FountainImporter : public QObject
{
    Q_OBJECT

private slots:
    void init() { clearDocument(); }

    void builds_data();
    void builds();
    void synopses();
    void headinglessSceneKeepsItsSynopsis();
    void titlePageFields();
    void sourceIsBasedOn_data();
    void sourceIsBasedOn();
    void failuresLeaveDocumentAlone_data();
    void failuresLeaveDocumentAlone();
    void scenesAtTheirLimitAreImported();
    void windows1252();
    void encodings_data();
    void encodings();
    void brickAndSteel();
    void theLastBirthdayCard();
    void cyrillic();
    void addToScene();
    void clipboardWithoutElements();
    void clipboardBeyondTheLimits_data();
    void clipboardBeyondTheLimits();
    void clipboard();
};

// In the expected digests "Scene:-" is a scene without a heading, paragraphs are indented by two
// spaces, emphasis is shown with its Fountain marks, and centring or dual dialogue follows in
// square brackets.
void tst_FountainImporter::builds_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("only actions") << QByteArray("He waits.\n\nShe waits.")
                                  << QStringList { "Scene:-", "  Action:He waits.",
                                         "  Action:She waits." };
    // Only the top-level section becomes a break; the "## Sequence" line leaves no trace in the
    // digest.
    QTest::newRow("act break from a top-level section")
        << QByteArray("# Act One\n\n## Sequence\n\nINT. HOUSE - DAY\n\nHe waits.")
        << QStringList { "Break:0:Act One", "Scene:INT. HOUSE - DAY", "  Action:He waits." };
    // The act break closes the open scene, so "Two." cannot go back into the house and gets a
    // scene without a heading.
    QTest::newRow("text after an act opens a scene of its own")
        << QByteArray("INT. HOUSE - DAY\n\nOne.\n\n# Act Two\n\nTwo.")
        << QStringList { "Scene:INT. HOUSE - DAY", "  Action:One.", "Break:0:Act Two", "Scene:-",
               "  Action:Two." };
    // The counterpart of the row above: with two '#' the scene stays open and takes both
    // paragraphs.
    QTest::newRow("text after a deeper section stays in its scene")
        << QByteArray("INT. HOUSE - DAY\n\nOne.\n\n## Sequence\n\nTwo.")
        << QStringList { "Scene:INT. HOUSE - DAY", "  Action:One.", "  Action:Two." };
    // The closing '#' is part of the notation, so the number comes back as "#7" after the heading.
    QTest::newRow("scene number") << QByteArray("INT. HOUSE - DAY #7#\n\nHe waits.")
                                  << QStringList { "Scene:INT. HOUSE - DAY #7",
                                         "  Action:He waits." };
    QTest::newRow("page break adds nothing")
        << QByteArray("INT. HOUSE - DAY\n\nOne.\n\n===\n\nTwo.")
        << QStringList { "Scene:INT. HOUSE - DAY", "  Action:One.", "  Action:Two." };
    // The caret stands only on the second cue, so the importer has to go back and mark Alice's cue
    // and speech as the left half.
    QTest::newRow("dual dialogue")
        << QByteArray("INT. HOUSE - DAY\n\nALICE\nHello.\n\nBOB ^\nHi.")
        << QStringList { "Scene:INT. HOUSE - DAY", "  Character:ALICE [dual left]",
               "  Dialogue:Hello. [dual left]", "  Character:BOB [dual right]",
               "  Dialogue:Hi. [dual right]" };
    // With nobody to pair with, the caret is dropped and the speech is plain dialogue.
    QTest::newRow("dual cue without an earlier cue")
        << QByteArray("INT. HOUSE - DAY\n\nBOB ^\nHi.")
        << QStringList { "Scene:INT. HOUSE - DAY", "  Character:BOB", "  Dialogue:Hi." };
    // The action breaks up the pair, so neither speech is marked as dual.
    QTest::newRow("action between forgets the earlier cue")
        << QByteArray("ALICE\nHello.\n\nShe turns.\n\nBOB ^\nHi.")
        << QStringList { "Scene:-", "  Character:ALICE", "  Dialogue:Hello.", "  Action:She turns.",
               "  Character:BOB", "  Dialogue:Hi." };
    // A pair takes two speeches. Once Alice and Bob form one, Carol's caret finds no free partner,
    // and the marks already set must not move.
    QTest::newRow("a third dual cue keeps the pair")
        << QByteArray("ALICE\nA.\n\nBOB ^\nB.\n\nCAROL ^\nC.")
        << QStringList { "Scene:-", "  Character:ALICE [dual left]", "  Dialogue:A. [dual left]",
               "  Character:BOB [dual right]", "  Dialogue:B. [dual right]", "  Character:CAROL",
               "  Dialogue:C." };
    // The shot gains a colon on import, the transition keeps the one it has, and a lyric line
    // becomes an action without its '~'.
    QTest::newRow("centred text, transitions and shots")
        << QByteArray("> THE END <\n\nCUT TO:\n\nCLOSE ON\n\n~ la la")
        << QStringList { "Scene:-", "  Action:THE END [centred]",
               "  Transition:CUT TO:", "  Shot:CLOSE ON:", "  Action:la la" };
    // The '!' and three spaces go away, so the italic must cover letters 0 to 4 of "quick fox" and
    // not 3 to 7, where they stand with the spaces counted.
    QTest::newRow("emphasis follows the trimmed text")
        << QByteArray("!   *quick* fox") << QStringList { "Scene:-", "  Action:*quick* fox" };
    QTest::newRow("parenthetical")
        << QByteArray("BOB\n(beat)\nHi.")
        << QStringList { "Scene:-", "  Character:BOB", "  Parenthetical:(beat)", "  Dialogue:Hi." };
}

void tst_FountainImporter::builds()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, expected);

    QCOMPARE(importText(text), expected);
    // Whatever marks the importer may put on paragraphs while it builds must be gone at the end.
    QVERIFY(!anyParagraphMarked());
}

void tst_FountainImporter::synopses()
{
    // Two synopses follow the act and one follows the heading: the first two are joined by a blank
    // line as the act's summary, the third goes to the scene.
    importText(
        "# Act One\n\n= It starts.\n\n= Really.\n\nINT. HOUSE - DAY\n\n= Inside.\n\nHe waits.");
    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    QCOMPARE(screenplay->elementAt(0)->breakSummary(), QStringLiteral("It starts.\n\nReally."));
    // The file's synopsis takes the place of the generated one.
    QCOMPARE(screenplay->elementAt(1)->scene()->synopsis(), QStringLiteral("Inside."));
}

// Without a heading a scene begins at its first paragraph: its synopsis,
// written after that paragraph, stays with it and does not join the act's.
void tst_FountainImporter::headinglessSceneKeepsItsSynopsis()
{
    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    screenplay->addBreakElement(Screenplay::Act);
    screenplay->elementAt(0)->setBreakSummary("The start.");
    addScene(QString(), { "Transition:HERE WE GO:", "Action:Dawn." })
        ->scene()
        ->setSynopsis("Before the first heading.");
    addScene("INT. HOUSE - DAY", { "Action:He waits." })->scene()->setSynopsis("Inside.");

    // The round trip goes through the writer directly and not through the exporter, with strict
    // syntax.
    Fountain::Body body;
    Fountain::appendScreenplay(screenplay, body);
    const QString text = Fountain::Writer(body, Fountain::Writer::StrictSyntax).toString();
    importText(text.toUtf8());

    // Fetched anew, so the checks do not depend on the import having kept the same object.
    screenplay = QueldaDocument::instance()->screenplay();
    // The act and two scenes: the paragraphs before the heading must neither be lost nor merge
    // into the house scene.
    QCOMPARE(screenplay->elementCount(), 3);
    QCOMPARE(screenplay->elementAt(0)->breakSummary(), QStringLiteral("The start."));
    QCOMPARE(
        screenplay->elementAt(1)->scene()->synopsis(), QStringLiteral("Before the first heading."));
    QCOMPARE(screenplay->elementAt(2)->scene()->synopsis(), QStringLiteral("Inside."));
}

void tst_FountainImporter::titlePageFields()
{
    // The emphasis marks around the title are to be removed, since the field holds plain text. The
    // indented lines under "Contact:" belong to one value and are joined by a newline.
    importText("Title: _**Film**_\nSubtitle: Two\nBased On: A book\nAuthor: Ann\n"
               "Contact:\n    Acme\n    Main St.\nAddress: 1 Road\nPhone Number: 555\n"
               "E-mail: ann@example.com\nWebsite: example.com\nLogline: A film.\nVersion: 2\n"
               "Credit: Written by\n\nHe waits.");
    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    QCOMPARE(screenplay->title(), QStringLiteral("Film"));
    QCOMPARE(screenplay->subtitle(), QStringLiteral("Two"));
    QCOMPARE(screenplay->basedOn(), QStringLiteral("A book"));
    QCOMPARE(screenplay->author(), QStringLiteral("Ann"));
    QCOMPARE(screenplay->contact(), QStringLiteral("Acme\nMain St."));
    QCOMPARE(screenplay->address(), QStringLiteral("1 Road"));
    QCOMPARE(screenplay->phoneNumber(), QStringLiteral("555"));
    QCOMPARE(screenplay->email(), QStringLiteral("ann@example.com"));
    QCOMPARE(screenplay->website(), QStringLiteral("example.com"));
    QCOMPARE(screenplay->logline(), QStringLiteral("A film."));
    QCOMPARE(screenplay->version(), QStringLiteral("2"));

    // A later field of the same key wins; a file without a title page
    // empties every field.
    importText("Title: One\nTitle: Two\n\nHe waits.");
    QCOMPARE(QueldaDocument::instance()->screenplay()->title(), QStringLiteral("Two"));
    importText("He waits.");
    QCOMPARE(QueldaDocument::instance()->screenplay()->title(), QString());
    QCOMPARE(QueldaDocument::instance()->screenplay()->basedOn(), QString());
}

// Both the "Source" and the "Based On" key lead to the same field of the screenplay.
void tst_FountainImporter::sourceIsBasedOn_data()
{
    QTest::addColumn<QByteArray>("titlePage");
    QTest::addColumn<QString>("basedOn");

    QTest::newRow("source") << QByteArray("Title: Film\nSource: Story by Ann\n")
                            << QStringLiteral("Story by Ann");
    QTest::newRow("source on lines of its own")
        << QByteArray("Title: Film\nSource:\n    A novel\n    by Ann\n")
        << QStringLiteral("A novel\nby Ann");
    // When both keys are given, the text of "Based On" is the one kept.
    QTest::newRow("based on is the more specific")
        << QByteArray("Source: A play\nBased On: A book\n") << QStringLiteral("A book");
}

void tst_FountainImporter::sourceIsBasedOn()
{
    QFETCH(QByteArray, titlePage);
    QFETCH(QString, basedOn);

    // Each title page ends in a newline, so the one added here makes the blank line that separates
    // it from the body.
    importText(titlePage + "\nINT. HOUSE - DAY\n\nHe waits.");
    QCOMPARE(QueldaDocument::instance()->screenplay()->basedOn(), basedOn);
}

// The %1 in each message stands for the path, which is known only once the test has written the
// file.
void tst_FountainImporter::failuresLeaveDocumentAlone_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty file") << QByteArray() << "No Fountain text found in '%1'.";
    QTest::newRow("only blank lines")
        << QByteArray("\n \n\t\n") << "No Fountain text found in '%1'.";
    // The length is given because the bytes contain zeros: without it the array would end at the
    // first one.
    QTest::newRow("binary") << QByteArray("PK\x03\x04\0\0\x14\0", 8)
                            << "The file '%1' is not a UTF-8 text file.";
    // The lone 0xE9 could pass as Windows-1252, as windows1252() shows; the control code 0x01 is
    // what makes the file fail.
    QTest::newRow("neither UTF-8 nor text") << QByteArray("Caf\xE9\x01 au lait")
                                            << "The file '%1' is not a UTF-8 text file.";
    // Windows-1252 has no character for 0x81, so reading stray bytes that way does not help here.
    QTest::newRow("byte Windows-1252 leaves undefined")
        << QByteArray("He waits\x81") << "The file '%1' is not a UTF-8 text file.";
    // After the byte order mark and "Hi" comes the unit 0xD800, a high surrogate whose second half
    // is missing.
    QTest::newRow("UTF-16 with a lone surrogate")
        << QByteArray("\xFF\xFEH\0i\0\x00\xD8", 8) << "The file '%1' is not a UTF-8 text file.";
    // Each "A." followed by a blank line is one paragraph. The arg() with three strings fills the
    // markers in one pass, so the "%1" put in first survives for the path.
    QTest::newRow("one paragraph more than can be held")
        << QByteArray("A.\n\n").repeated(AbstractImporter::maximumParagraphCount + 1)
        << QStringLiteral("The file '%1' holds too many paragraphs to import (%2; at most %3 can "
                          "be imported).")
               .arg(QStringLiteral("%1"),
                   QString::number(AbstractImporter::maximumParagraphCount + 1),
                   QString::number(AbstractImporter::maximumParagraphCount));
    // Stray zero bytes alone are left out, as encodings() shows, but not when another control code
    // stands beside them.
    QTest::newRow("zero bytes among control codes")
        << QByteArray("He waits\0\x01 now.", 15) << "The file '%1' is not a UTF-8 text file.";
    // A file of zeros is refused as not being text, not reported as a file without Fountain text.
    QTest::newRow("only zero bytes")
        << QByteArray(64, '\0') << "The file '%1' is not a UTF-8 text file.";
    // A scene is one text document in the editor: each is held to what one may hold, the
    // text before the first heading too.
    const qint64 sceneSize = ScreenplayBudget::maximumSceneTextSize;
    const qsizetype sceneParagraphs = ScreenplayBudget::maximumSceneParagraphCount;
    // The second scene is "A" plus the full limit in letters, so one byte too many. Sizes over the
    // limit are rounded up to the next tenth: 512 KiB and one byte reads as 512.1, not as 512
    // against 512.
    QTest::newRow("a scene one byte over")
        << "INT. A - DAY\n\nShort.\n\nINT. B - DAY\n\nA" + QByteArray(sceneSize, 'a')
        << "The file '%1' holds a scene too large to import (512.1 KiB; at most 512 KiB can be "
           "imported in one scene).";
    // Here the paragraph is in the scene without a heading that opens the file, held to the same
    // limit.
    QTest::newRow("text before any heading one byte over")
        << "A" + QByteArray(sceneSize, 'a') + "\n\nINT. B - DAY\n\nShort."
        << "The file '%1' holds a scene too large to import (512.1 KiB; at most 512 KiB can be "
           "imported in one scene).";
    // The short paragraphs keep the text small, so it is the count that goes over. The "%1" is put
    // back for the path here too.
    QTest::newRow("a scene one paragraph over")
        << "INT. A - DAY\n\n" + QByteArray("A.\n\n").repeated(sceneParagraphs + 1)
        << QStringLiteral("The file '%1' holds a scene of too many paragraphs to import (%2; at "
                          "most %3 can be imported in one scene).")
               .arg(QStringLiteral("%1"), QString::number(sceneParagraphs + 1),
                   QString::number(sceneParagraphs));
    // After the four-byte order mark and "H" comes 0x110000, one past U+10FFFF, the highest code
    // point there is.
    QTest::newRow("UTF-32 past the last code point")
        << QByteArray("\xFF\xFE\0\0H\0\0\0\0\0\x11\0", 12)
        << "The file '%1' is not a UTF-8 text file.";
}

// Files from Windows editors carry one byte per typographic quote or dash: they are read, and
// the writer is told how.
void tst_FountainImporter::windows1252()
{
    NotificationManager *notifications = NotificationManager::instance();
    // The manager is shared by all tests, so only the difference from this count says something
    // about the import.
    const int before = notifications->count();
    // The literal is split after \x93 because the C, a and f that follow are hex digits and would
    // be read as part of the escape. The byte 0x96 comes back as an en dash, 0x92 to 0x94 as curly
    // quotes.
    QCOMPARE(importText("INT. CAF\xC9 - DAY\n\nShe\x92s late \x96 again.\n\n"
                        "ANN\n\x93" "Caf\xE9?\x94\n"),
        QStringList({ QStringLiteral("Scene:INT. CAF\u00C9 - DAY"),
            QStringLiteral("  Action:She\u2019s late \u2013 again."),
            QStringLiteral("  Character:ANN"),
            QStringLiteral("  Dialogue:\u201CCaf\u00E9?\u201D") }));
    QCOMPARE(notifications->count(), before + 1);
    // The newest notice is expected at the end of the manager's list.
    Notification *notice = notifications->notificationAt(notifications->count() - 1);
    QCOMPARE(notice->title(), QStringLiteral("Read as Windows-1252 text."));
    // The notice has to name the file; importText() stores its bytes as s.fountain.
    QVERIFY(notice->text().contains(QStringLiteral("'s.fountain'")));

    // UTF-8 files raise no notice.
    importText("INT. CAF\xC3\x89 - DAY\n\nShe waits.\n");
    QCOMPARE(notifications->count(), before + 1);
    notice->setActive(false);
}

// All rows store the same text, so one expected digest serves them all. The two numbers are how
// many bytes are to be read as Windows-1252 and how many zeros are to be left out.
void tst_FountainImporter::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("windows1252Bytes");
    QTest::addColumn<int>("zeroBytes");

    // Each letter outside ASCII used here also exists in Windows-1252; otherwise the text could
    // not be written in the pure Windows-1252 row.
    const QString text = QStringLiteral(
        "INT. CAF\u00C9 - DAY\n\n\u017Dana\u2019s late \u2014 again\u2122.\n\nANN\n\u201C\u017Eabka?\u201D\n");
    const auto encoded = [&text](QStringConverter::Encoding encoding, bool bom) {
        QStringEncoder encoder(encoding,
            bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        return QByteArray(encoder(text));
    };
    const QByteArray utf8 = text.toUtf8();
    QByteArray stray = utf8;
    // Puts the single Windows-1252 byte for the apostrophe in place of its three UTF-8 bytes, so
    // the file is UTF-8 but for one byte.
    stray.replace("\xE2\x80\x99", "\x92");
    // A zero byte inside word, at an odd or an even offset, in a file of even length: as
    // UTF-16 it would read as one line of other letters.
    const auto withZero = [](QByteArray bytes, const char *word, bool oddOffset) {
        // Starts two letters into the word and moves on by one if the parity is wrong, so the zero
        // still falls inside a four-letter word. The word must occur in the bytes.
        qsizetype at = bytes.indexOf(word) + 2;
        if ((at % 2 == 1) != oddOffset)
            ++at;
        bytes.insert(at, '\0');
        // An extra newline at the end makes the length even without changing the paragraphs,
        // keeping the file a possible UTF-16 one.
        if (bytes.size() % 2 == 1)
            bytes.append('\n');
        return bytes;
    };

    QTest::newRow("clean UTF-8") << utf8 << 0 << 0;
    QTest::newRow("UTF-8 with a byte order mark")
        << encoded(QStringConverter::Utf8, true) << 0 << 0;
    QTest::newRow("UTF-8 with one stray byte") << stray << 1 << 0;
    QTest::newRow("UTF-16 LE with BOM") << encoded(QStringConverter::Utf16LE, true) << 0 << 0;
    QTest::newRow("UTF-16 BE with BOM") << encoded(QStringConverter::Utf16BE, true) << 0 << 0;
    // Without a byte order mark the importer has only the bytes themselves to tell the width and
    // the byte order.
    QTest::newRow("UTF-16 LE without BOM") << encoded(QStringConverter::Utf16LE, false) << 0 << 0;
    QTest::newRow("UTF-16 BE without BOM") << encoded(QStringConverter::Utf16BE, false) << 0 << 0;
    QTest::newRow("UTF-32 LE with BOM") << encoded(QStringConverter::Utf32LE, true) << 0 << 0;
    QTest::newRow("UTF-32 BE with BOM") << encoded(QStringConverter::Utf32BE, true) << 0 << 0;
    QTest::newRow("UTF-32 LE without BOM") << encoded(QStringConverter::Utf32LE, false) << 0 << 0;
    QTest::newRow("UTF-32 BE without BOM") << encoded(QStringConverter::Utf32BE, false) << 0 << 0;
    // The eight bytes are C9, 8E, 92, 97, 99, 93, 9E and 94. The literals are split after \x8E and
    // \x9E, since the "a" that follows is a hex digit.
    QTest::newRow("pure Windows-1252")
        << QByteArray("INT. CAF\xC9 - DAY\n\n\x8E" "ana\x92s late \x97 again\x99.\n\nANN\n"
                      "\x93\x9E" "abka?\x94\n")
        << 8 << 0;
    QTest::newRow("UTF-8 with a zero byte at an odd offset")
        << withZero(utf8, "late", true) << 0 << 1;
    QTest::newRow("UTF-8 with a zero byte at an even offset")
        << withZero(utf8, "late", false) << 0 << 1;
    QTest::newRow("UTF-8 with a byte order mark and a zero byte")
        << withZero(encoded(QStringConverter::Utf8, true), "late", true) << 0 << 1;
    // The second zero goes into another word, because "late" can no longer be found once the first
    // has split it.
    QTest::newRow("UTF-8 with a stray byte and zero bytes")
        << withZero(withZero(stray, "late", false), "again", true) << 1 << 2;
}

// However an editor stored the text, every letter comes back as written; only the bytes that
// are not UTF-8 are read as Windows-1252, stray zero bytes are left out, and a notice says how
// many of each.
void tst_FountainImporter::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, windows1252Bytes);
    QFETCH(int, zeroBytes);

    NotificationManager *notifications = NotificationManager::instance();
    const int before = notifications->count();
    QCOMPARE(importText(bytes),
        QStringList({ QStringLiteral("Scene:INT. CAF\u00C9 - DAY"),
            QStringLiteral("  Action:\u017Dana\u2019s late \u2014 again\u2122."),
            QStringLiteral("  Character:ANN"),
            QStringLiteral("  Dialogue:\u201C\u017Eabka?\u201D") }));
    // Maps the title of each notice expected to the count it must give; with both numbers at zero
    // no notice may appear.
    QMap<QString, int> expected;
    if (windows1252Bytes > 0)
        expected.insert(QStringLiteral("Read as Windows-1252 text."), windows1252Bytes);
    if (zeroBytes > 0)
        expected.insert(QStringLiteral("Zero bytes left out."), zeroBytes);
    QCOMPARE(notifications->count(), before + expected.size());
    // Collected before the checks switch any of them off, so the loop does not depend on what that
    // does to the manager's list.
    QList<Notification *> notices;
    for (int i = before; i < notifications->count(); ++i)
        notices.append(notifications->notificationAt(i));
    for (Notification *notice : std::as_const(notices)) {
        QVERIFY2(expected.contains(notice->title()), qPrintable(notice->title()));
        // The colon and the full stop around the number keep a count of 1 from matching a longer
        // one such as 18.
        const QString count = QStringLiteral(": %1.").arg(expected.value(notice->title()));
        QVERIFY2(notice->text().contains(count), qPrintable(notice->text()));
        notice->setActive(false);
    }
}

void tst_FountainImporter::failuresLeaveDocumentAlone()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    // The known document is there to be damaged: an importer that cleared or filled it before
    // finding the error would change the digest below.
    buildKnownDocument();
    QTemporaryDir dir;
    const QString path = writeFile(dir, "bad.fountain", bytes);
    const ImportResult result = importFile("Fountain", path);
    QVERIFY(!result.success);
    // The path fills the %1 that the rows left open, and the whole message must match.
    QCOMPARE(result.errorMessage, message.arg(path));
    QCOMPARE(documentDigest(), knownDocumentDigest());
    QCOMPARE(QueldaDocument::instance()->screenplay()->title(), QStringLiteral("Kept"));
}

// Scenes at what one may hold, together more than one may hold.
void tst_FountainImporter::scenesAtTheirLimitAreImported()
{
    const qint64 sceneSize = ScreenplayBudget::maximumSceneTextSize;
    const qsizetype sceneParagraphs = ScreenplayBudget::maximumSceneParagraphCount;
    // The first scene's paragraph is "A" plus the limit less one, so exactly the limit; the
    // heading does not count towards it. The second scene reaches the paragraph limit with next to
    // no text.
    importText("INT. A - DAY\n\nA" + QByteArray(sceneSize - 1, 'a') + "\n\nINT. B - DAY\n\n"
        + QByteArray("A.\n\n").repeated(sceneParagraphs));
    const Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    QCOMPARE(screenplay->elementCount(), 2);
    // The heading is not among a scene's elements, so element 0 is the long paragraph; its size
    // shows that nothing was cut off.
    QCOMPARE(screenplay->elementAt(0)->scene()->elementAt(0)->text().size(), sceneSize);
    QCOMPARE(screenplay->elementAt(1)->scene()->elementCount(), sceneParagraphs);
}

void tst_FountainImporter::brickAndSteel()
{
    const ImportResult result
        = importFile("Fountain", TestSupport::screenplayPath("brick-and-steel.fountain"));
    QVERIFY2(result.success, qPrintable(result.errorMessage));

    // Counts taken by reading the file: eight headings (two forced), twenty
    // cues, seven transitions (one forced), three centred blocks.
    const QMap<QString, int> counts = paragraphCounts();
    QCOMPARE(counts.value("Scene"), 8);
    QCOMPARE(counts.value("Character"), 20);
    QCOMPARE(counts.value("Transition"), 7);
    QCOMPARE(counts.value("Parenthetical"), 6);

    const QStringList lines = documentDigest();
    QCOMPARE(lines.first(), QStringLiteral("Scene:EXT. BRICK'S PATIO - DAY"));
    // This heading and the next have no INT. or EXT. in front: they are the forced ones.
    QVERIFY(lines.contains("Scene:SNIPER SCOPE POV"));
    QVERIFY(lines.contains("Scene:OPENING TITLES"));
    // The dual marks must be on the cue and on the speech below it, for both halves.
    QVERIFY(lines.contains("  Character:STEEL [dual left]"));
    QVERIFY(lines.contains("  Character:BRICK [dual right]"));
    QVERIFY(lines.contains("  Dialogue:Screw retirement. [dual right]"));
    QVERIFY(lines.contains("  Dialogue:*Did you know Brick and Steel are retired?*"));
    QVERIFY(lines.contains("  Dialogue:Then let's retire them. _Permanently_."));
    QVERIFY(lines.contains("  Action:BRICK BRADDOCK & DICK STEEL IN [centred]"));
    QVERIFY(lines.contains("  Action:THE END [centred]"));
    QVERIFY(lines.contains("  Transition:BURN TO PINK."));
    QVERIFY(lines.contains("  Parenthetical:(in Vietnamese, subtitled)"));
    // Underline over the sentence, italic inside it.
    QVERIFY(lines.contains("  Action:From what seems like only INCHES AWAY.  _Steel's face FILLS "
                           "the_ *_Leupold Mark 4_*_ scope_."));

    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    // A title given on several lines keeps its line break, as the contact does.
    QCOMPARE(screenplay->title(), QStringLiteral("BRICK & STEEL\nFULL RETIRED"));
    QCOMPARE(screenplay->author(), QStringLiteral("Stu Maschwitz"));
    QCOMPARE(screenplay->contact(),
        QStringLiteral("Next Level Productions\n1588 Mission Dr.\nSolvang, CA 93463"));
}

void tst_FountainImporter::theLastBirthdayCard()
{
    const ImportResult result
        = importFile("Fountain", TestSupport::screenplayPath("the-last-birthday-card.fountain"));
    QVERIFY2(result.success, qPrintable(result.errorMessage));

    // 47 headings; the forced transition after the first act's synopsis
    // opens a scene without a heading.
    const QMap<QString, int> counts = paragraphCounts();
    QCOMPARE(counts.value("Scene"), 48);
    QCOMPARE(counts.value("Character"), 134);
    QCOMPARE(counts.value("Transition"), 25);

    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    // The 48 scenes and 3 act breaks share one list, which makes 51 rows.
    QCOMPARE(screenplay->elementCount(), 51);
    QStringList acts;
    for (int row = 0; row < screenplay->elementCount(); ++row) {
        // A row without a scene is a break, which is how the acts are picked out from among the
        // scenes.
        if (screenplay->elementAt(row)->scene() == nullptr)
            acts.append(screenplay->elementAt(row)->breakSubtitle());
    }
    QCOMPARE(acts, QStringList({ "ACT I", "ACT II: A New Day", "ACT III: The Showdown" }));
    QCOMPARE(screenplay->elementAt(0)->breakSummary(),
        QStringLiteral(
            "Meet the players and set up the world. Two hit men with very different lives."));
    // Row 1 is the scene without a heading that follows the first act, so its synopsis must not
    // end up in the act's summary.
    QCOMPARE(
        screenplay->elementAt(1)->scene()->synopsis(), QStringLiteral("And his friend Baxter."));
    QCOMPARE(screenplay->title(), QStringLiteral("THE LAST BIRTHDAY CARD"));
    QCOMPARE(screenplay->contact(),
        QStringLiteral("PO Box 10031\nSan Rafael CA 94912\nRegistered WGAw No. 701428"));

    const QStringList lines = documentDigest();
    QVERIFY(lines.contains("Scene:BACK IN THE APARTMENT"));
    QVERIFY(lines.contains("  Action:THE END [centred]"));
    QVERIFY(lines.contains("  Dialogue:I want _all_ of the beer."));
}

void tst_FountainImporter::cyrillic()
{
    const ImportResult result
        = importFile("Fountain", TestSupport::screenplayPath("cyrillic.fountain"));
    QVERIFY2(result.success, qPrintable(result.errorMessage));

    // The headings carry no Latin location type, so the paragraphs open one
    // scene without a heading.
    const QMap<QString, int> counts = paragraphCounts();
    QCOMPARE(counts.value("Scene"), 1);
    QCOMPARE(counts.value("Character"), 1);
    QCOMPARE(counts.value("Dialogue"), 2);
    QCOMPARE(counts.value("Parenthetical"), 1);
    QCOMPARE(counts.value("Action"), 6);

    const QStringList lines = documentDigest();
    QCOMPARE(lines.at(3), QStringLiteral("  Character:МАШA"));
    QCOMPARE(lines.at(5), QStringLiteral("  Parenthetical:(солута)"));
    QVERIFY(
        lines.at(2).startsWith(QStringLiteral("  Action:*Eа импетус делецтус алияуандо еум*, ")));
    // Emphasis has to cover the right letters in text outside ASCII as well, which it would miss
    // if positions were counted in UTF-8 bytes.
    QVERIFY(lines.at(7).contains(QStringLiteral("_Еос ет анимал омиттантур елояуентиам_")));
    QVERIFY(lines.at(7).contains(QStringLiteral("**сапиентем**")));

    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    QCOMPARE(screenplay->title(), QStringLiteral("Лорем ипсум"));
    QCOMPARE(screenplay->author(), QStringLiteral("долор сит амет"));
}

// Adds parsed elements straight to one scene, without an importer: the heading, the synopsis and
// the paragraphs each have to find their own place in it.
void tst_FountainImporter::addToScene()
{
    ScreenplayElement *entry = addScene(QString(), {});
    Scene *scene = entry->scene();
    const Fountain::Parser parser(
        QStringLiteral("INT. HOUSE - DAY #9#\n\n= Inside.\n\n> *THE* END <\n\nBOB\n(beat)\nHi.\n\n"
                       "CUT TO:\n\n.EXT. LATE - DAY"),
        Fountain::Parser::AllOptions);
    for (const Fountain::Element &element : parser.body())
        QVERIFY(element.addToScene(scene, entry));
    // Without a scene the call reports failure; the same element was accepted in the loop above.
    QVERIFY(!parser.body().first().addToScene(nullptr, entry));

    // A heading arriving after paragraphs becomes an action.
    QCOMPARE(documentDigest(),
        QStringList({ "Scene:INT. HOUSE - DAY #9", "  Action:*THE* END [centred]",
            "  Character:BOB", "  Parenthetical:(beat)", "  Dialogue:Hi.",
            "  Transition:CUT TO:", "  Action:EXT. LATE - DAY" }));
    QCOMPARE(scene->synopsis(), QStringLiteral("Inside."));
    // The scene was made with an empty heading, so adding the parsed one has to leave it switched
    // on.
    QVERIFY(scene->heading()->isEnabled());
}

void tst_FountainImporter::clipboardWithoutElements()
{
    buildKnownDocument();
    // An empty clipboard and one with nothing but blank lines count as the same failure.
    for (const QString &text : QStringList { QString(), QStringLiteral("\n\n  \n") }) {
        QGuiApplication::clipboard()->setText(text);
        FountainImporter importer;
        importer.setDocument(QueldaDocument::instance());
        QVERIFY(!importer.importFromClipboard());
        QCOMPARE(Aggregation::errorReport(&importer)->errorMessage(),
            QStringLiteral("No text in clipboard to import from."));
        // Checked after each text, so the document built once before the loop has to survive both
        // attempts.
        QCOMPARE(documentDigest(), knownDocumentDigest());
    }
}

void tst_FountainImporter::clipboardBeyondTheLimits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    const qsizetype paragraphs = AbstractImporter::maximumParagraphCount + 1;
    // "A." and its blank line are 4 bytes and the letters the maximum less 3, so one byte over in
    // all. The long paragraph is too large for a scene as well, but the limit on the whole text is
    // the one reported.
    QTest::newRow("one byte over")
        << QStringLiteral("A.\n\n") + QString(AbstractImporter::maximumFileSize - 3, u'a')
        << "The clipboard holds too much text to import (2.1 MiB; at most 2 MiB can be "
           "imported).";
    // Small enough as a whole, so it is the scene's own limit that stops it, by one byte.
    QTest::newRow("a scene one byte over")
        << "INT. A - DAY\n\nA" + QString(ScreenplayBudget::maximumSceneTextSize, u'a')
        << "The clipboard holds a scene too large to import (512.1 KiB; at most 512 KiB can be "
           "imported in one scene).";
    // No path belongs in this message, so both markers are filled in here.
    QTest::newRow("one paragraph over")
        << QStringLiteral("A.\n\n").repeated(paragraphs)
        << QStringLiteral("The clipboard holds too many paragraphs to import (%1; at most %2 can "
                          "be imported).")
               .arg(paragraphs)
               .arg(AbstractImporter::maximumParagraphCount);
}

// A clipboard import is held to the limits of a file import, before the document changes.
void tst_FountainImporter::clipboardBeyondTheLimits()
{
    QFETCH(QString, text);
    QFETCH(QString, message);

    // Built before the import so that a limit noticed too late, with part of the text already in,
    // shows up in the digest.
    buildKnownDocument();
    QGuiApplication::clipboard()->setText(text);
    FountainImporter importer;
    importer.setDocument(QueldaDocument::instance());
    QVERIFY(!importer.importFromClipboard());
    QCOMPARE(Aggregation::errorReport(&importer)->errorMessage(), message);
    QCOMPARE(documentDigest(), knownDocumentDigest());
}

void tst_FountainImporter::clipboard()
{
    buildKnownDocument();
    UndoStack stack;
    stack.setActive(true);
    // Stands for an earlier edit. Undoing it after the import would act on a document that is no
    // longer there, so the history must be empty afterwards.
    stack.push(new QUndoCommand(QStringLiteral("before")));

    QGuiApplication::clipboard()->setText(
        "Title: Clip\n\nThe door opens. A man enters.\n\nALICE\nHi.\n\nBOB ^\nHey.");
    FountainImporter importer;
    importer.setDocument(QueldaDocument::instance());
    QVERIFY(importer.importFromClipboard());

    // The text takes the place of the known document and is not added to it.
    QCOMPARE(documentDigest(),
        QStringList({ "Scene:-", "  Action:The door opens. A man enters.",
            "  Character:ALICE [dual left]", "  Dialogue:Hi. [dual left]",
            "  Character:BOB [dual right]", "  Dialogue:Hey. [dual right]" }));
    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    QCOMPARE(screenplay->title(), QStringLiteral("Clip"));
    QCOMPARE(screenplay->currentElementIndex(), 0);
    // The text has no synopsis, so one is generated: the first sentence of "The door opens. A man
    // enters."
    QCOMPARE(screenplay->elementAt(0)->scene()->synopsis(), QStringLiteral("The door opens."));
    // The import clears the history and adds no command of its own.
    QCOMPARE(stack.count(), 0);
    // Undo must be available again once the import is over.
    QVERIFY(!UndoHub::undoDisabled);
}

// The GUI application object made here is what the clipboard tests work through; the moc file
// below belongs to the class defined in this source file.
QTEST_MAIN(tst_FountainImporter)

#include "tst_fountainimporter.moc"
