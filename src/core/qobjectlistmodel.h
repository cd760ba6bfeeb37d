#pragma once

#include "core/abstractqobjectlistmodel.h"

#include <QList>

// List model over QObject pointers kept in row order. T is a pointer to a
// QObject subclass. The model never owns or deletes its objects; derived
// classes connect per-object signals in objectInserted() and may rely on
// every connection from an object to the model being cut when it leaves.
// A Q_OBJECT subclass names AbstractQObjectListModel as its base when
// Q_MOC_RUN is defined, since moc cannot name the template (see
// ObjectListModel).
template <class T> class QObjectListModel : public AbstractQObjectListModel
{
public:
    explicit QObjectListModel(QObject *parent = nullptr)
        : AbstractQObjectListModel(parent)
    {
    }
    ~QObjectListModel() override = default;

    int objectCount() const override { return int(m_list.size()); }
    QObject *objectAt(int row) const override
    {
        return row >= 0 && row < m_list.size() ? m_list.at(row) : nullptr;
    }

    const QList<T> &list() const { return m_list; }
    int size() const { return int(m_list.size()); }
    bool isEmpty() const { return m_list.isEmpty(); }
    T at(int row) const { return row >= 0 && row < m_list.size() ? m_list.at(row) : nullptr; }
    T first() const { return at(0); }
    T last() const { return at(size() - 1); }
    bool contains(T ptr) const { return m_list.contains(ptr); }

    void append(T ptr) { insert(int(m_list.size()), ptr); }

    // A row outside 0..size-1 appends. Objects already present and null are
    // ignored.
    void insert(int row, T ptr)
    {
        if (m_list.contains(ptr) || ptr == nullptr)
            return;
        if (row < 0 || row >= m_list.size())
            row = int(m_list.size());
        beginInsertRows(QModelIndex(), row, row);
        m_list.insert(row, ptr);
        objectInserted(ptr);
        endInsertRows();
    }

    void removeAt(int row)
    {
        if (row < 0 || row >= m_list.size())
            return;
        beginRemoveRows(QModelIndex(), row, row);
        T ptr = m_list.at(row);
        objectRemoved(ptr);
        detach(ptr);
        m_list.removeAt(row);
        endRemoveRows();
    }

    void remove(T ptr) { removeAt(indexOf(ptr)); }

    int indexOf(T ptr) const { return int(m_list.indexOf(ptr)); }

    void clear()
    {
        beginResetModel();
        while (!m_list.isEmpty()) {
            T ptr = m_list.takeFirst();
            objectRemoved(ptr);
            detach(ptr);
        }
        endResetModel();
    }

    // Replaces all rows; repeated and null pointers are added once or not at all.
    void assign(const QList<T> &list)
    {
        beginResetModel();
        while (!m_list.isEmpty()) {
            T ptr = m_list.takeFirst();
            objectRemoved(ptr);
            detach(ptr);
        }
        for (T ptr : list) {
            if (ptr == nullptr || m_list.contains(ptr))
                continue;
            objectInserted(ptr);
            m_list.append(ptr);
        }
        endResetModel();
    }

    // For derived classes to connect to an object's destroyed() signal. The
    // object is half destroyed by then, so rows are matched by address only.
    void objectDestroyed(QObject *ptr)
    {
        if (ptr == nullptr)
            return;
        for (int row = 0; row < m_list.size(); ++row) {
            if (static_cast<QObject *>(m_list.at(row)) == ptr) {
                removeAt(row);
                return;
            }
        }
    }

protected:
    virtual void objectInserted(T) { }
    virtual void objectRemoved(T) { }

    // Moves a row within the list, announcing the move; out-of-range rows are
    // ignored.
    void moveObject(int from, int to)
    {
        if (from < 0 || from >= m_list.size() || to < 0 || to >= m_list.size() || from == to)
            return;
        beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
        m_list.move(from, to);
        endMoveRows();
    }

    QList<T> m_list;

private:
    void detach(T ptr)
    {
        if (ptr != nullptr)
            QObject::disconnect(ptr, nullptr, this, nullptr);
    }
};
