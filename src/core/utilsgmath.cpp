/*
 * Computes rectangle, point and text measurements in static functions that hold no state, so calls
 * depend on no order. The simple ones hand over to QRectF, QLineF, QSizeF and Qt's font classes,
 * while querySubRectangle() and translationRequiredToBringRectangleInRectangle() work out each
 * axis by itself. create() gives a QML engine the process-wide object from processInstance().
 */
#include "utilsgmath.h"

#include "utilsinstance.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineF>

namespace Utils {

GMath::GMath(QObject *parent) : QObject(parent) { }

GMath *GMath::create(QQmlEngine *, QJSEngine *)
{
    return processInstance<GMath>();
}

// Rectangles that merely touch along an edge do not intersect; they must share some area.
bool GMath::doRectanglesIntersect(const QRectF &r1, const QRectF &r2)
{
    return r1.intersects(r2);
}

bool GMath::isRectangleInRectangle(const QRectF &bigRect, const QRectF &smallRect)
{
    return bigRect.contains(smallRect);
}

qreal GMath::distanceBetweenPoints(const QPointF &p1, const QPointF &p2)
{
    return QLineF(p1, p2).length();
}

qreal GMath::horizontalAdvance(const QStringList &text, const QFont &font)
{
    const QFontMetrics metrics(font);
    int result = 0;
    for (const QString &line : text)
        result = qMax(result, metrics.horizontalAdvance(line));
    return result;
}

// The offsets are added to the edges, so a positive left shrinks the rectangle and a positive
// right widens it.
QRectF GMath::adjustRectangle(const QRectF &rect, qreal left, qreal top, qreal right,
                              qreal bottom)
{
    return rect.adjusted(left, top, right, bottom);
}

QRectF GMath::boundingRect(const QString &text, const QFont &font)
{
    return QFontMetricsF(font).boundingRect(text);
}

QRectF GMath::intersectedRectangle(const QRectF &of, const QRectF &with)
{
    return of.intersected(with);
}

QRectF GMath::largestBoundingRect(const QStringList &strings, const QFont &font)
{
    const QFontMetricsF metrics(font);
    QRectF result;
    for (const QString &string : strings) {
        const QRectF rect = metrics.boundingRect(string);
        // An empty result is replaced, not united, so the starting value adds nothing. Each
        // rectangle is relative to its own text origin, so the strings are overlaid, not stacked
        // as lines.
        result = result.isEmpty() ? rect : result.united(rect);
    }
    return result;
}

QRectF GMath::querySubRectangle(const QRectF &in, const QRectF &around, const QSizeF &atBest)
{
    QRectF r(QPointF(), atBest);
    r.moveCenter(around.center());
    // A size too large for in on either axis stays centred on around and is not moved at all.
    if (atBest.width() > in.width() || atBest.height() > in.height())
        return r;

    QRectF i = in.intersected(r);
    if (qFuzzyCompare(i.width(), atBest.width()) && qFuzzyCompare(i.height(), atBest.height()))
        return i;

    // Without any overlap the intersection is a null rectangle at the origin; start from r
    // itself so the result lies next to around, not next to the origin.
    if (i.isEmpty())
        i = r;
    // The cut-off part is given back here and may stick out again, which the moves below correct.
    // With in from 0 to 100, a width of 20 and a centre at 95, r spans 85 to 105, i is cut to 85
    // to 100, grows back to 105 and is moved to 80 to 100.
    i.setSize(atBest);

    if (i.left() < in.left())
        i.moveLeft(in.left());
    else if (i.right() > in.right())
        i.moveRight(in.right());

    if (i.top() < in.top())
        i.moveTop(in.top());
    else if (i.bottom() > in.bottom())
        i.moveBottom(in.bottom());

    return i;
}

QRectF GMath::uniteRectangles(const QRectF &r1, const QRectF &r2)
{
    return r1.united(r2);
}

QSizeF GMath::scaledSize(const QSizeF &of, const QSizeF &into)
{
    return of.scaled(into, Qt::KeepAspectRatio);
}

QPointF GMath::centerOf(const QRectF &rect)
{
    return rect.center();
}

QPointF GMath::translationRequiredToBringRectangleInRectangle(const QRectF &bigRect,
                                                              const QRectF &smallRect)
{
    if (bigRect.contains(smallRect))
        return QPointF();

    // At most one edge per axis sets the shift, the left one being tested first. A smallRect from
    // 90 to 120 in a bigRect from 0 to 100 gives a dx of -20.
    qreal dx = 0;
    if (smallRect.left() < bigRect.left())
        dx = bigRect.left() - smallRect.left();
    else if (smallRect.right() > bigRect.right())
        dx = -(smallRect.right() - bigRect.right());

    qreal dy = 0;
    if (smallRect.top() < bigRect.top())
        dy = bigRect.top() - smallRect.top();
    else if (smallRect.bottom() > bigRect.bottom())
        dy = -(smallRect.bottom() - bigRect.bottom());

    return QPointF(dx, dy);
}

QList<int> GMath::availableFontPointSizes(const QString &family, const QString &styleName)
{
    return QFontDatabase::pointSizes(family, styleName);
}

QString GMath::installedFontFamily(const QString &family)
{
    if (!family.isEmpty() && QFontDatabase::hasFamily(family))
        return family;
    return QGuiApplication::font().family();
}

} // namespace Utils

#include "moc_utilsgmath.cpp"
