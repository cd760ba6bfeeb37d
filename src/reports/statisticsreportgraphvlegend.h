#pragma once

#include <QColor>
#include <QFont>
#include <QGraphicsRectItem>
#include <QRectF>
#include <QString>

// A vertical legend of the statistics page: entries stack downwards, 5 pixels
// apart. An entry with a colour is a 10 x 10 swatch followed by its text; one
// with a transparent colour is text alone. The rectangle always encloses the
// entries; the item has no pen and no brush.
class StatisticsReportGraphVLegend : public QGraphicsRectItem
{
public:
    explicit StatisticsReportGraphVLegend(QGraphicsItem *parent = nullptr);
    ~StatisticsReportGraphVLegend() override;

    // The font of entries added from now on.
    void setFont(const QFont &font) { m_font = font; }
    QFont font() const { return m_font; }

    void add(const QColor &color, const QString &text);

private:
    QFont m_font;
};

// Moves item beside rect, centred on it across that side: to its left, above,
// below, or (any other side) to its right. side is a Qt::Alignment value.
void placeBeside(QGraphicsItem *item, const QRectF &rect, int side);
