// Qt's charts' side of ChartFunctions, built as the module libqueldacharts.so.

#include "reports/chartaccess.h"

#include <QBrush>
#include <QMargins>
#include <QRectF>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

QChart *plainChart(QGraphicsItem *parent, bool background)
{
    // The parent item owns the chart and deletes it, so callers of the module get a pointer that
    // they must not delete while the parent still holds it.
    auto *chart = new QChart(parent);
    chart->legend()->hide();
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->setBackgroundVisible(background);
    return chart;
}

// Scene counts are whole numbers: ticks fall on integers, so that "%d" never
// labels a fractional tick with the integer below it.
void countAxis(QValueAxis *axis, int largest)
{
    // At least 1, so that the axis keeps a real extent when every count is zero.
    axis->setRange(0, std::max(largest, 1));
    // Dynamic ticks are placed from the anchor in steps of the interval, here 0, step, 2 x step,
    // instead of dividing the range into a fixed number of parts.
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    // At most five steps: a largest of 12 gives ceil(2.4) = 3 and ticks at 0, 3, 6, 9 and 12.
    // Dividing by 5.0 keeps the fraction that ceil needs, and the lower bound of 1 keeps the
    // interval positive when largest is 0.
    axis->setTickInterval(std::max(1, int(std::ceil(largest / 5.0))));
}

QGraphicsWidget *pie(
    QGraphicsItem *parent, const QList<ChartSlice> &slices, const QFont &labelFont, bool background)
{
    QChart *chart = plainChart(parent, background);
    chart->resize(200, 200);
    auto *series = new QPieSeries(chart);
    for (const ChartSlice &slice : slices) {
        // The series owns the slice it returns and works out its angle from the value's share of
        // the sum, so values need not add up to 100.
        QPieSlice *pieSlice = series->append(slice.label, slice.value);
        pieSlice->setBrush(QBrush(slice.color, Qt::SolidPattern));
        pieSlice->setLabelFont(labelFont);
        pieSlice->setLabelColor(slice.labelColor);
        pieSlice->setLabelVisible(true);
        pieSlice->setLabelPosition(QPieSlice::LabelInsideNormal);
    }
    chart->addSeries(series);
    chart->setPlotArea(QRectF(0, 0, 200, 200));
    return chart;
}

QGraphicsWidget *stackedBars(QGraphicsItem *parent, const ChartBars &bars)
{
    QChart *chart = plainChart(parent, false);
    auto *series = new QStackedBarSeries(chart);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsCenter);
    auto *categoryAxis = new QBarCategoryAxis(chart);
    categoryAxis->setVisible(true);
    categoryAxis->setLabelsVisible(true);
    categoryAxis->setLabelsFont(bars.categoryFont);
    categoryAxis->setGridLineVisible(false);
    auto *valueAxis = new QValueAxis(chart);
    valueAxis->setVisible(true);
    valueAxis->setLabelsFont(bars.valueFont);
    valueAxis->setLabelFormat(QStringLiteral("%d"));

    categoryAxis->setCategories(bars.categories);
    if (!bars.axesAfterSeries) {
        chart->addAxis(categoryAxis, Qt::AlignBottom);
        chart->addAxis(valueAxis, Qt::AlignLeft);
    }
    for (const ChartBarSet &from : bars.sets) {
        // Made without a parent: the series takes ownership when the set is appended.
        auto *set = new QBarSet(from.name);
        set->setObjectName(from.name);
        set->setColor(from.color);
        set->setLabelFont(from.labelFont);
        set->setLabelColor(from.labelColor);
        series->append(set);
        set->append(from.values);
    }
    // In both orders attachAxis comes last, since Qt attaches only an axis and a series that the
    // chart already holds.
    if (!bars.axesAfterSeries) {
        countAxis(valueAxis, bars.largest);
        chart->addSeries(series);
        series->attachAxis(categoryAxis);
        series->attachAxis(valueAxis);
    } else {
        chart->addSeries(series);
        chart->addAxis(categoryAxis, Qt::AlignBottom);
        chart->addAxis(valueAxis, Qt::AlignLeft);
        series->attachAxis(categoryAxis);
        series->attachAxis(valueAxis);
        // Set after attaching, so that this range replaces whatever the axis took over from the
        // series.
        countAxis(valueAxis, bars.largest);
    }
    return chart;
}

const ChartFunctions chartFunctions = { pie, stackedBars };

} // namespace

// C linkage keeps the symbol's name unmangled, because the loader looks it up by the string
// "queldaChartFunctions".
extern "C" Q_DECL_EXPORT const ChartFunctions *queldaChartFunctions()
{
    return &chartFunctions;
}
