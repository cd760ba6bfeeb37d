#pragma once

#include "core/qobjectproperty.h"

#include <QByteArray>
#include <QJSEngine>
#include <QJSValue>
#include <QSortFilterProxyModel>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// Sorts and filters an AbstractQObjectListModel by a property of its row
// objects, or by JavaScript functions when they are set. Rows of any other
// source model are all accepted and never reordered.
class SortFilterObjectListModel : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int objectCount READ objectCount NOTIFY objectCountChanged)
    Q_PROPERTY(QByteArray sortByProperty READ sortByProperty WRITE setSortByProperty NOTIFY
            sortByPropertyChanged)
    Q_PROPERTY(QByteArray filterByProperty READ filterByProperty WRITE setFilterByProperty NOTIFY
            filterByPropertyChanged)
    Q_PROPERTY(QVariantList filterValues READ filterValues WRITE setFilterValues NOTIFY
            filterValuesChanged)
    Q_PROPERTY(FilterMode filterMode READ filterMode WRITE setFilterMode NOTIFY filterModeChanged)
    Q_PROPERTY(
        QJSValue sortFunction READ sortFunction WRITE setSortFunction NOTIFY sortFunctionChanged)
    Q_PROPERTY(QJSValue filterFunction READ filterFunction WRITE setFilterFunction NOTIFY
            filterFunctionChanged)
    Q_PROPERTY(QJSEngine *jsEngine READ jsEngine WRITE setJsEngine NOTIFY jsEngineChanged RESET
            resetJsEngine)

public:
    enum FilterMode { IncludeFilterValues = 0, ExcludeFilterValues = 1 };
    Q_ENUM(FilterMode)

    explicit SortFilterObjectListModel(QObject *parent = nullptr);
    ~SortFilterObjectListModel() override;

    int objectCount() const { return rowCount(); }

    QByteArray sortByProperty() const { return m_sortByProperty; }
    void setSortByProperty(const QByteArray &value);

    QByteArray filterByProperty() const { return m_filterByProperty; }
    void setFilterByProperty(const QByteArray &value);

    QVariantList filterValues() const { return m_filterValues; }
    void setFilterValues(const QVariantList &value);

    FilterMode filterMode() const { return m_filterMode; }
    void setFilterMode(FilterMode value);

    // (a, b) => true when a sorts before b. Values that are not functions are
    // ignored, so a function once set stays.
    QJSValue sortFunction() const { return m_sortFunction; }
    void setSortFunction(const QJSValue &value);

    // (object) => true to keep the row. Non-functions are ignored as above.
    QJSValue filterFunction() const { return m_filterFunction; }
    void setFilterFunction(const QJSValue &value);

    // Wraps row objects for the functions; without it the engine that owns
    // this model is used.
    QJSEngine *jsEngine() const { return m_jsEngine; }
    void setJsEngine(QJSEngine *value);
    void resetJsEngine();

    QHash<int, QByteArray> roleNames() const override;

signals:
    void objectCountChanged();
    void sortByPropertyChanged();
    void filterByPropertyChanged();
    void filterValuesChanged();
    void filterModeChanged();
    void sortFunctionChanged();
    void filterFunctionChanged();
    void jsEngineChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    QJSEngine *engineFor(const QJSValue &function) const;
    QJSValue wrap(QJSEngine *engine, QObject *object) const;

    QByteArray m_sortByProperty;
    QByteArray m_filterByProperty;
    QVariantList m_filterValues;
    FilterMode m_filterMode = IncludeFilterValues;
    QJSValue m_sortFunction;
    QJSValue m_filterFunction;
    QObjectProperty<QJSEngine> m_jsEngine { this, "jsEngine" };
};
