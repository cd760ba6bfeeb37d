#pragma once

#include "core/execlatertimer.h"
#include "core/qobjectproperty.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QRectF>
#include <QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>

class Structure;
Q_MOC_INCLUDE("model/structure/structure.h")

// Lets through only the cards (or annotations) of a structure whose
// rectangle lies in, or touches, the view's viewport, so that a large canvas
// makes visuals only for what is near the visible part. With
// PreComputeStrategy the answers are computed for all rows once per
// event-loop turn after a change; rows that do not match the computed
// answers yet stay hidden until then. An item that is not of the filtered
// type passes. GUI thread only.
class StructureCanvasViewportFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    enum Type { AnnotationType = 0, StructureElementType = 1 };
    Q_ENUM(Type)

    enum ComputeStrategy { PreComputeStrategy = 0, OnDemandComputeStrategy = 1 };
    Q_ENUM(ComputeStrategy)

    enum FilterStrategy { ContainsStrategy = 0, IntersectsStrategy = 1 };
    Q_ENUM(FilterStrategy)

    explicit StructureCanvasViewportFilterModel(QObject *parent = nullptr);
    ~StructureCanvasViewportFilterModel() override;

    Q_PROPERTY(Structure *structure READ structure WRITE setStructure NOTIFY structureChanged
            RESET resetStructure)
    void setStructure(Structure *value);
    Structure *structure() const { return m_structure; }

    // False lets every row through.
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    void setEnabled(bool value);
    bool isEnabled() const { return m_enabled; }

    Q_PROPERTY(Type type READ type WRITE setType NOTIFY typeChanged)
    void setType(Type value);
    Type type() const { return m_type; }

    // An empty size lets every row through.
    Q_PROPERTY(
        QRectF viewportRect READ viewportRect WRITE setViewportRect NOTIFY viewportRectChanged)
    void setViewportRect(const QRectF &value);
    QRectF viewportRect() const { return m_viewportRect; }

    Q_PROPERTY(ComputeStrategy computeStrategy READ computeStrategy WRITE setComputeStrategy NOTIFY
            computeStrategyChanged)
    void setComputeStrategy(ComputeStrategy value);
    ComputeStrategy computeStrategy() const { return m_computeStrategy; }

    Q_PROPERTY(FilterStrategy filterStrategy READ filterStrategy WRITE setFilterStrategy NOTIFY
            filterStrategyChanged)
    void setFilterStrategy(FilterStrategy value);
    FilterStrategy filterStrategy() const { return m_filterStrategy; }

    // Without a source model both answer their argument; -1 for a row
    // filtered out or missing.
    Q_INVOKABLE int mapFromSourceRow(int source_row) const;
    Q_INVOKABLE int mapToSourceRow(int filter_row) const;

    // Only the structure's card list, or its annotation list with
    // AnnotationType, is taken; anything else leaves the proxy without a source.
    void setSourceModel(QAbstractItemModel *model) override;

signals:
    void structureChanged();
    void enabledChanged();
    void typeChanged();
    void viewportRectChanged();
    void computeStrategyChanged();
    void filterStrategyChanged();

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex &source_parent) const override;
    void timerEvent(QTimerEvent *event) override;

private:
    void resetStructure();
    void pickSourceModel();
    void scheduleRecomputation();
    void recompute();
    // Whether the item passes the viewport test; items of the other type pass.
    bool isAccepted(QObject *item) const;
    QAbstractItemModel *elementsModel() const;
    QAbstractItemModel *annotationsModel() const;

    QObjectProperty<Structure> m_structure { this, "structure" };
    bool m_enabled = true;
    Type m_type = StructureElementType;
    QRectF m_viewportRect;
    ComputeStrategy m_computeStrategy = OnDemandComputeStrategy;
    FilterStrategy m_filterStrategy = IntersectsStrategy;
    QList<QPair<QObject *, bool>> m_computed;
    QList<QMetaObject::Connection> m_sourceConnections;
    ExecLaterTimer m_timer;
};
