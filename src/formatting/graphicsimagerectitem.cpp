/*
 * Draws an image into the item's rectangle in one of three fill modes. The setters only store
 * their value and ask for a repaint; the scaling is worked out from the image and rectangle at
 * each paint, so neither has to be set first.
 */
#include "formatting/graphicsimagerectitem.h"

#include <QPainter>

GraphicsImageRectItem::GraphicsImageRectItem(QGraphicsItem *parent)
    : QGraphicsRectItem(parent)
{
    setPen(Qt::NoPen);
    setBrush(Qt::NoBrush);
}

GraphicsImageRectItem::~GraphicsImageRectItem() = default;

void GraphicsImageRectItem::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void GraphicsImageRectItem::setFillMode(FillMode mode)
{
    if (m_fillMode == mode)
        return;
    m_fillMode = mode;
    update();
}

void GraphicsImageRectItem::paint(
    QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // The base class paints first, so a pen or brush set later lies beneath the image.
    QGraphicsRectItem::paint(painter, option, widget);

    const QRectF target = rect();
    if (m_image.isNull() || target.isEmpty())
        return;

    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    switch (m_fillMode) {
    case Stretch:
        painter->drawImage(target, m_image);
        break;
    case Fit: {
        // An image of 400 x 200 in a 100 x 100 target becomes 100 x 50, with 25 left free above
        // and below.
        QRectF fitted(
            QPointF(0, 0), QSizeF(m_image.size()).scaled(target.size(), Qt::KeepAspectRatio));
        fitted.moveCenter(target.center());
        painter->drawImage(fitted, m_image);
        break;
    }
    case FillAndClip: {
        // The same image becomes 200 x 100 here, and the clip cuts 50 off each side.
        QRectF filled(QPointF(0, 0),
            QSizeF(m_image.size()).scaled(target.size(), Qt::KeepAspectRatioByExpanding));
        filled.moveCenter(target.center());
        painter->setClipRect(target, Qt::IntersectClip);
        painter->drawImage(filled, m_image);
        break;
    }
    }
    painter->restore();
}
