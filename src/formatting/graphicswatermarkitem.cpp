/*
 * Shows a Watermark in a graphics scene: the rectangle given to setRect() is both the item's
 * bounding area and the area the watermark is painted in.
 */
#include "formatting/graphicswatermarkitem.h"

#include "formatting/watermark.h"

GraphicsWatermarkItem::GraphicsWatermarkItem(Watermark *watermark, QGraphicsItem *parent)
    : QGraphicsItem(parent)
    , m_watermark(watermark)
{
}

GraphicsWatermarkItem::~GraphicsWatermarkItem()
{
    // With a parent, the watermark is left for that parent to delete.
    if (m_watermark && m_watermark->parent() == nullptr)
        delete m_watermark;
}

void GraphicsWatermarkItem::setRect(const QRectF &rect)
{
    if (m_rect == rect)
        return;
    // Announced before boundingRect() changes, as the scene requires.
    prepareGeometryChange();
    m_rect = rect;
}

void GraphicsWatermarkItem::paint(
    QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    if (m_watermark)
        m_watermark->paint(painter, m_rect, 1);
}
