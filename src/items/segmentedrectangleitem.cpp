#include "segmentedrectangleitem.h"

#include "core/fuzzycompare.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGRenderNode>
#include <QSGRendererInterface>

#include <algorithm>
#include <cmath>

namespace {

// Appends rect in colour, a translucent one cut at whole rows into bands.
void addPiece(QList<SegmentedRectangleItem::Piece> &pieces, const QRectF &rect, const QColor &color,
              bool wholePixels)
{
    if (!rect.isValid() || color.alpha() == 0)
        return;
    if (color.alpha() == 255) {
        pieces.append({ rect, color, wholePixels });
        return;
    }
    const int band = SegmentedRectangleItem::maximumBandHeight();
    qreal top = rect.top();
    while (top < rect.bottom()) {
        // The next whole multiple of band below top: cuts on whole rows round alike on
        // both sides.
        const qreal cut = std::min(rect.bottom(), (std::floor(top / band) + 1) * band);
        pieces.append({ QRectF(QPointF(rect.left(), top), QPointF(rect.right(), cut)), color,
                          wholePixels });
        top = cut;
    }
}

// Fills the pieces with the painter of the software renderer, as it fills a Rectangle: without
// antialiasing, each piece rounded to whole pixels on its own.
class SegmentedRectangleNode : public QSGRenderNode
{
public:
    explicit SegmentedRectangleNode(QQuickWindow *window) : m_window(window) { }

    void setPieces(const QRect &bounds, QList<SegmentedRectangleItem::Piece> pieces)
    {
        m_bounds = bounds;
        m_pieces = std::move(pieces);
    }

    StateFlags changedStates() const override { return {}; }
    RenderingFlags flags() const override { return BoundedRectRendering; }
    QRectF rect() const override { return m_bounds; }

    void render(const RenderState *state) override
    {
        auto *painter = static_cast<QPainter *>(m_window->rendererInterface()->getResource(
            m_window, QSGRendererInterface::PainterResource));
        if (painter == nullptr)
            return;
        // The clip is in window coordinates: set it before the node's transform.
        if (const QRegion *clip = state->clipRegion(); clip != nullptr && !clip->isEmpty())
            painter->setClipRegion(*clip, Qt::ReplaceClip);
        painter->setTransform(matrix()->toTransform());
        painter->setOpacity(inheritedOpacity());
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter->setRenderHint(QPainter::Antialiasing, false);
        for (const SegmentedRectangleItem::Piece &piece : std::as_const(m_pieces)) {
            if (piece.wholePixels)
                painter->fillRect(piece.rect.toRect(), piece.color);
            else
                painter->fillRect(piece.rect, piece.color);
        }
    }

private:
    QQuickWindow *m_window;
    QRect m_bounds;
    QList<SegmentedRectangleItem::Piece> m_pieces;
};

} // namespace

SegmentedRectangleItem::SegmentedRectangleItem(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

SegmentedRectangleItem::~SegmentedRectangleItem() = default;

void SegmentedRectangleItem::setColor(const QColor &value)
{
    if (m_color == value)
        return;
    m_color = value;
    emit colorChanged();
    update();
}

void SegmentedRectangleItem::setBorderColor(const QColor &value)
{
    if (m_borderColor == value)
        return;
    m_borderColor = value;
    emit borderColorChanged();
    update();
}

void SegmentedRectangleItem::setBorderWidth(qreal value)
{
    value = std::max<qreal>(0, value);
    if (Utils::fuzzyEqual(m_borderWidth, value))
        return;
    m_borderWidth = value;
    emit borderWidthChanged();
    update();
}

// The same rectangles as the software renderer fills for a Rectangle: the item's rectangle
// widened to whole pixels, the border's top and bottom between its left and right sides, the
// inside within the border.
QList<SegmentedRectangleItem::Piece> SegmentedRectangleItem::pieces(const QSizeF &size,
                                                                    const QColor &color,
                                                                    const QColor &borderColor,
                                                                    qreal borderWidth)
{
    QList<Piece> result;
    const QRect whole = QRectF(QPointF(0, 0), size).toAlignedRect();
    if (whole.isEmpty())
        return result;
    // A Rectangle has no border narrower than half a pixel or transparent; its inside then
    // fills whole pixels.
    if (qRound(borderWidth) < 1 || borderColor.alpha() == 0) {
        addPiece(result, QRectF(whole), color, true);
        return result;
    }
    const qreal w = whole.width(), h = whole.height();
    const qreal bw = std::min(borderWidth, w * 0.5);
    const qreal bh = std::min(borderWidth, h * 0.5);
    addPiece(result, QRectF(QPointF(bw, 0), QPointF(w - bw, bh)), borderColor, false);
    addPiece(result, QRectF(QPointF(bw, h - bh), QPointF(w - bw, h)), borderColor, false);
    addPiece(result, QRectF(QPointF(0, 0), QPointF(bw, h)), borderColor, false);
    addPiece(result, QRectF(QPointF(w - bw, 0), QPointF(w, h)), borderColor, false);
    QRectF inside = QRectF(whole).marginsRemoved(QMarginsF(borderWidth, borderWidth, borderWidth, borderWidth));
    inside.setWidth(std::max<qreal>(0, inside.width()));
    inside.setHeight(std::max<qreal>(0, inside.height()));
    addPiece(result, inside, color, false);
    return result;
}

QSGNode *SegmentedRectangleItem::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    QQuickWindow *view = window();
    const bool software = view != nullptr
        && view->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    QList<Piece> fills = software ? pieces(size(), m_color, m_borderColor, m_borderWidth)
                                  : QList<Piece>();
    if (fills.isEmpty()) {
        delete oldNode;
        return nullptr;
    }
    auto *node = static_cast<SegmentedRectangleNode *>(oldNode);
    if (node == nullptr)
        node = new SegmentedRectangleNode(view);
    node->setPieces(QRectF(QPointF(0, 0), size()).toAlignedRect(), std::move(fills));
    node->markDirty(QSGNode::DirtyMaterial);
    return node;
}

void SegmentedRectangleItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}
