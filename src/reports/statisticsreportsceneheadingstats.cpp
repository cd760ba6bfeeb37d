#include "reports/statisticsreportsceneheadingstats.h"

#include "core/color.h"
#include "document/queldadocument.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "reports/statisticsreport.h"
#include "reports/statisticsreportgraphvlegend.h"

#include <QApplication>
#include <QBrush>
#include <QFontMetricsF>
#include <QPen>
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

const QString headingStatsOthers = QStringLiteral("OTHERS");

// A category axis drops empty names, and the labels after one shift onto the
// wrong bars: a heading without a moment is counted under this name.
QString headingStatsCategory(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("(NONE)") : name;
}

// Find-or-append by exact name.
template <typename T> T &headingStatsEntry(QList<std::pair<QString, T>> &list, const QString &name)
{
    for (auto &entry : list) {
        if (entry.first == name)
            return entry.second;
    }
    list.append({ name, T() });
    return list.last().second;
}

int headingStatsTotal(const QMap<QString, int> &counts)
{
    int total = 0;
    for (int count : counts)
        total += count;
    return total;
}

QChart *headingStatsChart(QGraphicsItem *parent)
{
    auto *chart = new QChart(parent);
    chart->legend()->hide();
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->setBackgroundVisible(false);
    return chart;
}

// Scene counts are whole numbers: ticks fall on integers, so that "%d" never
// labels a fractional tick with the integer below it.
void headingStatsCountAxis(QValueAxis *axis, int largest)
{
    axis->setRange(0, std::max(largest, 1));
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(std::max(1, int(std::ceil(largest / 5.0))));
}

} // namespace

void StatisticsReportSceneHeadingStats::trimMoments(MomentCounts &moments)
{
    if (moments.size() < 6)
        return;
    std::sort(moments.begin(), moments.end(), [](const auto &a, const auto &b) {
        return headingStatsTotal(a.second) > headingStatsTotal(b.second);
    });
    const MomentCounts merged = moments.mid(4);
    moments.resize(4);
    for (const auto &moment : merged) {
        for (auto it = moment.second.constBegin(); it != moment.second.constEnd(); ++it)
            headingStatsEntry(moments, headingStatsOthers)[it.key()] += it.value();
    }
}

QString StatisticsReportSceneHeadingStats::trimLocations(Counts &locations)
{
    if (locations.size() < 7)
        return QString();
    std::sort(locations.begin(), locations.end(),
        [](const auto &a, const auto &b) { return a.second > b.second; });
    const Counts merged = locations.mid(5);
    locations.resize(5);
    for (const auto &location : merged)
        headingStatsEntry(locations, headingStatsOthers) += location.second;
    QString note = merged.first().first;
    if (merged.size() >= 2)
        note += QStringLiteral(" and ") + QString::number(merged.size() - 1)
            + QStringLiteral(" more.");
    return note;
}

QStringList StatisticsReportSceneHeadingStats::locationLegendLines(
    const Counts &locations, const QString &note)
{
    QStringList lines;
    int tag = 0;
    for (const auto &location : locations) {
        const QString count
            = QStringLiteral(" (") + QString::number(location.second) + QLatin1Char(')');
        if (location.first == headingStatsOthers)
            lines << headingStatsOthers + QStringLiteral(": ") + note + count;
        else
            lines << QStringLiteral("L%1").arg(++tag) + QStringLiteral(": ") + location.first
                    + count;
    }
    return lines;
}

StatisticsReportSceneHeadingStats::StatisticsReportSceneHeadingStats(
    const StatisticsReport *report, QGraphicsItem *parent)
    : QGraphicsRectItem(parent)
{
    setPen(Qt::NoPen);
    setBrush(Qt::NoBrush);

    QFont labelFont = QApplication::font();
    labelFont.setPointSize(8);
    QFont smallFont = labelFont;
    smallFont.setPointSize(6);

    // Collect.
    Counts types;
    Counts locations;
    MomentCounts moments;
    const QList<ScreenplayElement *> scenes = report->sceneElements(true);
    for (ScreenplayElement *element : std::as_const(scenes)) {
        const SceneHeading *heading = element->scene()->heading();
        headingStatsEntry(types, heading->locationType()) += 1;
        headingStatsEntry(locations, heading->location()) += 1;
        headingStatsEntry(moments, heading->moment())[heading->locationType()] += 1;
    }
    const int sceneCount = int(scenes.size());

    trimMoments(moments);
    const QString mergedNote = trimLocations(locations);

    // Location-type pie.
    auto *legendA = new StatisticsReportGraphVLegend(this);
    QChart *pieChart = headingStatsChart(this);
    pieChart->resize(200, 200);
    auto *pie = new QPieSeries(pieChart);
    QList<std::pair<QString, QColor>> typeColors;
    for (const auto &type : std::as_const(types)) {
        const QColor color = StatisticsReport::pickColor(int(pie->count()), false, 0);
        const qint64 percent
            = sceneCount > 0 ? qint64(std::round(type.second * 100.0 / sceneCount)) : 0;
        const QString label = QString::number(type.second) + QStringLiteral(" Scenes: ")
            + QString::number(percent) + QLatin1Char('%');
        QPieSlice *slice = pie->append(label, type.second);
        slice->setBrush(QBrush(color, Qt::SolidPattern));
        slice->setLabelVisible(true);
        slice->setLabel(label);
        slice->setLabelFont(smallFont);
        slice->setLabelColor(Utils::Color::textColorFor(color));
        slice->setLabelPosition(QPieSlice::LabelInsideNormal);
        legendA->add(color, type.first);
        headingStatsEntry(typeColors, type.first) = color;
    }
    pieChart->addSeries(pie);
    pieChart->setPlotArea(QRectF(0, 0, 200, 200));

    // Moment chart.
    QChart *momentChart = headingStatsChart(this);
    auto *momentSeries = new QStackedBarSeries(momentChart);
    momentSeries->setLabelsVisible(true);
    momentSeries->setLabelsPosition(QAbstractBarSeries::LabelsCenter);
    auto *momentAxis = new QBarCategoryAxis(momentChart);
    momentAxis->setVisible(true);
    momentAxis->setLabelsVisible(true);
    momentAxis->setLabelsFont(labelFont);
    momentAxis->setGridLineVisible(false);
    auto *momentValues = new QValueAxis(momentChart);
    momentValues->setVisible(true);
    momentValues->setLabelsFont(smallFont);
    momentValues->setLabelFormat(QStringLiteral("%d"));
    QStringList momentNames;
    for (const auto &moment : std::as_const(moments))
        momentNames << headingStatsCategory(moment.first);
    momentAxis->setCategories(momentNames);
    momentChart->addAxis(momentAxis, Qt::AlignBottom);
    momentChart->addAxis(momentValues, Qt::AlignLeft);

    qreal columnWidth = 60;
    int largestTotal = 0;
    const QFontMetricsF labelMetrics(momentAxis->labelsFont());
    for (const auto &moment : std::as_const(moments)) {
        columnWidth = std::max(
            columnWidth, labelMetrics.horizontalAdvance(headingStatsCategory(moment.first)));
        int total = 0;
        for (const auto &type : std::as_const(typeColors)) {
            QBarSet *set = nullptr;
            const QList<QBarSet *> sets = momentSeries->barSets();
            for (QBarSet *candidate : sets) {
                if (candidate->objectName() == type.first) {
                    set = candidate;
                    break;
                }
            }
            if (set == nullptr) {
                set = new QBarSet(type.first);
                set->setObjectName(type.first);
                set->setColor(type.second);
                set->setLabelFont(labelFont);
                set->setLabelColor(Utils::Color::textColorFor(type.second));
                momentSeries->append(set);
            }
            const int count = moment.second.value(type.first);
            set->append(count);
            total += count;
        }
        largestTotal = std::max(largestTotal, total);
    }
    momentAxis->setLabelsFont(smallFont);
    headingStatsCountAxis(momentValues, largestTotal);
    momentChart->addSeries(momentSeries);
    momentSeries->attachAxis(momentAxis);
    momentSeries->attachAxis(momentValues);
    columnWidth *= 1.2;
    momentChart->resize(moments.size() * columnWidth, 200);

    // Location chart.
    QChart *locationChart = headingStatsChart(this);
    auto *locationSeries = new QStackedBarSeries(locationChart);
    locationSeries->setLabelsVisible(true);
    locationSeries->setLabelsPosition(QAbstractBarSeries::LabelsCenter);
    auto *locationAxis = new QBarCategoryAxis(locationChart);
    locationAxis->setVisible(true);
    locationAxis->setLabelsVisible(true);
    locationAxis->setLabelsFont(labelFont);
    locationAxis->setGridLineVisible(false);
    auto *locationValues = new QValueAxis(locationChart);
    locationValues->setVisible(true);
    locationValues->setLabelsFont(smallFont);
    locationValues->setLabelFormat(QStringLiteral("%d"));

    const QColor barColor = StatisticsReport::pickColor(0, false, 1);
    auto *locationSet = new QBarSet(QString());
    locationSet->setColor(barColor);
    locationSet->setLabelFont(smallFont);
    locationSet->setLabelColor(Utils::Color::textColorFor(barColor));
    locationSeries->append(locationSet);

    auto *legendB = new StatisticsReportGraphVLegend(this);
    legendB->setFont(labelFont);
    const QStringList legendLines = locationLegendLines(locations, mergedNote);
    for (int i = 0; i < locations.size(); ++i) {
        if (locations.at(i).first != headingStatsOthers) {
            locationSet->append(locations.at(i).second);
            locationAxis->append(QStringLiteral("L%1").arg(locationAxis->count() + 1));
        }
        legendB->add(Qt::transparent, legendLines.at(i));
    }
    locationAxis->setLabelsFont(smallFont);
    locationChart->addSeries(locationSeries);
    locationChart->addAxis(locationAxis, Qt::AlignBottom);
    locationChart->addAxis(locationValues, Qt::AlignLeft);
    locationSeries->attachAxis(locationAxis);
    locationSeries->attachAxis(locationValues);
    int largestCount = 0;
    for (int i = 0; i < locationSet->count(); ++i)
        largestCount = std::max(largestCount, int(locationSet->at(i)));
    headingStatsCountAxis(locationValues, largestCount);
    // With no location the width would be negative.
    locationChart->resize(std::max<qreal>(0, (locations.size() - 1) * columnWidth), 200);

    // Layout.
    pieChart->setPos(0, 0);
    placeBeside(legendA, pieChart->mapRectToParent(pieChart->boundingRect()), Qt::AlignRight);
    momentChart->setPos(legendA->mapRectToParent(legendA->boundingRect()).right(), 0);
    locationChart->setPos(momentChart->mapRectToParent(momentChart->boundingRect()).right(), 0);
    placeBeside(
        legendB, locationChart->mapRectToParent(locationChart->boundingRect()), Qt::AlignRight);
    setRect(childrenBoundingRect());
}

StatisticsReportSceneHeadingStats::~StatisticsReportSceneHeadingStats() = default;
