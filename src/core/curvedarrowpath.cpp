#include "core/curvedarrowpath.h"

#include <QCoreApplication>
#include <QFile>
#include <QJSEngine>
#include <QLineF>
#include <QPolygonF>
#include <QThread>
#include <QThreadStorage>
#include <QTransform>

#include <cmath>
#include <cstdio>

namespace {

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
        const QJSValue loaded
            = engine.evaluate(connectorCurveScript(), QStringLiteral("getBoxToBoxArrow.js"), 1);
        function = loaded.isError()
            ? loaded
            : engine.globalObject().property(QStringLiteral("getBoxToBoxArrow"));
    }

    ConnectorCurve curve(const QRectF &start, const QRectF &end)
    {
        QJSValue result = function;
        if (function.isCallable()) {
            QJSValue options = engine.newObject();
            options.setProperty(QStringLiteral("padStart"), 0);
            options.setProperty(QStringLiteral("padEnd"), 0);
            result = function.call({ start.x(), start.y(), start.width(), start.height(), end.x(),
                end.y(), end.width(), end.height(), options });
        } else if (!function.isError()) {
            result = engine.newErrorObject(
                QJSValue::ReferenceError, QStringLiteral("getBoxToBoxArrow is not defined"));
        }
        ConnectorCurve curve;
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

    QJSEngine engine;
    QJSValue function;
};

ConnectorCurve connectorCurve(const QRectF &start, const QRectF &end)
{
    // The GUI thread (only tests compute curves there) keeps no engine alive
    // past the application.
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        return ConnectorCurveEngine().curve(start, end);
    static QThreadStorage<ConnectorCurveEngine *> engines;
    if (!engines.hasLocalData())
        engines.setLocalData(new ConnectorCurveEngine);
    return engines.localData()->curve(start, end);
}

} // namespace

namespace Utils {

QPainterPath curvedArrowPath(
    const QRectF &from, const QRectF &to, qreal arrowSize, bool closedArrowHead)
{
    // From each border cell of the start box to the opposite cell of the end
    // box; the closest pair, if closer than the centres, carries the arrow.
    static const QList<QPair<int, int>> cellPairs { { 0, 8 }, { 1, 7 }, { 2, 6 }, { 5, 3 },
        { 8, 0 }, { 7, 1 }, { 6, 2 }, { 3, 5 } };
    QRectF start = from;
    QRectF end = to;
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
    if (!curve.error.isEmpty()) {
        std::fputs((curve.error + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
        path.moveTo(start.center());
        path.lineTo(end.center());
        return path;
    }

    const QList<qreal> &p = curve.points;
    path.moveTo(p.at(0), p.at(1));
    path.cubicTo(p.at(2), p.at(3), p.at(4), p.at(5), p.at(6), p.at(7));

    const QPointF tip = path.pointAtPercent(1);
    const qreal angle = path.angleAtPercent(1);
    QPolygonF head { QPointF(-2 * arrowSize, -0.75 * arrowSize), QPointF(0, 0),
        QPointF(-2 * arrowSize, 0.75 * arrowSize) };
    if (closedArrowHead)
        head.append(head.first());
    QTransform transform;
    transform.translate(tip.x(), tip.y());
    transform.rotate(-angle);
    path.addPolygon(transform.map(head));
    return path;
}

} // namespace Utils
