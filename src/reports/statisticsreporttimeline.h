#pragma once

#include "reports/statisticsreport.h"

#include <QColor>
#include <QGraphicsRectItem>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <utility>

class QGraphicsLineItem;
class QGraphicsTextItem;
class Scene;

// The timeline at the foot of the statistics page: a time ruler, the episode,
// act and scene bars, the screenplay tracks, the scene pull-outs and the
// character and location presence graphs, top to bottom on one x axis
// proportional to paginated length. Built once by the constructor while the
// report's paginated document is filled; it keeps no pointer to the report.
//
// The scene bar's n-th cell stands for the n-th slice of the report's scene
// distribution; tracks, pull-outs and presence graphs locate scenes through
// those cells.
class StatisticsReportTimeline : public QGraphicsRectItem
{
public:
    StatisticsReportTimeline(
        qreal width, const StatisticsReport *report, QGraphicsItem *parent = nullptr);
    ~StatisticsReportTimeline() override;

    // A run of consecutive scenes that share a structure group.
    struct TrackSpan
    {
        QString name;
        double start = 0;
        double end = 0;
        QTime timeLength;
        int lastElementIndex = -1;
    };
    using Track = QList<TrackSpan>;

    // One scene slice, sliced as the scene distribution is.
    struct ScenePullout
    {
        int index = -1;
        QColor color;
        QString sceneNumber;
        double pixelLength = 0;
        double pageLength = 0;
        int characterCount = 0;
        QTime timeLength;
        QString label;

        bool isValid() const { return index >= 0; }
    };

    using Presence = QList<std::pair<QString, QList<int>>>;
    using PresenceFunction = std::function<int(const Scene *, const QString &)>;
    using ColorFunction = std::function<QColor(const QString &)>;
    using LabelFunction = std::function<QString(const QString &, const QList<int> &)>;

    // A parentless vertical line of the height with the rounded time centred
    // above its top.
    static QGraphicsLineItem *createTimeMarker(qreal height, const QTime &time);

    // The ruler's intermediate ticks, in whole minutes, for a running time of
    // that many minutes: about eight intervals, steps of multiples of 5, the
    // last tick at least half a step before the end. None for a time <= 0.
    static QList<int> rulerTickMinutes(double minutes);

    // Gives cell a centred label of name, time and percentage, falling back to
    // shorter forms while it is wider than the cell; fallback, when set, is
    // tried after the plain name. An invalid textColor keeps the text item's
    // own. Returns the label, hidden when nothing fits.
    static QGraphicsTextItem *createCellLabel(QGraphicsRectItem *cell, const QString &name,
        const QString &time, const QString &percent, const QColor &textColor,
        const std::function<void(QGraphicsTextItem *)> &fallback = {});

    // The runs of consecutive filtered scenes per structure group, in order
    // of their start; only groups of the preferred category when the report
    // says so.
    static QList<TrackSpan> evalSpans(const StatisticsReport *report);
    // Packs spans, in the order given, into the first track where none
    // overlaps; a new track when all do.
    static QList<Track> packTracks(const QList<TrackSpan> &spans);

    // The shortest, longest, most and least crowded records, captioned and
    // in scene order; invalid picks are left out.
    static QList<ScenePullout> pickPullouts(QList<ScenePullout> records);
    // "Title: 12, 4 Characters, 2.5 Pages, 3m".
    static QString pulloutLabel(const QString &title, const ScenePullout &record);

    // Presence of names in each filtered scene, largest total first.
    static Presence evalPresence(
        const StatisticsReport *report, const QStringList &names, const PresenceFunction &presence);
    static Presence evalCharacterPresence(const StatisticsReport *report);
    static Presence evalLocationPresence(const StatisticsReport *report);

    // Creates a bar of the slices in the content item; null for no slice.
    // eachSlice, when set, is called after every slice's cell.
    static QGraphicsRectItem *createDistributionBar(QGraphicsRectItem *content,
        const QList<StatisticsReport::Distribution> &slices, qreal height, qreal total,
        bool sceneBar, const std::function<void()> &eachSlice = {});

private:
    QGraphicsRectItem *createTimeRuler(const StatisticsReport *report, QGraphicsRectItem *content);
    QGraphicsRectItem *createSectionHeader(
        QGraphicsRectItem *content, const QString &title, const QColor &color);
    QGraphicsRectItem *createScreenplayTracks(
        const StatisticsReport *report, QGraphicsRectItem *content, qreal trackHeight, qreal total);
    QGraphicsRectItem *createScenePullouts(const StatisticsReport *report,
        QGraphicsRectItem *content, QGraphicsRectItem *sceneBar) const;
    QGraphicsRectItem *createCharacterPresenceGraph(const StatisticsReport *report,
        QGraphicsItem *content, const QGraphicsRectItem *sceneBar) const;
    QGraphicsRectItem *createLocationPresenceGraph(const StatisticsReport *report,
        QGraphicsItem *content, const QGraphicsRectItem *sceneBar) const;
    QGraphicsRectItem *createPresenceGraph(const Presence &presence, const ColorFunction &color,
        const LabelFunction &label, const StatisticsReport *report, QGraphicsItem *content,
        const QGraphicsRectItem *sceneBar, bool smooth) const;
};
