/*
 * Checks the screenplay as a list of scene and break entries: what it reports as a Qt item model,
 * how inserting, moving, removing, omitting and clearing entries act on the current row and the
 * selection, and which of these can be undone. Tests fill a screenplay with build() from short
 * codes, edit it, and compare rows, saved JSON and scene pointers. Some results arrive through
 * deferred work, so those are waited for with QTRY macros or after processEvents(). Screenplays
 * made apart from the document are tested too, since they share its scenes but must not change
 * where the document places them.
 */
#include <QtTest>

#include "screenplaytesting.h"

#include "core/qobjectserializer.h"
#include "model/notebook/attachments.h"
#include "model/notebook/notes.h"
#include "model/screenplay/scenegroup.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSysInfo>

using namespace ModelTesting;
using namespace ScreenplayTesting;

namespace {

// Compares entries by what they save and not by address, as undoing a removal may give new objects
// with the same content.
QJsonArray entriesAsJson(const Screenplay *screenplay)
{
    QJsonArray entries;
    for (int row = 0; row < screenplay->elementCount(); ++row)
        entries.append(QObjectSerializer::toJson(screenplay->elementAt(row)));
    return entries;
}

// Pointers in row order, so a comparison shows that restored entries refer to the very same scenes
// and not to copies. A break adds a null, which keeps the positions equal to the rows.
QList<Scene *> scenesOf(const Screenplay *screenplay)
{
    QList<Scene *> scenes;
    for (int row = 0; row < screenplay->elementCount(); ++row)
        scenes.append(screenplay->elementAt(row)->scene());
    return scenes;
}

// Replaces the selection. The rows must exist, since the entry is used without a check.
void select(Screenplay *screenplay, const QList<int> &rows)
{
    screenplay->clearSelection();
    for (int row : rows)
        screenplay->elementAt(row)->setSelected(true);
}

} // namespace

// Qt Test calls init() ahead of each test and each data row, so no test sees entries left by
// another.
class tst_Screenplay : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void modelRowsAndRoles();
    void insertAtBounds_data();
    void insertAtBounds();
    void insertingTwiceChangesNothing();
    void entryListedElsewhereIsNotInsertedAgain();
    void currentElementAndActiveScene();
    void removingOnlyElementClearsCurrent();
    void insertUndoRedo();
    void removeUndoRedo();
    void removeSelectedUndoRedo();
    void removeSelectedFromRowZero();
    void moveSelectedUndoRedo();
    void moveOntoSelectedRowDoesNothing();
    void moveKeepsRows_data();
    void moveKeepsRows();
    void entryRowsFollowListEdits_data();
    void entryRowsFollowListEdits();
    void clearUndoRestoresEveryEntry();
    void clearEmptyScreenplayStillRecords();
    void removeElementsInRuns();
    void privateScreenplayLeavesDocumentPlacement();
    void privateScreenplayRecordsNoListCommands();
    void omitStatus_data();
    void omitStatus();
    void omitSelectedIsUndoable();
    void gatherSelectedScenesReplacesGroup();
    void navigation();
    void sceneElementIndexesLimit();
    void jsonRoundTrip();
    void loadingIntoFilledScreenplayChangesNothing();
    void derivedCounts();
    void titlePageEmptiness();
    void authorSavedAsSet();
    void documentResetReplacesScreenplay();
    void deletingScreenplayWithLooseEntry();
    void cardsAreTakenWithinTheBudget_data();
    void cardsAreTakenWithinTheBudget();
};

void tst_Screenplay::init()
{
    emptyDocument();
}

void tst_Screenplay::modelRowsAndRoles()
{
    Screenplay *screenplay = documentScreenplay();
    // Listens to the model's signals until the function ends and fails the test when they do not
    // agree with the rows, so the edits at the end are checked as well.
    QAbstractItemModelTester tester(
        screenplay, QAbstractItemModelTester::FailureReportingMode::QtTest);

    // The codes stand for a scene (S) and for act (A), episode (E) and interval (I) breaks, as the
    // expected delegate kinds below show.
    build(screenplay, { "S", "A", "S", "E", "I", "S" });
    screenplay->elementAt(2)->setOmitted(true);
    QCOMPARE(screenplay->rowCount(), 6);
    // The model is a flat list, so an entry has no rows of its own.
    QCOMPARE(screenplay->rowCount(screenplay->index(0)), 0);

    const QHash<int, QByteArray> roles = screenplay->roleNames();
    // Pins the role numbers together with their names, so that inserting a role in between does
    // not go unnoticed.
    QCOMPARE(roles.value(Qt::UserRole), QByteArray("sceneID"));
    QCOMPARE(roles.value(Qt::UserRole + 3), QByteArray("delegateKind"));
    QCOMPARE(roles.value(Qt::UserRole + 5), QByteArray("scene"));

    const auto data = [screenplay](int row, int role) {
        return screenplay->data(screenplay->index(row), role);
    };
    QStringList kinds;
    for (int row = 0; row < 6; ++row)
        kinds.append(data(row, Screenplay::DelegateKindRole).toString());
    // An omitted scene has a kind of its own, so a view can choose another delegate without asking
    // for a further role.
    QCOMPARE(kinds,
        QStringList(
            { "scene", "actBreak", "omittedScene", "episodeBreak", "intervalBreak", "scene" }));
    QCOMPARE(data(0, Screenplay::SceneIDRole).toString(), screenplay->elementAt(0)->sceneID());
    QCOMPARE(data(1, Screenplay::BreakTypeRole).toInt(), int(Screenplay::Act));
    QCOMPARE(data(1, Screenplay::ScreenplayElementTypeRole).toInt(), 1);
    QCOMPARE(data(0, Screenplay::SceneRole).value<Scene *>(), screenplay->elementAt(0)->scene());
    QCOMPARE(data(1, Screenplay::SceneRole).value<Scene *>(), nullptr);
    // Roles outside the model's own give an invalid value.
    QVERIFY(!data(0, Qt::DisplayRole).isValid());

    // From here on the edits are made for the model tester: a move of two rows that lie apart, a
    // single removal, a removal of the selection and a clear. The six rows become five, then
    // three, then none.
    select(screenplay, { 0, 5 });
    screenplay->moveSelectedElements(3);
    screenplay->removeElement(screenplay->elementAt(1));
    select(screenplay, { 0, 1 });
    screenplay->removeSelectedElements();
    screenplay->clearElements();
    QCOMPARE(screenplay->rowCount(), 0);
}

void tst_Screenplay::insertAtBounds_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("row");
    // The test starts with two scenes, so row 2 is the end. An index below zero or past the end
    // both mean appending.
    QTest::newRow("negative appends") << -5 << 2;
    QTest::newRow("past the end appends") << 5 << 2;
    QTest::newRow("first") << 0 << 0;
    QTest::newRow("middle") << 1 << 1;
}

void tst_Screenplay::insertAtBounds()
{
    QFETCH(int, index);
    QFETCH(int, row);
    Screenplay *screenplay = documentScreenplay();
    build(screenplay, { "S", "S" });
    QSignalSpy inserted(screenplay, &Screenplay::elementInserted);

    auto *element = new ScreenplayElement;
    element->setScene(sceneInDocument());
    screenplay->insertElementAt(element, index);
    QCOMPARE(screenplay->indexOfElement(element), row);
    // Inserting makes the screenplay the parent, so the entry is deleted along with it.
    QCOMPARE(element->parent(), screenplay);
    QCOMPARE(element->screenplay(), screenplay);
    QCOMPARE(inserted.count(), 1);
    // The signal tells the row the entry really got, 2 for an index of -5, and not the one asked
    // for.
    QCOMPARE(inserted.first().at(1).toInt(), row);
}

void tst_Screenplay::insertingTwiceChangesNothing()
{
    ActiveUndoStack stack;
    Screenplay *screenplay = documentScreenplay();
    ScreenplayElement *element = appendScene(screenplay);
    QCOMPARE(stack->count(), 1);
    QSignalSpy inserted(screenplay, &Screenplay::elementInserted);
    // The entry is already listed, so the call must end before it announces or records anything.
    screenplay->insertElementAt(element, 0);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(stack->count(), 1);
    QCOMPARE(screenplay->elementCount(), 1);
}

void tst_Screenplay::entryListedElsewhereIsNotInsertedAgain()
{
    // An entry that another screenplay listed since is still in the first one's list: it
    // goes in neither once more. (The entry ends with the screenplay that listed it last.)
    Screenplay last;
    Screenplay first;
    auto *entry = new ScreenplayElement;
    entry->setElementType(ScreenplayElement::BreakElementType);
    first.insertElementAt(entry, 0);
    last.insertElementAt(entry, 0);
    QSignalSpy inserted(&first, &Screenplay::elementInserted);
    first.insertElementAt(entry, 0);
    // Inserting a batch must make the same check as inserting a single entry.
    first.insertElementsAt({ entry }, 0);
    last.insertElementAt(entry, 0);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(first.elementCount(), 1);
    QCOMPARE(last.elementCount(), 1);
}

void tst_Screenplay::currentElementAndActiveScene()
{
    Screenplay *screenplay = documentScreenplay();
    build(screenplay, { "S", "A", "S" });
    // Adding an entry makes it current, so after the build the last row is.
    QCOMPARE(screenplay->currentElementIndex(), 2);
    QCOMPARE(screenplay->activeScene(), screenplay->elementAt(2)->scene());

    screenplay->elementAt(0)->setSelected(true);
    // Moving the current row drops the selection, and a break has no scene to be the active one.
    screenplay->setCurrentElementIndex(1);
    QCOMPARE(screenplay->activeScene(), nullptr);
    QVERIFY(!screenplay->hasSelectedElements());

    // Past the end the index is brought back to the last row, 2.
    screenplay->setCurrentElementIndex(99);
    QCOMPARE(screenplay->currentElementIndex(), 2);

    Scene *first = screenplay->elementAt(0)->scene();
    // Numbers the rows at once, without waiting for the deferred pass, before the scene is looked
    // up.
    screenplay->evaluateSceneNumbers();
    screenplay->setActiveScene(first);
    QCOMPARE(screenplay->currentElementIndex(), 0);
    QCOMPARE(screenplay->activeScene(), first);

    screenplay->resetActiveScene();
    // -1 stands for no current entry.
    QCOMPARE(screenplay->currentElementIndex(), -1);
    QCOMPARE(screenplay->activeScene(), nullptr);
}

void tst_Screenplay::removingOnlyElementClearsCurrent()
{
    Screenplay *screenplay = documentScreenplay();
    ScreenplayElement *element = appendScene(screenplay);
    QCOMPARE(screenplay->currentElementIndex(), 0);
    QSignalSpy removed(screenplay, &Screenplay::elementRemoved);
    screenplay->removeElement(element);
    QCOMPARE(removed.count(), 1);
    // The only row was current at 0; with nothing left the index must not stay there.
    QCOMPARE(screenplay->currentElementIndex(), -1);
    QCOMPARE(screenplay->activeScene(), nullptr);
}

void tst_Screenplay::insertUndoRedo()
{
    ActiveUndoStack stack;
    Screenplay *screenplay = documentScreenplay();
    {
        // The build is not recorded while this object lives, which the count of 0 after the block
        // confirms.
        const UndoSwitchOffForTest off;
        build(screenplay, { "S", "S", "A", "S", "S" });
    }
    QCOMPARE(stack->count(), 0);

    Scene *scene = sceneInDocument();
    auto *element = new ScreenplayElement;
    element->setScene(scene);
    element->setUserSceneNumber(QStringLiteral("2A"));
    element->setPageBreakAfter(true);
    // Setting up the entry is not what is tested, so anything it recorded is dropped and the
    // insert becomes step one.
    stack->clear();
    screenplay->insertElementAt(element, 2);
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->text(0), QStringLiteral("ScreenplayElement in Screenplay.elements"));

    stack->undo();
    processEvents();
    QCOMPARE(screenplay->elementCount(), 5);
    // The act break is back on row 2, where it stood before the insert pushed it to 3.
    QCOMPARE(screenplay->elementAt(2)->elementType(), ScreenplayElement::BreakElementType);

    stack->redo();
    QCOMPARE(screenplay->elementCount(), 6);
    // Fetched by row and not taken from "element", as redo may put in a new object. The scene is
    // the same one, and the number and page break must have come back with it.
    ScreenplayElement *again = screenplay->elementAt(2);
    QCOMPARE(again->scene(), scene);
    QCOMPARE(again->userSceneNumber(), QStringLiteral("2A"));
    QVERIFY(again->isPageBreakAfter());
    QCOMPARE(stack->count(), 1);
}

void tst_Screenplay::removeUndoRedo()
{
    ActiveUndoStack stack;
    Screenplay *screenplay = documentScreenplay();
    build(screenplay, { "S", "S", "S" });
    ScreenplayElement *middle = screenplay->elementAt(1);
    Scene *scene = middle->scene();
    middle->setOmitted(true);
    stack->clear();

    screenplay->removeElement(middle);
    QCOMPARE(stack->count(), 1);
    QCOMPARE(screenplay->elementCount(), 2);

    stack->undo();
    QCOMPARE(screenplay->elementCount(), 3);
    QCOMPARE(screenplay->elementAt(1)->scene(), scene);
    QVERIFY(screenplay->elementAt(1)->isOmitted());
    // The restored entry knows its scene by id, and the comparison above shows that the id led to
    // the same scene.
    QVERIFY(screenplay->elementAt(1)->isBoundById());
    QCOMPARE(stack->count(), 1);

    stack->redo();
    QCOMPARE(screenplay->elementCount(), 2);
    QVERIFY(!sceneIds(screenplay).contains(scene->id()));
}

void tst_Screenplay::removeSelectedUndoRedo()
{
    ActiveUndoStack stack;
    Screenplay *screenplay = documentScreenplay();
    build(screenplay, { "S", "S", "A", "S", "S" });
    screenplay->elementAt(1)->setUserSceneNumber(QStringLiteral("1A"));
    const QJsonArray before = entriesAsJson(screenplay);
    const QList<Scene *> scenesBefore = scenesOf(screenplay);
    // Comes before the selection, because setting the current row clears what is selected.
    screenplay->setCurrentElementIndex(4);
    select(screenplay, { 1, 3 });
    stack->clear();

    screenplay->removeSelectedElements();
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->text(0), QStringLiteral("Remove Scenes From Screenplay"));
    QCOMPARE(screenplay->elementCount(), 3);
    QCOMPARE(screenplay->currentElementIndex(), 0);
    // Moves the current row off the 0 that the removal set, so the 4 after undo and the 0 after
    // redo below are known to come from the command.
    screenplay->setCurrentElementIndex(2);
    const QJsonArray after = entriesAsJson(screenplay);

    stack->undo();
    QCOMPARE(entriesAsJson(screenplay), before);
    QCOMPARE(scenesOf(screenplay), scenesBefore);
    QCOMPARE(screenplay->currentElementIndex(), 4);

    stack->redo();
    QCOMPARE(entriesAsJson(screenplay), after);
    QCOMPARE(screenplay->currentElementIndex(), 0);
}

void tst_Screenplay::removeSelectedFromRowZero()
{
    Screenplay *screenplay = documentScreenplay();
    build(screenplay, { "S", "S", "S" });
    select(screenplay, { 0 });
    screenplay->removeSelectedElements();
    QCOMPARE(screenplay->elementCount(), 2);
    // The last row was current. After the removal the current row must be a valid one, also when
    // the rows taken out start at 0 and there is none before them.
    QCOMPARE(screenplay->currentElementIndex(), 0);
}

void tst_Screenplay::moveSelectedUndoRedo()
{
    ActiveUndoStack stack;
    Screenplay *screenplay = documentScreenplay();
    build(screenplay, { "S", "S", "A", "S", "S" });
    const QStringList original = sceneIds(screenplay);
    select(screenplay, { 1, 2 });
    stack->clear();

    QSignalSpy moved(screenplay, &Screenplay::elementMoved);
    QSignalSpy editor(screenplay, &Screenplay::requestEditorAt);
    screenplay->moveSelectedElements(0);

    // With the old rows as numbers, moving 1 and 2 in front of 0 gives 1, 2, 0, 3, 4.
    const QStringList expected { original.at(1), original.at(2), original.at(0), original.at(3),
        original.at(4) };
    QCOMPARE(sceneIds(screenplay), expected);
    QCOMPARE(moved.count(), 2);
    // Keyed by the old row, so the check does not depend on the order in which the two signals
    // came.
    QMap<int, int> moves;
    for (const QList<QVariant> &args : moved)
        moves.insert(args.at(1).toInt(), args.at(2).toInt());
    QCOMPARE(moves, (QMap<int, int> { { 1, 0 }, { 2, 1 } }));
    // The request to show the moved row in the editor is sent later, so it is waited for.
    QTRY_COMPARE_WITH_TIMEOUT(editor.count(), 1, 30000);
    QCOMPARE(editor.first().at(0).toInt(), 0);
    QCOMPARE(screenplay->currentElementIndex(), 0);
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->text(0), QStringLiteral("Element Selection Move"));

    stack->undo();
    QCOMPARE(sceneIds(screenplay), original);
    QVERIFY(screenplay->elementAt(1)->isSelected());
    // A break's selection is not kept by the move command.
    QVERIFY(!screenplay->elementAt(2)->isSelected());

    stack->redo();
    QCOMPARE(sceneIds(screenplay), expected);

    // An entry deleted in the meantime makes the command unusable: it is dropped.
    {
        const UndoSwitchOffForTest off;
        // This entry was not one of those moved, yet the command needs the full list to put the
        // old order back. It is deleted with recording off, so that the move stays the only step
        // on the stack.
        delete screenplay->elementAt(4);
    }
    QCOMPARE(screenplay->elementCount(), 4);
    stack->undo();
    QCOMPARE(screenplay->elementCount(), 4);
    // QUndoStack deletes a command that has marked itself obsolete, which leaves the stack empty
    // and the list as it was.
    QCOMPARE(stack->count(), 0);
}

void tst_Screenplay::moveOntoSelectedRowDoesNothing()
{
    ActiveUndoStack stack;
    Screenplay *screenplay = documentScreenplay();
    build(screenplay, { "S", "S", "S" });
    stack->clear();
    QSignalSpy about(screenplay, &Screenplay::aboutToMoveElements);
    QSignalSpy reset(screenplay, &QAbstractItemModel::modelReset);

    select(screenplay, { 1 });
    // The target row is itself selected, so the call gives up before it even announces a move.
    screenplay->moveSelectedElements(1);
    QCOMPARE(about.count(), 0);

    screenplay->clearSelection();
    // With nothing selected the move is announced but changes no rows, so there is no reset and no
    // step.
    screenplay->moveSelectedElements(0);
    QCOMPARE(about.count(), 1);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(stack->count(), 0);
}

// A move reports row moves, never a reset, so that views keep their rows; the selection lands
// together before the drop row in its order, and those who rebuild on a reset hear of it once.
void tst_Screenplay::moveKeepsRows_data()
{
    // The target is a row as numbered before the move, and 6 means the end. order gives, for each
    // new row, the old row of the entry that must stand there.
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("target");
    QTest::addColumn<QList<int>>("order");

    QTest::newRow("one up") << QList<int> { 3 } << 1 << QList<int> { 0, 3, 1, 2, 4, 5 };
    QTest::newRow("one down") << QList<int> { 1 } << 4 << QList<int> { 0, 2, 3, 1, 4, 5 };
    // The rows left behind close up to 1, 3, 5, and the selected ones follow in their old order.
    QTest::newRow("apart, to the end") << QList<int> { 0, 2, 4 } << 6 << QList<int> { 1, 3, 5, 0, 2, 4 };
    QTest::newRow("apart, to the start") << QList<int> { 2, 5 } << 0 << QList<int> { 2, 5, 0, 1, 3, 4 };
    // One selected row lies on each side of the target. Both end up directly before old row 3,
    // which gives 0, 2, 1, 4, 3, 5.
    QTest::newRow("around the target") << QList<int> { 1, 4 } << 3 << QList<int> { 0, 2, 1, 4, 3, 5 };
    // The order does not change, but the test still expects one step and one elementsReordered
    // signal.
    QTest::newRow("already there") << QList<int> { 4, 5 } << 6 << QList<int> { 0, 1, 2, 3, 4, 5 };
}

void tst_Screenplay::moveKeepsRows()
{
    QFETCH(QList<int>, selected);
    QFETCH(int, target);
    QFETCH(QList<int>, order);

    ActiveUndoStack stack;
    Screenplay *screenplay = documentScreenplay();
    build(screenplay, { "S", "A", "S", "S", "S", "S" });
    const QStringList original = sceneIds(screenplay);
    // Pointers taken before the move, so the check below proves that the same entries were moved
    // and none was made anew.
    QList<ScreenplayElement *> elements;
    for (int row = 0; row < screenplay->elementCount(); ++row)
        elements.append(screenplay->elementAt(row));
    select(screenplay, selected);
    stack->clear();

    QAbstractItemModelTester tester(screenplay, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy reset(screenplay, &QAbstractItemModel::modelReset);
    QSignalSpy reordered(screenplay, &Screenplay::elementsReordered);
    screenplay->moveSelectedElements(target);

    QCOMPARE(reset.count(), 0);
    // One signal for the whole move, also when three entries move one by one.
    QCOMPARE(reordered.count(), 1);
    for (int row = 0; row < order.size(); ++row)
        QCOMPARE(screenplay->elementAt(row), elements.at(order.at(row)));
    QCOMPARE(stack->count(), 1);
    stack->undo();
    QCOMPARE(sceneIds(screenplay), original);
}

void tst_Screenplay::entryRowsFollowListEdits_data()
{
    // Each edit leaves the rows an entry was last found at stale for some entries.
    QTest::addColumn<int>("edit");
    QTest::newRow("insert at the start") << 0;
    QTest::newRow("remove the first") << 1;
    QTest::newRow("move one down by many rows") << 2;
    QTest::newRow("insert several in the middle") << 3;
    QTest::newRow("remove several apart") << 4;
}

void tst_Screenplay::entryRowsFollowListEdits()
{
    QFETCH(int, edit);
    Screenplay *screenplay = documentScreenplay();
    build(screenplay, { "S", "A", "S", "S", "E", "S", "S", "S" });
    const auto entryOf = [](Scene *scene) {
        auto *entry = new ScreenplayElement;
        entry->setScene(scene);
        return entry;
    };
    QList<ScreenplayElement *> removed;
    // Asks for every row once before the edit, so that a row remembered from here is out of date
    // afterwards and has to be corrected.
    for (int row = 0; row < screenplay->elementCount(); ++row)
        QCOMPARE(screenplay->indexOfElement(screenplay->elementAt(row)), row);

    switch (edit) {
    case 0:
        screenplay->insertElementAt(entryOf(sceneInDocument()), 0);
        break;
    case 1:
        removed.append(screenplay->elementAt(0));
        screenplay->removeElement(removed.constFirst());
        break;
    case 2:
        // Moves the act break from row 1 to row 7, so the entries on rows 2 to 7 each go up by
        // one.
        screenplay->moveElement(screenplay->elementAt(1), 7);
        break;
    case 3:
        screenplay->insertElementsAt(
            { entryOf(sceneInDocument()), entryOf(sceneInDocument()), entryOf(sceneInDocument()) },
            3);
        break;
    case 4:
        // Two rows with others in between: old row 3 becomes 2, while old row 7 becomes 5, so the
        // entries do not all shift by the same amount.
        removed = { screenplay->elementAt(2), screenplay->elementAt(5) };
        screenplay->removeElements(removed);
        break;
    }

    // The old row of a removed entry now belongs to another one, so a remembered row may not be
    // trusted without a look at the list.
    for (ScreenplayElement *entry : std::as_const(removed))
        QCOMPARE(screenplay->indexOfElement(entry), -1);
    QSignalSpy changed(screenplay, &QAbstractItemModel::dataChanged);
    for (int row = screenplay->elementCount() - 1; row >= 0; --row) {
        ScreenplayElement *entry = screenplay->elementAt(row);
        QCOMPARE(screenplay->indexOfElement(entry), row);
        if (entry->elementType() != ScreenplayElement::SceneElementType)
            continue;
        // Keeps only the signals of the next change. The row in the first of them must be the
        // entry's present one, or a view would refresh the wrong row.
        changed.clear();
        entry->setUserSceneNumber(QStringLiteral("%1A").arg(row));
        QVERIFY(!changed.isEmpty());
        QCOMPARE(changed.constFirst().at(0).value<QModelIndex>().row(), row);
    }
}

void tst_Screenplay::clearUndoRestoresEveryEntry()
{
    ActiveUndoStack stack;
    Screenplay *screenplay = documentScreenplay();
    build(screenplay, { "S", "A", "S:2A", "I", "S" });
    ScreenplayElement *act = screenplay->elementAt(1);
    // Subtitle, summary and note belong to the break entry and not to a scene, so after the clear
    // the undo command is what has to bring them back.
    act->setBreakSubtitle(QStringLiteral("Rising"));
    act->setBreakSummary(QStringLiteral("The plan falls apart."));
    act->notes()->addTextNote()->setTitle(QStringLiteral("Keep it short"));
    screenplay->elementAt(0)->setOmitted(true);
    screenplay->elementAt(4)->setPageBreakBefore(true);
    // Break titles are worked out from the list, so they are updated here before one is read, and
    // again after the undo before it is compared.
    screenplay->updateBreakTitles();
    const QString actTitle = act->breakTitle();
    const QJsonArray before = entriesAsJson(screenplay);
    const QList<Scene *> scenesBefore = scenesOf(screenplay);
    screenplay->setCurrentElementIndex(2);
    stack->clear();

    screenplay->clearElements();
    // Lets work left by the clear finish first, so the undo has to restore the entries from what
    // the command kept.
    processEvents();
    QCOMPARE(screenplay->elementCount(), 0);
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->text(0), QStringLiteral("Clear Screenplay"));

    stack->undo();
    QCOMPARE(entriesAsJson(screenplay), before);
    // The scenes outlive the clear, and the restored entries must find the same objects again.
    QCOMPARE(scenesOf(screenplay), scenesBefore);
    QCOMPARE(screenplay->elementAt(1)->notes()->noteCount(), 1);
    screenplay->updateBreakTitles();
    QCOMPARE(screenplay->elementAt(1)->breakTitle(), actTitle);
    QCOMPARE(screenplay->currentElementIndex(), 2);
    QCOMPARE(stack->count(), 1);

    stack->redo();
    QCOMPARE(screenplay->elementCount(), 0);
    // Undoes once more after a redo, which shows that the command still holds what it needs for a
    // second restore.
    stack->undo();
    QCOMPARE(entriesAsJson(screenplay), before);
}

void tst_Screenplay::clearEmptyScreenplayStillRecords()
{
    ActiveUndoStack stack;
    Screenplay *screenplay = documentScreenplay();
    screenplay->clearElements();
    // There was nothing to take out, and still a step is recorded; undoing it must cope with an
    // empty list.
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->text(0), QStringLiteral("Clear Screenplay"));
    stack->undo();
    QCOMPARE(screenplay->elementCount(), 0);
}

void tst_Screenplay::removeElementsInRuns()
{
    ActiveUndoStack stack;
    Screenplay *screenplay = documentScreenplay();
    build(screenplay, { "S", "S", "S", "S", "S", "S" });
    const QStringList ids = sceneIds(screenplay);
    stack->clear();
    QSignalSpy removedRows(screenplay, &QAbstractItemModel::rowsRemoved);

    // Rows 1 and 2 lie together and 4 apart, so the model reports two removals and not three.
    screenplay->removeElements(
        { screenplay->elementAt(1), screenplay->elementAt(2), screenplay->elementAt(4) });
    QCOMPARE(sceneIds(screenplay), QStringList({ ids.at(0), ids.at(3), ids.at(5) }));
    QCOMPARE(removedRows.count(), 2);
    // Unlike removeSelectedElements(), this call records no undo step.
    QCOMPARE(stack->count(), 0);
    QCOMPARE(screenplay->currentElementIndex(), 0);
}

void tst_Screenplay::privateScreenplayLeavesDocumentPlacement()
{
    Screenplay *screenplay = documentScreenplay();
    build(screenplay, { "A", "S", "S" });
    screenplay->updateBreakTitles();
    Scene *scene = screenplay->elementAt(1)->scene();
    // The act break on row 0 puts the scene on row 1 into the first act, which has index 0.
    QCOMPARE(scene->act(), QStringLiteral("ACT 1"));
    QCOMPARE(scene->actIndex(), 0);
    QCOMPARE(scene->screenplayElementIndexList(), QList<int> { 1 });

    // This screenplay has no document as parent. In it the scene stands on row 0 with no act
    // before it, so any placement written from here would show in the checks below.
    Screenplay copy;
    copy.addScene(scene);
    copy.addScene(screenplay->elementAt(2)->scene());
    // Removing is tried here as well as adding, since taking an entry out is what clears a scene's
    // placement in the document's own screenplay.
    copy.removeElement(copy.elementAt(0));
    copy.clearElements();
    processEvents();

    QCOMPARE(scene->act(), QStringLiteral("ACT 1"));
    QCOMPARE(scene->actIndex(), 0);
    QCOMPARE(scene->episodeIndex(), 0);
    QCOMPARE(scene->screenplayElementIndexList(), QList<int> { 1 });
    QCOMPARE(screenplay->elementAt(2)->scene()->screenplayElementIndexList(), QList<int> { 2 });

    // The document's own removal does clear the placement.
    screenplay->removeElement(screenplay->elementAt(1));
    QCOMPARE(scene->actIndex(), -1);
    QVERIFY(scene->screenplayElementIndexList().isEmpty());
}

void tst_Screenplay::privateScreenplayRecordsNoListCommands()
{
    ActiveUndoStack stack;
    Screenplay copy;
    copy.addScene(sceneInDocument());
    copy.addBreakElement(Screenplay::Act);
    copy.removeElement(copy.elementAt(0));
    QCOMPARE(stack->count(), 0);
    // The act break, added last and current at row 1, is the one left and has moved to row 0.
    QCOMPARE(copy.currentElementIndex(), 0);
    copy.evaluateSceneNumbers();
    // The entry left is a break, and numbering leaves it at -1.
    QCOMPARE(copy.elementAt(0)->elementIndex(), -1);
}

void tst_Screenplay::omitStatus_data()
{
    // Rows 0 and 2 are omitted in the test and row 1 is not. An empty selection counts as not
    // omitted, and a mixed one is partial whichever kind comes first.
    QTest::addColumn<QList<int>>("selection");
    QTest::addColumn<int>("status");
    QTest::newRow("nothing selected") << QList<int> {} << int(Screenplay::NotOmitted);
    QTest::newRow("included only") << QList<int> { 1 } << int(Screenplay::NotOmitted);
    QTest::newRow("omitted only") << QList<int> { 0 } << int(Screenplay::Omitted);
    QTest::newRow("omitted then included")
        << QList<int> { 0, 1 } << int(Screenplay::PartiallyOmitted);
    QTest::newRow("included then omitted")
        << QList<int> { 1, 2 } << int(Screenplay::PartiallyOmitted);
}

void tst_Screenplay::omitStatus()
{
    QFETCH(QList<int>, selection);
    QFETCH(int, status);
    Screenplay *screenplay = documentScreenplay();
    build(screenplay, { "S", "S", "S" });
    screenplay->elementAt(0)->setOmitted(true);
    screenplay->elementAt(2)->setOmitted(true);
    select(screenplay, selection);
    QCOMPARE(int(screenplay->selectedElementsOmitStatus()), status);
}

void tst_Screenplay::omitSelectedIsUndoable()
{
    ActiveUndoStack stack;
    Screenplay *screenplay = documentScreenplay();
    build(screenplay, { "S", "A", "S" });
    stack->clear();
    QSignalSpy omitted(screenplay, &Screenplay::elementOmitted);
    QSignalSpy status(screenplay, &Screenplay::selectedElementsOmitStatusChanged);
    select(screenplay, { 0, 1, 2 });

    screenplay->omitSelectedElements();
    // The act break is selected too but cannot be omitted, so only the two scenes report a change,
    // and each gets an undo step of its own.
    QCOMPARE(omitted.count(), 2);
    QVERIFY(!screenplay->elementAt(1)->isOmitted());
    QCOMPARE(stack->count(), 2);
    // The change of status is reported later, so it is waited for.
    QTRY_VERIFY_WITH_TIMEOUT(status.count() > 0, 30000);

    stack->undo();
    stack->undo();
    QVERIFY(!screenplay->elementAt(0)->isOmitted());
    QVERIFY(!screenplay->elementAt(2)->isOmitted());

    screenplay->setSelectedElementsOmitStatus(Screenplay::Omitted);
    // Both scenes are omitted now, but the selected break is not, and it counts; the answer is
    // therefore partial although the status was just set to Omitted.
    QCOMPARE(screenplay->selectedElementsOmitStatus(), Screenplay::PartiallyOmitted);
    screenplay->includeSelectedElements();
    QCOMPARE(screenplay->selectedElementsOmitStatus(), Screenplay::NotOmitted);
}

void tst_Screenplay::gatherSelectedScenesReplacesGroup()
{
    Screenplay *screenplay = documentScreenplay();
    build(screenplay, { "S", "A", "S", "S" });
    SceneGroup group;
    // A scene that is not going to be selected, there to show that gathering replaces the content
    // of the group.
    group.addScene(screenplay->elementAt(2)->scene());
    // Selected from the end first: the group still follows the screenplay's order.
    screenplay->clearSelection();
    screenplay->elementAt(3)->setSelected(true);
    screenplay->elementAt(1)->setSelected(true);
    screenplay->elementAt(0)->setSelected(true);

    screenplay->gatherSelectedScenes(&group);
    // Of the three selected rows the break on row 1 has no scene to give, so two are left.
    QCOMPARE(group.sceneCount(), 2);
    QCOMPARE(group.sceneAt(0), screenplay->elementAt(0)->scene());
    QCOMPARE(group.sceneAt(1), screenplay->elementAt(3)->scene());

    screenplay->clearSelection();
    screenplay->gatherSelectedScenes(&group);
    // Gathering an empty selection empties the group, and a null group must simply be accepted.
    QCOMPARE(group.sceneCount(), 0);
    screenplay->gatherSelectedScenes(nullptr);
}

void tst_Screenplay::navigation()
{
    Screenplay *screenplay = documentScreenplay();
    build(screenplay, { "S", "A", "S", "S", "I" });
    screenplay->elementAt(2)->setOmitted(true);

    screenplay->setCurrentElementIndex(0);
    // There is no scene before row 0, so it stays there.
    QCOMPARE(screenplay->previousSceneElementIndex(), 0);
    // Goes past the break on row 1 and the omitted scene on row 2.
    QCOMPARE(screenplay->nextSceneElementIndex(), 3);
    screenplay->setCurrentElementIndex(3);
    QCOMPARE(screenplay->previousSceneElementIndex(), 0);
    // No scene follows row 3, so the answer is the last row, although an interval break stands
    // there.
    QCOMPARE(screenplay->nextSceneElementIndex(), 4);
    QCOMPARE(screenplay->firstSceneElementIndex(), 0);
    QCOMPARE(screenplay->lastSceneElementIndex(), 3);
    // This index counts scenes and skips breaks, while an omitted scene keeps its place: rows 0, 2
    // and 3 have the indexes 0, 1 and 2.
    QCOMPARE(screenplay->elementWithIndex(2), screenplay->elementAt(3));
    QCOMPARE(screenplay->elementWithIndex(3), nullptr);
    const int serial = screenplay->elementAt(2)->serialNumber();
    QCOMPARE(screenplay->indexOfSerialNumber(serial), 2);
    QCOMPARE(screenplay->indexOfSerialNumber(-1), -1);
}

void tst_Screenplay::sceneElementIndexesLimit()
{
    Screenplay *screenplay = documentScreenplay();
    build(screenplay, { "S", "A" });
    Scene *scene = screenplay->elementAt(0)->scene();
    // The same scene may be listed more than once; it now stands on rows 0, 2 and 3, with the act
    // break on row 1.
    screenplay->addScene(scene);
    screenplay->addScene(scene);
    screenplay->evaluateSceneNumbers();

    // The second argument is the largest number of rows to return. Zero gives none, and a limit
    // above the number found does no harm.
    QCOMPARE(screenplay->sceneElementIndexes(scene, 0), QList<int> {});
    QCOMPARE(screenplay->sceneElementIndexes(scene, 1), QList<int> { 0 });
    QCOMPARE(screenplay->sceneElementIndexes(scene, 9), QList<int>({ 0, 2, 3 }));
    QCOMPARE(screenplay->sceneElements(scene).size(), 3);
    QCOMPARE(screenplay->firstIndexOfScene(scene), 0);

    // Before the deferred numbering catches up, the rows come from a scan.
    screenplay->removeElement(screenplay->elementAt(1));
    // With the break gone the rows are 0, 1 and 2 at once; the numbers noted earlier would still
    // say 0, 2 and 3.
    QCOMPARE(screenplay->sceneElementIndexes(scene), QList<int>({ 0, 1, 2 }));

    // Also for a scene whose rows were never numbered.
    Scene *fresh = sceneInDocument();
    screenplay->addScene(fresh);
    QCOMPARE(screenplay->firstIndexOfScene(fresh), 3);
}

void tst_Screenplay::jsonRoundTrip()
{
    Screenplay *screenplay = documentScreenplay();
    build(screenplay, { "S", "E", "S:3B", "A" });
    screenplay->setTitle(QStringLiteral("The Long Night"));
    screenplay->elementAt(3)->setBreakSubtitle(QStringLiteral("Dawn"));
    screenplay->setCurrentElementIndex(2);
    const QJsonObject json = QObjectSerializer::toJson(screenplay);
    // The current row is saved under a key of its own, so the property must not appear in the JSON
    // a second time.
    QCOMPARE(json.value("#currentIndex").toInt(), 2);
    QVERIFY(!json.value("hasCoverPagePhoto").toBool());
    QVERIFY(!json.contains("currentElementIndex"));
    QCOMPARE(json.value("elements").toArray().size(), 4);

    // A child of the document, so that the scene ids in the JSON lead to the document's scenes;
    // the comparison of scene pointers below depends on that. The test deletes it itself at the
    // end.
    auto *loaded = new Screenplay(QueldaDocument::instance());
    QAbstractItemModelTester tester(loaded, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(QObjectSerializer::fromJson(json, loaded));
    QCOMPARE(loaded->title(), QStringLiteral("The Long Night"));
    QCOMPARE(scenesOf(loaded), scenesOf(screenplay));
    QCOMPARE(entriesAsJson(loaded), entriesAsJson(screenplay));
    // Loading leaves row 0 current at first; the saved row is set later, once events are
    // processed.
    QCOMPARE(loaded->currentElementIndex(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(loaded->currentElementIndex(), 2, 30000);
    delete loaded;
}

void tst_Screenplay::loadingIntoFilledScreenplayChangesNothing()
{
    Screenplay *screenplay = documentScreenplay();
    build(screenplay, { "S", "S" });
    // The entries can be set from a loaded list only while the screenplay has none.
    QVERIFY(!screenplay->canSetPropertyFromObjectList(QStringLiteral("elements")));
    auto *element = new ScreenplayElement(screenplay);
    screenplay->setPropertyFromObjectList(QStringLiteral("elements"), { element });
    QCOMPARE(screenplay->elementCount(), 2);
    // The refused entry was not put into the list, so the test deletes it.
    delete element;
}

void tst_Screenplay::derivedCounts()
{
    Screenplay *screenplay = documentScreenplay();
    build(screenplay, { "S", "A", "S", "S" });
    Scene *first = screenplay->elementAt(0)->scene();
    first->appendElement(QStringLiteral("One two three."));
    first->appendElement(QStringLiteral("Four."));
    screenplay->elementAt(2)->scene()->appendElement(QStringLiteral("Five six."));

    // Three and one words in the first scene, two in the second and none in the third make 6. The
    // count is updated later, so it is waited for.
    QTRY_COMPARE_WITH_TIMEOUT(screenplay->wordCount(), 6, 30000);
    QCOMPARE(screenplay->minimumParagraphCount(), 0);
    QCOMPARE(screenplay->maximumParagraphCount(), 2);
    // The three scenes have 2, 1 and 0 paragraphs, which makes 1 on average; the act break is not
    // counted.
    QCOMPARE(screenplay->averageParagraphCount(), 1);
    QCOMPARE(screenplay->dialogueCount(), 0);

    QVERIFY(!screenplay->heightHintsAvailable());
    // Only the scenes are given a height. The break on row 1 has none, and the hints still become
    // available.
    for (int row : { 0, 2, 3 })
        screenplay->elementAt(row)->setHeightHint(120);
    QTRY_VERIFY_WITH_TIMEOUT(screenplay->heightHintsAvailable(), 30000);
}

void tst_Screenplay::titlePageEmptiness()
{
    Screenplay *screenplay = documentScreenplay();
    QVERIFY(screenplay->isEmpty());
    // Comments on the logline are no content of the screenplay, and neither is a scene without
    // text, so it stays empty until the paragraph is added.
    screenplay->setLoglineComments(QStringLiteral("later"));
    QVERIFY(screenplay->isEmpty());
    appendScene(screenplay);
    QVERIFY(screenplay->isEmpty());
    screenplay->elementAt(0)->scene()->appendElement(QStringLiteral("Text."));
    QVERIFY(!screenplay->isEmpty());

    Screenplay other;
    // A break alone is enough for a screenplay not to be empty, unlike a scene without text.
    other.addBreakElement(Screenplay::Act);
    QVERIFY(!other.isEmpty());

    // The default version counts as an attribute from the first change on.
    QVERIFY(screenplay->hasTitlePageAttributes());
    screenplay->setTitle(QStringLiteral("Title"));
    QVERIFY(!screenplay->isEmpty());
    QSignalSpy attributes(screenplay, &Screenplay::hasTitlePageAttributesChanged);
    // The title is still set, so the flag stays true when the version goes and falls only with the
    // title. That makes a single change signal for the two edits.
    screenplay->setVersion(QString());
    QVERIFY(screenplay->hasTitlePageAttributes());
    screenplay->setTitle(QString());
    QVERIFY(!screenplay->hasTitlePageAttributes());
    QCOMPARE(attributes.count(), 1);

    // Made only here, so the title page edits above are not on it.
    ActiveUndoStack stack;
    screenplay->setLogline(QStringLiteral("A cook wins a war."));
    QCOMPARE(stack->count(), 1);
    stack->undo();
    QCOMPARE(screenplay->logline(), QString());
}

void tst_Screenplay::authorSavedAsSet()
{
    Screenplay *screenplay = documentScreenplay();
    QCOMPARE(screenplay->authorValue(), QString());
    // With no author set, author() gives the name of the machine and authorValue() gives what was
    // set. The JSON must hold the empty value, or the machine's name would be saved as if someone
    // had entered it.
    QCOMPARE(screenplay->author(), QSysInfo::machineHostName());
    QJsonObject json = QObjectSerializer::toJson(screenplay);
    QCOMPARE(json.value("author").toString(), QString());
    QCOMPARE(json.value("authorValue").toString(), QString());

    screenplay->setAuthor(QStringLiteral("Mira Rao"));
    json = QObjectSerializer::toJson(screenplay);
    QCOMPARE(json.value("author").toString(), QStringLiteral("Mira Rao"));
}

void tst_Screenplay::documentResetReplacesScreenplay()
{
    QueldaDocument *document = QueldaDocument::instance();
    // A guarded pointer, since the reset will delete the object; it turns null by itself when that
    // happens.
    QPointer<Screenplay> old = document->screenplay();
    QCOMPARE(old->queldaDocument(), document);
    build(old, { "S", "A", "S" });
    QSignalSpy changed(document, &QueldaDocument::screenplayChanged);
    document->reset();
    QCOMPARE(changed.count(), 1);
    // The new screenplay is in place at once, while the old one is deleted only after events are
    // processed, so the two exist side by side for a moment.
    QVERIFY(document->screenplay() != old.data());
    // A reset leaves one blank scene.
    QCOMPARE(document->screenplay()->elementCount(), 1);
    processEvents();
    QVERIFY(old.isNull());
}

void tst_Screenplay::deletingScreenplayWithLooseEntry()
{
    auto *screenplay = new Screenplay;
    screenplay->addScene(sceneInDocument());
    // Bound to the screenplay as its child, never inserted.
    QPointer<ScreenplayElement> loose = new ScreenplayElement(screenplay);
    loose->setScene(sceneInDocument());
    QCOMPARE(loose->screenplay(), screenplay);
    QSignalSpy aboutToDelete(screenplay, &Screenplay::aboutToDelete);
    delete screenplay;
    // Sent once for the screenplay, however many entries go with it.
    QCOMPARE(aboutToDelete.count(), 1);
    QVERIFY(loose.isNull());
}

void tst_Screenplay::cardsAreTakenWithinTheBudget_data()
{
    // How many scenes of 400,000 bytes to add first, the size of each card to ask for, and the
    // notice expected, empty when the cards are accepted.
    QTest::addColumn<int>("heldScenes");
    QTest::addColumn<QList<int>>("cards");
    QTest::addColumn<QString>("message");

    // The screenplay holds scenes of 400,000 bytes; the cards, not in it, hold what is listed.
    QTest::newRow("a card that fits") << 5 << QList<int> { 90000 } << QString();
    // Five scenes make 2,000,000 bytes, or 1.91 MiB. Up to 2 MiB, which is 2,097,152, there is
    // room for 97,152 more: 90,000 fits and 100,000, shown as 97.7 KiB, does not.
    QTest::newRow("a card past what the screenplay holds")
        << 5 << QList<int> { 100000 }
        << "The screenplay holds 1.91 MiB and the scenes to add 97.7 KiB; a screenplay holds at "
           "most 2 MiB.";
    // Each 60,000 would fit into the 97,152 left, but the 120,000 of both, shown as 117.2 KiB, do
    // not, so the cards have to be added up before the check.
    QTest::newRow("cards that fit alone but not together")
        << 5 << QList<int> { 60000, 60000 }
        << "The screenplay holds 1.91 MiB and the scenes to add 117.2 KiB; a screenplay holds at "
           "most 2 MiB.";
    // Six scenes make 2,400,000 bytes, already past the limit. A card that adds nothing makes it
    // no worse and is accepted.
    QTest::newRow("an empty card, to a screenplay already past it")
        << 6 << QList<int> { 0 } << QString();
}

// Adding cards of the structure to the screenplay, as the canvas and the timeline do, keeps it
// within what it may hold, or tells why not.
void tst_Screenplay::cardsAreTakenWithinTheBudget()
{
    QFETCH(int, heldScenes);
    QFETCH(QList<int>, cards);
    QFETCH(QString, message);

    Screenplay *screenplay = documentScreenplay();
    // One byte per letter, as the text is plain ASCII.
    for (int i = 0; i < heldScenes; ++i)
        appendScene(screenplay, QString(400000, u'a'));
    QList<QObject *> scenes;
    for (const int size : cards) {
        Scene *scene = sceneInDocument();
        // A size of 0 gets no paragraph at all, so the card holds no text.
        if (size > 0)
            scene->appendElement(QString(size, u'b'));
        scenes.append(scene);
    }

    // Made before the call, so that it is there when the notice is given.
    const NoticeWatch notices;
    QCOMPARE(screenplay->canTakeScenes(scenes), message.isEmpty());
    // The notice comes back as its title and its text joined by a colon. When the cards are
    // accepted, nothing at all may have been shown.
    QCOMPARE(notices.take(), message.isEmpty() ? message : "Too much to add.: " + message);
}

// Runs without a GUI application, so the models are tested with no view attached.
QTEST_GUILESS_MAIN(tst_Screenplay)
#include "tst_screenplay.moc"
