/*
 * Keeps one transparent rectangle node of the item's size while the software renderer is in use. A
 * changed watch value or size calls update(), which leads to updatePaintNode, where the node is
 * created, resized or dropped.
 */
#include "items/repaintarea.h"

#include <QQuickWindow>
#include <QSGRectangleNode>
#include <QSGRendererInterface>

RepaintArea::RepaintArea(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

RepaintArea::~RepaintArea() = default;

void RepaintArea::setWatch(const QVariant &value)
{
    if (m_watch == value)
        return;
    m_watch = value;
    update();
    emit watchChanged();
}

void RepaintArea::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A mere move keeps the rectangle valid, since it is held in item coordinates.
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode *RepaintArea::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    QQuickWindow *view = window();
    if (!view || view->rendererInterface()->graphicsApi() != QSGRendererInterface::Software
            || width() <= 0 || height() <= 0) {
        delete oldNode;
        return nullptr;
    }
    // A clear rectangle paints no pixel; marking its material dirty makes the renderer
    // repaint what lies under it.
    auto *node = static_cast<QSGRectangleNode *>(oldNode);
    if (!node) {
        node = view->createRectangleNode();
        node->setColor(Qt::transparent);
    }
    // This function returns either null or its own rectangle node, which is what makes the cast of
    // oldNode valid.
    node->setRect(boundingRect());
    node->markDirty(QSGNode::DirtyMaterial);
    return node;
}
