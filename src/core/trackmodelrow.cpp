/*
 * Listens to an item model's row and reset signals and fires when the watched row falls inside the
 * changed range. The about-to signals carry that range: onAboutToChange either fires at once or
 * stores it, and onChanged tests the stored range after the change. Row, root index and event are
 * read when a signal arrives, so setting them needs no reconnection.
 */
#include "core/trackmodelrow.h"

#include <QAbstractItemModel>

TrackModelRow::TrackModelRow(QObject *parent)
    : AbstractObjectTracker(parent)
{
}

TrackModelRow::~TrackModelRow() = default;

void TrackModelRow::setRow(int value)
{
    if (m_row == value)
        return;
    m_row = value;
    emit rowChanged();
}

void TrackModelRow::setRootIndex(const QModelIndex &value)
{
    if (m_rootIndex == value)
        return;
    m_rootIndex = value;
    emit rootIndexChanged();
}

void TrackModelRow::setEvent(Event value)
{
    if (m_event == value)
        return;
    m_event = value;
    emit eventChanged();
}

void TrackModelRow::track()
{
    // A target that is not an item model, or an incomplete tracker, gets no connections.
    auto *model = qobject_cast<QAbstractItemModel *>(target());
    if (model == nullptr || !isComplete())
        return;
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this,
        [this](const QModelIndex &parent, int first, int last) {
            onAboutToChange(Operation::Insert, parent, first, last);
        });
    connect(model, &QAbstractItemModel::rowsInserted, this,
        [this] { onChanged(Operation::Insert); });
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex &parent, int first, int last) {
            onAboutToChange(Operation::Remove, parent, first, last);
        });
    connect(model, &QAbstractItemModel::rowsRemoved, this,
        [this] { onChanged(Operation::Remove); });
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // A reset carries no range, so any row from 0 up counts as removed; the unset row -1 does
        // not fire.
        if (m_event == RowAboutToRemove && m_row >= 0)
            emit emitTracked();
    });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_event == RowRemoved && m_row >= 0)
            emit emitTracked();
        clearPending();
    });
}

void TrackModelRow::onAboutToChange(
    Operation operation, const QModelIndex &parent, int first, int last)
{
    if (parent != m_rootIndex)
        return;
    const Event before = operation == Operation::Insert ? RowAboutToInsert : RowAboutToRemove;
    // Both ends are inclusive: for rows 2 to 4, row 3 fires, while row 5 merely shifts and does
    // not.
    if (m_event == before && first <= m_row && m_row <= last) {
        emit emitTracked();
        return;
    }
    m_pendingOperation = operation;
    m_pendingFirst = first;
    m_pendingLast = last;
}

void TrackModelRow::onChanged(Operation operation)
{
    const Event after = operation == Operation::Insert ? RowInserted : RowRemoved;
    // A change under another parent stored nothing, so its pending operation is still None and
    // cannot match here.
    if (m_event == after && m_pendingOperation == operation && m_pendingFirst <= m_row
        && m_row <= m_pendingLast)
        emit emitTracked();
    clearPending();
}

void TrackModelRow::clearPending()
{
    m_pendingOperation = Operation::None;
    m_pendingFirst = -1;
    m_pendingLast = -1;
}

#include "moc_trackmodelrow.cpp"
