/*
 * Builds a legend by stacking child items, and places one item against a side of a rectangle. The
 * legend keeps no list of entries: its own rectangle, refreshed after each addition, tells the
 * next entry where to start.
 */
#include "reports/statisticsreportgraphvlegend.h"

#include <QBrush>
#include <QGraphicsSimpleTextItem>
#include <QPen>

StatisticsReportGraphVLegend::StatisticsReportGraphVLegend(QGraphicsItem *parent)
    : QGraphicsRectItem(parent)
{
    setPen(Qt::NoPen);
    setBrush(Qt::NoBrush);
}

StatisticsReportGraphVLegend::~StatisticsReportGraphVLegend() = default;

void StatisticsReportGraphVLegend::add(const QColor &color, const QString &text)
{
    QPointF position(0, 0);
    // The first entry skips the gap; starting from the empty rectangle would put it at y = 5.
    if (!childItems().isEmpty()) {
        const QRectF bounds = boundingRect();
        position = QPointF(bounds.left(), bounds.bottom() + 5);
    }

    if (color == QColor(Qt::transparent)) {
        auto *label = new QGraphicsSimpleTextItem(text, this);
        label->setFont(m_font);
        label->setPos(position);
    } else {
        auto *row = new QGraphicsRectItem(this);
        row->setPen(Qt::NoPen);
        row->setBrush(Qt::NoBrush);
        row->setPos(position);

        auto *swatch = new QGraphicsRectItem(0, 0, 10, 10, row);
        swatch->setBrush(QBrush(color, Qt::SolidPattern));
        swatch->setPen(Qt::NoPen);

        auto *label = new QGraphicsSimpleTextItem(text, row);
        label->setFont(m_font);
        label->setPos(swatch->rect().width() + 5, 0);

        // Centres the swatch on the text: beside a label 16 high it moves down by (16 - 10) / 2 =
        // 3.
        swatch->setPos(0, (label->boundingRect().height() - swatch->rect().height()) / 2);
        row->setRect(row->childrenBoundingRect());
    }

    setRect(childrenBoundingRect());
}

void placeBeside(QGraphicsItem *item, const QRectF &rect, int side)
{
    QRectF bounds = item->boundingRect();
    bounds.moveCenter(rect.center());
    switch (side) {
    case Qt::AlignLeft:
        bounds.moveRight(rect.left());
        break;
    case Qt::AlignTop:
        bounds.moveBottom(rect.top());
        break;
    case Qt::AlignBottom:
        bounds.moveTop(rect.bottom());
        break;
    default:
        bounds.moveLeft(rect.right());
        break;
    }
    // Using the moved corner as the position presumes that the item's own rectangle starts at (0,
    // 0).
    item->setPos(bounds.topLeft());
}
