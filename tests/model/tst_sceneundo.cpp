/*
 * Checks that edits to a scene land on the undo stack as the expected steps, and that undo and
 * redo bring the scene's exact state back. A typical test opens an ActiveUndoStack, builds a
 * scene, clears the stack so that the building does not count, makes its edit and then compares
 * the step count and the scene before and after. Whether edits merge into one step depends on
 * time, so the commands read their clock through s_now, which the tests move by hand. After each
 * test the document is reset and the clock moved on, so that no step can merge across tests.
 */
#include <QtTest>

#include "modeltesting.h"

#include "model/screenplay/scenedualdialogue.h"
#include "model/screenplay/scenedualdialogueundocommands.h"
#include "model/screenplay/sceneelementundocommands.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/sceneheadingundocommand.h"
#include "model/screenplay/sceneundocommand.h"

#include <QTextCharFormat>

using namespace ModelTesting;

namespace {

// Milliseconds, shared by the whole run. The tests only move it forward, so the time between two
// edits is exactly what a test adds here, however slowly the machine runs.
qint64 s_now = 1'000'000;
qint64 fakeClock()
{
    return s_now;
}

// An action line, two speakers one after the other and a closing action line.
Scene *dialogueScene()
{
    Scene *scene = sceneInDocument();
    // The calls without a type make Action paragraphs. recreatedParagraphIsFoundById relies on
    // that when it expects Action back after undoing a change to Shot.
    scene->appendElement(QStringLiteral("The door opens."));
    scene->appendElement(QStringLiteral("JOHN"), SceneElement::Character);
    scene->appendElement(QStringLiteral("Now?"), SceneElement::Dialogue);
    scene->appendElement(QStringLiteral("MARY"), SceneElement::Character);
    scene->appendElement(QStringLiteral("Now!"), SceneElement::Dialogue);
    scene->appendElement(QStringLiteral("They run."));
    // Lets queued work run now, before a caller clears its stack and takes its first snapshot.
    processEvents();
    return scene;
}

// Everything a scene edit may change: the snapshot and whether the heading shows.
QByteArray state(Scene *scene)
{
    // The sign at the end is needed because the snapshot leaves out whether the heading shows:
    // hiding the heading alone would otherwise give two equal states.
    return scene->toByteArray() + (scene->heading()->isEnabled() ? "+" : "-");
}

// Each paragraph's type and text, one line each.
QStringList paragraphs(const Scene *scene)
{
    QStringList lines;
    for (int i = 0; i < scene->elementCount(); ++i) {
        // The type goes in as its number, so a paragraph that keeps its text but changes its type
        // still makes the lists differ.
        const SceneElement *element = scene->elementAt(i);
        lines.append(QString::number(element->type()) + u':' + element->text());
    }
    return lines;
}

// Types text at the end of a paragraph one letter at a time, the scene's
// cursor following as an editor moves it, the clock advancing by step ms.
void typeText(
    Scene *scene, SceneElement *element, const QString &text, int cursorStart, int step = 100)
{
    // Starts from the text already there, so the letters are added to it. cursorStart is the scene
    // position at which the paragraph begins; for the second paragraph after "Hello" that is 6,
    // five letters and one separator.
    QString typed = element->text();
    for (const QChar ch : text) {
        // Set before the text changes, as the place where the letter goes in. Typing "Hello" from
        // 0 gives the cursors 0, 1, 2, 3 and 4.
        scene->setCursorPosition(cursorStart + int(typed.size()));
        typed.append(ch);
        element->setText(typed);
        // Moves the clock after the letter, so the first one is stamped with the time the caller
        // left. With a step of 0 the caller alone decides the time.
        s_now += step;
    }
    // The loop stops with the cursor before the last letter; this puts it behind, at 5 for
    // "Hello".
    scene->setCursorPosition(cursorStart + int(typed.size()));
}

} // namespace

// Qt Test runs the private slots as tests, feeds a test from the slot of the same name ending in
// _data, and calls cleanup() after each test and each data row.
class tst_SceneUndo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void editsUndoExactly_data();
    void editsUndoExactly();
    void undoBeforeFirstRedoIsObsolete();
    void typingMergesIntoOneCommand();
    void undoneTypingReportsResetState();
    void sentenceEndStartsNewCommand();
    void typingWindow_data();
    void typingWindow();
    void cursorJumpStartsNewCommand();
    void typingInTwoParagraphs();
    void captureIsOneCommand();
    void captureWithoutChangeIsNoStep();
    void captureKeepsHeadingShownChange();
    void capturesMergeWithinGap();
    void recreatedParagraphIsFoundById();
    void commandOfDeletedSceneIsDropped();
    void disabledRecording();
    void tidyingIsPartOfTheEditItFollows_data();
    void tidyingIsPartOfTheEditItFollows();
};

void tst_SceneUndo::initTestCase()
{
    // The clock is a static function pointer, so this holds for every scene command made until
    // cleanupTestCase() puts the system clock back.
    AbstractSceneUndoCommand::clock = &fakeClock;
}

void tst_SceneUndo::cleanupTestCase()
{
    AbstractSceneUndoCommand::clock = &QDateTime::currentMSecsSinceEpoch;
}

void tst_SceneUndo::cleanup()
{
    // A scene command still marked as current here would mean that an undo or redo did not finish
    // its bookkeeping.
    QCOMPARE(AbstractSceneUndoCommand::current, nullptr);
    QueldaDocument::instance()->reset();
    // Runs what the reset left queued, so that it does not reach into the next test.
    processEvents();
    // A minute is far more than the five seconds of a typing run and the one second between
    // captures that the tests below measure.
    s_now += 60'000;
}

void tst_SceneUndo::editsUndoExactly_data()
{
    // edit picks the branch in the test; id and text are what the recorded command must report.
    // Inserting and appending share 113, and both heading edits share 109, as the same kind of
    // command serves both.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");

    QTest::newRow("type") << "type" << 110 << "Element Type";
    QTest::newRow("alignment") << "alignment" << 111 << "Element Alignment";
    QTest::newRow("formats") << "formats" << 112 << "Element Text Formats";
    QTest::newRow("text") << "text" << 101 << "[%1]: The door opens. -> The door slams.";
    QTest::newRow("heading") << "heading" << 109 << "Scene Heading";
    QTest::newRow("heading shown") << "heading shown" << 109 << "Scene Heading";
    QTest::newRow("insert") << "insert" << 113 << "Insert Element";
    QTest::newRow("append") << "append" << 113 << "Insert Element";
    QTest::newRow("remove") << "remove" << 114 << "Remove Element";
    QTest::newRow("create dual dialogue")
        << "create dual dialogue" << 115 << "Create Dual Dialogue";
    QTest::newRow("dissolve dual dialogue")
        << "dissolve dual dialogue" << 116 << "Dissolve Dual Dialogue";
}

void tst_SceneUndo::editsUndoExactly()
{
    QFETCH(QString, edit);
    QFETCH(int, id);
    QFETCH(QString, text);

    ActiveUndoStack stack;
    Scene *scene = dialogueScene();
    SceneElement *action = scene->elementAt(0);
    SceneElement *john = scene->elementAt(1);
    // There must be a dual dialogue before one can be dissolved. It is made ahead of
    // stack->clear(), so that its own step is not counted.
    if (edit == QLatin1String("dissolve dual dialogue"))
        QVERIFY(scene->createDualDialogue(john) != nullptr);
    // "The door opens." has 15 characters, so the cursor stands at the end of the first paragraph.
    scene->setCursorPosition(15);
    stack->clear();
    const QByteArray before = state(scene);

    if (edit == QLatin1String("type")) {
        action->setType(SceneElement::Shot);
    } else if (edit == QLatin1String("alignment")) {
        action->setAlignment(Qt::AlignHCenter);
    } else if (edit == QLatin1String("formats")) {
        QTextLayout::FormatRange bold;
        // Characters 4 to 7 of "The door opens." are the word "door".
        bold.start = 4;
        bold.length = 4;
        bold.format.setFontWeight(700);
        action->setTextFormats({ bold });
    } else if (edit == QLatin1String("text")) {
        action->setText(QStringLiteral("The door slams."));
    } else if (edit == QLatin1String("heading")) {
        scene->heading()->parseFrom(QStringLiteral("INT. STAIRS - NIGHT"));
    } else if (edit == QLatin1String("heading shown")) {
        scene->heading()->setEnabled(false);
    } else if (edit == QLatin1String("insert")) {
        // Type and text are set while the paragraph is in no scene, so the insert is the only
        // step, as the count below demands.
        auto *shot = new SceneElement;
        shot->setType(SceneElement::Shot);
        shot->setText(QStringLiteral("CLOSE ON THE DOOR"));
        scene->insertElementAt(shot, 1);
    } else if (edit == QLatin1String("append")) {
        scene->appendElement(QStringLiteral("CUT TO:"), SceneElement::Transition);
    } else if (edit == QLatin1String("remove")) {
        scene->removeElement(action);
    } else if (edit == QLatin1String("create dual dialogue")) {
        QVERIFY(scene->createDualDialogue(john) != nullptr);
    } else if (edit == QLatin1String("dissolve dual dialogue")) {
        QVERIFY(scene->dissolveDualDialogue(john));
    }
    // Deferred work belongs to the state after the edit. Without this the snapshot could be taken
    // too early and differ from the one after a redo.
    processEvents();

    const QByteArray after = state(scene);
    // Guards the comparisons below, which would prove nothing if the edit had left the scene as it
    // was.
    QVERIFY(after != before);
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->command(0)->id(), id);
    // Only the "text" row holds a %1 to fill with the scene's id; for the other rows arg() returns
    // the string unchanged and Qt logs a warning.
    QCOMPARE(stack->command(0)->text(), text.arg(scene->id()));

    // The second round undoes a state that came from redo() and not from the edit itself, so a
    // command that works only once is caught.
    for (int round = 0; round < 2; ++round) {
        stack->undo();
        processEvents();
        QCOMPARE(state(scene), before);
        stack->redo();
        processEvents();
        QCOMPARE(state(scene), after);
    }
    // Nothing was recorded by the applies themselves.
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->index(), 1);
}

// QUndoStack::push() calls redo() first, so a command normally gets undo() only after that. Here
// the commands are built by hand and never pushed; undo() must then mark them obsolete and leave
// the scene alone.
void tst_SceneUndo::undoBeforeFirstRedoIsObsolete()
{
    Scene *scene = dialogueScene();
    SceneElement *action = scene->elementAt(0);

    SceneElementTypeUndoCommand type(action);
    SceneElementAlignmentUndoCommand alignment(action);
    SceneElementTextFormatsUndoCommand formats(action);
    SceneElementTextUndoCommand text(action);
    SceneHeadingUndoCommand heading(scene->heading());
    // The paragraph already stands at row 0. Neither this command nor the next is ever redone, so
    // it is not inserted twice or removed.
    SceneInsertElementUndoCommand insert(scene, action, 0);
    SceneRemoveElementUndoCommand remove(scene, action, 0);
    CreateDualDialogueCommand create(scene->elementAt(1));
    DissolveDualDialogueCommand dissolve(scene->elementAt(1));
    // The list holds plain pointers to the locals above and owns nothing.
    const QList<QUndoCommand *> commands { &type, &alignment, &formats, &text, &heading, &insert,
        &remove, &create, &dissolve };
    const QByteArray before = state(scene);
    for (QUndoCommand *command : commands) {
        command->undo();
        QVERIFY2(command->isObsolete(), qPrintable(command->text()));
    }
    QCOMPARE(state(scene), before);
}

void tst_SceneUndo::typingMergesIntoOneCommand()
{
    ActiveUndoStack stack;
    Scene *scene = sceneInDocument();
    SceneElement *element = scene->appendElement(QString());
    stack->clear();

    typeText(scene, element, QStringLiteral("Hello"), 0);
    QCOMPARE(stack->count(), 1);
    // The old text is empty, which leaves two spaces between the colon and the arrow.
    QCOMPARE(stack->command(0)->text(), QStringLiteral("[%1]:  -> Hello").arg(scene->id()));

    QSignalSpy resetSpy(scene, &Scene::sceneReset);
    stack->undo();
    QVERIFY(element->text().isEmpty());
    // The signal carries the cursor first and the paragraph second. Undo reports 0, the cursor
    // before the first letter, and redo reports 5, the one after the last, so the merged step
    // keeps both ends of the run.
    QCOMPARE(resetSpy.last().at(0).toInt(), 0);
    QCOMPARE(resetSpy.last().at(1).value<SceneElement *>(), element);
    stack->redo();
    QCOMPARE(element->text(), QStringLiteral("Hello"));
    QCOMPARE(resetSpy.last().at(0).toInt(), 5);
}

void tst_SceneUndo::undoneTypingReportsResetState()
{
    ActiveUndoStack stack;
    Scene *scene = sceneInDocument();
    SceneElement *element = scene->appendElement(QString());
    stack->clear();
    typeText(scene, element, QStringLiteral("Hello"), 0);

    // Undo and redo report a reset alone, and the state is reported before it.
    QStringList heard;
    connect(scene, &Scene::resetStateChanged, this, [&] {
        // Writes 0 or 1. The lists below hold a single "state 0" and no "state 1", so a listener
        // does not find the scene in the middle of a reset here.
        heard.append(QStringLiteral("state ") + QString::number(int(scene->isBeingReset())));
    });
    connect(scene, &Scene::sceneReset, this, [&] { heard.append(QStringLiteral("reset")); });
    stack->undo();
    QCOMPARE(heard, QStringList({ "state 0", "reset" }));
    heard.clear();
    stack->redo();
    QCOMPARE(heard, QStringList({ "state 0", "reset" }));
}

void tst_SceneUndo::sentenceEndStartsNewCommand()
{
    ActiveUndoStack stack;
    Scene *scene = sceneInDocument();
    SceneElement *element = scene->appendElement(QString());
    stack->clear();

    // The full stop changes the sentence count. The text is stored trimmed,
    // so the space typed after it changes nothing, and the next letter lands
    // two places past the last recorded cursor: a run of its own.
    typeText(scene, element, QStringLiteral("Hello. World"), 0);
    // The steps are empty to "Hello", "Hello" to "Hello." and "Hello." to "Hello. World".
    QCOMPARE(stack->count(), 3);
    QCOMPARE(stack->command(1)->text(), QStringLiteral("[%1]: Hello -> Hello.").arg(scene->id()));
    stack->undo();
    QCOMPARE(element->text(), QStringLiteral("Hello."));
    stack->undo();
    QCOMPARE(element->text(), QStringLiteral("Hello"));
    stack->undo();
    QVERIFY(element->text().isEmpty());
    stack->redo();
    stack->redo();
    stack->redo();
    QCOMPARE(element->text(), QStringLiteral("Hello. World"));

    // Without white space a run breaks only where a sentence ends.
    element->setText(QString());
    stack->clear();
    typeText(scene, element, QStringLiteral("Wait!Now"), 0);
    // No letter is skipped this time, so the cursor gives no reason to break; the exclamation mark
    // accounts for the one break.
    QCOMPARE(stack->count(), 2);
}

void tst_SceneUndo::typingWindow_data()
{
    // Times in milliseconds from the start of the test, one letter at each, and the number of
    // steps they must give.
    QTest::addColumn<QList<int>>("times");
    QTest::addColumn<int>("commands");

    // The window runs from the first letter of a step and includes its end: 5000 still joins and
    // 5001 does not.
    QTest::newRow("within five seconds") << QList<int> { 0, 1000, 2500, 4000, 5000 } << 1;
    QTest::newRow("past five seconds from the first")
        << QList<int> { 0, 1000, 2500, 4000, 5001 } << 2;
    // 4000 joins the step begun at 0, 8000 is past its window and begins another, and 12000 is
    // only 4000 into that one. Measuring from the previous letter would give one step, since the
    // gaps are all 4000.
    QTest::newRow("runs restart") << QList<int> { 0, 4000, 8000, 12000 } << 2;
    // The steps hold 0 to 4000, 6000 to 10000 and 12000.
    QTest::newRow("steady typing") << QList<int> { 0, 2000, 4000, 6000, 8000, 10000, 12000 } << 3;
}

void tst_SceneUndo::typingWindow()
{
    QFETCH(QList<int>, times);
    QFETCH(int, commands);

    ActiveUndoStack stack;
    Scene *scene = sceneInDocument();
    SceneElement *element = scene->appendElement(QString());
    stack->clear();

    const qint64 start = s_now;
    for (int i = 0; i < times.size(); ++i) {
        s_now = start + times.at(i);
        // One letter per call, a, b, c and so on, with a step of 0 so that typeText() leaves the
        // clock where the line above put it.
        typeText(scene, element, QString(QChar(u'a' + i)), 0, 0);
    }
    QCOMPARE(stack->count(), commands);
    // Undoing however many steps there are must end at the empty paragraph, so no merge may lose
    // the text its run began with.
    while (stack->canUndo())
        stack->undo();
    QVERIFY(element->text().isEmpty());
}

void tst_SceneUndo::cursorJumpStartsNewCommand()
{
    ActiveUndoStack stack;
    Scene *scene = sceneInDocument();
    SceneElement *element = scene->appendElement(QString());
    stack->clear();

    typeText(scene, element, QStringLiteral("world"), 0);
    // The cursor goes back to the start: "A " arrives there.
    scene->setCursorPosition(0);
    // The edit comes 500 ms after the first letter and ends no sentence, so the moved cursor alone
    // has to start the new step.
    element->setText(QStringLiteral("A world"));
    QCOMPARE(stack->count(), 2);
    stack->undo();
    QCOMPARE(element->text(), QStringLiteral("world"));
}

void tst_SceneUndo::typingInTwoParagraphs()
{
    ActiveUndoStack stack;
    Scene *scene = sceneInDocument();
    SceneElement *first = scene->appendElement(QString());
    SceneElement *second = scene->appendElement(QString());
    stack->clear();

    typeText(scene, first, QStringLiteral("Hello"), 0);
    // The ten letters take less than a second together, so it is not time that parts them into two
    // steps.
    typeText(scene, second, QStringLiteral("There"), 6);
    QCOMPARE(stack->count(), 2);
    stack->undo();
    QCOMPARE(first->text(), QStringLiteral("Hello"));
    QVERIFY(second->text().isEmpty());
}

void tst_SceneUndo::captureIsOneCommand()
{
    ActiveUndoStack stack;
    Scene *scene = dialogueScene();
    SceneElement *action = scene->elementAt(0);
    stack->clear();
    const QByteArray before = state(scene);
    // Kept to tell afterwards whether undo reused the paragraph objects or made new ones.
    const QList<SceneElement *> objects { scene->elementAt(0), scene->elementAt(1),
        scene->elementAt(2), scene->elementAt(3), scene->elementAt(4), scene->elementAt(5) };

    scene->beginUndoCapture();
    action->setText(QStringLiteral("The door slams."));
    action->setAlignment(Qt::AlignRight);
    scene->elementAt(5)->setType(SceneElement::Transition);
    QTextLayout::FormatRange italic;
    italic.start = 0;
    italic.length = 3;
    italic.format.setFontItalic(true);
    scene->elementAt(2)->setTextFormats({ italic });
    scene->heading()->parseFrom(QStringLiteral("INT. HALL - DAY"));
    // Takes out the paragraph whose type was changed a moment ago, so the capture has to cover an
    // edit to something that no longer exists when it ends.
    scene->removeElement(scene->elementAt(5));
    scene->appendElement(QStringLiteral("FADE OUT."));
    QVERIFY(scene->createDualDialogue(scene->elementAt(1)) != nullptr);
    scene->endUndoCapture();
    processEvents();

    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->command(0)->id(), int(SceneUndoCommand::Id));
    const QByteArray after = state(scene);

    stack->undo();
    processEvents();
    QCOMPARE(state(scene), before);
    // Stops at 5: the sixth paragraph was removed in the capture, so undo may put another object
    // there. Its content is covered by the state comparison above.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(scene->elementAt(i), objects.at(i));
    QVERIFY(!scene->hasDualDialogues());
    stack->redo();
    processEvents();
    QCOMPARE(state(scene), after);
    QCOMPARE(scene->dualDialogues().size(), 1);
    stack->undo();
    processEvents();
    QCOMPARE(state(scene), before);
    QCOMPARE(stack->count(), 1);
}

void tst_SceneUndo::captureWithoutChangeIsNoStep()
{
    ActiveUndoStack stack;
    Scene *scene = dialogueScene();
    stack->clear();

    scene->beginUndoCapture();
    scene->elementAt(0)->setText(QStringLiteral("Changed."));
    // Puts the first text back, so the scene ends the capture as it began. Two texts were set on
    // the way, and still no step may appear.
    scene->elementAt(0)->setText(QStringLiteral("The door opens."));
    scene->endUndoCapture();
    QCOMPARE(stack->count(), 0);
}

void tst_SceneUndo::captureKeepsHeadingShownChange()
{
    ActiveUndoStack stack;
    Scene *scene = dialogueScene();
    stack->clear();
    const QByteArray before = state(scene);

    // The snapshots do not hold whether the heading shows.
    scene->beginUndoCapture();
    scene->heading()->setEnabled(false);
    scene->elementAt(0)->setText(QStringLiteral("Later."));
    scene->endUndoCapture();
    // One step comes from the captured snapshots and one from hiding the heading, which is
    // recorded on its own; both must be undone to get back.
    QCOMPARE(stack->count(), 2);
    const QByteArray after = state(scene);

    stack->undo();
    stack->undo();
    QCOMPARE(state(scene), before);
    stack->redo();
    stack->redo();
    QCOMPARE(state(scene), after);
}

void tst_SceneUndo::capturesMergeWithinGap()
{
    ActiveUndoStack stack;
    Scene *scene = dialogueScene();
    SceneElement *action = scene->elementAt(0);
    stack->clear();
    const QByteArray before = state(scene);
    const auto capture = [&](const QString &text) {
        scene->beginUndoCapture();
        action->setText(text);
        scene->endUndoCapture();
    };

    capture(QStringLiteral("One."));
    s_now += 500;
    capture(QStringLiteral("Two."));
    QCOMPARE(stack->count(), 1);
    // 999 ms after "Two." but 1499 ms after "One.": the gap is counted from the latest capture,
    // unlike the typing window, which is counted from the first letter. At 1000 ms a new step
    // begins.
    s_now += 999;
    capture(QStringLiteral("Three."));
    QCOMPARE(stack->count(), 1);
    s_now += 1000;
    capture(QStringLiteral("Four."));
    QCOMPARE(stack->count(), 2);

    stack->undo();
    QCOMPARE(action->text(), QStringLiteral("Three."));
    stack->undo();
    QCOMPARE(state(scene), before);
    // Brings back the merged step alone and leaves "Four." undone; the next capture then drops it
    // from the stack.
    stack->redo();

    // Once undone or redone, a capture merges no more.
    s_now += 10;
    capture(QStringLiteral("Five."));
    // The merged step and "Five.". Had the capture merged, only one step would be left, although
    // just 10 ms have passed.
    QCOMPARE(stack->count(), 2);

    // Captures that do not allow merging stay apart.
    scene->beginUndoCapture(false);
    action->setText(QStringLiteral("Six."));
    scene->endUndoCapture();
    QCOMPARE(stack->count(), 3);
}

void tst_SceneUndo::recreatedParagraphIsFoundById()
{
    ActiveUndoStack stack;
    Scene *scene = dialogueScene();
    SceneElement *action = scene->elementAt(0);
    const QString id = action->id();
    stack->clear();

    // This command is recorded against the paragraph object that the capture below removes. After
    // the first undo it has to find its target by id, since the object at row 0 may be a new one;
    // the test therefore goes on with "again" and no longer uses "action".
    action->setType(SceneElement::Shot);
    scene->beginUndoCapture();
    scene->removeElement(action);
    scene->endUndoCapture();
    QCOMPARE(stack->count(), 2);
    processEvents();

    stack->undo();
    SceneElement *again = scene->elementAt(0);
    QVERIFY(again != nullptr);
    QCOMPARE(again->id(), id);
    QCOMPARE(again->type(), SceneElement::Shot);

    stack->undo();
    QCOMPARE(again->type(), SceneElement::Action);
    QCOMPARE(stack->count(), 2);
    stack->redo();
    QCOMPARE(again->type(), SceneElement::Shot);
}

void tst_SceneUndo::commandOfDeletedSceneIsDropped()
{
    ActiveUndoStack stack;
    Scene *kept = dialogueScene();
    Scene *gone = dialogueScene();
    stack->clear();

    kept->heading()->setLocation(QStringLiteral("Roof"));
    gone->heading()->setLocation(QStringLiteral("Cellar"));
    gone->elementAt(0)->setType(SceneElement::Shot);
    QCOMPARE(stack->count(), 3);

    Structure *structure = QueldaDocument::instance()->structure();
    QPointer<Scene> guard(gone);
    structure->removeElement(gone->structureElement());
    processEvents();
    QVERIFY(guard.isNull());

    // The two latest steps belong to the deleted scene. Each undo finds no target, and its command
    // is dropped, which leaves only the step of the kept scene.
    stack->undo();
    stack->undo();
    QCOMPARE(stack->count(), 1);
    stack->undo();
    QCOMPARE(kept->heading()->location(), QStringLiteral("Somewhere"));
    stack->redo();
    // Expected in capitals, although the test set "Roof".
    QCOMPARE(kept->heading()->location(), QStringLiteral("ROOF"));
}

void tst_SceneUndo::disabledRecording()
{
    ActiveUndoStack stack;
    Scene *scene = dialogueScene();
    SceneElement *action = scene->elementAt(0);
    stack->clear();

    {
        // Switches off the recording of text changes alone, and only up to the end of the block;
        // the type change below is still recorded.
        const QScopedValueRollback<bool> noText(SceneElementTextUndoCommand::enabled, false);
        action->setText(QStringLiteral("Quiet."));
        QCOMPARE(stack->count(), 0);
        action->setType(SceneElement::Shot);
        QCOMPARE(stack->count(), 1);
    }

    {
        const QScopedValueRollback<bool> disabled(UndoHub::undoDisabled, true);
        action->setType(SceneElement::Action);
        action->setText(QStringLiteral("Loud."));
        scene->heading()->setLocation(QStringLiteral("Yard"));
        scene->appendElement(QStringLiteral("More."));
        // With undo disabled no capture is opened, so the endUndoCapture() below comes without a
        // matching begin and must do nothing.
        scene->beginUndoCapture();
        QVERIFY(!scene->isInUndoCapture());
        scene->endUndoCapture();
        QCOMPARE(stack->count(), 1);
    }
}

void tst_SceneUndo::tidyingIsPartOfTheEditItFollows_data()
{
    QTest::addColumn<QString>("edit");
    // Whether undoing the edit must also take back the tidying that came after it.
    QTest::addColumn<bool>("partOfIt");

    QTest::newRow("paragraphs inserted") << "insert" << true;
    QTest::newRow("a cue typed") << "type" << true;
    QTest::newRow("a capture") << "capture" << true;
    QTest::newRow("a macro") << "macro" << true;
    QTest::newRow("another scene's edit") << "other scene" << false;
}

// Another speaker put before a cue that continues its speaker takes the cue's CONT'D away when
// the scene is tidied. The tidying is a part of the edit's undo step: undoing the edit gives
// every paragraph back as it was before it, and redoing it tidies again. After another
// scene's edit it is no part of that one.
void tst_SceneUndo::tidyingIsPartOfTheEditItFollows()
{
    QFETCH(QString, edit);
    QFETCH(bool, partOfIt);

    ActiveUndoStack stack;
    Scene *scene = sceneInDocument();
    scene->appendElement(QStringLiteral("HOLLIS (V.O.)"), SceneElement::Character);
    scene->appendElement(QStringLiteral("Hello."), SceneElement::Dialogue);
    scene->appendElement(QStringLiteral("HOLLIS (V.O.) (CONT'D)"), SceneElement::Character);
    scene->appendElement(QStringLiteral("Still here."), SceneElement::Dialogue);
    Scene *other = sceneInDocument();
    other->appendElement(QStringLiteral("Elsewhere."));
    processEvents();
    // Another speaker's cue, and the line when asked for.
    const auto insertSpeech = [scene](const QString &name, bool withLine) {
        auto *cue = new SceneElement;
        cue->setType(SceneElement::Character);
        cue->setText(name);
        // Row 2 is the cue with CONT'D, so the new cue goes between Hollis's first speech and the
        // cue that continues it.
        scene->insertElementAt(cue, 2);
        if (withLine) {
            auto *line = new SceneElement;
            line->setType(SceneElement::Dialogue);
            line->setText(QStringLiteral("Who is there?"));
            scene->insertElementAt(line, 3);
        }
    };
    // These two cases need the speech in place before the measured edit: an empty cue to type
    // into, or a finished one whose tidying is already due when the other scene is edited.
    if (edit == QLatin1String("type"))
        insertSpeech(QString(), true);
    else if (edit == QLatin1String("other scene"))
        insertSpeech(QStringLiteral("MAYA"), true);
    stack->clear();
    const QStringList before = paragraphs(scene);

    if (edit == QLatin1String("insert")) {
        insertSpeech(QStringLiteral("MAYA"), false);
    } else if (edit == QLatin1String("type")) {
        // The paragraph does not really begin at 0, but the cursor still moves on by one with each
        // letter, so the four letters merge into one step.
        typeText(scene, scene->elementAt(2), QStringLiteral("MAYA"), 0);
    } else if (edit == QLatin1String("capture")) {
        scene->beginUndoCapture(false);
        insertSpeech(QStringLiteral("MAYA"), true);
        scene->endUndoCapture();
    } else if (edit == QLatin1String("macro")) {
        // The macro makes the two inserts one entry of the stack.
        stack->beginMacro(QStringLiteral("Paste"));
        insertSpeech(QStringLiteral("MAYA"), true);
        stack->endMacro();
    } else {
        other->elementAt(0)->setText(QStringLiteral("Elsewhere, later."));
    }
    processEvents();
    QCOMPARE(stack->count(), 1);

    // As the editor tidies the paragraphs it shows, one by one.
    for (int i = 0; i < scene->elementCount(); ++i)
        scene->elementAt(i)->polishText(nullptr);
    processEvents();
    // The continued cue is second from the end in each case: row 3 of 5 when only a cue was
    // inserted, row 4 of 6 when a line came with it.
    const int cue = scene->elementCount() - 2;
    QCOMPARE(scene->elementAt(cue)->text(), QStringLiteral("HOLLIS (V.O.)"));
    const QStringList tidied = paragraphs(scene);
    // The tidying changed the scene but may not add a step of its own.
    QCOMPARE(stack->count(), 1);

    for (int round = 0; round < 2; ++round) {
        stack->undo();
        processEvents();
        QCOMPARE(paragraphs(scene), partOfIt ? before : tidied);
        stack->redo();
        processEvents();
        QCOMPARE(paragraphs(scene), tidied);
    }
    QCOMPARE(stack->count(), 1);
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file has to be
// included below because the class with Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(tst_SceneUndo)
#include "tst_sceneundo.moc"
