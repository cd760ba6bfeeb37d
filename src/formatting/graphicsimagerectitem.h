#pragma once

#include <QGraphicsRectItem>
#include <QImage>

// A rectangle item of a graphics scene that paints an image inside its
// rectangle: stretched, fitted with its aspect ratio, or filling the
// rectangle with its aspect ratio and clipped (the default).
class GraphicsImageRectItem : public QGraphicsRectItem
{
public:
    enum FillMode { Stretch = 0, Fit = 1, FillAndClip = 2 };

    explicit GraphicsImageRectItem(QGraphicsItem *parent = nullptr);
    ~GraphicsImageRectItem() override;

    void setImage(const QImage &image);
    QImage image() const { return m_image; }

    void setFillMode(FillMode mode);
    FillMode fillMode() const { return m_fillMode; }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QImage m_image;
    FillMode m_fillMode = FillAndClip;
};
