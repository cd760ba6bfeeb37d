/*
 * Puts a scene, which is a list model of screenplay paragraphs, through its public calls and
 * compares what it holds, signals and records for undo. Scenes come from sceneInDocument() where
 * the document, the structure or recorded edits matter, and are built bare on the stack elsewhere.
 * A function ending in _data() supplies named rows to the test of the same name, which reads them
 * with QFETCH. Names, word counts and summaries are brought up to date through the event loop, so
 * tests run the loop or wait with QTRY_COMPARE before reading them. Undo stacks are cleared after
 * the set-up, so that later counts cover just the steps under test.
 */
#include <QtTest>

#include "modeltesting.h"

#include "model/notebook/notes.h"
#include "model/screenplay/scenedualdialogue.h"
#include "model/screenplay/sceneelementundocommands.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/sceneundocommand.h"
#include "model/structure/character.h"
#include "model/structure/structure.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QPoint>
#include <QPointer>
#include <QTextLayout>

using namespace ModelTesting;

// Qt Test finds the private slots by reflection and runs them in the order declared here. A new
// test therefore has to be declared in this section, and its table, if it has one, must carry the
// same name followed by _data.
class tst_Scene : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void modelRows();
    void insertAtBounds_data();
    void insertAtBounds();
    void insertingCueSignalsInOrder();
    void insertIsUndoable();
    void removeIsUndoable();
    void clearElementsRecordsEachRemoval();
    void removeLastElementIfEmpty();
    void resetStateLeadsResetSignals();
    void setElementsWithSameListDoesNothing();
    void setElementsDropsAndAdds();
    void setElementsRefusesForeignParagraphs();
    void membershipFollowsEveryChange_data();
    void membershipFollowsEveryChange();
    void rowsFollowEveryChange_data();
    void rowsFollowEveryChange();
    void deletedParagraphLeavesTheList();
    void wordCountAfterDelay();
    void wordCountFollowsParagraphsComingAndGoing();
    void summary_data();
    void summary();
    void nameAndSynopsis_data();
    void nameAndSynopsis();
    void emptiness();
    void highlightColor();
    void propertyUndoNeedsRecording();
    void undoCapture();
    void characterIndex();
    void cueRemovedBeforeItsChangeIsNotFiled_data();
    void cueRemovedBeforeItsChangeIsNotFiled();
    void cueEditsRefileTheName_data();
    void cueEditsRefileTheName();
    void characterNamesRankedBySheets();
    void muteCharacters();
    void scanForMuteCharacters_data();
    void scanForMuteCharacters();
    void renameCharacter();
    void renameKeepsFormatsOnTheSameWords_data();
    void renameKeepsFormatsOnTheSameWords();
    void tagsAndGroups();
    void trimIndexCardFieldValues();
    void screenplayBookkeeping();
    void structureElementFromParent();
    void structureFindsScenes();
    void dualDialogues();
    void dualDialogueRefusals_data();
    void dualDialogueRefusals();
    void toggleDualDialogue();
};

namespace {

// Packs the start of each format into x and its length into y, so that ranges can be written as
// short literals in a data table and compared as one list. Four characters from position 12 become
// (12, 4). What the format looks like is dropped.
QList<QPoint> rangesOf(const SceneElement *element)
{
    QList<QPoint> ranges;
    for (const QTextLayout::FormatRange &range : element->textFormats())
        ranges.append(QPoint(range.start, range.length));
    return ranges;
}

} // namespace

// Qt Test calls this before each test function, and again before each row of a data-driven one, so
// no row meets scenes or characters left in the document by an earlier one.
void tst_Scene::init()
{
    emptyDocument();
}

// Walks one scene through append, insert before, remove and insert after, comparing the rows
// announced with the rows the model then returns.
void tst_Scene::modelRows()
{
    Scene scene;
    // The tester listens to the model's signals and checks its consistency at each change. A row
    // inserted without its begin and end calls would fail here, even if the comparisons below
    // held.
    QAbstractItemModelTester tester(&scene, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&scene, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&scene, &QAbstractItemModel::rowsRemoved);

    SceneElement *a = scene.appendElement(QStringLiteral("A"));
    SceneElement *c = scene.appendElement(QStringLiteral("C"));
    auto *b = new SceneElement;
    b->setText(QStringLiteral("B"));
    scene.insertElementBefore(b, c);
    QCOMPARE(inserted.count(), 3);
    // rowsInserted carries the parent, the first row and the last row, so at(1) is the first row.
    // B went in front of C, between rows 0 and 1, and is reported at row 1.
    QCOMPARE(inserted.last().at(1).toInt(), 1);
    // The paragraph was made without a parent; joining the scene hands its ownership over.
    QCOMPARE(b->parent(), &scene);
    QCOMPARE(b->scene(), &scene);

    QCOMPARE(scene.rowCount(), 3);
    // A paragraph has no rows beneath it. A count other than 0 under a valid index would turn the
    // list into a tree.
    QCOMPARE(scene.rowCount(scene.index(0)), 0);
    QCOMPARE(scene.roleNames().value(Qt::UserRole), QByteArray("sceneElement"));
    for (int row = 0; row < 3; ++row) {
        const QVariant value = scene.data(scene.index(row), Qt::UserRole);
        QCOMPARE(value.value<SceneElement *>(), scene.elementAt(row));
    }
    // Roles other than the paragraph's own yield an invalid value, the display role included.
    QVERIFY(!scene.data(scene.index(0), Qt::DisplayRole).isValid());
    // One past the end and below zero both give null, so callers can probe a neighbour without
    // checking the range first.
    QCOMPARE(scene.elementAt(3), nullptr);
    QCOMPARE(scene.elementAt(-1), nullptr);
    QCOMPARE(scene.findElementById(b->id()), b);
    QCOMPARE(scene.findElementById(QStringLiteral("{none}")), nullptr);

    scene.removeElement(a);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.last().at(1).toInt(), 0);
    QCOMPARE(scene.elementCount(), 2);
    QCOMPARE(scene.elementAt(0), b);

    auto *d = new SceneElement;
    scene.insertElementAfter(d, b);
    QCOMPARE(scene.indexOfElement(d), 1);
    // A child of the scene is not yet one of its paragraphs: membership comes from the list, not
    // from the parent. Inserting after such a stranger has no place to go, so the count stays at
    // 3, for B, D and C. Both objects are still deleted with the scene, as its children.
    auto *stranger = new SceneElement(&scene);
    scene.insertElementAfter(new SceneElement(&scene), stranger);
    QCOMPARE(scene.elementCount(), 3);
}

void tst_Scene::insertAtBounds_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("inserted");

    // The scene holds two paragraphs in each row of this table, so 2 is the highest index that can
    // be inserted at and 3 is the first one refused.
    QTest::newRow("at the count appends") << 2 << true;
    QTest::newRow("first") << 0 << true;
    QTest::newRow("beyond the count") << 3 << false;
    QTest::newRow("negative") << -1 << false;
}

void tst_Scene::insertAtBounds()
{
    QFETCH(int, index);
    QFETCH(bool, inserted);

    ActiveUndoStack stack;
    Scene *scene = sceneInDocument();
    scene->appendElement(QStringLiteral("One"));
    scene->appendElement(QStringLiteral("Two"));
    // The two appends were recorded as well. Without this the counts below would include them.
    stack->clear();

    auto *element = new SceneElement;
    scene->insertElementAt(element, index);
    // indexOfElement() answers -1 for a paragraph that is not in the list, which is how a refusal
    // shows. It must also leave no step on the stack.
    QCOMPARE(scene->indexOfElement(element), inserted ? index : -1);
    QCOMPARE(stack->count(), inserted ? 1 : 0);
    // A refused paragraph was not taken over by the scene and has no parent, so it is still the
    // test's to delete.
    if (!inserted)
        delete element;

    // A paragraph already in the scene is not inserted again.
    SceneElement *first = scene->elementAt(0);
    scene->insertElementAt(first, 1);
    QCOMPARE(scene->indexOfElement(first), 0);
    QCOMPARE(stack->count(), inserted ? 1 : 0);
}

// Logs three signals as words in one list, so that their order across different signals can be
// compared, which separate spies could not show.
void tst_Scene::insertingCueSignalsInOrder()
{
    Scene scene;
    QStringList order;
    connect(&scene, &Scene::elementCountChanged, this, [&] { order << "count"; });
    connect(&scene, &Scene::sceneChanged, this, [&] { order << "changed"; });
    connect(&scene, &Scene::sceneElementChanged, this,
        [&](SceneElement *, Scene::SceneElementChangeType type) {
            // Any kind of change other than a type change is logged as text.
            order << (type == Scene::ElementTypeChange ? "type" : "text");
        });

    // Type and text are set before the cue joins, so the log holds only what the insertion itself
    // causes.
    auto *cue = new SceneElement;
    cue->setType(SceneElement::Character);
    cue->setText(QStringLiteral("JOHN"));
    scene.addElement(cue);
    // The count change relays into sceneChanged; the cue is reported last.
    QCOMPARE(order.size(), 3);
    // Either of these two may come first; only the place of the last entry is fixed.
    QVERIFY(order.contains("count") && order.contains("changed"));
    QCOMPARE(order.last(), QStringLiteral("type"));
    // The name is in the index as soon as the insertion returns, with no turn of the event loop in
    // between.
    QCOMPARE(scene.characterNames(), QStringList { "JOHN" });

    order.clear();
    // A paragraph appended without a type, unlike a cue, causes no type change to be reported.
    scene.appendElement(QStringLiteral("He waits."));
    QVERIFY(!order.contains("type"));
}

// An insertion and the text typed afterwards are separate steps, tied together by the paragraph's
// id rather than by its address.
void tst_Scene::insertIsUndoable()
{
    ActiveUndoStack stack;
    Scene *scene = sceneInDocument();
    scene->appendElement(QStringLiteral("First"));
    SceneElement *element = scene->appendElement(QStringLiteral("Second"), SceneElement::Dialogue);
    const QString id = element->id();
    // The insertion was recorded with the paragraph's first state; the later
    // type and text changes were recorded on their own.
    stack->clear();
    auto *third = new SceneElement;
    scene->insertElementAt(third, 1);
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->command(0)->text(), QStringLiteral("Insert Element"));
    third->setText(QStringLiteral("Third"));
    // The id is copied while the object is still in the scene. After the insertion is undone the
    // pointer no longer stands for a paragraph of the scene, and only the id can find its
    // successor.
    const QString thirdId = third->id();

    stack->undo(); // the text
    stack->undo(); // the insertion
    QCOMPARE(scene->elementCount(), 2);
    QCOMPARE(scene->findElementById(thirdId), nullptr);

    // Redo makes the paragraph again with its id; the text command that
    // follows finds the new object by that id.
    stack->redo();
    QCOMPARE(scene->elementCount(), 3);
    SceneElement *again = scene->elementAt(1);
    QCOMPARE(again->id(), thirdId);
    // The redone insertion brings back the paragraph as it was when inserted, before it had text.
    // The text comes with the second redo.
    QVERIFY(again->text().isEmpty());
    stack->redo();
    QCOMPARE(again->text(), QStringLiteral("Third"));
    QCOMPARE(scene->findElementById(id), element);
}

// Removal deletes the paragraph, and undo builds another with the same id, type and text. Whoever
// keeps a pointer across the two must look the paragraph up again.
void tst_Scene::removeIsUndoable()
{
    ActiveUndoStack stack;
    Scene *scene = sceneInDocument();
    scene->appendElement(QStringLiteral("Keep"));
    SceneElement *gone = scene->appendElement(QStringLiteral("JOHN"), SceneElement::Character);
    gone->setAlignment(Qt::AlignRight);
    const QString id = gone->id();
    stack->clear();

    QSignalSpy aboutToRemove(scene, &Scene::aboutToRemoveSceneElement);
    scene->removeElement(gone);
    QCOMPARE(aboutToRemove.count(), 1);
    QCOMPARE(stack->count(), 1);
    QCOMPARE(scene->elementCount(), 1);
    // The cue's name leaves the index together with the cue, before the event loop runs.
    QVERIFY(!scene->hasCharacter(QStringLiteral("John")));
    // The guard can be set after the removal because the paragraph is deleted only when the event
    // loop runs. A QPointer turns null when its object is destroyed, so it proves the deletion.
    QPointer<SceneElement> guard(gone);
    processEvents();
    QVERIFY(guard.isNull());

    stack->undo();
    QCOMPARE(scene->elementCount(), 2);
    // Fetched by row, since the pointer held in gone now points at a destroyed object.
    SceneElement *back = scene->elementAt(1);
    QCOMPARE(back->id(), id);
    QCOMPARE(back->type(), SceneElement::Character);
    QCOMPARE(back->text(), QStringLiteral("JOHN"));
    QVERIFY(scene->hasCharacter(QStringLiteral("John")));

    stack->redo();
    QCOMPARE(scene->elementCount(), 1);
    QCOMPARE(scene->findElementById(id), nullptr);
}

// Clearing takes the paragraphs out one by one: three paragraphs give three row removals and three
// undo steps, not one model reset and one step.
void tst_Scene::clearElementsRecordsEachRemoval()
{
    ActiveUndoStack stack;
    Scene *scene = sceneInDocument();
    for (int i = 0; i < 3; ++i)
        scene->appendElement(QString::number(i));
    stack->clear();
    QSignalSpy removed(scene, &QAbstractItemModel::rowsRemoved);
    scene->clearElements();
    QCOMPARE(removed.count(), 3);
    QCOMPARE(stack->count(), 3);
    QCOMPARE(scene->elementCount(), 0);
}

// A last paragraph with text is left alone and no reset is announced. An empty one is removed
// between one sceneAboutToReset and one sceneReset, and the scene is out of its reset state again
// when the call returns.
void tst_Scene::removeLastElementIfEmpty()
{
    Scene scene;
    scene.appendElement(QStringLiteral("Text"));
    QSignalSpy aboutToReset(&scene, &Scene::sceneAboutToReset);
    QSignalSpy reset(&scene, &Scene::sceneReset);
    scene.removeLastElementIfEmpty();
    QCOMPARE(aboutToReset.count(), 0);
    QCOMPARE(scene.elementCount(), 1);

    scene.appendElement(QString());
    scene.removeLastElementIfEmpty();
    QCOMPARE(scene.elementCount(), 1);
    QCOMPARE(aboutToReset.count(), 1);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(reset.first().at(0).toInt(), -1);
    QVERIFY(!scene.isBeingReset());
}

// Follows the reset flag through the signals around it, since a listener may ask isBeingReset()
// from inside any of them.
void tst_Scene::resetStateLeadsResetSignals()
{
    Scene scene;
    scene.appendElement(QString());
    QStringList heard;
    // Adds the flag's value at the moment of the signal, as 0 or 1. The entry "about 1" means that
    // sceneAboutToReset arrived while the scene already said it was being reset.
    const auto hear = [&](const char *what) {
        heard.append(QLatin1String(what) + QString::number(int(scene.isBeingReset())));
    };
    connect(&scene, &Scene::resetStateChanged, this, [&] { hear("state "); });
    connect(&scene, &Scene::sceneAboutToReset, this, [&] { hear("about "); });
    connect(&scene, &Scene::sceneReset, this, [&] { hear("reset "); });

    // The state changes, and is reported, before anyone hears of the reset.
    scene.removeLastElementIfEmpty();
    QCOMPARE(heard, QStringList({ "state 1", "about 1", "state 0", "reset 0" }));

    // With the scene's signals blocked, its state stays too.
    heard.clear();
    // Appended before the blocker is set, yet it leaves the log empty, because an insertion sends
    // none of the three signals listened to.
    scene.appendElement(QString());
    {
        const QSignalBlocker blocker(&scene);
        scene.removeLastElementIfEmpty();
    }
    // Blocking the signals silences the reset but does not stop the removal.
    QCOMPARE(scene.elementCount(), 0);
    QVERIFY(heard.isEmpty());
    QVERIFY(!scene.isBeingReset());
}

// Handing a scene the list it already has, in the same order, must cost nothing: a reset would
// make views drop their state, and sceneChanged would report an edit that did not happen.
void tst_Scene::setElementsWithSameListDoesNothing()
{
    Scene scene;
    QAbstractItemModelTester tester(&scene, QAbstractItemModelTester::FailureReportingMode::QtTest);
    scene.appendElement(QStringLiteral("A"));
    scene.appendElement(QStringLiteral("B"));
    QList<SceneElement *> list { scene.elementAt(0), scene.elementAt(1) };
    QSignalSpy reset(&scene, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&scene, &Scene::sceneChanged);
    scene.setElements(list);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(changed.count(), 0);
}

void tst_Scene::membershipFollowsEveryChange_data()
{
    QTest::addColumn<int>("filler");

    // A scene of many paragraphs keeps an index of them beside its list.
    QTest::newRow("few paragraphs") << 0;
    QTest::newRow("many paragraphs") << 100;
}

// Membership is probed by inserting a paragraph that is already there. If it is known as a member
// the call does nothing; otherwise the count would rise above filler + 2.
void tst_Scene::membershipFollowsEveryChange()
{
    QFETCH(int, filler);

    // Every way in or out must keep the index in step with the list, or a paragraph would be
    // refused or taken twice.
    Scene scene;
    QList<SceneElement *> fill;
    for (int i = 0; i < filler; ++i)
        fill.append(scene.appendElement(QStringLiteral("Filler")));
    SceneElement *a = scene.appendElement(QStringLiteral("A"));
    SceneElement *b = scene.appendElement(QStringLiteral("B"));

    // Without the scene as parent it outlives its removal.
    b->setParent(nullptr);
    scene.removeElement(b);
    QCOMPARE(scene.indexOfElement(b), -1);
    // B can come back because it lost its place in the index when removed. The attempt two lines
    // below is then refused, because this one filed it again.
    scene.insertElementAt(b, 0);
    QCOMPARE(scene.indexOfElement(b), 0);
    scene.insertElementAt(b, 2);
    QCOMPARE(scene.elementCount(), filler + 2);

    // A child of the scene that is not in its list yet, which setElements() accepts as a new
    // paragraph. It takes the place of A, so the count stays at filler + 2.
    auto *c = new SceneElement(&scene);
    scene.setElements(QList<SceneElement *> { c, b } + fill);
    // Only the address of A is looked up. It has been dropped and waits for the event loop to
    // delete it.
    QCOMPARE(scene.indexOfElement(a), -1);
    // From here to the count each insertion names a present member and must be refused, so C stays
    // at row 0 and B at row 1.
    scene.insertElementAt(c, 0);
    scene.insertElementAt(b, 2);
    for (SceneElement *element : std::as_const(fill))
        scene.insertElementAt(element, 0);
    QCOMPARE(scene.elementCount(), filler + 2);
    QCOMPARE(scene.elementAt(0), c);
    QCOMPARE(scene.elementAt(1), b);

    // Down to a few paragraphs and up again.
    for (SceneElement *element : std::as_const(fill)) {
        // Without a parent the removed paragraph stays alive, so that the same object can be
        // inserted again below.
        element->setParent(nullptr);
        scene.removeElement(element);
    }
    QCOMPARE(scene.elementCount(), 2);
    for (SceneElement *element : std::as_const(fill))
        scene.insertElementAt(element, scene.elementCount());
    // B and the filler are members again, through different routes, and none may be taken a second
    // time.
    scene.insertElementAt(b, 0);
    for (SceneElement *element : std::as_const(fill))
        scene.insertElementAt(element, 0);
    QCOMPARE(scene.elementCount(), filler + 2);

    // Paragraphs read from JSON count as members too.
    Scene copy;
    // Loading fills the list without going through the insertion calls above, so it has to file
    // the paragraphs by its own means. The copy must then refuse its own paragraphs and still
    // accept a new one.
    QVERIFY(QObjectSerializer::fromJson(QObjectSerializer::toJson(&scene), &copy));
    QCOMPARE(copy.elementCount(), filler + 2);
    for (int i = 0; i < copy.elementCount(); ++i)
        copy.insertElementAt(copy.elementAt(i), 0);
    QCOMPARE(copy.elementCount(), filler + 2);
    // With no filler 2 is the count and the paragraph is appended; with filler it lands among the
    // others.
    copy.insertElementAt(new SceneElement, 2);
    QCOMPARE(copy.elementCount(), filler + 3);
}

void tst_Scene::rowsFollowEveryChange_data()
{
    // Each change leaves the rows some paragraphs were last found at out of date.
    QTest::addColumn<int>("change");
    QTest::newRow("two inserted at the start") << 0;
    QTest::newRow("two removed from the start") << 1;
    QTest::newRow("list reordered") << 2;
    QTest::newRow("snapshot moves one up") << 3;
}

// Looks up each paragraph once, changes the list in one of four ways, then looks each one up
// again. A row remembered from the first round must not be given as the answer in the second.
void tst_Scene::rowsFollowEveryChange()
{
    QFETCH(int, change);
    Scene *scene = sceneInDocument();
    QList<SceneElement *> paragraphs;
    for (int i = 0; i < 80; ++i)
        paragraphs.append(scene->appendElement(QString::number(i)));
    // This round gives the scene rows to remember. Without it the change below would have nothing
    // to make out of date.
    for (int row = 0; row < scene->elementCount(); ++row)
        QCOMPARE(scene->indexOfElement(scene->elementAt(row)), row);

    QList<SceneElement *> gone;
    switch (change) {
    case 0:
        // Two insertions at the start move each of the 80 old paragraphs two rows down.
        scene->insertElementAt(new SceneElement(scene), 0);
        scene->insertElementAt(new SceneElement(scene), 0);
        break;
    case 1:
        gone = paragraphs.mid(0, 2);
        for (SceneElement *element : std::as_const(gone)) {
            // Taken from its parent so that it outlives the removal. It is looked up once more
            // below, where it must be unknown, and is then deleted by the test.
            element->setParent(nullptr);
            scene->removeElement(element);
        }
        break;
    case 2: {
        // Reversing sends row r to row 79 - r, so the first paragraph ends at row 79 and none
        // keeps its row.
        QList<SceneElement *> reversed(paragraphs.crbegin(), paragraphs.crend());
        scene->setElements(reversed);
        break;
    }
    case 3: {
        // The snapshot of the list as it was moves paragraphs back up.
        const QByteArray before = scene->toByteArray();
        QList<SceneElement *> order = paragraphs;
        // Paragraph 3 goes to row 70, and those from rows 4 to 70 each move up by one.
        order.move(3, 70);
        scene->setElements(order);
        // Looks the rows up in the changed order, so that it is the snapshot, and not the list set
        // just before, that makes them out of date.
        for (int row = 0; row < scene->elementCount(); ++row)
            QCOMPARE(scene->indexOfElement(scene->elementAt(row)), row);
        QVERIFY(scene->resetFromByteArray(before));
        // The snapshot reuses the paragraphs already in the scene: the same object, not a copy of
        // it, is back at row 3.
        QCOMPARE(scene->elementAt(3), paragraphs.at(3));
        break;
    }
    }

    for (SceneElement *element : std::as_const(gone))
        QCOMPARE(scene->indexOfElement(element), -1);
    // Asked from the last row to the first, the opposite of the order in which the rows were
    // remembered.
    for (int row = scene->elementCount() - 1; row >= 0; --row)
        QCOMPARE(scene->indexOfElement(scene->elementAt(row)), row);
    // Filled only by the removal case; for the others the list is empty and this does nothing.
    qDeleteAll(gone);
}

// One call that reorders, adds and drops. A and C change places, D is new, and B, missing from the
// given list, is dropped.
void tst_Scene::setElementsDropsAndAdds()
{
    ActiveUndoStack stack;
    Scene *scene = sceneInDocument();
    QAbstractItemModelTester tester(scene, QAbstractItemModelTester::FailureReportingMode::QtTest);
    SceneElement *a = scene->appendElement(QStringLiteral("A"));
    SceneElement *b = scene->appendElement(QStringLiteral("BOB"), SceneElement::Character);
    SceneElement *c = scene->appendElement(QStringLiteral("C"));
    stack->clear();

    auto *d = new SceneElement(scene);
    d->setText(QStringLiteral("D"));
    // Cleared again after D received its text, so that only what setElements() records is counted.
    stack->clear();
    QSignalSpy reset(scene, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(scene, &QAbstractItemModel::rowsInserted);
    QSignalSpy aboutToRemove(scene, &Scene::aboutToRemoveSceneElement);
    QSignalSpy count(scene, &Scene::elementCountChanged);
    QSignalSpy refreshed(scene, &Scene::sceneRefreshed);

    scene->setElements({ c, d, a });
    // The whole change reaches views as one model reset. Row insertions on top of it would make a
    // view count D twice.
    QCOMPARE(reset.count(), 1);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(aboutToRemove.count(), 1);
    QCOMPARE(aboutToRemove.first().at(0).value<SceneElement *>(), b);
    QCOMPARE(refreshed.count(), 1);
    // Three paragraphs before and three after, yet the count is still announced, since one went
    // and another came.
    QVERIFY(count.count() >= 1);
    QCOMPARE(scene->elementAt(0), c);
    QCOMPARE(scene->elementAt(1), d);
    QCOMPARE(scene->elementAt(2), a);
    QVERIFY(!scene->hasCharacter(QStringLiteral("BOB")));

    // Only the added paragraph was recorded; the dropped one was not.
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->command(0)->id(), int(SceneInsertElementUndoCommand::Id));

    // As with removeElement(), the dropped paragraph lives until the event loop runs, so a
    // listener to aboutToRemoveSceneElement can still read it.
    QPointer<SceneElement> dropped(b);
    processEvents();
    QVERIFY(dropped.isNull());
    QCOMPARE(scene->elementCount(), 3);
}

// One paragraph belonging to another scene makes the whole list refused, rather than being skipped
// or moved. Otherwise two scenes would list the same object.
void tst_Scene::setElementsRefusesForeignParagraphs()
{
    Scene scene;
    Scene other;
    scene.appendElement(QStringLiteral("Mine"));
    SceneElement *foreign = other.appendElement(QStringLiteral("Theirs"));
    QSignalSpy reset(&scene, &QAbstractItemModel::modelReset);
    scene.setElements({ scene.elementAt(0), foreign });
    QCOMPARE(reset.count(), 0);
    QCOMPARE(scene.elementCount(), 1);
    QCOMPARE(foreign->scene(), &other);
}

void tst_Scene::deletedParagraphLeavesTheList()
{
    Scene scene;
    QAbstractItemModelTester tester(&scene, QAbstractItemModelTester::FailureReportingMode::QtTest);
    scene.appendElement(QStringLiteral("A"));
    SceneElement *b = scene.appendElement(QStringLiteral("B"));
    // Deleted behind the scene's back, without removeElement(). The scene has to notice and take
    // out the row itself, or its list would keep a dangling pointer.
    delete b;
    QCOMPARE(scene.elementCount(), 1);
}

// The count is worked out a while after an edit, hence the waiting comparisons, which return as
// soon as the value fits and give up after 30 seconds.
void tst_Scene::wordCountAfterDelay()
{
    Scene scene;
    scene.heading()->parseFrom(QStringLiteral("INT. HOUSE - DAY"));
    scene.appendElement(QStringLiteral("One two three."));
    SceneElement *line = scene.appendElement(QStringLiteral("Four five."), SceneElement::Dialogue);
    QSignalSpy spy(&scene, &Scene::wordCountChanged);
    // The heading gives INT, HOUSE and DAY, the action three words and the dialogue two, eight in
    // total. The dash is not a word.
    QTRY_COMPARE_WITH_TIMEOUT(scene.wordCount(), 3 + 3 + 2, 30000);

    // A disabled heading is left out, which takes its 3 words off the 8.
    scene.heading()->setEnabled(false);
    QTRY_COMPARE_WITH_TIMEOUT(scene.wordCount(), 5, 30000);
    // A removed paragraph counts no more, whatever it says now.
    scene.removeElement(line);
    // The removed paragraph is still alive, as its deletion waits for the event loop, so it can
    // change its text. That late change must not bring its words back into the count.
    line->setText(QStringLiteral("Gone now, really."));
    QTRY_COMPARE_WITH_TIMEOUT(scene.wordCount(), 3, 30000);
}

// The count read while writing is the count read after the document is opened again.
void tst_Scene::wordCountFollowsParagraphsComingAndGoing()
{
    Scene scene;
    scene.appendElement(QStringLiteral("One two three."));
    SceneElement *line = scene.appendElement(QStringLiteral("Four five."), SceneElement::Dialogue);
    // Waits for 3 + 2 first, so that the removal acts on a finished count and not on one still
    // pending.
    QTRY_COMPARE_WITH_TIMEOUT(scene.wordCount(), 5, 30000);

    scene.removeElement(line);
    QTRY_COMPARE_WITH_TIMEOUT(scene.wordCount(), 3, 30000);

    // Counted on its own before it joins the scene.
    auto *counted = new SceneElement();
    counted->setText(QStringLiteral("Six seven eight nine."));
    // A paragraph outside any scene counts its words when asked, without delay. Joining afterwards
    // must still add them: 3 + 4 gives 7.
    QCOMPARE(counted->wordCount(), 4);
    scene.insertElementAt(counted, 0);
    QTRY_COMPARE_WITH_TIMEOUT(scene.wordCount(), 7, 30000);
}

void tst_Scene::summary_data()
{
    QTest::addColumn<QString>("synopsis");
    QTest::addColumn<QStringList>("paragraphs"); // type letter + text
    QTest::addColumn<QString>("summary");

    // A synopsis is preferred to what the paragraphs say.
    QTest::newRow("synopsis") << "A fight" << QStringList { "AThe door." } << "A fight";
    // A paragraph without text is passed over. The first one with text decides: a cue is joined to
    // the line it speaks, while a cue with no line after it stands alone.
    QTest::newRow("cue and line") << "" << QStringList { "A", "CJOHN", "DHello." }
                                  << "JOHN: Hello.";
    QTest::newRow("last cue") << "" << QStringList { "A", "CJOHN" } << "JOHN";
    // The action comes before the cue here and so gives the summary.
    QTest::newRow("action") << "" << QStringList { "AThe door opens.", "CMARY" }
                            << "The door opens.";
    QTest::newRow("nothing") << "" << QStringList { "A", "A" } << "Empty scene";
}

void tst_Scene::summary()
{
    QFETCH(QString, synopsis);
    QFETCH(QStringList, paragraphs);
    QFETCH(QString, summary);

    // The first letter of a table entry selects the paragraph type and the rest is its text, so
    // "CJOHN" is a cue for JOHN and a lone "A" an action without text.
    const QHash<QChar, int> types { { u'A', SceneElement::Action },
        { u'C', SceneElement::Character }, { u'D', SceneElement::Dialogue } };
    Scene scene;
    scene.setSynopsis(synopsis);
    for (const QString &p : paragraphs)
        scene.appendElement(p.mid(1), types.value(p.at(0)));
    QSignalSpy spy(&scene, &Scene::summaryChanged);
    QTRY_COMPARE_WITH_TIMEOUT(scene.summary(), summary, 30000);
    // The synopsis and the paragraphs above were set in separate calls, but the summary is
    // announced once for them together.
    QCOMPARE(spy.count(), 1);
}

void tst_Scene::nameAndSynopsis_data()
{
    QTest::addColumn<QString>("synopsis");
    QTest::addColumn<QString>("name");

    // A synopsis of up to 15 characters is shown whole in the name. With 16 it is cut to its first
    // 13 and three dots are added.
    QTest::newRow("15 characters") << "123456789012345"
                                   << "Scene: 123456789012345";
    QTest::newRow("16 characters") << "1234567890123456"
                                   << "Scene: 1234567890123...";
    QTest::newRow("empty") << ""
                           << "Scene: ";
}

void tst_Scene::nameAndSynopsis()
{
    QFETCH(QString, synopsis);
    QFETCH(QString, name);

    Scene scene;
    QSignalSpy spy(&scene, &Scene::synopsisChanged);
    // The title is another way to write the synopsis: the same text is read back through
    // synopsis() and the signal is synopsisChanged.
    scene.setTitle(synopsis);
    QCOMPARE(scene.synopsis(), synopsis);
    QCOMPARE(scene.name(), name);
    QCOMPARE(scene.hasSynopsis(), !synopsis.isEmpty());
    // Setting a value that is already there is not announced, which is the case for the row
    // without text.
    QCOMPARE(spy.count(), synopsis.isEmpty() ? 0 : 1);

    scene.setSynopsisDirectly(QStringLiteral("  padded  "));
    scene.trimSynopsis();
    QCOMPARE(scene.synopsis(), QStringLiteral("padded"));
}

// Separates two questions: isEmpty() asks whether anything was put into the scene, hasContent()
// only whether its paragraphs hold text.
void tst_Scene::emptiness()
{
    Scene scene;
    QVERIFY(scene.isEmpty());
    scene.heading()->parseFrom(QStringLiteral("INT. HOUSE - DAY"));
    // A heading alone does not make a scene count as filled.
    QVERIFY(scene.isEmpty());
    scene.setSynopsis(QStringLiteral("Something"));
    QVERIFY(!scene.isEmpty());
    // The synopsis ends the emptiness but is not content, so here the two answers differ.
    QVERIFY(!scene.hasContent());
    scene.setSynopsis(QString());

    scene.appendElement(QString());
    // A paragraph without text changes nothing; the next one, with text, changes both answers.
    QVERIFY(scene.isEmpty());
    scene.appendElement(QStringLiteral("Text"));
    QVERIFY(!scene.isEmpty());
    QVERIFY(scene.hasContent());

    Scene withNote;
    withNote.notes()->addTextNote();
    QVERIFY(!withNote.isEmpty());
}

void tst_Scene::highlightColor()
{
    Scene scene;
    scene.setColor(QColor(Qt::yellow));
    // Yellow is too light to be used as it is and is darkened; a factor of 200 halves its
    // brightness. Dark blue is already dark and comes back unchanged.
    QCOMPARE(scene.highlightColor(), QColor(Qt::yellow).darker(200));
    scene.setColor(QColor(Qt::darkBlue));
    QCOMPARE(scene.highlightColor(), QColor(Qt::darkBlue));
}

void tst_Scene::propertyUndoNeedsRecording()
{
    ActiveUndoStack stack;
    Scene scene;
    // A bare scene records nothing until it is told to, so the first two changes below leave the
    // stack empty though they take effect.
    QVERIFY(!scene.isUndoRedoEnabled());
    scene.setColor(QColor(Qt::red));
    scene.setSynopsis(QStringLiteral("One"));
    QCOMPARE(stack->count(), 0);

    QSignalSpy enabledSpy(&scene, &Scene::undoRedoEnabledChanged);
    scene.setUndoRedoEnabled(true);
    QCOMPARE(enabledSpy.count(), 1);
    scene.setColor(QColor(Qt::blue));
    scene.setSynopsis(QStringLiteral("Two"));
    scene.setComments(QStringLiteral("Note"));
    scene.setType(Scene::Montage);
    // Four different properties give four steps. Edits merge only when they follow one another on
    // the same property.
    QCOMPARE(stack->count(), 4);

    // Steps are undone from the latest back: type, comments, then synopsis. The colour, changed
    // first, needs the fourth undo.
    stack->undo();
    stack->undo();
    stack->undo();
    QCOMPARE(scene.synopsis(), QStringLiteral("One"));
    QCOMPARE(scene.type(), Scene::Standard);
    stack->undo();
    QCOMPARE(scene.color(), QColor(Qt::red));
    stack->redo();
    stack->redo();
    // Two redos replay the colour and the synopsis, the two oldest steps, and leave the others
    // undone.
    QCOMPARE(scene.color(), QColor(Qt::blue));
    QCOMPARE(scene.synopsis(), QStringLiteral("Two"));

    // Writers without undo.
    scene.setEnabled(false);
    scene.setIndexCardFieldValues({ QStringLiteral("x") });
    QCOMPARE(stack->count(), 4);
}

// A capture gathers edits of different kinds, here a text, the heading and a new paragraph, into
// one step that stores the scene before and after.
void tst_Scene::undoCapture()
{
    ActiveUndoStack stack;
    Scene *scene = sceneInDocument();
    SceneElement *first = scene->appendElement(QStringLiteral("Before"));
    scene->appendElement(QStringLiteral("Tail"));
    stack->clear();

    QSignalSpy captureSpy(scene, &Scene::inUndoCaptureChanged);
    scene->beginUndoCapture();
    // Captures do not nest. The second begin is not announced, and the single end below closes the
    // capture.
    scene->beginUndoCapture();
    QCOMPARE(captureSpy.count(), 1);
    QVERIFY(scene->isInUndoCapture());

    first->setText(QStringLiteral("After"));
    scene->heading()->setLocation(QStringLiteral("Attic"));
    SceneElement *added = scene->appendElement(QStringLiteral("Added"), SceneElement::Shot);
    // Kept as an id because undo takes the added paragraph out and redo makes it anew.
    const QString addedId = added->id();
    scene->endUndoCapture();
    QCOMPARE(captureSpy.count(), 2);
    QVERIFY(!scene->isInUndoCapture());
    // The capture is the one undo step of everything done inside it.
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->command(0)->id(), int(SceneUndoCommand::Id));
    QCOMPARE(stack->command(0)->text(), QStringLiteral("Scene Capture"));

    // Undoing the capture restores the scene as it was when the capture began,
    // down to the heading's default location in its original case.
    stack->undo();
    QCOMPARE(scene->elementCount(), 2);
    // Restoring works on the paragraphs that are already there. The pointer taken before the
    // capture stays valid through undo and redo.
    QCOMPARE(scene->elementAt(0), first);
    QCOMPARE(first->text(), QStringLiteral("Before"));
    QCOMPARE(scene->heading()->location(), QStringLiteral("Somewhere"));
    stack->redo();
    QCOMPARE(scene->elementCount(), 3);
    QCOMPARE(first->text(), QStringLiteral("After"));
    QCOMPARE(scene->elementAt(2)->id(), addedId);
    QCOMPARE(scene->elementAt(2)->type(), SceneElement::Shot);
    // A location is stored in capitals when it is set, so Attic reads back as ATTIC.
    QCOMPARE(scene->heading()->location(), QStringLiteral("ATTIC"));

    // Without recording a capture opens no command but still signals.
    scene->setUndoRedoEnabled(false);
    const int before = stack->count();
    scene->beginUndoCapture();
    QVERIFY(!scene->isInUndoCapture());
    // The third signal: one for each end of the first capture, and this one. The end that follows
    // has no open command to push, so the stack keeps its count.
    QCOMPARE(captureSpy.count(), 3);
    scene->endUndoCapture();
    QCOMPARE(stack->count(), before);
}

// A cue is filed again under the name its last text gives, whatever texts came before.
void tst_Scene::cueEditsRefileTheName_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("names");

    // The name is the cue's text without its bracketed extension, in capitals, so John (O.S.) is
    // filed under JOHN like the text before it.
    QTest::newRow("same name, other extension")
        << QStringList { "JOHN", "John (O.S.)" } << QStringList { "JOHN" };
    QTest::newRow("other name") << QStringList { "JOHN", "ANNA" } << QStringList { "ANNA" };
    QTest::newRow("other name after an extension")
        << QStringList { "JOHN", "JOHN (V.O.)", "ANNA (V.O.)" } << QStringList { "ANNA" };
    QTest::newRow("first name again")
        << QStringList { "JOHN", "ANNA", "JOHN" } << QStringList { "JOHN" };
    // With only an extension left the cue has no name. It must leave JOHN and be filed under
    // nothing.
    QTest::newRow("no name left") << QStringList { "JOHN", "(V.O.)" } << QStringList();
}

void tst_Scene::cueEditsRefileTheName()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, names);

    Scene scene;
    // A cue that is not edited. Refiling the other one must leave its name in place.
    scene.appendElement(QStringLiteral("CLEO"), SceneElement::Character);
    // The first text creates the cue and the remaining ones are applied to it as edits.
    SceneElement *cue = scene.appendElement(texts.takeFirst(), SceneElement::Character);
    processEvents();
    for (const QString &text : std::as_const(texts)) {
        cue->setText(text);
        // Run after each edit, so that each name is filed before the next replaces it. Otherwise
        // only the last text would be seen.
        processEvents();
    }
    names.append(QStringLiteral("CLEO"));
    // The scene returns its names in order, so the expected list is sorted after CLEO is added,
    // for example ANNA, CLEO or CLEO, JOHN.
    names.sort();
    QCOMPARE(scene.characterNames(), names);
}

// The index maps a name, compared without regard to case, to its cues. Changing a cue's type or
// text has to move it from one entry to another without counting it twice.
void tst_Scene::characterIndex()
{
    Scene scene;
    QSignalSpy namesSpy(&scene, &Scene::characterNamesChanged);
    scene.appendElement(QStringLiteral("JOHN"), SceneElement::Character);
    scene.appendElement(QStringLiteral("Hi."), SceneElement::Dialogue);
    scene.appendElement(QStringLiteral("John (V.O.)"), SceneElement::Character);
    SceneElement *third
        = scene.appendElement(QStringLiteral("JOHN (CONT'D)"), SceneElement::Character);
    scene.appendElement(QStringLiteral("(V.O.)"), SceneElement::Character);
    processEvents();

    QCOMPARE(scene.characterNames(), QStringList { "JOHN" });
    // Three cues name John, with and without an extension. The fourth has an extension only and
    // counts for nobody.
    QCOMPARE(scene.characterPresence(QStringLiteral("john")), 3);
    QVERIFY(scene.hasCharacters());
    QVERIFY(scene.isCharacterVisible(QStringLiteral("John")));
    QVERIFY(!scene.isCharacterMute(QStringLiteral("JOHN")));
    QVERIFY(namesSpy.count() > 0);

    // As an action the paragraph keeps its text but is no longer a cue, so John's count falls from
    // 3 to 2.
    third->setType(SceneElement::Action);
    processEvents();
    QCOMPARE(scene.characterPresence(QStringLiteral("JOHN")), 2);

    const auto dialogue = scene.dialogueElements();
    // Lines are listed under the name of the cue that speaks them. John has three cues at first
    // but a single line of dialogue.
    QCOMPARE(dialogue.value(QStringLiteral("JOHN")).size(), 1);

    // A cue taken back, renamed and named back is counted once under its name each time.
    third->setType(SceneElement::Character);
    processEvents();
    QCOMPARE(scene.characterPresence(QStringLiteral("JOHN")), 3);
    third->setText(QStringLiteral("MARY"));
    processEvents();
    QCOMPARE(scene.characterNames(), (QStringList { "JOHN", "MARY" }));
    QCOMPARE(scene.characterPresence(QStringLiteral("JOHN")), 2);
    third->setText(QStringLiteral("JOHN (V.O.)"));
    processEvents();
    QCOMPARE(scene.characterNames(), QStringList { "JOHN" });
    QCOMPARE(scene.characterPresence(QStringLiteral("JOHN")), 3);
}

void tst_Scene::cueRemovedBeforeItsChangeIsNotFiled_data()
{
    QTest::addColumn<QString>("how");

    QTest::newRow("appended") << "append";
    QTest::newRow("edited") << "edit";
    QTest::newRow("mute") << "mute";
}

// A cue's change reaches its scene a turn later. A cue removed meanwhile must not be filed
// under its name then: it is deleted soon after, and the index would keep pointing at it.
void tst_Scene::cueRemovedBeforeItsChangeIsNotFiled()
{
    QFETCH(QString, how);

    Scene scene;
    scene.appendElement(QStringLiteral("ANNA"), SceneElement::Character);
    // Files ANNA first, so that only the change of MARTA is still pending when she is removed.
    processEvents();
    if (how == QLatin1String("mute")) {
        // Added and removed within one turn, like the cues in the other rows.
        scene.addMuteCharacter(QStringLiteral("MARTA"));
        scene.removeMuteCharacter(QStringLiteral("MARTA"));
    } else {
        SceneElement *cue = how == QLatin1String("edit")
            ? scene.appendElement(QStringLiteral("Marta waits."), SceneElement::Action)
            : scene.appendElement(QStringLiteral("MARTA"), SceneElement::Character);
        if (how == QLatin1String("edit")) {
            // Settles the paragraph as an action first. Its pending change is then the edit into a
            // cue, not its arrival.
            processEvents();
            cue->setType(SceneElement::Character);
            cue->setText(QStringLiteral("MARTA"));
        }
        scene.removeElement(cue);
    }
    // The changes go out before the removed paragraph is deleted, as in an editor's turn.
    QCoreApplication::processEvents();

    QVERIFY(!scene.hasCharacter(QStringLiteral("MARTA")));
    QCOMPARE(scene.characterNames(), QStringList { "ANNA" });
    // The helper also carries out the deferred deletions, so the removed cue goes while its scene
    // still exists.
    processEvents();
}

// Names are in alphabetical order until a character sheet in the structure gives one of them a
// higher priority. Each change of a sheet below is followed by a cue edit before the names are
// read.
void tst_Scene::characterNamesRankedBySheets()
{
    Structure *structure = QueldaDocument::instance()->structure();
    Scene *scene = sceneInDocument();
    QSignalSpy namesChanged(scene, &Scene::characterNamesChanged);
    scene->appendElement(QStringLiteral("BOB"), SceneElement::Character);
    SceneElement *cue = scene->appendElement(QStringLiteral("ANNA"), SceneElement::Character);
    processEvents();
    QCOMPARE(scene->characterNames(), QStringList({ "ANNA", "BOB" }));

    // A cue entered again under its own name still announces the names.
    const int announced = int(namesChanged.count());
    cue->setText(QStringLiteral("ANNA (V.O.)"));
    processEvents();
    // The extension leaves the list of names as it was, yet the signal is sent. Listeners cannot
    // take it as proof that the list differs.
    QVERIFY(namesChanged.count() > announced);
    QCOMPARE(scene->characterNames(), QStringList({ "ANNA", "BOB" }));

    cue->setText(QStringLiteral("CLEO"));
    processEvents();
    QCOMPARE(scene->characterNames(), QStringList({ "BOB", "CLEO" }));

    // A sheet of a higher priority puts its name first; without the sheet the names
    // are in order again, though they are the same names.
    Character *bob = structure->addCharacter(QStringLiteral("BOB"));
    bob->setPriority(5);
    cue->setText(QStringLiteral("ANNA"));
    processEvents();
    // The priority of 5 puts BOB ahead of ANNA, who would come first by the alphabet.
    QCOMPARE(scene->characterNames(), QStringList({ "BOB", "ANNA" }));
    structure->removeCharacter(bob);
    cue->setText(QStringLiteral("ANNA (CONT'D)"));
    processEvents();
    QCOMPARE(scene->characterNames(), QStringList({ "ANNA", "BOB" }));
}

// Mute characters are present without speaking. They share the name index with the cues, and a
// character is mute only while no cue bears the name.
void tst_Scene::muteCharacters()
{
    Scene scene;
    QSignalSpy changed(&scene, &Scene::sceneChanged);
    // A list separated by commas is taken apart, each name is trimmed and put in capitals, and
    // blank entries are skipped. Two names result, announced by one sceneChanged.
    scene.addMuteCharacter(QStringLiteral("Anna, Bob , ,"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(scene.characterNames(), QStringList({ "ANNA", "BOB" }));
    QVERIFY(scene.isCharacterMute(QStringLiteral("anna")));
    // A mute character is not stored as a visible paragraph, so the list model has no row for it.
    QCOMPARE(scene.elementCount(), 0);

    scene.addMuteCharacter(QStringLiteral("ANNA"));
    // ANNA is known already, so nothing changes and nothing is announced.
    QCOMPARE(changed.count(), 1);

    QJsonObject json;
    scene.serializeToJson(json);
    QCOMPARE(json.value("#invisibleCharacters").toArray(), QJsonArray({ "ANNA", "BOB" }));

    // A real cue makes Anna speak; removing it leaves her mute again.
    SceneElement *cue = scene.appendElement(QStringLiteral("ANNA"), SceneElement::Character);
    QVERIFY(!scene.isCharacterMute(QStringLiteral("ANNA")));
    // Has no effect while she has a cue. The presence stays at 2, one for the mute entry and one
    // for the cue, and the mute entry is what remains after the cue is removed.
    scene.removeMuteCharacter(QStringLiteral("ANNA"));
    QCOMPARE(scene.characterPresence(QStringLiteral("ANNA")), 2);
    scene.removeElement(cue);
    QVERIFY(scene.isCharacterMute(QStringLiteral("ANNA")));

    scene.removeMuteCharacter(QStringLiteral("Bob"));
    QVERIFY(!scene.hasCharacter(QStringLiteral("BOB")));

    Scene scanned;
    scanned.appendElement(QStringLiteral("Anna waves to annabel."));
    scanned.appendElement(QStringLiteral("He nods to anna."));
    scanned.appendElement(QStringLiteral("Ends with anna"));
    // ANNA is named in all three paragraphs and still entered once. CARL occurs in none and is not
    // added.
    scanned.scanForMuteCharacters({ QStringLiteral("ANNA"), QStringLiteral("CARL") });
    QCOMPARE(scanned.characterNames(), QStringList { "ANNA" });
}

void tst_Scene::scanForMuteCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("found");

    QTest::newRow("at the start") << "Anna waves." << int(SceneElement::Action) << true;
    QTest::newRow("before a full stop") << "He nods to anna." << int(SceneElement::Dialogue)
                                        << true;
    QTest::newRow("ending the paragraph") << "He looks at ANNA" << int(SceneElement::Action)
                                          << true;
    // Only whole words count, so the first four letters of Annabel are not ANNA. A full stop or
    // the end of the text does end a word.
    QTest::newRow("inside a longer name") << "Annabel waves." << int(SceneElement::Action)
                                          << false;
    // Shots are not searched, though the name stands there as a whole word.
    QTest::newRow("in a shot") << "CLOSE ON ANNA" << int(SceneElement::Shot) << false;
}

void tst_Scene::scanForMuteCharacters()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(bool, found);

    Scene scene;
    scene.appendElement(text, type);
    scene.scanForMuteCharacters({ QStringLiteral("ANNA"), QStringLiteral("CARL") });
    QCOMPARE(scene.isCharacterMute(QStringLiteral("ANNA")), found);
    QVERIFY(!scene.hasCharacter(QStringLiteral("CARL")));
}

// Puts the old name into each place the rename must reach: synopsis, comments, heading, cue,
// dialogue and a note.
void tst_Scene::renameCharacter()
{
    ActiveUndoStack stack;
    Scene *scene = sceneInDocument();
    scene->setSynopsis(QStringLiteral("Anna meets Bob."));
    scene->setComments(QStringLiteral("Bob is late."));
    scene->heading()->setLocation(QStringLiteral("Bob's garage"));
    SceneElement *cue = scene->appendElement(QStringLiteral("BOB (V.O.)"), SceneElement::Character);
    SceneElement *line = scene->appendElement(QStringLiteral("Anna, Bob here."), SceneElement::Dialogue);
    Note *note = scene->notes()->addTextNote();
    note->setContent(QStringLiteral("Bob hides."));
    scene->addMuteCharacter(QStringLiteral("Carl"));
    // The content does not matter, only that the graph is not empty, so that its loss can be
    // noticed.
    scene->setCharacterRelationshipGraph(QJsonObject { { "nodes", QJsonArray() } });
    processEvents();
    stack->clear();

    QSignalSpy aboutToReset(scene, &Scene::sceneAboutToReset);
    QSignalSpy reset(scene, &Scene::sceneReset);
    scene->renameCharacter(QStringLiteral("Bob"), QStringLiteral("Robert"));
    QCOMPARE(scene->synopsis(), QStringLiteral("Anna meets Robert."));
    QCOMPARE(scene->comments(), QStringLiteral("Robert is late."));
    QCOMPARE(scene->heading()->location(), QStringLiteral("ROBERT'S GARAGE"));
    // The cue stays in capitals and keeps its extension; only the name in it is replaced. The
    // dialogue takes the new name as it was given.
    QCOMPARE(cue->text(), QStringLiteral("ROBERT (V.O.)"));
    QCOMPARE(line->text(), QStringLiteral("Anna, Robert here."));
    QCOMPARE(note->content().toString(), QStringLiteral("Robert hides."));
    // A rename within one scene leaves no undo step, though recording is on. The texts change
    // inside one pair of reset signals, whatever their number.
    QCOMPARE(stack->count(), 0);
    QCOMPARE(aboutToReset.count(), 1);
    QCOMPARE(reset.count(), 1);
    processEvents();
    QCOMPARE(scene->characterNames(), QStringList({ "CARL", "ROBERT" }));
    // The graph survives this rename, unlike the one of the mute character below.
    QVERIFY(!scene->characterRelationshipGraph().isEmpty());

    // A mute character stays mute under the new name; the graph goes.
    scene->renameCharacter(QStringLiteral("CARL"), QStringLiteral("Carla"));
    QVERIFY(scene->isCharacterMute(QStringLiteral("CARLA")));
    QVERIFY(!scene->hasCharacter(QStringLiteral("CARL")));
    QCOMPARE(scene->characterNames(), QStringList({ "CARLA", "ROBERT" }));
    QVERIFY(scene->characterRelationshipGraph().isEmpty());
    QCOMPARE(stack->count(), 0);

    // A name found nowhere still brackets the scene in a reset.
    scene->renameCharacter(QStringLiteral("ZED"), QStringLiteral("ZOE"));
    // Three renames so far, each with its own reset.
    QCOMPARE(reset.count(), 3);
}

// Ranges are given as (start, length). A format has to stay on the words it covered, although the
// new name is longer or shorter than the old.
void tst_Scene::renameKeepsFormatsOnTheSameWords_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QList<QPoint>>("ranges");
    QTest::addColumn<QString>("renamed");
    QTest::addColumn<QList<QPoint>>("expected");

    const int action = SceneElement::Action;
    const int cue = SceneElement::Character;
    QTest::newRow("before the name") << action << "Then Bob runs."
                                     << "Bob"
                                     << "Robert" << QList<QPoint> { { 0, 4 } }
                                     << "Then Robert runs." << QList<QPoint> { { 0, 4 } };
    // The range covers home, from position 9. Robert is three letters longer than Bob, so it moves
    // to 12.
    QTest::newRow("after the name") << action << "Bob runs home."
                                    << "Bob"
                                    << "Robert" << QList<QPoint> { { 9, 4 } } << "Robert runs home."
                                    << QList<QPoint> { { 12, 4 } };
    // A range over the whole name grows with it, from 3 letters to 6.
    QTest::newRow("over the name")
        << action << "Bob runs."
        << "Bob"
        << "Robert" << QList<QPoint> { { 0, 3 } } << "Robert runs." << QList<QPoint> { { 0, 6 } };
    // The first range covers the third to fifth letters of Robert. Rob has only one letter from
    // there on, so the length shrinks to 1. The second range, on runs, moves back by 3 from 7 to
    // 4.
    QTest::newRow("inside the name") << action << "Robert runs."
                                     << "Robert"
                                     << "Rob" << QList<QPoint> { { 2, 3 }, { 7, 4 } } << "Rob runs."
                                     << QList<QPoint> { { 2, 1 }, { 4, 4 } };
    // Shifts add up along the text. The word and lies after one replaced name and moves from 4 to
    // 7. The second name starts at 8, moves by the same 3 to 11 and grows to 6 letters.
    QTest::newRow("after two names")
        << action << "Bob and Bob."
        << "Bob"
        << "Robert" << QList<QPoint> { { 4, 3 }, { 8, 3 } } << "Robert and Robert."
        << QList<QPoint> { { 7, 3 }, { 11, 6 } };
    // The stored name is longer than the name given when it is capitalised.
    QTest::newRow("name in capitals grows")
        << action << "JOHN waves."
        << "John"
        << "Weiß" << QList<QPoint> { { 5, 5 } } << "WEISS waves." << QList<QPoint> { { 6, 5 } };
    QTest::newRow("cue grows when upper-cased")
        << cue << "John (V.O.)"
        << "John"
        << "Weiß" << QList<QPoint> { { 5, 6 } } << "WEISS (V.O.)" << QList<QPoint> { { 6, 6 } };
    // Here the growth comes from another word: Straße becomes STRASSE when the cue is put in
    // capitals, which pushes the name from 7 to 8. Its own range then shrinks from 4 letters to
    // the 2 of BO.
    QTest::newRow("cue with another growing word")
        << cue << "Straße John"
        << "John"
        << "Bo" << QList<QPoint> { { 7, 4 } } << "STRASSE BO" << QList<QPoint> { { 8, 2 } };
}

void tst_Scene::renameKeepsFormatsOnTheSameWords()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QList<QPoint>, ranges);
    QFETCH(QString, renamed);
    QFETCH(QList<QPoint>, expected);

    Scene scene;
    SceneElement *element = scene.appendElement(text, type);
    QList<QTextLayout::FormatRange> formats;
    for (const QPoint &point : ranges) {
        QTextLayout::FormatRange range;
        range.start = point.x();
        range.length = point.y();
        // Gives the range something to show; the comparison below looks at positions and lengths
        // only.
        range.format.setFontItalic(true);
        formats.append(range);
    }
    element->setTextFormats(formats);

    scene.renameCharacter(from, to);
    QCOMPARE(element->text(), renamed);
    QCOMPARE(rangesOf(element), expected);
}

void tst_Scene::tagsAndGroups()
{
    ActiveUndoStack stack;
    Scene scene;
    scene.setUndoRedoEnabled(true);

    scene.setTags({ "beta", "Alpha", "", "gamma" });
    // Tags are ordered without regard to case, which is why Alpha precedes beta, and both keep the
    // spelling they were given.
    QCOMPARE(scene.tags(), QStringList({ "Alpha", "beta", "gamma" }));
    // Differs from Alpha only in case and is therefore taken as the same tag.
    scene.addTag(QStringLiteral("ALPHA"));
    QCOMPARE(scene.tags().size(), 3);
    QVERIFY(scene.hasTag(QStringLiteral("alpha")));
    scene.removeTag(QStringLiteral("beta"));
    QCOMPARE(scene.tags(), QStringList({ "Alpha", "gamma" }));

    scene.addToGroup(QStringLiteral("Act 2"));
    scene.addToGroup(QStringLiteral("act 1"));
    QCOMPARE(scene.groups(), QStringList({ "act 1", "Act 2" }));
    QSignalSpy groupsSpy(&scene, &Scene::groupsChanged);
    scene.addToGroup(QStringLiteral("ACT 2"));
    scene.removeFromGroup(QStringLiteral("Act 9"));
    // Adding a group the scene is already in, or leaving one it is not in, changes nothing and
    // stays silent.
    QCOMPARE(groupsSpy.count(), 0);
    scene.removeFromGroup(QStringLiteral("ACT 2"));
    QCOMPARE(scene.groups(), QStringList { "act 1" });
    QVERIFY(scene.isInGroup(QStringLiteral("ACT 1")));

    // Consecutive edits of one property merge into one step.
    QCOMPARE(stack->count(), 2);
    stack->undo();
    QVERIFY(scene.groups().isEmpty());
    stack->redo();
    QCOMPARE(scene.groups(), QStringList { "act 1" });

    scene.setGroups({ "A", "B", "A" });
    QCOMPARE(scene.groups().size(), 2);
    groupsSpy.clear();
    // Drops the groups whose names are missing from the given list, here B, and announces it once.
    // An empty list leaves no group.
    scene.verifyGroups(QJsonArray { QJsonObject { { "name", "A" } } });
    QCOMPARE(scene.groups(), QStringList { "A" });
    QCOMPARE(groupsSpy.count(), 1);
    scene.verifyGroups(QJsonArray());
    QVERIFY(scene.groups().isEmpty());
}

void tst_Scene::trimIndexCardFieldValues()
{
    Structure *structure = QueldaDocument::instance()->structure();
    Scene *scene = sceneInDocument();
    // Five values against the three fields defined below. Reducing the fields in the structure
    // reaches its scenes and cuts the surplus from the end, with one signal.
    scene->setIndexCardFieldValues({ "1", "2", "3", "4", "5" });
    QSignalSpy spy(scene, &Scene::indexCardFieldValuesChanged);
    QJsonArray fields;
    for (int i = 0; i < 3; ++i)
        fields.append(QJsonObject { { "name", QString::number(i) }, { "description", "" } });
    structure->setIndexCardFields(fields);
    QCOMPARE(scene->indexCardFieldValues(), QStringList({ "1", "2", "3" }));
    QCOMPARE(spy.count(), 1);
}

// Two signals for one setter: the list is announced when it differs from the one held, the flag
// only when the list turns from empty to filled or back.
void tst_Scene::screenplayBookkeeping()
{
    Scene scene;
    QSignalSpy added(&scene, &Scene::addedToScreenplayChanged);
    QSignalSpy list(&scene, &Scene::screenplayElementIndexListChanged);
    scene.setScreenplayElementIndexList({ 3 });
    scene.setScreenplayElementIndexList({ 3, 5 });
    scene.setScreenplayElementIndexList({ 3, 5 });
    QCOMPARE(list.count(), 2);
    // Going from one position to two leaves the scene in the screenplay, so the flag is announced
    // just once.
    QCOMPARE(added.count(), 1);
    QVERIFY(scene.isAddedToScreenplay());
    scene.setScreenplayElementIndexList({});
    QCOMPARE(added.count(), 2);

    scene.setAct(QStringLiteral("act one"));
    // An act's name is stored in capitals.
    QCOMPARE(scene.act(), QStringLiteral("ACT ONE"));
}

void tst_Scene::structureElementFromParent()
{
    StructureElement card;
    auto *scene = new Scene;
    QSignalSpy spy(scene, &Scene::structureElementChanged);
    // The scene learns its card from the first parent of that type, without a separate setter.
    scene->setParent(&card);
    QCOMPARE(scene->structureElement(), &card);
    QCOMPARE(spy.count(), 1);

    // A later parent change keeps the card.
    StructureElement other;
    scene->setParent(&other);
    QCOMPARE(scene->structureElement(), &card);
    scene->setParent(&card);

    QSignalSpy aboutToDelete(scene, &Scene::aboutToDelete);
    delete scene;
    // Sent from within the deletion. The spy is a separate object and keeps its record after the
    // scene is gone.
    QCOMPARE(aboutToDelete.count(), 1);
}

// Follows two scenes through the structure that holds their cards: lookup by id, names gathered
// from both, the current card, titles and finally removal.
void tst_Scene::structureFindsScenes()
{
    Structure *structure = QueldaDocument::instance()->structure();
    Scene *first = sceneInDocument();
    Scene *second = sceneInDocument();
    first->appendElement(QStringLiteral("ANNA"), SceneElement::Character);
    second->appendElement(QStringLiteral("BOB"), SceneElement::Character);
    processEvents();

    QCOMPARE(structure->elementCount(), 2);
    QCOMPARE(structure->findElementBySceneID(second->id()), second->structureElement());
    QCOMPARE(structure->findElementBySceneID(QString()), nullptr);
    QCOMPARE(structure->indexOfScene(second), 1);
    QTRY_COMPARE_WITH_TIMEOUT(structure->characterNames(), QStringList({ "ANNA", "BOB" }), 30000);
    QCOMPARE(structure->sortCharacterNames({ "ZED", "AL" }), QStringList({ "AL", "ZED" }));

    // An index past the end is brought back to the last card, here from 7 to 1.
    structure->setCurrentElementIndex(7);
    QCOMPARE(structure->currentElementIndex(), 1);

    // The heading gives the card its title until the card has its own.
    StructureElement *card = first->structureElement();
    first->heading()->parseFrom(QStringLiteral("INT. HALL - DAY"));
    QCOMPARE(card->title(), QStringLiteral("INT. HALL - DAY"));
    card->setTitle(QStringLiteral("Arrival"));
    QCOMPARE(card->title(), QStringLiteral("Arrival"));
    // The card's own title is also what the scene then gives as its summary.
    QTRY_COMPARE_WITH_TIMEOUT(first->summary(), QStringLiteral("Arrival"), 30000);

    QSignalSpy removing(first, &Scene::aboutToRemoveScene);
    QPointer<Scene> guard(first);
    // Removing the card takes its scene along. The scene is told at once and destroyed when the
    // event loop runs, as the guard shows.
    structure->removeElement(card);
    QCOMPARE(removing.count(), 1);
    QCOMPARE(structure->elementCount(), 1);
    // The current index was 1. With one card left it has to fall back to 0 to stay in range.
    QCOMPARE(structure->currentElementIndex(), 0);
    processEvents();
    QVERIFY(guard.isNull());
    QTRY_COMPARE_WITH_TIMEOUT(structure->characterNames(), QStringList { "BOB" }, 30000);
}

// A dual dialogue pairs two neighbouring runs, each a cue with its lines. This test creates a
// pair, takes it through undo and redo, then breaks it by an edit.
void tst_Scene::dualDialogues()
{
    ActiveUndoStack stack;
    Scene *scene = sceneInDocument();
    SceneElement *john = scene->appendElement(QStringLiteral("JOHN"), SceneElement::Character);
    SceneElement *johnLine = scene->appendElement(QStringLiteral("Now?"), SceneElement::Dialogue);
    SceneElement *mary = scene->appendElement(QStringLiteral("MARY"), SceneElement::Character);
    scene->appendElement(QStringLiteral("Now!"), SceneElement::Dialogue);
    stack->clear();

    QString reason;
    // MARY has a line herself, but no further run follows hers to be paired with.
    QVERIFY(!scene->canCreateDualDialogue(mary, &reason));
    QCOMPARE(reason, QStringLiteral("Next character must have non-empty dialogue content."));
    QVERIFY(!scene->canCreateDualDialogue(nullptr, &reason));
    QCOMPARE(reason, QStringLiteral("No element selected."));

    // A line may be given instead of its cue. The run it belongs to becomes the left side and the
    // next run the right.
    SceneDualDialogue *dd = scene->createDualDialogue(johnLine);
    QVERIFY(dd != nullptr);
    QVERIFY(dd->isValid());
    QCOMPARE(dd->leftCharacter(), john);
    QCOMPARE(dd->rightCharacter(), mary);
    QCOMPARE(dd->lastElement(), scene->elementAt(3));
    QCOMPARE(scene->findDualDialogue(mary), dd);
    QVERIFY(!scene->canCreateDualDialogue(john, &reason));
    QCOMPARE(reason, QStringLiteral("Element is already in a dual dialogue."));
    QCOMPARE(stack->count(), 1);

    stack->undo();
    QVERIFY(!scene->hasDualDialogues());
    stack->redo();
    QCOMPARE(scene->dualDialogues().size(), 1);

    // Turning the right cue into action breaks the pair.
    QSignalSpy changed(scene, &Scene::dualDialoguesChanged);
    // The pair is taken from the scene again, since dd is the one that undo removed.
    scene->dualDialogues().first()->rightCharacter()->setType(SceneElement::Action);
    processEvents();
    QVERIFY(!scene->hasDualDialogues());
    QVERIFY(changed.count() >= 1);

    const Scene::DualDialogueToggleResult refused = scene->toggleDualDialogue(john);
    // A refusal, with its reason in the result. JOHN can no longer be paired, as an action now
    // stands where the second cue was.
    QCOMPARE(refused.kind, 3);
    QVERIFY(!refused.reason.isEmpty());
}

void tst_Scene::dualDialogueRefusals_data()
{
    QTest::addColumn<QStringList>("paragraphs");
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("reason");

    // Each entry is a type letter, a colon and a text. An index of -1 makes the test take its
    // paragraph from the other scene, which holds the same texts, so only membership can tell the
    // two apart.
    QTest::newRow("paragraph of another scene")
        << QStringList { "C:JOHN", "D:Hi.", "C:MARY", "D:Hi." } << -1
        << "Element is not part of this scene.";
    // A run needs dialogue with visible text. A parenthetical alone does not make one, and neither
    // does a line holding just a space, as in the next row.
    QTest::newRow("cue followed only by a parenthetical")
        << QStringList { "C:JOHN", "P:quietly", "C:MARY", "D:Hi." } << 0
        << "Element must be part of a character dialogue run.";
    QTest::newRow("blank dialogue") << QStringList { "C:JOHN", "D: ", "C:MARY", "D:Hi." } << 1
                                    << "Element must be part of a character dialogue run.";
    // The runs must touch. An action between them hides the second, which would otherwise qualify.
    QTest::newRow("action between the runs")
        << QStringList { "C:JOHN", "D:Hi.", "A:Beat.", "C:MARY", "D:Hi." } << 0
        << "Next character must have non-empty dialogue content.";
    QTest::newRow("next cue without dialogue")
        << QStringList { "C:JOHN", "D:Hi.", "C:MARY", "P:smiling" } << 1
        << "Next character must have non-empty dialogue content.";
}

void tst_Scene::dualDialogueRefusals()
{
    QFETCH(QStringList, paragraphs);
    QFETCH(int, at);
    QFETCH(QString, reason);

    Scene scene;
    Scene other;
    appendParagraphs(&scene, paragraphs);
    appendParagraphs(&other, paragraphs);
    SceneElement *element = at >= 0 ? scene.elementAt(at) : other.elementAt(0);

    QString given;
    // The questions, the creating call and the toggle are put to the same paragraph and must
    // agree: both questions say no, nothing is created, and the toggle passes on the same reason.
    QVERIFY(!scene.canCreateDualDialogue(element, &given));
    QCOMPARE(given, reason);
    QVERIFY(!scene.canToggleDualDialogue(element));
    QCOMPARE(scene.createDualDialogue(element), nullptr);
    const Scene::DualDialogueToggleResult result = scene.toggleDualDialogue(element);
    QCOMPARE(result.kind, 3);
    QCOMPARE(result.reason, reason);
    QVERIFY(!scene.hasDualDialogues());
}

// One call creates or dissolves a pair depending on where the paragraph stands. The kind in the
// result says which: 1 for created, 2 for dissolved and, as in the test above, 3 for refused.
void tst_Scene::toggleDualDialogue()
{
    ActiveUndoStack stack;
    Scene *scene = sceneInDocument();
    appendParagraphs(scene, { "C:JOHN", "D:Now?", "C:MARY", "D:Now!" });
    stack->clear();

    const Scene::DualDialogueToggleResult created = scene->toggleDualDialogue(scene->elementAt(1));
    QCOMPARE(created.kind, 1);
    QVERIFY(created.dualDialogue != nullptr);
    QVERIFY(created.reason.isEmpty());
    QCOMPARE(created.dualDialogue->leftCharacter(), scene->elementAt(0));
    QCOMPARE(created.dualDialogue->rightCharacter(), scene->elementAt(2));
    // The question is answered with yes for a paragraph inside a pair too, because toggling there
    // dissolves it. This differs from canCreateDualDialogue(), which refuses such a paragraph.
    QVERIFY(scene->canToggleDualDialogue(scene->elementAt(3)));

    // Given the last line of the right side, although the pair was created from the left. Either
    // side leads to the same pair.
    const Scene::DualDialogueToggleResult dissolved = scene->toggleDualDialogue(scene->elementAt(3));
    QCOMPARE(dissolved.kind, 2);
    QCOMPARE(dissolved.dualDialogue, nullptr);
    QVERIFY(!scene->hasDualDialogues());
    QCOMPARE(stack->count(), 2);

    // Each toggle was one step. The first undo brings the dissolved pair back and the second takes
    // away its creation.
    stack->undo();
    QCOMPARE(scene->dualDialogues().size(), 1);
    stack->undo();
    QVERIFY(!scene->hasDualDialogues());
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file has to be
// included below because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(tst_Scene)
#include "tst_scene.moc"
