#pragma once

#include <QColor>
#include <QFont>
#include <QPen>

class QGraphicsItem;
class QGraphicsRectItem;
class QRectF;

// The drawing conventions shared by the items of the structure and graph exports.
namespace StructureExportStyle {

// The application font at the application's ideal point size.
QFont baseFont();
// baseFont() grown (or shrunk) by delta points.
QFont baseFont(int delta);
// A solid border of that width and colour, square cap, bevel join.
QPen border(qreal width, const QColor &color);
// A child rectangle at rect's top-left with rectangle (0, 0, size), no pen,
// no brush, clipping its children.
QGraphicsRectItem *addContentFrame(const QRectF &rect, QGraphicsItem *parent);
// A percentage clamped into [0, 100], as an opacity from 0 to 1.
qreal clampedOpacity(double percent);

} // namespace StructureExportStyle
