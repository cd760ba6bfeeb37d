/*
 * Checks how a SceneDocumentBinder answers a writer's commands: changing paragraph types, letter
 * case, dual dialogues, spelling, completion and the delayed tidying of text. A test builds a
 * fresh BinderHarness, fills its scene with paragraphs, binds it, moves the cursor or types, and
 * then compares the scene's paragraphs with the text document's blocks or the binder's properties.
 * Much of the binder's work finishes later, through timers, queued events or the spell check
 * threads, so results are either compared at once, to pin what is immediate, or waited for with a
 * 30 second limit. The harness is local to a test, but the document, the language engine and the
 * personal word list are shared by the whole process, so what one test leaves there reaches the
 * next unless cleanup() resets it.
 */
#include "../testsupport.h"
#include "bindertesting.h"

#include "document/queldadocument.h"
#include "editing/scenedocumentblockuserdata.h"
#include "editing/speller.h"
#include "editing/spellcheckservice.h"
#include "editing/spellcheckthreadpool.h"
#include "editing/spellingloader.h"
#include "languages/languageengine.h"
#include "languages/supportedlanguages.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

using namespace BinderTesting;

class tst_SceneDocumentBinderCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls this after each row of a data-driven test as well, so rows start from the same
    // language and ignore list.
    void cleanup();

    // Qt Test pairs a slot with the one of the same name ending in _data: that one fills the
    // table, and the test then runs once per row. Renaming one of the two breaks the pair.
    void tabCyclesParagraphTypes_data();
    void tabCyclesParagraphTypes();
    void tabRemembersItsLastStepUntilTheParagraphIsReformatted();
    void changeTextCaseOfASelection();
    void changeTextCaseOfAWord_data();
    void changeTextCaseOfAWord();
    void toggleDualDialogue_data();
    void toggleDualDialogue();
    void toggleDualDialogueOfAParagraph();
    void leaveDualDialogueAtItsEnd_data();
    void leaveDualDialogueAtItsEnd();
    void paragraphTypeInADualDialogue_data();
    void paragraphTypeInADualDialogue();
    void dualDialogueRectangle();
    void spellingStateAtTheCursor();
    void lateSpellingResultReachesTheCursor();
    void suggestionsFollowTheActiveLanguage();
    void spellingCommands();
    void acceptedWordLosesItsMark_data();
    void acceptedWordLosesItsMark();
    void completion_data();
    void completion();
    void completionClearsWithoutFocus();
    void completionTakesListsThatArriveLater_data();
    void completionTakesListsThatArriveLater();
    void completionLeavesOutTheCueBeingTyped();
    void capitalisationWaitsForAPauseInTyping();
    void noCapitalisationInANonLatinLanguage();
    void characterIsPolishedAfterTheCursorLeaves();
    void tidyingLeavesTheDocumentUnmodified();
    void cueWithTwoExtensionsStaysWhole();
    void undoGivesBackWhatTheTidyingChanged();
    void bothTasksRunOncePerBlock();
};

namespace {

// A block without user data counts as having nothing pending, so waiting for this to turn false
// also ends at once on a block that was never given a task.
bool hasPendingTasks(const QTextBlock &block)
{
    const SceneDocumentBlockUserData *data = SceneDocumentBlockUserData::get(block);
    return data != nullptr && !data->pendingTasks.isEmpty();
}

// Makes the harness's scene a scene of the screenplay, shown by the binder, and saves the
// document into folder: the document is not empty, so a change counts.
QueldaDocument *showInSavedScreenplay(BinderHarness &harness, const QTemporaryDir &folder)
{
    // This is the process-wide document, not one made for the test, so the entry added below joins
    // whatever its screenplay already holds.
    QueldaDocument *document = QueldaDocument::instance();
    auto *entry = new ScreenplayElement(document->screenplay());
    entry->setScene(harness.scene);
    document->screenplay()->addElement(entry);
    harness.binder->setScreenplayElement(entry);
    // Saving comes last: adding the entry changes the screenplay, and the callers expect
    // isModified() to be false when they get the document back.
    document->saveAs(folder.filePath(QStringLiteral("shown.quelda")));
    return document;
}

// Sends a press and release of Shift to the application object itself. No widget or block receives
// it and no text is typed, so the one thing it can affect is code that watches the application's
// events.
void sendKeyStroke()
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    // sendEvent() delivers before it returns, which is what allows the two events to live on the
    // stack; postEvent() would need them on the heap.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &press);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &release);
}

} // namespace

void tst_SceneDocumentBinderCommands::initTestCase()
{
    // The path is registered before the thread pool is first asked for, so that the dictionaries
    // of the source tree can be found by whatever loads them from then on.
    Spelling::Loader::addDictionaryPath(TestSupport::sourcePath(QStringLiteral("dictionaries")));
    QVERIFY(SpellCheckThreadPool::instance() != nullptr);
    SupportedLanguages *languages = LanguageEngine::instance()->supportedLanguages();
    // The list of languages fills after the engine is created, so the test waits for it; adding
    // Latin comes after that.
    QTRY_VERIFY_WITH_TIMEOUT(languages->count() > 0, 30000);
    // Latin is needed by suggestionsFollowTheActiveLanguage(), which switches to it. A negative
    // result means that the language was not added.
    QVERIFY(languages->addLanguage(QLocale::Latin) >= 0);
}

// Puts back the shared state that tests change: the active language, switched to Latin or Hindi by
// some, and the document's ignore list, filled by the spelling commands. Words added to the
// personal dictionary are not taken out here, so a test must not rely on such a word being unknown
// again.
void tst_SceneDocumentBinderCommands::cleanup()
{
    LanguageEngine::instance()->supportedLanguages()->setActiveLanguageCode(QLocale::English);
    QueldaDocument::instance()->setSpellCheckIgnoreList({});
    // Lets the reactions queued by the two resets run now, and not in the middle of the next test.
    processEvents();
}

// The column "type" is the type of the first paragraph, and "next" is both what the binder must
// announce and what tab() must make of it. A cue alternates with Action outside a pair but stays a
// cue inside one, where another type would take a speaker away from the pair.
void tst_SceneDocumentBinderCommands::tabCyclesParagraphTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("inDualDialogue");
    QTest::addColumn<int>("next");
    QTest::addColumn<QString>("label");

    const QString arrow = QStringLiteral("\u2192");
    QTest::newRow("action") << int(SceneElement::Action) << false << int(SceneElement::Character)
                            << "Action" + arrow + "Character";
    QTest::newRow("character") << int(SceneElement::Character) << false
                               << int(SceneElement::Action) << "Character" + arrow + "Action";
    QTest::newRow("character in a dual dialogue")
        << int(SceneElement::Character) << true << int(SceneElement::Character)
        << "Character" + arrow + "Character";
    QTest::newRow("dialogue") << int(SceneElement::Dialogue) << false
                              << int(SceneElement::Parenthetical)
                              << "Dialogue" + arrow + "Parenthetical";
    QTest::newRow("parenthetical") << int(SceneElement::Parenthetical) << false
                                   << int(SceneElement::Dialogue)
                                   << "Parenthetical" + arrow + "Dialogue";
    QTest::newRow("shot") << int(SceneElement::Shot) << false << int(SceneElement::Transition)
                          << "Shot" + arrow + "Transition";
    QTest::newRow("transition") << int(SceneElement::Transition) << false
                                << int(SceneElement::Action) << "Transition" + arrow + "Action";
    // A heading leads to itself: the label names it on both sides and tab() leaves the type as it
    // is.
    QTest::newRow("heading") << int(SceneElement::Heading) << false << int(SceneElement::Heading)
                             << "Scene Heading" + arrow + "Scene Heading";
}

void tst_SceneDocumentBinderCommands::tabCyclesParagraphTypes()
{
    QFETCH(int, type);
    QFETCH(bool, inDualDialogue);
    QFETCH(int, next);
    QFETCH(QString, label);

    BinderHarness harness;
    // Only the first paragraph varies. The other three complete a valid pair when the first is a
    // cue, which the dual dialogue row needs for createDualDialogue() to succeed.
    harness.addParagraphs({ { SceneElement::Type(type), "ANN" },
        { SceneElement::Dialogue, "Hi." }, { SceneElement::Character, "BOB" },
        { SceneElement::Dialogue, "Yo." } });
    if (inDualDialogue)
        QVERIFY(harness.scene->createDualDialogue(harness.scene->elementAt(0)));
    harness.binder->setRenderDualDialogues(false);
    harness.bind();
    // Before the cursor has been placed there is no current paragraph, so there is no next format:
    // the number is -1 and the label is the general one.
    QCOMPARE(harness.binder->nextTabFormat(), -1);
    QCOMPARE(harness.binder->nextTabFormatAsString(), QStringLiteral("Change Format"));

    // Position 1 lies inside "ANN", which makes the first paragraph the current one.
    harness.binder->setCursorPosition(1);
    QCOMPARE(harness.binder->nextTabFormat(), next);
    QCOMPARE(harness.binder->nextTabFormatAsString(), label);

    QSignalSpy changed(harness.binder.get(), &SceneDocumentBinder::nextTabFormatChanged);
    harness.binder->tab();
    QCOMPARE(int(harness.scene->elementAt(0)->type()), next);
    // This holds for the rows whose type stays the same too, the heading and the cue in a pair:
    // the signal is expected after a tab() even if the paragraph looks unchanged.
    QVERIFY(!changed.isEmpty());
}

// Repeated tabs walk on through the types. The binder does this by remembering the step it last
// took, because the type alone would lead back: a plain cue goes to Action, as the table of the
// previous test has it.
void tst_SceneDocumentBinderCommands::tabRemembersItsLastStepUntilTheParagraphIsReformatted()
{
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "ann" } });
    harness.bind();
    harness.binder->setCursorPosition(1);

    harness.binder->tab();
    QCOMPARE(harness.binder->currentElement()->type(), SceneElement::Character);
    // Read before any event is processed, so the step is still remembered: the cue that tab() just
    // made goes on to Transition and not back to Action.
    QCOMPARE(harness.binder->nextTabFormat(), int(SceneElement::Transition));

    // The new type's block format arrives as a change of the document, which forgets the step.
    QTRY_COMPARE_WITH_TIMEOUT(harness.binder->nextTabFormat(), int(SceneElement::Action), 30000);
    // With the step forgotten, backtab() has nothing to go back to, and the paragraph stays a cue.
    harness.binder->backtab();
    QCOMPARE(harness.binder->currentElement()->type(), SceneElement::Character);
}

// The selection runs from the "w" of "world" (offset 6) to the end of "second" (offset 6 of the
// next paragraph), so it covers part of two paragraphs. The words outside it, "hello" and "part",
// must keep their case.
void tst_SceneDocumentBinderCommands::changeTextCaseOfASelection()
{
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "hello world" },
        { SceneElement::Action, "second part" } });
    // Capitalising sentences would turn "hello" and "second" into "Hello" and "Second" on its own
    // and so spoil the comparison.
    harness.binder->setAutoCapitalizeSentences(false);
    harness.bind();
    harness.binder->setCursorPosition(harness.positionIn(1, 6));
    harness.select(harness.positionIn(0, 6), harness.positionIn(1, 6));

    QVERIFY(harness.binder->changeTextCase(SceneDocumentBinder::UpperCase));
    QCOMPARE(harness.paragraphTexts(), (QStringList { "hello WORLD", "SECOND part" }));
    // Nothing is selected again here: the first change has to leave the selection in place, or the
    // second would act on a single word at most.
    QVERIFY(harness.binder->changeTextCase(SceneDocumentBinder::LowerCase));
    QCOMPARE(harness.paragraphTexts(), (QStringList { "hello world", "second part" }));
}

void tst_SceneDocumentBinderCommands::changeTextCaseOfAWord_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("text");

    // "alpha beta" followed by two typed blanks.
    QTest::newRow("in a word") << 7 << true << "alpha BETA";
    // Offset 12 is the end of the block, ten characters and two blanks. No word touches the cursor
    // there, so the command must report false and not reach back to "beta".
    QTest::newRow("after trailing blanks") << 12 << false << "alpha beta";
}

void tst_SceneDocumentBinderCommands::changeTextCaseOfAWord()
{
    QFETCH(int, offset);
    QFETCH(bool, changed);
    QFETCH(QString, text);

    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "alpha beta" } });
    harness.binder->setAutoCapitalizeSentences(false);
    harness.bind();
    // The blanks are typed after binding because the block keeps them, which makes offset 12
    // valid, while the paragraph text compared at the end comes without them.
    harness.type(10, QStringLiteral("  "));
    harness.binder->setCursorPosition(offset);
    QCOMPARE(harness.binder->changeTextCase(SceneDocumentBinder::UpperCase), changed);
    QCOMPARE(harness.paragraphTexts(), QStringList { text });
}

// An empty "reason" means that no failure may be reported. "result" is expected from both the
// question whether toggling is possible and the toggle itself, so the two cannot drift apart.
void tst_SceneDocumentBinderCommands::toggleDualDialogue_data()
{
    QTest::addColumn<QList<Paragraph>>("paragraphs");
    QTest::addColumn<bool>("paired");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("pairedAfter");

    const QList<Paragraph> twoRuns { { SceneElement::Character, "ANN" },
        { SceneElement::Dialogue, "Hi." }, { SceneElement::Character, "BOB" },
        { SceneElement::Dialogue, "Yo." } };
    QTest::newRow("creates a pair") << twoRuns << false << true << QString() << true;
    QTest::newRow("dissolves a pair") << twoRuns << true << true << QString() << false;
    // The action line follows ANN's speech directly, so there is no next cue with a line of its
    // own to fill the right side.
    QTest::newRow("needs a second speaker")
        << QList<Paragraph> { { SceneElement::Character, "ANN" }, { SceneElement::Dialogue, "Hi." },
               { SceneElement::Action, "She leaves." } }
        << false << false << "Next character must have non-empty dialogue content." << false;
    QTest::newRow("needs a dialogue run")
        << QList<Paragraph> { { SceneElement::Action, "Rain." } } << false << false
        << "Element must be part of a character dialogue run." << false;
}

void tst_SceneDocumentBinderCommands::toggleDualDialogue()
{
    QFETCH(QList<Paragraph>, paragraphs);
    QFETCH(bool, paired);
    QFETCH(bool, result);
    QFETCH(QString, reason);
    QFETCH(bool, pairedAfter);

    BinderHarness harness;
    harness.addParagraphs(paragraphs);
    if (paired)
        QVERIFY(harness.scene->createDualDialogue(harness.scene->elementAt(0)));
    harness.binder->setRenderDualDialogues(false);
    harness.bind();
    // Toggling starts from the paragraph at the cursor, here the first one: the left cue in three
    // rows and the lone action in the last.
    harness.binder->setCursorPosition(1);
    QCOMPARE(harness.binder->canToggleDualDialogue(), result);

    // The spy is made after canToggleDualDialogue() was asked, so it counts the signals of the
    // toggle alone.
    QSignalSpy failures(harness.binder.get(), &SceneDocumentBinder::toggleDualDialogueFailureReason);
    QCOMPARE(harness.binder->toggleDualDialogue(), result);
    QCOMPARE(failures.count(), reason.isEmpty() ? 0 : 1);
    // first() needs a list that is not empty, so it is reached only in rows that expect a signal.
    if (!reason.isEmpty())
        QCOMPARE(failures.first().first().toString(), reason);
    processEvents();
    QCOMPARE(harness.scene->hasDualDialogues(), pairedAfter);
    // The scene knows of the pair as soon as events are processed, but the binder's idea of the
    // pair at the cursor may follow later, so this one is waited for.
    QTRY_COMPARE_WITH_TIMEOUT(harness.binder->currentDualDialogue() != nullptr, pairedAfter, 30000);
}

// A menu's toggle names its paragraph: it acts there, wherever the cursor is.
void tst_SceneDocumentBinderCommands::toggleDualDialogueOfAParagraph()
{
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Character, "ANN" }, { SceneElement::Dialogue, "Hi." },
        { SceneElement::Character, "BOB" }, { SceneElement::Dialogue, "Yo." } });
    harness.bind();
    // Position -1 takes the cursor out of the document, which leaves no current paragraph for the
    // plain toggle to act on.
    harness.binder->setCursorPosition(-1);
    QCOMPARE(harness.binder->currentElement(), nullptr);
    QSignalSpy failures(
        harness.binder.get(), &SceneDocumentBinder::toggleDualDialogueFailureReason);
    QVERIFY(!harness.binder->toggleDualDialogue());
    QVERIFY(!harness.binder->toggleDualDialogueOf(nullptr));
    // Having no paragraph at all is refused silently. A reason is reported only when there is a
    // paragraph that cannot be used, as the stranger below shows.
    QCOMPARE(failures.count(), 0);

    QVERIFY(harness.binder->toggleDualDialogueOf(harness.scene->elementAt(0)));
    QCOMPARE(harness.scene->dualDialogues().size(), 1);
    // Element 2 is BOB's cue, so the toggle has looked past ANN's line to find the second speaker.
    QCOMPARE(harness.scene->dualDialogues().first()->rightCharacter(), harness.scene->elementAt(2));
    // Element 3 is BOB's line, not a cue: a paragraph on the right side dissolves the pair just as
    // the left cue would.
    QVERIFY(harness.binder->toggleDualDialogueOf(harness.scene->elementAt(3)));
    processEvents();
    QVERIFY(!harness.scene->hasDualDialogues());

    // A cue of another scene has a valid type but no place in this one. The count of 1 afterwards
    // also shows that the two successful toggles reported nothing.
    Scene other;
    SceneElement *stranger = other.appendElement(QStringLiteral("CAL"), SceneElement::Character);
    QVERIFY(!harness.binder->toggleDualDialogueOf(stranger));
    QCOMPARE(failures.count(), 1);
    QCOMPARE(
        failures.first().first().toString(), QStringLiteral("Element is not part of this scene."));
}

// "at" is the index of the paragraph that holds the cursor, and "left" tells whether the command
// may end the pair there. Both conditions are needed, and the rows fail one at a time: the
// paragraph must be the last of the pair and must have no words.
void tst_SceneDocumentBinderCommands::leaveDualDialogueAtItsEnd_data()
{
    QTest::addColumn<QList<Paragraph>>("paragraphs");
    QTest::addColumn<int>("at");
    QTest::addColumn<bool>("left");

    const Paragraph ann { SceneElement::Character, "ANN" };
    const Paragraph hi { SceneElement::Dialogue, "Hi." };
    const Paragraph bob { SceneElement::Character, "BOB" };
    const Paragraph yo { SceneElement::Dialogue, "Yo." };
    // The text is two characters long, yet it counts as empty because nothing stands between the
    // brackets; "(beat)" is the counterpart that does not.
    const Paragraph brackets { SceneElement::Parenthetical, "()" };
    const Paragraph beat { SceneElement::Parenthetical, "(beat)" };
    const Paragraph emptyLine { SceneElement::Dialogue, "" };
    using Paragraphs = QList<Paragraph>;
    QTest::newRow("brackets of an empty parenthetical at the end")
        << Paragraphs { ann, hi, bob, yo, brackets } << 4 << true;
    QTest::newRow("empty dialogue line at the end")
        << Paragraphs { ann, hi, bob, yo, emptyLine } << 4 << true;
    QTest::newRow("parenthetical with words at the end")
        << Paragraphs { ann, hi, bob, yo, beat } << 4 << false;
    QTest::newRow("empty parenthetical before the second speaker")
        << Paragraphs { ann, hi, brackets, bob, yo } << 2 << false;
    QTest::newRow("the last line, with words") << Paragraphs { ann, hi, bob, yo } << 3 << false;
}

// Return on the empty last paragraph of a pair ends the pair: the paragraph becomes an empty
// action line after it, and the pair stands; one undo step takes it back into the pair.
void tst_SceneDocumentBinderCommands::leaveDualDialogueAtItsEnd()
{
    QFETCH(QList<Paragraph>, paragraphs);
    QFETCH(int, at);
    QFETCH(bool, left);

    BinderHarness harness;
    SceneDualDialogue *dd = harness.bindWithDualDialogue(paragraphs, 0);
    QVERIFY(dd != nullptr);
    SceneElement *paragraph = harness.scene->elementAt(at);
    // The offset is limited to the length of the text: it is 1 for "()", between the brackets, and
    // 0 for the empty dialogue line, which has no offset 1.
    harness.binder->setCursorPosition(harness.positionIn(at, qMin(1, paragraph->text().size())));
    QCOMPARE(harness.binder->currentElement(), paragraph);
    const QList<int> types = harness.paragraphTypes();
    const QStringList texts = harness.paragraphTexts();

    QCOMPARE(harness.binder->leaveDualDialogue(), left);
    processEvents();
    // Compares the pointer and not just the number: the pair must be the same object as before,
    // not one dissolved and made anew.
    QCOMPARE(harness.scene->dualDialogues(), QList<SceneDualDialogue *>({ dd }));
    // A refusal must leave no trace, so types and texts are compared with those taken before the
    // call.
    if (!left) {
        QCOMPARE(harness.paragraphTypes(), types);
        QCOMPARE(harness.paragraphTexts(), texts);
        return;
    }
    QCOMPARE(paragraph->type(), SceneElement::Action);
    QCOMPARE(paragraph->text(), QString());
    // The brackets have to go from the block as well as from the paragraph; otherwise the two
    // sides would no longer agree.
    QCOMPARE(harness.blockOf(at).text(), QString());
    QVERIFY(!dd->contains(paragraph));
    // The pair shrinks by one paragraph. With "at" being 4, its end moves back to element 3,
    // "Yo.".
    QCOMPARE(dd->lastElement(), harness.scene->elementAt(at - 1));
    QCOMPARE(harness.binder->currentElement(), paragraph);
    QTRY_COMPARE_WITH_TIMEOUT(harness.binder->currentDualDialogue(), nullptr, 30000);

    // A single undo is the whole point: the change of type, the removed brackets and the leaving
    // of the pair have to be one step on the stack.
    harness.undoStack->undo();
    processEvents();
    QCOMPARE(harness.paragraphTypes(), types);
    QCOMPARE(harness.paragraphTexts(), texts);
    // The pair and the paragraph are looked up in the scene again, since undoing may have rebuilt
    // either of them and the earlier pointers would then prove nothing.
    QCOMPARE(harness.scene->dualDialogues().size(), 1);
    QVERIFY(harness.scene->dualDialogues().first()->contains(harness.scene->elementAt(at)));
}

// What decides is whether both speakers still have a cue and a line of dialogue after the change.
// A paragraph at the end may go, because "Yo." still serves BOB; a paragraph in the middle may
// not.
void tst_SceneDocumentBinderCommands::paragraphTypeInADualDialogue_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("allowed");

    // ANN, "Hi.", BOB, "Yo.", "()", then an action: the pair ends with the brackets.
    QTest::newRow("the end leaves the pair") << 4 << int(SceneElement::Action) << true;
    QTest::newRow("the end starts a new speech") << 4 << int(SceneElement::Character) << true;
    QTest::newRow("the brackets become a line") << 4 << int(SceneElement::Dialogue) << true;
    // Setting the type that a paragraph already has changes nothing, so it is allowed even on a
    // cue that may not become anything else.
    QTest::newRow("the second cue stays a cue") << 2 << int(SceneElement::Character) << true;
    // As an action, this paragraph would leave the pair without its second speaker.
    QTest::newRow("the second cue") << 2 << int(SceneElement::Action) << false;
    QTest::newRow("the first speech's only line") << 1 << int(SceneElement::Transition) << false;
    // A parenthetical may stand in a speech, but BOB would then have two of them, "Yo." and "()",
    // and no dialogue.
    QTest::newRow("the second speech's only line")
        << 3 << int(SceneElement::Parenthetical) << false;
    QTest::newRow("the action after the pair") << 5 << int(SceneElement::Shot) << true;
}

// A change of type is refused only where it would break a pair.
void tst_SceneDocumentBinderCommands::paragraphTypeInADualDialogue()
{
    QFETCH(int, at);
    QFETCH(int, type);
    QFETCH(bool, allowed);

    BinderHarness harness;
    const QList<Paragraph> paragraphs { { SceneElement::Character, "ANN" },
        { SceneElement::Dialogue, "Hi." }, { SceneElement::Character, "BOB" },
        { SceneElement::Dialogue, "Yo." }, { SceneElement::Parenthetical, "()" },
        { SceneElement::Action, "They part." } };
    QVERIFY(harness.bindWithDualDialogue(paragraphs, 0) != nullptr);
    harness.binder->setCursorPosition(harness.positionIn(at, 1));
    QCOMPARE(harness.binder->currentElement(), harness.scene->elementAt(at));

    // The binder answers for the paragraph at the cursor and the scene for the paragraph it is
    // given. They are asked about the same one and must agree.
    QCOMPARE(harness.binder->canChangeParagraphType(type), allowed);
    QCOMPARE(
        harness.scene->typeChangeKeepsDualDialogue(harness.scene->elementAt(at), type), allowed);
    // What was allowed, the scene keeps.
    if (allowed) {
        // The change is made on the scene directly, past the binder, to see that the pair survives
        // it. Rows that are refused are not tried.
        harness.scene->elementAt(at)->setType(SceneElement::Type(type));
        processEvents();
        QCOMPARE(harness.scene->dualDialogues().size(), 1);
    }
}

// The pair covers elements 1 to 4, with an action on either side, so its rectangle can be measured
// against both neighbours: it starts level with ANN's cue and must not reach into "After.".
void tst_SceneDocumentBinderCommands::dualDialogueRectangle()
{
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "Intro." }, { SceneElement::Character, "ANN" },
        { SceneElement::Dialogue, "Hi." }, { SceneElement::Character, "BOB" },
        { SceneElement::Dialogue, "Yo." }, { SceneElement::Action, "After." } });
    SceneDualDialogue *dd = harness.scene->createDualDialogue(harness.scene->elementAt(1));
    harness.binder->setRenderDualDialogues(false);
    harness.bind();

    const QRectF rect = harness.binder->evalDualDialogueRect(dd);
    const QRectF ann = harness.binder->sceneElementBoundingRect(harness.scene->elementAt(1));
    const QRectF after = harness.binder->sceneElementBoundingRect(harness.scene->elementAt(5));
    QVERIFY(!rect.isNull());
    QCOMPARE(rect.top(), ann.top());
    QVERIFY(rect.bottom() <= after.top());
    // The cursor was not placed in this test, so there is no current pair, although the scene has
    // one.
    QVERIFY(harness.binder->evalCurrentDualDialogueRect().isNull());

    Scene other;
    other.appendElement(QStringLiteral("CAL"), SceneElement::Character);
    other.appendElement(QStringLiteral("One."), SceneElement::Dialogue);
    other.appendElement(QStringLiteral("DEE"), SceneElement::Character);
    other.appendElement(QStringLiteral("Two."), SceneElement::Dialogue);
    // This pair is complete and valid, but its paragraphs have no blocks in this binder's
    // document, so the rectangle is null and not a wrong one.
    QVERIFY(harness.binder->evalDualDialogueRect(other.createDualDialogue(other.elementAt(0))).isNull());
}

void tst_SceneDocumentBinderCommands::spellingStateAtTheCursor()
{
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "The wrld turns." } });
    harness.bind();
    // Checking runs in the background. The cursor is placed only when its result is in, so that
    // the state at the cursor can be expected at once and without a wait.
    QTRY_VERIFY_WITH_TIMEOUT(!harness.scene->elementAt(0)->spellCheck()->fragments().isEmpty(), 30000);

    QSignalSpy misspelled(harness.binder.get(), &SceneDocumentBinder::wordUnderCursorIsMisspelledChanged);
    // In "The wrld turns." the wrong word fills offsets 4 to 8, so 6 is inside it; 12, used below,
    // is inside "turns".
    harness.binder->setCursorPosition(6);
    QVERIFY(harness.binder->isWordUnderCursorIsMisspelled());
    QVERIFY(harness.binder->spellingSuggestions().contains(QStringLiteral("world")));
    // Arriving at the word gives one notification, for the change from false to true, and none for
    // the suggestions that come with it.
    QCOMPARE(misspelled.count(), 1);

    harness.binder->setCursorPosition(12);
    QVERIFY(!harness.binder->isWordUnderCursorIsMisspelled());
    QVERIFY(harness.binder->spellingSuggestions().isEmpty());
    // The word at the cursor is known whether or not it is misspelled; only the suggestions are
    // empty for a correct one.
    QCOMPARE(harness.binder->wordUnderCursor(), QStringLiteral("turns"));
}

// The writer changes a word and leaves the cursor in it: the paragraph's check, which
// reports later, judges the word at the cursor again, both ways.
void tst_SceneDocumentBinderCommands::lateSpellingResultReachesTheCursor()
{
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "The world turns." } });
    harness.bind();
    // Without live checking an edit would not cause the paragraph to be checked again, and both
    // waits below would run out.
    harness.binder->setLiveSpellCheckEnabled(true);
    QTextCursor cursor(harness.doc);

    // Offset 5 is the "o" of "world", so this makes "wrld". The cursor then goes to 6, still
    // inside the word.
    cursor.setPosition(5);
    cursor.deleteChar();
    harness.binder->setCursorPosition(6);
    // The check has not reported yet, so the word still counts as correct. This is what proves
    // that the later change comes from the result and not from moving the cursor.
    QVERIFY(!harness.binder->isWordUnderCursorIsMisspelled());
    QTRY_VERIFY_WITH_TIMEOUT(harness.binder->isWordUnderCursorIsMisspelled(), 30000);
    QVERIFY(harness.binder->spellingSuggestions().contains(QStringLiteral("world")));
    // The result must update the state around the cursor without moving the cursor itself.
    QCOMPARE(harness.binder->cursorPosition(), 6);

    cursor.setPosition(5);
    cursor.insertText(QStringLiteral("o"));
    // With the "o" back, the word is one letter longer, and offset 7 lies inside "world" again.
    harness.binder->setCursorPosition(7);
    QTRY_VERIFY_WITH_TIMEOUT(!harness.binder->isWordUnderCursorIsMisspelled(), 30000);
    QVERIFY(harness.binder->spellingSuggestions().isEmpty());
    QCOMPARE(harness.paragraphTexts(), QStringList { QStringLiteral("The world turns.") });
}

// The active language decides the order of the suggestions, not which ones there are: "wrlda"
// comes after "world" in English and first in Latin, and both lists have the same length.
void tst_SceneDocumentBinderCommands::suggestionsFollowTheActiveLanguage()
{
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "wrld" } });
    harness.bind();
    QTRY_VERIFY_WITH_TIMEOUT(!harness.scene->elementAt(0)->spellCheck()->fragments().isEmpty(), 30000);

    const QStringList english = harness.binder->spellingSuggestionsForWordAt(1);
    QVERIFY(english.contains(QStringLiteral("wrlda")));
    QVERIFY(english.indexOf(QStringLiteral("world")) < english.indexOf(QStringLiteral("wrlda")));

    // The paragraph is not checked again after the switch. The suggestions are asked for directly,
    // so they have to be put in order when they are requested.
    LanguageEngine::instance()->supportedLanguages()->setActiveLanguageCode(QLocale::Latin);
    const QStringList latin = harness.binder->spellingSuggestionsForWordAt(1);
    QCOMPARE(latin.first(), QStringLiteral("wrlda"));
    QCOMPARE(latin.size(), english.size());
    // A position outside the document gives an empty list.
    QVERIFY(harness.binder->spellingSuggestionsForWordAt(-1).isEmpty());
}

void tst_SceneDocumentBinderCommands::spellingCommands()
{
    const QString invented = QStringLiteral("Blorptastic");
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "Teh wrld is " + invented + " here." } });
    harness.bind();
    // The three marked words are "Teh", "wrld" and the invented one. Waiting for all of them
    // matters, because the commands below act only on a word that is marked.
    QTRY_VERIFY_WITH_TIMEOUT(harness.scene->elementAt(0)->spellCheck()->fragments().size() == 3, 30000);

    // "The" is as long as "Teh", so the offsets of the other words stay valid: "wrld" from 4 and
    // the invented word from 12.
    harness.binder->replaceWordAt(1, QStringLiteral("The"));
    QCOMPARE(harness.paragraphTexts().first(), "The wrld is " + invented + " here.");

    // A correct word is left alone, whatever the replacement.
    const int here = int(harness.paragraphTexts().first().indexOf(QStringLiteral("here")));
    // "here" starts at offset 24, so this aims at its second letter, inside a word that carries no
    // mark.
    harness.binder->replaceWordAt(here + 1, QStringLiteral("there"));
    harness.binder->addWordAtPositionToIgnoreList(here + 1);
    QCOMPARE(harness.paragraphTexts().first(), "The wrld is " + invented + " here.");
    QVERIFY(QueldaDocument::instance()->spellCheckIgnoreList().isEmpty());

    harness.binder->setCursorPosition(6);
    harness.binder->addWordUnderCursorToIgnoreList();
    // Only "wrld" is on the list: the attempt on "here" left nothing behind, and ignoring a word
    // does not touch the text.
    QCOMPARE(QueldaDocument::instance()->spellCheckIgnoreList(), QStringList { "wrld" });
    QCOMPARE(harness.paragraphTexts().first(), "The wrld is " + invented + " here.");
    // The mark at the cursor goes at once, without waiting for the paragraph to be checked again.
    QVERIFY(!harness.binder->isWordUnderCursorIsMisspelled());

    harness.binder->addWordAtPositionToDictionary(14);
    // The list is read back from disk right after the command, so a word has to be written out
    // when it is added, not when the program ends.
    QFile list(Spelling::Speller::personalWordListPath());
    QVERIFY(list.open(QFile::ReadOnly));
    QVERIFY(list.readAll().contains(invented.toUtf8()));
    QCOMPARE(harness.paragraphTexts().first(), "The wrld is " + invented + " here.");
}

// Both commands accept a word, one for the user and one for this document. Their effect on the
// marks must be the same, so they share a test.
void tst_SceneDocumentBinderCommands::acceptedWordLosesItsMark_data()
{
    QTest::addColumn<bool>("dictionary");
    QTest::addColumn<QString>("word"); // one of its own per row: the dictionary stays
    QTest::newRow("added to the dictionary") << true << "Quorbly";
    QTest::newRow("added to the ignore list") << false << "Zindrel";
}

void tst_SceneDocumentBinderCommands::acceptedWordLosesItsMark()
{
    QFETCH(bool, dictionary);
    QFETCH(QString, word);

    BinderHarness harness;
    const QString text = QStringLiteral("Teh ") + word + QStringLiteral(" door.");
    harness.addParagraphs({ { SceneElement::Action, text } });
    harness.bind();
    // The service is fetched once and watched through both checks, so the second result has to
    // arrive in the same object.
    SpellCheckService *check = harness.scene->elementAt(0)->spellCheck();
    QTRY_VERIFY_WITH_TIMEOUT(check->fragments().size() == 2, 30000);

    // "Teh " takes offsets 0 to 3, so 6 is inside the second word in both rows.
    harness.binder->setCursorPosition(6);
    QVERIFY(harness.binder->isWordUnderCursorIsMisspelled());
    if (dictionary)
        harness.binder->addWordUnderCursorToDictionary();
    else
        harness.binder->addWordUnderCursorToIgnoreList();
    QVERIFY(!harness.binder->isWordUnderCursorIsMisspelled());

    // Checked again: only "Teh" stays marked, also when the cursor comes back.
    QTRY_VERIFY_WITH_TIMEOUT(check->fragments().size() == 1, 30000);
    // A start of 0 identifies the remaining mark as "Teh"; the count alone could also mean that
    // the wrong one was removed.
    QCOMPARE(check->fragments().first().start(), 0);
    // Leaving the word and coming back makes the binder judge it afresh, from the new result,
    // instead of keeping the state that the command set.
    harness.binder->setCursorPosition(1);
    harness.binder->setCursorPosition(6);
    QVERIFY(!harness.binder->isWordUnderCursorIsMisspelled());
    QCOMPARE(harness.paragraphTexts(), QStringList { text });
}

// "cursor", "start" and "end" are offsets in the typed paragraph, and -1 stands for no prefix. The
// mode follows from the paragraph's type and, for a cue, also from the side of the opening bracket
// the cursor is on.
void tst_SceneDocumentBinderCommands::completion_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("firstHint");
    QTest::addColumn<QString>("firstPriorityHint");

    const int character = SceneElement::Character;
    QTest::newRow("name at its end")
        << character << "GUARD" << 5 << int(SceneDocumentBinder::CharacterNameCompletionMode)
        << "GUARD" << 0 << 5 << "GUARD" << "GUARD";
    // The bracket of "GUARD (V" is at offset 6, so the extension begins at 7 and the prefix is the
    // single letter up to the cursor at 8.
    QTest::newRow("extension at its end")
        << character << "GUARD (V" << 8
        << int(SceneDocumentBinder::CharacterBracketNotationCompletionMode) << "V" << 7 << 8
        << "V.O." << "V.O.";
    // The prefix stops at the cursor, "GU", but its range runs on to 5, the end of the name. The
    // blank and the extension after it stay outside.
    QTest::newRow("name before the extension")
        << character << "GUARD (V" << 2 << int(SceneDocumentBinder::CharacterNameCompletionMode)
        << "GU" << 0 << 5 << "GUARD" << "GUARD";
    // With no name before the bracket there is nothing to extend, so the paragraph is still
    // completed as a name, and the two characters are its prefix.
    QTest::newRow("bracket marker alone")
        << character << " (" << 2 << int(SceneDocumentBinder::CharacterNameCompletionMode) << " ("
        << 0 << 2 << "GUARD" << "GUARD";
    // Moving inside an unchanged prefix keeps the end stored with it.
    QTest::newRow("shot") << int(SceneElement::Shot) << "CLOSE" << 3
                          << int(SceneDocumentBinder::ShotCompletionMode) << "CLOSE" << 0 << 5
                          << "CLOSE UP" << QString();
    QTest::newRow("transition") << int(SceneElement::Transition) << "CUT" << 3
                                << int(SceneDocumentBinder::TransitionCompletionMode) << "CUT" << 0
                                << 3 << "CUT TO:" << QString();
    // An action offers no completion, which means no mode, no prefix and no hints.
    QTest::newRow("action") << int(SceneElement::Action) << "GUARD" << 5
                            << int(SceneDocumentBinder::NoCompletionMode) << QString() << -1 << -1
                            << QString() << QString();
}

void tst_SceneDocumentBinderCommands::completion()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(int, mode);
    QFETCH(QString, prefix);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, firstHint);
    QFETCH(QString, firstPriorityHint);

    BinderHarness harness;
    // The first cue gives "GUARD" a place of its own in the scene. Without it, the name typed in
    // the third paragraph would be left out of the hints as the cue being typed.
    harness.addParagraphs({ { SceneElement::Character, "GUARD" }, { SceneElement::Dialogue, "Halt." },
        { SceneElement::Type(type), QString() } });
    harness.binder->setCharacterNames({ "GUARD", "KING" });
    harness.binder->setShots({ "CLOSE UP", "WIDE" });
    harness.binder->setTransitions({ "CUT TO:", "FADE OUT." });
    // Polishing rewrites a cue, closing its bracket for example, and would move the offsets that
    // the table expects.
    harness.binder->setAutoPolishParagraphs(false);
    harness.bind();
    // A previous non-empty prefix, which an Action paragraph must clear.
    harness.binder->setCursorPosition(harness.positionIn(0, 5));
    QCOMPARE(harness.binder->completionPrefix(), QStringLiteral("GUARD"));

    harness.type(harness.positionIn(2, 0), text);
    harness.binder->setCursorPosition(harness.positionIn(2, cursor));

    const int base = harness.positionIn(2, 0);
    QCOMPARE(int(harness.binder->completionMode()), mode);
    QCOMPARE(harness.binder->completionPrefix(), prefix);
    // The binder reports positions in the document, so the offsets of the table are moved by the
    // start of the paragraph; -1 is passed on unchanged.
    QCOMPARE(harness.binder->completionPrefixStart(), start < 0 ? -1 : base + start);
    QCOMPARE(harness.binder->completionPrefixEnd(), end < 0 ? -1 : base + end);
    QCOMPARE(harness.binder->hasCompletionPrefixBoundary(), start >= 0);
    // value(0) gives an empty string for an empty list, so the rows without hints need no case of
    // their own.
    QCOMPARE(harness.binder->autoCompleteHints().value(0), firstHint);
    QCOMPARE(harness.binder->priorityAutoCompleteHints().value(0), firstPriorityHint);
    // The extensions come from none of the lists set above. The number is exact, so a change to
    // the built-in extensions has to be made here too.
    if (mode == SceneDocumentBinder::CharacterBracketNotationCompletionMode)
        QCOMPARE(harness.binder->autoCompleteHints().size(), 14);
}

void tst_SceneDocumentBinderCommands::completionClearsWithoutFocus()
{
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Character, "GUA" } });
    harness.binder->setCharacterNames({ "GUARD" });
    harness.bind();
    harness.binder->setCursorPosition(3);
    QCOMPARE(harness.binder->completionMode(), SceneDocumentBinder::CharacterNameCompletionMode);

    // Taking the cursor away stands for losing the focus: hints, prefix and start are cleared.
    harness.binder->setCursorPosition(-1);
    QVERIFY(harness.binder->autoCompleteHints().isEmpty());
    QVERIFY(harness.binder->completionPrefix().isEmpty());
    QCOMPARE(harness.binder->completionPrefixStart(), -1);
    // The mode alone survives and still tells what kind of completion was last active, so it
    // cannot be used to find out whether there are hints.
    QCOMPARE(harness.binder->completionMode(), SceneDocumentBinder::CharacterNameCompletionMode);
}

// One row for each list the binder is given: names, shots and transitions.
void tst_SceneDocumentBinderCommands::completionTakesListsThatArriveLater_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("candidate");

    QTest::newRow("character names") << int(SceneElement::Character) << "GUARD";
    QTest::newRow("shots") << int(SceneElement::Shot) << "WIDE";
    QTest::newRow("transitions") << int(SceneElement::Transition) << "CUT TO:";
}

// The document's lists may be gathered only after the cursor entered the paragraph.
void tst_SceneDocumentBinderCommands::completionTakesListsThatArriveLater()
{
    QFETCH(int, type);
    QFETCH(QString, candidate);

    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Type(type), QString() } });
    harness.binder->setAutoPolishParagraphs(false);
    harness.bind();
    // The paragraph is empty, so the prefix is too, and the hints are empty only because no list
    // has been set.
    harness.binder->setCursorPosition(0);
    QVERIFY(harness.binder->autoCompleteHints().isEmpty());

    if (type == SceneElement::Character)
        harness.binder->setCharacterNames({ candidate });
    else if (type == SceneElement::Shot)
        harness.binder->setShots({ candidate });
    else
        harness.binder->setTransitions({ candidate });
    // The cursor has not moved since, so setting a list must itself refresh the hints. An empty
    // prefix lets the candidate through.
    QCOMPARE(harness.binder->autoCompleteHints(), QStringList { candidate });
}

// The document's list holds a cue as soon as it is typed; as a whole name it would close the
// list on the first letter.
void tst_SceneDocumentBinderCommands::completionLeavesOutTheCueBeingTyped()
{
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Character, "GUARD" },
        { SceneElement::Dialogue, "Halt." }, { SceneElement::Character, "G" } });
    harness.binder->setCharacterNames({ "G", "GUARD", "KING" });
    harness.binder->setAutoPolishParagraphs(false);
    harness.bind();

    harness.binder->setCursorPosition(harness.positionIn(2, 1));
    QCOMPARE(harness.binder->completionPrefix(), QStringLiteral("G"));
    // "G" is on the list but comes from no cue except the one at the cursor, so it is left out.
    // "KING" stays although it does not begin with "G": the list is not narrowed by the prefix.
    QCOMPARE(harness.binder->autoCompleteHints(), QStringList({ "GUARD", "KING" }));
    QVERIFY(!harness.binder->priorityAutoCompleteHints().contains("G"));

    // A name that another cue gives stays, whole names closing the list as before.
    harness.type(harness.positionIn(2, 1), QStringLiteral("UARD"));
    QCOMPARE(harness.binder->completionPrefix(), QStringLiteral("GUARD"));
    QVERIFY(harness.binder->autoCompleteHints().contains("GUARD"));
}

void tst_SceneDocumentBinderCommands::capitalisationWaitsForAPauseInTyping()
{
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, QString() } });
    harness.binder->setSpellCheckEnabled(false);
    harness.bind();
    harness.binder->setCursorPosition(0);
    harness.type(0, QStringLiteral("the cat sat. a dog ran"));
    // Compared right after typing, before the delayed task has had a chance to run.
    QCOMPARE(harness.paragraphTexts().first(), QStringLiteral("the cat sat. a dog ran"));

    // Key strokes anywhere in the application hold the task back. They come
    // from a timer much shorter than the task's wait: Qt delivers the timers
    // that are due in the order they came due, however late it gets round to
    // them, so each stroke arrives before the wait it restarted could end.
    QTimer strokes;
    strokes.setTimerType(Qt::PreciseTimer);
    strokes.setInterval(100);
    QStringList seen;
    // Each tick notes the text first and then sends a stroke, which starts the wait again. The
    // eighth tick stops the timer and sends none, so the pause that lets the task run begins
    // there.
    connect(&strokes, &QTimer::timeout, this, [&] {
        seen << harness.paragraphTexts().first();
        if (seen.size() == 8)
            strokes.stop();
        else
            sendKeyStroke();
    });
    strokes.start();
    // The first tick comes only after 100 ms; this stroke covers the time until then.
    sendKeyStroke();
    QTRY_VERIFY_WITH_TIMEOUT(!strokes.isActive(), 30000);
    // Eight equal samples show that the text stayed as typed for as long as the strokes kept
    // coming.
    QCOMPARE(seen, QStringList(8, QStringLiteral("the cat sat. a dog ran")));

    QTRY_COMPARE_WITH_TIMEOUT(
        harness.paragraphTexts().first(), QStringLiteral("The cat sat. A dog ran"), 30000);
    QCOMPARE(harness.blockOf(0).text(), QStringLiteral("The cat sat. A dog ran"));
}

void tst_SceneDocumentBinderCommands::noCapitalisationInANonLatinLanguage()
{
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, QString() } });
    harness.binder->setSpellCheckEnabled(false);
    harness.bind();
    // Entering a paragraph activates its type's language; switch after that.
    harness.binder->setCursorPosition(0);
    SupportedLanguages *languages = LanguageEngine::instance()->supportedLanguages();
    languages->setActiveLanguageCode(QLocale::Hindi);
    QCOMPARE(languages->activeLanguageCode(), int(QLocale::Hindi));
    harness.type(0, QStringLiteral("the end."));
    // Waits until the task has run and is gone from the block. Only then does an unchanged text
    // mean that the language prevented the capitals, and not that the task was still to come.
    QTRY_VERIFY_WITH_TIMEOUT(!hasPendingTasks(harness.blockOf(0)), 30000);
    QCOMPARE(harness.paragraphTexts().first(), QStringLiteral("the end."));
}

void tst_SceneDocumentBinderCommands::characterIsPolishedAfterTheCursorLeaves()
{
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "Intro." }, { SceneElement::Character, QString() } });
    harness.binder->setSpellCheckEnabled(false);
    harness.bind();
    harness.type(harness.positionIn(1, 0), QStringLiteral("bob(v.o."));
    // The task runs while the cursor is still in the cue and must leave the half-typed name alone,
    // so the text is compared after the task is gone.
    QTRY_VERIFY_WITH_TIMEOUT(!hasPendingTasks(harness.blockOf(1)), 30000);
    QCOMPARE(harness.paragraphTexts().at(1), QStringLiteral("bob(v.o."));

    // Position 2 is in "Intro.", so the cursor has left the cue. Polishing then writes capitals,
    // puts a blank before the bracket and closes it.
    harness.binder->setCursorPosition(2);
    QTRY_COMPARE_WITH_TIMEOUT(harness.paragraphTexts().at(1), QStringLiteral("BOB (V.O.)"), 30000);
    QCOMPARE(harness.blockOf(1).text(), QStringLiteral("BOB (V.O.)"));
}

// Polishing paragraphs that the writer did not touch, as a scene shows, is the program's
// tidying: it does not make the document modified. The writer's typing does.
void tst_SceneDocumentBinderCommands::tidyingLeavesTheDocumentUnmodified()
{
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Character, "steel" },
        { SceneElement::Dialogue, "We go." }, { SceneElement::Character, "STEEL" },
        { SceneElement::Dialogue, "Now." } });
    harness.binder->setSpellCheckEnabled(false);
    QTemporaryDir folder;
    // The document is saved before the harness is bound, so any modification seen later comes from
    // showing and tidying the scene.
    QueldaDocument *document = showInSavedScreenplay(harness, folder);
    QVERIFY(!document->isModified());

    harness.bind();
    // The two cues differ only in case and no other speaker comes between them, so the second one
    // continues the first. Waiting for its mark makes sure that tidying has really changed a text.
    QTRY_COMPARE_WITH_TIMEOUT(harness.paragraphTexts().at(2), QStringLiteral("STEEL (CONT'D)"), 30000);
    QVERIFY(!document->isModified());

    // Offset 3 is just after "Now", before the full stop.
    harness.type(harness.positionIn(3, 3), QStringLiteral(" then"));
    QCOMPARE(harness.paragraphTexts().at(3), QStringLiteral("Now then."));
    QVERIFY(document->isModified());
}

// A cue that continues its speaker with an extension of its own ("(V.O.) (CONT'D)") shows
// unchanged; another speaker put before it takes away only the continuation.
void tst_SceneDocumentBinderCommands::cueWithTwoExtensionsStaysWhole()
{
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Character, "EDWARD" },
        { SceneElement::Dialogue, "Hello." }, { SceneElement::Character, "EDWARD (V.O.) (CONT'D)" },
        { SceneElement::Dialogue, "Still here." }, { SceneElement::Transition, "cut to:" } });
    harness.binder->setSpellCheckEnabled(false);
    QTemporaryDir folder;
    QueldaDocument *document = showInSavedScreenplay(harness, folder);

    harness.bind();
    // The transition shows that the scene was tidied.
    QTRY_COMPARE_WITH_TIMEOUT(harness.paragraphTexts().at(4), QStringLiteral("CUT TO:"), 30000);
    // The transition being done does not mean that the cue is, since each block has its own tasks.
    QTRY_VERIFY_WITH_TIMEOUT(!hasPendingTasks(harness.blockOf(2)), 30000);
    QCOMPARE(harness.paragraphTexts().at(2), QStringLiteral("EDWARD (V.O.) (CONT'D)"));
    QVERIFY(!document->isModified());

    const QList<Paragraph> others { { SceneElement::Character, "SANDRA" },
        { SceneElement::Dialogue, "Who is there?" } };
    // Inserting at 2 and then 3 keeps the two paragraphs in order and moves EDWARD's second cue
    // from index 2 to 4. Each has its type and text before it enters the scene, so the scene never
    // holds a half-made speech.
    for (int i = 0; i < others.size(); ++i) {
        auto *paragraph = new SceneElement;
        paragraph->setType(others.at(i).type);
        paragraph->setText(others.at(i).text);
        harness.scene->insertElementAt(paragraph, 2 + i);
    }
    QTRY_COMPARE_WITH_TIMEOUT(
        harness.paragraphTexts().at(4), QStringLiteral("EDWARD (V.O.)"), 30000);
    QCOMPARE(harness.blockOf(4).text(), QStringLiteral("EDWARD (V.O.)"));
}

// The writer types another speaker's speech before a cue that continues its speaker: the
// tidying takes the cue's CONT'D away as the speech is typed. Undoing the typing gives every
// paragraph back as it was, the cue's mark included; redoing it takes the mark away again.
void tst_SceneDocumentBinderCommands::undoGivesBackWhatTheTidyingChanged()
{
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Character, "HOLLIS (V.O.)" },
        { SceneElement::Dialogue, "Hello." }, { SceneElement::Character, "HOLLIS (V.O.) (CONT'D)" },
        { SceneElement::Dialogue, "Still here." } });
    harness.binder->setSpellCheckEnabled(false);
    harness.bind();
    // The document is tidied when no block has a task left. All blocks are asked, because typing
    // in one paragraph can change the cue of another.
    const auto tidyingDone = [&harness] {
        for (QTextBlock block = harness.doc->begin(); block.isValid(); block = block.next()) {
            if (hasPendingTasks(block))
                return false;
        }
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(tidyingDone(), 30000);
    const QStringList before = harness.paragraphTexts();
    QCOMPARE(before.at(2), QStringLiteral("HOLLIS (V.O.) (CONT'D)"));
    // Tidying a scene as it is shown must not give the writer anything to undo. It also means that
    // undoing everything below leads exactly to the texts kept in "before".
    QCOMPARE(harness.undoStack->count(), 0);

    // A new cue first, which the tidying sees while it is still empty; then its name and line.
    harness.binder->setCursorPosition(harness.positionIn(1, 6));
    // Offset 6 is the end of "Hello.", so a new paragraph appears at index 2 and HOLLIS's cue
    // moves to 3. An empty cue is already enough to end the continuation.
    harness.type(harness.positionIn(1, 6), QStringLiteral("\n"));
    QTRY_COMPARE_WITH_TIMEOUT(
        harness.paragraphTexts().at(3), QStringLiteral("HOLLIS (V.O.)"), 30000);
    // The line break inside the text makes a second paragraph, the answer under MAYA's cue, and
    // pushes HOLLIS's cue on to index 4.
    harness.type(harness.positionIn(2, 0), QStringLiteral("maya\nWho is there?"));
    QTRY_COMPARE_WITH_TIMEOUT(harness.paragraphTexts().at(2), QStringLiteral("MAYA"), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(tidyingDone(), 30000);
    const QStringList after { QStringLiteral("HOLLIS (V.O.)"), QStringLiteral("Hello."),
        QStringLiteral("MAYA"), QStringLiteral("Who is there?"), QStringLiteral("HOLLIS (V.O.)"),
        QStringLiteral("Still here.") };
    QCOMPARE(harness.paragraphTexts(), after);

    // The second round starts from a state made by redo, which shows that redoing leaves a stack
    // that can be undone just as well.
    for (int round = 0; round < 2; ++round) {
        while (harness.undoStack->canUndo())
            harness.undoStack->undo();
        // Undo and redo change texts and may bring new tasks with them. Comparing only after these
        // are done shows that tidying does not alter the restored texts again.
        QTRY_VERIFY_WITH_TIMEOUT(tidyingDone(), 30000);
        QCOMPARE(harness.paragraphTexts(), before);
        // Paragraphs and blocks are compared separately, since undo has to bring back both sides.
        QCOMPARE(harness.blockTexts(), before);

        while (harness.undoStack->canRedo())
            harness.undoStack->redo();
        QTRY_VERIFY_WITH_TIMEOUT(tidyingDone(), 30000);
        QCOMPARE(harness.paragraphTexts(), after);
        QCOMPARE(harness.blockTexts(), after);
    }
}

void tst_SceneDocumentBinderCommands::bothTasksRunOncePerBlock()
{
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "Intro." }, { SceneElement::Action, "the end" } });
    harness.binder->setSpellCheckEnabled(false);
    harness.bind();
    // Typing at the end of "the end" makes "the end. so" and leaves one task waiting in the block.
    harness.type(harness.positionIn(1, 7), QStringLiteral(". so"));

    SceneDocumentBlockUserData *data = SceneDocumentBlockUserData::get(harness.blockOf(1));
    // Adds the second task by hand before any event is processed, so both are sure to be waiting
    // together.
    data->autoPolishLater();
    QCOMPARE(data->pendingTasks.size(), 2);
    QSignalSpy texts(harness.scene->elementAt(1), &SceneElement::textChanged);
    QTRY_VERIFY_WITH_TIMEOUT(!hasPendingTasks(harness.blockOf(1)), 30000);
    QCOMPARE(harness.paragraphTexts().at(1), QStringLiteral("The end. So"));
    // The capitals of "The" and "So" arrive in a single change of the text, not in one for each
    // sentence or task.
    QCOMPARE(texts.count(), 1);
    // Leaves time for a second run that should not happen; a wait that ends on success could not
    // notice one.
    QTest::qWait(600);
    QCOMPARE(texts.count(), 1);
}

// The class is declared in a source file and not in a header, so the meta-object code for its
// Q_OBJECT has to be included here, after the class.
QTEST_MAIN(tst_SceneDocumentBinderCommands)
#include "tst_scenedocumentbindercommands.moc"
