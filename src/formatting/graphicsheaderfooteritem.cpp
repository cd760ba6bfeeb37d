/*
 * Puts a HeaderFooter into a graphics scene: every paint runs prepare() with the item's field
 * values and rectangle, then paint() as page 1 of 1, so a line that is not visible from page one
 * draws nothing.
 */
#include "formatting/graphicsheaderfooteritem.h"

#include <QPaintEngine>
#include <QPainter>

GraphicsHeaderFooterItem::GraphicsHeaderFooterItem(HeaderFooter *headerFooter,
    const QSharedPointer<FieldValues> &fieldValues, QGraphicsItem *parent)
    : QGraphicsItem(parent)
    , m_headerFooter(headerFooter)
    , m_fieldValues(fieldValues)
{
}

GraphicsHeaderFooterItem::~GraphicsHeaderFooterItem()
{
    // The parent is looked up at destruction, so giving the line a parent later hands ownership
    // over.
    if (m_headerFooter && m_headerFooter->parent() == nullptr)
        delete m_headerFooter;
}

void GraphicsHeaderFooterItem::setRect(const QRectF &rect)
{
    if (m_rect == rect)
        return;
    // Must run while boundingRect() still returns the old rectangle.
    prepareGeometryChange();
    m_rect = rect;
}

void GraphicsHeaderFooterItem::paint(
    QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    if (!m_headerFooter || !painter->paintEngine())
        return;
    m_headerFooter->prepare(m_fieldValues ? *m_fieldValues : FieldValues(), m_rect,
        painter->paintEngine()->paintDevice());
    m_headerFooter->paint(painter, m_rect, 1, 1);
}
