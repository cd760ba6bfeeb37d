#pragma once

#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// An item that draws nothing and, under the software renderer, marks its whole rectangle
// for repainting each time `watch` changes. Placed in front of a view whose content moves
// as a whole (a pan or a zoom), it makes the renderer's dirty region one rectangle from the
// start of a frame: the renderer unites the rectangles of every moved node into that region
// one by one, which costs time quadratic in the nodes when the region is built up from
// hundreds of small rectangles, and almost nothing when it already covers them. Every node
// in the view is repainted in such a frame anyway. Other renderers repaint whole frames;
// there the item builds no node.
class RepaintArea : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant watch READ watch WRITE setWatch NOTIFY watchChanged)

public:
    explicit RepaintArea(QQuickItem *parent = nullptr);
    ~RepaintArea() override;

    QVariant watch() const { return m_watch; }
    void setWatch(const QVariant &value);

signals:
    void watchChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) override;

private:
    QVariant m_watch;
};
