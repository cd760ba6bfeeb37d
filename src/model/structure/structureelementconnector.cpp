/*
 * Draws the link between two cards of the canvas, as a straight line between their centres or as a
 * curve with an arrow head. Setters and card signals restart one timer, and its event runs
 * updatePath(), which reads the card rectangles in the item's own thread. A straight path is set
 * at once; a curve is computed on a pool with one worker, through a JavaScript function, and a
 * QFutureWatcher brings it back. Each change of the content rectangle then yields new arrow and
 * label positions. The outline colour takes a path of its own, from the colours of the two scenes.
 */
#include "model/structure/structureelementconnector.h"

#include "core/color.h"
#include "core/colorscheme.h"
#include "core/fuzzycompare.h"
#include "model/screenplay/scene.h"
#include "model/structure/structureelement.h"

#include <QCoreApplication>
#include <QFile>
#include <QFutureWatcher>
#include <QJSEngine>
#include <QPolygonF>
#include <QPointer>
#include <QThread>
#include <QThreadStorage>
#include <QThreadPool>
#include <QTimerEvent>
#include <QTransform>
#include <QtConcurrent>

#include <cmath>
#include <cstdio>

namespace {

QRectF connectorCardRect(const StructureElement *element)
{
    // Whole pixels, truncated toward zero, as the canvas lays cards out.
    return QRectF(QRect(int(element->x()), int(element->y()), int(element->width()),
        int(element->height())));
}

// Cuts the rectangle into three by three cells, numbered row by row from 0 at the top left to 8 at
// the bottom right. For a 300 x 150 box at (0, 0), cell 5 is column 2 of row 1: it starts at (200,
// 50) and measures 100 x 50.
QRectF connectorGridCell(const QRectF &rect, int cell)
{
    const qreal w = rect.width() / 3;
    const qreal h = rect.height() / 3;
    return QRectF(rect.x() + (cell % 3) * w, rect.y() + (cell / 3) * h, w, h);
}

qreal connectorDistance(const QPointF &a, const QPointF &b)
{
    return QLineF(a, b).length();
}

const QString &connectorCurveScript()
{
    // Read once and kept: a static local is initialised by one thread while others wait, so no
    // lock is needed. If the resource can't be opened the script is empty, and curve() then
    // reports the function as not defined.
    static const QString script = [] {
        QFile file(QStringLiteral(":/arcwright-curved-arrows/getBoxToBoxArrow.js"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    return script;
}

// The eight numbers of the curve (start, two controls, end), or the message of
// the script's failure.
struct ConnectorCurve
{
    // Holds eight numbers when error is empty and none otherwise, so a caller must check error
    // before indexing.
    QList<qreal> points;
    QString error;
};

// The curve script loaded into one engine per worker thread. Making an engine for
// each curve cost far more than the curve, and the memory it mapped and gave back
// each time stalled every thread of the program, the GUI thread too.
class ConnectorCurveEngine
{
public:
    ConnectorCurveEngine()
    {
        const QJSValue loaded = engine.evaluate(
            connectorCurveScript(), QStringLiteral("getBoxToBoxArrow.js"), 1);
        // A script that fails to load leaves its error object here, and curve() answers each
        // request with that error. A script that loads without defining the function leaves
        // undefined here, which curve() tells apart.
        function = loaded.isError()
            ? loaded
            : engine.globalObject().property(QStringLiteral("getBoxToBoxArrow"));
    }

    // Turns two boxes into eight finite numbers or an error text. A load error, a missing
    // function, an exception from the call and an unusable return value all end up in the one
    // variable result, so a single check at the end covers them.
    ConnectorCurve curve(const QRectF &start, const QRectF &end)
    {
        QJSValue result = function;
        if (function.isCallable()) {
            QJSValue options = engine.newObject();
            options.setProperty(QStringLiteral("padStart"), 0);
            options.setProperty(QStringLiteral("padEnd"), 0);
            result = function.call({ start.x(), start.y(), start.width(), start.height(),
                end.x(), end.y(), end.width(), end.height(), options });
        } else if (!function.isError()) {
            result = engine.newErrorObject(
                QJSValue::ReferenceError, QStringLiteral("getBoxToBoxArrow is not defined"));
        }
        ConnectorCurve curve;
        // An array that is too short is caught here as well: a missing entry is undefined,
        // toNumber() makes NaN of it, and the NaN swaps the result for an error. Entries after the
        // eighth are ignored.
        for (quint32 i = 0; result.isArray() && i < 8; ++i) {
            const qreal value = result.property(i).toNumber();
            if (!std::isfinite(value)) {
                result = engine.newErrorObject(
                    QJSValue::RangeError, QStringLiteral("the curve has no finite point"));
                break;
            }
            curve.points.append(value);
        }
        if (result.isError() || !result.isArray()) {
            curve.points.clear();
            curve.error = QStringLiteral("Uncaught exception at line ")
                + QString::number(result.property(QStringLiteral("lineNumber")).toInt())
                + QStringLiteral(": ") + result.toString();
        }
        return curve;
    }

    // Must stay declared before function: members are destroyed in reverse order, so the script
    // value goes before the engine it belongs to.
    QJSEngine engine;
    QJSValue function;
};

ConnectorCurve connectorCurve(const QRectF &start, const QRectF &end)
{
    // The GUI thread (only tests compute curves there) keeps no engine alive
    // past the application.
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        return ConnectorCurveEngine().curve(start, end);
    // The storage owns the engines and deletes each when its thread ends. A QJSEngine belongs to
    // the thread it was made in, hence one per thread instead of one shared by all.
    static QThreadStorage<ConnectorCurveEngine *> engines;
    if (!engines.hasLocalData())
        engines.setLocalData(new ConnectorCurveEngine);
    return engines.localData()->curve(start, end);
}

// One worker: curves come in bursts of a few hundred after a layout change,
// and more workers would take the cores the GUI thread draws on.
QThreadPool *connectorCurvePool()
{
    // The pool is a child of the application and dies with it; the QPointer then turns null, and a
    // later application object gets a new pool. There is no lock around the check, so callers have
    // to stay in one thread.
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

    connect(this, &AbstractShapeItem::contentRectChanged, this,
        &StructureElementConnector::canBeVisibleChanged);
    // Both positions are derived from the cached path and the shape's origin, so they are worked
    // out again when the content rectangle changes.
    connect(this, &AbstractShapeItem::contentRectChanged, this,
        &StructureElementConnector::computeArrowAndLabelPositions);
    connect(this, &StructureElementConnector::fromElementChanged, this,
        &StructureElementConnector::canBeVisibleChanged);
    connect(this, &StructureElementConnector::toElementChanged, this,
        &StructureElementConnector::canBeVisibleChanged);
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

// Returns the connections made for one end so that disconnectElement() can later cut exactly
// these. Moves and resizes go through the timer because they change the path; a new stack id only
// bears on whether the connector can be seen. A null element gives an empty list.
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
    // The old connections have to go before the member is replaced, or the former card would go on
    // triggering updates of this connector.
    disconnectElement(m_fromConnections);
    m_fromElement = value;
    m_fromConnections = connectElement(value);
    emit fromElementChanged();
    pickElementColor();
    // The path is rebuilt in the timer event and not here, so setting both ends one after the
    // other builds it once, with both cards known.
    m_updateTimer.start(0, this);
}

void StructureElementConnector::resetFromElement()
{
    disconnectElement(m_fromConnections);
    m_fromElement = nullptr;
    emit fromElementChanged();
    pickElementColor();
    update();
}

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
    computeArrowAndLabelPositions();
}

// False when an end is missing or when both cards are in the same stack, where they lie on one
// spot. Two empty ids are equal but mean no stack at all, so they are ruled out before the ids are
// compared.
bool StructureElementConnector::canBeVisible() const
{
    const StructureElement *from = m_fromElement;
    const StructureElement *to = m_toElement;
    if (from == nullptr || to == nullptr)
        return false;
    return from->stackId().isEmpty() || to->stackId().isEmpty() || from->stackId() != to->stackId();
}

bool StructureElementConnector::intersects(const QRectF &rect) const
{
    const StructureElement *from = m_fromElement;
    const StructureElement *to = m_toElement;
    if (from == nullptr || to == nullptr)
        return false;
    // An empty or inverted rectangle sets no limit and counts as a hit.
    if (!rect.isValid())
        return true;
    // Tests the box around both cards, not the line itself. With 100 x 50 cards at (0, 0) and
    // (400, 300) the box is 500 x 350, so a rectangle in its top right corner counts as hit
    // although the line passes well below it.
    const QRectF area = QRectF(from->x(), from->y(), from->width(), from->height())
        | QRectF(to->x(), to->y(), to->width(), to->height());
    return area.intersects(rect);
}

void StructureElementConnector::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_updateTimer.timerId()) {
        // Stopped before the work, so that one request leads to one updatePath() and not to one
        // per tick.
        m_updateTimer.stop();
        updatePath();
        return;
    }
    AbstractShapeItem::timerEvent(event);
}

void StructureElementConnector::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemDevicePixelRatioHasChanged)
        setOutlineWidth(value.realValue * 4);
    AbstractShapeItem::itemChange(change, value);
}

void StructureElementConnector::updateLater()
{
    m_updateTimer.start(0, this);
}

// Rebuilds the path from where the cards are now. A connector that can't be visible gets an empty
// path, a straight one is finished on return, and a curved one keeps its old path until the worker
// has answered.
void StructureElementConnector::updatePath()
{
    if (!canBeVisible()) {
        m_path = QPainterPath();
        update();
        return;
    }

    // Only the newest request may change the path.
    const auto watchers = findChildren<QFutureWatcher<QPainterPath> *>(
        QStringLiteral("futureWatcher"), Qt::FindDirectChildrenOnly);
    // Done before the line type is looked at, so that a curve still being computed can't replace
    // the straight line set below. Clearing the name keeps a watcher that waits for its deletion
    // out of the next search.
    for (QFutureWatcher<QPainterPath> *watcher : watchers) {
        watcher->cancel();
        watcher->setObjectName(QString());
        watcher->deleteLater();
    }

    // The card rectangles are copied here, in the item's thread; the worker gets these values and
    // touches no card.
    const QRectF from = connectorCardRect(m_fromElement);
    const QRectF to = connectorCardRect(m_toElement);
    if (m_lineType == CurvedLine) {
        auto *watcher = new QFutureWatcher<QPainterPath>(this);
        watcher->setObjectName(QStringLiteral("futureWatcher"));
        // Connected before setFuture(), so that a computation that ends at once is not missed. A
        // cancelled request reports finished too, and its result must not be read, hence the
        // check.
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
            if (!watcher->isCanceled()) {
                m_path = watcher->result();
                update();
            }
            watcher->deleteLater();
        });
        watcher->setFuture(QtConcurrent::run(connectorCurvePool(),
            &StructureElementConnector::curvedArrowPath, from, to, qreal(6), false));
        return;
    }

    QPainterPath path;
    path.moveTo(from.center());
    path.lineTo(to.center());
    m_path = path;
    update();
}

void StructureElementConnector::computeArrowAndLabelPositions()
{
    const QPainterPath path = cachedPath().translated(shapeOrigin());
    const qreal length = path.length();
    // Without a path the last positions stay, and the division by the length below can't meet
    // zero.
    if (path.isEmpty() || length <= 0)
        return;

    const QPointF arrow = path.pointAtPercent(0.5);
    if (!Utils::fuzzyEqual(arrow.x(), m_arrowPosition.x())
        || !Utils::fuzzyEqual(arrow.y(), m_arrowPosition.y())) {
        m_arrowPosition = arrow;
        emit arrowPositionChanged();
    }

    // The label sits a little before the arrow, measured as a share of the path: with length 200
    // and spacing 20, t is 0.55 - 0.1 = 0.45. On a short path the spacing may push t out of range,
    // as 0.55 - 0.6 = -0.05 for spacing 120, and the label then takes the arrow's place.
    const qreal t = 0.55 - m_arrowAndLabelSpacing / length;
    const QPointF label = t >= 0 && t <= 1 ? path.pointAtPercent(t) : m_arrowPosition;
    if (!Utils::fuzzyEqual(label.x(), m_suggestedLabelPosition.x())
        || !Utils::fuzzyEqual(label.y(), m_suggestedLabelPosition.y())) {
        m_suggestedLabelPosition = label;
        emit suggestedLabelPositionChanged();
    }
}

// Mixes the two scene colours half and half. It leaves the outline as it is while an end or its
// scene is missing, so the setters may call it after one end is known.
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
    // Weighted by how bright each channel looks to the eye. White and pure yellow mix to (1, 1,
    // 0.5), which gives about 0.94; that is over 0.5, so darker(200) halves it to (0.5, 0.5, 0.25)
    // and the line stands out more.
    const qreal brightness = 0.299 * mixed.redF() + 0.587 * mixed.greenF() + 0.114 * mixed.blueF();
    if (brightness > 0.5)
        mixed = mixed.darker(200);
    setOutlineColor(Utils::Color::transform(mixed));
}

// Runs on the pool's worker, so it works from its arguments alone and uses no member of the item.
QPainterPath StructureElementConnector::curvedArrowPath(
    const QRectF &from, const QRectF &to, qreal arrowSize, bool closedArrowHead)
{
    // From each border cell of the start box to the opposite cell of the end
    // box; the closest pair, if closer than the centres, carries the arrow.
    static const QList<QPair<int, int>> cellPairs { { 0, 8 }, { 1, 7 }, { 2, 6 }, { 5, 3 },
        { 8, 0 }, { 7, 1 }, { 6, 2 }, { 3, 5 } };
    QRectF start = from;
    QRectF end = to;
    // The centre distance is the mark to beat, which is why cell 4 is not in the table. For 300 x
    // 150 boxes at x = 0 and x = 500 on one height the centres are 500 apart; cells 2 and 6 come
    // to about 316 and cells 5 and 3 to 300, so the arrow runs from the right edge cell to the
    // left edge cell.
    qreal best = connectorDistance(from.center(), to.center());
    for (const QPair<int, int> &pair : cellPairs) {
        const QRectF a = connectorGridCell(from, pair.first);
        const QRectF b = connectorGridCell(to, pair.second);
        const qreal distance = connectorDistance(a.center(), b.center());
        if (distance < best) {
            best = distance;
            start = a;
            end = b;
        }
    }

    // A computation that starts while the program ends has no application
    // left to build a script engine with: it answers the straight fallback.
    if (QCoreApplication::instance() == nullptr || QCoreApplication::closingDown()) {
        QPainterPath path;
        path.moveTo(start.center());
        path.lineTo(end.center());
        return path;
    }

    const ConnectorCurve curve = connectorCurve(start, end);
    QPainterPath path;
    // A failing script costs the curve and the arrow head, not the connector: the chosen cells are
    // joined by a straight line.
    if (!curve.error.isEmpty()) {
        std::fputs((curve.error + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
        path.moveTo(start.center());
        path.lineTo(end.center());
        return path;
    }

    // With no error there are exactly eight finite numbers, so these indexes are in range.
    const QList<qreal> &p = curve.points;
    path.moveTo(p.at(0), p.at(1));
    path.cubicTo(p.at(2), p.at(3), p.at(4), p.at(5), p.at(6), p.at(7));

    const QPointF tip = path.pointAtPercent(1);
    const qreal angle = path.angleAtPercent(1);
    // The head is laid out with its tip at the origin, pointing right: size 6 puts the two barbs
    // at (-12, -4.5) and (-12, 4.5). Repeating the first point closes the triangle.
    QPolygonF head { QPointF(-2 * arrowSize, -0.75 * arrowSize), QPointF(0, 0),
        QPointF(-2 * arrowSize, 0.75 * arrowSize) };
    if (closedArrowHead)
        head.append(head.first());
    QTransform transform;
    transform.translate(tip.x(), tip.y());
    // The path gives its angle counter-clockwise, while a positive rotation turns clockwise with y
    // pointing down, hence the minus. QTransform applies the later call first, so the head is
    // turned about its tip and then moved to the end of the curve.
    transform.rotate(-angle);
    path.addPolygon(transform.map(head));
    return path;
}
