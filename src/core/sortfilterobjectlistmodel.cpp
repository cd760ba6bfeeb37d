/*
 * Decides which row objects of the source model are shown and in what order. The setters store a
 * rule, announce it and then call the base class, which asks filterAcceptsRow() and lessThan()
 * about the source rows. Both fetch the row's QObject through ObjectItemRole and prefer a
 * JavaScript function, if one is set and an engine is found, to the property rule. Where no rule
 * applies, rows are accepted and compare as equal.
 */
#include "core/sortfilterobjectlistmodel.h"

#include "core/abstractqobjectlistmodel.h"

SortFilterObjectListModel::SortFilterObjectListModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(true);
    // These are the proxy's own signals, so the count is announced for filter changes as well as
    // for changes in the source.
    connect(this, &QAbstractItemModel::rowsInserted, this,
        &SortFilterObjectListModel::objectCountChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this,
        &SortFilterObjectListModel::objectCountChanged);
    connect(this, &QAbstractItemModel::modelReset, this,
        &SortFilterObjectListModel::objectCountChanged);
}

SortFilterObjectListModel::~SortFilterObjectListModel() = default;

void SortFilterObjectListModel::setSortByProperty(const QByteArray &value)
{
    if (m_sortByProperty == value)
        return;
    m_sortByProperty = value;
    emit sortByPropertyChanged();
    // Naming a property always asks for ascending order, while setSortFunction() keeps the current
    // direction.
    sort(0, Qt::AscendingOrder);
}

void SortFilterObjectListModel::setFilterByProperty(const QByteArray &value)
{
    if (m_filterByProperty == value)
        return;
    // The new value must be stored before the filter is invalidated, since that calls
    // filterAcceptsRow(), which reads it. The other filter setters depend on the same order.
    m_filterByProperty = value;
    emit filterByPropertyChanged();
    invalidateRowsFilter();
}

void SortFilterObjectListModel::setFilterValues(const QVariantList &value)
{
    if (m_filterValues == value)
        return;
    m_filterValues = value;
    emit filterValuesChanged();
    invalidateRowsFilter();
}

void SortFilterObjectListModel::setFilterMode(FilterMode value)
{
    if (m_filterMode == value)
        return;
    m_filterMode = value;
    emit filterModeChanged();
    invalidateRowsFilter();
}

void SortFilterObjectListModel::setSortFunction(const QJSValue &value)
{
    // Functions are compared by identity: a second function with the same source text counts as a
    // new value.
    if (!value.isCallable() || m_sortFunction.strictlyEquals(value))
        return;
    m_sortFunction = value;
    emit sortFunctionChanged();
    sort(0, sortOrder());
}

void SortFilterObjectListModel::setFilterFunction(const QJSValue &value)
{
    if (!value.isCallable() || m_filterFunction.strictlyEquals(value))
        return;
    m_filterFunction = value;
    emit filterFunctionChanged();
    invalidateRowsFilter();
}

void SortFilterObjectListModel::setJsEngine(QJSEngine *value)
{
    if (m_jsEngine == value)
        return;
    // Only stored and announced; rows are not filtered again here. The engine is used from the
    // next call of a function on.
    m_jsEngine = value;
    emit jsEngineChanged();
}

void SortFilterObjectListModel::resetJsEngine()
{
    // Also runs after the engine died, when the pointer is already null.
    m_jsEngine = nullptr;
    // Sent without an equality test, unlike in the setter, because a test would swallow the signal
    // once the pointer is already null.
    emit jsEngineChanged();
}

// Replaces the source model's role names, so delegates see exactly these two.
QHash<int, QByteArray> SortFilterObjectListModel::roleNames() const
{
    return { { AbstractQObjectListModel::ObjectItemRole, QByteArrayLiteral("objectItem") },
        { AbstractQObjectListModel::ModelDataRole, QByteArrayLiteral("modelData") } };
}

// A null result tells the caller to fall back to the property rule. That also happens for a
// callable function when no engine is set and this model belongs to none.
QJSEngine *SortFilterObjectListModel::engineFor(const QJSValue &function) const
{
    // The functions take over from the property rules only when they exist:
    // an engine alone changes nothing.
    if (!function.isCallable())
        return nullptr;
    if (m_jsEngine != nullptr)
        return m_jsEngine;
    return qjsEngine(this);
}

QJSValue SortFilterObjectListModel::wrap(QJSEngine *engine, QObject *object) const
{
    // newQObject() hands an object without parent and without explicit
    // ownership to the garbage collector; pinning its current ownership keeps
    // the engine from deleting row objects it merely looked at.
    QJSEngine::setObjectOwnership(object, QJSEngine::objectOwnership(object));
    return engine->newQObject(object);
}

bool SortFilterObjectListModel::filterAcceptsRow(
    int sourceRow, const QModelIndex &sourceParent) const
{
    // The property rule needs both a name and at least one value. With an empty value list every
    // row passes, even in include mode.
    const bool byProperty = !m_filterByProperty.isEmpty() && !m_filterValues.isEmpty();
    if (!byProperty && !m_filterFunction.isCallable())
        return true;

    if (qobject_cast<AbstractQObjectListModel *>(sourceModel()) == nullptr)
        return true;

    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    if (!index.isValid())
        return true;
    QObject *object = index.data(AbstractQObjectListModel::ObjectItemRole).value<QObject *>();
    if (object == nullptr)
        return true;

    if (QJSEngine *engine = engineFor(m_filterFunction)) {
        QJSValue function = m_filterFunction;
        return function.call({ wrap(engine, object) }).toBool();
    }

    if (!byProperty)
        return true;

    // A property the object lacks reads as an invalid QVariant, which normally matches no listed
    // value: include mode then drops the row and exclude mode keeps it. With values 1 and 2, an
    // object holding 3 is treated the same way.
    const QVariant value = object->property(m_filterByProperty.constData());
    const bool listed = m_filterValues.indexOf(value) >= 0;
    return m_filterMode == IncludeFilterValues ? listed : !listed;
}

// Answering false for both orders of a pair means equal, and the base class sorts stably, so such
// rows keep their source order.
bool SortFilterObjectListModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    if (m_sortByProperty.isEmpty() && !m_sortFunction.isCallable())
        return false;

    if (qobject_cast<AbstractQObjectListModel *>(sourceModel()) == nullptr)
        return false;

    QObject *a = left.data(AbstractQObjectListModel::ObjectItemRole).value<QObject *>();
    QObject *b = right.data(AbstractQObjectListModel::ObjectItemRole).value<QObject *>();
    if (a == nullptr || b == nullptr)
        return false;

    if (QJSEngine *engine = engineFor(m_sortFunction)) {
        QJSValue function = m_sortFunction;
        return function.call({ wrap(engine, a), wrap(engine, b) }).toBool();
    }

    if (m_sortByProperty.isEmpty())
        return false;

    const QVariant va = a->property(m_sortByProperty.constData());
    const QVariant vb = b->property(m_sortByProperty.constData());
    // Values that cannot be ordered against each other compare as unordered, which is not Less, so
    // neither goes first. The base class's sort role and case settings have no effect here.
    return QVariant::compare(va, vb) == QPartialOrdering::Less;
}

#include "moc_sortfilterobjectlistmodel.cpp"
