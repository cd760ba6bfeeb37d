/*
 * Measures a screenplay by laying it out into a private text document, then turns the measured
 * pixel lengths into ratios, pages, times and colours for a one-page PDF or a short text with two
 * tables. Both output functions begin with paginate(), then hold a scope object that empties the
 * layout again when they return. In between, the distribution methods gather slices from the
 * screenplay or from the laid-out blocks, sum pixelLength and pass each slice to polish(), which
 * derives the remaining figures from it. They share that one document, so calling them outside
 * this window gives zero lengths or empty lists. Acts and episodes are first cut into runs of
 * scenes by a common helper.
 */
#include "reports/statisticsreport.h"

#include "core/color.h"
#include "core/progressreport.h"
#include "core/utilstmath.h"
#include "document/queldadocument.h"
#include "formatting/paginatordocumentinsights.h"
#include "formatting/scenecontent.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypaginator.h"
#include "formatting/screenplaypaginatorblockdata.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "model/screenplay/screenplaytracks.h"
#include "model/structure/structure.h"
#include "reports/reportcredit.h"
#include "reports/statisticsreportpage.h"

#include <QApplication>
#include <QJsonObject>
#include <QMap>
#include <QMetaEnum>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <cmath>

namespace {


// Clears the paginated document on every way out of an output function.
class StatisticsPaginationScope
{
public:
    // The pointer is borrowed, so the document must outlive this object. The output functions pass
    // the report's own document, which lives as long as the report.
    explicit StatisticsPaginationScope(QTextDocument *document)
        : m_document(document)
    {
    }
    // Empties the document without deleting it, so the report can fill the same object again on
    // its next run.
    ~StatisticsPaginationScope() { m_document->clear(); }

private:
    QTextDocument *m_document;
};

// Rejects null, breaks and entries without a scene, so callers may use scene() unchecked
// afterwards. Omitted entries pass; callers that must skip them test isOmitted() themselves.
bool isSceneEntry(const ScreenplayElement *element)
{
    return element != nullptr && element->elementType() == ScreenplayElement::SceneElementType
        && element->scene() != nullptr;
}

// Whether the screenplay holds a break of that type.
bool hasStatisticsBreak(const Screenplay *screenplay, int breakType)
{
    for (int row = 0; row < screenplay->elementCount(); ++row) {
        const ScreenplayElement *element = screenplay->elementAt(row);
        if (element->elementType() == ScreenplayElement::BreakElementType
            && element->breakType() == breakType)
            return true;
    }
    return false;
}

// One act or episode with its scenes. A break directly followed by another break leaves a run
// whose scene list is empty.
struct StatisticsSceneRun
{
    // Counted from 0 and restarted by restartType, so it can repeat within one list and is not the
    // position in that list.
    int number = 0;
    QList<Scene *> scenes;
};

// The scene entries cut at every break of breakType into runs numbered from 0; scenes before
// the first such break open run 0. A break of restartType (an episode, for acts) closes the
// run, and the count starts again at 0.
QList<StatisticsSceneRun> statisticsSceneRuns(
    const Screenplay *screenplay, int breakType, int restartType = -1)
{
    // With acts as breakType and episodes as restartType, the rows scene A, act break, scene B,
    // episode break, scene C give run 0 with A, run 1 with B and again run 0 with C.
    QList<StatisticsSceneRun> runs;
    bool open = false;
    // Starts at -1 so that a break standing before any scene becomes run 0 through the increment
    // below, and the scenes after it join that run.
    int number = -1;
    for (int row = 0; row < screenplay->elementCount(); ++row) {
        const ScreenplayElement *element = screenplay->elementAt(row);
        if (isSceneEntry(element)) {
            // Reached for scenes at the very start or right after a restart, where no break has
            // opened a run yet. Without this, last() below could be called on an empty list or add
            // the scene to the previous episode's last act.
            if (!open) {
                number = 0;
                runs.append(StatisticsSceneRun { number, {} });
                open = true;
            }
            runs.last().scenes.append(element->scene());
        } else if (element->elementType() == ScreenplayElement::BreakElementType) {
            if (element->breakType() == breakType) {
                runs.append(StatisticsSceneRun { ++number, {} });
                open = true;
            } else if (element->breakType() == restartType) {
                // Only closes the run; the next one is opened by whatever follows, a scene or a
                // break of breakType. An episode break with neither after it therefore adds no
                // run.
                open = false;
                number = -1;
            }
        }
    }
    return runs;
}

} // namespace

StatisticsReport::StatisticsReport(QObject *parent)
    : AbstractReportGenerator(parent)
    , m_paginatedDocument(std::make_unique<QTextDocument>())
{
}

// Defined here because the header only forward-declares QTextDocument, and unique_ptr needs the
// complete type to delete it.
StatisticsReport::~StatisticsReport() = default;

void StatisticsReport::setIncludeCharacterPresenceGraphs(bool value)
{
    // As in the other setters below, an unchanged value returns early, so the change signal means
    // a real change and property bindings do not run for nothing.
    if (m_includeCharacterPresenceGraphs == value)
        return;
    m_includeCharacterPresenceGraphs = value;
    emit includeCharacterPresenceGraphsChanged();
}

void StatisticsReport::setMaxCharacterPresenceGraphs(int value)
{
    if (m_maxCharacterPresenceGraphs == value)
        return;
    m_maxCharacterPresenceGraphs = value;
    emit maxCharacterPresenceGraphsChanged();
}

void StatisticsReport::setCharacterNames(const QStringList &value)
{
    // List comparison depends on order, so the same names in another order count as a change.
    if (m_characterNames == value)
        return;
    m_characterNames = value;
    emit characterNamesChanged();
}

void StatisticsReport::setIncludeLocationPresenceGraphs(bool value)
{
    if (m_includeLocationPresenceGraphs == value)
        return;
    m_includeLocationPresenceGraphs = value;
    emit includeLocationPresenceGraphsChanged();
}

void StatisticsReport::setConsiderPreferredGroupCategoryOnly(bool value)
{
    if (m_considerPreferredGroupCategoryOnly == value)
        return;
    m_considerPreferredGroupCategoryOnly = value;
    emit considerPreferredGroupCategoryOnlyChanged();
}

void StatisticsReport::setMaxLocationPresenceGraphs(int value)
{
    if (m_maxLocationPresenceGraphs == value)
        return;
    m_maxLocationPresenceGraphs = value;
    emit maxLocationPresenceGraphsChanged();
}

void StatisticsReport::setLocations(const QStringList &value)
{
    if (m_locations == value)
        return;
    m_locations = value;
    emit locationsChanged();
}

void StatisticsReport::paginate()
{
    // Override cursors form a stack, so this call needs the matching restore at the end. Keep any
    // new early return from slipping in between.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Clearing first means that without a document the lengths read 0 instead of those of an
    // earlier layout.
    clearPaginatedDocument();
    QueldaDocument *doc = document();
    if (doc != nullptr) {
        // A run right after a bulk change must not miss characters whose
        // names the structure has yet to gather.
        if (doc->structure() != nullptr)
            doc->structure()->updateCharacterNamesShotsTransitionsAndTagsNow();
        // Copied here and laid out on a worker, as the background paginator does: the window
        // keeps painting meanwhile.
        const QList<SceneContent> contents = SceneContent::fromScreenplay(doc->screenplay());
        // Taken as a plain JSON value before the work starts, so the worker does not read the live
        // format object.
        const QJsonObject format = ScreenplayPaginator::formatJson(doc->printFormat());
        QTextDocument *paginated = m_paginatedDocument.get();
        const qreal from = progress()->progress();
        // The lambda holds references to locals of this block, so the call must not return before
        // the worker has finished with them. When it reports failure the document is cleared, so a
        // half-finished layout is never measured.
        if (!runInBackground(
                [&contents, &format, paginated] {
                    return ScreenplayPaginator::paginateIntoDocument(contents, format, paginated);
                },
                { paginated }, from, from))
            clearPaginatedDocument();
        // The layout is about half the work.
        progress()->setProgress(from + (1 - from) / 2);
    }
    // Reached with and without a document, which keeps the cursor stack balanced.
    QApplication::restoreOverrideCursor();
}

// Keeps the QTextDocument object itself, so pointers handed out by paginatedDocument() stay valid
// and merely see an empty document.
void StatisticsReport::clearPaginatedDocument()
{
    m_paginatedDocument->clear();
}

Screenplay *StatisticsReport::documentScreenplay() const
{
    const QueldaDocument *doc = document();
    return doc != nullptr ? doc->screenplay() : nullptr;
}

QList<ScreenplayElement *> StatisticsReport::sceneElements(bool headingsOnly) const
{
    const Screenplay *screenplay = documentScreenplay();
    if (screenplay == nullptr)
        return {};
    // Breaks drop out through the null scene test, which must stay first because the later
    // conditions rely on it before reading the heading.
    return screenplay->getFilteredElements([headingsOnly](ScreenplayElement *element) {
        return element->scene() != nullptr && !element->isOmitted()
            && (!headingsOnly || element->scene()->heading()->isEnabled());
    });
}

double StatisticsReport::pixelLength() const
{
    // An empty document still lays out one empty line; nothing paginated is no length.
    if (m_paginatedDocument->isEmpty())
        return 0;
    return ScreenplayPaginator::documentPixelLength(m_paginatedDocument.get());
}

double StatisticsReport::pageCount() const
{
    return pixelToPageLength(pixelLength());
}

QTime StatisticsReport::timeLength() const
{
    return pixelToTimeLength(pixelLength());
}

double StatisticsReport::pixelToPageLength(double pixels) const
{
    return ScreenplayPaginator::pixelToPageLength(pixels, m_paginatedDocument.get());
}

QTime StatisticsReport::pixelToTimeLength(double pixels) const
{
    ScreenplayFormat *format = document() != nullptr ? document()->printFormat() : nullptr;
    return ScreenplayPaginator::pixelToTimeLength(pixels, format, m_paginatedDocument.get());
}

QString StatisticsReport::percentText(double ratio)
{
    // A ratio of 0.125 gives 12.5, which rounds to "13%". Since each slice is rounded on its own,
    // the shown percentages of a list need not add up to exactly 100.
    return QString::number(qint64(std::round(ratio * 100.0))) + QLatin1Char('%');
}

QTime StatisticsReport::roundToMinute(const QTime &time)
{
    if (!time.isValid())
        return time;
    // Built from hour and minute alone, which is what drops the seconds and milliseconds.
    QTime ret(time.hour(), time.minute());
    // The comparison is strict: 00:01:30 stays at one minute, while 00:01:31 becomes two.
    if (time.second() > 30)
        ret = ret.addSecs(60);
    return ret;
}

QString StatisticsReport::roundedTimeText(const QTime &time)
{
    return Utils::TMath::timeLengthString(roundToMinute(time));
}

// Call it after pixelLength has its final sum, because nothing here is updated later. A slice of
// 250 pixels in a layout of 1000 gets ratio 0.25 and "25%". Name, count and colour are left alone.
void StatisticsReport::polish(Distribution &slice) const
{
    const double total = pixelLength();
    // The test avoids dividing by zero when nothing is paginated.
    slice.ratio = total > 0 ? slice.pixelLength / total : 0.0;
    slice.percent = percentText(slice.ratio);
    slice.pageLength = pixelToPageLength(slice.pixelLength);
    slice.timeLength = pixelToTimeLength(slice.pixelLength);
}

void StatisticsReport::normalizeRatios(QList<Distribution> &slices)
{
    double sum = 0;
    for (const Distribution &slice : std::as_const(slices))
        sum += slice.ratio;
    // Dividing by a sum near zero would blow the ratios up, so such a list is left as it is.
    if (std::abs(sum) <= 1e-12 || sum < 0)
        return;
    // Ratios 0.3 and 0.1 become 0.75 and 0.25, with the percent texts rewritten to match. Pixel,
    // page and time lengths keep their measured values.
    for (Distribution &slice : slices) {
        slice.ratio /= sum;
        slice.percent = percentText(slice.ratio);
    }
}

// Returns one slice per act in screenplay order, with act numbers starting again in each episode.
// The ratios are shares of the whole layout, not of the episode.
QList<StatisticsReport::Distribution> StatisticsReport::actDistribution() const
{
    QList<Distribution> ret;
    Screenplay *screenplay = documentScreenplay();
    if (screenplay == nullptr)
        return ret;
    // A non-null screenplay implies a non-null document here, because documentScreenplay() returns
    // null without one.
    const Structure *structure = document()->structure();

    // Without this test a screenplay that has scenes but no act breaks would come back as a single
    // act, since the scenes alone open run 0.
    if (!hasStatisticsBreak(screenplay, Screenplay::Act))
        return ret;

    // The act names are looked up under the upper-cased category name; an unknown category or a
    // missing structure gives an empty list, and the numbered names below take over.
    const QStringList names = structure != nullptr
        ? structure->categoryActNames()
              .value(structure->preferredGroupCategory().toUpper())
              .toStringList()
        : QStringList();
    // With three names in the list, number 2 takes the third one and number 3 falls back to "ACT
    // 4".
    auto actName = [&names](int i) {
        return i >= 0 && i < names.size() ? names.at(i) : QStringLiteral("ACT %1").arg(i + 1);
    };

    const QList<StatisticsSceneRun> acts
        = statisticsSceneRuns(screenplay, Screenplay::Act, Screenplay::Episode);

    const bool hasEpisodes = screenplay->episodeCount() >= 1;
    const QList<QColor> actColors = colorPalette(4);
    const QList<QColor> episodeColors = colorPalette(3);
    // Base colour of the first episode. The episode palette is entered at its second colour, for
    // the second episode, and its first colour comes up only after the palette has wrapped round.
    QColor base(94, 54, 138);
    int episode = 0;
    for (int k = 0; k < acts.size(); ++k) {
        const StatisticsSceneRun &act = acts.at(k);
        Distribution slice;
        slice.name = actName(act.number);
        if (!hasEpisodes) {
            slice.color = actColors.at(k % 2);
        } else {
            // The first act of every episode after the first takes the next episode colour.
            if (k >= 1 && act.number == 0) {
                // For act numbers 0, 1, 0, 1, 0 the third slice takes palette entry 1 and the
                // fifth takes entry 2.
                base = episodeColors.at((episode + 1) % episodeColors.size());
                ++episode;
            }
            // The shade follows the position in the whole list, not the act number, so adjacent
            // acts of an episode always alternate.
            const bool odd = k % 2 == 1;
            // QColor::lighter() takes a percentage where 100 means unchanged. Dark bases get the
            // larger factors, 200 and 240, and light ones 120 and 150.
            const int factor = Utils::Color::isLight(base) ? (odd ? 150 : 120) : (odd ? 240 : 200);
            slice.color = base.lighter(factor);
        }
        for (Scene *scene : act.scenes)
            slice.pixelLength
                += ScreenplayPaginator::scenePixelLength(scene, m_paginatedDocument.get());
        polish(slice);
        ret.append(slice);
    }
    return ret;
}

QList<StatisticsReport::Distribution> StatisticsReport::episodeDistribution() const
{
    QList<Distribution> ret;
    Screenplay *screenplay = documentScreenplay();
    if (screenplay == nullptr)
        return ret;

    // As with acts, a screenplay without such a break has no breakdown at all rather than one
    // slice covering everything.
    if (!hasStatisticsBreak(screenplay, Screenplay::Episode))
        return ret;

    const QList<StatisticsSceneRun> episodes = statisticsSceneRuns(screenplay, Screenplay::Episode);
    const QList<QColor> colors = colorPalette(0);
    for (int k = 0; k < episodes.size(); ++k) {
        const StatisticsSceneRun &episode = episodes.at(k);
        Distribution slice;
        // Scenes ahead of the first episode break make up "Episode 1", and that break then opens
        // "Episode 2". If the break comes before any scene, it opens "Episode 1" itself.
        slice.name = QStringLiteral("Episode %1").arg(episode.number + 1);
        for (Scene *scene : episode.scenes)
            slice.pixelLength
                += ScreenplayPaginator::scenePixelLength(scene, m_paginatedDocument.get());
        slice.color = colors.at(k % 2);
        polish(slice);
        ret.append(slice);
    }
    return ret;
}

// Sums each character's dialogue over all scenes that are not omitted. The ratios are shares of
// the whole layout and are not normalized, so action and headings keep them from adding up to 1.
QList<StatisticsReport::Distribution> StatisticsReport::dialogueDistribution() const
{
    QList<Distribution> ret;
    Screenplay *screenplay = documentScreenplay();
    if (screenplay == nullptr)
        return ret;

    QMap<QString, Distribution> slices;
    for (int row = 0; row < screenplay->elementCount(); ++row) {
        ScreenplayElement *element = screenplay->elementAt(row);
        if (!isSceneEntry(element) || element->isOmitted())
            continue;
        const QHash<QString, QList<SceneElement *>> dialogues
            = element->scene()->dialogueElements();
        for (auto it = dialogues.constBegin(); it != dialogues.constEnd(); ++it) {
            // Creates a zeroed slice the first time a name turns up, and later scenes add to the
            // same one. The map is keyed by name, so the hash order within a scene does not
            // matter.
            Distribution &slice = slices[it.key()];
            for (SceneElement *paragraph : it.value()) {
                slice.pixelLength += ScreenplayPaginator::paragraphPixelLength(
                    paragraph, m_paginatedDocument.get());
                ++slice.count;
            }
        }
    }

    for (auto it = slices.begin(); it != slices.end(); ++it) {
        polish(it.value());
        it.value().name = it.key();
        ret.append(it.value());
    }
    // Largest share first. It has to come after polish(), which sets the ratio; std::sort gives no
    // promise about the order of equal ratios.
    std::sort(ret.begin(), ret.end(),
        [](const Distribution &a, const Distribution &b) { return a.ratio > b.ratio; });
    return ret;
}

// One slice per scene with an enabled heading; a scene without one counts towards the slice before
// it. Scenes of 300 pixels with a heading, 100 without and 200 with give slices of 400 and 200.
QList<StatisticsReport::Distribution> StatisticsReport::sceneDistribution() const
{
    QList<Distribution> ret;
    Screenplay *screenplay = documentScreenplay();
    if (screenplay == nullptr)
        return ret;

    for (int row = 0; row < screenplay->elementCount(); ++row) {
        ScreenplayElement *element = screenplay->elementAt(row);
        if (!isSceneEntry(element) || element->isOmitted())
            continue;
        Scene *scene = element->scene();
        if (scene->heading()->isEnabled()) {
            Distribution slice;
            slice.name = element->resolvedSceneNumber();
            slice.color = scene->color();
            // Appended before measuring, because the length is added to the last slice in both
            // cases.
            ret.append(slice);
        } else if (ret.isEmpty()) {
            // A leading scene without a heading has no slice to join, so it gets an unnamed,
            // transparent one. This also keeps last() from being called on an empty list.
            ret.append(Distribution());
        }
        ret.last().pixelLength
            += ScreenplayPaginator::scenePixelLength(scene, m_paginatedDocument.get());
    }

    // Polished only now, since a later scene without a heading can still lengthen an earlier
    // slice.
    for (Distribution &slice : ret)
        polish(slice);
    return ret;
}

// Works on the laid-out blocks instead of the scenes, grouping them by paragraph type. With
// actionVsDialogue, the types listed below are folded into Action.
QList<StatisticsReport::Distribution> StatisticsReport::paragraphTypeDistribution(
    bool actionVsDialogue) const
{
    QList<Distribution> ret;
    QTextDocument *paginated = m_paginatedDocument.get();
    if (paginated->isEmpty() || PaginatorDocumentInsights::fromDocument(paginated).isEmpty())
        return ret;

    QMap<int, Distribution> slices;
    for (QTextBlock block = paginated->begin(); block.isValid(); block = block.next()) {
        const ScreenplayPaginatorBlockData *data = ScreenplayPaginatorBlockData::get(block);
        // Blocks without paginator data have no paragraph type and are left out of the sums.
        if (data == nullptr)
            continue;
        Distribution &slice = slices[data->type];
        ++slice.count;
        slice.pixelLength += ScreenplayPaginator::blockRangePixelLength(block, block, paginated);
    }

    if (actionVsDialogue) {
        // Indexing creates the Action slice even if the screenplay has no action paragraph, so the
        // folded lengths always have a place to go. The reference survives the removals below
        // because they take out other keys.
        Distribution &action = slices[SceneElement::Action];
        for (int type : { SceneElement::Shot, SceneElement::Heading, SceneElement::Character,
                 SceneElement::Transition, SceneElement::Parenthetical }) {
            // value() yields a zero length for a type that does not occur, without adding it to
            // the map.
            action.pixelLength += slices.value(type).pixelLength;
            slices.remove(type);
        }
    }

    // The names shown are the enumerator names themselves, so renaming a SceneElement type changes
    // the report's text. The slices come out in the order of the enum values, not by size.
    const QMetaEnum types = QMetaEnum::fromType<SceneElement::Type>();
    for (auto it = slices.begin(); it != slices.end(); ++it) {
        Distribution slice = it.value();
        polish(slice);
        slice.name = QString::fromLatin1(types.valueToKey(it.key()));
        ret.append(slice);
    }
    // The blocks counted need not cover the whole layout, so the ratios are rescaled to shares of
    // the counted blocks.
    normalizeRatios(ret);
    return ret;
}

void StatisticsReport::startPageSteps(int count) const
{
    ProgressReport *report = progress();
    // Nine tenths of the remaining progress are shared out, leaving the rest for the work after
    // the page steps. At progress 0.6 with 9 steps, each step is 0.04. A count of 0 gives a step
    // of 0 instead of a division by zero.
    report->setProgressStep(count > 0 ? (1 - report->progress()) * 0.9 / count : 0);
}

// Advances by the step that startPageSteps() set, so that has to be called first.
void StatisticsReport::pageStep() const
{
    progress()->tick();
}

QList<QColor> StatisticsReport::colorPalette(int kind)
{
    switch (kind) {
    case 0:
    case 4:
        // The act and episode breakdowns index these palettes with k % 2, so both kinds need at
        // least two colours.
        return { QColor(94, 54, 138), QColor(232, 191, 90) };
    case 2:
        return ScreenplayTracks::defaultColors();
    case 3:
        return { QColor(0, 90, 158), QColor(218, 56, 49), QColor(0, 120, 100), QColor(106, 76, 156),
            QColor(242, 148, 0), QColor(128, 130, 133), QColor(139, 69, 19), QColor(23, 143, 173),
            QColor(255, 105, 180), QColor(60, 179, 113), QColor(70, 130, 180), QColor(210, 105, 30),
            QColor(255, 215, 0), QColor(176, 48, 96), QColor(0, 191, 255), QColor(154, 205, 50),
            QColor(255, 69, 0), QColor(32, 178, 170), QColor(147, 112, 219), QColor(218, 165, 32) };
    // Any kind not listed above, including 1, gets these five colours.
    default:
        return { QColor(134, 72, 121), QColor(255, 193, 7), QColor(76, 175, 80),
            QColor(3, 169, 244), QColor(255, 87, 34) };
    }
}

QColor StatisticsReport::pickColor(int index, bool cycle, int kind)
{
    const QList<QColor> palette = colorPalette(kind);
    const int n = int(palette.size());
    if (n == 0)
        return QColor(Qt::transparent);
    // std::abs keeps a negative index inside the palette: -3 picks entry 3. Such an index is below
    // n, so it is returned unshaded.
    const QColor c = palette.at(std::abs(index) % n);
    if (cycle || index < n)
        return c;
    // Number of full rounds already made. With five colours, index 7 is entry 2 in round 1 and is
    // lightened by 150; index 12 is entry 2 in round 2 and is darkened by 200. The factor grows by
    // 50 each round, so repeats of a colour move further from it.
    const int x = index / n;
    const int factor = (x + 2) * 50;
    return x % 2 == 1 ? c.lighter(factor) : c.darker(factor);
}

bool StatisticsReport::directPrintToPdf(QPdfWriter *writer)
{
    paginate();
    // Must follow paginate() and come before the page. Locals are destroyed in reverse order, so
    // the page goes first, while the layout it was built on is still filled.
    StatisticsPaginationScope scope(m_paginatedDocument.get());

    auto page = std::make_unique<StatisticsReportPage>(this);
    page->setWatermark(watermark());
    page->setComment(comment());
    page->addStandardItems(PdfExportableGraphicsScene::FooterLayer
        | PdfExportableGraphicsScene::WatermarkOverlayLayer
        | PdfExportableGraphicsScene::OmitCreatorLine);
    const QString screenplayTitle = document()->screenplay()->title();
    page->setTitle(screenplayTitle + QStringLiteral(" - Statistics"));
    return page->exportToPdf(writer);
}

bool StatisticsReport::doGenerate(QTextDocument *textDocument)
{
    // All the figures written below are read from this layout, so it has to come before the first
    // distribution or page count.
    paginate();
    StatisticsPaginationScope scope(m_paginatedDocument.get());

    QueldaDocument *doc = document();
    Screenplay *screenplay = doc->screenplay();

    QTextCharFormat baseFormat;
    if (ScreenplayFormat *format = doc->printFormat())
        baseFormat.setFontFamilies({ format->defaultFont().family() });
    // Only the font family comes from the print format; the sizes in this text are fixed. The
    // title format is copied from this one afterwards and so inherits the family.
    baseFormat.setFontPointSize(12);

    QTextCharFormat titleFormat = baseFormat;
    titleFormat.setFontPointSize(24);
    titleFormat.setFontCapitalization(QFont::AllUppercase);
    titleFormat.setFontWeight(700);
    titleFormat.setFontUnderline(true);

    QTextBlockFormat titleBlockFormat;
    titleBlockFormat.setAlignment(Qt::AlignHCenter);

    QTextCursor cursor(textDocument);
    cursor.setBlockFormat(titleBlockFormat);
    // Formats the document's existing first block itself, while the next call sets the format for
    // text typed at the cursor.
    cursor.setBlockCharFormat(titleFormat);
    cursor.setCharFormat(titleFormat);
    const QString title = screenplay->title();
    cursor.insertText(title.isEmpty() ? QStringLiteral("Untitled Screenplay") : title);
    cursor.insertBlock(titleBlockFormat, titleFormat);
    cursor.insertText(QStringLiteral("Key Statistics"));

    QTextBlockFormat creditBlockFormat;
    creditBlockFormat.setAlignment(Qt::AlignHCenter);
    creditBlockFormat.setBottomMargin(20);
    cursor.insertBlock(creditBlockFormat, baseFormat);
    cursor.setCharFormat(baseFormat);
    ReportCredit::insert(cursor);

    QTextTableFormat tableFormat;
    tableFormat.setCellSpacing(0);
    tableFormat.setCellPadding(5);
    tableFormat.setBorder(3);
    tableFormat.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    // Header rows are repeated when a table runs over a page break, which matters for a long
    // character list.
    tableFormat.setHeaderRowCount(1);

    const QList<Distribution> ratios = paragraphTypeDistribution(true);
    // Two fixed rows for pages and scenes, then three for the paragraph ratios. The second column
    // holds the value and the third a note on the page count.
    QTextTable *keyNumbers = cursor.insertTable(5, 3, tableFormat);
    auto cellCursor = [](QTextTable *table, int row, int column) {
        return table->cellAt(row, column).firstCursorPosition();
    };
    cellCursor(keyNumbers, 0, 0).insertText(QStringLiteral("Page Count: "));
    // A started page counts as a whole one, so 12.1 pages are shown as 13.
    cellCursor(keyNumbers, 0, 1).insertText(QString::number(qint64(std::ceil(pageCount()))));
    cellCursor(keyNumbers, 0, 2)
        .insertHtml(QStringLiteral(
            "<font size=\"-2\">Page count may change in generated PDFs of the screenplay.</font>"));
    cellCursor(keyNumbers, 1, 0).insertText(QStringLiteral("Number Of Scenes: "));
    cellCursor(keyNumbers, 1, 1).insertText(QString::number(screenplay->sceneCount()));
    // The second condition stops at the table's last row, so no more than three ratios are
    // written. With fewer, the remaining rows stay blank.
    for (int i = 0; i < ratios.size() && i + 2 < keyNumbers->rows(); ++i) {
        cellCursor(keyNumbers, i + 2, 0).insertText(ratios.at(i).name + QStringLiteral(": "));
        cellCursor(keyNumbers, i + 2, 1).insertText(ratios.at(i).percent);
    }

    // This position is still inside the last cell. The cursor has to move out before the next
    // block is inserted, or the character table would be nested in that cell.
    cursor = keyNumbers->lastCursorPosition();
    cursor.movePosition(QTextCursor::Down);
    cursor.insertBlock();

    const QList<Distribution> dialogues = dialogueDistribution();
    // One row more than there are characters, for the header. Without dialogue only the header row
    // remains.
    QTextTable *dialogueTable = cursor.insertTable(int(dialogues.size()) + 1, 3, tableFormat);
    cellCursor(dialogueTable, 0, 0).insertHtml(QStringLiteral("<b>Character</b>"));
    cellCursor(dialogueTable, 0, 1).insertHtml(QStringLiteral("<b>Dialogue Count</b>"));
    cellCursor(dialogueTable, 0, 2).insertHtml(QStringLiteral("<b>Dialogue Percent</b>"));
    QTextBlockFormat rightAligned;
    rightAligned.setAlignment(Qt::AlignRight);
    for (int i = 0; i < dialogues.size(); ++i) {
        const Distribution &slice = dialogues.at(i);
        cellCursor(dialogueTable, i + 1, 0).insertText(slice.name);
        QTextCursor countCursor = cellCursor(dialogueTable, i + 1, 1);
        // The alignment belongs to the cell's block, so it is set for each number cell separately;
        // the header cells and names keep the default.
        countCursor.setBlockFormat(rightAligned);
        countCursor.insertText(QString::number(slice.count));
        QTextCursor percentCursor = cellCursor(dialogueTable, i + 1, 2);
        percentCursor.setBlockFormat(rightAligned);
        percentCursor.insertText(slice.percent);
    }
    return true;
}
