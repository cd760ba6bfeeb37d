/*
 * Checks SceneGroup, a list model whose rows are the structure's groups and whose state comes from
 * the scenes added to it: which groups they carry, which tags they share, whether their cards can
 * be stacked and how long they are together. init() gives the shared document a known set of
 * groups before each test, and the tests then make scenes and add them to a local SceneGroup. Part
 * of the group's state is worked out later in the event loop, so it is read through the QTRY
 * macros; toggling, tag edits and stacking are checked right after the call.
 */
#include <QtTest>

#include "screenplaytesting.h"

#include "model/screenplay/scenegroup.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include <cmath>
#include <memory>

using namespace ModelTesting;
using namespace ScreenplayTesting;

namespace {

// Three groups of an unnamed category ("[" opens one): SETUP in ACT 1, then
// CLIMAX and a group without a name in ACT 2.
const char *const groupsData = "[\n<ACT 1>Setup\n<ACT 2>Climax\n<ACT 2>\n";

// Reads the "checked" text out of the JSON object of each row, so that one QCOMPARE covers the
// whole model. The texts the tests expect are "no", "partial" and "yes".
QStringList rowStates(const SceneGroup &group)
{
    QStringList states;
    for (int row = 0; row < group.count(); ++row)
        states.append(group.at(row).toObject().value("checked").toString());
    return states;
}

// Scenes on cards of the document's structure, shown in its screenplay.
QList<Scene *> scenes(int count)
{
    QList<Scene *> result;
    for (int i = 0; i < count; ++i)
        result.append(appendScene(documentScreenplay())->scene());
    return result;
}

} // namespace

// Qt Test runs the private slots as tests, apart from init() and the slots ending in _data, which
// supply rows to the slot of the same name. The class stands in a .cpp file, so the .moc file has
// to be included at the end for Q_OBJECT to work.
class tst_SceneGroup : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void rowsFollowTheStructure();
    void toggle();
    void openTags();
    void openTagsIgnoreCase_data();
    void openTagsIgnoreCase();
    void canBeStacked_data();
    void canBeStacked();
    void stackAndUnstack();
    void stackRightAfterTheScenesJoin();
    void stackRefusal_data();
    void stackRefusal();
    void lengths();
    void deletedScenesLeave();
};

// Qt Test calls this before each test function and again before each data row, so edits to the
// shared document do not carry over. Index cards are the starting mode because stacking is refused
// in the synopsis editor mode; tests of that mode switch it themselves.
void tst_SceneGroup::init()
{
    emptyDocument();
    Structure *structure = QueldaDocument::instance()->structure();
    structure->setGroupsData(QString::fromUtf8(groupsData));
    structure->setCanvasUIMode(Structure::IndexCardUI);
}

void tst_SceneGroup::rowsFollowTheStructure()
{
    Structure *structure = QueldaDocument::instance()->structure();
    SceneGroup group;
    // The tester checks the model's consistency whenever it signals a change, and reports a breach
    // as a test failure. It is attached before the structure is set so that it watches the rows
    // come and go.
    QAbstractItemModelTester tester(&group, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The members are compared in order, so adding or moving one breaks this line on purpose:
    // "checked" comes after the members that describe the group itself.
    QCOMPARE(group.objectMembers(),
        QStringList({ "category", "desc", "label", "name", "type", "checked" }));

    // The spy is made before setStructure() so that it sees the signal sent from within that call;
    // three rows in two acts must still give one signal.
    QSignalSpy acts(&group, &SceneGroup::groupActsChanged);
    group.setStructure(structure);
    QCOMPARE(group.count(), 3);
    QCOMPARE(rowStates(group), QStringList({ "no", "no", "no" }));
    QCOMPARE(group.groupActs(), QStringList({ "ACT 1", "ACT 2" }));
    QCOMPARE(acts.count(), 1);
    // The data spells the name "Setup", while the model returns it in upper case. Code that
    // compares names with a row has to expect that.
    QCOMPARE(group.data(group.index(0, 0), group.objectMemberRole("name")).value<QJsonValue>(),
        QJsonValue("SETUP"));

    // New data reaches a group that is already attached without another setStructure(). A group
    // written without an act counts as one with an empty act, so groupActs() holds one empty
    // string rather than being an empty list.
    structure->setGroupsData(QStringLiteral("[\nOnly\n"));
    QCOMPARE(group.count(), 1);
    QCOMPARE(group.groupActs(), QStringList { "" });
    group.setStructure(nullptr);
    QCOMPARE(group.count(), 0);
}

// Follows one row through partial, yes and no, and counts undo commands on the way. Scenes 0 and 1
// carry "SETUP", scene 2 carries "setup" and "Zeta", which tests the handling of another spelling
// and of a group that no row names.
void tst_SceneGroup::toggle()
{
    ActiveUndoStack stack;
    const QList<Scene *> three = scenes(3);
    three.at(0)->addToGroup(QStringLiteral("SETUP"));
    three.at(1)->addToGroup(QStringLiteral("SETUP"));
    three.at(2)->addToGroup(QStringLiteral("setup"));
    three.at(2)->addToGroup(QStringLiteral("Zeta"));
    // Adding the groups above may have left commands on the stack; clearing it lets the counts
    // below start at zero.
    stack->clear();

    SceneGroup group;
    group.setStructure(QueldaDocument::instance()->structure());
    for (Scene *scene : three)
        group.addScene(scene);
    // The group waits for the end of the burst of additions.
    QCOMPARE(rowStates(group), QStringList({ "no", "no", "no" }));
    QTRY_COMPARE_WITH_TIMEOUT(rowStates(group), QStringList({ "partial", "no", "no" }), 30000);

    QSignalSpy toggled(&group, &SceneGroup::toggled);
    // A partial row goes to yes, not to no. The new state is there when toggle() returns, so no
    // waiting is needed from here on.
    group.toggle(0);
    QCOMPARE(toggled.count(), 1);
    QCOMPARE(rowStates(group), QStringList({ "yes", "no", "no" }));
    // "setup" counts as the group already: nothing is added twice.
    QCOMPARE(three.at(2)->groups(), QStringList({ "setup", "Zeta" }));
    QCOMPARE(stack->count(), 0);

    // Toggling a row that reads yes takes the group out of the scenes in any spelling, as a
    // separate undo command for each scene: three scenes, three commands.
    group.toggle(0);
    QCOMPARE(rowStates(group), QStringList({ "no", "no", "no" }));
    for (Scene *scene : three)
        QVERIFY(!scene->isInGroup(QStringLiteral("Setup")));
    QCOMPARE(stack->count(), 3);
    // One undo therefore brings back the groups of the last scene alone. Their order is not part
    // of the check, so the list is sorted first; QStringList::sort() is case-sensitive and puts
    // "Zeta" before "setup".
    stack->undo();
    QStringList restored = three.at(2)->groups();
    restored.sort();
    QCOMPARE(restored, QStringList({ "Zeta", "setup" }));

    // "CLIMAX" lands before "setup" and "Zeta", so a scene's groups are kept in an order that
    // ignores case. Scene 0 ends with "CLIMAX" alone because the undo above did not touch it.
    group.toggle(1);
    QCOMPARE(three.at(2)->groups(), QStringList({ "CLIMAX", "setup", "Zeta" }));
    QCOMPARE(three.at(0)->groups(), QStringList { "CLIMAX" });

    // A row without a name changes no scene but is marked.
    group.toggle(2);
    QCOMPARE(three.at(0)->groups(), QStringList { "CLIMAX" });
    QCOMPARE(rowStates(group).at(2), QStringLiteral("yes"));

    // Rows outside 0 to 2 are ignored and send no signal. The four signals counted come from the
    // toggles of rows 0, 0, 1 and 2.
    group.toggle(-1);
    group.toggle(3);
    QCOMPARE(toggled.count(), 4);
}

// Open tags are those that the scenes of the group have in common. With { B, A } alone the result
// is A, B in sorted order; once a scene with just A joins, B drops out.
void tst_SceneGroup::openTags()
{
    const QList<Scene *> two = scenes(2);
    two.at(0)->setTags({ "B", "A" });
    two.at(1)->setTags({ "A" });

    SceneGroup group;
    group.addScene(two.at(0));
    QTRY_COMPARE_WITH_TIMEOUT(group.openTags(), QStringList({ "A", "B" }), 30000);
    group.addScene(two.at(1));
    QTRY_COMPARE_WITH_TIMEOUT(group.openTags(), QStringList { "A" }, 30000);

    // Scenes that lose their tags take them out of the open tags.
    two.at(0)->setTags({});
    two.at(1)->setTags({});
    QTRY_VERIFY_WITH_TIMEOUT(group.openTags().isEmpty(), 30000);
    group.setStructure(QueldaDocument::instance()->structure());

    // An empty tag is refused, and so is one that is already open in another case. The return
    // value tells whether the tag was added, and an added tag is written to both scenes before the
    // call returns.
    QVERIFY(!group.addOpenTag(QString()));
    QVERIFY(group.addOpenTag(QStringLiteral("Gold")));
    QCOMPARE(two.at(0)->tags(), QStringList { "Gold" });
    QCOMPARE(two.at(1)->tags(), QStringList { "Gold" });
    QVERIFY(group.hasOpenTag(QStringLiteral("GOLD")));
    QVERIFY(!group.addOpenTag(QStringLiteral("gold")));

    // The scenes now hold "Gold" and "gold". Removing either spelling must clear both, with a
    // single tagsChanged from the second scene, and a second removal finds nothing and returns
    // false.
    two.at(1)->setTags({ "gold" });
    QSignalSpy tagsChanged(two.at(1), &Scene::tagsChanged);
    QVERIFY(group.removeOpenTag(QStringLiteral("Gold")));
    QVERIFY(two.at(0)->tags().isEmpty());
    QVERIFY(two.at(1)->tags().isEmpty());
    QCOMPARE(tagsChanged.count(), 1);
    QVERIFY(group.openTags().isEmpty());
    QVERIFY(!group.removeOpenTag(QStringLiteral("Gold")));
}

// One rule for keywords everywhere: their case does not count.
void tst_SceneGroup::openTagsIgnoreCase_data()
{
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<QStringList>("open");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QStringList>("firstLeft");
    QTest::addColumn<QStringList>("secondLeft");

    QTest::newRow("one spelling") << QStringList { "Night", "Rain" } << QStringList { "Night" }
                                  << QStringList { "night" } << "night" << QStringList { "Rain" }
                                  << QStringList {};
    QTest::newRow("two spellings") << QStringList { "Night" } << QStringList { "NIGHT", "Rain" }
                                   << QStringList { "night" } << "NiGhT" << QStringList {}
                                   << QStringList { "Rain" };
    QTest::newRow("both spellings in one scene")
        << QStringList { "dusk", "Dusk" } << QStringList { "DUSK" } << QStringList { "dusk" }
        << "Dusk" << QStringList {} << QStringList {};
    // Dusk belongs to the first scene only, so it is not open and the removal must leave it there.
    // The other rows remove a tag that both scenes share.
    QTest::newRow("not common") << QStringList { "Dusk" } << QStringList { "Rain" }
                                << QStringList {} << "dusk" << QStringList { "Dusk" }
                                << QStringList { "Rain" };
    // A case-sensitive sort would put "A" before "b" but "B" before "a", so mixing the cases
    // across the two scenes shows whether the order depends on the spelling that is kept.
    QTest::newRow("ascending whatever the case")
        << QStringList { "b", "A" } << QStringList { "B", "a" } << QStringList { "a", "b" } << "a"
        << QStringList { "b" } << QStringList { "B" };
}

void tst_SceneGroup::openTagsIgnoreCase()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(QStringList, open);
    QFETCH(QString, removed);
    QFETCH(QStringList, firstLeft);
    QFETCH(QStringList, secondLeft);

    const QList<Scene *> two = scenes(2);
    two.at(0)->setTags(first);
    two.at(1)->setTags(second);
    SceneGroup group;
    group.addScene(two.at(0));
    group.addScene(two.at(1));
    // Whichever spelling shows, one entry per keyword, in ascending order.
    const auto lowered = [&group] {
        QStringList list = group.openTags();
        for (QString &tag : list)
            tag = tag.toLower();
        return list;
    };
    QTRY_COMPARE_WITH_TIMEOUT(lowered(), open, 30000);

    // Removing takes every spelling, and only from the scenes of the group, once it is common.
    group.removeOpenTag(removed);
    QCOMPARE(two.at(0)->tags(), firstLeft);
    QCOMPARE(two.at(1)->tags(), secondLeft);
    QVERIFY(!group.hasOpenTag(removed));
}

// The lists give the act and episode of scene 0, 1 and so on, and an empty list leaves them unset.
// They must not be longer than sceneCount, as the test indexes the scenes with them.
void tst_SceneGroup::canBeStacked_data()
{
    QTest::addColumn<int>("sceneCount");
    QTest::addColumn<QStringList>("acts");
    QTest::addColumn<QStringList>("episodes");
    QTest::addColumn<bool>("indexCards");
    QTest::addColumn<bool>("stackable");

    QTest::newRow("two scenes") << 2 << QStringList() << QStringList() << true << true;
    QTest::newRow("one scene") << 1 << QStringList() << QStringList() << true << false;
    QTest::newRow("two group acts") << 2 << QStringList { "ACT 1", "ACT 2" } << QStringList()
                                    << true << false;
    // Acts separate scenes for stacking only when the structure's groups use them. The groups from
    // init() name ACT 1 and ACT 2, so ACT 7 and ACT 8 do not count as different.
    QTest::newRow("acts that are no group acts")
        << 2 << QStringList { "ACT 7", "ACT 8" } << QStringList() << true << true;
    QTest::newRow("two episodes") << 2 << QStringList() << QStringList { "EP 1", "EP 2" } << true
                                  << false;
    QTest::newRow("synopsis editors") << 2 << QStringList() << QStringList() << false << false;
}

void tst_SceneGroup::canBeStacked()
{
    QFETCH(int, sceneCount);
    QFETCH(QStringList, acts);
    QFETCH(QStringList, episodes);
    QFETCH(bool, indexCards);
    QFETCH(bool, stackable);

    Structure *structure = QueldaDocument::instance()->structure();
    structure->setCanvasUIMode(indexCards ? Structure::IndexCardUI : Structure::SynopsisEditorUI);
    // Outside the screenplay, whose numbering would set acts and episodes.
    QList<Scene *> chosen;
    for (int i = 0; i < sceneCount; ++i)
        chosen.append(sceneInDocument());
    for (int i = 0; i < acts.size(); ++i)
        chosen.at(i)->setAct(acts.at(i));
    for (int i = 0; i < episodes.size(); ++i)
        chosen.at(i)->setEpisode(episodes.at(i));

    SceneGroup group;
    for (Scene *scene : chosen)
        group.addScene(scene);
    // The structure is set after the scenes have joined, and both answers are asked for at once.
    // stack() has to agree with canBeStacked(): it returns false where stacking is not allowed.
    group.setStructure(structure);
    QCOMPARE(group.canBeStacked(), stackable);
    QCOMPARE(group.stack(), stackable);
}

// Stacking is recorded as a common, non-empty stackId on the structure elements; unstacking
// empties it again. The third scene stays out at first to show that cards outside the group are
// left alone.
void tst_SceneGroup::stackAndUnstack()
{
    const QList<Scene *> chosen = scenes(3);
    SceneGroup group;
    // Without a structure and without scenes stack() returns false instead of failing.
    QVERIFY(!group.stack());
    group.setStructure(QueldaDocument::instance()->structure());
    group.addScene(chosen.at(0));
    group.addScene(chosen.at(1));
    QTRY_VERIFY_WITH_TIMEOUT(group.canBeStacked(), 30000);
    QVERIFY(!group.canBeUnstacked());
    QVERIFY(!group.unstack());

    QVERIFY(group.stack());
    const QString id = chosen.at(0)->structureElement()->stackId();
    QVERIFY(!id.isEmpty());
    QCOMPARE(chosen.at(1)->structureElement()->stackId(), id);
    QVERIFY(chosen.at(2)->structureElement()->stackId().isEmpty());

    // The third scene has no stack id. The list of ids leaves out empty ones and repeats, so three
    // scenes, two of them sharing an id, give one entry, and that is enough to unstack.
    group.addScene(chosen.at(2));
    QTRY_COMPARE_WITH_TIMEOUT(group.sceneCount(), 3, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(group.hasSceneStackIds(), 30000);
    QCOMPARE(group.sceneStackIds(), QStringList { id });
    QVERIFY(group.canBeUnstacked());
    QVERIFY(group.unstack());
    for (Scene *scene : chosen)
        QVERIFY(scene->structureElement()->stackId().isEmpty());
}

// A menu fills its group just before it shows and may be clicked at once.
void tst_SceneGroup::stackRightAfterTheScenesJoin()
{
    const QList<Scene *> chosen = scenes(2);
    // Lets the work queued by making the scenes run first, so that the only thing still pending at
    // stack() is the group's own delayed evaluation. stack() must not depend on that having run.
    processEvents();
    SceneGroup group;
    group.setStructure(QueldaDocument::instance()->structure());
    for (Scene *scene : chosen)
        group.addScene(scene);
    QVERIFY(group.stack());
    QVERIFY(!chosen.at(0)->structureElement()->stackId().isEmpty());
    QCOMPARE(
        chosen.at(1)->structureElement()->stackId(), chosen.at(0)->structureElement()->stackId());
}

// An empty refusal does not mean that stacking would work. One scene and the synopsis editor mode
// give no text here, although canBeStacked() is false for both; the text is kept for scenes that
// sit in the wrong place.
void tst_SceneGroup::stackRefusal_data()
{
    QTest::addColumn<QStringList>("screenplay");
    QTest::addColumn<bool>("offScreenplay");
    QTest::addColumn<bool>("indexCards");
    QTest::addColumn<QString>("refusal");

    const QStringList two { "S", "S" };
    QTest::newRow("two scenes of one act") << two << false << true << QString();
    QTest::newRow("one scene") << QStringList { "S" } << false << true << QString();
    QTest::newRow("a scene off the screenplay")
        << QStringList { "S" } << true << true
        << "Scenes must be added to the timeline before they can be stacked.";
    QTest::newRow("two acts") << QStringList { "S", "A", "S" } << false << true
                              << "Scenes must belong to the same act for them to be stacked.";
    const QStringList episodes { "E", "S", "E", "S" };
    QTest::newRow("two episodes")
        << episodes << false << true
        << "Scenes must belong to the same episode for them to be stacked.";
    QTest::newRow("synopsis editors") << two << false << false << QString();
}

void tst_SceneGroup::stackRefusal()
{
    QFETCH(QStringList, screenplay);
    QFETCH(bool, offScreenplay);
    QFETCH(bool, indexCards);
    QFETCH(QString, refusal);

    Structure *structure = QueldaDocument::instance()->structure();
    structure->setCanvasUIMode(indexCards ? Structure::IndexCardUI : Structure::SynopsisEditorUI);
    build(documentScreenplay(), screenplay);
    SceneGroup group;
    group.setStructure(structure);
    // Elements without a scene, such as the break between two scenes, are skipped, so the group
    // holds scenes only.
    for (int row = 0; row < documentScreenplay()->elementCount(); ++row) {
        if (Scene *scene = documentScreenplay()->elementAt(row)->scene())
            group.addScene(scene);
    }
    if (offScreenplay)
        group.addScene(sceneInDocument());
    // The numbering that places scenes in acts and episodes runs a turn later.
    QTRY_COMPARE_WITH_TIMEOUT(group.stackRefusal(), refusal, 30000);
}

// Lengths are evaluated on request and in the background. After one turn of the event loop the
// figures are still empty, and the second scene leads to lengthsUpdated and a page count of one.
void tst_SceneGroup::lengths()
{
    const QList<Scene *> chosen = scenes(2);
    chosen.at(0)->appendElement(QStringLiteral("Rain falls on the city."));
    chosen.at(1)->appendElement(QStringLiteral("The city sleeps."));

    SceneGroup group;
    group.addScene(chosen.at(0));
    group.setEvaluateLengths(true);
    QTest::qWait(0);
    processEvents();
    QCOMPARE(group.pageCount(), 0);
    QVERIFY(group.timeLength().isNull());
    QVERIFY(group.pageLength1_8().isEmpty());

    // The spy starts before the scene is added so that the update cannot slip past it. The page
    // count is waited for separately, as an earlier update may arrive first.
    QSignalSpy updated(&group, &SceneGroup::lengthsUpdated);
    group.addScene(chosen.at(1));
    QVERIFY(updated.wait(30000));
    QTRY_VERIFY_WITH_TIMEOUT(group.pageCount() == 1, 30000);
    QVERIFY(group.pixelLength() > 0);
    // The pixel length must be a whole number, which truncating leaves unchanged.
    QCOMPARE(group.pixelLength(), std::trunc(group.pixelLength()));

    updated.clear();
    // Switching the evaluation off clears the figures and signals within the call, without a turn
    // of the event loop.
    group.setEvaluateLengths(false);
    QCOMPARE(updated.count(), 1);
    QCOMPARE(group.pageCount(), 0);
}

// A group does not own its scenes and must drop one that is deleted elsewhere. The first scene has
// no parent, so the test can delete it; the second is declared before the group and so outlives
// it.
void tst_SceneGroup::deletedScenesLeave()
{
    auto *first = new Scene;
    Scene second;
    SceneGroup group;
    group.addScene(first);
    group.addScene(&second);
    // Adding a scene twice leaves one entry.
    group.addScene(&second);
    QCOMPARE(group.sceneCount(), 2);

    std::unique_ptr<SceneGroup> clone(group.clone());
    QCOMPARE(clone->sceneCount(), 2);
    QCOMPARE(clone->sceneAt(1), &second);

    // The clone tracks deletions by itself. With the first scene gone the second moves from index
    // 1 to 0 in both groups, and an index past the end gives null.
    delete first;
    QCOMPARE(group.sceneCount(), 1);
    QCOMPARE(clone->sceneCount(), 1);
    QCOMPARE(clone->sceneAt(0), &second);
    QCOMPARE(group.sceneAt(1), nullptr);

    group.clearScenes();
    QCOMPARE(group.sceneCount(), 0);
}

// Unlike QTEST_GUILESS_MAIN, this macro can create a GUI application object, depending on the Qt
// modules that are linked.
QTEST_MAIN(tst_SceneGroup)
#include "tst_scenegroup.moc"
