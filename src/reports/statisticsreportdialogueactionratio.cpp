#include "reports/statisticsreportdialogueactionratio.h"

#include "core/color.h"
#include "reports/statisticsreport.h"
#include "reports/statisticsreportgraphvlegend.h"

#include <QApplication>
#include <QBrush>
#include <QPen>
#include <QtCharts/QChart>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>

StatisticsReportDialogueActionRatio::StatisticsReportDialogueActionRatio(
    const StatisticsReport *report, QGraphicsItem *parent)
    : QGraphicsRectItem(parent)
{
    setPen(Qt::NoPen);
    setBrush(Qt::NoBrush);

    const QList<StatisticsReport::Distribution> slices = report->paragraphTypeDistribution(true);

    auto *chart = new QChart(this);
    chart->legend()->hide();
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->resize(200, 200);
    chart->setBackgroundVisible(true);

    QFont labelFont = QApplication::font();
    labelFont.setPointSize(8);

    auto *legend = new StatisticsReportGraphVLegend(this);

    auto *series = new QPieSeries(chart);
    for (const StatisticsReport::Distribution &slice : slices) {
        const QColor color = StatisticsReport::pickColor(int(series->count()), true, 0);
        QPieSlice *pieSlice = series->append(slice.name, slice.ratio);
        pieSlice->setBrush(QBrush(color, Qt::SolidPattern));
        pieSlice->setLabel(slice.percent);
        pieSlice->setLabelFont(labelFont);
        pieSlice->setLabelColor(Utils::Color::textColorFor(color));
        pieSlice->setLabelVisible(true);
        pieSlice->setLabelPosition(QPieSlice::LabelInsideNormal);
        legend->add(color, slice.name);
    }
    chart->addSeries(series);
    chart->setPlotArea(QRectF(0, 0, 200, 200));

    placeBeside(legend, chart->boundingRect(), Qt::AlignRight);
    setRect(childrenBoundingRect());
}

StatisticsReportDialogueActionRatio::~StatisticsReportDialogueActionRatio() = default;
