#pragma once

#include "core/abstractobjecttracker.h"

#include <QModelIndex>
#include <QtQml/qqmlregistration.h>

// Fires when one row (row, under rootIndex) of an item model target is inserted or removed,
// before or after the change as event says; a reset counts as the removal of every row.
class TrackModelRow : public AbstractObjectTracker
{
    Q_OBJECT
    QML_ELEMENT

public:
    enum Event { RowAboutToRemove = 0, RowRemoved = 1, RowAboutToInsert = 2, RowInserted = 3 };
    Q_ENUM(Event)

    explicit TrackModelRow(QObject *parent = nullptr);
    ~TrackModelRow() override;

    Q_PROPERTY(int row READ row WRITE setRow NOTIFY rowChanged)
    void setRow(int value);
    int row() const { return m_row; }

    Q_PROPERTY(QModelIndex rootIndex READ rootIndex WRITE setRootIndex NOTIFY rootIndexChanged)
    void setRootIndex(const QModelIndex &value);
    QModelIndex rootIndex() const { return m_rootIndex; }

    Q_PROPERTY(Event event READ event WRITE setEvent NOTIFY eventChanged)
    void setEvent(Event value);
    Event event() const { return m_event; }

    void track() override;

signals:
    void rowChanged();
    void rootIndexChanged();
    void eventChanged();

private:
    enum class Operation { None, Insert, Remove };

    void onAboutToChange(Operation operation, const QModelIndex &parent, int first, int last);
    void onChanged(Operation operation);
    void clearPending();

    int m_row = -1;
    Event m_event = RowAboutToRemove;
    QModelIndex m_rootIndex;
    Operation m_pendingOperation = Operation::None;
    int m_pendingFirst = -1;
    int m_pendingLast = -1;
};
