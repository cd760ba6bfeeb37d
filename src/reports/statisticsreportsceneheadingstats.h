#pragma once

#include <QGraphicsRectItem>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <utility>

class StatisticsReport;

// The scene-heading charts of the statistics page, side by side: a pie of
// location types with its legend, a stacked bar chart of moments split by
// location type, and a bar chart of the busiest locations with a legend that
// names the "L1", "L2"... tags. Built by the constructor from the scenes whose
// heading is enabled and that are not omitted.
class StatisticsReportSceneHeadingStats : public QGraphicsRectItem
{
public:
    StatisticsReportSceneHeadingStats(
        const StatisticsReport *report, QGraphicsItem *parent = nullptr);
    ~StatisticsReportSceneHeadingStats() override;

    // Scene counts per name, in first-seen order.
    using Counts = QList<std::pair<QString, int>>;
    // Per moment, the scene count per location type.
    using MomentCounts = QList<std::pair<QString, QMap<QString, int>>>;

    // With 6 or more moments, keeps the 4 busiest and sums the rest into "OTHERS".
    static void trimMoments(MomentCounts &moments);
    // With 7 or more locations, keeps the 5 busiest and sums the rest into
    // "OTHERS"; returns the note naming the merged ones, empty when none were.
    static QString trimLocations(Counts &locations);
    // The location legend's lines: "L1: NAME (3)"..., and for "OTHERS" its
    // note and count.
    static QStringList locationLegendLines(const Counts &locations, const QString &note);
};
