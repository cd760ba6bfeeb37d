#pragma once

#include <QIcon>
#include <QImage>
#include <QQuickPaintedItem>

// Shows an in-memory image, as one textured quad of the scene graph or, with
// useSoftwareRenderer, painted through QPainter. The texture of a quad
// belongs to its node and dies with it.
class QImageItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit QImageItem(QQuickItem *parent = nullptr);
    ~QImageItem() override;

    enum FillMode { Stretch = 0, PreserveAspectFit = 1, PreserveAspectCrop = 2 };
    Q_ENUM(FillMode)

    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    void setImage(const QImage &value);
    QImage image() const { return m_image; }

    // Cropping clips the item to its rectangle.
    Q_PROPERTY(FillMode fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged)
    void setFillMode(FillMode value);
    FillMode fillMode() const { return m_fillMode; }

    Q_PROPERTY(bool useSoftwareRenderer READ isUseSoftwareRenderer WRITE setUseSoftwareRenderer
            NOTIFY useSoftwareRendererChanged)
    void setUseSoftwareRenderer(bool value);
    bool isUseSoftwareRenderer() const { return m_useSoftwareRenderer; }

    // True for a null image and for one of empty size.
    Q_PROPERTY(bool imageIsEmpty READ isImageIsEmpty NOTIFY imageChanged)
    bool isImageIsEmpty() const { return m_image.isNull() || m_image.size().isEmpty(); }

    // The icon's normal, off pixmap at size, as an image.
    Q_INVOKABLE static QImage fromIcon(const QIcon &icon, const QSize &size);

    // Where the image is drawn, in item coordinates, by the fill mode.
    QRectF targetRect() const;

    void paint(QPainter *painter) override;

signals:
    void imageChanged();
    void fillModeChanged();
    void useSoftwareRendererChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

private:
    enum Mechanism { NoMechanism = 0, SceneGraphMechanism = 1, PaintedMechanism = 2 };

    QImage m_image;
    FillMode m_fillMode = PreserveAspectFit;
    bool m_useSoftwareRenderer = false;
    Mechanism m_mechanism = NoMechanism;
};
