// The character and location presence graphs of the statistics timeline.

#include "reports/statisticsreporttimeline.h"

#include "core/fuzzycompare.h"
#include "document/queldadocument.h"
#include "formatting/screenplaypaginator.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/character.h"
#include "model/structure/structure.h"

#include <QBrush>
#include <QGraphicsPathItem>
#include <QGraphicsSimpleTextItem>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Scores the presence of names scene by scene and draws the scores as stacked bands below the
// scene bar, as curves for characters and as steps for locations. Scores are indexed by scene
// element while the bar's cells are indexed by slice, so drawing first folds scenes into slices.
// evalPresence builds and sorts the rows from a scoring function, and createPresenceGraph asks
// back for a colour and a label per drawn band. Those callbacks run during the call, so they can
// keep running state in the caller's locals.
int presenceSum(const QList<int> &values)
{
    return std::accumulate(values.begin(), values.end(), 0);
}

// The scene-bar slice of each filtered scene: a scene without an enabled
// heading joins the slice of the scene before it.
QList<int> presenceSliceIndexes(const QList<ScreenplayElement *> &elements)
{
    QList<int> ret;
    int slice = -1;
    for (const ScreenplayElement *element : elements) {
        // Starting at -1 makes the first scene open slice 0 even when its heading is disabled.
        // Headings off, on, off, on give slices 0, 1, 1, 2.
        if (slice < 0 || element->scene()->heading()->isEnabled())
            ++slice;
        ret.append(slice);
    }
    return ret;
}

// "NAME - Sc: 4, 3m": the scenes where the name is present and their
// running time, the length of scene i given by lengthOf.
QString presenceLabel(const StatisticsReport *report, const QString &name, const QList<int> &values,
    const std::function<double(int)> &lengthOf)
{
    int scenes = 0;
    double pixels = 0;
    for (int i = 0; i < values.size(); ++i) {
        if (values.at(i) <= 0)
            continue;
        ++scenes;
        pixels += lengthOf(i);
    }
    // Lengths are added in pixels and converted once, so the rounding falls on the total and not
    // on single scenes.
    return name + QStringLiteral(" - Sc: ") + QString::number(scenes) + QStringLiteral(", ")
        + StatisticsReport::roundedTimeText(report->pixelToTimeLength(pixels));
}

} // namespace

// Builds one row per name with one score per scene element, then returns the rows by falling
// total; the order of equal totals is unspecified. The n-th score belongs to the n-th entry of
// sceneElements(), which the label functions rely on.
StatisticsReportTimeline::Presence StatisticsReportTimeline::evalPresence(
    const StatisticsReport *report, const QStringList &names, const PresenceFunction &presence)
{
    const QList<ScreenplayElement *> elements = report->sceneElements();
    Presence ret;
    for (const QString &name : names)
        ret.append({ name, QList<int>() });
    // Scenes form the outer loop because a scoring function may carry state from one scene to the
    // next, as the location one does. With names outside, the second name would start out with the
    // location of the final scene.
    for (const ScreenplayElement *element : elements) {
        for (auto &pair : ret)
            pair.second.append(presence(element->scene(), pair.first));
        // Thousands of names by thousands of scenes take a while.
        report->pageStep();
    }
    // Each total is summed once, not on every comparison; the order comes out as before.
    QList<int> sums;
    sums.reserve(ret.size());
    for (const auto &pair : std::as_const(ret))
        sums.append(presenceSum(pair.second));
    QList<int> order(ret.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts indexes rather than rows, which keeps sums aligned with ret. Totals 5, 12, 7 give the
    // order 1, 2, 0.
    std::sort(order.begin(), order.end(), [&sums](int a, int b) { return sums.at(a) > sums.at(b); });
    Presence sorted;
    sorted.reserve(ret.size());
    for (const int index : std::as_const(order))
        sorted.append(std::move(ret[index]));
    return sorted;
}

namespace {

// The presence of the picked names; with none picked, of all names, cut to
// the max busiest when max is at least cutFrom.
StatisticsReportTimeline::Presence presenceOfPicked(const StatisticsReport *report,
    const QStringList &picked, const QStringList &all,
    const StatisticsReportTimeline::PresenceFunction &presence, int max, int cutFrom)
{
    StatisticsReportTimeline::Presence ret
        = StatisticsReportTimeline::evalPresence(report, picked.isEmpty() ? all : picked, presence);
    // The cut follows the sort, so it drops the lowest totals. A limit below cutFrom leaves the
    // list whole: a max of 1 keeps one location but does not shorten the characters, whose cutFrom
    // is 2.
    if (picked.isEmpty() && max >= cutFrom && ret.size() > max)
        ret.resize(max);
    return ret;
}

} // namespace

StatisticsReportTimeline::Presence StatisticsReportTimeline::evalCharacterPresence(
    const StatisticsReport *report)
{
    const Structure *structure = report->document()->structure();
    return presenceOfPicked(
        report, report->characterNames(),
        structure != nullptr ? structure->characterNames() : QStringList(),
        [](const Scene *scene, const QString &name) {
            // The added 2 sets a character who is in the scene with a presence of 0 apart from an
            // absent one, who scores 0; a presence of 3 scores 5.
            return scene->hasCharacter(name) ? scene->characterPresence(name) + 2 : 0;
        },
        report->maxCharacterPresenceGraphs(), 2);
}

StatisticsReportTimeline::Presence StatisticsReportTimeline::evalLocationPresence(
    const StatisticsReport *report)
{
    const Structure *structure = report->document()->structure();
    // A scene without an enabled heading plays where the scene before it did.
    QString lastLocation;
    return presenceOfPicked(
        report, report->locations(),
        structure != nullptr ? structure->allLocations() : QStringList(),
        [&lastLocation](const Scene *scene, const QString &name) {
            // Runs once per name for the same scene, so repeating the assignment changes nothing,
            // but scenes must arrive in order. The flat 10 makes a row's total ten times its
            // number of scenes.
            if (scene->heading()->isEnabled())
                lastLocation = scene->heading()->location();
            return lastLocation == name ? 10 : 0;
        },
        report->maxLocationPresenceGraphs(), 1);
}

// Returns the graph parented to content, or null for no names. It is placed 20 below whatever
// content already holds, so the order of creation decides the order down the page.
QGraphicsRectItem *StatisticsReportTimeline::createPresenceGraph(const Presence &presence,
    const ColorFunction &colorOf, const LabelFunction &labelOf, const StatisticsReport *report,
    QGraphicsItem *content, const QGraphicsRectItem *sceneBar, bool smooth) const
{
    if (presence.isEmpty())
        return nullptr;

    const qreal bandHeight = 40;
    const qreal width = content->boundingRect().width();
    const QPointF at(sceneBar->mapToItem(content, sceneBar->boundingRect().bottomLeft()).x(),
        content->childrenBoundingRect().bottom() + 20);
    auto *graph = new QGraphicsRectItem(0, 0, width, presence.size() * bandHeight, content);
    graph->setPen(Qt::NoPen);
    graph->setBrush(Qt::NoBrush);
    graph->setPos(at);

    int largest = 0;
    for (const auto &pair : presence) {
        for (int value : pair.second)
            largest = std::max(largest, value);
    }
    // The extra 1 keeps the highest peak one unit below the top of its band and avoids dividing by
    // zero when the scores are all 0. With a largest score of 7 a unit is 5, and a 7 is drawn at y
    // = 5.
    const qreal unit = bandHeight / (largest + 1);

    // Values are per scene, cells per slice: a slice shows the largest value
    // of its scenes, so scenes after a disabled heading stay on their own cell.
    const QList<int> sliceOf = presenceSliceIndexes(report->sceneElements());
    const QList<QGraphicsItem *> cells = sceneBar->childItems();

    int drawn = 0;
    for (const auto &pair : presence) {
        QList<int> sliceValues;
        for (int i = 0; i < pair.second.size() && i < sliceOf.size(); ++i) {
            const int slice = sliceOf.at(i);
            // Slice indexes rise by at most one from scene to scene, so this adds a single zero
            // that the maximum below then raises. Scores 2, 5, 3 in slices 0, 1, 1 become 2, 5.
            if (slice >= sliceValues.size())
                sliceValues.resize(slice + 1, 0);
            sliceValues[slice] = std::max(sliceValues.at(slice), pair.second.at(i));
        }

        QPainterPath path(QPointF(0, bandHeight));
        int points = 0;
        for (int j = 0; j < sliceValues.size() && j < cells.size(); ++j) {
            const QGraphicsItem *cell = cells.at(j);
            const QRectF r = cell->mapRectToItem(graph, cell->boundingRect());
            const qreal y = bandHeight - sliceValues.at(j) * unit;
            const QPointF current = path.currentPosition();
            if (smooth) {
                const QPointF target(r.center().x(), y);
                // Changes of up to two units are joined by a straight line, larger ones by an
                // S-curve. At 5 pixels a unit, a score going from 0 to 4 moves y from 40 to 20 and
                // curves; from 0 to 1 it stays straight.
                if (std::abs(y - current.y()) > 2 * unit) {
                    const QRectF span = QRectF(current, target).normalized();
                    const QPointF upper(span.center().x(), span.top() + 1);
                    const QPointF lower(span.center().x(), span.bottom() - 1);
                    // The control point near the starting height has to come first, so that the
                    // curve leaves and arrives almost level. Since y grows downwards, upper comes
                    // first when the score falls.
                    if (current.y() <= target.y())
                        path.cubicTo(upper, lower, target);
                    else
                        path.cubicTo(lower, upper, target);
                } else {
                    path.lineTo(target);
                }
            } else {
                if (!Utils::fuzzyEqual(y, current.y()))
                    path.lineTo(r.left(), y);
                path.lineTo(r.right(), y);
            }
            ++points;
        }
        // Skipping before colorOf is called means that an empty row uses up neither a palette
        // colour nor a band; drawn lets the next name move up.
        if (points == 0)
            continue;
        // Returns to the baseline at the right edge. The closed copy is filled and this open path
        // is stroked, so no line is drawn along the baseline.
        path.lineTo(width, bandHeight);

        const QColor color = colorOf(pair.first);
        QPainterPath closed = path;
        closed.closeSubpath();
        auto *fill = new QGraphicsPathItem(closed, graph);
        fill->setBrush(QBrush(color, Qt::SolidPattern));
        fill->setPen(Qt::NoPen);
        // Opacity passes on to child items, so the outline, which carries the label, is a sibling
        // of the fill and not its child.
        fill->setOpacity(0.3);
        fill->setPos(0, drawn * bandHeight);

        auto *outline = new QGraphicsPathItem(path, graph);
        outline->setBrush(Qt::NoBrush);
        outline->setPen(QPen(QBrush(color), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        outline->setPos(fill->pos());

        auto *label = new QGraphicsSimpleTextItem(labelOf(pair.first, pair.second), outline);
        const QRectF textRect = label->boundingRect();
        label->setPos(4, (bandHeight - textRect.height()) / 3);
        auto *backdrop = new QGraphicsRectItem(textRect.adjusted(-4, -4, 4, 4), outline);
        backdrop->setPos(label->pos());
        backdrop->setZValue(-1);
        backdrop->setBrush(QBrush(color, Qt::SolidPattern));
        backdrop->setOpacity(0.2);

        ++drawn;
    }
    return graph;
}

QGraphicsRectItem *StatisticsReportTimeline::createCharacterPresenceGraph(
    const StatisticsReport *report, QGraphicsItem *content, const QGraphicsRectItem *sceneBar) const
{
    const Presence presence = evalCharacterPresence(report);
    const QList<ScreenplayElement *> elements = report->sceneElements();
    const QList<StatisticsReport::Distribution> dialogues = report->dialogueDistribution();
    const Structure *structure = report->document()->structure();
    QTextDocument *paginated = report->paginatedDocument();

    int paletteIndex = 0;
    auto colorOf = [structure, &paletteIndex](const QString &name) {
        const Character *character
            = structure != nullptr ? structure->findCharacter(name) : nullptr;
        const QColor color = character != nullptr ? character->color() : QColor(Qt::transparent);
        // Transparent and white count as having no colour, as does a name without a character. The
        // index advances for such names alone, so they take successive palette colours in drawing
        // order.
        if (color == QColor(Qt::transparent) || color == QColor(Qt::white))
            return StatisticsReport::pickColor(paletteIndex++, false, 0);
        return color;
    };
    auto labelOf = [&](const QString &name, const QList<int> &values) {
        // i runs over values, which evalPresence filled from the same scene list, so
        // elements.at(i) is the matching scene.
        QString text = presenceLabel(report, name, values, [&](int i) {
            return ScreenplayPaginator::scenePixelLength(elements.at(i)->scene(), paginated);
        });
        for (const StatisticsReport::Distribution &slice : dialogues) {
            if (slice.name == name) {
                text += QStringLiteral(", D: ") + QString::number(slice.count)
                    + QStringLiteral(", ") + StatisticsReport::roundedTimeText(slice.timeLength);
                break;
            }
        }
        return text;
    };
    return createPresenceGraph(presence, colorOf, labelOf, report, content, sceneBar, true);
}

// Draws steps, because a location's score is either 0 or 10. The running time in the label adds up
// element lengths, where the character graph adds up scene lengths.
QGraphicsRectItem *StatisticsReportTimeline::createLocationPresenceGraph(
    const StatisticsReport *report, QGraphicsItem *content, const QGraphicsRectItem *sceneBar) const
{
    const Presence presence = evalLocationPresence(report);
    const QList<ScreenplayElement *> elements = report->sceneElements();
    QTextDocument *paginated = report->paginatedDocument();

    int paletteIndex = 0;
    auto colorOf = [&paletteIndex](const QString &) {
        return StatisticsReport::pickColor(paletteIndex++, false, 1);
    };
    auto labelOf = [&](const QString &name, const QList<int> &values) {
        return presenceLabel(report, name, values, [&](int i) {
            return ScreenplayPaginator::elementPixelLength(elements.at(i), paginated);
        });
    };
    return createPresenceGraph(presence, colorOf, labelOf, report, content, sceneBar, false);
}
