/*
 * Draws a time ruler and, below it, bars for episodes, acts and scenes on one common scale,
 * followed by tracks, scene pullouts and optional presence graphs. The constructor first finds the
 * scale and announces the number of progress steps, then builds the parts inside an inner content
 * item, passing the last placed row along so that the next part can be set against it. At the end
 * it fits its own rectangle round the content. The parts belong to the item tree, which deletes
 * them with their parents.
 */
#include "reports/statisticsreporttimeline.h"

#include "core/color.h"

#include <QBrush>
#include <QFontMetricsF>
#include <QGraphicsLineItem>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

// Places item under above, 10 apart.
void timelinePlaceBelow(QGraphicsItem *item, const QGraphicsItem *above)
{
    // Reads the position above has now, so above must already be in place, and both items need the
    // same parent.
    item->setPos(above->pos() + above->boundingRect().bottomLeft() + QPointF(0, 10));
}

double timelineSum(const QList<StatisticsReport::Distribution> &slices)
{
    double sum = 0;
    for (const StatisticsReport::Distribution &slice : slices)
        sum += slice.pixelLength;
    return sum;
}

} // namespace

StatisticsReportTimeline::StatisticsReportTimeline(
    qreal width, const StatisticsReport *report, QGraphicsItem *parent)
    : QGraphicsRectItem(parent)
{
    // The height of 1300 is provisional; the constructor ends by fitting the rectangle to the
    // content.
    setRect(0, 0, width, 1300);
    setPen(Qt::NoPen);
    setBrush(Qt::NoBrush);
    // Children are cut off at this item's edge, so the final rectangle has to be large enough for
    // the content.
    setFlag(QGraphicsItem::ItemClipsChildrenToShape);

    // The 40 taken off becomes a margin of 20 on either side when the content is centred.
    auto *content = new QGraphicsRectItem(0, 0, std::max<qreal>(0, width - 40), 10, this);
    content->setPen(Qt::NoPen);
    content->setBrush(Qt::NoBrush);

    const QList<QList<StatisticsReport::Distribution>> distributions
        = { report->episodeDistribution(), report->actDistribution(), report->sceneDistribution() };
    // The longest sum sets the scale for all bars. With sums of 900, 1000 and 1000, the first
    // bar's cells fill nine tenths of the width, so equal lengths stay equal between bars.
    double total = 0;
    for (const auto &slices : distributions)
        total = std::max(total, timelineSum(slices));

    // A cell label takes a text layout or more, and each presence graph a pass over the
    // scenes: thousands of scenes take a while.
    int steps = 0;
    for (const auto &slices : distributions)
        steps += int(slices.size());
    // Each flag counts as 0 or 1: both graphs over 120 scenes add 240 steps.
    const int graphs = int(report->isIncludeCharacterPresenceGraphs())
        + int(report->isIncludeLocationPresenceGraphs());
    steps += graphs * int(report->sceneElements().size());
    report->startPageSteps(steps);

    QGraphicsRectItem *previous = createTimeRuler(report, content);
    for (int i = 0; i < distributions.size(); ++i) {
        // Index 2 stands for the scene bar, so the order of the distributions list matters here.
        QGraphicsRectItem *bar = createDistributionBar(content, distributions.at(i), 40, total,
            i == 2, [report] { report->pageStep(); });
        // An empty distribution takes no room; the next bar goes under the last row that exists.
        if (bar == nullptr)
            continue;
        timelinePlaceBelow(bar, previous);
        previous = bar;
    }

    if (QGraphicsRectItem *tracks = createScreenplayTracks(report, content, 40, total)) {
        // The tracks take over the place of the last row, which then moves below them. That row
        // remains previous for the pullouts and graphs.
        tracks->setPos(previous->pos());
        timelinePlaceBelow(previous, tracks);
    }

    createScenePullouts(report, content, previous);

    if (report->isIncludeCharacterPresenceGraphs()) {
        createSectionHeader(
            content, QStringLiteral("Character Presence"), StatisticsReport::pickColor(0, true, 0));
        createCharacterPresenceGraph(report, content, previous);
    }

    if (report->isIncludeLocationPresenceGraphs()) {
        createSectionHeader(
            content, QStringLiteral("Location Presence"), StatisticsReport::pickColor(0, false, 1));
        createLocationPresenceGraph(report, content, previous);
    }

    QRectF r = content->childrenBoundingRect();
    r.moveTopLeft(QPointF(0, 0));
    // Adds 40 each way for the margins, but never gets narrower than the width asked for: content
    // of 700 x 900 in an item 740 wide gives 740 x 940.
    QRectF R = r.adjusted(0, 0, 40, 40);
    R.setWidth(std::max(R.width(), rect().width()));
    setRect(R);
    content->setRect(r);
    r.moveCenter(R.center());
    r.moveTop(20);
    content->setPos(r.topLeft());
}

StatisticsReportTimeline::~StatisticsReportTimeline() = default;

QList<int> StatisticsReportTimeline::rulerTickMinutes(double minutes)
{
    QList<int> ticks;
    // The negated comparison also turns away NaN, which minutes <= 0 would let through. Infinity
    // has no int value to convert to below.
    if (!(minutes > 0) || !std::isfinite(minutes))
        return ticks;
    // An eighth of the time, rounded up to a multiple of 5: 125 minutes give 15.625, hence a step
    // of 20.
    const int step = int(std::ceil(minutes * 0.125 / 5.0)) * 5;
    // Stopping half a step early keeps ticks clear of the end marker: 125 minutes give 20, 40, 60,
    // 80 and 100, as 120 is not below 115.
    for (int d = step; d < minutes - step * 0.5; d += step)
        ticks.append(d);
    return ticks;
}

// The line is returned without a parent, so the caller must attach it. Its label is centred on the
// line and ends at the line's top.
QGraphicsLineItem *StatisticsReportTimeline::createTimeMarker(qreal height, const QTime &time)
{
    auto *line = new QGraphicsLineItem(0, 0, 0, height);
    auto *label = new QGraphicsSimpleTextItem(StatisticsReport::roundedTimeText(time), line);
    QRectF r = label->boundingRect();
    r.moveCenter(QPointF(0, 0));
    r.moveBottom(0);
    label->setPos(r.topLeft() - label->boundingRect().topLeft());
    return line;
}

QGraphicsRectItem *StatisticsReportTimeline::createTimeRuler(
    const StatisticsReport *report, QGraphicsRectItem *content)
{
    const qreal width = content->boundingRect().width();
    const QTime timeLength = report->timeLength();
    const double minutes
        = timeLength.isValid() ? timeLength.msecsSinceStartOfDay() / 1000.0 / 60.0 : 0.0;

    auto *ruler = new QGraphicsRectItem(0, 0, width, 20, content);
    ruler->setPen(Qt::NoPen);
    ruler->setBrush(Qt::NoBrush);

    auto *baseline = new QGraphicsLineItem(0, 10, width, 10, ruler);
    baseline->setPen(QPen(Qt::gray));

    QGraphicsLineItem *start = createTimeMarker(20, QTime(0, 0));
    start->setParentItem(ruler);
    start->setPos(0, 0);
    QGraphicsLineItem *end = createTimeMarker(20, timeLength);
    end->setParentItem(ruler);
    end->setPos(width, 0);

    const QList<int> ticks = rulerTickMinutes(minutes);
    // At a width of 700, 125 minutes give 5.6 pixels each, so the tick for minute 20 stands at
    // 112.
    const double pixelsPerMinute = minutes > 0 ? width / minutes : 0;
    for (int d : ticks) {
        QGraphicsLineItem *tick = createTimeMarker(20, QTime(0, 0).addSecs(d * 60));
        tick->setParentItem(ruler);
        tick->setPos(d * pixelsPerMinute, 0);
    }
    return ruler;
}

// Tries shorter and shorter texts until one fits the cell: name with time and percent, name with
// time, name with percent, the bare name, then the caller's fallback. A text that still does not
// fit is hidden but returned, so the result is never null.
QGraphicsTextItem *StatisticsReportTimeline::createCellLabel(QGraphicsRectItem *cell,
    const QString &name, const QString &time, const QString &percent, const QColor &textColor,
    const std::function<void(QGraphicsTextItem *)> &fallback)
{
    auto *text = new QGraphicsTextItem(cell);
    if (textColor.isValid())
        text->setDefaultTextColor(textColor);
    const QString full
        = QStringLiteral("<center><b>%1</b><br/><font size=\"-2\">%2 - %3</font></center>");
    const QString brief
        = QStringLiteral("<center><b>%1</b><br/><font size=\"-2\">%2</font></center>");
    const qreal cellWidth = cell->rect().width();
    auto tooWide = [text, cellWidth] { return text->boundingRect().width() > cellWidth; };

    // Escaping keeps a < or & in the name from being read as markup. Passing all values in one arg
    // call keeps a %2 inside the name from being replaced.
    text->setHtml(full.arg(name.toHtmlEscaped(), time, percent));
    if (tooWide())
        text->setHtml(brief.arg(name.toHtmlEscaped(), time));
    if (tooWide())
        text->setHtml(brief.arg(name.toHtmlEscaped(), percent));
    if (tooWide())
        text->setPlainText(name);
    if (tooWide() && fallback)
        fallback(text);
    if (tooWide()) {
        text->setVisible(false);
        return text;
    }
    QRectF r = text->boundingRect();
    r.moveCenter(cell->boundingRect().center());
    text->setPos(r.topLeft());
    return text;
}

QGraphicsRectItem *StatisticsReportTimeline::createDistributionBar(QGraphicsRectItem *content,
    const QList<StatisticsReport::Distribution> &slices, qreal height, qreal total, bool sceneBar,
    const std::function<void()> &eachSlice)
{
    if (slices.isEmpty())
        return nullptr;
    const qreal width = content->boundingRect().width();
    // Slices of no length at all draw as cells of no width.
    const qreal scale = total > 0 ? width / total : 0;

    auto *bar = new QGraphicsRectItem(0, 0, width, height, content);
    bar->setPen(Qt::NoPen);
    bar->setBrush(Qt::NoBrush);

    QRectF running(0, 0, 0, height);
    for (int i = 0; i < slices.size(); ++i) {
        const StatisticsReport::Distribution &slice = slices.at(i);
        // Each cell starts at the right edge of the last. At a scale of 0.7, lengths 200 and 300
        // cover 0 to 140 and 140 to 350.
        running.moveLeft(running.right());
        running.setWidth(scale * slice.pixelLength);

        // Transparent means that the slice brings no colour, so one is picked by its index.
        const bool ownColor = slice.color != QColor(Qt::transparent);
        const QColor fill = ownColor ? slice.color : StatisticsReport::pickColor(i, true, 0);
        QPen edgePen(Utils::Color::isLight(fill) ? QColor(Qt::gray) : fill, 0.5, Qt::SolidLine,
            Qt::FlatCap, Qt::MiterJoin);
        edgePen.setCosmetic(true);

        auto *cell = new QGraphicsRectItem(0, 0, running.width(), height, bar);
        cell->setPos(running.topLeft());
        cell->setPen(Qt::NoPen);

        // Over a tinted cell the label keeps the text item's own colour.
        QColor textColor;
        if (sceneBar && ownColor) {
            cell->setBrush(Qt::NoBrush);
            // The tint is a separate child because opacity set on the cell would also fade its
            // label.
            auto *tint = new QGraphicsRectItem(cell->boundingRect(), cell);
            tint->setBrush(QBrush(fill, Qt::SolidPattern));
            tint->setPen(Qt::NoPen);
            tint->setOpacity(0.35);
            const QRectF r = cell->boundingRect();
            auto *edge = new QGraphicsLineItem(QLineF(r.topRight(), r.bottomRight()), cell);
            edge->setPen(edgePen);
        } else {
            cell->setBrush(QBrush(fill, Qt::SolidPattern));
            textColor = Utils::Color::textColorFor(fill);
        }

        createCellLabel(cell, slice.name, StatisticsReport::roundedTimeText(slice.timeLength),
            slice.percent, textColor);
        // Runs for cells of no width too, matching the one step per slice announced by the
        // constructor.
        if (eachSlice)
            eachSlice();
    }
    return bar;
}

QGraphicsRectItem *StatisticsReportTimeline::createSectionHeader(
    QGraphicsRectItem *content, const QString &title, const QColor &color)
{
    // Measured before the band is added, so the band spans the content so far and starts 20 below
    // it.
    const QRectF c = content->childrenBoundingRect();

    auto *titleItem = new QGraphicsSimpleTextItem(title);
    titleItem->setBrush(QBrush(Utils::Color::textColorFor(color), Qt::SolidPattern));
    const QRectF titleRect = titleItem->boundingRect();

    auto *band = new QGraphicsRectItem(0, 0, c.width(), titleRect.height() + 10, content);
    band->setPen(Qt::NoPen);
    band->setBrush(Qt::NoBrush);
    band->setPos(c.bottomLeft() + QPointF(0, 20));

    QRectF centred = titleRect;
    centred.moveCenter(band->rect().center());

    // The box goes in first so that the title paints over it.
    auto *box = new QGraphicsRectItem(centred.adjusted(-20, -5, 20, 5), band);
    box->setBrush(QBrush(color, Qt::SolidPattern));
    box->setPen(Qt::NoPen);
    titleItem->setParentItem(band);
    titleItem->setPos(centred.topLeft() - titleRect.topLeft());

    const QRectF boxRect = box->rect();
    const qreal y = boxRect.center().y();
    const QPen pen(QBrush(color), 5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    auto *left = new QGraphicsLineItem(0, y, boxRect.left(), y, band);
    left->setPen(pen);
    // The square caps of a 5 wide pen reach 2.5 past the line's ends; drawing the line behind the
    // box hides the overlap.
    left->setZValue(-1);
    auto *right = new QGraphicsLineItem(boxRect.right(), y, band->rect().width(), y, band);
    right->setPen(pen);
    right->setZValue(-1);
    return band;
}
