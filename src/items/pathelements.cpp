/*
 * Implements the single drawing steps that a PainterPath replays: each element stores its
 * parameters, and its apply() adds one step to the path it is given. Lines, curves and arcs
 * continue from the path's current position, so their result depends on the elements applied
 * before them. The setters share one order: return if the value is practically unchanged, store
 * it, emit the property's own signal, then emit updated(), which marks the owning PainterPath
 * dirty.
 */
#include "pathelements.h"

#include "core/fuzzycompare.h"

namespace {

bool samePathPoint(const QPointF &a, const QPointF &b)
{
    return Utils::fuzzyEqual(a.x(), b.x()) && Utils::fuzzyEqual(a.y(), b.y());
}

bool samePathRect(const QRectF &a, const QRectF &b)
{
    // Width and height travel in a QPointF only to reuse the point comparison. (0, 0, 100, 100)
    // and (0, 0, 100, 50) agree in the first test and differ in the second.
    return samePathPoint(a.topLeft(), b.topLeft())
            && samePathPoint(QPointF(a.width(), a.height()), QPointF(b.width(), b.height()));
}

} // namespace

MoveToElement::MoveToElement(QObject *parent) : AbstractPathElement(parent) { }

MoveToElement::~MoveToElement() = default;

void MoveToElement::setX(qreal value)
{
    // A value this close to the stored one is dropped, which spares a rebuild and ends a chain of
    // bindings that write back the same number.
    if (Utils::fuzzyEqual(m_x, value))
        return;
    m_x = value;
    emit xChanged();
    // Must follow the assignment: a listener may ask for the path at once, and apply() would then
    // still read the old value.
    emit updated();
}

void MoveToElement::setY(qreal value)
{
    if (Utils::fuzzyEqual(m_y, value))
        return;
    m_y = value;
    emit yChanged();
    emit updated();
}

void MoveToElement::apply(QPainterPath &path)
{
    // Begins a new subpath and draws nothing itself.
    path.moveTo(m_x, m_y);
}

LineToElement::LineToElement(QObject *parent) : MoveToElement(parent) { }

LineToElement::~LineToElement() = default;

void LineToElement::apply(QPainterPath &path)
{
    // With no element before it, the line starts at (0, 0), where Qt places an empty path.
    path.lineTo(x(), y());
}

CubicToElement::CubicToElement(QObject *parent) : AbstractPathElement(parent) { }

CubicToElement::~CubicToElement() = default;

void CubicToElement::setControlPoint1(const QPointF &value)
{
    if (samePathPoint(m_controlPoint1, value))
        return;
    m_controlPoint1 = value;
    emit controlPoint1Changed();
    emit updated();
}

void CubicToElement::setControlPoint2(const QPointF &value)
{
    if (samePathPoint(m_controlPoint2, value))
        return;
    m_controlPoint2 = value;
    emit controlPoint2Changed();
    emit updated();
}

void CubicToElement::setEndPoint(const QPointF &value)
{
    if (samePathPoint(m_endPoint, value))
        return;
    m_endPoint = value;
    emit endPointChanged();
    emit updated();
}

void CubicToElement::apply(QPainterPath &path)
{
    path.cubicTo(m_controlPoint1, m_controlPoint2, m_endPoint);
}

QuadToElement::QuadToElement(QObject *parent) : AbstractPathElement(parent) { }

QuadToElement::~QuadToElement() = default;

void QuadToElement::setControlPoint(const QPointF &value)
{
    if (samePathPoint(m_controlPoint, value))
        return;
    m_controlPoint = value;
    emit controlPointChanged();
    emit updated();
}

void QuadToElement::setEndPoint(const QPointF &value)
{
    if (samePathPoint(m_endPoint, value))
        return;
    m_endPoint = value;
    emit endPointChanged();
    emit updated();
}

void QuadToElement::apply(QPainterPath &path)
{
    path.quadTo(m_controlPoint, m_endPoint);
}

ArcToElement::ArcToElement(QObject *parent) : AbstractPathElement(parent) { }

ArcToElement::~ArcToElement() = default;

void ArcToElement::setRectangle(const QRectF &value)
{
    if (samePathRect(m_rectangle, value))
        return;
    m_rectangle = value;
    emit rectangleChanged();
    emit updated();
}

void ArcToElement::setStartAngle(qreal value)
{
    if (Utils::fuzzyEqual(m_startAngle, value))
        return;
    m_startAngle = value;
    emit startAngleChanged();
    emit updated();
}

void ArcToElement::setSweepLength(qreal value)
{
    if (Utils::fuzzyEqual(m_sweepLength, value))
        return;
    m_sweepLength = value;
    emit sweepLengthChanged();
    emit updated();
}

void ArcToElement::apply(QPainterPath &path)
{
    // Qt first joins the current position to the arc's start by a straight line. In the rectangle
    // (0, 0, 100, 100), start 0 and sweep 90 run from (100, 50) to (50, 0).
    path.arcTo(m_rectangle, m_startAngle, m_sweepLength);
}

CloseSubpathElement::CloseSubpathElement(QObject *parent) : AbstractPathElement(parent) { }

CloseSubpathElement::~CloseSubpathElement() = default;

void CloseSubpathElement::apply(QPainterPath &path)
{
    // Draws a line back to where the subpath began. Elements after it belong to a new subpath, so
    // a MoveTo should follow when its start matters.
    path.closeSubpath();
}
