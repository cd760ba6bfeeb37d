// List edits of Screenplay: inserting, removing, moving and clearing entries,
// with their undo recording.

#include "model/screenplay/screenplay.h"

#include "core/garbagecollector.h"
#include "core/notification.h"
#include "core/objectpropertyinfo.h"
#include "core/qobjectserializer.h"
#include "core/undohub.h"
#include "core/utilsfile.h"
#include "model/modeldocument.h"
#include "model/screenplay/objectlistcommand.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplaybudget.h"
#include "model/screenplay/screenplay_p.h"
#include "model/screenplay/screenplayundocommands.h"

#include <QSet>
#include <QTimer>

using ScreenplayPrivate::WaitCursor;

namespace {

using ElementListCommand = ObjectListCommand<Screenplay, ScreenplayElement>;
using ElementListCommandPusher = ObjectListCommandPusher<Screenplay, ScreenplayElement>;

// These calls go through the screenplay's own methods and not straight to its list, so an edit
// made with them wires entries and emits signals like any other.
ObjectListOperations<Screenplay, ScreenplayElement> elementListOperations()
{
    ObjectListOperations<Screenplay, ScreenplayElement> operations;
    operations.append = [](Screenplay *s, ScreenplayElement *e) { s->addElement(e); };
    operations.remove = [](Screenplay *s, ScreenplayElement *e) { s->removeElement(e); };
    operations.insertAt
        = [](Screenplay *s, ScreenplayElement *e, int row) { s->insertElementAt(e, row); };
    operations.at = [](Screenplay *s, int row) { return s->elementAt(row); };
    operations.indexOf = [](Screenplay *s, ScreenplayElement *e) { return s->indexOfElement(e); };
    return operations;
}

// A list command for one insertion or removal, or null when this edit is
// not to be recorded: the screenplay belongs to no document or no stack is
// active. The command itself refuses a locked record.
ElementListCommand *listCommand(Screenplay *screenplay, ScreenplayElement *element, int kind)
{
    if (screenplay->queldaDocument() == nullptr || UndoHub::active() == nullptr)
        return nullptr;
    return new ElementListCommand(
        element, screenplay, QByteArrayLiteral("elements"), kind, elementListOperations());
}

} // namespace

// The scene is set before the entry is inserted, so receivers of elementInserted already find it
// there. The row -1 puts the entry at the end.
void Screenplay::addScene(Scene *scene)
{
    if (scene == nullptr)
        return;
    auto *element = new ScreenplayElement(this);
    element->setScene(scene);
    insertElementAt(element, -1);
}

// Meant to be asked before the scenes are added: it changes nothing itself, and posts a notice
// when it answers false. An object that is not a Scene casts to null and counts as empty.
bool Screenplay::canTakeScenes(const QList<QObject *> &scenes)
{
    using namespace ScreenplayBudget;
    Usage added;
    for (QObject *object : scenes) {
        const Usage scene = sceneUsage(qobject_cast<const Scene *>(object));
        added.textSize += scene.textSize;
        added.paragraphCount += scene.paragraphCount;
    }
    const Usage held = usage(this);
    QString why;
    // Scenes past both limits get the notice about text alone. With 49,990 paragraphs held, 10
    // more still fit and 11 do not.
    if (passes(held.textSize, added.textSize, maximumTextSize)) {
        why = tr("The screenplay holds %1 and the scenes to add %2; a screenplay holds at most "
                 "%3.")
                  .arg(Utils::File::sizeText(held.textSize), Utils::File::sizeText(added.textSize),
                      Utils::File::sizeText(maximumTextSize));
    } else if (passes(held.paragraphCount, added.paragraphCount,
                   ScreenplayBudget::maximumParagraphCount)) {
        why = tr("The screenplay holds %1 paragraphs and the scenes to add %2; a screenplay "
                 "holds at most %3 paragraphs.")
                  .arg(held.paragraphCount)
                  .arg(added.paragraphCount)
                  .arg(ScreenplayBudget::maximumParagraphCount);
    }
    if (why.isEmpty())
        return true;
    Notification::post(this, tr("Too much to add."), why);
    return false;
}

bool Screenplay::isListed(ScreenplayElement *element) const
{
    // An entry is listed by the screenplay that wired it last until it leaves it, and by
    // none before it was ever wired: only an entry moved between screenplays needs a search.
    if (element->m_listedIn == this)
        return true;
    if (!element->m_everListed)
        return false;
    return m_elements.contains(element);
}

void Screenplay::insertElementAt(ScreenplayElement *ptr, int index)
{
    // An entry already in the list is ignored, so that none is listed twice.
    if (ptr == nullptr || isListed(ptr))
        return;
    // A row that names no existing entry means the end: with three entries, 1 inserts before the
    // second, while -1 and 7 both give row 3.
    const int row = index >= 0 && index < elementCount() ? index : elementCount();

    // Created before the list changes and destroyed on return, so its lifetime spans the whole
    // edit with its signals.
    const ElementListCommandPusher pusher(listCommand(this, ptr, ElementListCommand::InsertKind));

    // The model has to announce the row before the list changes. The other signals wait until
    // after endInsertRows(), when views and list agree again.
    beginInsertRows(QModelIndex(), row, row);
    m_elements.insert(row, ptr);
    ptr->m_rowHint = row;
    ptr->setParent(this);
    wireElement(ptr);
    endInsertRows();

    emit elementInserted(ptr, row);
    emit elementCountChanged();
    emit elementsChanged();

    // While a document loads, its entries come in without each becoming the current one in turn.
    if (const ModelDocument *document = queldaDocument();
        document != nullptr && !document->isLoading())
        setCurrentElementIndex(row);
}

// Inserts a block under one row notification. Unlike insertElementAt, it creates no undo command
// and leaves the current entry alone, so a caller that wants either has to see to it.
void Screenplay::insertElementsAt(const QList<ScreenplayElement *> &elements, int row)
{
    QList<ScreenplayElement *> incoming;
    for (ScreenplayElement *element : elements) {
        if (element != nullptr && !isListed(element) && !incoming.contains(element))
            incoming.append(element);
    }
    if (incoming.isEmpty())
        return;

    // A negative row means the start here, not the end as in insertElementAt; a row past the end
    // becomes the end.
    row = qBound(0, row, elementCount());
    // The last row is inclusive: three entries at row 2 are announced as rows 2 to 4. The count
    // must be exact, which is why null, listed and repeated entries were dropped first.
    beginInsertRows(QModelIndex(), row, row + int(incoming.size()) - 1);
    for (ScreenplayElement *element : std::as_const(incoming)) {
        element->setParent(this);
        wireElement(element);
        m_elements.insert(row, element);
        element->m_rowHint = row;
        // At this point the list holds the block only up to this entry; the count signal waits for
        // all of it.
        emit elementInserted(element, row);
        ++row;
    }
    endInsertRows();
    emit elementCountChanged();
    emit elementsChanged();
}

// Clears the act, episode and rows noted in the scene of an entry that leaves. A screenplay that
// is not the document's own leaves them alone, or removing an entry there would wipe the scene's
// place in the document.
void Screenplay::clearScenePlacement(ScreenplayElement *element)
{
    Scene *scene = element->scene();
    if (scene == nullptr || !isDocumentScreenplay())
        return;
    scene->setAct(QString());
    scene->setEpisode(QString());
    scene->setActIndex(-1);
    scene->setEpisodeIndex(-1);
    scene->setScreenplayElementIndexList(QList<int>());
}

void Screenplay::removeElement(ScreenplayElement *ptr)
{
    const int row = indexOfElement(ptr);
    if (ptr == nullptr || row < 0)
        return;

    const WaitCursor waitCursor;
    const ElementListCommandPusher pusher(listCommand(this, ptr, ElementListCommand::RemoveKind));

    beginRemoveRows(QModelIndex(), row, row);
    m_elements.removeAt(row);
    clearScenePlacement(ptr);
    unwireElement(ptr);
    endRemoveRows();

    emit elementRemoved(ptr, row);
    emit elementCountChanged();
    emit elementsChanged();

    validateCurrentElementIndex();
    // A receiver of the signals above may have given the entry another parent; it then belongs to
    // that one and is not collected here.
    if (ptr->parent() == this)
        GarbageCollector::instance()->add(ptr);
}

void Screenplay::removeSceneElements(Scene *scene)
{
    if (scene == nullptr)
        return;
    // Goes from the end up, so that a removal shifts only rows already visited. The row is tested
    // again inside because receivers of the removal signals may shorten the list further.
    for (int row = elementCount() - 1; row >= 0; --row) {
        if (row < elementCount() && m_elements.at(row)->scene() == scene)
            removeElement(m_elements.at(row));
    }
}

// Removes the entries one at a time but records a single command for all of them: the lock on the
// elements property keeps removeElement from recording each.
void Screenplay::removeSelectedElements()
{
    const WaitCursor waitCursor;
    QList<ScreenplayElement *> selected;
    // Gathered first, since removeElement changes the list that is walked here.
    for (ScreenplayElement *element : std::as_const(m_elements)) {
        if (element->isSelected())
            selected.append(element);
    }
    // Nothing to remove, nothing to undo.
    if (selected.isEmpty())
        return;
    const int firstRow = indexOfElement(selected.first());

    ObjectPropertyInfo *info = queldaDocument() != nullptr
        ? ObjectPropertyInfo::get(this, QByteArrayLiteral("elements"))
        : nullptr;
    // Remembered so that a call made under a lock does not lift it at the end.
    const bool wasLocked = info != nullptr && info->isLocked;
    if (info != nullptr)
        info->isLocked = true;

    // Created before the first removal, while the list is still whole.
    auto *command = new ScreenplayRemoveElementsUndoCommand(this);
    for (ScreenplayElement *element : std::as_const(selected))
        removeElement(element);
    // Made current before the push, so that redo restores the same row.
    setCurrentElementIndex(qMax(firstRow - 1, 0));
    if (QUndoStack *stack = UndoHub::active())
        stack->push(command);
    else
        delete command;

    // Restored only after the push, so the redo() that push() calls at once runs under the lock
    // too.
    if (info != nullptr)
        info->isLocked = wasLocked;
}

// Removes several entries with one notification for each run of adjacent rows instead of one for
// each entry. A single entry takes the ordinary way through removeElement.
void Screenplay::removeElements(const QList<ScreenplayElement *> &elements)
{
    QList<int> rows;
    for (ScreenplayElement *element : elements) {
        // Entries that are not listed have no row and are skipped, and a repeated one counts once.
        const int row = indexOfElement(element);
        if (row >= 0 && !rows.contains(row))
            rows.append(row);
    }
    if (rows.isEmpty())
        return;
    if (rows.size() == 1) {
        removeElement(m_elements.at(rows.first()));
        return;
    }

    std::sort(rows.begin(), rows.end());
    const int lowestRow = rows.first();
    // Runs of consecutive rows, removed from the highest down.
    int end = int(rows.size()) - 1;
    while (end >= 0) {
        int start = end;
        // Widens the run downwards while the rows are adjacent. Rows 1, 2, 5, 6, 7 go as 5 to 7
        // and then 1 to 2; the higher run leaves the lower rows valid.
        while (start > 0 && rows.at(start - 1) == rows.at(start) - 1)
            --start;
        beginRemoveRows(QModelIndex(), rows.at(start), rows.at(end));
        for (int i = end; i >= start; --i) {
            const int row = rows.at(i);
            ScreenplayElement *element = m_elements.takeAt(row);
            clearScenePlacement(element);
            unwireElement(element);
            emit elementRemoved(element, row);
            GarbageCollector::instance()->add(element);
        }
        endRemoveRows();
        end = start - 1;
    }

    emit elementCountChanged();
    emit elementsChanged();
    validateCurrentElementIndex();
    // The entry above the lowest removed row becomes current: row 3 when the lowest was 4, and row
    // 0 when it was 0.
    setCurrentElementIndex(qMax(lowestRow - 1, 0));
}

// The move works on the selection, so ptr is made the only selected entry, and any earlier
// selection is lost.
void Screenplay::moveElement(ScreenplayElement *ptr, int toRow)
{
    if (ptr == nullptr)
        return;
    clearSelection();
    ptr->setSelected(true);
    moveSelectedElements(toRow);
}

// toRow counts in the list as it is before the move and names the entry the selection lands
// before; elementCount() means the end. In A B C D E with B and D selected, 4 gives A C B D E.
void Screenplay::moveSelectedElements(int toRow)
{
    const WaitCursor waitCursor;
    const int at = qBound(0, toRow, elementCount());
    // Landing on an entry of the selection itself is no move.
    if (at < elementCount() && m_elements.at(at)->isSelected())
        return;

    emit aboutToMoveElements(at);

    QList<ScreenplayElement *> moving;
    QHash<ScreenplayElement *, int> oldRows;
    for (int row = 0; row < elementCount(); ++row) {
        ScreenplayElement *element = m_elements.at(row);
        if (element->isSelected()) {
            moving.append(element);
            oldRows.insert(element, row);
        }
    }
    if (moving.isEmpty())
        return;

    // The element the selection lands before stays put (it is not selected); none means the end.
    ScreenplayElement *atElement = elementAt(at);
    auto *command = new ScreenplayElementsMoveCommand(this);
    // Row moves rather than a reset, so that views keep their delegates: each selected
    // element in turn goes just before the landing element, which gathers them there in
    // their order.
    for (ScreenplayElement *element : std::as_const(moving)) {
        // Both rows are looked up again on each pass, because the move before may have shifted
        // them.
        const int from = int(m_elements.indexOf(element));
        const int before = atElement != nullptr ? int(m_elements.indexOf(atElement)) : elementCount();
        // The entry already stands right before the landing place, and beginMoveRows() refuses a
        // move that leaves a row where it is.
        if (from + 1 == before)
            continue;
        beginMoveRows(QModelIndex(), from, from, QModelIndex(), before);
        // beginMoveRows() counts the target with the row still in place, QList::move() with it
        // taken out. Moving row 1 before row 4 therefore ends at index 3, while a move upwards
        // needs no correction.
        m_elements.move(from, before > from ? before - 1 : before);
        endMoveRows();
    }
    emit elementsReordered();

    // The selection is now one block, so its entry i stands at insertionRow + i. In the example
    // above B goes from 1 to 2, and D is noted as 3 to 3.
    const int insertionRow = int(m_elements.indexOf(moving.constFirst()));
    QHash<ScreenplayElement *, QPair<int, int>> moves;
    for (int i = 0; i < moving.size(); ++i)
        moves.insert(moving.at(i), qMakePair(oldRows.value(moving.at(i)), insertionRow + i));
    emit elementsChanged();

    command->setMoves(moves);
    for (auto it = moves.constBegin(); it != moves.constEnd(); ++it)
        emit elementMoved(it.key(), it.value().first, it.value().second);

    // With this as the context object, the call is dropped if the screenplay is destroyed before
    // the 50 ms are over.
    QTimer::singleShot(50, this, [this, insertionRow] {
        setCurrentElementIndex(insertionRow);
        emit requestEditorAt(insertionRow);
    });

    if (QUndoStack *stack = UndoHub::active())
        stack->push(command);
    else
        delete command;
}

// Takes down ids, entries, scenes and the current row while the list is still full, then empties
// it under one model reset and records the whole as a single command.
void Screenplay::clearElements()
{
    ObjectPropertyInfo *info = ObjectPropertyInfo::get(this, QByteArrayLiteral("elements"));
    const bool wasLocked = info != nullptr && info->isLocked;
    if (info != nullptr)
        info->isLocked = true;

    const int currentBefore = m_currentElementIndex;
    QStringList sceneIds;
    QJsonArray entries;
    // A QPointer turns null when its scene is deleted, so the command is not left with a dangling
    // pointer.
    QList<QPointer<Scene>> scenes;

    beginResetModel();
    for (ScreenplayElement *element : std::as_const(m_elements)) {
        sceneIds.append(element->sceneID());
        entries.append(QObjectSerializer::toJson(element));
        scenes.append(element->scene());
    }
    // Taken from the end, so that elementCount() after the removal is the row the entry had: of
    // three entries, the first to go is reported at row 2.
    while (!m_elements.isEmpty()) {
        ScreenplayElement *element = m_elements.takeLast();
        emit elementRemoved(element, elementCount());
        unwireElement(element);
        clearScenePlacement(element);
        GarbageCollector::instance()->add(element);
    }
    endResetModel();

    emit elementCountChanged();
    emit elementsChanged();
    m_sceneNumberTimer.start(0);
    validateCurrentElementIndex();

    if (QUndoStack *stack = UndoHub::active())
        stack->push(new UndoClearScreenplayCommand(this, sceneIds, entries, scenes, currentBefore));

    if (info != nullptr)
        info->isLocked = wasLocked;
}

// Accepts only a rearrangement of the entries already listed; otherwise it returns false and
// leaves the list as it was. It records no undo command.
bool Screenplay::setElementOrder(const QList<ScreenplayElement *> &elements)
{
    if (elements == m_elements)
        return true;
    if (elements.size() != m_elements.size())
        return false;
    const QSet<ScreenplayElement *> wanted(elements.begin(), elements.end());
    const QSet<ScreenplayElement *> current(m_elements.begin(), m_elements.end());
    // A repeated entry makes the set smaller than the list: A, A, C offered for A, B, C gives 2
    // against 3.
    if (wanted.size() != elements.size() || wanted != current)
        return false;

    beginResetModel();
    m_elements = elements;
    endResetModel();
    emit elementsChanged();
    return true;
}
