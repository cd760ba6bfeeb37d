/*
 * Passes each filter and sort question of the base class on as a signal and returns what the
 * handler left in the result. The array model is kept twice, in m_arrayModel and as the base's
 * source model, and the setter and reset change both together.
 */
#include "core/genericarraysortfilterproxymodel.h"

#include "core/booleanresult.h"

GenericArraySortFilterProxyModel::GenericArraySortFilterProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

GenericArraySortFilterProxyModel::~GenericArraySortFilterProxyModel() = default;

void GenericArraySortFilterProxyModel::setArrayModel(GenericArrayModel *model)
{
    if (m_arrayModel == model)
        return;
    // Set before setSourceModel, whose reset makes views read the role names again: roleNames()
    // must already see the new model.
    m_arrayModel = model;
    setSourceModel(model);
    emit arrayModelChanged();
}

void GenericArraySortFilterProxyModel::resetArrayModel()
{
    // A destroyed array model was already forgotten; the base class drops a
    // destroyed source model by itself.
    if (m_arrayModel.isNull())
        return;
    m_arrayModel = nullptr;
    setSourceModel(nullptr);
    emit arrayModelChanged();
}

void GenericArraySortFilterProxyModel::refilter()
{
    // Qt 6.4 has no begin/endFilterChange; this re-runs the row filter.
    invalidateRowsFilter();
}

void GenericArraySortFilterProxyModel::resort()
{
    // Drops the base class's sorting and filtering state, so both handlers are asked anew.
    invalidate();
}

QHash<int, QByteArray> GenericArraySortFilterProxyModel::roleNames() const
{
    if (!m_arrayModel.isNull())
        return m_arrayModel->roleNames();
    return QSortFilterProxyModel::roleNames();
}

bool GenericArraySortFilterProxyModel::filterAcceptsRow(
    int source_row, const QModelIndex &) const
{
    // Lives only for this call, so a handler must answer while the signal is being emitted and not
    // keep the pointer.
    BooleanResult result;
    // The override is const but the signal is not, hence the cast.
    emit const_cast<GenericArraySortFilterProxyModel *>(this)->filterRow(source_row, &result);
    return result.value();
}

bool GenericArraySortFilterProxyModel::lessThan(
    const QModelIndex &source_left, const QModelIndex &source_right) const
{
    BooleanResult result;
    // The rows are those of the source model, not the proxy's, so handlers can look them up in the
    // array model directly.
    emit const_cast<GenericArraySortFilterProxyModel *>(this)->compare(
        source_left.row(), source_right.row(), &result);
    return result.value();
}

#include "moc_genericarraysortfilterproxymodel.cpp"
