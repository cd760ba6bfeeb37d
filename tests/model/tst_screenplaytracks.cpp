/*
 * Checks the model that turns a screenplay's groups, tags and stacks into tracks, whose items are
 * runs of scenes with a start and an end index. A test writes the screenplay as short tokens,
 * hands it to a ScreenplayTracks, waits for the model reset that ends a rebuild, and then compares
 * the tracks as text or by colour. Rebuilds happen later, in the event loop, so a result must not
 * be read before that reset. The tests also cover which changes cause a rebuild, how several
 * changes share one, and use from QML.
 */
#include <QtTest>

#include "../qmltesting.h"
#include "screenplaytesting.h"

#include "model/screenplay/screenplaytracks.h"

#include <QAbstractItemModelTester>
#include <QQmlEngine>

using namespace ModelTesting;
using namespace ScreenplayTesting;

namespace {

// Builds the document's screenplay from one token per entry: "B" an act
// break, else a scene described by ";"-separated parts "g=CATEGORY/NAME",
// "t=tag" and "s=stack id" (each may repeat).
void buildScreenplay(const QStringList &tokens)
{
    Screenplay *screenplay = documentScreenplay();
    // Stack ids are held back here and set after the loop, once the scene numbers have been worked
    // out.
    QHash<Scene *, QStringList> stacks;
    for (const QString &token : tokens) {
        if (token == QLatin1String("B")) {
            appendBreak(screenplay, Screenplay::Act);
            continue;
        }
        Scene *scene = appendScene(screenplay)->scene();
        QStringList groups, tags;
        const QStringList parts = token.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString &part : parts) {
            // Cuts off the two characters of the prefix: "g=ACT 1/SETUP" leaves "ACT 1/SETUP".
            const QString value = part.mid(2);
            if (part.startsWith(QLatin1String("g=")))
                groups.append(value);
            else if (part.startsWith(QLatin1String("t=")))
                tags.append(value);
            else if (part.startsWith(QLatin1String("s=")))
                stacks[scene].append(value);
        }
        // An empty token leaves both lists empty and gives a plain scene, which the rows use as a
        // gap between runs.
        scene->setGroups(groups);
        scene->setTags(tags);
    }
    // Only cards of scenes placed in the screenplay can be stacked.
    screenplay->evaluateSceneNumbers();
    // Only the first id of a scene is used. The hash has no fixed order, so the ids may be set in
    // another order than the scenes have.
    for (auto it = stacks.cbegin(); it != stacks.cend(); ++it)
        it.key()->structureElement()->setStackId(it.value().first());
}

// Gives kind, name and runs in one string, such as "SceneKeywords Keywords: chase 0-1". Colours
// are left out and have tests of their own.
QString describe(const ScreenplayTrack &track)
{
    QStringList items;
    for (const ScreenplayTrackItem &item : track.items)
        items.append(QStringLiteral("%1 %2-%3").arg(item.name).arg(item.startIndex).arg(
            item.endIndex));
    const char *kind = QMetaEnum::fromType<ScreenplayTrack::Kind>().valueToKey(track.kind());
    return QStringLiteral("%1 %2: %3")
        .arg(QString::fromLatin1(kind), track.name, items.join(QStringLiteral(", ")));
}

QStringList describe(const ScreenplayTracks &tracks)
{
    QStringList result;
    for (int i = 0; i < tracks.trackCount(); ++i)
        result.append(describe(tracks.trackAt(i)));
    return result;
}

// Asks for a rebuild and waits until the model was reset by it.
bool rebuilt(ScreenplayTracks &tracks)
{
    // Has to watch before the reload. The wait counts only a signal that arrives while it runs,
    // which works because the reset comes later, from the event loop. After 30 seconds without one
    // the result is false.
    QSignalSpy reset(&tracks, &QAbstractItemModel::modelReset);
    tracks.reload();
    return reset.wait(30000);
}

// Takes the first item of that name, going through the tracks in order. A name that is not found
// gives an invalid colour.
QColor itemColor(const ScreenplayTracks &tracks, const QString &name)
{
    for (int i = 0; i < tracks.trackCount(); ++i) {
        for (const ScreenplayTrackItem &item : tracks.trackAt(i).items) {
            if (item.name == name)
                return item.color;
        }
    }
    return QColor();
}

} // namespace

class tst_ScreenplayTracks : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void building_data();
    void building();
    void modelRowsAndDefaults();
    void rebuildsFollowChanges();
    void allFlagsOffEmptiesInOneReset();
    void colorsFollowLanesAndPalette();
    void colorKeptWhileNameInUse();
    void kindsReachableInQml();
};

void tst_ScreenplayTracks::init()
{
    emptyDocument();
}

// Indexes in the expected lines count scenes from 0 and include both ends, so "chase 0-1" covers
// two scenes.
void tst_ScreenplayTracks::building_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("allowedTags");
    QTest::addColumn<QStringList>("expected");

    // Scene 2 has no group and ends the first run, so Setup appears twice in the same track.
    QTest::newRow("story beats, longest run first")
        << QStringList { "g=ACT 1/SETUP", "g=ACT 1/SETUP", "", "g=ACT 1/SETUP", "" }
        << QStringList() << QStringList { "StoryBeats Act 1: Setup 0-1, Setup 3-3" };
    QTest::newRow("group name keeps further slashes")
        << QStringList { "g=act 2/rise/fall" } << QStringList()
        << QStringList { "StoryBeats Act 2: Rise/Fall 0-0" };
    // One group has no slash and the other has nothing after it. Neither gives an item, so there
    // is no track either.
    QTest::newRow("group without category makes no item")
        << QStringList { "g=SETUP", "g=ACT 1/" } << QStringList() << QStringList();
    // Both tags are on scene 1. Items of one lane may not overlap, so night gets a lane of its
    // own.
    QTest::newRow("overlapping keywords in two lanes")
        << QStringList { "t=chase", "t=chase;t=night", "t=night" } << QStringList()
        << QStringList { "SceneKeywords Keywords: chase 0-1", "SceneKeywords Keywords: night 1-2" };
    QTest::newRow("keywords apart share a lane")
        << QStringList { "t=chase", "", "t=night" } << QStringList()
        << QStringList { "SceneKeywords Keywords: chase 0-0, night 2-2" };
    // CHASE lets chase through, and night is dropped because it is not listed. The empty lists of
    // the other rows filter nothing.
    QTest::newRow("allowed tags in any case")
        << QStringList { "t=chase;t=night", "t=night" } << QStringList { "CHASE" }
        << QStringList { "SceneKeywords Keywords: chase 0-0" };
    // A single card is no stack, so every stack here holds two.
    QTest::newRow("stacks named in meeting order")
        << QStringList { "s=zz", "s=zz", "s=aa", "s=aa", "s=mm", "s=mm" } << QStringList()
        << QStringList { "ScreenplaySequences Sequences: #1 0-1, #2 2-3, #3 4-5" };
    // Breaks are not counted, so the third entry is scene 1 and the last is scene 3. Scene 2,
    // which lacks the tag, is what ends the run.
    QTest::newRow("a break does not end a run")
        << QStringList { "t=chase", "B", "t=chase", "B", "", "t=chase" } << QStringList()
        << QStringList { "SceneKeywords Keywords: chase 0-1, chase 3-3" };
    // Cards of a stack share their story-beat groups.
    QTest::newRow("kinds in order beats, keywords, sequences")
        << QStringList { "s=one;t=night;g=ACT 1/SETUP", "s=one" } << QStringList()
        << QStringList { "StoryBeats Act 1: Setup 0-1", "SceneKeywords Keywords: night 0-0",
               "ScreenplaySequences Sequences: #1 0-1" };
}

void tst_ScreenplayTracks::building()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, allowedTags);
    QFETCH(QStringList, expected);

    buildScreenplay(entries);
    ScreenplayTracks tracks;
    tracks.setAllowedOpenTags(allowedTags);
    tracks.setScreenplay(documentScreenplay());
    QVERIFY(rebuilt(tracks));
    QCOMPARE(describe(tracks), expected);
}

void tst_ScreenplayTracks::modelRowsAndDefaults()
{
    ScreenplayTracks tracks;
    // Stays attached for the whole test, so it checks the model through the reset below as well as
    // now.
    QAbstractItemModelTester tester(&tracks);
    QCOMPARE(tracks.colors(), ScreenplayTracks::defaultColors());
    QCOMPARE(tracks.colors().size(), 20);
    QCOMPARE(tracks.colors().at(11), tracks.colors().at(19));
    QCOMPARE(tracks.colors().first(), QColor(QStringLiteral("#739399")));
    QCOMPARE(tracks.stackTrackName(), QStringLiteral("Sequences"));
    QCOMPARE(tracks.keywordsTrackName(), QStringLiteral("Keywords"));

    buildScreenplay({ "t=chase", "t=chase;t=night", "t=night" });
    tracks.setKeywordsTrackName(QStringLiteral("Tags"));
    QSignalSpy count(&tracks, &ScreenplayTracks::trackCountChanged);
    tracks.setScreenplay(documentScreenplay());
    QVERIFY(rebuilt(tracks));
    // Going from 0 to 2 tracks is one change of the count, not one for each track.
    QCOMPARE(count.count(), 1);
    QCOMPARE(tracks.rowCount(), 2);
    QCOMPARE(tracks.rowCount(tracks.index(0)), 0);
    QCOMPARE(tracks.roleNames().value(ScreenplayTracks::TrackRole), QByteArray("track"));
    const ScreenplayTrack first = tracks.data(tracks.index(0), ScreenplayTracks::TrackRole)
                                      .value<ScreenplayTrack>();
    QCOMPARE(first, tracks.trackAt(0));
    QCOMPARE(first.name, QStringLiteral("Tags"));
    QVERIFY(first.isValid());
    QVERIFY(!tracks.data(tracks.index(0), Qt::DisplayRole).isValid());

    // Index 2 is one past the last track. An index out of range gives a blank track of kind
    // Generic, and so does -1.
    const ScreenplayTrack outside = tracks.trackAt(2);
    QCOMPARE(outside.kind(), ScreenplayTrack::Generic);
    QVERIFY(outside.name.isEmpty());
    QVERIFY(!outside.color.isValid());
    QVERIFY(outside.items.isEmpty());
    QCOMPARE(tracks.trackAt(-1), outside);
}

void tst_ScreenplayTracks::rebuildsFollowChanges()
{
    buildScreenplay({ "t=chase", "" });
    ScreenplayTracks tracks;
    tracks.setScreenplay(documentScreenplay());
    tracks.setStructure(QueldaDocument::instance()->structure());
    QVERIFY(rebuilt(tracks));
    QCOMPARE(tracks.trackCount(), 1);

    // A tag added to a scene.
    QSignalSpy reset(&tracks, &QAbstractItemModel::modelReset);
    documentScreenplay()->elementAt(1)->scene()->addTag(QStringLiteral("chase"));
    QVERIFY(reset.wait(30000));
    QCOMPARE(describe(tracks), QStringList { "SceneKeywords Keywords: chase 0-1" });

    // Stacking, then stacks left out: the structure's stacking is no longer followed.
    StructureElement *card = documentScreenplay()->elementAt(0)->scene()->structureElement();
    StructureElement *other = documentScreenplay()->elementAt(1)->scene()->structureElement();
    // One card alone is no stack; the second track needs both cards to have the id.
    card->setStackId(QStringLiteral("s"));
    other->setStackId(QStringLiteral("s"));
    QVERIFY(reset.wait(30000));
    QCOMPARE(tracks.trackCount(), 2);
    tracks.setIncludeStacks(false);
    QVERIFY(reset.wait(30000));
    QCOMPARE(tracks.trackCount(), 1);
    // Counts from 0 again, so that only the changes to the cards below could show up.
    reset.clear();
    card->setStackId(QString());
    other->setStackId(QString());
    // Two turns of the event loop, so that a rebuild asked for in the first could still show in
    // the second.
    processEvents();
    processEvents();
    QCOMPARE(reset.count(), 0);

    // Several requests in one turn of the event loop give one rebuild.
    tracks.setKeywordsTrackName(QStringLiteral("Tags"));
    tracks.setIncludeStructureTags(false);
    tracks.setAllowedOpenTags({ QStringLiteral("chase") });
    QVERIFY(reset.wait(30000));
    processEvents();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(tracks.trackAt(0).name, QStringLiteral("Tags"));
}

// Starts with one track of each kind, as chase and night are on different scenes and share a lane.
// Switching all three kinds off must take the model from 3 tracks to 0 in one reset, not step by
// step.
void tst_ScreenplayTracks::allFlagsOffEmptiesInOneReset()
{
    buildScreenplay({ "t=chase;g=ACT 1/SETUP;s=x", "t=night;s=x" });
    ScreenplayTracks tracks;
    tracks.setScreenplay(documentScreenplay());
    QVERIFY(rebuilt(tracks));
    QCOMPARE(tracks.trackCount(), 3);

    QSignalSpy reset(&tracks, &QAbstractItemModel::modelReset);
    QSignalSpy count(&tracks, &ScreenplayTracks::trackCountChanged);
    tracks.setIncludeStacks(false);
    tracks.setIncludeOpenTags(false);
    tracks.setIncludeStructureTags(false);
    QVERIFY(reset.wait(30000));
    processEvents();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(count.count(), 1);
    QCOMPARE(tracks.trackCount(), 0);
}

void tst_ScreenplayTracks::colorsFollowLanesAndPalette()
{
    // Four keyword lanes: every tag overlaps the others.
    buildScreenplay({ "t=a;t=b;t=c;t=d;g=ACT 1/SETUP" });
    ScreenplayTracks tracks;
    tracks.setScreenplay(documentScreenplay());
    QVERIFY(rebuilt(tracks));
    QCOMPARE(tracks.trackCount(), 5);

    // Lanes lighten from dark grey and start over when they reach white.
    QColor lane = Qt::darkGray;
    // The grey value goes from 128 to about 154, 184 and 221. The next step would pass 255 and
    // turns white, so lane 4 is dark grey again.
    for (int i = 0; i < tracks.trackCount(); ++i) {
        QCOMPARE(tracks.trackAt(i).color, lane);
        lane = lane.lighter(120);
        if (lane == QColor(Qt::white))
            lane = Qt::darkGray;
    }
    QCOMPARE(tracks.trackAt(4).color, QColor(Qt::darkGray));
    // Palette slots by first use of each name within its kind; lanes after
    // the first of every four are lightened.
    const QList<QColor> palette = ScreenplayTracks::defaultColors();
    // Lane n lightens its items by 35 times n modulo 4: a in lane 1 gets 135, b 170, c 205, and d
    // in lane 4 nothing. Setup and a both use slot 0, because slots are counted separately for
    // each kind.
    QCOMPARE(itemColor(tracks, QStringLiteral("Setup")), palette.at(0));
    QCOMPARE(itemColor(tracks, QStringLiteral("a")), palette.at(0).lighter(135));
    QCOMPARE(itemColor(tracks, QStringLiteral("b")), palette.at(1).lighter(170));
    QCOMPARE(itemColor(tracks, QStringLiteral("c")), palette.at(2).lighter(205));
    QCOMPARE(itemColor(tracks, QStringLiteral("d")), palette.at(3));

    // Colours alone do not rebuild; an empty palette colours from the default one.
    QSignalSpy reset(&tracks, &QAbstractItemModel::modelReset);
    tracks.setColors({ Qt::red, Qt::blue });
    processEvents();
    processEvents();
    QCOMPARE(reset.count(), 0);
    QCOMPARE(itemColor(tracks, QStringLiteral("d")), palette.at(3));
    QVERIFY(rebuilt(tracks));
    // With two colours the slots wrap round: d has slot 3, and 3 modulo 2 is 1, blue. For c, slot
    // 2 gives 0, red, lightened as before for lane 3.
    QCOMPARE(itemColor(tracks, QStringLiteral("d")), QColor(Qt::blue));
    QCOMPARE(itemColor(tracks, QStringLiteral("c")), QColor(Qt::red).lighter(205));

    tracks.setColors({});
    QVERIFY(rebuilt(tracks));
    QCOMPARE(itemColor(tracks, QStringLiteral("d")), palette.at(3));
}

// A name keeps the slot it got at first use: alpha 0, beta 1. If a rebuild handed out slots
// afresh, beta would change colour as soon as alpha was gone.
void tst_ScreenplayTracks::colorKeptWhileNameInUse()
{
    buildScreenplay({ "t=alpha", "", "t=beta" });
    ScreenplayTracks tracks;
    tracks.setScreenplay(documentScreenplay());
    QVERIFY(rebuilt(tracks));
    const QColor beta = itemColor(tracks, QStringLiteral("beta"));
    QCOMPARE(beta, ScreenplayTracks::defaultColors().at(1));

    // Without alpha, beta keeps its slot; a new name takes a fresh one.
    documentScreenplay()->elementAt(0)->scene()->setTags({ QStringLiteral("gamma") });
    QVERIFY(rebuilt(tracks));
    QCOMPARE(itemColor(tracks, QStringLiteral("beta")), beta);
    // Slot 2 follows the highest one given out; slot 0, which alpha left, is not used again here.
    QCOMPARE(itemColor(tracks, QStringLiteral("gamma")), ScreenplayTracks::defaultColors().at(2));
    // The document's table of names, looked up by kind, must have dropped alpha; -1 is the answer
    // for a name it lacks.
    QCOMPARE(QueldaDocument::instance()->lookupValue(QStringLiteral("SceneKeywords"),
                 QStringLiteral("alpha")),
        -1);
}

void tst_ScreenplayTracks::kindsReachableInQml()
{
    buildScreenplay({ "t=chase", "t=chase" });
    // Declared before the object made with it, so that it is destroyed after that object.
    QQmlEngine engine;
    // The check of trackCount keeps items[0] from being read while there are no tracks, and makes
    // the bindings run again when the count changes.
    std::unique_ptr<QObject> object = QmlTesting::create(engine, R"(
import QtQml
import Quelda.App
QtObject {
    property ScreenplayTracks tracks: ScreenplayTracks { }
    property int trackKind: ScreenplayTrack.SceneKeywords
    property int itemKind: ScreenplayTrackItem.ScreenplaySequence
    property string firstItem: tracks.trackCount > 0 ? tracks.trackAt(0).items[0].name : ""
    property int firstEnd: tracks.trackCount > 0 ? tracks.trackAt(0).items[0].endIndex : -1
}
)");
    QVERIFY(object);
    QCOMPARE(object->property("trackKind").toInt(), int(ScreenplayTrack::SceneKeywords));
    QCOMPARE(object->property("itemKind").toInt(), int(ScreenplayTrackItem::ScreenplaySequence));
    auto *tracks = object->property("tracks").value<ScreenplayTracks *>();
    QVERIFY(tracks != nullptr);
    // Nothing calls reload here: setting the screenplay has to start the build, after which the
    // bindings pick up the first item.
    tracks->setScreenplay(documentScreenplay());
    QTRY_COMPARE_WITH_TIMEOUT(
        object->property("firstItem").toString(), QStringLiteral("chase"), 30000);
    // The tag is on scenes 0 and 1, so the run ends at 1; without tracks the value would be -1.
    QCOMPARE(object->property("firstEnd").toInt(), 1);
}

QTEST_MAIN(tst_ScreenplayTracks)
#include "tst_screenplaytracks.moc"
