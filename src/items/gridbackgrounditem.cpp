/*
 * Draws a background, grid lines and a border as scene graph geometry. The item's setters store a
 * changed value, signal it and call update(), which leads the scene graph to call
 * updatePaintNode(); that builds the whole node tree again from the current fields. The border's
 * settings live in a separate object whose signals are connected to the item's update(). Children
 * are added in paint order: background, minor lines, major lines, border.
 */
#include "gridbackgrounditem.h"

#include "core/fuzzycompare.h"
#include "items/flatcolornode.h"

#include <QQuickWindow>
#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <QSGOpacityNode>
#include <QSGRendererInterface>

#include <cmath>

namespace {

// Copies the points into one vertex each, in list order, so the caller must order them as the mode
// needs: pairs for lines, triples for triangles. The returned node owns the geometry, and blending
// is on so that the colour's alpha takes effect.
QSGGeometryNode *gridGeometryNode(const QList<QPointF> &points, QSGGeometry::DrawingMode mode,
                                  qreal lineWidth, const QColor &color)
{
    auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(),
                                     int(points.size()));
    geometry->setDrawingMode(mode);
    geometry->setLineWidth(float(lineWidth));
    QSGGeometry::Point2D *vertices = geometry->vertexDataAsPoint2D();
    for (qsizetype i = 0; i < points.size(); ++i)
        vertices[i].set(float(points.at(i).x()), float(points.at(i).y()));
    return flatColorGeometryNode(geometry, color, QSGMaterial::Blending);
}

// Wraps the lines in an opacity node kept at 1; translucency comes from the alpha in the colour.
// Every two points make one separate segment, and an empty list gives a group that draws nothing.
QSGNode *gridLineGroup(const QList<QPointF> &points, qreal lineWidth, const QColor &color)
{
    auto *group = new QSGOpacityNode;
    group->setOpacity(1);
    group->appendChildNode(
            gridGeometryNode(points, QSGGeometry::DrawLines, lineWidth, color));
    return group;
}

} // namespace

GridBackgroundItemBorder::GridBackgroundItemBorder(QObject *parent) : QObject(parent) { }

GridBackgroundItemBorder::~GridBackgroundItemBorder() = default;

void GridBackgroundItemBorder::setColor(const QColor &value)
{
    if (m_color == value)
        return;
    m_color = value;
    emit colorChanged();
}

void GridBackgroundItemBorder::setWidth(qreal value)
{
    // Clamped before the comparison, so 25 is stored as 10 and setting 25 again emits nothing.
    value = qBound(0.0, value, 10.0);
    if (Utils::fuzzyEqual(m_width, value))
        return;
    m_width = value;
    emit widthChanged();
}

GridBackgroundItem::GridBackgroundItem(QQuickItem *parent)
    : QQuickItem(parent), m_border(new GridBackgroundItemBorder(this))
{
    // Without this flag the scene graph never calls updatePaintNode().
    setFlag(ItemHasContents);
    connect(this, &QQuickItem::opacityChanged, this, &QQuickItem::update);
    connect(this, &GridBackgroundItem::tickColorOpacityChanged, this, &QQuickItem::update);
    connect(m_border, &GridBackgroundItemBorder::colorChanged, this, &QQuickItem::update);
    connect(m_border, &GridBackgroundItemBorder::widthChanged, this, &QQuickItem::update);
}

GridBackgroundItem::~GridBackgroundItem() = default;

void GridBackgroundItem::setTickDistance(qreal value)
{
    if (Utils::fuzzyEqual(m_tickDistance, value))
        return;
    m_tickDistance = value;
    emit tickDistanceChanged();
    update();
}

void GridBackgroundItem::setMajorTickStride(int value)
{
    if (m_majorTickStride == value)
        return;
    m_majorTickStride = value;
    emit majorTickStrideChanged();
    update();
}

void GridBackgroundItem::setMinorTickLineWidth(qreal value)
{
    if (Utils::fuzzyEqual(m_minorTickLineWidth, value))
        return;
    m_minorTickLineWidth = value;
    emit minorTickLineWidthChanged();
    update();
}

void GridBackgroundItem::setMajorTickLineWidth(qreal value)
{
    if (Utils::fuzzyEqual(m_majorTickLineWidth, value))
        return;
    m_majorTickLineWidth = value;
    emit majorTickLineWidthChanged();
    update();
}

void GridBackgroundItem::setMinorTickColor(const QColor &value)
{
    if (m_minorTickColor == value)
        return;
    m_minorTickColor = value;
    emit minorTickColorChanged();
    update();
}

void GridBackgroundItem::setMajorTickColor(const QColor &value)
{
    if (m_majorTickColor == value)
        return;
    m_majorTickColor = value;
    emit majorTickColorChanged();
    update();
}

void GridBackgroundItem::setTickColorOpacity(qreal value)
{
    value = qBound(0.0, value, 1.0);
    if (Utils::fuzzyEqual(m_tickColorOpacity, value))
        return;
    m_tickColorOpacity = value;
    emit tickColorOpacityChanged();
    update();
}

void GridBackgroundItem::setGridVisible(bool value)
{
    if (m_gridIsVisible == value)
        return;
    m_gridIsVisible = value;
    emit gridIsVisibleChanged();
    update();
}

void GridBackgroundItem::setBackgroundColor(const QColor &value)
{
    if (m_backgroundColor == value)
        return;
    m_backgroundColor = value;
    emit backgroundColorChanged();
    update();
}

QSGNode *GridBackgroundItem::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    // The old tree is never patched. Deleting the root also frees its children with the geometry
    // and materials they own, so oldNode must not be used or returned after this.
    delete oldNode;

    // The software renderer draws no geometry nodes, and the canvas asks for new ones at
    // every zoom step: there they would be built for nothing.
    const QQuickWindow *win = window();
    if (win && win->rendererInterface()
        && win->rendererInterface()->graphicsApi() == QSGRendererInterface::Software)
        return nullptr;

    const qreal w = width(), h = height();
    const qreal itemOpacity = opacity();
    const auto effective = [itemOpacity](QColor color, qreal factor) {
        color.setAlphaF(itemOpacity * color.alphaF() * factor);
        return color;
    };

    auto *root = new QSGNode;
    if (!qFuzzyIsNull(float(m_backgroundColor.alphaF()))) {
        // Two triangles that share the diagonal from top right to bottom left.
        const QList<QPointF> corners{ { 0, 0 }, { w, 0 }, { 0, h }, { 0, h }, { w, 0 }, { w, h } };
        root->appendChildNode(gridGeometryNode(corners, QSGGeometry::DrawTriangles, 1,
                                               effective(m_backgroundColor, 1)));
    }

    // Without visible ticks the border is left out as well; only the background remains.
    if (!m_gridIsVisible || qFuzzyIsNull(m_tickColorOpacity))
        return root;

    // Keeps the modulo below from dividing by zero; a stride of 1 or less makes each line major.
    const int stride = qMax(1, m_majorTickStride);
    QList<QPointF> minor, major;
    // A distance that is not a positive finite number would never advance.
    if (std::isfinite(m_tickDistance) && m_tickDistance > 0) {
        int i = 1;
        // Positions are multiples of the distance, not a running sum, so rounding errors do not
        // build up. Lines start one distance in, not at 0: with distance 10, stride 5 and width
        // 100 they fall at 10 to 100, and those at 50 and 100 are major. The line limit bounds the
        // work when the distance is tiny.
        for (qreal x = m_tickDistance; x <= w && i <= maximumLineCount();
             x = m_tickDistance * ++i) {
            QList<QPointF> &lines = i % stride == 0 ? major : minor;
            lines << QPointF(x, 0) << QPointF(x, h);
        }
        int j = 1;
        for (qreal y = m_tickDistance; y <= h && j <= maximumLineCount();
             y = m_tickDistance * ++j) {
            QList<QPointF> &lines = j % stride == 0 ? major : minor;
            lines << QPointF(0, y) << QPointF(w, y);
        }
    }
    root->appendChildNode(gridLineGroup(minor, m_minorTickLineWidth,
                                        effective(m_minorTickColor, m_tickColorOpacity)));
    // Added after the minor lines so that major ones cover them at crossings.
    root->appendChildNode(gridLineGroup(major, m_majorTickLineWidth,
                                        effective(m_majorTickColor, m_tickColorOpacity)));

    if (!qFuzzyIsNull(m_border->width())) {
        // Four edges as point pairs, with the far sides one unit in: an item of 200 × 100 has its
        // right edge at 199 and its bottom edge at 99.
        const QList<QPointF> edges{ { 0, 0 },         { w - 1, 0 },     { w - 1, 0 },
                                    { w - 1, h - 1 }, { w - 1, h - 1 }, { 0, h - 1 },
                                    { 0, h - 1 },     { 0, 0 } };
        root->appendChildNode(
                gridLineGroup(edges, m_border->width(), effective(m_border->color(), 1)));
    }
    return root;
}
