/*
 * Turns a subclass's path into a picture. Property setters store a value and call update(), which
 * schedules a polish and a repaint; updatePolish() takes shape() into m_path, and
 * updatePaintNode() then picks one of three routes: triangle and line nodes, direct painting with
 * the software renderer's painter, or the painted item's texture by way of paint(). m_mechanism
 * remembers which route made the present node, since the routes cannot reuse each other's nodes.
 * m_pathChanged carries a rebuild request from polish to node building, so a mere colour change
 * recolours the nodes that exist.
 */
#include "abstractshapeitem.h"

#include "items/flatcolornode.h"
#include "items/triangulation.h"

#include <QPainter>
#include <QtMath>
#include <QPainterPathStroker>
#include <QQuickWindow>
#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <QSGOpacityNode>
#include <QSGRenderNode>
#include <QSGRendererInterface>

namespace {

bool softwareContextRequested()
{
    // Read once per process: a later change of the variable has no effect.
    static const bool requested = qgetenv("QMLSCENE_DEVICE") == "softwarecontext";
    return requested;
}

QColor shapeColorWithOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

// The points are taken three by three as triangles. There is no index buffer, so the unsigned
// short index type does not limit their number.
QSGGeometry *shapeTriangleGeometry(const QList<QPointF> &points)
{
    auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(),
                                     int(points.size()), 0, QSGGeometry::UnsignedShortType);
    geometry->setDrawingMode(QSGGeometry::DrawTriangles);
    QSGGeometry::Point2D *vertices = geometry->vertexDataAsPoint2D();
    for (qsizetype i = 0; i < points.size(); ++i)
        vertices[i].set(float(points.at(i).x()), float(points.at(i).y()));
    return geometry;
}

// Draws the path with the software renderer's own painter, straight into the window: no
// texture as large as the path, which may span a whole canvas.
class ShapePaintNode : public QSGRenderNode
{
public:
    explicit ShapePaintNode(QQuickWindow *window) : m_window(window) { }

    // Whether an item that clips (the shape's own or an ancestor) holds the shape.
    void setInsideClip(bool value) { m_insideClip = value; }

    void setPicture(const QPainterPath &path, const QBrush &brush, const QPen &pen)
    {
        m_path = path;
        m_brush = brush;
        m_pen = pen;
        // Half the width would do beside a straight edge, but a square cap on a slanted line
        // reaches up to about 0.71 widths. A pen of width 0 still draws a line one pixel wide,
        // hence the minimum of 1.
        const qreal pad = pen.style() == Qt::NoPen ? 0 : qMax<qreal>(pen.widthF(), 1);
        m_bounds = path.boundingRect().adjusted(-pad, -pad, pad, pad);
    }

    StateFlags changedStates() const override { return {}; }
    // This flag promises that drawing stays inside rect(), which is why m_bounds has to include
    // the pen.
    RenderingFlags flags() const override { return BoundedRectRendering; }
    QRectF rect() const override { return m_bounds; }

    void render(const RenderState *state) override
    {
        auto *painter = static_cast<QPainter *>(m_window->rendererInterface()->getResource(
            m_window, QSGRendererInterface::PainterResource));
        if (painter == nullptr)
            return;
        // The renderer hands an empty region both without a clip and when the clip leaves
        // nothing: inside a clipping item it is the latter.
        const QRegion *clip = state->clipRegion();
        const bool clipped = clip != nullptr && !clip->isEmpty();
        if (!clipped && m_insideClip)
            return;
        painter->save();
        // The clip is in window coordinates: set it before the node's transform.
        if (clipped)
            painter->setClipRegion(*clip, Qt::ReplaceClip);
        painter->setTransform(matrix()->toTransform());
        painter->setOpacity(inheritedOpacity());
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setBrush(m_brush);
        painter->setPen(m_pen);
        painter->drawPath(m_path);
        painter->restore();
    }

private:
    // Not owned; render() asks it for the painter of the current frame.
    QQuickWindow *m_window;
    QPainterPath m_path;
    QBrush m_brush;
    QPen m_pen;
    QRectF m_bounds;
    bool m_insideClip = false;
};

} // namespace

AbstractShapeItem::AbstractShapeItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setFlag(ItemHasContents);
    // The opacity is multiplied into the node colours, so a change of it has to reach
    // updatePaintNode().
    connect(this, &QQuickItem::opacityChanged, this, &AbstractShapeItem::update);
    // The first path waits for the polish: shape() is pure virtual and cannot be called from this
    // constructor.
    polish();
}

AbstractShapeItem::~AbstractShapeItem() = default;

void AbstractShapeItem::setRenderType(RenderType value)
{
    if (m_renderType == value)
        return;
    m_renderType = value;
    // The nodes depend on the type: a part that is switched off gets no geometry, and an outline
    // is closed only around a fill.
    clearCachedPath();
    emit renderTypeChanged();
    update();
}

// The path is kept here: updatePaintNode() compares the route with m_mechanism and drops a node
// that no longer fits. Between the two QPainter values the route stays the same, and only paint()
// acts differently.
void AbstractShapeItem::setRenderingMechanism(RenderingMechanism value)
{
    if (m_renderingMechanism == value)
        return;
    m_renderingMechanism = value;
    emit renderingMechanismChanged();
    update();
}

// Like the other colour setters, this leaves the cached path alone, so existing nodes are
// recoloured and not rebuilt.
void AbstractShapeItem::setBackgroundColor(const QColor &value)
{
    if (m_backgroundColor == value)
        return;
    m_backgroundColor = value;
    emit backgroundColorChanged();
    update();
}

void AbstractShapeItem::setFillColor(const QColor &value)
{
    if (m_fillColor == value)
        return;
    m_fillColor = value;
    emit fillColorChanged();
    update();
}

void AbstractShapeItem::setOutlineColor(const QColor &value)
{
    if (m_outlineColor == value)
        return;
    m_outlineColor = value;
    emit outlineColorChanged();
    update();
}

void AbstractShapeItem::setOutlineWidth(qreal value)
{
    if (qFuzzyCompare(m_outlineWidth, value))
        return;
    m_outlineWidth = value;
    // Wide outlines are triangles cut for one width, so a new width needs new nodes.
    clearCachedPath();
    emit outlineWidthChanged();
    update();
}

void AbstractShapeItem::setOutlineStyle(OutlineStyle value)
{
    if (m_outlineStyle == value)
        return;
    m_outlineStyle = value;
    clearCachedPath();
    emit outlineStyleChanged();
    update();
}

void AbstractShapeItem::setTextureScale(qreal value)
{
    // Clamped before the comparison: setting 3 while the scale is 1 changes nothing and emits
    // nothing.
    value = qBound(0.01, value, 1.0);
    if (qFuzzyCompare(m_textureScale, value))
        return;
    m_textureScale = value;
    emit textureScaleChanged();
    applyTextureScale();
    update();
}

void AbstractShapeItem::applyTextureScale()
{
    // At full scale the painted item's own texture sizing stays in force.
    if (qFuzzyCompare(m_textureScale, 1.0) && textureSize() == size().toSize())
        return;
    // Rounded up, and at least one pixel each way: an item of 100 by 30 at scale 0.25 gets a
    // texture of 25 by 8.
    const QSizeF size = QSizeF(width(), height()) * m_textureScale;
    setTextureSize(QSize(qMax(1, qCeil(size.width())), qMax(1, qCeil(size.height()))));
}

// Hides the base class's update(), which is not virtual and repaints without a polish. Where no
// new path is needed, the code here calls that one by its full name.
void AbstractShapeItem::update()
{
    // The geometry is kept even while hidden: it decides whether the item shows.
    polish();
    repaint();
}

// Whether to repaint is left to updatePolish(), which can compare the new path with the old one.
void AbstractShapeItem::updateShape()
{
    polish();
    m_repaintIfReshaped = true;
}

void AbstractShapeItem::repaint()
{
    if (!isVisible()) {
        // itemChange() makes up for the skipped repaint when the item becomes visible.
        m_repaintWhenShown = true;
        return;
    }
    QQuickPaintedItem::update();
}

// Emptying the path alone would not force a rebuild, since shape() may return an empty path or the
// same one as before. The flag makes the next polish count as a reshape in either case.
void AbstractShapeItem::clearCachedPath()
{
    m_path = QPainterPath();
    m_pathChanged = true;
}

void AbstractShapeItem::updatePolish()
{
    QPainterPath path = shape();
    QPointF origin;
    if (m_followsShape && !path.isEmpty()) {
        // Room for the outline's width around the path.
        const qreal pad = qAbs(m_outlineWidth) + 1;
        // A path spanning (10, 20) to (50, 40) with outline width 2 gets a pad of 3: the item
        // moves to (7, 17) with size 46 by 26, and within it the path starts at (3, 3).
        const QRectF bounds = path.boundingRect().adjusted(-pad, -pad, pad, pad);
        origin = bounds.topLeft();
        path.translate(-origin);
        setPosition(origin);
        setSize(bounds.size());
    } else if (m_followsShape) {
        // With nothing to cover, the item keeps its position and shrinks to no size.
        setSize(QSizeF(0, 0));
    }
    // A path only shifted along with the item is the same path within it: its nodes and
    // its picture stay as they are.
    const bool reshaped = path != m_path || m_pathChanged;
    if (reshaped || origin != m_shapeOrigin) {
        m_path = path;
        m_shapeOrigin = origin;
        m_pathChanged = reshaped;
        // Emitted for a pure shift too, because contentRect adds m_shapeOrigin to the path's
        // bounds.
        emit contentRectChanged();
    }
    if (m_repaintIfReshaped) {
        m_repaintIfReshaped = false;
        if (reshaped)
            repaint();
    }
}

void AbstractShapeItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    // A new window has no node of this item: the next update builds one.
    if (change == ItemSceneChange)
        update();
    // The polish was already scheduled when the repaint was put off, so a plain repaint is enough.
    if (change == ItemVisibleHasChanged && value.boolValue && m_repaintWhenShown) {
        m_repaintWhenShown = false;
        QQuickPaintedItem::update();
    }
    QQuickPaintedItem::itemChange(change, value);
}

void AbstractShapeItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        applyTextureScale();
}

// Only an alpha of exactly 0 gives way to the background; a barely visible fill colour is still
// used.
QColor AbstractShapeItem::nodeFillColor() const
{
    return m_fillColor.alpha() == 0 ? m_backgroundColor : m_fillColor;
}

QColor AbstractShapeItem::paintFillColor() const
{
    return m_backgroundColor.alpha() == 0 ? m_fillColor : m_backgroundColor;
}

// Runs while the GUI thread is blocked, so members can be read and written without a lock. The
// node returned replaces oldNode; a node that is not returned has to be deleted here.
QSGNode *AbstractShapeItem::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data)
{
    // Consumed on every route, including those that build no geometry. A later switch to nodes
    // therefore cannot rely on the flag and sets pathChanged itself.
    bool pathChanged = m_pathChanged;
    m_pathChanged = false;

    QQuickWindow *win = window();
    const bool software = softwareContextRequested()
            || (win && win->rendererInterface()
                && win->rendererInterface()->graphicsApi() == QSGRendererInterface::Software);

    // Geometry under the software renderer is painted straight into the window, unless the
    // item follows its shape: its texture then covers the shape alone and is kept while the
    // item moves.
    if (m_renderingMechanism != UseOpenGL || (software && (m_followsShape || !win))) {
        // The base class takes oldNode for a node of its own kind, so one from another route must
        // go first.
        if (m_mechanism != Mechanism::Painter && oldNode) {
            delete oldNode;
            oldNode = nullptr;
        }
        m_mechanism = Mechanism::Painter;
        return QQuickPaintedItem::updatePaintNode(oldNode, data);
    }

    if (software) {
        // Past this check oldNode is either null or a ShapePaintNode, which the cast below relies
        // on.
        if (m_mechanism != Mechanism::DirectPaint) {
            delete oldNode;
            oldNode = nullptr;
        }
        m_mechanism = Mechanism::DirectPaint;
        if (m_path.isEmpty()) {
            delete oldNode;
            return nullptr;
        }
        auto *node = static_cast<ShapePaintNode *>(oldNode);
        if (node == nullptr)
            node = new ShapePaintNode(win);
        node->setPicture(m_path, paintBrush(), paintPen());
        // render() needs this to tell a clip that leaves nothing from no clip at all. The walk
        // starts at the item itself and stops at the first one that clips.
        bool insideClip = false;
        for (const QQuickItem *item = this; item != nullptr && !insideClip; item = item->parentItem())
            insideClip = item->clip();
        node->setInsideClip(insideClip);
        // The new picture lies in the node's own members, which the renderer does not watch; the
        // mark is what makes it redraw.
        node->markDirty(QSGNode::DirtyMaterial);
        return node;
    }

    if (m_mechanism != Mechanism::SceneGraph) {
        delete oldNode;
        oldNode = nullptr;
        pathChanged = true;
    }
    m_mechanism = Mechanism::SceneGraph;

    QSGNode *root = oldNode;
    // A changed path replaces the whole tree. An empty path gives no tree, and the item then shows
    // nothing.
    if (pathChanged || !root) {
        delete root;
        root = createShapeNode();
    }
    if (!root)
        return nullptr;

    const qreal itemOpacity = opacity();
    // Child 0 is the fill group and child 1 the outline group, in the order createShapeNode()
    // appends them. The casts here depend on that order.
    auto *fillGroup = static_cast<QSGOpacityNode *>(root->childAtIndex(0));
    fillGroup->setOpacity(m_renderType & FillOnly ? 1 : 0);
    if (auto *fill = static_cast<QSGGeometryNode *>(fillGroup->firstChild())) {
        if (auto *material = static_cast<QSGFlatColorMaterial *>(fill->material())) {
            // Set on every update, because a colour or opacity change keeps the nodes.
            material->setColor(shapeColorWithOpacity(nodeFillColor(), itemOpacity));
            fill->markDirty(QSGNode::DirtyMaterial);
        }
    }

    auto *outlineGroup = static_cast<QSGOpacityNode *>(root->childAtIndex(1));
    outlineGroup->setOpacity(m_renderType & OutlineOnly ? 1 : 0);
    for (QSGNode *child = outlineGroup->firstChild(); child; child = child->nextSibling()) {
        auto *outline = static_cast<QSGGeometryNode *>(child);
        // Matters to line strips only: a wide outline has its width in its triangles.
        outline->geometry()->setLineWidth(float(m_outlineWidth));
        if (auto *material = static_cast<QSGFlatColorMaterial *>(outline->material()))
            material->setColor(shapeColorWithOpacity(m_outlineColor, itemOpacity));
        outline->markDirty(QSGNode::DirtyMaterial | QSGNode::DirtyGeometry);
    }
    return root;
}

QSGNode *AbstractShapeItem::createShapeNode()
{
    if (m_path.isEmpty())
        return nullptr;

    // Curves become straight pieces here. With the identity transform their fineness follows item
    // units, not the zoom of the view.
    const QList<QPolygonF> polygons = m_path.toSubpathPolygons(QTransform());
    const qreal itemOpacity = opacity();

    // Both groups are made even if one stays empty, because updatePaintNode() reaches them by
    // index.
    auto *root = new QSGNode;
    auto *fillGroup = new QSGOpacityNode;
    // Lets the deletion of the root free the group as well.
    fillGroup->setFlag(QSGNode::OwnedByParent);
    root->appendChildNode(fillGroup);
    auto *outlineGroup = new QSGOpacityNode;
    outlineGroup->setFlag(QSGNode::OwnedByParent);
    root->appendChildNode(outlineGroup);

    if (m_renderType & FillOnly) {
        const QList<QPointF> triangles = triangulatePolygons(polygons);
        fillGroup->appendChildNode(
                flatColorGeometryNode(shapeTriangleGeometry(triangles),
                                  shapeColorWithOpacity(nodeFillColor(), itemOpacity),
                                  QSGMaterial::Blending));
    }

    if ((m_renderType & OutlineOnly) && qAbs(m_outlineWidth) > 1e-12) {
        const QColor color = shapeColorWithOpacity(m_outlineColor, itemOpacity);
        // The second flag says that drawing needs the node's matrix apart from its translation, so
        // the renderer does not fold scaling or rotation into the vertices when it batches nodes.
        const QSGMaterial::Flags flags =
                QSGMaterial::Blending | QSGMaterial::RequiresFullMatrixExceptTranslate;
        for (const QPolygonF &polygon : polygons) {
            if (polygon.isEmpty())
                continue;
            QSGGeometryNode *node = nullptr;
            if (qFuzzyCompare(m_outlineWidth, 1.0)) {
                // A strip, closed by its first point again around a fill: the graphics back
                // ends of Qt 6 draw no line loops.
                const bool close = (m_renderType & FillOnly) && polygon.size() > 1
                        && polygon.constFirst() != polygon.constLast();
                // A triangle of three distinct points around a fill gets count 4, and i % 3 leads
                // the last vertex back to point 0. A polygon that already ends at its first point
                // gets no extra one.
                const int count = int(polygon.size()) + (close ? 1 : 0);
                auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), count, 0,
                                                 QSGGeometry::UnsignedShortType);
                geometry->setDrawingMode(QSGGeometry::DrawLineStrip);
                geometry->setLineWidth(1);
                QSGGeometry::Point2D *vertices = geometry->vertexDataAsPoint2D();
                for (int i = 0; i < count; ++i) {
                    const QPointF &point = polygon.at(i % polygon.size());
                    vertices[i].set(float(point.x()), float(point.y()));
                }
                node = flatColorGeometryNode(geometry, color, flags);
            } else {
                // createStrokeNode() colours its node without the item's opacity and sets blending
                // alone, so the final colour and flags are applied here.
                node = createStrokeNode(polygon);
                static_cast<QSGFlatColorMaterial *>(node->material())->setColor(color);
                node->material()->setFlag(flags);
            }
            outlineGroup->appendChildNode(node);
        }
    }
    return root;
}

// Makes the outline an area of its own: the polygon becomes a path again, the stroker widens it,
// and the result is cut into triangles like a fill. The polygon must have at least one point,
// since first() does not check; createShapeNode() skips empty ones.
QSGGeometryNode *AbstractShapeItem::createStrokeNode(const QPolygonF &polygon) const
{
    QPainterPath ring;
    ring.moveTo(polygon.first());
    for (qsizetype i = 1; i < polygon.size(); ++i)
        ring.lineTo(polygon.at(i));
    // Only an outline around a fill returns to its start; without a fill an open line stays open.
    if (m_renderType & FillOnly)
        ring.lineTo(polygon.first());

    QPainterPathStroker stroker;
    stroker.setWidth(m_outlineWidth);
    stroker.setJoinStyle(Qt::MiterJoin);
    stroker.setCapStyle(Qt::SquareCap);
    // Merges the places where the stroke overlaps itself, such as at a crossing, into one area.
    QPainterPath stroke = stroker.createStroke(ring).simplified();
    stroke.setFillRule(Qt::WindingFill);

    const QList<QPointF> triangles = triangulatePolygons(stroke.toSubpathPolygons(QTransform()));
    return flatColorGeometryNode(shapeTriangleGeometry(triangles), m_outlineColor,
                             QSGMaterial::Blending);
}

QBrush AbstractShapeItem::paintBrush() const
{
    return m_renderType & FillOnly ? QBrush(paintFillColor()) : QBrush(Qt::NoBrush);
}

// The minimum only ever widens the pen: direct painting passes none and gets the outline's own
// width.
QPen AbstractShapeItem::paintPen(qreal minimumWidth) const
{
    if (!(m_renderType & OutlineOnly))
        return QPen(Qt::NoPen);
    QPen pen(QBrush(m_outlineColor), qMax(m_outlineWidth, minimumWidth), Qt::SolidLine,
             Qt::SquareCap, Qt::BevelJoin);
    pen.setStyle(Qt::PenStyle(m_outlineStyle));
    return pen;
}

// Runs for the texture route only. At a texture scale of 0.25 the pen is at least 2 / 0.25 = 8
// units wide, which comes to 2 texture pixels; at full scale the minimum is 0 and the outline
// keeps its own width.
void AbstractShapeItem::paint(QPainter *painter)
{
    painter->setBrush(paintBrush());
    // A texture drawn shrunk on screen keeps only some of its rows and columns: two texture
    // pixels keep a line that runs along one of them from vanishing.
    painter->setPen(paintPen(m_textureScale < 1 ? 2 / m_textureScale : 0));
    painter->setRenderHint(QPainter::Antialiasing,
                           m_renderingMechanism == UseAntialiasedQPainter);
    painter->drawPath(m_path);
}
