/*
 * Exercises copying and pasting scene text through the system clipboard. The binder's copy() puts
 * a range there twice, as JSON records under a MIME type of its own and as Fountain text, and
 * paste() builds paragraphs from either. The tests fill the clipboard by copying from one harness
 * or by writing it directly, then paste into a bound scene and compare the scene's paragraphs with
 * the blocks of the text document, which have to agree. Clipboard and settings file are shared by
 * the whole process, so init() resets both, and a test that needs another setting writes it before
 * it pastes.
 */
#include "bindertesting.h"

#include "../scalingtesting.h"
#include "../testsupport.h"
#include "core/notification.h"
#include "core/notificationmanager.h"
#include "core/progressreport.h"

#include "app/application.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>

using namespace BinderTesting;

// A slot whose name ends in _data supplies the rows for the slot named without that ending. Qt
// Test runs the test slot once for each row, so a new row needs no new declaration here.
class tst_SceneDocumentBinderClipboard : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void copyOfAWholeScene();
    void pasteIntoAnEmptySceneRestoresTheHeading();
    void pasteElsewhereSplitsTheParagraph();
    void copyOfPartOfAParagraph();
    void dualDialogueSurvivesCopyAndPaste();
    void copyOfTheRightRunMarksNothing();
    void multiLineActionGivesOneParagraphPerLine();
    void fountainSynopsisIsAppended();
    void clipboardRangesStayInTheirText();
    void unreadableSceneDataFallsBackToPlainPaste();
    void nestedPasteIsRefused();
    void manyParagraphsPasteInLinearTime();
    void pasteHighlightsWithinTheRebuild();
    void longPasteReportsItsProgress_data();
    void longPasteReportsItsProgress();
    void largestPasteAsOneUndoStep_data();
    void largestPasteAsOneUndoStep();
    void pasteBeyondTheLimitsIsRefused_data();
    void pasteBeyondTheLimitsIsRefused();
    void sceneOverTheLimitTakesPastesThatDoNotGrowIt_data();
    void sceneOverTheLimitTakesPastesThatDoNotGrowIt();
};

namespace {

// Both clipboardJson() and setClipboard() use this key, so the tests read what copy() writes and
// can offer paste() records of their own under the same format.
const char *sceneMimeType = "quelda/scene";

// The part of the key before the slash becomes a section of the INI file, so `key` is the bare
// name of the setting.
void setEditorSetting(const QString &key, bool value)
{
    QSettings settings(Application::settingsFilePath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Screenplay Editor/") + key, value);
    // Writes the value to the file at once, so that whatever reads the same path later in the test
    // finds it.
    settings.sync();
}

// Missing or malformed data gives an empty array, since fromJson() then returns a null document. A
// test sees that as a wrong size or a failed comparison, not as an error of its own.
QJsonArray clipboardJson()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return QJsonDocument::fromJson(data->data(QString::fromLatin1(sceneMimeType))).array();
}

// Offers only the formats that are given: with an empty `json` a paste finds text alone, with a
// null `text` it finds records alone. This lets a test choose which of the two ways through
// paste() it takes.
void setClipboard(const QByteArray &json, const QString &text = QString())
{
    auto *data = new QMimeData;
    if (!json.isEmpty())
        data->setData(QString::fromLatin1(sceneMimeType), json);
    // Asks for null, not empty: an empty string that is not null is still put on the clipboard as
    // text.
    if (!text.isNull())
        data->setText(text);
    // The clipboard takes ownership of the data, so it must be neither deleted here nor kept on
    // the stack.
    QGuiApplication::clipboard()->setMimeData(data);
}

// Start and length count characters within one paragraph's text. boldTextOf() looks for exactly
// this weight, so the two have to change together.
QTextLayout::FormatRange boldRange(int start, int length)
{
    QTextLayout::FormatRange range;
    range.start = start;
    range.length = length;
    range.format.setFontWeight(700);
    return range;
}

// Joins the pieces of text that are bold, in the order of their ranges. Comparing the text and not
// the ranges lets a test pass however the bold part is divided: "Ra" and "in" as two ranges still
// give "Rain".
QString boldTextOf(const SceneElement *element)
{
    QString bold;
    for (const QTextLayout::FormatRange &range : element->textFormats()) {
        if (range.format.intProperty(QTextFormat::FontWeight) == 700)
            bold += element->text().mid(range.start, range.length);
    }
    return bold;
}

// A scene entry of the document's screenplay for the harness's scene.
ScreenplayElement *addToScreenplay(Scene *scene)
{
    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    auto *element = new ScreenplayElement(screenplay);
    element->setScene(scene);
    screenplay->addElement(element);
    return element;
}

// A scene with heading, scene number and synopsis; its first paragraph starts with a bold word.
void buildFullScene(BinderHarness &harness)
{
    harness.scene->heading()->setEnabled(true);
    harness.scene->heading()->parseFrom(QStringLiteral("INT. HOUSE - DAY"));
    harness.scene->setSynopsis(QStringLiteral("Rain all day."));
    harness.addParagraphs({ { SceneElement::Action, "Rain falls." },
        { SceneElement::Character, "ANN" }, { SceneElement::Dialogue, "Hello." } });
    // Characters 0 to 3, the word "Rain".
    harness.scene->elementAt(0)->setTextFormats({ boldRange(0, 4) });
    ScreenplayElement *entry = addToScreenplay(harness.scene);
    // The scene number belongs to the screenplay entry and not to the scene. The binder therefore
    // has to be given the entry as well, or a copy could not carry "12A".
    entry->setUserSceneNumber(QStringLiteral("12A"));
    harness.binder->setScreenplayElement(entry);
    harness.bind();
}

} // namespace

// Text is read as Fountain and adjacent elements stay apart unless a test says otherwise. Clearing
// the clipboard keeps a test from passing on what the one before it copied.
void tst_SceneDocumentBinderClipboard::init()
{
    setEditorSetting(QStringLiteral("pasteAsFountain"), true);
    setEditorSetting(QStringLiteral("pasteByMergingAdjacentElements"), false);
    QGuiApplication::clipboard()->clear();
}

void tst_SceneDocumentBinderClipboard::copyOfAWholeScene()
{
    BinderHarness harness;
    buildFullScene(harness);
    // characterCount() includes the separator that ends the last block, so one less is the last
    // position a cursor can take, and the range covers all the text.
    harness.binder->copy(0, harness.doc->characterCount() - 1);

    // Type 6 is the heading's record; 0, 1 and 2 are the action, the character and the dialogue
    // from buildFullScene(). Scene number and synopsis travel in the heading's record, and a
    // paragraph without formats has no "formats" key at all. Comparing parsed arrays leaves
    // spacing and the order of keys out of the test.
    const QByteArray expected = R"([
        {"type": 6, "alignment": 0, "text": "INT. HOUSE - DAY", "sceneNumber": "12A",
         "synopsis": "Rain all day."},
        {"type": 0, "alignment": 0, "text": "Rain falls.",
         "formats": [{"start": 0, "length": 4, "attribs": {"bold": true}}]},
        {"type": 1, "alignment": 0, "text": "ANN"},
        {"type": 2, "alignment": 0, "text": "Hello."}])";
    QCOMPARE(clipboardJson(), QJsonDocument::fromJson(expected).array());
    const QByteArray raw = QGuiApplication::clipboard()->mimeData()->data(
        QString::fromLatin1(sceneMimeType));
    // The comparison above cannot see the layout of the JSON, so the raw bytes are checked for its
    // compact, single-line form.
    QVERIFY(!raw.contains('\n'));

    // In the text the number stands between # signs after the heading, and the synopsis is left
    // out. A blank line parts the elements, except between a cue and its dialogue, where it would
    // end the speech in Fountain.
    QCOMPARE(QGuiApplication::clipboard()->text(),
        QStringLiteral("INT. HOUSE - DAY #12A#\n\nRain falls.\n\nANN\nHello."));
}

void tst_SceneDocumentBinderClipboard::pasteIntoAnEmptySceneRestoresTheHeading()
{
    {
        // The source lives in a scope of its own and is gone before the paste, so everything that
        // arrives must have come through the clipboard.
        BinderHarness source;
        buildFullScene(source);
        source.binder->copy(0, source.doc->characterCount() - 1);
    }

    BinderHarness harness;
    ScreenplayElement *entry = addToScreenplay(harness.scene);
    harness.binder->setScreenplayElement(entry);
    harness.bind();
    // Has to be connected before the paste, because the request is expected by the time paste()
    // returns.
    QSignalSpy requests(harness.binder.get(), &SceneDocumentBinder::requestCursorPosition);
    const int position = harness.binder->paste(0);

    // The scene has no text yet, so the first record becomes its heading and does not turn into a
    // paragraph. Its number goes to the entry and its synopsis to the scene; the other three
    // records become the paragraphs.
    QCOMPARE(harness.scene->heading()->displayText(), QStringLiteral("INT. HOUSE - DAY"));
    QCOMPARE(entry->userSceneNumber(), QStringLiteral("12A"));
    QCOMPARE(harness.scene->synopsis(), QStringLiteral("Rain all day."));
    QCOMPARE(harness.paragraphTexts(), (QStringList { "Rain falls.", "ANN", "Hello." }));
    QCOMPARE(harness.paragraphTypes(),
        (QList<int> { SceneElement::Action, SceneElement::Character, SceneElement::Dialogue }));
    QCOMPARE(harness.blockTexts(), harness.paragraphTexts());
    QCOMPARE(boldTextOf(harness.scene->elementAt(0)), QStringLiteral("Rain"));
    // The cursor belongs after the last pasted character, which here is the end of the document.
    // The returned position and the one sent with the signal must be the same, and the signal must
    // come once.
    QCOMPARE(position, harness.doc->characterCount() - 1);
    QCOMPARE(requests.count(), 1);
    QCOMPARE(requests.first().first().toInt(), position);
}

void tst_SceneDocumentBinderClipboard::pasteElsewhereSplitsTheParagraph()
{
    {
        BinderHarness source;
        buildFullScene(source);
        source.binder->copy(0, source.doc->characterCount() - 1);
    }

    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "Start." } });
    harness.bind();
    harness.binder->paste(0);

    // A scene that has text keeps its own heading, so the copied one arrives as action. Position 0
    // splits "Start." into nothing and "Start."; the last record joins the second part, which
    // gives "Hello.Start." and makes that paragraph dialogue. The synopsis does not come along.
    QCOMPARE(harness.paragraphTexts(),
        (QStringList { "INT. HOUSE - DAY", "Rain falls.", "ANN", "Hello.Start." }));
    QCOMPARE(harness.paragraphTypes(),
        (QList<int> { SceneElement::Action, SceneElement::Action, SceneElement::Character,
            SceneElement::Dialogue }));
    QVERIFY(harness.scene->synopsis().isEmpty());
}

void tst_SceneDocumentBinderClipboard::copyOfPartOfAParagraph()
{
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "Rain falls hard." },
        { SceneElement::Character, "ANN" } });
    // Bold covers characters 5 to 9, the word "falls", which is also just what is copied below.
    harness.scene->elementAt(0)->setTextFormats({ boldRange(5, 5) });
    harness.bind();
    harness.binder->copy(5, 10);

    // Ranges are counted from the start of the copied piece: the bold that began at 5 in the
    // paragraph begins at 0 in the record. The second paragraph lies outside the selection and
    // gives no record.
    const QByteArray expected = R"([{"type": 0, "alignment": 0, "text": "falls",
         "formats": [{"start": 0, "length": 5, "attribs": {"bold": true}}]}])";
    QCOMPARE(clipboardJson(), QJsonDocument::fromJson(expected).array());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("falls"));

    // One record goes into the paragraph at the position, keeping its type
    // (and so the polish of a cue).
    harness.binder->paste(harness.positionIn(1, 3));
    // "falls" goes in after "ANN" and is put in capitals along with the rest of the cue. The bold
    // has to move from 0 to 3 with the text, or it would mark "ANNFA".
    QCOMPARE(harness.paragraphTexts().at(1), QStringLiteral("ANNFALLS"));
    QCOMPARE(harness.scene->elementAt(1)->type(), SceneElement::Character);
    QCOMPARE(boldTextOf(harness.scene->elementAt(1)), QStringLiteral("FALLS"));
    // The scene may hold the format while the document does not show it, so the block's own
    // formats are checked too.
    QCOMPARE(harness.blockOf(1).textFormats().last().format.intProperty(QTextFormat::FontWeight),
        700);
}

void tst_SceneDocumentBinderClipboard::dualDialogueSurvivesCopyAndPaste()
{
    const QList<Paragraph> paragraphs { { SceneElement::Character, "ANN" },
        { SceneElement::Dialogue, "Hi." }, { SceneElement::Character, "BOB" },
        { SceneElement::Dialogue, "Yo." } };
    {
        BinderHarness source;
        // Without a heading the copy holds the four paragraphs and nothing before them, so the
        // record indexes below match the paragraph indexes.
        source.scene->heading()->setEnabled(false);
        source.addParagraphs(paragraphs);
        QVERIFY(source.scene->createDualDialogue(source.scene->elementAt(0)));
        // Gives every paragraph a block of its own, so that one range of positions spans both
        // speeches.
        source.binder->setRenderDualDialogues(false);
        source.bind();
        source.binder->copy(0, source.doc->characterCount() - 1);
    }
    const QJsonArray json = clipboardJson();
    QCOMPARE(json.size(), 4);
    // The records mark the first cue of the pair and leave the second unmarked, while Fountain
    // puts its caret on the second. Each form has to be read by its own rule.
    QCOMPARE(json.at(0).toObject().value("dualDialogue").toBool(), true);
    QVERIFY(!json.at(2).toObject().contains("dualDialogue"));
    QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("BOB ^")));

    {
        BinderHarness harness;
        harness.bind();
        harness.binder->paste(0);
        QCOMPARE(harness.paragraphTexts(), (QStringList { "ANN", "Hi.", "BOB", "Yo." }));
        QVERIFY(harness.scene->hasDualDialogues());
        // The first and the last paragraph must find the same pair. This shows that it spans all
        // four paragraphs, which hasDualDialogues() alone would not.
        QCOMPARE(harness.scene->findDualDialogue(harness.scene->elementAt(3)),
            harness.scene->findDualDialogue(harness.scene->elementAt(0)));
    }

    // The Fountain twin alone pastes as a dual dialogue too.
    setClipboard(QByteArray(), QStringLiteral("ANN\nHi.\n\nBOB ^\nYo."));
    BinderHarness harness;
    harness.bind();
    harness.binder->paste(0);
    QCOMPARE(harness.paragraphTexts(), (QStringList { "ANN", "Hi.", "BOB", "Yo." }));
    QVERIFY(harness.scene->hasDualDialogues());
}

void tst_SceneDocumentBinderClipboard::copyOfTheRightRunMarksNothing()
{
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Character, "ANN" }, { SceneElement::Dialogue, "Hi." },
        { SceneElement::Character, "BOB" }, { SceneElement::Dialogue, "Yo." } });
    QVERIFY(harness.scene->createDualDialogue(harness.scene->elementAt(0)));
    harness.binder->setRenderDualDialogues(false);
    harness.bind();
    // Starts at the third paragraph, so only BOB's speech is copied. Without its partner it is no
    // dual dialogue: a flag or a caret left in the copy would tie it to whatever speech precedes
    // it where it is pasted.
    harness.binder->copy(harness.positionIn(2, 0), harness.doc->characterCount() - 1);

    const QJsonArray json = clipboardJson();
    QCOMPARE(json.size(), 2);
    QVERIFY(!json.at(0).toObject().contains("dualDialogue"));
    QVERIFY(!QGuiApplication::clipboard()->text().contains(u'^'));
}

void tst_SceneDocumentBinderClipboard::multiLineActionGivesOneParagraphPerLine()
{
    // Merged, the two lines are one action element.
    setEditorSetting(QStringLiteral("pasteByMergingAdjacentElements"), true);
    // Written after the setting above, which overrides what init() stored; paste() must see both.
    setClipboard(QByteArray(), QStringLiteral("Line one\nLine two\n"));
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "Start." } });
    harness.bind();
    // Position 6 is the end of "Start.", so the first pasted line continues that paragraph.
    harness.binder->paste(6);

    // A scene paragraph is one block and cannot hold a line end, so the merged element is divided
    // again at its line ends. If it were not, the blocks and the paragraphs would no longer match
    // one to one.
    QCOMPARE(harness.paragraphTexts(), (QStringList { "Start.Line one", "Line two", "" }));
    QCOMPARE(harness.paragraphTypes(),
        (QList<int> { SceneElement::Action, SceneElement::Action, SceneElement::Action }));
}

void tst_SceneDocumentBinderClipboard::fountainSynopsisIsAppended()
{
    // Three kinds of element in one text: a synopsis, a speech, and a heading that comes too late
    // to become the scene's own.
    setClipboard(QByteArray(),
        QStringLiteral("= Later they meet.\n\nANN\nHello.\n\nINT. ROOM - NIGHT"));
    BinderHarness harness;
    harness.scene->setSynopsis(QStringLiteral("They part."));
    harness.addParagraphs({ { SceneElement::Action, "Start." } });
    harness.bind();
    harness.binder->paste(6);

    // The synopsis line makes no paragraph. It is added after the existing synopsis with a blank
    // line between, so nothing already written is lost.
    QCOMPARE(harness.scene->synopsis(), QStringLiteral("They part.\n\nLater they meet."));
    QCOMPARE(harness.paragraphTexts(), (QStringList { "Start.ANN", "Hello.", "INT. ROOM - NIGHT" }));
    // With several records the paragraph at the cursor takes the type of the first one, so
    // "Start.ANN" turns from action into a character. A single record, as in
    // copyOfPartOfAParagraph(), leaves the type alone.
    QCOMPARE(harness.paragraphTypes(),
        (QList<int> { SceneElement::Character, SceneElement::Dialogue, SceneElement::Action }));
}

void tst_SceneDocumentBinderClipboard::clipboardRangesStayInTheirText()
{
    // Neither range fits the four characters of "abcd". The first runs from 2 far past the end;
    // the second covers -5 to -3 and lies wholly before the text. The record also lacks
    // "alignment", which must not stop the paste.
    setClipboard(R"([{"type": 0, "text": "abcd",
        "formats": [{"start": 2, "length": 100, "attribs": {"bold": true}},
                    {"start": -5, "length": 3, "attribs": {"italics": true}}]}])");
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "XXYY" } });
    harness.bind();
    harness.binder->paste(2);

    SceneElement *paragraph = harness.scene->elementAt(0);
    QCOMPARE(paragraph->text(), QStringLiteral("XXabcdYY"));
    // The range is cut at the end of its record, to "cd". Left at its full length it would also
    // make "YY" bold, which was there before.
    QCOMPARE(boldTextOf(paragraph), QStringLiteral("cd"));
    // The pasted text begins at 2. An italic range that starts earlier would have reached back
    // into "XX".
    for (const QTextLayout::FormatRange &range : paragraph->textFormats())
        QVERIFY(!range.format.fontItalic() || range.start >= 2);
}

void tst_SceneDocumentBinderClipboard::unreadableSceneDataFallsBackToPlainPaste()
{
    setClipboard(QByteArrayLiteral("{not json"), QStringLiteral("plain"));
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "Start." } });
    harness.bind();
    // The result -1 tells the caller that nothing was pasted here and that it may paste the plain
    // text itself. The binder does not fall back to "plain" on its own, so the scene stays as it
    // was.
    QCOMPARE(harness.binder->paste(3), -1);
    QCOMPARE(harness.paragraphTexts(), QStringList { "Start." });
}

void tst_SceneDocumentBinderClipboard::nestedPasteIsRefused()
{
    setClipboard(QByteArray(), QStringLiteral("word"));
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "Start." } });
    harness.bind();
    // Starts at a value a refused paste does not return, so the -1 below proves that the slot ran
    // and that the inner paste was turned away.
    int nested = 0;
    // The signal is sent while the outer paste is still at work, so this slot calls paste() from
    // within paste().
    connect(harness.binder.get(), &SceneDocumentBinder::requestCursorPosition, this,
        [&] { nested = harness.binder->paste(0); });

    // "word" goes in at 6 and ends at 10. The text is there once, with the capital that follows a
    // full stop.
    QCOMPARE(harness.binder->paste(6), 10);
    QCOMPARE(nested, -1);
    QCOMPARE(harness.paragraphTexts(), QStringList { "Start.Word" });
}

void tst_SceneDocumentBinderClipboard::manyParagraphsPasteInLinearTime()
{
    // Each pasted paragraph once took a pass over the whole scene and a layout of the rest
    // of the document: 32 KB of text took a second, 512 KB two minutes.
    bool allPasted = true;
    // Returns the time and records success in `allPasted`, because QVERIFY leaves its function
    // with a plain return and cannot stand in a lambda that returns a value.
    const auto measure = [&allPasted](int paragraphs) {
        QString text;
        for (int i = 0; i < paragraphs; ++i)
            text += QStringLiteral("line %1 of the text. it goes on.\n\n").arg(i);
        setClipboard(QByteArray(), text);
        BinderHarness harness;
        harness.addParagraphs({ { SceneElement::Action, "Start." } });
        harness.bind();

        // Started only after the scene is built and bound, so that the setup does not blur the
        // growth. Handling the events belongs to the measured part: work put off by the paste
        // counts as well.
        const ScalingTesting::CpuTimer timer;
        harness.binder->paste(6);
        processEvents();
        const qint64 elapsed = timer.elapsed();
        // The first pasted paragraph joins "Start.", so the scene ends with just as many
        // paragraphs as were pasted.
        allPasted = allPasted && harness.scene->elementCount() == paragraphs
            && harness.blockTexts() == harness.paragraphTexts();
        return elapsed;
    };
    const double growth = ScalingTesting::growth(measure, 250, 8);
    QVERIFY(allPasted);
    // With eight times the paragraphs, linear work takes about 8 times as long and quadratic work
    // about 64 times. A limit of 20 tells the two apart and leaves room for noise.
    QVERIFY2(growth < 20,
        qPrintable(QStringLiteral("eight times the paragraphs: %1 times the time")
                       .arg(growth, 0, 'f', 1)));
}

void tst_SceneDocumentBinderClipboard::pasteHighlightsWithinTheRebuild()
{
    // Each layout of a long document costs a second of a 2 MB paste. The rebuild lays the
    // text out with the document's signals blocked; every later change of the whole
    // document (a highlight pass, the frame's margin) is reported and laid out again.
    QString text;
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("line %1 of the text. it goes on.\n\n").arg(i);
    setClipboard(QByteArray(), text);
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "Start." } });
    harness.bind();
    harness.binder->setBottomMargin(40);

    int wholeChanges = 0;
    QObject::connect(harness.doc, &QTextDocument::contentsChange, harness.doc,
        [&](int position, int removed, int added) {
            // Counts a change that begins at 0, replaces as many characters as it removes and
            // spans the document: a change of format with the text unaltered. The one character of
            // tolerance is for the separator that ends the last block.
            if (position == 0 && removed == added && added >= harness.doc->characterCount() - 1)
                ++wholeChanges;
        });
    harness.binder->paste(6);
    // Checked before any event is handled, so the highlights must already be there when paste()
    // returns.
    QVERIFY(!harness.blockOf(150).layout()->formats().isEmpty());
    const int changesOfThePaste = wholeChanges;
    // Several rounds give put-off work, which may itself put off more, the chance to run. If any
    // of it touches the whole document again, the count no longer equals the one taken above.
    for (int i = 0; i < 10; ++i)
        processEvents();

    QCOMPARE(harness.scene->elementCount(), 300);
    QCOMPARE(harness.blockTexts(), harness.paragraphTexts());
    QCOMPARE(harness.doc->rootFrame()->frameFormat().bottomMargin(), 40.0);
    QVERIFY(!harness.blockOf(150).layout()->formats().isEmpty());
    QCOMPARE(wholeChanges, changesOfThePaste);
    // One for the formats, the highlights and the margin together.
    QCOMPARE(wholeChanges, 1);
}

// A long paste shows how far it has come, and the window is painted meanwhile; a short one
// reports nothing.
void tst_SceneDocumentBinderClipboard::longPasteReportsItsProgress_data()
{
    QTest::addColumn<int>("paragraphs");
    QTest::addColumn<bool>("reported");

    QTest::newRow("short") << 100 << false;
    // The first pasted paragraph joins "Start.", so as many paragraphs as a scene may hold still
    // fit.
    QTest::newRow("long") << int(ScreenplayBudget::maximumSceneParagraphCount) << true;
}

void tst_SceneDocumentBinderClipboard::longPasteReportsItsProgress()
{
    QFETCH(int, paragraphs);
    QFETCH(bool, reported);
    QString text;
    for (int i = 0; i < paragraphs; ++i)
        text += QStringLiteral("line %1 of the text.\n\n").arg(i);
    setClipboard(QByteArray(), text);
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "Start." } });
    harness.bind();

    // Fetched and connected before the paste, since the whole progress is reported while paste()
    // runs.
    ProgressReport *report = harness.binder->pasteProgress();
    QVERIFY(report != nullptr);
    QList<qreal> values;
    int eventsHandled = 0;
    // What a save made while the window paints would find: the scene before or after the
    // paste, never a part of it.
    int halfPastedSeen = 0;
    connect(report, &ProgressReport::progressChanged, this, [&] {
        values.append(report->progress());
        // Reads the scene in the middle of the paste. Either "Start." alone or the full number of
        // paragraphs is accepted; anything between is counted as half pasted.
        const QStringList texts = harness.paragraphTexts();
        if (texts != QStringList { QStringLiteral("Start.") } && texts.size() != paragraphs)
            ++halfPastedSeen;
        // Events handled in between show that the window can paint.
        QTimer::singleShot(0, this, [&eventsHandled] { ++eventsHandled; });
    });
    harness.binder->paste(6);
    // Taken before the test handles events itself, so it counts only the timers that ran inside
    // paste().
    const int handledDuringThePaste = eventsHandled;
    processEvents();

    QCOMPARE(harness.scene->elementCount(), paragraphs);
    QCOMPARE(harness.blockTexts(), harness.paragraphTexts());
    if (!reported) {
        QVERIFY(values.isEmpty());
        return;
    }
    // More than four steps, each greater than the one before, and the last exactly 1.0: the
    // display must move, must not go back and must arrive.
    QVERIFY2(values.size() > 4, qPrintable(QString::number(values.size())));
    QCOMPARE(values.constLast(), 1.0);
    for (int i = 1; i < values.size(); ++i)
        QVERIFY2(values.at(i) > values.at(i - 1), qPrintable(QString::number(i)));
    QVERIFY(handledDuringThePaste > 2);
    QCOMPARE(halfPastedSeen, 0);
    QCOMPARE(report->status(), ProgressReport::Finished);
}

void tst_SceneDocumentBinderClipboard::largestPasteAsOneUndoStep_data()
{
    QTest::addColumn<QString>("text");

    // As much as a scene that holds "Start." and "End." takes.
    const qsizetype room = ScreenplayBudget::maximumSceneParagraphCount - 2;
    // The 100 bytes to spare hold the ten of "Start." and "End." and the last line added below.
    // That loop tests the size before it adds, so it may pass `roomBytes` by part of a line, which
    // is about 40 characters long.
    const qsizetype roomBytes = ScreenplayBudget::maximumSceneTextSize - 100;
    QString lines;
    for (int i = 0; i < room && lines.size() < roomBytes; ++i)
        lines += QStringLiteral("line %1 of a long text, pasted whole.\n\n").arg(i);
    QTest::newRow("plain text") << lines;

    // A screenplay with dual dialogues, its script body over and over.
    QFile file(TestSupport::screenplayPath(QStringLiteral("brick-and-steel.fountain")));
    // Without the file there is no row to build, so the whole run is stopped and the missing row
    // cannot go unnoticed.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("The screenplay of the paste test cannot be read.");
    QString script = QString::fromUtf8(file.readAll());
    // The search for the first blank line looks for two plain line ends, which a file with Windows
    // line ends would not contain.
    script.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The first blank line ends the title page, which must not be repeated with the body. The
    // added line end keeps the last line of one copy apart from the first of the next.
    const QString body = script.mid(script.indexOf(QStringLiteral("\n\n")) + 2) + u'\n';
    // Counts the lines that are not blank, as the number of paragraphs one copy can make.
    const qsizetype bodyLines = body.split(u'\n', Qt::SkipEmptyParts).size();
    QString screenplay;
    // Adds whole copies only. With 10 copies present the test is whether 11 times `bodyLines`
    // still fits, and the bytes are likewise counted with the next copy included.
    while ((screenplay.size() / body.size() + 1) * bodyLines <= room
        && screenplay.size() + body.size() <= roomBytes)
        screenplay += body;
    QTest::newRow("screenplay") << screenplay;
}

void tst_SceneDocumentBinderClipboard::largestPasteAsOneUndoStep()
{
    QFETCH(QString, text);
    setClipboard(QByteArray(), text);
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "Start." }, { SceneElement::Action, "End." } });
    // As in an editor with the focus: every paragraph in a block of its own.
    harness.binder->setRenderDualDialogues(false);
    harness.bind();
    // The serialised scene is the measure for undo and redo: both must restore it byte for byte,
    // not just the text.
    const QByteArray before = harness.scene->toByteArray();

    // Position 6 lies between the two paragraphs, so the paste has text on either side of it.
    const int position = harness.binder->paste(6);
    processEvents();
    const int count = harness.scene->elementCount();
    // Shows that the paste was not refused. The limit is low because the screenplay row makes
    // fewer paragraphs than the plain one.
    QVERIFY(count > ScreenplayBudget::maximumSceneParagraphCount / 4);
    QVERIFY(harness.paragraphTexts().constFirst().startsWith(QStringLiteral("Start.")));
    QCOMPARE(harness.paragraphTexts().constLast(), QStringLiteral("End."));
    QCOMPARE(harness.blockTexts(), harness.paragraphTexts());
    // "End." is the last paragraph, so the last pasted one is at `count - 2`, and the returned
    // position has to lie in its block.
    QCOMPARE(harness.doc->findBlock(position), harness.blockOf(count - 2));
    QCOMPARE(harness.undoStack->count(), 1);
    const QByteArray after = harness.scene->toByteArray();
    const int pairs = int(harness.scene->dualDialogues().size());
    // Only the screenplay row has carets. Pairs must come from them and must not appear in the
    // plain text.
    QCOMPARE(pairs > 0, text.contains(u'^'));

    harness.undoStack->undo();
    processEvents();
    QCOMPARE(harness.scene->toByteArray(), before);
    QCOMPARE(harness.blockTexts(), (QStringList { "Start.", "End." }));

    harness.undoStack->redo();
    processEvents();
    QCOMPARE(harness.scene->toByteArray(), after);
    QCOMPARE(harness.scene->dualDialogues().size(), pairs);
    QCOMPARE(harness.blockTexts(), harness.paragraphTexts());
}

void tst_SceneDocumentBinderClipboard::pasteBeyondTheLimitsIsRefused_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    // For the first row, "A\n" gives 2 bytes, the two-byte letters 2 MiB less 2, as the halving
    // rounds down, and the final "a" one more: 2 MiB and 1 byte. The message rounds such a size up
    // to 2.1 MiB, so that it never seems to equal the limit it passes.
    const qint64 size = SceneDocumentBinder::maximumPasteSize + 1;
    const qsizetype lines = SceneDocumentBinder::maximumPasteLines + 1;
    // "é" takes two bytes in UTF-8: the size counts bytes, not characters.
    QTest::newRow("one byte over")
        << QByteArray() << QStringLiteral("A\n") + QString((size - 2) / 2, u'\u00E9') + u'a'
        << "The clipboard holds 2.1 MiB; at most 2 MiB can be pasted at once.";
    // It fits alone; with the scene's "Start." it passes what a screenplay holds.
    QTest::newRow("with what the scene holds")
        << QByteArray()
        << QStringLiteral("A\n") + QString(SceneDocumentBinder::maximumPasteSize - 4, u'a')
        << "The screenplay holds 6 bytes and the clipboard 1.999998 MiB; a screenplay holds at "
           "most 2 MiB.";
    // `lines - 1` line ends and a last "A" without one make exactly `lines` lines. The row below
    // counts the same way: the empty line after the last line end is a line too.
    QTest::newRow("one line over")
        << QByteArray() << QStringLiteral("A.\n").repeated(lines - 1) + u'A'
        << QStringLiteral("The clipboard holds %1 lines; at most %2 can be pasted at once.")
               .arg(lines)
               .arg(SceneDocumentBinder::maximumPasteLines);
    // Every line of text may become a paragraph, blank ones too: "x" and line ends alone make
    // a paragraph of action a line.
    QTest::newRow("blank lines over")
        << QByteArray() << u'x' + QString(lines - 1, u'\n')
        << QStringLiteral("The clipboard holds %1 lines; at most %2 can be pasted at once.")
               .arg(lines)
               .arg(SceneDocumentBinder::maximumPasteLines);
    // What fits a screenplay, but passes what the scene may hold.
    const qsizetype sceneParagraphs = ScreenplayBudget::maximumSceneParagraphCount;
    // "x" and n line ends are n + 1 lines, one more than the scene may hold, yet within the limit
    // for a single paste.
    QTest::newRow("blank lines past the scene")
        << QByteArray() << u'x' + QString(sceneParagraphs, u'\n')
        << QStringLiteral("The scene holds 1 paragraphs and the clipboard %1 lines; a scene holds "
                          "at most %2 paragraphs.")
               .arg(sceneParagraphs + 1)
               .arg(sceneParagraphs);
    // Two bytes over 512 KiB, which the message again rounds up, here to 512.1 KiB.
    QTest::newRow("text past the scene")
        << QByteArray()
        << QStringLiteral("A\n") + QString(ScreenplayBudget::maximumSceneTextSize, u'a')
        << "The scene holds 6 bytes and the clipboard 512.1 KiB; a scene holds at most 512 KiB.";
    // chopped(1) drops the comma after the last record, without which the array would not be valid
    // JSON. Each record counts as a line, so the records meet the same limit as text.
    QTest::newRow("one scene paragraph over")
        << "[" + QByteArray("{\"type\":0,\"text\":\"A\"},").repeated(lines).chopped(1) + "]"
        << QString()
        << QStringLiteral("The clipboard holds %1 lines; at most %2 can be pasted at once.")
               .arg(lines)
               .arg(SceneDocumentBinder::maximumPasteLines);
}

// More than the program can hold is refused whole, with a notice, before the scene or its
// document change; the editor pastes nothing of its own either.
void tst_SceneDocumentBinderClipboard::pasteBeyondTheLimitsIsRefused()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, text);
    QFETCH(QString, message);
    setClipboard(json, text);
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "Start." } });
    harness.bind();
    const QByteArray before = harness.scene->toByteArray();

    NotificationManager *notifications = NotificationManager::instance();
    // The manager is shared, so the count before the paste is kept. It is also the index at which
    // the new notice is found.
    const int notices = notifications->count();
    // Returns the position it was given and not -1, which would let the caller paste the text
    // itself and so get round the limit.
    QCOMPARE(harness.binder->paste(3), 3);
    processEvents();
    QCOMPARE(harness.scene->toByteArray(), before);
    QCOMPARE(harness.blockTexts(), QStringList { QStringLiteral("Start.") });
    QCOMPARE(notifications->count(), notices + 1);
    Notification *notice = notifications->notificationAt(notices);
    QCOMPARE(notice->text(), message);
    notice->setActive(false);
}

void tst_SceneDocumentBinderClipboard::sceneOverTheLimitTakesPastesThatDoNotGrowIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selectionEnd");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("message");

    // The expected lists name only the first two paragraphs; the test appends the large ones. A
    // selection end of 6 covers "Start.", 11 covers it with the separator and "End.", and 0
    // selects nothing.
    const QStringList unchanged { "Start.", "End." };
    QTest::newRow("as long as the selection")
        << "Begin." << 6 << QStringList { "Begin.", "End." } << QString();
    QTest::newRow("shorter than the selection")
        << "Go." << 6 << QStringList { "Go.", "End." } << QString();
    QTest::newRow("paragraphs in place of paragraphs")
        << "Go.\nOn." << 11 << QStringList { "Go.", "On." } << QString();
    QTest::newRow("longer than the selection")
        << "Beginning." << 6 << unchanged
        << "The scene holds 512.1 KiB and the clipboard 10 bytes; a scene holds at most 512 KiB.";
    QTest::newRow("with nothing selected")
        << "Hello world" << 0 << unchanged
        << "The scene holds 512.1 KiB and the clipboard 11 bytes; a scene holds at most 512 KiB.";
}

// A scene already past what it may hold (from an older program, say) still takes a paste that
// leaves it no larger, in place of a selection; a paste that grows it is refused before
// anything changes.
void tst_SceneDocumentBinderClipboard::sceneOverTheLimitTakesPastesThatDoNotGrowIt()
{
    QFETCH(QString, text);
    QFETCH(int, selectionEnd);
    QFETCH(QStringList, expected);
    QFETCH(QString, message);
    setClipboard(QByteArray(), text);
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "Start." }, { SceneElement::Action, "End." } });
    // As much again as the scene may hold, in paragraphs of a kibibyte.
    QStringList large;
    // Paragraphs of 1024 characters up to 512 KiB. With the ten bytes of "Start." and "End." the
    // scene is just over its limit, which the messages show as 512.1 KiB.
    for (qint64 size = 0; size < ScreenplayBudget::maximumSceneTextSize; size += 1024) {
        large.append(QString(1024, u'a'));
        harness.scene->appendElement(large.constLast(), SceneElement::Action);
    }
    // Drops the steps recorded while the scene was filled, so the paste starts from an empty undo
    // history.
    harness.undoStack->clear();
    harness.binder->setRenderDualDialogues(false);
    harness.bind();

    NotificationManager *notifications = NotificationManager::instance();
    const int notices = notifications->count();
    // Replaces the text from 0 to `selectionEnd`. What counts is the difference: "Begin." for
    // "Start." adds nothing and is taken, while "Beginning." would add four bytes and is refused.
    harness.binder->paste(0, selectionEnd);
    processEvents();
    QCOMPARE(harness.paragraphTexts(), expected + large);
    QCOMPARE(harness.blockTexts(), harness.paragraphTexts());
    // A paste that is taken must raise no notice, and one that is refused must raise exactly one.
    QCOMPARE(notifications->count(), notices + (message.isEmpty() ? 0 : 1));
    if (!message.isEmpty()) {
        Notification *notice = notifications->notificationAt(notices);
        QCOMPARE(notice->text(), message);
        notice->setActive(false);
    }
}

// Supplies main() with the application object, which has to exist before the clipboard is used.
// The include after it is needed because the Q_OBJECT class is declared in a source file and not
// in a header.
QTEST_MAIN(tst_SceneDocumentBinderClipboard)
#include "tst_scenedocumentbinderclipboard.moc"
