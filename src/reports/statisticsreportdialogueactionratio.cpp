/*
 * Turns the report's paragraph-type shares into a pie and a matching legend. Each share becomes a
 * chart slice whose colour is picked by its position, and the legend reads the colours back from
 * those same slices, so the two agree index by index. Without chart functions the legend is drawn
 * alone.
 */
#include "reports/statisticsreportdialogueactionratio.h"

#include "core/color.h"
#include "reports/chartaccess.h"
#include "reports/statisticsreport.h"
#include "reports/statisticsreportgraphvlegend.h"

#include <QApplication>
#include <QBrush>
#include <QGraphicsWidget>
#include <QPen>

StatisticsReportDialogueActionRatio::StatisticsReportDialogueActionRatio(
    const StatisticsReport *report, QGraphicsItem *parent)
    : QGraphicsRectItem(parent)
{
    setPen(Qt::NoPen);
    setBrush(Qt::NoBrush);

    const QList<StatisticsReport::Distribution> slices = report->paragraphTypeDistribution(true);

    QFont labelFont = QApplication::font();
    labelFont.setPointSize(8);

    QList<ChartSlice> pieSlices;
    for (const StatisticsReport::Distribution &slice : slices) {
        // The list's size before the append is the index of the slice being added, so the first
        // slice takes colour 0.
        const QColor color = StatisticsReport::pickColor(int(pieSlices.size()), true, 0);
        pieSlices.append({ slice.percent, slice.ratio, color, Utils::Color::textColorFor(color) });
    }
    const ChartFunctions *charts = ChartAccess::functions();
    QGraphicsWidget *chart
        = charts != nullptr ? charts->pie(this, pieSlices, labelFont, true) : nullptr;

    auto *legend = new StatisticsReportGraphVLegend(this);
    for (int i = 0; i < slices.size(); ++i)
        legend->add(pieSlices.at(i).color, slices.at(i).name);

    // A 200 x 200 rectangle replaces a missing pie, which keeps the legend at x = 200.
    placeBeside(
        legend, chart != nullptr ? chart->boundingRect() : QRectF(0, 0, 200, 200), Qt::AlignRight);
    setRect(childrenBoundingRect());
}

StatisticsReportDialogueActionRatio::~StatisticsReportDialogueActionRatio() = default;
