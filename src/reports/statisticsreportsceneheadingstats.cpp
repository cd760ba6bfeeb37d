/*
 * Counts scenes by location type, location and moment, and draws the counts as a pie and two bar
 * charts with legends. One pass over the scenes fills three lists; the moment and location lists
 * are then shortened by summing the surplus under a shared name. The pie loop gives each type its
 * colour, which the moment chart reuses by type name. Layout comes last and runs from left to
 * right, each block starting where the one before it ends, with computed rectangles in place of
 * missing charts.
 */
#include "reports/statisticsreportsceneheadingstats.h"

#include "core/color.h"
#include "document/queldadocument.h"
#include "reports/chartaccess.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "reports/statisticsreport.h"
#include "reports/statisticsreportgraphvlegend.h"

#include <QApplication>
#include <QBrush>
#include <QFontMetricsF>
#include <QGraphicsWidget>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

// Also marks the merged entry: the legend and the location chart recognise it by comparing names
// with this one.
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
    // A new entry starts from T(), so a count begins at 0 and a map empty, ready for +=. The
    // returned reference holds only until the list next grows.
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

} // namespace

void StatisticsReportSceneHeadingStats::trimMoments(MomentCounts &moments)
{
    // Five moments stay as they are, since merging one alone would save no column; six become four
    // plus the sum.
    if (moments.size() < 6)
        return;
    // Ranks by the total over all location types: 3 scenes of one type and 4 of another count as
    // 7. Equal totals have no guaranteed order.
    std::sort(moments.begin(), moments.end(), [](const auto &a, const auto &b) {
        return headingStatsTotal(a.second) > headingStatsTotal(b.second);
    });
    const MomentCounts merged = moments.mid(4);
    moments.resize(4);
    for (const auto &moment : merged) {
        // Sums type by type, so the merged bar keeps its split: {A: 1, B: 2} and {A: 3} give {A:
        // 4, B: 2}.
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
    // Copied before the resize drops these entries. At least 7 less the 5 kept leaves two or more,
    // so first() below has an entry to read.
    const Counts merged = locations.mid(5);
    locations.resize(5);
    for (const auto &location : merged)
        headingStatsEntry(locations, headingStatsOthers) += location.second;
    // After the descending sort this is the busiest of the merged locations. Nine locations merge
    // four, and the note reads "NAME and 3 more."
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
    // Advances only for named locations, so the tags have no gaps. The chart numbers its
    // categories by the same rule, and the two must agree.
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
    // The scene and its heading are used without a null check, so sceneElements(true) must return
    // only elements that have both.
    for (ScreenplayElement *element : std::as_const(scenes)) {
        const SceneHeading *heading = element->scene()->heading();
        headingStatsEntry(types, heading->locationType()) += 1;
        headingStatsEntry(locations, heading->location()) += 1;
        headingStatsEntry(moments, heading->moment())[heading->locationType()] += 1;
    }
    const int sceneCount = int(scenes.size());

    // Both lists are shortened before anything is drawn, because categories, column widths and
    // legend lines are derived from them.
    trimMoments(moments);
    const QString mergedNote = trimLocations(locations);

    const ChartFunctions *charts = ChartAccess::functions();
    // Without the charts the legends still say what the page counts.
    const auto chartRect = [](const QGraphicsWidget *chart, qreal x, qreal width) {
        return chart != nullptr ? chart->mapRectToParent(chart->boundingRect())
                                : QRectF(x, 0, width, 200);
    };

    // Location-type pie.
    auto *legendA = new StatisticsReportGraphVLegend(this);
    QList<ChartSlice> typeSlices;
    QList<std::pair<QString, QColor>> typeColors;
    for (const auto &type : std::as_const(types)) {
        const QColor color = StatisticsReport::pickColor(int(typeSlices.size()), false, 0);
        // Each share is rounded by itself, so the sum can miss 100: three types with one scene
        // each show 33% three times.
        const qint64 percent
            = sceneCount > 0 ? qint64(std::round(type.second * 100.0 / sceneCount)) : 0;
        const QString label = QString::number(type.second) + QStringLiteral(" Scenes: ")
            + QString::number(percent) + QLatin1Char('%');
        typeSlices.append({ label, qreal(type.second), color, Utils::Color::textColorFor(color) });
        legendA->add(color, type.first);
        // Keeps the colour under the type's name, in pie order, so that the moment chart's sets
        // match the pie.
        headingStatsEntry(typeColors, type.first) = color;
    }
    QGraphicsWidget *pieChart
        = charts != nullptr ? charts->pie(this, typeSlices, smallFont, false) : nullptr;

    // Moment chart.
    ChartBars momentBars;
    momentBars.categoryFont = smallFont;
    momentBars.valueFont = smallFont;
    for (const auto &moment : std::as_const(moments))
        momentBars.categories << headingStatsCategory(moment.first);
    for (const auto &type : std::as_const(typeColors)) {
        ChartBarSet set;
        set.name = type.first;
        set.color = type.second;
        set.labelColor = Utils::Color::textColorFor(type.second);
        set.labelFont = labelFont;
        momentBars.sets.append(set);
    }
    qreal columnWidth = 60;
    const QFontMetricsF labelMetrics(labelFont);
    for (const auto &moment : std::as_const(moments)) {
        columnWidth = std::max(
            columnWidth, labelMetrics.horizontalAdvance(headingStatsCategory(moment.first)));
        int total = 0;
        for (ChartBarSet &set : momentBars.sets) {
            // A type with no scene at this moment gives 0, which is still appended: skipping it
            // would shift the set's later values onto the wrong moments.
            const int count = moment.second.value(set.name);
            set.values.append(count);
            total += count;
        }
        // The highest whole stack counts, not the highest segment: 3 and 4 in one column make 7.
        momentBars.largest = std::max(momentBars.largest, total);
    }
    // The sets are made at the first moment: without moments there are none.
    if (moments.isEmpty())
        momentBars.sets.clear();
    // Adds a fifth to the widest name, or to the minimum of 60: a column of 60 becomes 72, and
    // five moments make a chart 360 wide. The location chart uses the same column width.
    columnWidth *= 1.2;
    QGraphicsWidget *momentChart
        = charts != nullptr ? charts->stackedBars(this, momentBars) : nullptr;
    if (momentChart != nullptr)
        momentChart->resize(moments.size() * columnWidth, 200);

    // Location chart.
    const QColor barColor = StatisticsReport::pickColor(0, false, 1);
    ChartBars locationBars;
    locationBars.categoryFont = smallFont;
    locationBars.valueFont = smallFont;
    locationBars.axesAfterSeries = true;
    ChartBarSet locationSet;
    locationSet.color = barColor;
    locationSet.labelFont = smallFont;
    locationSet.labelColor = Utils::Color::textColorFor(barColor);

    const QStringList legendLines = locationLegendLines(locations, mergedNote);
    for (int i = 0; i < locations.size(); ++i) {
        // The merged entry has a legend line but no bar, and does not raise the largest value.
        if (locations.at(i).first != headingStatsOthers) {
            locationSet.values.append(locations.at(i).second);
            locationBars.categories
                << QStringLiteral("L%1").arg(locationBars.categories.size() + 1);
            locationBars.largest = std::max(locationBars.largest, locations.at(i).second);
        }
    }
    locationBars.sets.append(locationSet);
    QGraphicsWidget *locationChart
        = charts != nullptr ? charts->stackedBars(this, locationBars) : nullptr;
    // With no location the width would be negative.
    const qreal locationWidth = std::max<qreal>(0, (locations.size() - 1) * columnWidth);
    if (locationChart != nullptr)
        locationChart->resize(locationWidth, 200);

    auto *legendB = new StatisticsReportGraphVLegend(this);
    legendB->setFont(labelFont);
    for (const QString &line : legendLines)
        legendB->add(Qt::transparent, line);

    // Layout.
    if (pieChart != nullptr)
        pieChart->setPos(0, 0);
    // Each x is read from the item placed before it, so the charts and legends must be positioned
    // in this order.
    placeBeside(legendA, chartRect(pieChart, 0, 200), Qt::AlignRight);
    const qreal momentLeft = legendA->mapRectToParent(legendA->boundingRect()).right();
    if (momentChart != nullptr)
        momentChart->setPos(momentLeft, 0);
    // Without a chart, the computed width still reserves the room its columns would take.
    const qreal locationLeft
        = chartRect(momentChart, momentLeft, moments.size() * columnWidth).right();
    if (locationChart != nullptr)
        locationChart->setPos(locationLeft, 0);
    placeBeside(legendB, chartRect(locationChart, locationLeft, locationWidth), Qt::AlignRight);
    setRect(childrenBoundingRect());
}

StatisticsReportSceneHeadingStats::~StatisticsReportSceneHeadingStats() = default;
