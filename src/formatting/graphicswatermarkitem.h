#pragma once

#include <QGraphicsItem>

class Watermark;

// A graphics item that paints a watermark in its rectangle, as on page 1. Owns the Watermark
// when it has no QObject parent.
class GraphicsWatermarkItem : public QGraphicsItem
{
public:
    explicit GraphicsWatermarkItem(Watermark *watermark, QGraphicsItem *parent = nullptr);
    ~GraphicsWatermarkItem() override;

    Watermark *watermark() const { return m_watermark; }

    void setRect(const QRectF &rect);
    QRectF rect() const { return m_rect; }

    QRectF boundingRect() const override { return m_rect; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    Watermark *m_watermark = nullptr;
    QRectF m_rect;
};
