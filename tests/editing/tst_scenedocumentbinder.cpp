/*
 * Tests SceneDocumentBinder, which keeps the paragraphs of a Scene and the blocks of a
 * QTextDocument in step in both directions. A test fills a BinderHarness with paragraphs, sets the
 * binder's options, calls bind(), then edits through a text cursor, the binder or the scene and
 * compares the other side. documentLoadCount() tells a patched document from one built again, and
 * the undo stack shows how many steps an edit made. Part of the binder's work runs later from the
 * event loop, hence the calls of processEvents() and the polling. The QueldaDocument instance
 * outlives the tests, so cleanup() makes it writable again.
 */
#include "../testsupport.h"
#include "bindertesting.h"

#include "editing/scenedocumentblockuserdata.h"
#include "editing/spellcheckservice.h"
#include "editing/spellcheckthreadpool.h"
#include "editing/spellingloader.h"
#include "editing/textformat.h"
#include "formatting/sceneelementformat.h"
#include "languages/languageengine.h"
#include "languages/supportedlanguages.h"
#include "interchange/fountainwriter.h"
#include "model/screenplay/sceneheading.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTextFrame>
#include <QTextTable>

using namespace BinderTesting;

// Qt Test runs initTestCase() once at the start and cleanup() after each test function or data
// row; a slot ending in _data supplies the rows of the function it is named after.
class tst_SceneDocumentBinder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void buildsBlocksFromParagraphs_data();
    void buildsBlocksFromParagraphs();
    void dualDialogueTableTakesTheSpaceAbove();
    void singleParagraphBecomesCurrent();
    void bindingTakesOverTheDocumentsUndo();
    void typingWritesTextFormatsAndCursor();
    void enterTypesTheNewParagraph_data();
    void enterTypesTheNewParagraph();
    void typingIntoAnEmptySceneMakesAnAction();
    void deletingAcrossParagraphsIsOneUndoStep();
    void readOnlyDocumentLeavesSceneAlone_data();
    void readOnlyDocumentLeavesSceneAlone();
    void formatsSkipTheBlanksAroundTheText_data();
    void formatsSkipTheBlanksAroundTheText();
    void boldOnASelectionIsOneUndoStep();
    void boldWithoutSelection_data();
    void boldWithoutSelection();
    void typeChangeElsewhereReformatsTheBlock();
    void rowsChangedElsewherePatchTheDocument();
    void textItemFollowsTheRebuilds();
    void sceneResetRequestsCursor();
    void rehighlightsFewBlocksOneByOne_data();
    void rehighlightsFewBlocksOneByOne();
    void tidyingLeavesUntouchedBlocksUnhighlighted();
    void longScenesAreHighlightedAPartAtATime();
    void newFormatsAreLaidOutInOneEdit();
    void latinMisspellingsAreMarked();
};

namespace {

// Counts the blocks highlighted.
class CountingBinder : public SceneDocumentBinder
{
public:
    // Binding highlights blocks as well, so tests set this back to 0 before the step they measure.
    int highlighted = 0;

protected:
    void highlightBlock(const QString &text) override
    {
        // The base class still does the highlighting, so the binder under test behaves as usual
        // apart from the count.
        ++highlighted;
        SceneDocumentBinder::highlightBlock(text);
    }
};

// Looks at the formats of the block's layout, which are for display, and not at those stored with
// its text. A range of start 0 and length 3 covers positions 0, 1 and 2 but not 3.
bool hasBackgroundAt(const QTextBlock &block, int position)
{
    const QList<QTextLayout::FormatRange> formats = block.layout()->formats();
    for (const QTextLayout::FormatRange &range : formats) {
        if (position >= range.start && position < range.start + range.length
            && range.format.hasProperty(QTextFormat::BackgroundBrush))
            return true;
    }
    return false;
}

// The part of text that bold ranges among formats cover.
QString boldText(const QList<QTextLayout::FormatRange> &formats, const QString &text)
{
    // Bold pieces are joined in the order of the ranges and the rest is left out: in "Hello
    // world", a bold range of start 6 and length 5 gives "world".
    QString bold;
    for (const QTextLayout::FormatRange &range : formats) {
        if (range.format.fontWeight() >= QFont::Bold)
            bold += text.mid(range.start, range.length);
    }
    return bold;
}

} // namespace

void tst_SceneDocumentBinder::initTestCase()
{
    // The dictionaries have to be known before the first scene is checked: several tests wait for
    // "Teh" to be reported as misspelled.
    Spelling::Loader::addDictionaryPath(TestSupport::sourcePath(QStringLiteral("dictionaries")));
    QVERIFY(SpellCheckThreadPool::instance() != nullptr);
    SupportedLanguages *languages = LanguageEngine::instance()->supportedLanguages();
    // The list of languages may still be empty at this point, and asking it for Hindi too early
    // would give a wrong answer.
    QTRY_VERIFY_WITH_TIMEOUT(languages->count() > 0, 30000);
    // latinMisspellingsAreMarked() has a Devanagari word in its text. A negative result means that
    // the language could not be added.
    if (!languages->hasLanguage(QLocale::Hindi))
        QVERIFY(languages->addLanguage(QLocale::Hindi) >= 0);
}

void tst_SceneDocumentBinder::cleanup()
{
    // A row of the read-only test leaves the shared document read-only, also when it fails
    // halfway; later tests could then not edit their scenes.
    QueldaDocument::instance()->setReadOnly(false);
    // Lets work still queued by this test run now, and not in the middle of the next one.
    processEvents();
}

void tst_SceneDocumentBinder::buildsBlocksFromParagraphs_data()
{
    QTest::addColumn<QList<Paragraph>>("paragraphs");
    QTest::addColumn<int>("dualDialogueAt");
    QTest::addColumn<bool>("render");
    QTest::addColumn<QStringList>("blocks");
    QTest::addColumn<QList<int>>("states");

    // A text document holds at least one block, so an empty scene gives a single block of state 2,
    // the state of blocks that belong to no paragraph. Paragraph blocks have state 1.
    QTest::newRow("no paragraphs") << QList<Paragraph>() << -1 << true << QStringList { "" }
                                   << QList<int> { 2 };
    QTest::newRow("plain") << QList<Paragraph> { { SceneElement::Action, "A door opens." },
        { SceneElement::Character, "ANN" }, { SceneElement::Dialogue, "Hello." } }
                           << -1 << true
                           << QStringList { "A door opens.", "ANN", "Hello." }
                           << QList<int> { 1, 1, 1 };

    // Row 1, the cue ANN, starts the left side; the run from BOB is paired with it.
    const QList<Paragraph> dual { { SceneElement::Action, "Intro" },
        { SceneElement::Character, "ANN" }, { SceneElement::Dialogue, "Hi." },
        { SceneElement::Character, "BOB" }, { SceneElement::Dialogue, "Yo." },
        { SceneElement::Action, "After" } };
    // Six paragraphs make eight blocks: the table has an empty block of state 2 before it and
    // another after it.
    QTest::newRow("dual dialogue as a table")
        << dual << 1 << true
        << QStringList { "Intro", "", "ANN", "Hi.", "BOB", "Yo.", "", "After" }
        << QList<int> { 1, 2, 1, 1, 1, 1, 2, 1 };
    QTest::newRow("dual dialogue stacked")
        << dual << 1 << false << QStringList { "Intro", "ANN", "Hi.", "BOB", "Yo.", "After" }
        << QList<int> { 1, 1, 1, 1, 1, 1 };
}

void tst_SceneDocumentBinder::buildsBlocksFromParagraphs()
{
    QFETCH(QList<Paragraph>, paragraphs);
    QFETCH(int, dualDialogueAt);
    QFETCH(bool, render);
    QFETCH(QStringList, blocks);
    QFETCH(QList<int>, states);

    BinderHarness harness;
    harness.addParagraphs(paragraphs);
    // The pair is made before bind(), so that the first build already lays it out; made later, it
    // could change the load count checked below.
    if (dualDialogueAt >= 0)
        QVERIFY(harness.scene->createDualDialogue(harness.scene->elementAt(dualDialogueAt)));
    harness.binder->setRenderDualDialogues(render);
    QSignalSpy initialized(harness.binder.get(), &SceneDocumentBinder::documentInitialized);
    harness.bind();

    QCOMPARE(harness.blockTexts(), blocks);
    QCOMPARE(harness.userStates(), states);
    // bind() sets a format, a scene and a document one after the other, yet the document must be
    // built just once.
    QCOMPARE(harness.binder->documentLoadCount(), 1);
    QCOMPARE(initialized.count(), 1);

    // Advances on paragraph blocks only. Counting the empty blocks around a table would shift the
    // comparison by one paragraph.
    int row = 0;
    for (QTextBlock block = harness.doc->begin(); block.isValid(); block = block.next()) {
        const SceneDocumentBlockUserData *data = SceneDocumentBlockUserData::get(block);
        if (block.userState() == 2) {
            // Code that reads a block's user data must be ready for null: the blocks around a
            // table have none.
            QVERIFY(data == nullptr);
            continue;
        }
        QVERIFY(data != nullptr);
        QCOMPARE(data->sceneElement.data(), harness.scene->elementAt(row++));
    }

    // Switching the rendering of dual dialogues rebuilds only scenes that have them.
    harness.binder->setRenderDualDialogues(!render);
    QCOMPARE(harness.binder->documentLoadCount(), dualDialogueAt >= 0 ? 2 : 1);
}

void tst_SceneDocumentBinder::dualDialogueTableTakesTheSpaceAbove()
{
    BinderHarness harness;
    // Gives the cues a space above, without which there would be nothing for the table to take
    // over.
    harness.format->elementFormat(SceneElement::Character)->setLineSpacingBefore(1);
    harness.addParagraphs({ { SceneElement::Action, "Intro" }, { SceneElement::Character, "ANN" },
        { SceneElement::Dialogue, "Hi." }, { SceneElement::Character, "BOB" },
        { SceneElement::Dialogue, "Yo." } });
    QVERIFY(harness.scene->createDualDialogue(harness.scene->elementAt(1)));
    harness.bind();

    // Row 1 is ANN even though an empty block comes before the table, because blockOf() skips
    // blocks of state 2.
    const QTextBlock ann = harness.blockOf(1);
    QTextTable *table = QTextCursor(ann).currentTable();
    QVERIFY(table != nullptr);
    QCOMPARE(table->rows(), 1);
    QCOMPARE(table->columns(), 2);
    // Worked out from the format itself, so the test does not depend on how a line of spacing is
    // turned into a margin.
    const qreal space = harness.format->elementFormat(SceneElement::Character)
                            ->createQTextBlockFormat()
                            .topMargin();
    // With a space of zero the comparisons below would hold even if the table took nothing over.
    QVERIFY(space > 0);
    QCOMPARE(table->format().topMargin(), space);
    // Rows 1 to 4 are the paragraphs inside the cells. A margin kept there would add to the
    // table's own, and the space would appear twice.
    for (int i = 1; i <= 4; ++i)
        QCOMPARE(harness.blockOf(i).blockFormat().topMargin(), 0.0);
}

void tst_SceneDocumentBinder::singleParagraphBecomesCurrent()
{
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "Only one." } });
    harness.bind();
    // No cursor position was set: with a single paragraph there is no doubt which one is current.
    QCOMPARE(harness.binder->currentElement(), harness.scene->elementAt(0));
}

void tst_SceneDocumentBinder::bindingTakesOverTheDocumentsUndo()
{
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "One." } });
    QVERIFY(harness.doc->isUndoRedoEnabled());
    harness.bind();
    // Edits are recorded on the scene's undo stack while bound. A history in the text document as
    // well would hold the same edits a second time.
    QVERIFY(!harness.doc->isUndoRedoEnabled());
    QCOMPARE(harness.binder->cursorPosition(), 0);
    QCOMPARE(harness.binder->documentLoadCount(), 1);

    // Letting go of the document must bring back its own undo and reset the binder: cursor at -1
    // and a load count of 0.
    harness.binder->setTextDocument(nullptr);
    QVERIFY(harness.doc->isUndoRedoEnabled());
    QCOMPARE(harness.binder->cursorPosition(), -1);
    QCOMPARE(harness.binder->documentLoadCount(), 0);
    QCOMPARE(harness.binder->document(), nullptr);
}

void tst_SceneDocumentBinder::typingWritesTextFormatsAndCursor()
{
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "A door." }, { SceneElement::Action, "Wind." } });
    harness.bind();

    // "A door." and its separator take 8 positions, so the second block starts at 8 and this is
    // 12, just before the full stop.
    const int at = harness.blockOf(1).position() + 4;
    harness.type(at, QStringLiteral("s"));
    QCOMPARE(harness.paragraphTexts(), (QStringList { "A door.", "Winds." }));
    // The scene keeps the position in the whole document, here 13, and not the offset in the
    // paragraph.
    QCOMPARE(harness.scene->cursorPosition(), at + 1);
    QCOMPARE(harness.binder->currentElement(), harness.scene->elementAt(1));

    QTextCursor cursor(harness.doc);
    cursor.setPosition(2);
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    QTextCharFormat bold;
    bold.setFontWeight(700);
    // The format is set on the document directly and not through the binder's textFormat(), so the
    // binder has to learn of it from the document. Positions 2 to 6 are "door", hence start 2 and
    // length 4.
    cursor.mergeCharFormat(bold);
    const QJsonArray formats = SceneElement::textFormatsToJson(harness.scene->elementAt(0)->textFormats());
    QCOMPARE(formats.size(), 1);
    QCOMPARE(formats.first().toObject().value("start").toInt(), 2);
    QCOMPARE(formats.first().toObject().value("length").toInt(), 4);
}

void tst_SceneDocumentBinder::enterTypesTheNewParagraph_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("centred");
    QTest::addColumn<bool>("inDualDialogue");
    QTest::addColumn<int>("newType");

    QTest::newRow("action keeps alignment") << int(SceneElement::Action) << true << false
                                            << int(SceneElement::Action);
    QTest::newRow("character") << int(SceneElement::Character) << false << false
                               << int(SceneElement::Dialogue);
    QTest::newRow("parenthetical") << int(SceneElement::Parenthetical) << false << false
                                   << int(SceneElement::Dialogue);
    // The type that follows a dialogue depends on where it stands: a new cue in plain text, a
    // parenthetical inside a dual dialogue, as the next row has it.
    QTest::newRow("dialogue") << int(SceneElement::Dialogue) << false << false
                              << int(SceneElement::Character);
    QTest::newRow("dialogue in a dual dialogue")
        << int(SceneElement::Dialogue) << false << true << int(SceneElement::Parenthetical);
    QTest::newRow("shot") << int(SceneElement::Shot) << false << false << int(SceneElement::Action);
    QTest::newRow("transition") << int(SceneElement::Transition) << false << false
                                << int(SceneElement::Action);
    QTest::newRow("heading") << int(SceneElement::Heading) << false << false
                             << int(SceneElement::Action);
}

void tst_SceneDocumentBinder::enterTypesTheNewParagraph()
{
    QFETCH(int, type);
    QFETCH(bool, centred);
    QFETCH(bool, inDualDialogue);
    QFETCH(int, newType);

    BinderHarness harness;
    if (inDualDialogue) {
        harness.addParagraphs({ { SceneElement::Character, "ANN" },
            { SceneElement::Dialogue, "Hi." }, { SceneElement::Character, "BOB" },
            { SceneElement::Dialogue, "Yo." } });
        QVERIFY(harness.scene->createDualDialogue(harness.scene->elementAt(0)));
        // Rendering is on by default and would lay the pair out as a table; turned off before
        // bind(), the four paragraphs are plain blocks in a row.
        harness.binder->setRenderDualDialogues(false);
    } else {
        harness.addParagraphs({ { SceneElement::Type(type), "Some text" } });
        if (centred)
            harness.scene->elementAt(0)->setAlignment(Qt::AlignHCenter);
    }
    harness.bind();

    // Block 1, "Hi.", in a dual dialogue and block 0 otherwise.
    const QTextBlock block = harness.blockOf(1 - int(!inDualDialogue));
    // A block's length counts its separator: "Some text" has length 10, so its end is at 9.
    const int end = block.position() + block.length() - 1;
    harness.binder->setCursorPosition(end);
    // Shows that the cursor really is inside the pair before Enter is typed; the expected type
    // depends on it.
    QCOMPARE(harness.binder->currentDualDialogue() != nullptr, inDualDialogue);
    const int commandsBefore = harness.undoStack->count();
    harness.type(end, QStringLiteral("\n"));

    // Enter at the end of a block puts the new paragraph right after it: row 2 after "Hi.", row 1
    // after a single paragraph.
    const int row = inDualDialogue ? 2 : 1;
    SceneElement *created = harness.scene->elementAt(row);
    QVERIFY(created != nullptr);
    QCOMPARE(int(created->type()), newType);
    // The alignment carries over when the type stays an action; the rows that are not centred must
    // end up with none.
    QCOMPARE(created->alignment(), centred ? Qt::Alignment(Qt::AlignHCenter) : Qt::Alignment());
    QCOMPARE(harness.scene->elementCount(), harness.paragraphTexts().size());
    // One new empty paragraph is no whole-scene capture.
    for (int i = commandsBefore; i < harness.undoStack->count(); ++i)
        QVERIFY(harness.undoStack->command(i)->text() != QStringLiteral("Scene Capture"));
}

void tst_SceneDocumentBinder::typingIntoAnEmptySceneMakesAnAction()
{
    BinderHarness harness;
    harness.scene->heading()->setEnabled(true);
    harness.bind();
    QCOMPARE(harness.scene->elementCount(), 0);

    // The first letter has to create the paragraph and the other three must go into it, so the
    // count is 1 and the text is whole.
    harness.type(0, QStringLiteral("Rain"));
    QCOMPARE(harness.scene->elementCount(), 1);
    QCOMPARE(harness.scene->elementAt(0)->type(), SceneElement::Action);
    QCOMPARE(harness.scene->elementAt(0)->text(), QStringLiteral("Rain"));
}

void tst_SceneDocumentBinder::deletingAcrossParagraphsIsOneUndoStep()
{
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "First line." },
        { SceneElement::Character, "ANN" }, { SceneElement::Dialogue, "Hello there." },
        { SceneElement::Action, "Last." } });
    harness.bind();
    QPointer<SceneElement> second = harness.scene->elementAt(1);

    const int commandsBefore = harness.undoStack->count();
    QTextCursor cursor(harness.doc);
    // From offset 5 in "First line." to offset 5 in "Hello there.": what stays is "First" and "
    // there.", joined into one paragraph, while ANN goes altogether.
    cursor.setPosition(harness.blockOf(0).position() + 5);
    cursor.setPosition(harness.blockOf(2).position() + 5, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    processEvents();

    QCOMPARE(harness.paragraphTexts(), (QStringList { "First there.", "Last." }));
    // One paragraph is shortened and two are removed, yet a single undo must bring them back
    // together.
    QCOMPARE(harness.undoStack->count(), commandsBefore + 1);

    harness.undoStack->undo();
    processEvents();
    QCOMPARE(harness.paragraphTexts(),
        (QStringList { "First line.", "ANN", "Hello there.", "Last." }));
    // Undo works on the scene, so the blocks are compared too: the document has to follow it back.
    QCOMPARE(harness.blockTexts(), harness.paragraphTexts());
    harness.undoStack->redo();
    processEvents();
    QCOMPARE(harness.paragraphTexts(), (QStringList { "First there.", "Last." }));
    QCOMPARE(harness.blockTexts(), harness.paragraphTexts());
}

void tst_SceneDocumentBinder::readOnlyDocumentLeavesSceneAlone_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("typing") << "typing";
    QTest::newRow("enter in the middle") << "enter";
    QTest::newRow("paste of scene paragraphs") << "paste paragraphs";
    QTest::newRow("paste of fountain text") << "paste fountain";
    QTest::newRow("upper case") << "upper case";
    QTest::newRow("bold") << "bold";
    QTest::newRow("replace a misspelled word") << "replace";
    QTest::newRow("add a word to the ignore list") << "ignore";
}

void tst_SceneDocumentBinder::readOnlyDocumentLeavesSceneAlone()
{
    QFETCH(QString, edit);

    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "Teh door." } });
    harness.binder->setApplyTextFormat(true);
    harness.bind();
    // These two edits act on a misspelled word. Before the check has found "Teh" they would have
    // nothing to do, and the row would pass without testing the read-only state.
    if (edit == QLatin1String("replace") || edit == QLatin1String("ignore"))
        QTRY_VERIFY_WITH_TIMEOUT(
            !harness.scene->elementAt(0)->spellCheck()->fragments().isEmpty(), 30000);
    const QStringList ignored = QueldaDocument::instance()->spellCheckIgnoreList();
    // Emptied after binding, so that a count of 0 at the end means the edit itself pushed no
    // command.
    harness.undoStack->clear();
    // Set last, since the paragraphs and their spelling results must be in place before edits are
    // refused.
    QueldaDocument::instance()->setReadOnly(true);

    if (edit == QLatin1String("typing")) {
        harness.type(0, QStringLiteral("Not "));
    } else if (edit == QLatin1String("enter")) {
        harness.type(4, QStringLiteral("\n"));
    } else if (edit.startsWith(QLatin1String("paste"))) {
        auto *data = new QMimeData;
        // The two rows take different ways in: JSON in the program's own clipboard format, or
        // plain text with a cue, a dialogue and an action to be recognised.
        if (edit == QLatin1String("paste paragraphs"))
            data->setData(QStringLiteral("quelda/scene"),
                R"([{"type":1,"text":"ANN"},{"type":2,"text":"Hello."}])");
        else
            data->setText(QStringLiteral("ANN\nHello.\n\nShe leaves."));
        // The clipboard takes ownership of the data, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(data);
        harness.binder->setCursorPosition(9);
        // Position 9 is the end of "Teh door."; getting the same position back means that nothing
        // was inserted.
        QCOMPARE(harness.binder->paste(), 9);
    } else if (edit == QLatin1String("upper case")) {
        harness.select(0, 8);
        // A refused change of case is reported by the return value.
        QVERIFY(!harness.binder->changeTextCase(SceneDocumentBinder::UpperCase));
    } else if (edit == QLatin1String("bold")) {
        harness.binder->setCursorPosition(1);
        harness.select(0, 3);
        harness.binder->textFormat()->setBold(true);
    } else if (edit == QLatin1String("replace")) {
        harness.binder->replaceWordAt(1, QStringLiteral("The"));
    } else if (edit == QLatin1String("ignore")) {
        harness.binder->addWordAtPositionToIgnoreList(1);
    }
    processEvents();

    // Looks at the scene and not at the blocks: what the text document shows after a refused edit
    // is left open.
    QCOMPARE(harness.paragraphTexts(), QStringList { "Teh door." });
    QCOMPARE(harness.paragraphTypes(), QList<int> { SceneElement::Action });
    QVERIFY(SceneElement::textFormatsToJson(harness.scene->elementAt(0)->textFormats()).isEmpty());
    QCOMPARE(QueldaDocument::instance()->spellCheckIgnoreList(), ignored);
    QCOMPARE(harness.undoStack->count(), 0);
}

void tst_SceneDocumentBinder::formatsSkipTheBlanksAroundTheText_data()
{
    QTest::addColumn<int>("blanksAt");
    QTest::addColumn<QString>("blanks");
    QTest::addColumn<int>("boldFrom");
    QTest::addColumn<int>("boldTo");

    // Block positions of "world" and what is selected for bold.
    QTest::newRow("leading blanks") << 0 << "  " << 8 << 13;
    // As in the row above, two characters in front move "world" from 6 to 8, so it ends at 13.
    QTest::newRow("leading tab and blank") << 0 << "\t " << 8 << 13;
    // Positions 6 to 14 take in the word, which ends at 11, and the three blanks after it.
    QTest::newRow("trailing blanks, selected with the word") << 11 << "   " << 6 << 14;
}

void tst_SceneDocumentBinder::formatsSkipTheBlanksAroundTheText()
{
    QFETCH(int, blanksAt);
    QFETCH(QString, blanks);
    QFETCH(int, boldFrom);
    QFETCH(int, boldTo);

    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "Hello world" } });
    harness.binder->setApplyTextFormat(true);
    harness.bind();
    harness.type(blanksAt, blanks);
    harness.select(boldFrom, boldTo);
    harness.binder->textFormat()->setBold(true);
    processEvents();

    SceneElement *paragraph = harness.scene->elementAt(0);
    // The paragraph is stored without the blanks around it while the block still has them.
    // Positions therefore differ by the leading blanks: 8 in the block must become 6 in the
    // paragraph, or the bold would start inside the word.
    QCOMPARE(paragraph->text(), QStringLiteral("Hello world"));
    QCOMPARE(boldText(paragraph->textFormats(), paragraph->text()), QStringLiteral("world"));

    // Laid out again from the scene, as after a reload.
    harness.binder->setTextDocument(nullptr);
    harness.binder->setTextDocument(harness.textDocument);
    harness.binder->componentComplete();
    processEvents();
    // The blanks lived in the text document alone, so they are gone once it is built again from
    // the scene.
    QCOMPARE(harness.blockTexts(), QStringList { "Hello world" });
    const QTextBlock block = harness.blockOf(0);
    QCOMPARE(boldText(block.textFormats(), block.text()), QStringLiteral("world"));
    // Building the document must not write shifted formats back into the scene either.
    paragraph = harness.scene->elementAt(0);
    QCOMPARE(boldText(paragraph->textFormats(), paragraph->text()), QStringLiteral("world"));

    Fountain::Body body;
    Fountain::appendScene(harness.scene, body, nullptr);
    const QString fountain = Fountain::Writer(body, Fountain::Writer::Emphasis).toString();
    // The text may come with something before the paragraph or stand alone; both are accepted, as
    // what matters is that the asterisks enclose exactly the bold word.
    QVERIFY2(fountain.endsWith(QStringLiteral("\n\nHello **world**"))
            || fountain == QStringLiteral("Hello **world**"),
        qPrintable(fountain));
}

void tst_SceneDocumentBinder::boldOnASelectionIsOneUndoStep()
{
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "Alpha beta." },
        { SceneElement::Action, "Gamma delta." } });
    harness.binder->setApplyTextFormat(true);
    SpellCheckService *checker = harness.scene->elementAt(0)->spellCheck();
    // Set up before bind(), since a check that ended before the spy existed would be missed and
    // the wait below would run out.
    QSignalSpy checked(checker, &SpellCheckService::finished);
    harness.bind();
    harness.binder->setCursorPosition(2);
    // The check that follows binding has to be over before the next spy is made, otherwise its
    // start could be taken for one caused by the bold.
    QVERIFY(checked.wait(30000));

    QSignalSpy started(checker, &SpellCheckService::started);
    const int commandsBefore = harness.undoStack->count();
    // The first block takes 12 positions, so this selects 6 to 17: "beta.", the separator and
    // "Gamma". Each paragraph gets its part as a range counted from its own start.
    harness.select(6, harness.blockOf(1).position() + 5);
    harness.binder->textFormat()->setBold(true);

    const QJsonArray first = SceneElement::textFormatsToJson(harness.scene->elementAt(0)->textFormats());
    const QJsonArray second
        = SceneElement::textFormatsToJson(harness.scene->elementAt(1)->textFormats());
    QCOMPARE(first.size(), 1);
    QCOMPARE(first.first().toObject().value("start").toInt(), 6);
    QCOMPARE(first.first().toObject().value("length").toInt(), 5);
    QCOMPARE(second.size(), 1);
    QCOMPARE(second.first().toObject().value("start").toInt(), 0);
    QCOMPARE(second.first().toObject().value("length").toInt(), 5);
    // Two paragraphs change, but it was one action of the user and must be undone as one.
    QCOMPARE(harness.undoStack->count(), commandsBefore + 1);
    QCOMPARE(harness.paragraphTexts(), (QStringList { "Alpha beta.", "Gamma delta." }));

    // A pure format change asks for no spell check.
    QTest::qWait(700);
    QCOMPARE(started.count(), 0);
}

void tst_SceneDocumentBinder::boldWithoutSelection_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("boldText");

    // "Alpha": bold with the cursor in the word, or after a blank typed at its end.
    QTest::newRow("inside a word") << QString() << QString() << "Alpha";
    // With a blank before the cursor there is no word to make bold, so nothing in the paragraph
    // changes until more is typed.
    QTest::newRow("after a blank it waits") << " " << QString() << QString();
    QTest::newRow("next character takes it") << " " << "x" << "x";
    // The blank typed next does not use the waiting bold up; the "y" after it still gets it.
    QTest::newRow("a space keeps it waiting") << " " << " y" << "y";
}

void tst_SceneDocumentBinder::boldWithoutSelection()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, boldText);

    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "Alpha" } });
    harness.binder->setApplyTextFormat(true);
    harness.bind();
    harness.binder->setCursorPosition(2);
    // An empty text types nothing and leaves the cursor at 2, inside the word, which is what the
    // first row needs.
    harness.type(5, before);
    harness.binder->textFormat()->setBold(true);
    // The end of "Alpha" is 5, so this goes on right after what was typed before the bold was
    // switched on.
    harness.type(5 + before.length(), after);
    processEvents();

    SceneElement *paragraph = harness.scene->elementAt(0);
    // The fetched column hides the helper function of the same name, hence the leading colons.
    QCOMPARE(::boldText(paragraph->textFormats(), paragraph->text()), boldText);
}

void tst_SceneDocumentBinder::typeChangeElsewhereReformatsTheBlock()
{
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "Intro" }, { SceneElement::Action, "ann" } });
    harness.bind();
    // "Intro" and its separator take 6 positions, so the cursor is at 8, two letters into "ann".
    const int cursor = harness.blockOf(1).position() + 2;
    harness.binder->setCursorPosition(cursor);
    QSignalSpy requests(harness.binder.get(), &SceneDocumentBinder::requestCursorPosition);

    // Changed on the paragraph itself and not through the binder, as another part of the program
    // would do it.
    harness.scene->elementAt(1)->setType(SceneElement::Character);
    QTRY_VERIFY_WITH_TIMEOUT(!requests.isEmpty(), 30000);

    const qreal expected = harness.format->elementFormat(SceneElement::Character)
                               ->createQTextBlockFormat()
                               .leftMargin();
    QCOMPARE(harness.blockOf(1).blockFormat().leftMargin(), expected);
    // Applying the new format must not move the cursor: the binder asks for the same position
    // again.
    QCOMPARE(requests.last().first().toInt(), cursor);
    // Still 1: the block was changed where it stands and the document was not built again.
    QCOMPARE(harness.binder->documentLoadCount(), 1);

    // With forceSyncDocument the document is built again as well.
    harness.binder->setForceSyncDocument(true);
    harness.scene->elementAt(1)->setText(QStringLiteral("ANN"));
    // The same kind of change from outside now adds a load, from 1 to 2.
    QTRY_COMPARE_WITH_TIMEOUT(harness.binder->documentLoadCount(), 2, 30000);
}

void tst_SceneDocumentBinder::rowsChangedElsewherePatchTheDocument()
{
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "Two" } });
    SceneElement *two = harness.scene->elementAt(0);
    QTextLayout::FormatRange boldRange;
    boldRange.start = 0;
    boldRange.length = 3;
    boldRange.format.setFontWeight(700);
    harness.bind();

    auto *one = new SceneElement(harness.scene);
    one->setText(QStringLiteral("One"));
    // The formats are set before the paragraph joins the scene, so that they are there when the
    // binder makes its block.
    one->setTextFormats({ boldRange });
    harness.scene->insertElementAt(one, 0);
    harness.scene->appendElement(QStringLiteral("Three"), SceneElement::Character);
    // Compared without running the event loop in between: inserted rows reach the document at
    // once.
    QCOMPARE(harness.blockTexts(), (QStringList { "One", "Two", "Three" }));
    QCOMPARE(SceneDocumentBlockUserData::get(harness.blockOf(0))->sceneElement.data(), one);
    // "Two" moved from block 0 to block 1 and must keep its own paragraph; typing in it would
    // otherwise be written to the wrong one.
    QCOMPARE(SceneDocumentBlockUserData::get(harness.blockOf(1))->sceneElement.data(), two);
    QCOMPARE(harness.binder->documentLoadCount(), 1);
    // The inserted block carries the paragraph's formats, so the next edit keeps them.
    QCOMPARE(harness.blockOf(0).textFormats().first().format.intProperty(QTextFormat::FontWeight),
        700);
    // Typing at the end of "One" writes the block's text and formats back to the paragraph, which
    // would wipe out a bold the block did not carry.
    harness.type(harness.blockOf(0).position() + 3, QStringLiteral("!"));
    QCOMPARE(SceneElement::textFormatsToJson(one->textFormats()).size(), 1);

    harness.scene->removeElement(two);
    QCOMPARE(harness.blockTexts(), (QStringList { "One!", "Three" }));
    QCOMPARE(harness.binder->documentLoadCount(), 1);
}

// The binder rebuilds with the document's signals blocked; the text item still learns of
// it, or it goes on drawing the lines that went (a scene split showed both texts at once).
void tst_SceneDocumentBinder::textItemFollowsTheRebuilds()
{
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "One." }, { SceneElement::Action, "Two." },
        { SceneElement::Action, "Three." } });
    harness.bind();
    // Both sides agree after binding, so a difference further down comes from the step just before
    // it.
    QCOMPARE(harness.shownText(), harness.doc->toPlainText());

    harness.scene->removeElement(harness.scene->elementAt(1));
    QCOMPARE(harness.blockTexts(), (QStringList { "One.", "Three." }));
    QCOMPARE(harness.shownText(), harness.doc->toPlainText());

    harness.scene->elementAt(0)->setText(QStringLiteral("First."));
    // Emitted by hand, in the way a scene announces that its content was replaced as a whole.
    emit harness.scene->sceneReset(0, nullptr);
    QCOMPARE(harness.shownText(), harness.doc->toPlainText());
    // Guards against both sides agreeing on the old text: the new one must have arrived.
    QVERIFY(harness.shownText().startsWith(QStringLiteral("First.")));
}

void tst_SceneDocumentBinder::sceneResetRequestsCursor()
{
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "First." }, { SceneElement::Action, "Second." } });
    harness.bind();
    QSignalSpy requests(harness.binder.get(), &SceneDocumentBinder::requestCursorPosition);

    emit harness.scene->sceneReset(3, harness.scene->elementAt(1));
    QTRY_VERIFY_WITH_TIMEOUT(!requests.isEmpty(), 30000);
    // With a paragraph given, the position counts from its start: "First." and its separator take
    // 7, so 3 in the second block is 10.
    QCOMPARE(requests.last().first().toInt(), harness.blockOf(1).position() + 3);

    // Without this the wait below would be met by the request from the first reset.
    requests.clear();
    emit harness.scene->sceneReset(1000, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(!requests.isEmpty(), 30000);
    // Without a paragraph the position counts from the start of the document, and 1000 is cut to
    // the last possible one: 14 for these two lines, whose character count is 15.
    QCOMPARE(requests.last().first().toInt(), harness.doc->characterCount() - 1);
    // One load from bind() and one from each of the two resets.
    QCOMPARE(harness.binder->documentLoadCount(), 3);
}

void tst_SceneDocumentBinder::rehighlightsFewBlocksOneByOne_data()
{
    QTest::addColumn<int>("paragraphs");
    QTest::addColumn<int>("queued");
    QTest::addColumn<int>("highlighted");

    // Exactly half is still done block by block; one block more, as in the next row, and the count
    // jumps from 6 to 10.
    QTest::newRow("half the blocks one by one") << 10 << 5 << 5;
    QTest::newRow("more than half all at once") << 10 << 6 << 10;
    // One by one, each block laid out the document after it: a long paste's blocks, coming
    // back from their spell checks, froze the editor for minutes.
    QTest::newRow("many blocks all at once") << 200 << 70 << 200;
}

void tst_SceneDocumentBinder::rehighlightsFewBlocksOneByOne()
{
    QFETCH(int, paragraphs);
    QFETCH(int, queued);
    QFETCH(int, highlighted);

    BinderHarness harness;
    // Takes the place of the harness's own binder before bind(), which then hands it the scene,
    // the format and the text document.
    harness.binder = std::make_unique<CountingBinder>();
    QList<Paragraph> list;
    for (int i = 0; i < paragraphs; ++i)
        list.append({ SceneElement::Action, QStringLiteral("Line %1").arg(i) });
    harness.addParagraphs(list);
    harness.bind();
    processEvents();

    auto *counting = static_cast<CountingBinder *>(harness.binder.get());
    counting->highlighted = 0;
    // The signals go out in one run without the event loop between them, so the binder sees them
    // as one batch and can weigh their number against the size of the scene.
    for (int i = 0; i < queued; ++i)
        emit harness.scene->elementAt(i)->spellCheck()->misspelledFragmentsChanged();
    QTRY_COMPARE_WITH_TIMEOUT(counting->highlighted, highlighted, 30000);
    processEvents();
    // The wait above ends as soon as the number is reached; this second look catches blocks
    // highlighted beyond it.
    QCOMPARE(counting->highlighted, highlighted);
}

// A long paste's paragraphs are tidied half a second later. Each one queued its block for
// highlighting, tidied or not, so the whole document was highlighted and laid out again.
void tst_SceneDocumentBinder::tidyingLeavesUntouchedBlocksUnhighlighted()
{
    QString text;
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("Line %1 of the text.\n\n").arg(i);
    auto *data = new QMimeData;
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);

    BinderHarness harness;
    harness.binder = std::make_unique<CountingBinder>();
    harness.addParagraphs({ { SceneElement::Action, "Start." } });
    harness.bind();
    harness.binder->setAutoPolishParagraphs(true);
    QVERIFY(harness.binder->paste(6) > 0);
    // The scene had one paragraph and 300 lines were pasted, so 300 and not 301 means that one of
    // them went into the paragraph already there.
    QCOMPARE(harness.scene->elementCount(), 300);
    // A block waiting to be tidied has pending tasks in its user data, so the tidying is over when
    // no block has one left.
    const auto tidied = [&harness] {
        for (QTextBlock block = harness.doc->begin(); block.isValid(); block = block.next()) {
            const SceneDocumentBlockUserData *data = SceneDocumentBlockUserData::get(block);
            if (data != nullptr && !data->pendingTasks.isEmpty())
                return false;
        }
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(tidied(), 30000);

    // One block's spelling changes after the tidying: that block alone is highlighted.
    auto *counting = static_cast<CountingBinder *>(harness.binder.get());
    // The paste and the tidying highlighted blocks too; they must not count in what follows.
    counting->highlighted = 0;
    emit harness.scene->elementAt(150)->spellCheck()->misspelledFragmentsChanged();
    QTRY_VERIFY_WITH_TIMEOUT(counting->highlighted > 0, 30000);
    // The wait ends at the first highlighted block. Blocks wrongly left in the queue would be
    // highlighted by now and raise the count above 1.
    processEvents();
    QCOMPARE(counting->highlighted, 1);
}

// A pass over every block of a long scene (the spelling of many paragraphs changed at once)
// is made a part at a time: in one go it kept the window from painting for seconds.
void tst_SceneDocumentBinder::longScenesAreHighlightedAPartAtATime()
{
    BinderHarness harness;
    harness.binder = std::make_unique<CountingBinder>();
    QList<Paragraph> list;
    for (int i = 0; i < 10000; ++i)
        list.append({ SceneElement::Action, QStringLiteral("Line %1").arg(i) });
    harness.addParagraphs(list);
    harness.bind();
    processEvents();

    int changes = 0;
    int widest = 0;
    QObject::connect(harness.doc, &QTextDocument::contentsChange, harness.doc,
        [&](int position, int, int added) {
            ++changes;
            // Blocks touched by one change, the first and the last included: from block 3 to block
            // 5 makes 3.
            const int blocks = harness.doc->findBlock(position + added).blockNumber()
                - harness.doc->findBlock(position).blockNumber() + 1;
            widest = qMax(widest, blocks);
        });
    auto *counting = static_cast<CountingBinder *>(harness.binder.get());
    counting->highlighted = 0;
    // 200 of the 10000 paragraphs, far below half, but enough in number for the binder to go over
    // the whole scene.
    for (int i = 0; i < 10000; i += 50)
        emit harness.scene->elementAt(i)->spellCheck()->misspelledFragmentsChanged();
    QTRY_VERIFY_WITH_TIMEOUT(counting->highlighted >= 10000, 30000);
    processEvents();
    // Every block once, in several parts; the highlighter takes the block after a part too.
    QVERIFY2(counting->highlighted <= 10000 + changes, qPrintable(QString::number(counting->highlighted)));
    // More than one change shows that the pass was split; the width below shows that no single
    // part covered the whole scene.
    QVERIFY2(changes > 1, qPrintable(QString::number(changes)));
    QVERIFY2(widest < 10000, qPrintable(QString::number(widest)));
}

// A zoom changes every paragraph's format and the document's bottom margin. Set one block at
// a time, each format laid out the rest of the scene again and had the text item count all
// its lines: a scene of thousands of paragraphs took minutes a step.
void tst_SceneDocumentBinder::newFormatsAreLaidOutInOneEdit()
{
    BinderHarness harness;
    QList<Paragraph> list;
    // Rows 1, 5, 9 and so on are cues and the others actions, so a new action format concerns 300
    // of the 400 blocks, in many separate runs.
    for (int i = 0; i < 400; ++i)
        list.append({ i % 4 == 1 ? SceneElement::Character : SceneElement::Action,
            QStringLiteral("Line %1").arg(i) });
    harness.addParagraphs(list);
    harness.bind();
    processEvents();

    int changes = 0;
    QObject::connect(harness.doc, &QTextDocument::contentsChange, harness.doc,
        [&changes](int, int, int) { ++changes; });
    SceneElementFormat *action = harness.format->elementFormat(SceneElement::Action);
    const qreal margin = action->leftMargin() + 0.05;
    action->setLeftMargin(margin);
    // Follows the format change without the event loop running in between, so both can go into the
    // same edit.
    harness.binder->setBottomMargin(harness.binder->bottomMargin() + 17);
    const QTextBlockFormat wanted = action->createQTextBlockFormat(0, nullptr);
    const auto applied = [&] {
        // Steps of four land on rows 0, 4, 8 and so on, which are actions; the cues keep their old
        // margin and would never match.
        for (int i = 0; i < 400; i += 4) {
            if (!qFuzzyCompare(harness.blockOf(i).blockFormat().leftMargin(), wanted.leftMargin()))
                return false;
        }
        // The bottom margin belongs to the document's root frame and not to a block, so it is
        // checked apart.
        return qFuzzyCompare(
            harness.doc->rootFrame()->frameFormat().bottomMargin(), harness.binder->bottomMargin());
    };
    QTRY_VERIFY_WITH_TIMEOUT(applied(), 30000);
    processEvents();
    // Set block by block, the 300 actions would make hundreds of changes here.
    QVERIFY2(changes <= 2, qPrintable(QString::number(changes)));

    // The margin alone goes in too.
    harness.binder->setBottomMargin(harness.binder->bottomMargin() + 5);
    // This time no paragraph format has changed, so the binder must not rely on one to bring the
    // new margin in.
    QTRY_COMPARE_WITH_TIMEOUT(harness.doc->rootFrame()->frameFormat().bottomMargin(),
        harness.binder->bottomMargin(), 30000);
}

void tst_SceneDocumentBinder::latinMisspellingsAreMarked()
{
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "Teh घरर" } });
    QSignalSpy mistakes(harness.binder.get(), &SceneDocumentBinder::spellingMistakesDetected);
    harness.bind();

    // Both words are reported as misspelled, the Latin one and the Devanagari one.
    QTRY_VERIFY_WITH_TIMEOUT(
        harness.scene->elementAt(0)->spellCheck()->fragments().size() == 2, 30000);
    // Position 1 lies in "Teh", which gets a background once the block is highlighted with the
    // results.
    QTRY_VERIFY_WITH_TIMEOUT(hasBackgroundAt(harness.blockOf(0), 1), 30000);
    QVERIFY(!mistakes.isEmpty());
    // The second word starts at 4, so position 5 is inside it: it is among the fragments and still
    // gets no mark.
    QVERIFY(!hasBackgroundAt(harness.blockOf(0), 5));
    // Marks are display formats only: the paragraph carries none.
    QVERIFY(harness.scene->elementAt(0)->textFormats().isEmpty()
        || SceneElement::textFormatsToJson(harness.scene->elementAt(0)->textFormats()).isEmpty());
}

QTEST_MAIN(tst_SceneDocumentBinder)
#include "tst_scenedocumentbinder.moc"
