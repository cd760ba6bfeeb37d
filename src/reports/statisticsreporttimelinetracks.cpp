// The screenplay tracks and scene pull-outs of the statistics timeline.

#include "reports/statisticsreporttimeline.h"

#include "core/color.h"
#include "core/smath.h"
#include "document/queldadocument.h"
#include "formatting/screenplaypaginator.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/structure.h"

#include <QApplication>
#include <QBrush>
#include <QFontMetricsF>
#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QMap>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

// Turns runs of scenes that share a structure group into coloured cells on stacked tracks, and
// marks notable scenes of the scene bar with numbered stems and captions. For the tracks,
// evalSpans finds the runs, packTracks spreads them over rows and createScreenplayTracks scales
// and draws them, with a legend for names that do not fit. For the pull-outs, createScenePullouts
// measures the slices, pickPullouts chooses and captions up to four, and the marks are placed by
// the scene bar's cells, which must exist by then.
bool tracksOverlap(
    const StatisticsReportTimeline::TrackSpan &r, const StatisticsReportTimeline::TrackSpan &s)
{
    // Ends are exclusive, so 0 to 100 and 100 to 150 can share a track. The test expects r to
    // start no later than s, which holds while spans are packed in order of their start.
    return (r.start <= s.start && s.start < r.end) || (r.start <= s.end && s.end < r.end);
}

// "Story/Midpoint (Part 2)" reads "Midpoint ", title cased.
QString tracksSpanTitle(const QString &group)
{
    // Without a slash indexOf gives -1, so the whole text is kept. Just the first slash splits:
    // "A/B/C" gives "B/C".
    QString name = group.mid(group.indexOf(QLatin1Char('/')) + 1);
    const qsizetype bracket = name.indexOf(QLatin1Char('('));
    if (bracket >= 0)
        name.truncate(bracket);
    return Utils::SMath::titleCased(name);
}

QString tracksPercent(double length, double total)
{
    return StatisticsReport::percentText(total > 0 ? length / total : 0.0);
}

} // namespace

// First fit, which needs spans ordered by start. With 0 to 100, 50 to 150 and 100 to 200, the
// second opens a new track and the third returns to the first, where it touches the end of the
// span before it.
QList<StatisticsReportTimeline::Track> StatisticsReportTimeline::packTracks(
    const QList<TrackSpan> &spans)
{
    // The list starts with one empty track, so no spans still give one track; callers that want
    // nothing drawn have to check the spans first.
    QList<Track> tracks { Track() };
    for (const TrackSpan &span : spans) {
        bool placed = false;
        for (Track &track : tracks) {
            const bool overlaps = std::any_of(track.begin(), track.end(),
                [&span](const TrackSpan &r) { return tracksOverlap(r, span); });
            if (!overlaps) {
                track.append(span);
                placed = true;
                break;
            }
        }
        if (!placed)
            tracks.append(Track { span });
    }
    return tracks;
}

QList<StatisticsReportTimeline::TrackSpan> StatisticsReportTimeline::evalSpans(
    const StatisticsReport *report)
{
    QTextDocument *paginated = report->paginatedDocument();
    const QList<ScreenplayElement *> elements = report->sceneElements();
    const Structure *structure = report->document()->structure();
    // The slash belongs to the prefix so that a category "Act" does not also match groups of
    // "Acts/".
    const QString prefix = (structure != nullptr ? structure->preferredGroupCategory() : QString())
        + QLatin1Char('/');

    QList<TrackSpan> spans;
    double position = 0;
    for (int index = 0; index < elements.size(); ++index) {
        ScreenplayElement *element = elements.at(index);
        const double length = ScreenplayPaginator::elementPixelLength(element, paginated);
        const QStringList groups = element->scene()->groups();
        for (const QString &group : groups) {
            if (report->isConsiderPreferredGroupCategoryOnly()
                && !group.startsWith(prefix, Qt::CaseInsensitive))
                continue;
            // A run continues only if its last scene is the one directly before this one. A group
            // in scenes 0, 1 and 3 gives two spans, 0 to 1 and 3 alone.
            auto run = std::find_if(spans.rbegin(), spans.rend(), [&](const TrackSpan &span) {
                return span.name == group && index - span.lastElementIndex == 1;
            });
            if (run != spans.rend()) {
                run->lastElementIndex = index;
                run->end += length;
                // Converted anew from the whole run, not added up, so conversion errors do not
                // pile up.
                run->timeLength = report->pixelToTimeLength(run->end - run->start);
            } else {
                TrackSpan span;
                span.name = group;
                span.start = position;
                span.end = position + length;
                span.timeLength = report->pixelToTimeLength(length);
                span.lastElementIndex = index;
                spans.append(span);
            }
        }
        // Advances for scenes without a matching group too; otherwise later spans would slide left
        // of their scenes.
        position += length;
    }
    return spans;
}

QGraphicsRectItem *StatisticsReportTimeline::createScreenplayTracks(
    const StatisticsReport *report, QGraphicsRectItem *content, qreal trackHeight, qreal total)
{
    const QList<TrackSpan> spans = evalSpans(report);
    if (spans.isEmpty())
        return nullptr;

    const QList<Track> tracks = packTracks(spans);

    const qreal width = content->boundingRect().width();
    const QPointF at = content->childrenBoundingRect().bottomLeft();
    auto *item = new QGraphicsRectItem(0, 0, width, tracks.size() * trackHeight, content);
    item->setPen(Qt::NoPen);
    item->setBrush(Qt::NoBrush);
    item->setPos(at);

    QFont smallFont = QApplication::font();
    smallFont.setPointSize(8);
    // Converts paginated pixels to item pixels: a width of 1000 for a total of 4000 draws a span
    // of 400 as 100 wide.
    const double scale = total > 0 ? width / total : 0;

    QList<QStringList> legend;
    int number = 0;
    for (int t = 0; t < tracks.size(); ++t) {
        const qreal y = t * trackHeight;
        const Track &track = tracks.at(t);
        for (int s = 0; s < track.size(); ++s) {
            const TrackSpan &span = track.at(s);
            ++number;
            const QColor color = StatisticsReport::pickColor(number - 1, false, 2);
            const qreal left = span.start * scale;
            const qreal right = span.end * scale;

            auto *cell = new QGraphicsRectItem(0, 0, right - left, trackHeight, item);
            cell->setBrush(QBrush(color, Qt::SolidPattern));
            cell->setPen(Qt::NoPen);
            cell->setFlag(QGraphicsItem::ItemClipsChildrenToShape);
            cell->setPos(left, y);

            // Later spans leave their left edge to the span before them.
            const QRectF r = cell->rect();
            QPainterPath path(r.topLeft());
            path.lineTo(r.topRight());
            path.lineTo(r.bottomRight());
            path.lineTo(r.bottomLeft());
            if (s == 0)
                path.closeSubpath();
            auto *outline = new QGraphicsPathItem(path, cell);
            outline->setBrush(Qt::NoBrush);
            outline->setPen(
                QPen(QBrush(color.darker(200)), 1, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));

            const QString name = tracksSpanTitle(span.name);
            const QString time = StatisticsReport::roundedTimeText(span.timeLength);
            const QString percent = tracksPercent(span.end - span.start, total);
            // The fallback replaces a name that does not fit by its number in a small font and
            // adds a legend entry. Numbers count cells across the tracks, so the legend can skip
            // some: cells 2 and 5 may be its only entries.
            createCellLabel(cell, name, time, percent, Utils::Color::textColorFor(color),
                [&](QGraphicsTextItem *text) {
                    text->setFont(smallFont);
                    text->setPlainText(QString::number(number));
                    legend.append(
                        { QString::number(number) + QStringLiteral(": "), name, time, percent });
                });
        }
    }

    if (!legend.isEmpty()) {
        const QFont font = QApplication::font();
        const QFontMetricsF metrics(font);
        qreal columns[4] = { 0, 0, 0, 0 };
        for (const QStringList &entry : std::as_const(legend)) {
            // Each column is as wide as its widest entry plus an average character as a gap, so
            // that the entries line up from row to row.
            for (int j = 0; j < 4; ++j)
                columns[j] = std::max(columns[j],
                    metrics.horizontalAdvance(entry.at(j)) + metrics.averageCharWidth());
        }
        const qreal sum = columns[0] + columns[1] + columns[2] + columns[3];
        // One entry fewer per line than would fit leaves room around the dividers, with at least
        // one per line. A width of 1000 and a sum of 180 give 5 - 1 = 4 per line, cells of 250 and
        // a margin of 35.
        const int perLine = std::max(int(std::floor(width / sum)) - 1, 1);
        const qreal cellWidth = width / perLine;
        const qreal margin = (cellWidth - sum) * 0.5;

        const qreal lineSpacing = metrics.lineSpacing();
        qreal y = item->boundingRect().bottom() + 10;
        int k = 0;
        for (const QStringList &entry : std::as_const(legend)) {
            qreal x = k * cellWidth + margin;
            for (int j = 0; j < 4; ++j) {
                auto *text = new QGraphicsSimpleTextItem(entry.at(j), item);
                text->setFont(font);
                const QRectF box(x, y, columns[j], lineSpacing);
                QRectF r = text->boundingRect();
                r.moveCenter(box.center());
                // Numbers align right against their names; the other columns align left.
                if (j == 0)
                    r.moveRight(box.right());
                else
                    r.moveLeft(box.left());
                text->setPos(r.topLeft());
                x += columns[j];
            }
            k = (k + 1) % perLine;
            if (k == 0)
                y += lineSpacing;
        }
        y += lineSpacing;
        // Read before the rect is enlarged below, while its bottom is still the foot of the
        // tracks.
        const qreal top = item->rect().bottom() + 10;
        for (int column = 1; column < perLine; ++column) {
            auto *line
                = new QGraphicsLineItem(column * cellWidth, top, column * cellWidth, y, item);
            line->setPen(QPen(QBrush(Qt::black), 1, Qt::DashDotDotLine));
        }
        QRectF r = item->rect();
        // The rect starts at 0, so y, the bottom of the legend, is also the height.
        r.setHeight(y);
        item->setRect(r);
    }
    return item;
}

QString StatisticsReportTimeline::pulloutLabel(const QString &title, const ScenePullout &record)
{
    // Fixed notation: page counts of ten and more must not turn into "1e+01".
    return title + QStringLiteral(": ") + record.sceneNumber + QStringLiteral(", ")
        + QString::number(record.characterCount) + QStringLiteral(" Characters, ")
        + QString::number(record.pageLength, 'f', 1) + QStringLiteral(" Pages, ")
        + StatisticsReport::roundedTimeText(record.timeLength);
}

// Works on its own copy, as it sorts and removes records. Length is judged first, with scenes
// without characters included; crowding is judged after those are removed. One scene can win
// several picks and then appears once for each, with its own caption.
QList<StatisticsReportTimeline::ScenePullout> StatisticsReportTimeline::pickPullouts(
    QList<ScenePullout> records)
{
    std::sort(records.begin(), records.end(),
        [](const ScenePullout &a, const ScenePullout &b) { return a.pixelLength < b.pixelLength; });
    ScenePullout shortest;
    ScenePullout longest;
    if (!records.isEmpty()) {
        shortest = records.first();
        shortest.label = pulloutLabel(QStringLiteral("Shortest Scene"), shortest);
        longest = records.last();
        longest.label = pulloutLabel(QStringLiteral("Longest Scene"), longest);
    }

    records.removeIf([](const ScenePullout &record) { return record.characterCount == 0; });
    std::sort(records.begin(), records.end(), [](const ScenePullout &a, const ScenePullout &b) {
        if (a.characterCount != b.characterCount)
            return a.characterCount < b.characterCount;
        // Between equal character counts the one with more length per character comes first, so
        // the last record is the tightest. With 4 characters each, 400 pixels give 100 per head
        // and 200 give 50, and the shorter scene is the most crowded. Empty scenes must be gone by
        // now, as this divides by the count.
        return a.pixelLength / a.characterCount > b.pixelLength / b.characterCount;
    });
    ScenePullout leastCrowded;
    ScenePullout mostCrowded;
    if (!records.isEmpty()) {
        leastCrowded = records.first();
        leastCrowded.label = pulloutLabel(QStringLiteral("Least Crowded Scene"), leastCrowded);
        mostCrowded = records.last();
        mostCrowded.label = pulloutLabel(QStringLiteral("Most Crowded Scene"), mostCrowded);
    }

    QList<ScenePullout> chosen { shortest, longest, mostCrowded, leastCrowded };
    chosen.removeIf([](const ScenePullout &record) { return !record.isValid(); });
    // The stable sort keeps picks of the same scene in the order shortest, longest, most crowded,
    // least crowded.
    std::stable_sort(chosen.begin(), chosen.end(),
        [](const ScenePullout &a, const ScenePullout &b) { return a.index < b.index; });
    return chosen;
}

QGraphicsRectItem *StatisticsReportTimeline::createScenePullouts(
    const StatisticsReport *report, QGraphicsRectItem *content, QGraphicsRectItem *sceneBar) const
{
    QTextDocument *paginated = report->paginatedDocument();
    const QList<ScreenplayElement *> elements = report->sceneElements();

    QList<ScenePullout> records;
    int counter = -1;
    for (ScreenplayElement *element : elements) {
        Scene *scene = element->scene();
        // The same rule as for the scene bar's slices: a scene without an enabled heading adds to
        // the record before it, and the first scene opens one regardless. The index therefore
        // matches the bar's cell.
        if (scene->heading()->isEnabled() || records.isEmpty())
            records.append(ScenePullout());
        ScenePullout &record = records.last();
        if (record.index < 0) {
            record.index = ++counter;
            record.sceneNumber = element->resolvedSceneNumber();
            record.color = scene->color();
        }
        record.pixelLength += ScreenplayPaginator::scenePixelLength(scene, paginated);
        // Counts are added per scene, so scenes with 3 and 2 characters in one slice give 5, even
        // if a name recurs.
        record.characterCount += int(scene->characterNames().size());
        record.timeLength = report->pixelToTimeLength(record.pixelLength);
        record.pageLength = report->pixelToPageLength(record.pixelLength);
    }

    const QList<ScenePullout> chosen = pickPullouts(records);
    QMap<int, QStringList> ordinals;
    // Collects the caption numbers of a scene, so one picked as both first and second shows "1,
    // 2".
    for (int k = 0; k < chosen.size(); ++k)
        ordinals[chosen.at(k).index].append(QString::number(k + 1));

    auto *item = new QGraphicsRectItem(0, 0, sceneBar->boundingRect().width(), 10, content);
    item->setPen(Qt::NoPen);
    item->setBrush(Qt::NoBrush);
    // Puts the item's origin at the bar's lower left corner; this uses the bar's own position and
    // so expects the bar to be a child of content.
    item->setPos(sceneBar->pos() + sceneBar->boundingRect().bottomLeft());

    const QList<QGraphicsItem *> cells = sceneBar->childItems();
    const QFont font = QApplication::font();
    for (const ScenePullout &record : chosen) {
        const QStringList numbers = ordinals.value(record.index);
        if (numbers.isEmpty() || record.index >= cells.size())
            continue;
        QGraphicsItem *cell = cells.at(record.index);
        const QRectF r = cell->mapRectToItem(item, cell->boundingRect());
        const QPointF anchor(r.center().x(), r.bottom() + 30);

        auto *stem
            = new QGraphicsLineItem(QLineF(QPointF(r.center().x(), r.bottom()), anchor), item);
        const QColor color = record.color;
        // Light scene colours are darkened to half their brightness for the thin stem, while the
        // disc keeps the scene's colour.
        stem->setPen(QPen(Utils::Color::isLight(color) ? color.darker(200) : color));

        auto *number = new QGraphicsSimpleTextItem(numbers.join(QStringLiteral(", ")), stem);
        number->setFont(font);
        QRectF numberRect = number->boundingRect();
        numberRect.moveCenter(anchor);
        numberRect.moveTop(anchor.y() + 5);
        number->setPos(numberRect.topLeft() - number->boundingRect().topLeft());

        const QRectF textRect = number->boundingRect();
        // The circle spans the larger side of the text plus 8: text 20 wide and 16 high gets a
        // diameter of 28.
        const qreal diameter = std::max(textRect.height(), textRect.width()) + 8;
        QPainterPath circle;
        circle.addEllipse(textRect.center(), diameter / 2, diameter / 2);
        auto *disc = new QGraphicsPathItem(circle, number);
        disc->setPen(QPen(Qt::black));
        disc->setBrush(QBrush(color, Qt::SolidPattern));
        // As a child of the number the disc shares its coordinates, and this flag paints it behind
        // the text. Its opacity leaves the number, its parent, untouched.
        disc->setFlag(QGraphicsItem::ItemStacksBehindParent);
        disc->setOpacity(0.5);
    }

    const int count = int(chosen.size());
    const qreal width = item->rect().width();
    // Taken before captions are added, so that they share one top, 20 below the discs.
    const qreal top = item->childrenBoundingRect().bottom() + 20;
    for (int o = 0; o < count; ++o) {
        const QRectF box(o * width / count, top, width / count, 30);
        auto *caption = new QGraphicsTextItem(item);
        // Ten pixels narrower than its box, which keeps the text clear of the separators.
        caption->setTextWidth(width / count - 10);
        caption->setFont(font);
        // The label contains the scene number, so it is escaped before it goes into HTML. The
        // leading number is the same one as in the discs.
        caption->setHtml(QStringLiteral("<center>") + QString::number(o + 1) + QStringLiteral(": ")
            + chosen.at(o).label.toHtmlEscaped() + QStringLiteral("</center>"));
        QRectF r = caption->boundingRect();
        r.moveCenter(box.center());
        // Captions may wrap to different heights, so they are lined up by their tops after
        // centring.
        r.moveTop(box.top());
        caption->setPos(r.topLeft());
        if (o + 1 < count) {
            auto *separator
                = new QGraphicsLineItem(QLineF(box.topRight(), box.bottomRight()), item);
            separator->setPen(QPen(QBrush(Qt::black), 1, Qt::DashDotDotLine));
        }
    }

    QRectF r = item->rect();
    // The initial height of 10 is replaced by the real extent. With nothing chosen there are no
    // children, and the item ends up with no height but is still returned.
    r.setBottom(item->childrenBoundingRect().bottom());
    item->setRect(r);
    return item;
}
