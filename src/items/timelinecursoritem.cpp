/*
 * Paints a vertical line and two end triangles in one colour; the setters ignore an unchanged
 * value, otherwise they emit their signal and schedule a repaint.
 */
#include "timelinecursoritem.h"

#include "core/fuzzycompare.h"

#include <QPainter>
#include <QPainterPath>

TimelineCursorItem::TimelineCursorItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setImplicitSize(8, 20);
}

TimelineCursorItem::~TimelineCursorItem() = default;

void TimelineCursorItem::setColor(const QColor &value)
{
    if (m_color == value)
        return;
    m_color = value;
    emit colorChanged();
    update();
}

void TimelineCursorItem::setLineWidth(qreal value)
{
    if (Utils::fuzzyEqual(m_lineWidth, value))
        return;
    m_lineWidth = value;
    emit lineWidthChanged();
    update();
}

void TimelineCursorItem::paint(QPainter *painter)
{
    const qreal w = width(), h = height(), cx = w / 2;
    painter->setPen(QPen(QBrush(m_color), m_lineWidth));
    painter->drawLine(QPointF(cx, 0), QPointF(cx, h));

    // Each triangle is as high as the item is wide, so a lower item would make them overlap. At
    // 8x20 the tips lie at y = 8 and y = 12.
    if (h < 2 * w)
        return;
    QPainterPath triangles;
    triangles.moveTo(0, 0);
    triangles.lineTo(w, 0);
    triangles.lineTo(cx, w);
    triangles.closeSubpath();
    triangles.moveTo(0, h);
    triangles.lineTo(w, h);
    triangles.lineTo(cx, h - w);
    triangles.closeSubpath();
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_color);
    painter->drawPath(triangles);
}
