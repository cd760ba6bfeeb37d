/*
 * Filters a structure's cards or annotations by comparing each item's geometry with a viewport
 * rectangle. The structure and the type pick the source model, whose change signals all lead to
 * one scheduling method. With precomputation, a zero timer then fills a table of answers and
 * re-runs the row filter, which reads that table; with the on-demand strategy the row filter tests
 * the geometry itself and no timer runs.
 */
#include "model/structure/structurecanvasviewportfiltermodel.h"

#include "core/abstractqobjectlistmodel.h"
#include "model/structure/annotation.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <QTimerEvent>

namespace {

// qFuzzyCompare() is relative and fails against zero, so when either value is near zero the
// difference is tested instead: 0 and 1e-13 count as equal here, which qFuzzyCompare() would deny.
bool viewportRectsEqual(const QRectF &a, const QRectF &b)
{
    auto same = [](qreal x, qreal y) {
        return qFuzzyIsNull(x) || qFuzzyIsNull(y) ? qFuzzyIsNull(x - y) : qFuzzyCompare(x, y);
    };
    return a.isNull() == b.isNull() && same(a.x(), b.x()) && same(a.y(), b.y())
        && same(a.width(), b.width()) && same(a.height(), b.height());
}

} // namespace

StructureCanvasViewportFilterModel::StructureCanvasViewportFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

StructureCanvasViewportFilterModel::~StructureCanvasViewportFilterModel() = default;

void StructureCanvasViewportFilterModel::setStructure(Structure *value)
{
    if (m_structure == value)
        return;
    // The structure must be stored before the source is picked, since setSourceModel() accepts
    // only models of the stored structure. The same goes for the type in setType().
    m_structure = value;
    pickSourceModel();
    emit structureChanged();
}

void StructureCanvasViewportFilterModel::resetStructure()
{
    m_structure = nullptr;
    setSourceModel(nullptr);
    emit structureChanged();
}

void StructureCanvasViewportFilterModel::setEnabled(bool value)
{
    if (m_enabled == value)
        return;
    m_enabled = value;
    emit enabledChanged();
    scheduleRecomputation();
}

void StructureCanvasViewportFilterModel::setType(Type value)
{
    if (m_type == value)
        return;
    m_type = value;
    emit typeChanged();
    pickSourceModel();
}

void StructureCanvasViewportFilterModel::setViewportRect(const QRectF &value)
{
    if (viewportRectsEqual(m_viewportRect, value))
        return;
    m_viewportRect = value;
    emit viewportRectChanged();
    scheduleRecomputation();
}

void StructureCanvasViewportFilterModel::setComputeStrategy(ComputeStrategy value)
{
    if (m_computeStrategy == value)
        return;
    m_computeStrategy = value;
    emit computeStrategyChanged();
}

void StructureCanvasViewportFilterModel::setFilterStrategy(FilterStrategy value)
{
    if (m_filterStrategy == value)
        return;
    m_filterStrategy = value;
    emit filterStrategyChanged();
    scheduleRecomputation();
}

int StructureCanvasViewportFilterModel::mapFromSourceRow(int source_row) const
{
    QAbstractItemModel *source = sourceModel();
    if (!source)
        return source_row;
    // A row outside the source gives an invalid index, which maps to an invalid index and so ends
    // as -1, just like a row that is filtered out.
    const QModelIndex index = mapFromSource(source->index(source_row, 0));
    return index.isValid() ? index.row() : -1;
}

int StructureCanvasViewportFilterModel::mapToSourceRow(int filter_row) const
{
    if (!sourceModel())
        return filter_row;
    const QModelIndex index = mapToSource(this->index(filter_row, 0));
    return index.isValid() ? index.row() : -1;
}

void StructureCanvasViewportFilterModel::setSourceModel(QAbstractItemModel *model)
{
    // Connections to the former source go first, so that its later changes no longer schedule work
    // here.
    for (const QMetaObject::Connection &connection : std::as_const(m_sourceConnections))
        disconnect(connection);
    m_sourceConnections.clear();

    const bool acceptable = m_structure && model
        && (model == elementsModel() || (m_type == AnnotationType && model == annotationsModel()));
    QSortFilterProxyModel::setSourceModel(acceptable ? model : nullptr);
    // The answers are keyed by row and object of the former source and mean nothing for the new
    // one.
    m_computed.clear();

    if (!model)
        return;
    auto schedule = [this] { scheduleRecomputation(); };
    m_sourceConnections << connect(model, &QAbstractItemModel::rowsInserted, this, schedule);
    m_sourceConnections << connect(model, &QAbstractItemModel::rowsRemoved, this, schedule);
    m_sourceConnections << connect(model, &QAbstractItemModel::rowsMoved, this, schedule);
    m_sourceConnections << connect(model, &QAbstractItemModel::dataChanged, this, schedule);
    m_sourceConnections << connect(model, &QAbstractItemModel::modelReset, this, schedule);
    scheduleRecomputation();
}

// Rows pass unconditionally while the filter is off, the viewport has no area, or the source is
// not an object list. Otherwise the answer comes from the table or from a direct test, depending
// on the compute strategy.
bool StructureCanvasViewportFilterModel::filterAcceptsRow(
    int source_row, const QModelIndex &source_parent) const
{
    Q_UNUSED(source_parent)
    if (!m_enabled || m_viewportRect.width() <= 0 || m_viewportRect.height() <= 0)
        return true;
    const auto *list = qobject_cast<const AbstractQObjectListModel *>(sourceModel());
    if (!list)
        return true;

    QObject *item = list->objectAt(source_row);
    if (m_computeStrategy == PreComputeStrategy) {
        // Both row and object must match, because rows shift before the table is rebuilt. With
        // answers for A, B and X inserted at row 0, row 0 now holds X but the table says A, so the
        // row is hidden and a new computation is scheduled. The stored pointer is only compared
        // here, not dereferenced.
        if (source_row < m_computed.size() && m_computed.at(source_row).first == item)
            return m_computed.at(source_row).second;
        const_cast<StructureCanvasViewportFilterModel *>(this)->scheduleRecomputation();
        return false;
    }
    return isAccepted(item);
}

void StructureCanvasViewportFilterModel::timerEvent(QTimerEvent *event)
{
    // The base class may run timers of its own, so foreign events must be passed on.
    if (event->timerId() != m_timer.timerId()) {
        QSortFilterProxyModel::timerEvent(event);
        return;
    }
    // Stopping before the work keeps a restart alive that the row filter requests during
    // recompute(); stopping afterwards would cancel it.
    m_timer.stop();
    recompute();
}

void StructureCanvasViewportFilterModel::pickSourceModel()
{
    if (!m_structure)
        setSourceModel(nullptr);
    else if (m_type == AnnotationType)
        setSourceModel(annotationsModel());
    else
        setSourceModel(elementsModel());
}

// Several changes in a row share the one timer, so they lead to a single recomputation. When the
// filter is off or answers on demand, a pending one is dropped.
void StructureCanvasViewportFilterModel::scheduleRecomputation()
{
    if (m_enabled && m_computeStrategy == PreComputeStrategy)
        m_timer.start(0, this);
    else
        m_timer.stop();
}

// The table has to be complete before the filter is invalidated, since filterAcceptsRow() reads it
// during that call. Without an object list it stays empty and the filter is still re-run.
void StructureCanvasViewportFilterModel::recompute()
{
    m_computed.clear();
    const auto *list = qobject_cast<const AbstractQObjectListModel *>(sourceModel());
    if (m_computeStrategy == PreComputeStrategy && list) {
        const int count = list->objectCount();
        // Mirrors the empty-viewport rule of filterAcceptsRow(), so that the table agrees with it.
        const bool all = m_viewportRect.width() <= 0 || m_viewportRect.height() <= 0;
        m_computed.reserve(count);
        for (int row = 0; row < count; ++row) {
            QObject *item = list->objectAt(row);
            m_computed.append({ item, all || isAccepted(item) });
        }
    }
    // Qt 6.4 has no begin/endFilterChange; this re-runs the row test for every row.
    invalidateRowsFilter();
}

bool StructureCanvasViewportFilterModel::isAccepted(QObject *item) const
{
    if (!item)
        return true;
    QRectF rect;
    if (const auto *element = qobject_cast<StructureElement *>(item);
        element && m_type == StructureElementType)
        rect = element->geometry();
    else if (const auto *annotation = qobject_cast<Annotation *>(item);
             annotation && m_type == AnnotationType)
        rect = annotation->geometry();
    else
        return true;
    // With a viewport of 100 by 100 at the origin, a card from x 90 to 110 that overlaps it
    // vertically passes the intersection test but not the containment test. One starting at x 100
    // only shares an edge and fails both, as does an item of zero width or height.
    return m_filterStrategy == IntersectsStrategy ? m_viewportRect.intersects(rect)
                                                  : m_viewportRect.contains(rect);
}

// Null without a structure, in which case setSourceModel() leaves the proxy without a source.
QAbstractItemModel *StructureCanvasViewportFilterModel::elementsModel() const
{
    return m_structure ? m_structure->elementsModel() : nullptr;
}

QAbstractItemModel *StructureCanvasViewportFilterModel::annotationsModel() const
{
    return m_structure ? m_structure->annotationsModel() : nullptr;
}
