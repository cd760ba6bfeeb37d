#pragma once

#include <QBrush>
#include <QColor>
#include <QPen>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

class QSGGeometryNode;
class QSGNode;

// Base of the items whose picture is one QPainterPath, supplied by a subclass
// through shape(). The path is filled and outlined either as scene-graph
// geometry (fills and wide outlines cut into triangles, thin outlines as
// lines) or through QPainter on the painted-item texture, chosen on every
// update from renderingMechanism, the QMLSCENE_DEVICE environment variable
// and the window's graphics back end. Under the software back end, geometry
// (UseOpenGL) is painted straight into the window without a texture, except
// by an item that follows its shape.
//
// Threading: shape() is called, and the path cached, on the GUI thread in
// updatePolish(); every update() of this item also schedules a polish.
// updatePaintNode() and paint() only read the cached path, so they may run on
// the render thread.
//
// Fill colour: nodes fill with fillColor, or backgroundColor when fillColor is
// transparent; painting fills with backgroundColor, or fillColor when that is
// transparent. Either way only the path is filled, never the item's rectangle.
class AbstractShapeItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(RenderType renderType READ renderType WRITE setRenderType NOTIFY renderTypeChanged)
    Q_PROPERTY(RenderingMechanism renderingMechanism READ renderingMechanism WRITE
                       setRenderingMechanism NOTIFY renderingMechanismChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY
                       backgroundColorChanged)
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor NOTIFY fillColorChanged)
    Q_PROPERTY(QColor outlineColor READ outlineColor WRITE setOutlineColor NOTIFY
                       outlineColorChanged)
    Q_PROPERTY(qreal outlineWidth READ outlineWidth WRITE setOutlineWidth NOTIFY
                       outlineWidthChanged)
    Q_PROPERTY(OutlineStyle outlineStyle READ outlineStyle WRITE setOutlineStyle NOTIFY
                       outlineStyleChanged)
    Q_PROPERTY(QRectF contentRect READ contentRect NOTIFY contentRectChanged)
    Q_PROPERTY(qreal textureScale READ textureScale WRITE setTextureScale NOTIFY
                       textureScaleChanged)

public:
    explicit AbstractShapeItem(QQuickItem *parent = nullptr);
    ~AbstractShapeItem() override;

    // Bit 1 = outline, bit 2 = fill.
    enum RenderType {
        OutlineOnly = 1,
        OutlineAlso = 1,
        FillOnly = 2,
        FillAlso = 2,
        OutlineAndFill = 3
    };
    Q_ENUM(RenderType)

    enum RenderingMechanism { UseOpenGL = 0, UseQPainter = 1, UseAntialiasedQPainter = 2 };
    Q_ENUM(RenderingMechanism)

    // The values of Qt::PenStyle.
    enum OutlineStyle {
        SolidLine = Qt::SolidLine,
        DashLine = Qt::DashLine,
        DotLine = Qt::DotLine,
        DashDotLine = Qt::DashDotLine,
        DashDotDotLine = Qt::DashDotDotLine
    };
    Q_ENUM(OutlineStyle)

    RenderType renderType() const { return m_renderType; }
    void setRenderType(RenderType value);

    RenderingMechanism renderingMechanism() const { return m_renderingMechanism; }
    void setRenderingMechanism(RenderingMechanism value);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &value);

    // Shadows the painted-item base's fill colour, which stays transparent so
    // that the base never fills the whole item rectangle.
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &value);

    QColor outlineColor() const { return m_outlineColor; }
    void setOutlineColor(const QColor &value);

    qreal outlineWidth() const { return m_outlineWidth; }
    void setOutlineWidth(qreal value);

    OutlineStyle outlineStyle() const { return m_outlineStyle; }
    void setOutlineStyle(OutlineStyle value);

    // Texture pixels per unit when the path is painted rather than built from
    // nodes, at most 1: a shape seen zoomed out need not be painted at full size.
    qreal textureScale() const { return m_textureScale; }
    void setTextureScale(qreal value);

    // The bounding rectangle of the cached path, in the coordinates shape() gives it in.
    QRectF contentRect() const { return m_path.boundingRect().translated(m_shapeOrigin); }

    // The path to draw, in item coordinates (in the parent's when the item follows its shape).
    // Called on the GUI thread only.
    virtual QPainterPath shape() const = 0;

    void paint(QPainter *painter) override;

public slots:
    // Schedules a polish (which takes the subclass's path) and a repaint.
    void update();

signals:
    void renderTypeChanged();
    void renderingMechanismChanged();
    void backgroundColorChanged();
    void outlineColorChanged();
    void outlineWidthChanged();
    void outlineStyleChanged();
    void contentRectChanged();
    void textureScaleChanged();

protected:
    void updatePolish() override;
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

    // Builds the node tree for the cached path: a root holding the fill group
    // and the outline group (opacity nodes). Null for an empty path.
    QSGNode *createShapeNode();

    // The cached path; the last one taken from shape(), in item coordinates.
    const QPainterPath &cachedPath() const { return m_path; }

    // Schedules a polish for a new path alone. The item repaints only when the path changed
    // within it: one that follows its shape and was only shifted just moves, and keeps the
    // picture it has.
    void updateShape();

    // With this set, shape() is in the parent's coordinates and the item places and sizes
    // itself over the shape's bounds: a painted item draws only within its own rectangle.
    void setFollowsShape(bool value) { m_followsShape = value; }
    // Where the item's origin lies in the coordinates of shape().
    QPointF shapeOrigin() const { return m_shapeOrigin; }

private:
    QSGGeometryNode *createStrokeNode(const QPolygonF &polygon) const;
    QBrush paintBrush() const;
    // The outline's pen, at least minimumWidth wide; no pen without an outline.
    QPen paintPen(qreal minimumWidth = 0) const;
    QColor nodeFillColor() const;
    QColor paintFillColor() const;
    void clearCachedPath();
    void applyTextureScale();
    void repaint();

    enum class Mechanism { None, SceneGraph, Painter, DirectPaint };

    QPainterPath m_path;
    QPointF m_shapeOrigin;
    qreal m_outlineWidth = 1;
    QColor m_outlineColor = Qt::black;
    QColor m_backgroundColor = Qt::transparent;
    QColor m_fillColor = Qt::transparent;
    RenderType m_renderType = OutlineAndFill;
    OutlineStyle m_outlineStyle = SolidLine;
    RenderingMechanism m_renderingMechanism = UseOpenGL;
    Mechanism m_mechanism = Mechanism::None;
    // Set by updatePolish() when the cached path changed, consumed by the
    // next updatePaintNode().
    bool m_pathChanged = false;
    // Set by updateShape(): the next polish repaints if the path changed within the item.
    bool m_repaintIfReshaped = false;
    bool m_followsShape = false;
    // A hidden item paints nothing; its last change is painted once it shows.
    bool m_repaintWhenShown = false;
    qreal m_textureScale = 1;
};
