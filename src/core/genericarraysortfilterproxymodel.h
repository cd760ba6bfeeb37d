#pragma once

#include "core/genericarraymodel.h"
#include "core/qobjectproperty.h"

#include <QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>

class BooleanResult;
Q_MOC_INCLUDE("core/booleanresult.h")

// Sorts and filters a GenericArrayModel by asking QML handlers: filterRow
// and compare pass a BooleanResult (false until the handler sets it) that
// answers for one source row or one pair of rows. Without a filterRow
// handler no row is shown. The proxy does not own its array model; when that
// is destroyed the proxy has no rows. GUI thread only.
class GenericArraySortFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit GenericArraySortFilterProxyModel(QObject *parent = nullptr);
    ~GenericArraySortFilterProxyModel() override;

    // Also the source model.
    Q_PROPERTY(GenericArrayModel *arrayModel READ arrayModel WRITE setArrayModel NOTIFY
            arrayModelChanged RESET resetArrayModel)
    void setArrayModel(GenericArrayModel *model);
    GenericArrayModel *arrayModel() const { return m_arrayModel; }
    void resetArrayModel();

    // Runs the filter again, as when what a filterRow handler reads changed.
    Q_INVOKABLE void refilter();
    // Filters and sorts again.
    Q_INVOKABLE void resort();

    QHash<int, QByteArray> roleNames() const override;

signals:
    void arrayModelChanged();
    void filterRow(int source_row, BooleanResult *result);
    void compare(int source_left, int source_right, BooleanResult *result);

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex &source_parent) const override;
    bool lessThan(const QModelIndex &source_left, const QModelIndex &source_right) const override;

private:
    QObjectProperty<GenericArrayModel> m_arrayModel { this, "arrayModel" };
};
