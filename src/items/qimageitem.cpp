/*
 * Draws a QImage inside an item's rectangle in one of two ways: as a textured quad built in
 * updatePaintNode, or through the base class, which calls paint. The setters store a value and
 * emit a signal, and the constructor ties those signals to update(), so a changed property
 * schedules a new pass through updatePaintNode. Both ways take their placement from targetRect.
 * m_mechanism remembers which way was used last, because the two kinds of node can't stand in for
 * each other.
 */
#include "items/qimageitem.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGOpaqueTextureMaterial>
#include <QSGTexture>

#include <memory>

namespace {

// A textured quad that owns its texture: the material only refers to it.
class QImageItemNode : public QSGGeometryNode
{
public:
    // Two triangles share the diagonal from top left to bottom right, so those two corners appear
    // twice. Texture coordinates from 0 to 1 spread the whole image over rect.
    QImageItemNode(const QRectF &rect, QSGTexture *texture)
        : m_texture(texture)
    {
        auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 6);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        QSGGeometry::TexturedPoint2D *v = geometry->vertexDataAsTexturedPoint2D();
        const float l = float(rect.left());
        const float t = float(rect.top());
        const float r = float(rect.right());
        const float b = float(rect.bottom());
        v[0].set(l, t, 0, 0);
        v[1].set(r, t, 1, 0);
        v[2].set(r, b, 1, 1);
        v[3].set(l, t, 0, 0);
        v[4].set(r, b, 1, 1);
        v[5].set(l, b, 0, 1);
        setGeometry(geometry);
        setFlag(QSGNode::OwnsGeometry);

        m_texture->setFiltering(QSGTexture::Linear);
        m_texture->setMipmapFiltering(QSGTexture::Linear);
        auto *material = new QSGOpaqueTextureMaterial;
        material->setTexture(m_texture.get());
        material->setFiltering(QSGTexture::Linear);
        material->setFlag(QSGMaterial::Blending);
        setMaterial(material);
        setFlag(QSGNode::OwnsMaterial);
    }

private:
    std::unique_ptr<QSGTexture> m_texture;
};

} // namespace

QImageItem::QImageItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    connect(this, &QImageItem::imageChanged, this, [this] { update(); });
    connect(this, &QImageItem::fillModeChanged, this, [this] { update(); });
    connect(this, &QImageItem::useSoftwareRendererChanged, this, [this] { update(); });
}

QImageItem::~QImageItem() = default;

void QImageItem::setImage(const QImage &value)
{
    if (m_image == value)
        return;
    m_image = value;
    emit imageChanged();
}

void QImageItem::setFillMode(FillMode value)
{
    if (m_fillMode == value)
        return;
    m_fillMode = value;
    // Clipping is switched before the signal, so a listener already finds it in step with the new
    // mode.
    setClip(value == PreserveAspectCrop);
    emit fillModeChanged();
}

void QImageItem::setUseSoftwareRenderer(bool value)
{
    if (m_useSoftwareRenderer == value)
        return;
    m_useSoftwareRenderer = value;
    emit useSoftwareRendererChanged();
}

QImage QImageItem::fromIcon(const QIcon &icon, const QSize &size)
{
    return icon.pixmap(size, QIcon::Normal, QIcon::Off).toImage();
}

QRectF QImageItem::targetRect() const
{
    const QRectF bounds = boundingRect();
    if (m_fillMode == Stretch)
        return bounds;

    const Qt::AspectRatioMode mode
        = m_fillMode == PreserveAspectCrop ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio;
    // Only the ratio of the image's sides counts. A 400 by 200 image in a 100 by 100 item becomes
    // 100 by 50 at (0, 25) when fitted and 200 by 100 at (-50, 0) when cropped.
    QRectF rect(QPointF(0, 0), QSizeF(m_image.size()).scaled(bounds.size(), mode));
    rect.moveCenter(bounds.center());
    return rect;
}

void QImageItem::paint(QPainter *painter)
{
    if (m_image.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(targetRect(), m_image, QRectF(m_image.rect()));
}

QSGNode *QImageItem::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data)
{
    if (m_useSoftwareRenderer) {
        // The base class takes the old node for its own painter node, so the root of a quad must
        // be gone before it is called.
        if (m_mechanism == SceneGraphMechanism && oldNode != nullptr) {
            delete oldNode;
            oldNode = nullptr;
        }
        m_mechanism = PaintedMechanism;
        return QQuickPaintedItem::updatePaintNode(oldNode, data);
    }

    m_mechanism = SceneGraphMechanism;
    delete oldNode;
    auto *root = new QSGNode;
    if (m_image.isNull() || window() == nullptr)
        return root;

    // The item's opacity is applied by the scene graph already; an opacity
    // node of our own would apply it twice.
    QSGTexture *texture = window()->createTextureFromImage(m_image);
    if (texture == nullptr)
        return root;
    auto *node = new QImageItemNode(targetRect(), texture);
    // The root deletes the quad with itself, so deleting oldNode on the next call also frees the
    // texture.
    node->setFlag(QSGNode::OwnedByParent);
    root->appendChildNode(node);
    return root;
}
