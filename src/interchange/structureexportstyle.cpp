/*
 * Supplies the fonts, pens, clipping frames and opacities shared by the export items, each
 * function building a fresh value from its arguments and the application's font settings.
 */
#include "interchange/structureexportstyle.h"

#include "core/applicationservices.h"

#include <QApplication>
#include <QGraphicsRectItem>
#include <QtGlobal>

namespace StructureExportStyle {

QFont baseFont()
{
    QFont font = QApplication::font();
    font.setPointSize(ApplicationServices::instance()->idealFontPointSize());
    return font;
}

QFont baseFont(int delta)
{
    QFont font = baseFont();
    // Never goes below one point, since Qt rejects sizes of zero or less.
    font.setPointSize(qMax(font.pointSize() + delta, 1));
    return font;
}

QPen border(qreal width, const QColor &color)
{
    return QPen(QBrush(color), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

QGraphicsRectItem *addContentFrame(const QRectF &rect, QGraphicsItem *parent)
{
    // The offset goes into the position, so children placed at (0, 0) start at the frame's corner.
    auto *frame = new QGraphicsRectItem(0, 0, rect.width(), rect.height(), parent);
    frame->setPos(rect.topLeft());
    frame->setPen(Qt::NoPen);
    frame->setBrush(Qt::NoBrush);
    frame->setFlag(QGraphicsItem::ItemClipsChildrenToShape);
    return frame;
}

qreal clampedOpacity(double percent)
{
    return qBound(0.0, percent, 100.0) / 100.0;
}

} // namespace StructureExportStyle
