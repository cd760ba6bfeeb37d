/*
 * Keeps an arrow's path, colour, label point and visibility in step with two index cards. Moving,
 * resizing or setting a card starts m_updateTimer, whose timerEvent calls updatePath to store
 * m_path and call updateShape. A straight line is built at once; a curve is computed on a worker
 * thread and returns through a QFutureWatcher. A changed content rectangle then leads to
 * updateVisibility and computeArrowAndLabelPositions, both hooked up in the constructor. Colour
 * takes its own route: pickElementColor runs on scene colour and colour scheme changes without
 * touching the path.
 */
#include "items/structureelementconnector.h"

#include "core/color.h"
#include "core/colorscheme.h"
#include "core/curvedarrowpath.h"
#include "core/fuzzycompare.h"
#include "items/boundingboxevaluator.h"
#include "model/screenplay/scene.h"
#include "model/structure/structureelement.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QTimerEvent>
#include <QtConcurrent>

#include <cmath>

namespace {

// A card at x 10.9 with width 99.7 gives x 10 and width 99; x −10.9 gives −10.
QRectF connectorCardRect(const StructureElement *element)
{
    // Whole pixels, truncated toward zero, as the canvas lays cards out.
    return QRectF(QRect(int(element->x()), int(element->y()), int(element->width()),
        int(element->height())));
}

// One worker: curves come in bursts of a few hundred after a layout change,
// and more workers would take the cores the GUI thread draws on.
QThreadPool *connectorCurvePool()
{
    // The application owns the pool and deletes it; the QPointer then reads null instead of
    // dangling. There is no lock around the creation: the caller, updatePath, runs on the item's
    // own thread.
    static QPointer<QThreadPool> pool;
    if (pool.isNull()) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(1);
    }
    return pool.data();
}

} // namespace

StructureElementConnector::StructureElementConnector(QQuickItem *parent)
    : AbstractShapeItem(parent)
{
    setRenderType(OutlineOnly);
    setOutlineColor(Qt::black);
    setFollowsShape(true);

    // A new content rectangle does not alter canBeVisible itself. The signal is reused because it
    // leads on to updateVisibility, which compares that rectangle with the view.
    connect(this, &AbstractShapeItem::contentRectChanged, this,
        &StructureElementConnector::canBeVisibleChanged);
    connect(this, &AbstractShapeItem::contentRectChanged, this,
        &StructureElementConnector::computeArrowAndLabelPositions);
    connect(this, &StructureElementConnector::fromElementChanged, this,
        &StructureElementConnector::canBeVisibleChanged);
    connect(this, &StructureElementConnector::toElementChanged, this,
        &StructureElementConnector::canBeVisibleChanged);
    connect(this, &StructureElementConnector::canBeVisibleChanged, this,
        &StructureElementConnector::updateVisibility);
    // No card is set yet, so this hides the item from the start.
    updateVisibility();
    // Qt 6.4's style hints have no scheme signal: the notifier stands in.
    connect(ColorSchemeNotifier::instance(), &ColorSchemeNotifier::colorSchemeChanged, this,
        &StructureElementConnector::pickElementColor);
}

StructureElementConnector::~StructureElementConnector() = default;

void StructureElementConnector::setLineType(LineType value)
{
    if (m_lineType == value)
        return;
    m_lineType = value;
    emit lineTypeChanged();
}

// Returns the connections made for one end so that disconnectElement can undo exactly these later;
// a null card gives an empty list. Geometry changes go through the timer, while a stack change
// only re-evaluates visibility.
QList<QMetaObject::Connection> StructureElementConnector::connectElement(StructureElement *element)
{
    if (element == nullptr)
        return {};
    QList<QMetaObject::Connection> connections {
        connect(
            element, &StructureElement::xChanged, this, &StructureElementConnector::updateLater),
        connect(
            element, &StructureElement::yChanged, this, &StructureElementConnector::updateLater),
        connect(element, &StructureElement::widthChanged, this,
            &StructureElementConnector::updateLater),
        connect(element, &StructureElement::heightChanged, this,
            &StructureElementConnector::updateLater),
        connect(element, &StructureElement::stackIdChanged, this,
            &StructureElementConnector::canBeVisibleChanged),
    };
    if (Scene *scene = element->scene())
        connections.append(connect(
            scene, &Scene::colorChanged, this, &StructureElementConnector::pickElementColor));
    return connections;
}

void StructureElementConnector::disconnectElement(QList<QMetaObject::Connection> &connections)
{
    // Only this end's connections: the same card may sit at the other end.
    for (const QMetaObject::Connection &connection : std::as_const(connections))
        disconnect(connection);
    connections.clear();
}

void StructureElementConnector::setFromElement(StructureElement *value)
{
    if (m_fromElement == value)
        return;
    // The old card's connections go first, while the list still describes them; connectElement
    // then refills it for the new card.
    disconnectElement(m_fromConnections);
    m_fromElement = value;
    m_fromConnections = connectElement(value);
    emit fromElementChanged();
    pickElementColor();
    m_updateTimer.start(0, this);
}

// The path is left as it is. With an end missing canBeVisible is false, so fromElementChanged
// hides the item through canBeVisibleChanged and updateVisibility.
void StructureElementConnector::resetFromElement()
{
    disconnectElement(m_fromConnections);
    m_fromElement = nullptr;
    emit fromElementChanged();
    pickElementColor();
    update();
}

// Works like setFromElement with its own connection list. Both ends share one timer, so setting
// both in one turn leads to one path update.
void StructureElementConnector::setToElement(StructureElement *value)
{
    if (m_toElement == value)
        return;
    disconnectElement(m_toConnections);
    m_toElement = value;
    m_toConnections = connectElement(value);
    emit toElementChanged();
    pickElementColor();
    m_updateTimer.start(0, this);
}

void StructureElementConnector::resetToElement()
{
    disconnectElement(m_toConnections);
    m_toElement = nullptr;
    emit toElementChanged();
    pickElementColor();
    update();
}

void StructureElementConnector::setArrowAndLabelSpacing(qreal value)
{
    if (Utils::fuzzyEqual(m_arrowAndLabelSpacing, value))
        return;
    m_arrowAndLabelSpacing = value;
    emit arrowAndLabelSpacingChanged();
    // The path does not depend on the spacing, so measuring again is enough. A curve still being
    // computed carries the old spacing; computeArrowAndLabelPositions notices the difference and
    // measures it afresh.
    computeArrowAndLabelPositions();
}

bool StructureElementConnector::canBeVisible() const
{
    const StructureElement *from = m_fromElement;
    const StructureElement *to = m_toElement;
    if (from == nullptr || to == nullptr)
        return false;
    // An empty id means no stack, so two unstacked cards count as apart although their ids are
    // equal. Ids "a" and "a" give false, "a" and "b" give true.
    return from->stackId().isEmpty() || to->stackId().isEmpty() || from->stackId() != to->stackId();
}

void StructureElementConnector::setViewportRect(const QRectF &value)
{
    if (m_viewportRect == value)
        return;
    m_viewportRect = value;
    emit viewportRectChanged();
    updateVisibility();
}

BoundingBoxEvaluator *StructureElementConnector::viewportSource() const
{
    return m_viewportSource;
}

void StructureElementConnector::setViewportSource(BoundingBoxEvaluator *value)
{
    if (m_viewportSource == value)
        return;
    // On the first call the connection is a default one and disconnecting it does nothing.
    disconnect(m_viewportConnection);
    m_viewportSource = value;
    if (value) {
        m_viewportConnection = connect(value, &BoundingBoxEvaluator::viewportRectChanged, this,
            &StructureElementConnector::updateVisibility);
    }
    emit viewportSourceChanged();
    updateVisibility();
}

// Updating the path does not depend on the item being visible, so contentRect() keeps following
// the cards while the item is out of view and can bring it back. A source that has been destroyed
// reads as null, and viewportRect applies again.
void StructureElementConnector::updateVisibility()
{
    const BoundingBoxEvaluator *source = m_viewportSource;
    const QRectF view = source ? source->viewportRect() : m_viewportRect;
    const QRectF line = contentRect();
    setVisible(canBeVisible() && view.isValid() && line.isValid() && view.intersects(line));
}

bool StructureElementConnector::intersects(const QRectF &rect) const
{
    const StructureElement *from = m_fromElement;
    const StructureElement *to = m_toElement;
    if (from == nullptr || to == nullptr)
        return false;
    if (!rect.isValid())
        return true;
    // The test uses the box around both cards, not the line. Cards at (0, 0) and (300, 200), each
    // 100 by 50, span 400 by 250, so a rect lying between them meets the area though it touches
    // neither card.
    const QRectF area = QRectF(from->x(), from->y(), from->width(), from->height())
        | QRectF(to->x(), to->y(), to->width(), to->height());
    return area.intersects(rect);
}

void StructureElementConnector::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_updateTimer.timerId()) {
        // Stopped before the update, so that a start made while updatePath runs is not cancelled.
        m_updateTimer.stop();
        updatePath();
        return;
    }
    AbstractShapeItem::timerEvent(event);
}

void StructureElementConnector::itemChange(ItemChange change, const ItemChangeData &value)
{
    // The outline width grows with the pixel ratio: 4 at ratio 1, 8 at ratio 2.
    if (change == ItemDevicePixelRatioHasChanged)
        setOutlineWidth(value.realValue * 4);
    AbstractShapeItem::itemChange(change, value);
}

void StructureElementConnector::updateLater()
{
    m_updateTimer.start(0, this);
}

// Rebuilds m_path from the cards' current geometry. Pending curve requests are dropped before
// either line type is handled, so a late curve cannot replace a newer straight line.
void StructureElementConnector::updatePath()
{
    if (!canBeVisible()) {
        m_path = QPainterPath();
        updateShape();
        return;
    }

    // Only the newest request may change the path.
    const auto watchers = findChildren<QFutureWatcher<Measure> *>(
        QStringLiteral("futureWatcher"), Qt::FindDirectChildrenOnly);
    // Cancelling does not interrupt a function already running; it marks the future so that the
    // finished handler ignores the result. Clearing the name keeps the watcher out of the next
    // search while it waits for deletion.
    for (QFutureWatcher<Measure> *watcher : watchers) {
        watcher->cancel();
        watcher->setObjectName(QString());
        watcher->deleteLater();
    }

    const QRectF from = connectorCardRect(m_fromElement);
    const QRectF to = connectorCardRect(m_toElement);
    if (m_lineType == CurvedLine) {
        auto *watcher = new QFutureWatcher<Measure>(this);
        watcher->setObjectName(QStringLiteral("futureWatcher"));
        // Connected before setFuture, so that a future finishing at once is not missed.
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
            if (!watcher->isCanceled()) {
                // Stored before updateShape, which can lead to computeArrowAndLabelPositions: that
                // finds the same path already measured and need not measure it on the GUI thread.
                m_measure = watcher->result();
                m_path = m_measure.path;
                updateShape();
            }
            watcher->deleteLater();
        });
        const qreal spacing = m_arrowAndLabelSpacing;
        // The lambda captures plain copies and calls static functions, so the worker touches
        // neither the item nor the cards, which may change or go away meanwhile.
        watcher->setFuture(QtConcurrent::run(connectorCurvePool(), [from, to, spacing] {
            return measure(curvedArrowPath(from, to, 6, false), spacing);
        }));
        return;
    }

    QPainterPath path;
    path.moveTo(from.center());
    path.lineTo(to.center());
    m_path = path;
    updateShape();
}

// Puts the arrow at half the length and the label at 0.55 minus the spacing's share of the length.
// With length 300 and spacing 30 that is 0.55 − 0.1 = 0.45, or 15 units before the arrow. With
// length 40 it is 0.55 − 0.75 = −0.2, off the path, so the label falls back to the arrow's point.
StructureElementConnector::Measure StructureElementConnector::measure(
    const QPainterPath &path, qreal spacing)
{
    Measure measured { path, spacing, path.length(), QPointF(), QPointF() };
    if (path.isEmpty() || measured.length <= 0)
        return measured;
    measured.arrow = path.pointAtPercent(0.5);
    const qreal t = 0.55 - spacing / measured.length;
    measured.label = t >= 0 && t <= 1 ? path.pointAtPercent(t) : measured.arrow;
    return measured;
}

void StructureElementConnector::computeArrowAndLabelPositions()
{
    // Adding the shape's origin brings the cached path back to the coordinates in which
    // m_measure.path was made; without it the comparison would fail and the positions would be
    // off.
    const QPainterPath path = cachedPath().translated(shapeOrigin());
    if (!Utils::fuzzyEqual(m_measure.spacing, m_arrowAndLabelSpacing) || m_measure.path != path)
        m_measure = measure(path, m_arrowAndLabelSpacing);
    // Without a usable path the last positions stand and no signal is sent.
    if (path.isEmpty() || m_measure.length <= 0)
        return;

    const QPointF arrow = m_measure.arrow;
    if (!Utils::fuzzyEqual(arrow.x(), m_arrowPosition.x())
        || !Utils::fuzzyEqual(arrow.y(), m_arrowPosition.y())) {
        m_arrowPosition = arrow;
        emit arrowPositionChanged();
    }

    const QPointF label = m_measure.label;
    if (!Utils::fuzzyEqual(label.x(), m_suggestedLabelPosition.x())
        || !Utils::fuzzyEqual(label.y(), m_suggestedLabelPosition.y())) {
        m_suggestedLabelPosition = label;
        emit suggestedLabelPositionChanged();
    }
}

// Averages the two colours, so swapping the ends changes nothing; while a card or its scene is
// missing the current colour stays.
void StructureElementConnector::pickElementColor()
{
    const StructureElement *from = m_fromElement;
    const StructureElement *to = m_toElement;
    if (from == nullptr || to == nullptr || from->scene() == nullptr || to->scene() == nullptr)
        return;

    const QColor a = from->scene()->color();
    const QColor b = to->scene()->color();
    QColor mixed = QColor::fromRgbF(float((a.redF() + b.redF()) / 2),
        float((a.greenF() + b.greenF()) / 2), float((a.blueF() + b.blueF()) / 2), 1.0f);
    // Weighted by how bright each channel looks. White and red mix to (1, 0.5, 0.5) with
    // brightness of about 0.65, so darker(200) halves it to (0.5, 0.25, 0.25). Blue and black give
    // about 0.06 and stay. The test comes before the colour scheme's transformation.
    const qreal brightness = 0.299 * mixed.redF() + 0.587 * mixed.greenF() + 0.114 * mixed.blueF();
    if (brightness > 0.5)
        mixed = mixed.darker(200);
    setOutlineColor(Utils::Color::transform(mixed));
}

QPainterPath StructureElementConnector::curvedArrowPath(
    const QRectF &from, const QRectF &to, qreal arrowSize, bool closedArrowHead)
{
    return Utils::curvedArrowPath(from, to, arrowSize, closedArrowHead);
}
