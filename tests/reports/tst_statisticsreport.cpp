/*
 * Exercises the statistics report at three levels: the numbers it derives from a screenplay, the
 * text and PDF it writes, and the graphics items it draws. The builders near the top fill the
 * shared QueldaDocument::instance() with small screenplays whose counts are known, and a
 * stack-built report then reads that document. Page lengths exist only after paginate(), so tests
 * that compare lengths call it after building the screenplay and before asking for distributions,
 * spans or presence. Helpers such as ratio normalising, track packing and ruler ticks are called
 * directly with hand-made values, without any screenplay. Since the document outlives each test,
 * the builders clear it before adding scenes.
 */
#include "../interchange/interchangetesting.h"
#include "core/aggregation.h"
#include "core/color.h"
#include "core/errorreport.h"
#include "model/screenplay/screenplaytracks.h"
#include "model/structure/character.h"
#include "reports/statisticsreport.h"
#include "reports/statisticsreportgraphvlegend.h"
#include "reports/statisticsreportkeynumbers.h"
#include "reports/statisticsreportsceneheadingstats.h"
#include "reports/statisticsreporttimeline.h"
#include "reporttesting.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QGraphicsPathItem>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QPdfDocument>
#include <QPointer>
#include <QStackedBarSeries>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

#include <numeric>

using namespace InterchangeTesting;
using namespace ReportTesting;

using Distribution = StatisticsReport::Distribution;
using Timeline = StatisticsReportTimeline;

namespace {

// Gives tests the report's text form.
class OpenStatistics : public StatisticsReport
{
public:
    // Binds the report to the same document singleton that the builders fill, so a test can create
    // it on the stack without going through the report factory.
    OpenStatistics() { setDocument(QueldaDocument::instance()); }
    using StatisticsReport::doGenerate;
};

// The structure derives its location list on a later turn.
void settleStructure()
{
    const Structure *structure = QueldaDocument::instance()->structure();
    // The macro keeps the event loop turning until a location appears or 30 seconds pass. A
    // failure returns only from this helper, so the calling test is marked as failed but still
    // runs on. A screenplay without any location would wait out the full time.
    QTRY_VERIFY_WITH_TIMEOUT(!structure->allLocations().isEmpty(), 30000);
}

// Two acts, one of them empty, in one run without episodes:
//   HARBOUR (ANNA x3, BEN x1), disabled heading (ANNA), | act |, | act |, MARKET (BEN),
//   an omitted scene where only CARL speaks.
void buildActs()
{
    // The singleton may still hold the scenes of an earlier test, and every expected count below
    // assumes an empty start.
    clearDocument();
    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    screenplay->setTitle(QStringLiteral("Harbour Lights"));
    // Set explicitly because spansAndPacking() switches the shared structure to another category.
    QueldaDocument::instance()->structure()->setPreferredGroupCategory(QStringLiteral("None"));
    // Row 0. Three speeches by ANNA and one by BEN are the base of the later totals: with the next
    // scene ANNA has 3 + 1 = 4, and with the market scene BEN has 1 + 1 = 2.
    addScene(QStringLiteral("EXT. HARBOUR - NIGHT"),
        { QStringLiteral("Action:The water is black and still under the lamps."),
            QStringLiteral("Character:ANNA"), QStringLiteral("Dialogue:Late again."),
            QStringLiteral("Character:ANNA"), QStringLiteral("Dialogue:As always."),
            QStringLiteral("Character:BEN"), QStringLiteral("Dialogue:Sorry."),
            QStringLiteral("Character:ANNA"), QStringLiteral("Dialogue:Come.") });
    // Row 1. The empty heading makes this the scene that has no slice of its own in the scene
    // distribution, yet still counts for dialogues and presence.
    addScene(QString(), { QStringLiteral("Character:ANNA"), QStringLiteral("Dialogue:This way.") });
    // Rows 2 and 3. Nothing lies between the two breaks, which is how ACT 2 comes to exist with
    // zero length.
    screenplay->addBreakElement(Screenplay::Act);
    screenplay->addBreakElement(Screenplay::Act);
    addScene(QStringLiteral("INT. MARKET - DAY"),
        { QStringLiteral("Action:Stalls. Noise. Fish on ice."), QStringLiteral("Character:BEN"),
            QStringLiteral("Dialogue:Two of those.") });
    // Row 5. CARL speaks nowhere else, so his name in a result would show that an omitted scene
    // was counted.
    ScreenplayElement *omitted = addScene(QStringLiteral("INT. BACK ROOM - DAY"),
        { QStringLiteral("Character:CARL"), QStringLiteral("Dialogue:Nobody sees this.") });
    omitted->setOmitted(true);
    // Scene slices are named by scene number, so the numbers are evaluated once all elements,
    // including the omitted one, are in place.
    screenplay->evaluateSceneNumbers();
    settleStructure();
}

// Scenes in three episodes, the first scene before any break.
void buildEpisodes()
{
    clearDocument();
    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    QueldaDocument::instance()->structure()->setPreferredGroupCategory(QStringLiteral("None"));
    // With no break in front of it, this scene tests the implicit start: it has to end up in
    // Episode 1 and ACT 1 all the same.
    addScene(QStringLiteral("INT. ONE - DAY"), { QStringLiteral("Action:First.") });
    screenplay->addBreakElement(Screenplay::Episode);
    addScene(QStringLiteral("INT. TWO - DAY"), { QStringLiteral("Action:Second.") });
    // Gives the second episode two acts and two scenes. Reading the breaks in order yields the
    // acts 1 | 1, 2 | 1, and an Episode 2 that is longer than Episode 1.
    screenplay->addBreakElement(Screenplay::Act);
    addScene(QStringLiteral("INT. THREE - DAY"), { QStringLiteral("Action:Third.") });
    screenplay->addBreakElement(Screenplay::Episode);
    addScene(QStringLiteral("INT. FOUR - DAY"), { QStringLiteral("Action:Fourth.") });
    screenplay->evaluateSceneNumbers();
    settleStructure();
}

// Reduces slices to their names so that one comparison checks the number, the labels and the order
// together.
QStringList names(const QList<Distribution> &slices)
{
    QStringList ret;
    for (const Distribution &slice : slices)
        ret << slice.name;
    return ret;
}

// Callers compare the result with 1.0 within a tolerance, since a sum of rounded fractions need
// not be exact.
double ratioSum(const QList<Distribution> &slices)
{
    double sum = 0;
    for (const Distribution &slice : slices)
        sum += slice.ratio;
    return sum;
}

// Walks depth first and puts each item before its own children, leaving out the item passed in.
// Siblings keep the stacking order of childItems(), so a search through the result meets graphs in
// the order they are drawn.
QList<QGraphicsItem *> descendants(const QGraphicsItem *item)
{
    QList<QGraphicsItem *> ret;
    const QList<QGraphicsItem *> children = item->childItems();
    for (QGraphicsItem *child : children) {
        ret << child;
        ret << descendants(child);
    }
    return ret;
}

// Looks exactly two levels down, at the text items that are direct children of the cells. A hidden
// label adds an empty string instead of being skipped, so the list still shows how many labels
// exist.
QStringList cellTexts(const QGraphicsItem *bar)
{
    QStringList ret;
    const QList<QGraphicsItem *> cells = bar->childItems();
    for (const QGraphicsItem *cell : cells) {
        for (const QGraphicsItem *child : cell->childItems()) {
            if (const auto *text = qgraphicsitem_cast<const QGraphicsTextItem *>(child))
                ret << (text->isVisible() ? text->toPlainText() : QString());
        }
    }
    return ret;
}

// Sets only what packing looks at here, the name and the horizontal range; the other fields keep
// their defaults.
Timeline::TrackSpan span(const QString &name, double start, double end)
{
    Timeline::TrackSpan ret;
    ret.name = name;
    ret.start = start;
    ret.end = end;
    return ret;
}

// Derives the rest from the arguments: the scene number is the index plus one and 100 pixels make
// a page. So record(2, 900, 3) is scene "3" with 9.0 pages, which is the text pulloutPicks()
// expects.
Timeline::ScenePullout record(int index, double pixels, int characters)
{
    Timeline::ScenePullout ret;
    ret.index = index;
    ret.sceneNumber = QString::number(index + 1);
    ret.pixelLength = pixels;
    ret.characterCount = characters;
    ret.pageLength = pixels / 100;
    return ret;
}

} // namespace

// Qt Test calls the private slots in the order of their declaration. A slot ending in _data
// supplies the rows for the slot of the same name, which then runs once per row.
class tst_StatisticsReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void identityAndOptions();
    void pickColor_data();
    void pickColor();
    void polishAndNormalize();
    void timeRounding_data();
    void timeRounding();

    void actDistribution();
    void episodeDistribution();
    void sceneDialogueAndParagraphTypes();
    void keyNumbers();
    void textForm();
    void onePagePdf();
    void degenerateScreenplays_data();
    void degenerateScreenplays();

    void placeBeside_data();
    void placeBeside();
    void legendStacksEntries();
    void momentsAndLocationsMerge();
    void headingWithoutMomentKeepsBarsInPlace();

    void rulerTicks_data();
    void rulerTicks();
    void barCellsFollowLengths();
    void cellLabelFallsBack();
    void spansAndPacking();
    void pulloutPicks();
    void presence();
    void presenceGraphsPerSlice();

private:
    // Receives the generated reports and is removed with its contents when the test object is
    // destroyed.
    QTemporaryDir m_dir;
};

// Runs once before the other slots, so the application name and version are the same for every
// report made here.
void tst_StatisticsReport::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quelda"));
    QCoreApplication::setApplicationVersion(QStringLiteral("3.2.0"));
}

void tst_StatisticsReport::identityAndOptions()
{
    StatisticsReport report;
    QCOMPARE(report.title(), QStringLiteral("Statistics Report"));
    QVERIFY(report.singlePageReport());
    QVERIFY(report.requiresConfiguration());
    QStringList fields;
    // The names are collected in declaration order and compared as a whole list, so adding,
    // removing or moving an option in the report's configuration fails this test.
    for (const Utils::ObjectConfigField &field : report.configuration().fields)
        fields << field.name;
    QCOMPARE(fields,
        QStringList({ "watermark", "comment", "includeCharacterPresenceGraphs",
            "maxCharacterPresenceGraphs", "characterNames", "includeLocationPresenceGraphs",
            "considerPreferredGroupCategoryOnly", "maxLocationPresenceGraphs", "locations" }));

    // The second call passes an equal list. One signal for two calls shows that the setter
    // compares before it notifies.
    QSignalSpy spy(&report, &StatisticsReport::locationsChanged);
    report.setLocations({ QStringLiteral("HARBOUR") });
    report.setLocations({ QStringLiteral("HARBOUR") });
    QCOMPARE(spy.count(), 1);

    // Checks that the factory finds the class by its title. The QPointer turns null by itself once
    // the report is deleted, so no dangling pointer stays behind after discard().
    QPointer<AbstractReportGenerator> made
        = QueldaDocument::instance()->createReportGenerator(QStringLiteral("Statistics Report"));
    QVERIFY(qobject_cast<StatisticsReport *>(made.data()) != nullptr);
    made->discard();
}

// The rows for kind 0 follow from a palette of two colours. Index 2 is slot 2 % 2 = 0 in the
// second round and comes out lighter; index 4 is slot 0 again, in the third round, and comes out
// darker.
void tst_StatisticsReport::pickColor_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("cycle");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QColor>("expected");

    const QColor purple(94, 54, 138);
    QTest::newRow("first") << 0 << false << 0 << purple;
    QTest::newRow("second") << 1 << false << 0 << QColor(232, 191, 90);
    QTest::newRow("second round lightens") << 2 << false << 0 << purple.lighter(150);
    QTest::newRow("third round darkens") << 4 << false << 0 << purple.darker(200);
    // Same index as the row before, but with cycling on the palette simply repeats, so the round
    // has no effect.
    QTest::newRow("cycle never shades") << 4 << true << 0 << purple;
    // The magnitude 3 gives slot 3 % 2 = 1. The colour is expected unshaded, although a positive 3
    // would already lie in the second round.
    QTest::newRow("negative picks by magnitude") << -3 << false << 0 << QColor(232, 191, 90);
    QTest::newRow("act palette") << 1 << false << 4 << QColor(232, 191, 90);
    QTest::newRow("episode palette") << 1 << false << 3 << QColor(218, 56, 49);
    QTest::newRow("default palette") << 0 << false << 1 << QColor(134, 72, 121);
    // A kind that matches no palette still has to give a usable colour, here the fifth of the
    // fallback list.
    QTest::newRow("unknown kind") << 4 << false << 9 << QColor(255, 87, 34);
    QTest::newRow("track palette") << 0 << false << 2 << ScreenplayTracks::defaultColors().first();
}

void tst_StatisticsReport::pickColor()
{
    QFETCH(int, index);
    QFETCH(bool, cycle);
    QFETCH(int, kind);
    QFETCH(QColor, expected);
    QCOMPARE(StatisticsReport::pickColor(index, cycle, kind), expected);
    // Kind 3 is the long palette of twenty, so episode colours do not need shading until the
    // twenty-first.
    QCOMPARE(StatisticsReport::colorPalette(3).size(), 20);
}

// Covers the two ways a ratio is made: polish() divides a slice's length by the report's total,
// and normalizeRatios() rescales a list so that its ratios add up to one.
void tst_StatisticsReport::polishAndNormalize()
{
    // Nothing paginated: no division by zero.
    StatisticsReport report;
    Distribution slice;
    // A real length against a total of zero is the case that would divide by zero.
    slice.pixelLength = 250;
    report.polish(slice);
    QCOMPARE(slice.ratio, 0.0);
    QCOMPARE(slice.percent, QStringLiteral("0%"));

    // The sum is 0.1 + 0.3 = 0.4, so the ratios become 0.1 / 0.4 = 0.25 and 0.3 / 0.4 = 0.75. The
    // percent texts have to be rewritten along with them.
    QList<Distribution> slices(2);
    slices[0].ratio = 0.1;
    slices[1].ratio = 0.3;
    StatisticsReport::normalizeRatios(slices);
    QCOMPARE(slices[0].ratio, 0.25);
    QCOMPARE(slices[0].percent, QStringLiteral("25%"));
    QCOMPARE(slices[1].percent, QStringLiteral("75%"));

    // With a sum of zero the list is left as it was. The percent text therefore stays empty,
    // whereas polish() writes "0%" in its own zero case.
    QList<Distribution> zeros(3);
    StatisticsReport::normalizeRatios(zeros);
    QCOMPARE(zeros[0].ratio, 0.0);
    QVERIFY(zeros[0].percent.isEmpty());

    // 12.5 percent rounds up to 13 and 37.4 rounds down to 37.
    QCOMPARE(StatisticsReport::percentText(0.125), QStringLiteral("13%"));
    QCOMPARE(StatisticsReport::percentText(0.374), QStringLiteral("37%"));
}

// Seconds are dropped up to and including 30 and add a minute from 31 on. 1:59:31 becomes 2:00 and
// reads "2h", as a part that is zero is not written; 0:59:45 has to carry from the minutes into
// the hour.
void tst_StatisticsReport::timeRounding_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("text");
    QTest::newRow("to two hours") << QTime(1, 59, 31) << QStringLiteral("2h");
    QTest::newRow("minutes only") << QTime(0, 42, 10) << QStringLiteral("42m");
    QTest::newRow("carries into the hour") << QTime(0, 59, 45) << QStringLiteral("1h");
    QTest::newRow("half a minute stays") << QTime(0, 12, 30) << QStringLiteral("12m");
    QTest::newRow("past half goes up") << QTime(0, 12, 31) << QStringLiteral("13m");
    QTest::newRow("invalid") << QTime() << QString();
}

void tst_StatisticsReport::timeRounding()
{
    QFETCH(QTime, time);
    QFETCH(QString, text);
    QCOMPARE(StatisticsReport::roundedTimeText(time), text);
}

void tst_StatisticsReport::actDistribution()
{
    buildActs();
    OpenStatistics report;
    // Lengths are measured on the paginated document. Without this call every slice would have
    // length zero and the comparisons below would fail.
    report.paginate();

    const QList<Distribution> acts = report.actDistribution();
    // The middle act has no scenes but keeps its slice, so the numbering still matches the breaks
    // in the screenplay.
    QCOMPARE(names(acts), QStringList({ "ACT 1", "ACT 2", "ACT 3" }));
    // Without episodes the acts alternate between the two act colours.
    QCOMPARE(acts[0].color, QColor(94, 54, 138));
    QCOMPARE(acts[1].color, QColor(232, 191, 90));
    // Index 2 wraps round to the first colour without the lighter shade that pickColor() gives
    // when it is not cycling.
    QCOMPARE(acts[2].color, QColor(94, 54, 138));
    QVERIFY(acts[0].pixelLength > acts[2].pixelLength);
    QVERIFY(acts[2].pixelLength > 0);
    QCOMPARE(acts[1].pixelLength, 0.0);
    QCOMPARE(acts[1].percent, QStringLiteral("0%"));
    // Without episode breaks the list is empty, rather than one episode spanning the whole
    // screenplay.
    QCOMPARE(report.episodeDistribution().size(), 0);
}

void tst_StatisticsReport::episodeDistribution()
{
    buildEpisodes();
    OpenStatistics report;
    report.paginate();

    // Two breaks give three episodes, because the scene ahead of the first break forms one of its
    // own.
    const QList<Distribution> episodes = report.episodeDistribution();
    QCOMPARE(names(episodes), QStringList({ "Episode 1", "Episode 2", "Episode 3" }));
    // Episode slices use the alternating pair, while the acts below take their base from the
    // palette of twenty, where the second entry is a different colour.
    QCOMPARE(episodes[1].color, QColor(232, 191, 90));
    QVERIFY(episodes[1].pixelLength > episodes[0].pixelLength);

    // Act names start again after every episode break; each new first act
    // switches to the next episode colour.
    const QList<Distribution> acts = report.actDistribution();
    QCOMPARE(names(acts), QStringList({ "ACT 1", "ACT 1", "ACT 2", "ACT 1" }));
    // Repeats the expected shading of acts inside episodes. The number k runs through the whole
    // screenplay and does not restart per episode, so neighbouring acts alternate between a
    // stronger and a weaker factor. A base that is already light gets the smaller factors 150 and
    // 120. For example, k = 1 on a dark base means lighter(240).
    auto shade = [](const QColor &base, int k) {
        const bool odd = k % 2 == 1;
        return base.lighter(Utils::Color::isLight(base) ? (odd ? 150 : 120) : (odd ? 240 : 200));
    };
    // Both acts of the second episode share this base and differ only by their shade.
    const QColor second(218, 56, 49);
    QCOMPARE(acts[0].color, shade(QColor(94, 54, 138), 0));
    QCOMPARE(acts[1].color, shade(second, 1));
    QCOMPARE(acts[2].color, shade(second, 2));
    QCOMPARE(acts[3].color, shade(QColor(0, 120, 100), 3));
}

void tst_StatisticsReport::sceneDialogueAndParagraphTypes()
{
    buildActs();
    OpenStatistics report;
    report.paginate();

    // The scene without a heading lengthens the slice before it.
    const QList<Distribution> scenes = report.sceneDistribution();
    // Four scenes were built: the omitted one is dropped and the one without a heading joins its
    // predecessor, which leaves two.
    QCOMPARE(scenes.size(), 2);
    QCOMPARE(scenes[0].name, QStringLiteral("1"));
    QVERIFY(scenes[0].pixelLength > scenes[1].pixelLength);

    const QList<Distribution> dialogues = report.dialogueDistribution();
    // Characters come with the most dialogues first, and CARL is missing because his only scene is
    // omitted.
    QCOMPARE(names(dialogues), QStringList({ "ANNA", "BEN" }));
    QCOMPARE(dialogues[0].count, 4);
    QCOMPARE(dialogues[1].count, 2);
    QVERIFY(dialogues[0].pixelLength > dialogues[1].pixelLength);
    // No character has been given a colour, and the slice carries transparent to say so. The
    // legend draws such an entry without a swatch.
    QCOMPARE(dialogues[0].color, QColor(Qt::transparent));

    const QList<Distribution> split = report.paragraphTypeDistribution(false);
    QVERIFY(names(split).contains(QStringLiteral("Character")));
    // Four speeches by ANNA and two by BEN; the omitted speech would have made it seven.
    QCOMPARE(split[names(split).indexOf(QStringLiteral("Dialogue"))].count, 6);
    QVERIFY(qAbs(ratioSum(split) - 1.0) < 1e-9);

    // With true the remaining paragraph types are folded into Action and Dialogue. The first slice
    // therefore grows in length, but its count still covers only its own paragraphs.
    const QList<Distribution> ratio = report.paragraphTypeDistribution(true);
    QCOMPARE(names(ratio), QStringList({ "Action", "Dialogue" }));
    QVERIFY(qAbs(ratioSum(ratio) - 1.0) < 1e-9);
    QVERIFY(ratio[0].pixelLength > split[0].pixelLength);
    QCOMPARE(ratio[0].count, split[0].count);
}

void tst_StatisticsReport::keyNumbers()
{
    buildActs();
    OpenStatistics report;
    report.paginate();
    // The texts are checked by index, so their order is part of what the test fixes.
    const QStringList texts = StatisticsReportKeyNumbers::texts(&report);
    QCOMPARE(texts.size(), 7);
    QVERIFY(texts[0].startsWith(QStringLiteral("Est. Runtime: ")));
    QCOMPARE(texts[0],
        QStringLiteral("Est. Runtime: ") + StatisticsReport::roundedTimeText(report.timeLength()));
    // This counts scenes the way the scene distribution does: the omitted scene and the one
    // without a heading are not included.
    QCOMPARE(texts[1], QStringLiteral("2 Scenes"));
    QCOMPARE(texts[4],
        QStringLiteral("%1 Dialogues")
            .arg(QueldaDocument::instance()->screenplay()->dialogueCount()));
    QCOMPARE(texts[5],
        QStringLiteral("%1 Locations")
            .arg(QueldaDocument::instance()->structure()->allLocations().size()));

    // No scene with a heading: the average reads zero.
    clearDocument();
    // The same report is used again. Paginating once more replaces the lengths measured for the
    // previous screenplay.
    report.paginate();
    const QStringList empty = StatisticsReportKeyNumbers::texts(&report);
    QCOMPARE(empty[0], QStringLiteral("Est. Runtime: 0s"));
    QCOMPARE(empty[6], QStringLiteral("Avg. Scene Time: 0s"));

    // Each text becomes one child item, laid out from left to right.
    StatisticsReportKeyNumbers pills(&report);
    QCOMPARE(pills.childItems().size(), 7);
    const QGraphicsItem *first = pills.childItems().at(0);
    const QGraphicsItem *second = pills.childItems().at(1);
    // Right edge of the first pill to left edge of the second: the gap has to be 10 whatever the
    // width of the text.
    QCOMPARE(second->x() - (first->x() + first->boundingRect().width()), 10.0);
}

void tst_StatisticsReport::textForm()
{
    buildActs();
    OpenStatistics report;
    QTextDocument text;
    QVERIFY(report.doGenerate(&text));
    // The text form fills the document it is handed and leaves the report's own paginated document
    // untouched, which is why no paginate() call comes before it.
    QVERIFY(report.paginatedDocument()->isEmpty());

    QCOMPARE(text.begin().text(), QStringLiteral("Harbour Lights"));
    QCOMPARE(text.begin().next().text(), QStringLiteral("Key Statistics"));

    QList<QTextTable *> tables;
    // Tables in a QTextDocument are child frames of the root frame, so casting the frames finds
    // them in document order.
    for (QTextFrame *frame : text.rootFrame()->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(frame))
            tables << table;
    }
    QCOMPARE(tables.size(), 2);
    // Selects from the first to the last cursor position of the cell, which reads its whole text
    // even if it holds several blocks.
    auto cell = [](QTextTable *table, int row, int column) {
        QTextCursor cursor = table->cellAt(row, column).firstCursorPosition();
        cursor.setPosition(
            table->cellAt(row, column).lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return cursor.selectedText();
    };
    QCOMPARE(tables[0]->rows(), 5);
    QCOMPARE(cell(tables[0], 0, 0), QStringLiteral("Page Count: "));
    QCOMPARE(cell(tables[0], 0, 1), QStringLiteral("1"));
    QCOMPARE(cell(tables[0], 1, 1),
        QString::number(QueldaDocument::instance()->screenplay()->sceneCount()));
    QCOMPARE(cell(tables[0], 2, 0), QStringLiteral("Action: "));
    QCOMPARE(cell(tables[0], 3, 0), QStringLiteral("Dialogue: "));
    // The last row has no label in its first cell, so the row count is one more than the four
    // labelled figures.
    QVERIFY(cell(tables[0], 4, 0).isEmpty());

    // A header row plus one row each for ANNA and BEN.
    QCOMPARE(tables[1]->rows(), 3);
    QCOMPARE(cell(tables[1], 0, 0), QStringLiteral("Character"));
    QCOMPARE(cell(tables[1], 1, 0), QStringLiteral("ANNA"));
    QCOMPARE(cell(tables[1], 1, 1), QStringLiteral("4"));
    QCOMPARE(
        tables[1]->cellAt(1, 1).firstCursorPosition().blockFormat().alignment(), Qt::AlignRight);

    // Only the title changes, and the same report object is run a second time: the heading falls
    // back to a placeholder instead of leaving an empty first block.
    QueldaDocument::instance()->screenplay()->setTitle(QString());
    QTextDocument untitled;
    QVERIFY(report.doGenerate(&untitled));
    QCOMPARE(untitled.begin().text(), QStringLiteral("Untitled Screenplay"));
}

void tst_StatisticsReport::onePagePdf()
{
    // The screenplay is read from the directory named by QUELDA_TESTDATA; if the variable is not
    // set, the path is wrong and the import check below stops the test.
    const QString source = qEnvironmentVariable("QUELDA_TESTDATA")
        + QStringLiteral("/screenplays/brick-and-steel.fountain");
    const ImportResult imported = importFile(QStringLiteral("Fountain"), source);
    QVERIFY2(imported.success, qPrintable(imported.errorMessage));
    // Locations are derived on a later turn for an imported screenplay too, so generating at once
    // could miss them.
    settleStructure();
    const QString title = QueldaDocument::instance()->screenplay()->title();

    QPointer<AbstractReportGenerator> report
        = QueldaDocument::instance()->createReportGenerator(QStringLiteral("Statistics Report"));
    const QString output = m_dir.filePath(QStringLiteral("real.pdf"));
    report->setFileName(output);
    QVERIFY2(report->generate(), qPrintable(Aggregation::errorReport(report)->errorMessage()));
    // Lets pending deletions happen before the written file is opened and read.
    flushDeferredDeletes();

    QPdfDocument pdf;
    QCOMPARE(pdf.load(output), QPdfDocument::Error::None);
    // A whole screenplay still has to fit one page, as the report declares itself a single page
    // report.
    QCOMPARE(pdf.pageCount(), 1);
    QCOMPARE(pdf.metaData(QPdfDocument::MetaDataField::Title).toString(),
        title + QStringLiteral(" - Statistics"));
    // Text can be extracted only if it was drawn as text, so these checks also show that headings
    // and labels were not turned into shapes or pictures.
    const QString text = pdf.getAllText(0).text();
    QVERIFY2(text.contains(QStringLiteral("Key Statistics")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Character Presence")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Longest Scene")), qPrintable(text));
}

void tst_StatisticsReport::degenerateScreenplays_data()
{
    QTest::addColumn<bool>("breaksOnly");
    // Stored as int, a type the data table handles without registration, and cast back to the enum
    // in the test.
    QTest::addColumn<int>("format");
    QTest::newRow("empty, pdf") << false << int(AbstractReportGenerator::PdfFormat);
    QTest::newRow("empty, odt") << false << int(AbstractReportGenerator::OpenDocumentFormat);
    QTest::newRow("breaks only, pdf") << true << int(AbstractReportGenerator::PdfFormat);
    QTest::newRow("breaks only, odt") << true << int(AbstractReportGenerator::OpenDocumentFormat);
}

void tst_StatisticsReport::degenerateScreenplays()
{
    QFETCH(bool, breaksOnly);
    QFETCH(int, format);

    clearDocument();
    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    // Breaks without scenes give acts and episodes that all have zero length, a different path
    // from having no elements at all.
    if (breaksOnly) {
        screenplay->addBreakElement(Screenplay::Episode);
        screenplay->addBreakElement(Screenplay::Act);
        screenplay->addBreakElement(Screenplay::Act);
    }
    QPointer<AbstractReportGenerator> report
        = QueldaDocument::instance()->createReportGenerator(QStringLiteral("Statistics Report"));
    report->setFormat(AbstractReportGenerator::Format(format));
    // The row's tag becomes the file name, so each of the four rows writes a file of its own in
    // the shared directory.
    const QString output = m_dir.filePath(QTest::currentDataTag() + QStringLiteral(".")
        + report->formatFileExtension(AbstractReportGenerator::Format(format)));
    report->setFileName(output);
    QVERIFY2(report->generate(), qPrintable(Aggregation::errorReport(report)->errorMessage()));
    flushDeferredDeletes();

    if (format == AbstractReportGenerator::PdfFormat) {
        QPdfDocument pdf;
        QCOMPARE(pdf.load(output), QPdfDocument::Error::None);
        QCOMPARE(pdf.pageCount(), 1);
        // The title is empty after clearing, so only the suffix is left in the metadata.
        QCOMPARE(pdf.metaData(QPdfDocument::MetaDataField::Title).toString(),
            QStringLiteral(" - Statistics"));
    } else {
        // An OpenDocument file is a ZIP package, so finding entries shows that a readable
        // container was written.
        QVERIFY(!zipEntries(output).isEmpty());
    }
}

// The item touches the chosen side and is centred along it. Left gives x = 100 - 20 = 80 and y =
// 100 + (40 - 10) / 2 = 115; top gives x = 100 + (40 - 20) / 2 = 110 and y = 100 - 10 = 90.
void tst_StatisticsReport::placeBeside_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QPointF>("position");
    // A 20 x 10 item beside the rectangle (100, 100, 40, 40).
    QTest::newRow("left") << int(Qt::AlignLeft) << QPointF(80, 115);
    QTest::newRow("top") << int(Qt::AlignTop) << QPointF(110, 90);
    QTest::newRow("bottom") << int(Qt::AlignBottom) << QPointF(110, 140);
    QTest::newRow("right") << int(Qt::AlignRight) << QPointF(140, 115);
}

// The slot has the same name as the function under test, so the call needs the leading :: to reach
// the free function instead of calling itself.
void tst_StatisticsReport::placeBeside()
{
    QFETCH(int, side);
    QFETCH(QPointF, position);
    QGraphicsRectItem item(0, 0, 20, 10);
    // A pen widens the bounding rectangle by half its width on each side. Without it the item
    // measures exactly 20 x 10, as the expected positions assume.
    item.setPen(Qt::NoPen);
    ::placeBeside(&item, QRectF(100, 100, 40, 40), side);
    QCOMPARE(item.pos(), position);
}

void tst_StatisticsReport::legendStacksEntries()
{
    StatisticsReportGraphVLegend legend;
    legend.add(Qt::transparent, QStringLiteral("Plain"));
    legend.add(Qt::red, QStringLiteral("Swatch"));
    legend.add(Qt::blue, QStringLiteral("Another"));

    const QList<QGraphicsItem *> entries = legend.childItems();
    QCOMPARE(entries.size(), 3);
    // A transparent colour gives a bare text item without a swatch, the case of characters that
    // have no colour.
    QVERIFY(qgraphicsitem_cast<QGraphicsSimpleTextItem *>(entries[0]) != nullptr);
    QCOMPARE(entries[0]->pos(), QPointF(0, 0));
    // Each entry starts 5 below the bottom of the one before it, so heights are added up rather
    // than taken as equal.
    QCOMPARE(entries[1]->y(), entries[0]->boundingRect().height() + 5);
    QCOMPARE(entries[2]->y(), entries[1]->y() + entries[1]->boundingRect().height() + 5);
    // A row: the swatch, then its text 15 to the right.
    QCOMPARE(entries[1]->childItems().size(), 2);
    QCOMPARE(entries[1]->childItems().at(1)->x(), 15.0);
    // The legend's own rectangle has to grow with its entries, since placing it beside a chart
    // depends on its size.
    QCOMPARE(legend.rect(), legend.childrenBoundingRect());
}

void tst_StatisticsReport::momentsAndLocationsMerge()
{
    using Stats = StatisticsReportSceneHeadingStats;
    // Makes n moments with INT. counts falling from 10 and an EXT. count of 1 each, so a merged
    // entry can be recognised by its sums.
    auto moments = [](int n) {
        Stats::MomentCounts ret;
        for (int i = 0; i < n; ++i)
            ret.append({ QStringLiteral("M%1").arg(i),
                { { QStringLiteral("INT."), 10 - i }, { QStringLiteral("EXT."), 1 } } });
        return ret;
    };
    // Five is the limit, and a list of exactly that size is not touched.
    Stats::MomentCounts five = moments(5);
    Stats::trimMoments(five);
    QCOMPARE(five.size(), 5);
    QCOMPARE(five.last().first, QStringLiteral("M4"));

    Stats::MomentCounts six = moments(6);
    Stats::trimMoments(six);
    QCOMPARE(six.size(), 5);
    QCOMPARE(six.last().first, QStringLiteral("OTHERS"));
    // The fifth and sixth moments, with 10 - 4 = 6 and 10 - 5 = 5, become one entry. Counts are
    // added per prefix, so EXT. gives 1 + 1 = 2.
    QCOMPARE(six.last().second.value(QStringLiteral("INT.")), 6 + 5);
    QCOMPARE(six.last().second.value(QStringLiteral("EXT.")), 2);

    auto locations = [](int n) {
        Stats::Counts ret;
        for (int i = 0; i < n; ++i)
            ret.append({ QStringLiteral("PLACE %1").arg(i), 20 - i });
        return ret;
    };
    // Locations may fill six places. Up to that number nothing is merged and the returned note is
    // empty, which tells the legend to number every line.
    Stats::Counts sixPlaces = locations(6);
    QVERIFY(Stats::trimLocations(sixPlaces).isEmpty());
    QCOMPARE(sixPlaces.size(), 6);
    const QStringList tags = Stats::locationLegendLines(sixPlaces, QString());
    QCOMPARE(tags.first(), QStringLiteral("L1: PLACE 0 (20)"));
    QCOMPARE(tags.last(), QStringLiteral("L6: PLACE 5 (15)"));

    Stats::Counts seven = locations(7);
    // The sixth and seventh places merge, so the list is back at six entries and the note names
    // the first of them and counts the rest.
    const QString note = Stats::trimLocations(seven);
    QCOMPARE(note, QStringLiteral("PLACE 5 and 1 more."));
    QCOMPARE(seven.size(), 6);
    const QStringList lines = Stats::locationLegendLines(seven, note);
    QCOMPARE(lines.at(4), QStringLiteral("L5: PLACE 4 (16)"));
    // The sum is (20 - 5) + (20 - 6) = 15 + 14 = 29, and the line reads OTHERS in place of L6.
    QCOMPARE(lines.last(), QStringLiteral("OTHERS: PLACE 5 and 1 more. (29)"));
}

void tst_StatisticsReport::headingWithoutMomentKeepsBarsInPlace()
{
    clearDocument();
    addScene(QStringLiteral("INT. ROOM - DAY"), { QStringLiteral("Action:One.") });
    // A heading without a moment. If its category were left out of the axis while its bar stayed
    // in the series, the bars after it would stand over the wrong labels.
    addScene(QStringLiteral("INT. ROOM"), { QStringLiteral("Action:Two.") });
    addScene(QStringLiteral("EXT. YARD - NIGHT"), { QStringLiteral("Action:Three.") });
    addScene(QStringLiteral("EXT. YARD - NIGHT"), { QStringLiteral("Action:Four.") });
    addScene(QStringLiteral("INT. ROOM"), { QStringLiteral("Action:Five.") });
    OpenStatistics report;
    // Built without paginating, as these charts count headings and need no page lengths.
    StatisticsReportSceneHeadingStats stats(&report);

    // The moment chart: the one whose categories are moments.
    QStringList categories;
    QList<qreal> totals;
    for (QGraphicsItem *child : stats.childItems()) {
        // A plain qgraphicsitem_cast cannot tell a chart from other graphics widgets, because
        // QChart defines no item type of its own.
        auto *chart = dynamic_cast<QChart *>(child);
        if (chart == nullptr || chart->series().isEmpty())
            continue;
        auto *series = qobject_cast<QStackedBarSeries *>(chart->series().first());
        const QList<QAbstractAxis *> axes = chart->axes(Qt::Horizontal);
        auto *axis = axes.isEmpty() ? nullptr : qobject_cast<QBarCategoryAxis *>(axes.first());
        if (series == nullptr || axis == nullptr || !axis->categories().contains("DAY"))
            continue;
        categories = axis->categories();
        for (int i = 0; i < series->barSets().first()->count(); ++i) {
            // In a stacked series a bar's height is spread over the sets, so the total of bar i is
            // the sum of its value in each of them.
            qreal total = 0;
            for (const QBarSet *set : series->barSets())
                total += set->at(i);
            totals << total;
        }
    }
    // Every bar has its own visible category, in first-seen order.
    QCOMPARE(categories.size(), 3);
    QCOMPARE(categories.at(0), QStringLiteral("DAY"));
    // The category has to be there but its wording is left open; only an empty label is ruled out.
    QVERIFY(!categories.at(1).isEmpty());
    QCOMPARE(categories.at(2), QStringLiteral("NIGHT"));
    // DAY occurs once, the heading without a moment twice and NIGHT twice.
    QCOMPARE(totals, QList<qreal>({ 1, 2, 2 }));
}

// The step grows with the running time, from 5 to 10 to 15 minutes in these rows. A tick close to
// the end is left out: 40 of 43, 10 of 12 and 5 of 7.5 are missing, while 90 of 100 stays.
void tst_StatisticsReport::rulerTicks_data()
{
    QTest::addColumn<double>("minutes");
    QTest::addColumn<QList<int>>("ticks");
    QTest::newRow("43 minutes") << 43.0 << QList<int>({ 10, 20, 30 });
    QTest::newRow("100 minutes") << 100.0 << QList<int>({ 15, 30, 45, 60, 75, 90 });
    QTest::newRow("12 minutes") << 12.0 << QList<int>({ 5 });
    QTest::newRow("7.5 minutes") << 7.5 << QList<int>();
    QTest::newRow("zero") << 0.0 << QList<int>();
}

void tst_StatisticsReport::rulerTicks()
{
    QFETCH(double, minutes);
    QFETCH(QList<int>, ticks);
    QCOMPARE(Timeline::rulerTickMinutes(minutes), ticks);
}

void tst_StatisticsReport::barCellsFollowLengths()
{
    // Has no pen, so its bounding rectangle is exactly the 600 units that the slices add up to.
    QGraphicsRectItem content(0, 0, 600, 10);
    content.setPen(Qt::NoPen);
    QList<Distribution> slices(3);
    slices[0].pixelLength = 100;
    slices[1].pixelLength = 300;
    slices[2].pixelLength = 200;
    slices[2].color = Qt::white;

    QGraphicsRectItem *bar = Timeline::createDistributionBar(&content, slices, 40, 600, true);
    QVERIFY(bar != nullptr);
    const QList<QGraphicsItem *> cells = bar->childItems();
    QCOMPARE(cells.size(), 3);
    auto width = [&cells](int i) {
        return qgraphicsitem_cast<QGraphicsRectItem *>(cells[i])->rect().width();
    };
    // Widths are compared with each other instead of with fixed numbers: 300 is three times 100 at
    // any scale.
    QCOMPARE(width(1), 3 * width(0));
    // Each cell begins where the ones before it end, so the bar has no gaps.
    QCOMPARE(cells[1]->x(), width(0));
    QCOMPARE(cells[2]->x(), width(0) + width(1));
    // A white scene slice is tinted, with a gray edge on its right.
    const auto lines = descendants(cells[2]);
    const auto edge = std::find_if(lines.begin(), lines.end(),
        [](QGraphicsItem *item) { return qgraphicsitem_cast<QGraphicsLineItem *>(item); });
    QVERIFY(edge != lines.end());
    QCOMPARE(qgraphicsitem_cast<QGraphicsLineItem *>(*edge)->pen().color(), QColor(Qt::gray));

    // No slices means no bar at all, and callers have to expect a null pointer.
    QVERIFY(Timeline::createDistributionBar(&content, {}, 40, 600, false) == nullptr);

    // A total of zero gives cells of zero width, never NaN geometry.
    QGraphicsRectItem *flat = Timeline::createDistributionBar(&content, slices, 40, 0, false);
    for (QGraphicsItem *cell : flat->childItems()) {
        QCOMPARE(qgraphicsitem_cast<QGraphicsRectItem *>(cell)->rect().width(), 0.0);
        QVERIFY(qIsFinite(cell->x()));
    }
    // The labels are created but hidden, as no text fits a cell of zero width.
    QCOMPARE(cellTexts(flat), QStringList({ QString(), QString(), QString() }));
}

// The label tries the name with time and percent first, then the plain name, then whatever the
// optional callback sets, and hides itself if none of them fits.
void tst_StatisticsReport::cellLabelFallsBack()
{
    // Measure every form, then give the cell room for exactly one of them.
    const QString name = QStringLiteral("Longest Name Here");
    const QString time = QStringLiteral("12m");
    const QString percent = QStringLiteral("37%");
    // Measures with a fresh text item, so the widths follow the fonts of the machine running the
    // test and no number is fixed in the code.
    auto widthOf = [](const QString &html, bool plain) {
        QGraphicsTextItem text;
        if (plain)
            text.setPlainText(html);
        else
            text.setHtml(html);
        return text.boundingRect().width();
    };
    // Has to be the same markup as the label uses, because the measured width decides which form
    // is expected.
    const QString full
        = QStringLiteral("<center><b>%1</b><br/><font size=\"-2\">%2 - %3</font></center>")
              .arg(name, time, percent);
    const qreal fullWidth = widthOf(full, false);
    const qreal plainWidth = widthOf(name, true);

    auto label = [&](qreal cellWidth, const std::function<void(QGraphicsTextItem *)> &extra = {}) {
        QGraphicsRectItem cell(0, 0, cellWidth, 40);
        QGraphicsTextItem *text
            = Timeline::createCellLabel(&cell, name, time, percent, Qt::black, extra);
        return text->isVisible() ? text->toPlainText() : QStringLiteral("<hidden>");
    };
    QVERIFY(label(fullWidth + 1).contains(QStringLiteral("12m - 37%")));
    // A cell exactly as wide as the name still shows it; one unit less, in the next check, does
    // not.
    QCOMPARE(label(plainWidth), name);
    QCOMPARE(label(plainWidth - 1), QStringLiteral("<hidden>"));
    // The callback gets the last try and may put in something shorter, here a single digit.
    QCOMPARE(label(plainWidth - 1,
                 [](QGraphicsTextItem *text) { text->setPlainText(QStringLiteral("7")); }),
        QStringLiteral("7"));
}

void tst_StatisticsReport::spansAndPacking()
{
    buildActs();
    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    // Scenes: HARBOUR, (no heading), MARKET; the omitted one is left out.
    // Groups are kept sorted, so a scene lists them in a known order.
    const QStringList groups[]
        = { { QStringLiteral("Beats/Catalyst"), QStringLiteral("Story/Midpoint (Part 2)") },
              { QStringLiteral("Story/Midpoint (Part 2)") }, {}, {},
              { QStringLiteral("Beats/Catalyst"), QStringLiteral("BeatsX/Catalyst") } };
    // The rows follow the element order from buildActs(). Rows 2 and 3 are act breaks and have no
    // groups, so scene() is not used for them; row 5, the omitted scene, is never reached.
    for (int row = 0; row < 5; ++row) {
        for (const QString &group : groups[row])
            screenplay->elementAt(row)->scene()->addToGroup(group);
    }

    OpenStatistics report;
    report.paginate();
    report.setConsiderPreferredGroupCategoryOnly(false);
    QList<Timeline::TrackSpan> spans = Timeline::evalSpans(&report);
    QStringList found;
    for (const auto &s : spans)
        found << s.name;
    // The scene between breaks the Catalyst run: it starts again at MARKET.
    QCOMPARE(found,
        QStringList(
            { "Beats/Catalyst", "Story/Midpoint (Part 2)", "Beats/Catalyst", "BeatsX/Catalyst" }));
    // The empty act adds no length, so MARKET begins exactly where the scene without a heading
    // ends.
    QCOMPARE(spans[2].start, spans[1].end);
    QCOMPARE(spans[1].lastElementIndex, 1);

    // Lower case on purpose: the category has to match "Beats" regardless of case but must not
    // match "BeatsX", which merely starts with the same letters.
    QueldaDocument::instance()->structure()->setPreferredGroupCategory(QStringLiteral("beats"));
    report.setConsiderPreferredGroupCategoryOnly(true);
    spans = Timeline::evalSpans(&report);
    QCOMPARE(spans.size(), 2);
    QCOMPARE(spans[1].name, QStringLiteral("Beats/Catalyst"));

    // Each span goes to the first track where it overlaps nothing. Here b covers the same range as
    // a and opens track 1, c starts at 100 where a ends and joins track 0, and d overlaps both a
    // and b and opens track 2. Touching ends do not count as overlap.
    const QList<Timeline::Track> tracks = Timeline::packTracks(
        { span("a", 0, 100), span("b", 0, 100), span("c", 100, 150), span("d", 50, 120) });
    QCOMPARE(tracks.size(), 3);
    QCOMPARE(tracks[0].size(), 2);
    QCOMPARE(tracks[0][1].name, QStringLiteral("c"));
    QCOMPARE(tracks[1][0].name, QStringLiteral("b"));
    QCOMPARE(tracks[2][0].name, QStringLiteral("d"));
}

void tst_StatisticsReport::pulloutPicks()
{
    // Shortest 0, longest 2, most crowded 1, least crowded 3 (300 / 3 > 600 / 6).
    QList<Timeline::ScenePullout> chosen = Timeline::pickPullouts(
        { record(0, 100, 2), record(1, 400, 6), record(2, 900, 3), record(3, 300, 1) });
    QStringList captions;
    for (const auto &r : chosen)
        captions << r.label.section(QLatin1Char(':'), 0, 0) + QLatin1Char('@')
                + QString::number(r.index);
    // The picks come back in screenplay order. Crowding goes by the number of characters first: by
    // length per character scene 0, with 100 / 2 = 50, would beat scene 1, with 400 / 6 = 67.
    QCOMPARE(captions,
        QStringList({ "Shortest Scene@0", "Most Crowded Scene@1", "Longest Scene@2",
            "Least Crowded Scene@3" }));
    QVERIFY(
        chosen[2].label.startsWith(QStringLiteral("Longest Scene: 3, 3 Characters, 9.0 Pages, ")));

    // One scene: all four picks, in the order of the picks.
    chosen = Timeline::pickPullouts({ record(0, 1200, 2) });
    captions.clear();
    for (const auto &r : chosen)
        captions << r.label.section(QLatin1Char(':'), 0, 0);
    QCOMPARE(captions,
        QStringList(
            { "Shortest Scene", "Longest Scene", "Most Crowded Scene", "Least Crowded Scene" }));
    QVERIFY(chosen[0].label.contains(QStringLiteral("12.0 Pages")));

    // Equal character counts: the more length per character is less crowded.
    chosen = Timeline::pickPullouts({ record(0, 300, 3), record(1, 600, 3) });
    QCOMPARE(chosen.size(), 4);
    QCOMPARE(chosen.last().index, 1);
    QVERIFY(chosen.last().label.startsWith(QStringLiteral("Least Crowded Scene")));

    // Without characters only the shortest and the longest remain.
    QCOMPARE(Timeline::pickPullouts({ record(0, 100, 0), record(1, 200, 0) }).size(), 2);
    QVERIFY(Timeline::pickPullouts({}).isEmpty());
}

void tst_StatisticsReport::presence()
{
    buildActs();
    OpenStatistics report;
    report.paginate();

    // Present: paragraphs of the character plus 2; absent: 0.
    Timeline::Presence characters = Timeline::evalCharacterPresence(&report);
    QVERIFY(characters.size() >= 2);
    QCOMPARE(characters[0].first, QStringLiteral("ANNA"));
    // Three speeches plus 2 give 5, one speech plus 2 gives 3, and the market without ANNA gives
    // 0. The lists have three entries because the omitted scene is left out, while the scene
    // without a heading keeps its own.
    QCOMPARE(characters[0].second, QList<int>({ 5, 3, 0 }));
    QCOMPARE(characters[1].second, QList<int>({ 3, 0, 3 }));

    const qsizetype all = characters.size();
    // A maximum of 1 does not shorten the character list, but 2 does. Locations differ, as checked
    // below: 1 is taken literally and 0 lifts the limit.
    report.setMaxCharacterPresenceGraphs(1);
    QCOMPARE(Timeline::evalCharacterPresence(&report).size(), all);
    report.setMaxCharacterPresenceGraphs(2);
    QCOMPARE(Timeline::evalCharacterPresence(&report).size(), 2);
    // Named characters replace the ranking by dialogue. They keep the order given, and a name that
    // never speaks still gets its entry.
    report.setCharacterNames({ QStringLiteral("BEN"), QStringLiteral("NOBODY") });
    characters = Timeline::evalCharacterPresence(&report);
    QCOMPARE(characters.size(), 2);
    QCOMPARE(characters[0].first, QStringLiteral("BEN"));

    // The scene without a heading plays at the harbour.
    const Timeline::Presence locations = Timeline::evalLocationPresence(&report);
    QVERIFY(locations.size() >= 2);
    QCOMPARE(locations[0].first, QStringLiteral("HARBOUR"));
    // A location is either present, shown as 10, or absent, shown as 0; there is no weighting by
    // content.
    QCOMPARE(locations[0].second, QList<int>({ 10, 10, 0 }));
    QCOMPARE(locations[1].second, QList<int>({ 0, 0, 10 }));
    report.setMaxLocationPresenceGraphs(1);
    QCOMPARE(Timeline::evalLocationPresence(&report).size(), 1);
    report.setMaxLocationPresenceGraphs(0);
    QCOMPARE(Timeline::evalLocationPresence(&report).size(), locations.size());
}

void tst_StatisticsReport::presenceGraphsPerSlice()
{
    buildActs();
    // White counts as having no colour of its own, so BEN is expected below with the second
    // palette colour rather than a white graph.
    QueldaDocument::instance()
        ->structure()
        ->addCharacter(QStringLiteral("BEN"))
        ->setColor(Qt::white);
    OpenStatistics report;
    // Limits the timeline to two graphs of each kind, which makes the order of the four graphs
    // predictable.
    report.setMaxCharacterPresenceGraphs(2);
    report.setMaxLocationPresenceGraphs(2);
    report.paginate();
    Timeline timeline(900, &report);
    QVERIFY(timeline.rect().width() >= 900);

    // Fills of the graphs in drawing order: characters, then locations.
    QList<QGraphicsPathItem *> fills;
    QList<QGraphicsPathItem *> outlines;
    for (QGraphicsItem *item : descendants(&timeline)) {
        auto *path = qgraphicsitem_cast<QGraphicsPathItem *>(item);
        // Skips paths that sit directly under the timeline; the graphs searched for are nested at
        // least one level deeper.
        if (path == nullptr || path->parentItem() == nullptr
            || path->parentItem()->parentItem() == nullptr)
            continue;
        // The items carry no names, so they are told apart by how they are drawn: fills by their
        // opacity, outlines by a thin round pen without a brush.
        if (qFuzzyCompare(path->opacity(), 0.3))
            fills << path;
        else if (path->brush().style() == Qt::NoBrush && path->pen().widthF() == 1
            && path->pen().capStyle() == Qt::RoundCap && path->pen().joinStyle() == Qt::RoundJoin)
            outlines << path;
    }
    QCOMPARE(fills.size(), 4);
    // Characters without a colour of their own get palette colours in graph order.
    QCOMPARE(fills[0]->brush().color(), StatisticsReport::pickColor(0, false, 0));
    QCOMPARE(fills[1]->brush().color(), StatisticsReport::pickColor(1, false, 0));
    QCOMPARE(fills[2]->brush().color(), StatisticsReport::pickColor(0, false, 1));
    QCOMPARE(fills[3]->brush().color(), StatisticsReport::pickColor(1, false, 1));

    // The harbour steps: up over the first slice (both harbour scenes), down
    // to the floor over the market's cell.
    QCOMPARE(outlines.size(), 4);
    // Two character graphs come first, so index 2 is the first location.
    const QPainterPath harbour = outlines[2]->path();
    // Checked first because elements up to index 4 are read next.
    QVERIFY(harbour.elementCount() >= 5);
    QVERIFY(harbour.elementAt(2).y < 40);
    // The graph's floor lies at y = 40, and smaller values are higher up.
    QCOMPARE(harbour.elementAt(3).y, 40.0);
    QCOMPARE(harbour.elementAt(4).y, 40.0);

    // The labels still count scenes.
    const auto labels = descendants(outlines[0]);
    const auto text = std::find_if(labels.begin(), labels.end(), [](QGraphicsItem *item) {
        return qgraphicsitem_cast<QGraphicsSimpleTextItem *>(item) != nullptr;
    });
    QVERIFY(text != labels.end());
    // ANNA speaks in two scenes, though both fall in the same slice of the graph, so the label
    // cannot be taken from the number of steps.
    QVERIFY2(qgraphicsitem_cast<QGraphicsSimpleTextItem *>(*text)->text().startsWith(
                 QStringLiteral("ANNA - Sc: 2, ")),
        qPrintable(qgraphicsitem_cast<QGraphicsSimpleTextItem *>(*text)->text()));
    QVERIFY(qgraphicsitem_cast<QGraphicsSimpleTextItem *>(*text)->text().contains(
        QStringLiteral(", D: 4, ")));
}

// Provides the application object that fonts and graphics items need. The class with Q_OBJECT is
// declared in a source file, so its generated moc code has to be included after it.
QTEST_MAIN(tst_StatisticsReport)
#include "tst_statisticsreport.moc"
