#pragma once

#include <QColor>
#include <QList>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

// A filled rectangle with a border of borderWidth pixels (no radius), drawn as the software
// renderer draws a Rectangle, pixel for pixel, but in pieces: a translucent piece is cut into
// bands of at most maximumBandHeight() rows. The raster engine hands every translucent fill of
// 96 or more rows to its thread pool, which costs more than the fill itself; disjoint bands
// blend each pixel once, as the whole piece would. It draws under the software renderer only
// (elsewhere nothing): the GPU renderers draw a Rectangle in a way of their own. An opaque
// rectangle without a border may stand a pixel off where the renderer would put a Rectangle:
// it draws those another way, and none of them is split.
class SegmentedRectangleItem : public QQuickItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SegmentedRectangle)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY borderColorChanged)
    Q_PROPERTY(qreal borderWidth READ borderWidth WRITE setBorderWidth NOTIFY borderWidthChanged)

public:
    struct Piece
    {
        QRectF rect;
        QColor color;
        // Filled as whole pixels, moved by the whole pixels nearest to where the item stands.
        bool wholePixels = false;
    };

    explicit SegmentedRectangleItem(QQuickItem *parent = nullptr);
    ~SegmentedRectangleItem() override;

    QColor color() const { return m_color; }
    void setColor(const QColor &value);

    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &value);

    qreal borderWidth() const { return m_borderWidth; }
    void setBorderWidth(qreal value);

    static constexpr int maximumBandHeight() { return 64; }

    // The fills, in item coordinates, that draw a rectangle of this size; they do not overlap.
    static QList<Piece> pieces(const QSizeF &size, const QColor &color, const QColor &borderColor,
                               qreal borderWidth);

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

signals:
    void colorChanged();
    void borderColorChanged();
    void borderWidthChanged();

private:
    QColor m_color = Qt::white;
    QColor m_borderColor = Qt::black;
    qreal m_borderWidth = 0;
};
