/*
 * Builds small screenplays from token lists and checks the numbers, act and episode names, break
 * titles and index lists the model gives them. Tests either call the numbering directly and
 * compare at once, or edit the screenplay and wait until its delayed numbering has caught up. All
 * but one work on the document's own screenplay, which is emptied before each test and data row,
 * so settings and undo steps don't carry over. The edit tests share one body that picks an edit by
 * name, takes it through undo or redo where asked, and waits for the expected titles. The last
 * test checks that the printed text carries the same act names.
 */
#include <QtTest>

#include "screenplaytesting.h"

#include "formatting/screenplaytextdocument.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QVariantMap>

using namespace ModelTesting;
using namespace ScreenplayTesting;

namespace {

// Walks the rows in order and skips scenes, so a position in the result is the break's place among
// the breaks, not its row.
QStringList breakTitles(const Screenplay *screenplay)
{
    QStringList titles;
    for (int row = 0; row < screenplay->elementCount(); ++row) {
        const ScreenplayElement *element = screenplay->elementAt(row);
        if (element->elementType() == ScreenplayElement::BreakElementType)
            titles.append(element->breakTitle());
    }
    return titles;
}

// Clears first, so that exactly the given rows end up selected whatever was selected before. Each
// row must exist, as its element is used without a check.
void select(Screenplay *screenplay, const QList<int> &rows)
{
    screenplay->clearSelection();
    for (const int row : rows)
        screenplay->elementAt(row)->setSelected(true);
}

// Turns rows into pointers in one go. Removing an element shifts the rows behind it, so the
// pointers are gathered before any removal starts.
QList<ScreenplayElement *> elementsAt(const Screenplay *screenplay, const QList<int> &rows)
{
    QList<ScreenplayElement *> elements;
    for (const int row : rows)
        elements.append(screenplay->elementAt(row));
    return elements;
}

// Breaks sit on the even rows and scenes on the odd ones: row 2 is the second act's break, row 6
// the fourth's.
const QStringList s_sixActs { "A", "S", "A", "S", "A", "S", "A", "S", "A", "S", "A", "S" };
// A teaser scene, then three acts; the first act has two scenes.
const QStringList s_teaserAndThreeActs { "S", "A", "S", "S", "A", "S", "A", "S" };

} // namespace

// Qt Test runs init() before each test function and before each row of a data table. A slot ending
// in _data fills the table for the slot of the same name without that ending.
class tst_ScreenplayNumbering : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void numberingAndTitles_data();
    void numberingAndTitles();
    void actNamesFromStructure();
    void breakNamesGiveSceneActs();
    void sceneElementsInBreak();
    void episodeInfoList();
    void restartSettingRenumbersLater();
    void reevaluateIsUndoable();
    void removeUserSceneNumbersIsUndoable();
    void nonStandardScenes();
    void privateScreenplayIsNotNumbered();
    void avoidUpdateBreakTitles();
    void repeatedScenesListEveryRow();
    void titlesFollowListEdits_data();
    void titlesFollowListEdits();
    void printedTitlesFollowARemoval();
};

void tst_ScreenplayNumbering::init()
{
    emptyDocument();
}

void tst_ScreenplayNumbering::numberingAndTitles_data()
{
    QTest::addColumn<QStringList>("tokens");
    QTest::addColumn<bool>("restartEpisodes");
    QTest::addColumn<bool>("reevaluate");
    // Per scene element, in order.
    QTest::addColumn<QStringList>("sceneNumbers");
    // Indexes count from 0, while the names in the acts column count from 1. The value -1 marks a
    // scene that belongs to no act or episode.
    QTest::addColumn<QList<int>>("actIndexes");
    QTest::addColumn<QList<int>>("episodeIndexes");
    QTest::addColumn<QStringList>("acts");
    // Per break, in order.
    QTest::addColumn<QStringList>("titles");
    // sceneCount, actCount, episodeCount.
    QTest::addColumn<QList<int>>("counts");

    // With no break at all the scenes still belong to ACT 1 and have index 0, yet actCount and
    // episodeCount stay 0.
    QTest::newRow("plain scenes") << QStringList { "S", "S", "S" } << false << false
                                  << QStringList { "1", "2", "3" } << QList<int> { 0, 0, 0 }
                                  << QList<int> { 0, 0, 0 }
                                  << QStringList { "ACT 1", "ACT 1", "ACT 1" } << QStringList {}
                                  << QList<int> { 3, 0, 0 };
    // A scene without a heading gets an empty number and uses none up, so the scene after it is 1.
    // sceneCount leaves it out too: two scenes, count 1.
    QTest::newRow("first heading disabled")
        << QStringList { "S-", "S" } << false << false << QStringList { "", "1" }
        << QList<int> { -1, 0 } << QList<int> { -1, 0 } << QStringList { "NO ACT", "ACT 1" }
        << QStringList {} << QList<int> { 1, 0, 0 };
    // A plain user number uses up a place in the count, a lettered one does not. "S:5" stands
    // where 2 would be, so the next scene is 3; 5A and 9B leave the count at 3, so the last scene
    // is 4.
    QTest::newRow("user numbers kept")
        << QStringList { "S", "S:5", "S", "S:5A", "S:9B", "S" } << false << false
        << QStringList { "1", "5", "3", "5A", "9B", "4" } << QList<int> { 0, 0, 0, 0, 0, 0 }
        << QList<int> { 0, 0, 0, 0, 0, 0 } << QStringList(6, "ACT 1") << QStringList {}
        << QList<int> { 6, 0, 0 };
    // Same tokens as above, but lettered numbers are now rebuilt from the scene before them: 5A
    // and 9B both follow scene 3 and become 3A and 3B. The plain user number 5 is kept.
    QTest::newRow("lettered numbers reevaluated")
        << QStringList { "S", "S:5", "S", "S:5A", "S:9B", "S" } << false << true
        << QStringList { "1", "5", "3", "3A", "3B", "4" } << QList<int> { 0, 0, 0, 0, 0, 0 }
        << QList<int> { 0, 0, 0, 0, 0, 0 } << QStringList(6, "ACT 1") << QStringList {}
        << QList<int> { 6, 0, 0 };

    // Letters continue past Z: the 27th lettered scene after scene 4 is 4AA.
    QStringList tokens { "S", "S", "S", "S" };
    QStringList numbers { "1", "2", "3", "4" };
    // The 27 scenes all start with the same number, 1A, so the expected letters can come only from
    // their position. Steps 0 to 25 expect 4A to 4Z, step 26 expects 4AA.
    for (int i = 0; i < 27; ++i) {
        tokens.append(QStringLiteral("S:1A"));
        numbers.append(i < 26 ? QStringLiteral("4") + QChar(u'A' + i) : QStringLiteral("4AA"));
    }
    QTest::newRow("letters after Z")
        << tokens << false << true << numbers << QList<int>(31, 0) << QList<int>(31, 0)
        << QStringList(31, "ACT 1") << QStringList {} << QList<int> { 31, 0, 0 };

    // The scene after the second episode break is 1 again, while sceneCount still counts all three
    // scenes across the episodes.
    QTest::newRow("episodes restart at one")
        << QStringList { "E", "S", "S", "E", "S" } << true << false << QStringList { "1", "2", "1" }
        << QList<int> { 0, 0, 0 } << QList<int> { 0, 0, 1 } << QStringList(3, "ACT 1")
        << QStringList { "EPISODE 1", "EPISODE 2" } << QList<int> { 3, 0, 2 };
    QTest::newRow("episodes continue")
        << QStringList { "E", "S", "S", "E", "S" } << false << false
        << QStringList { "1", "2", "3" } << QList<int> { 0, 0, 0 } << QList<int> { 0, 0, 1 }
        << QStringList(3, "ACT 1") << QStringList { "EPISODE 1", "EPISODE 2" }
        << QList<int> { 3, 0, 2 };
    // The scene before the first act break forms an act of its own. The first break is therefore
    // titled ACT 2, and actCount is 3 with only two breaks.
    QTest::newRow("implicit first act")
        << QStringList { "S", "A", "S", "A", "S" } << false << false
        << QStringList { "1", "2", "3" } << QList<int> { 0, 1, 2 } << QList<int> { 0, 0, 0 }
        << QStringList { "ACT 1", "ACT 2", "ACT 3" } << QStringList { "ACT 2", "ACT 3" }
        << QList<int> { 3, 3, 0 };
    // When the list opens with an act break there is no implied act before it: that break is ACT
    // 1, its scene has index 0 and actCount equals the number of breaks.
    QTest::newRow("leading act break")
        << QStringList { "A", "S", "A", "S" } << false << false << QStringList { "1", "2" }
        << QList<int> { 0, 1 } << QList<int> { 0, 0 } << QStringList { "ACT 1", "ACT 2" }
        << QStringList { "ACT 1", "ACT 2" } << QList<int> { 2, 2, 0 };
    // Act names start again at ACT 1 in each episode, while scene numbers run on. The act index
    // here is 1 for the first act after an episode break, not 0 as with a leading act break, and
    // actCount is 4 for three act breaks.
    QTest::newRow("acts inside episodes")
        << QStringList { "E", "A", "S", "A", "S", "E", "A", "S" } << false << false
        << QStringList { "1", "2", "3" } << QList<int> { 1, 2, 1 } << QList<int> { 0, 0, 1 }
        << QStringList { "ACT 1", "ACT 2", "ACT 1" }
        << QStringList { "EPISODE 1", "ACT 1", "ACT 2", "EPISODE 2", "ACT 1" }
        << QList<int> { 3, 4, 2 };
    // As with acts, a scene ahead of the first episode break makes an episode of its own: the
    // single break is EPISODE 2 and episodeCount is 2.
    QTest::newRow("scene before first episode")
        << QStringList { "S", "E", "S" } << false << false << QStringList { "1", "2" }
        << QList<int> { 0, 0 } << QList<int> { 0, 1 } << QStringList { "ACT 1", "ACT 1" }
        << QStringList { "EPISODE 2" } << QList<int> { 2, 0, 2 };
    // Intervals have a count of their own and split neither acts nor episodes: the scenes on both
    // sides keep act index 0.
    QTest::newRow("intervals") << QStringList { "S", "I", "S", "I", "S" } << false << false
                               << QStringList { "1", "2", "3" } << QList<int> { 0, 0, 0 }
                               << QList<int> { 0, 0, 0 } << QStringList(3, "ACT 1")
                               << QStringList { "INTERVAL 1", "INTERVAL 2" }
                               << QList<int> { 3, 0, 0 };
}

void tst_ScreenplayNumbering::numberingAndTitles()
{
    QFETCH(QStringList, tokens);
    QFETCH(bool, restartEpisodes);
    QFETCH(bool, reevaluate);
    QFETCH(QStringList, sceneNumbers);
    QFETCH(QList<int>, actIndexes);
    QFETCH(QList<int>, episodeIndexes);
    QFETCH(QStringList, acts);
    QFETCH(QStringList, titles);
    QFETCH(QList<int>, counts);

    Screenplay *screenplay = documentScreenplay();
    // Set before the scenes are built, so the numbering checked below is done with the wanted
    // setting from the start.
    screenplay->setRestartEpisodeScenesAtOne(restartEpisodes);
    build(screenplay, tokens);
    // Called directly so that the checks need not wait for the delayed numbering. Reevaluation
    // comes after it and only for rows that ask for it, since it rewrites lettered user numbers.
    screenplay->updateBreakTitles();
    if (reevaluate)
        screenplay->reevaluateSceneNumbers();

    QStringList actualNumbers;
    QList<int> actualActIndexes;
    QList<int> actualEpisodeIndexes;
    QStringList actualActs;
    QStringList actualTitles;
    QList<int> elementIndexes;
    for (int row = 0; row < screenplay->elementCount(); ++row) {
        const ScreenplayElement *element = screenplay->elementAt(row);
        if (element->elementType() == ScreenplayElement::BreakElementType) {
            actualTitles.append(element->breakTitle());
            // Breaks have no place in the scene count and report -1. They are left out of the
            // number and index lists too, so those lists line up with the per-scene columns.
            QCOMPARE(element->elementIndex(), -1);
            continue;
        }
        actualNumbers.append(element->resolvedSceneNumber());
        actualActIndexes.append(element->actIndex());
        actualEpisodeIndexes.append(element->episodeIndex());
        // A scene carries its own copy of the act index and a list of the rows it stands on. Each
        // S token makes a separate scene, so that list holds just this row.
        QCOMPARE(element->scene()->actIndex(), element->actIndex());
        QCOMPARE(element->scene()->screenplayElementIndexList(), QList<int> { row });
        actualActs.append(element->scene()->act());
        elementIndexes.append(element->elementIndex());
    }
    QCOMPARE(actualNumbers, sceneNumbers);
    QCOMPARE(actualActIndexes, actIndexes);
    QCOMPARE(actualEpisodeIndexes, episodeIndexes);
    QCOMPARE(actualActs, acts);
    QCOMPARE(actualTitles, titles);
    // Element indexes run 0, 1, 2 over the scenes, passing over breaks. A scene with its heading
    // disabled has one as well, though it has no scene number.
    for (int i = 0; i < elementIndexes.size(); ++i)
        QCOMPARE(elementIndexes.at(i), i);
    QCOMPARE(QList<int>(
                 { screenplay->sceneCount(), screenplay->actCount(), screenplay->episodeCount() }),
        counts);
}

void tst_ScreenplayNumbering::actNamesFromStructure()
{
    // Acts are named after the acts of the preferred story-beat category.
    Structure *structure = QueldaDocument::instance()->structure();
    // The category in brackets comes first, then one line per beat with its act in angle brackets.
    // This gives two acts, Setup and Confrontation, for a screenplay that has three.
    structure->setGroupsData(QStringLiteral("[Story Arc]: Two movements.\n"
                                            "<Setup>Opening: Where we start.\n"
                                            "<Confrontation>Turn: Where it changes.\n"));
    // The category is named in capitals here but as "Story Arc" in the data; the titles below must
    // still be taken from it.
    structure->setPreferredGroupCategory(QStringLiteral("STORY ARC"));

    Screenplay *screenplay = documentScreenplay();
    build(screenplay, { "A", "S", "A", "S", "A" });
    screenplay->updateBreakTitles();
    QCOMPARE(screenplay->elementAt(0)->breakTitle(), QStringLiteral("SETUP"));
    QCOMPARE(screenplay->elementAt(2)->breakTitle(), QStringLiteral("CONFRONTATION"));
    // Names are given out by position and run out after two, so the third break falls back to the
    // numbered title.
    QCOMPARE(screenplay->elementAt(4)->breakTitle(), QStringLiteral("ACT 3"));
}

void tst_ScreenplayNumbering::breakNamesGiveSceneActs()
{
    Screenplay *screenplay = documentScreenplay();
    // Set before building, so that automatic titles don't overwrite the ones given by hand below.
    // Only the scenes' act and episode names are under test here.
    screenplay->setProperty("#avoidUpdateBreakTitles", true);
    build(screenplay, { "A", "S", "E", "A", "S" });
    screenplay->elementAt(0)->setBreakTitle(QStringLiteral("Act One"));
    screenplay->elementAt(0)->setBreakSubtitle(QStringLiteral("the setup"));
    screenplay->elementAt(2)->setBreakSubtitle(QStringLiteral("Pilot"));
    screenplay->evaluateSceneNumbers();

    Scene *first = screenplay->elementAt(1)->scene();
    // Title and subtitle are joined with a colon. The act comes out in capitals, while the episode
    // name further down keeps its case.
    QCOMPARE(first->act(), QStringLiteral("ACT ONE: THE SETUP"));
    // This scene stands before the episode break at row 2, so no break names its episode and it
    // gets the numbered name.
    QCOMPARE(first->episode(), QStringLiteral("EPISODE 1"));
    Scene *second = screenplay->elementAt(4)->scene();
    // An empty title is stood in for by the break's id.
    QCOMPARE(second->act(), QStringLiteral("ACT"));
    QCOMPARE(second->episode(), QStringLiteral("Episode: Pilot"));
}

void tst_ScreenplayNumbering::sceneElementsInBreak()
{
    Screenplay *screenplay = documentScreenplay();
    build(screenplay, { "A", "S", "I", "S", "A", "S" });
    // Act 0 reaches to the next act break at row 4 and runs through the interval at row 2, so it
    // holds rows 1 and 3.
    QCOMPARE(screenplay->sceneElementsInBreak(screenplay->elementAt(0)), QList<int>({ 1, 3 }));
    QCOMPARE(screenplay->sceneElementsInBreak(screenplay->elementAt(4)), QList<int> { 5 });
    // The interval in turn runs past the act break at row 4, as no other interval follows. A scene
    // can thus be listed under breaks of different kinds, here row 3 under both.
    QCOMPARE(screenplay->sceneElementsInBreak(screenplay->elementAt(2)), QList<int>({ 3, 5 }));
}

void tst_ScreenplayNumbering::episodeInfoList()
{
    Screenplay *screenplay = documentScreenplay();
    // Keeps the hand-written title of the first episode, and leaves the second break with the
    // plain title it was added with.
    screenplay->setProperty("#avoidUpdateBreakTitles", true);
    // An empty screenplay has no episodes to list, not even an implied first one.
    QVERIFY(screenplay->episodeInfoList().isEmpty());
    build(screenplay, { "E", "S", "E", "S" });
    screenplay->elementAt(0)->setBreakTitle(QStringLiteral("The Arrival"));
    screenplay->elementAt(0)->setBreakSubtitle(QStringLiteral("Part one"));
    screenplay->evaluateSceneNumbers();

    const QList<ScreenplayBreakInfo> list = screenplay->episodeInfoList();
    QCOMPARE(list.size(), 2);
    // index counts from 0 and number from 1, so the two differ by one in each entry.
    QCOMPARE(list.at(0).index, 0);
    QCOMPARE(list.at(0).number, 1);
    QCOMPARE(list.at(0).title, QStringLiteral("The Arrival"));
    QCOMPARE(list.at(0).subtitle, QStringLiteral("Part one"));
    QCOMPARE(list.at(1).index, 1);
    QCOMPARE(list.at(1).number, 2);
    QCOMPARE(list.at(1).title, QStringLiteral("Episode"));
    QVERIFY(list.at(1).path.isEmpty());
}

void tst_ScreenplayNumbering::restartSettingRenumbersLater()
{
    Screenplay *screenplay = documentScreenplay();
    build(screenplay, { "E", "S", "E", "S" });
    // Waits for the first delayed numbering to give 2, the continued count. Without this, the
    // later 1 could not be put down to the changed setting.
    QTRY_COMPARE_WITH_TIMEOUT(screenplay->elementAt(3)->sceneNumber(), 2, 30000);
    QSignalSpy changed(screenplay, &Screenplay::restartEpisodeScenesAtOneChanged);
    screenplay->setRestartEpisodeScenesAtOne(true);
    screenplay->setRestartEpisodeScenesAtOne(true);
    // The second call sets the value already held and must not signal again.
    QCOMPARE(changed.count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(screenplay->elementAt(3)->sceneNumber(), 1, 30000);
    // Restarting touches scene numbers only; the second episode break keeps its place in the
    // count.
    QCOMPARE(screenplay->elementAt(2)->breakTitle(), QStringLiteral("EPISODE 2"));
}

void tst_ScreenplayNumbering::reevaluateIsUndoable()
{
    ActiveUndoStack stack;
    Screenplay *screenplay = documentScreenplay();
    build(screenplay, { "S", "S", "S:7C", "S:7D" });
    // Drops whatever building put on the stack, so the count of 1 below stands for the
    // reevaluation alone.
    stack->clear();

    screenplay->reevaluateSceneNumbers();
    // Both lettered scenes follow scene 2, so 7C and 7D become 2A and 2B. One undo step covers the
    // two of them, and undoing it brings both old numbers back.
    QCOMPARE(screenplay->elementAt(2)->userSceneNumber(), QStringLiteral("2A"));
    QCOMPARE(screenplay->elementAt(3)->userSceneNumber(), QStringLiteral("2B"));
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->text(0), QStringLiteral("Reevaluate Scene Numbers"));

    stack->undo();
    QCOMPARE(screenplay->elementAt(2)->userSceneNumber(), QStringLiteral("7C"));
    QCOMPARE(screenplay->elementAt(3)->userSceneNumber(), QStringLiteral("7D"));
    stack->redo();
    QCOMPARE(screenplay->elementAt(3)->userSceneNumber(), QStringLiteral("2B"));

    // The timer's numbering leaves lettered user numbers alone.
    screenplay->elementAt(3)->setUserSceneNumber(QStringLiteral("9Z"));
    // Gives pending work a chance to run. Had it lettered the scenes anew, 9Z would read 2B again.
    processEvents();
    QCOMPARE(screenplay->elementAt(3)->userSceneNumber(), QStringLiteral("9Z"));
}

void tst_ScreenplayNumbering::removeUserSceneNumbersIsUndoable()
{
    ActiveUndoStack stack;
    Screenplay *screenplay = documentScreenplay();
    build(screenplay, { "S:4", "S", "S:4A" });
    stack->clear();

    // The numbers are read right after this call without waiting, so it has to renumber by itself.
    // The scene that was 4A takes a full place in the count and becomes 3.
    screenplay->removeUserSceneNumbers();
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->text(0), QStringLiteral("Remove Scene Numbers"));
    QStringList numbers;
    for (int row = 0; row < 3; ++row)
        numbers.append(screenplay->elementAt(row)->resolvedSceneNumber());
    QCOMPARE(numbers, QStringList({ "1", "2", "3" }));

    stack->undo();
    QCOMPARE(screenplay->elementAt(0)->userSceneNumber(), QStringLiteral("4"));
    QCOMPARE(screenplay->elementAt(2)->userSceneNumber(), QStringLiteral("4A"));
}

void tst_ScreenplayNumbering::nonStandardScenes()
{
    Screenplay *screenplay = documentScreenplay();
    build(screenplay, { "S", "S" });
    // Brings the flag up to date for the first check. After the type change nothing is called, so
    // the wait shows that the change alone leads to an update.
    screenplay->evaluateSceneNumbers();
    QVERIFY(!screenplay->hasNonStandardScenes());
    screenplay->elementAt(1)->scene()->setType(Scene::Montage);
    QTRY_VERIFY_WITH_TIMEOUT(screenplay->hasNonStandardScenes(), 30000);
}

void tst_ScreenplayNumbering::privateScreenplayIsNotNumbered()
{
    // A screenplay made on its own, apart from the document's. Its scenes are not numbered, so the
    // number stays -1, the act empty and the count 0, but its breaks still get titles: the scene
    // in front makes this one ACT 2.
    Screenplay screenplay;
    screenplay.addScene(sceneInDocument());
    screenplay.addBreakElement(Screenplay::Act);
    screenplay.updateBreakTitles();
    QCOMPARE(screenplay.elementAt(0)->sceneNumber(), -1);
    QCOMPARE(screenplay.elementAt(0)->scene()->act(), QString());
    QCOMPARE(screenplay.sceneCount(), 0);
    QCOMPARE(screenplay.elementAt(1)->breakTitle(), QStringLiteral("ACT 2"));
}

void tst_ScreenplayNumbering::avoidUpdateBreakTitles()
{
    Screenplay *screenplay = documentScreenplay();
    screenplay->setProperty("#avoidUpdateBreakTitles", true);
    build(screenplay, { "S", "A" });
    screenplay->updateBreakTitles();
    // Without the property this break would be ACT 2, as a scene stands before it. It keeps the
    // title it was added with instead.
    QCOMPARE(screenplay->elementAt(1)->breakTitle(), QStringLiteral("Act"));
}

void tst_ScreenplayNumbering::repeatedScenesListEveryRow()
{
    Screenplay *screenplay = documentScreenplay();
    build(screenplay, { "S", "S", "S" });
    Scene *a = screenplay->elementAt(0)->scene();
    Scene *b = screenplay->elementAt(1)->scene();
    Scene *c = screenplay->elementAt(2)->scene();
    // Adding a scene that is already there gives it another row. The rows are now a, b, c, b, a,
    // which puts a on 0 and 4 and b on 1 and 3.
    screenplay->addScene(b);
    screenplay->addScene(a);
    screenplay->evaluateSceneNumbers();
    QCOMPARE(a->screenplayElementIndexList(), QList<int>({ 0, 4 }));
    QCOMPARE(b->screenplayElementIndexList(), QList<int>({ 1, 3 }));
    QCOMPARE(c->screenplayElementIndexList(), QList<int> { 2 });

    // Scenes are told in the order of their first rows.
    QStringList order;
    // The first entry spells out std::pair so that the type of the list can be deduced; the other
    // two are converted to it. The name is captured as "name = name" because a structured binding
    // cannot be captured directly before C++20.
    for (const auto &[scene, name] : { std::pair { a, "a" }, { b, "b" }, { c, "c" } }) {
        connect(scene, &Scene::screenplayElementIndexListChanged, this,
            [&order, name = name] { order << QString::fromLatin1(name); });
    }
    // A new entry for the same scene is needed to place it at row 0, since addScene() puts scenes
    // at the end.
    auto *entry = new ScreenplayElement(screenplay);
    entry->setScene(c);
    screenplay->insertElementAt(entry, 0);
    screenplay->evaluateSceneNumbers();
    // The rows are now c, a, b, c, b, a. All three lists change, as each old row moves down by
    // one, and first rows 0, 1 and 2 give the order c, a, b.
    QCOMPARE(order, QStringList({ "c", "a", "b" }));
    QCOMPARE(c->screenplayElementIndexList(), QList<int>({ 0, 3 }));
    QCOMPARE(a->screenplayElementIndexList(), QList<int>({ 1, 5 }));
    QCOMPARE(b->screenplayElementIndexList(), QList<int>({ 2, 4 }));

    // Numbering again changes nothing.
    order.clear();
    screenplay->evaluateSceneNumbers();
    QVERIFY(order.isEmpty());
}

void tst_ScreenplayNumbering::titlesFollowListEdits_data()
{
    QTest::addColumn<QStringList>("tokens");
    QTest::addColumn<QString>("route");
    // What the rows mean depends on the route: elements to remove, select or take the scene from,
    // or the row at which a new break goes in.
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QStringList>("titles");

    const QStringList fiveActs { "ACT 1", "ACT 2", "ACT 3", "ACT 4", "ACT 5" };
    // The teaser makes an act of its own before the first break.
    const QStringList afterTeaser { "ACT 2", "ACT 3", "ACT 4" };

    // Row 2 is a break, so its scene stays and joins the first act. The four breaks behind it each
    // move down by one number.
    QTest::newRow("delete") << s_sixActs << "remove" << QList<int> { 2 } << fiveActs;
    QTest::newRow("entry destroyed") << s_sixActs << "destroy" << QList<int> { 2 } << fiveActs;
    QTest::newRow("redo of a delete") << s_sixActs << "redo remove" << QList<int> { 2 } << fiveActs;
    QTest::newRow("undo of an episode break")
        << s_teaserAndThreeActs << "undo episode" << QList<int> { 3 } << afterTeaser;
    QTest::newRow("undo of an act break")
        << s_teaserAndThreeActs << "undo act" << QList<int> { 3 } << afterTeaser;
    QTest::newRow("removing the selection")
        << s_sixActs << "remove selection" << QList<int> { 2, 3 } << fiveActs;
    QTest::newRow("redo of removing the selection")
        << s_sixActs << "redo remove selection" << QList<int> { 2, 3 } << fiveActs;
    // Rows 2 and 6 are both act breaks, so four of the six are left.
    QTest::newRow("several at once") << s_sixActs << "remove several" << QList<int> { 2, 6 }
                                     << QStringList { "ACT 1", "ACT 2", "ACT 3", "ACT 4" };
    QTest::newRow("undo of a paste")
        << QStringList { "A", "S", "A", "S", "A", "S" } << "undo paste" << QList<int> { 1, 3 }
        << QStringList { "ACT 1", "ACT 2", "ACT 3" };
    // Row 0 is the only scene before the first act break. Once it is gone there is no implied act,
    // and the first break turns from ACT 2 into ACT 1.
    QTest::newRow("the teaser's scene taken out")
        << s_teaserAndThreeActs << "remove scene" << QList<int> { 0 }
        << QStringList { "ACT 1", "ACT 2", "ACT 3" };
    QTest::newRow("undo of a move")
        << s_teaserAndThreeActs << "undo move" << QList<int> { 0 } << afterTeaser;
}

void tst_ScreenplayNumbering::titlesFollowListEdits()
{
    QFETCH(QStringList, tokens);
    QFETCH(QString, route);
    QFETCH(QList<int>, rows);
    QFETCH(QStringList, titles);

    ActiveUndoStack stack;
    Screenplay *screenplay = documentScreenplay();
    build(screenplay, tokens);
    // Lets the titles settle before they are recorded, because the redo routes wait for exactly
    // these titles to come back after their undo.
    processEvents();
    const QStringList before = breakTitles(screenplay);
    stack->clear();

    // Each route ends with an edit of the list that leaves the titles it had stale.
    if (route == QLatin1String("remove")) {
        screenplay->removeElement(screenplay->elementAt(rows.first()));
    } else if (route == QLatin1String("destroy")) {
        // Deletes the entry itself instead of asking the screenplay to remove it; the titles have
        // to follow this way too.
        delete screenplay->elementAt(rows.first());
    } else if (route == QLatin1String("redo remove")) {
        screenplay->removeElement(screenplay->elementAt(rows.first()));
        stack->undo();
        // The old titles must be back before the redo. Otherwise an update still pending from the
        // undo could hide a redo that asks for none of its own.
        QTRY_COMPARE_WITH_TIMEOUT(breakTitles(screenplay), before, 30000);
        stack->redo();
    } else if (route == QLatin1String("undo episode") || route == QLatin1String("undo act")) {
        // Inserted between the first act's two scenes.
        const bool act = route.endsWith(QLatin1String("act"));
        screenplay->insertBreakElement(act ? Screenplay::Act : Screenplay::Episode, rows.first());
        // After an inserted act the later ones shift up by one. After an inserted episode the acts
        // count anew, and the scene behind the break makes that episode's first act, so the next
        // act break is ACT 2 again.
        const QStringList inserted = act ? QStringList { "ACT 2", "ACT 3", "ACT 4", "ACT 5" }
                                         : QStringList { "ACT 2", "EPISODE 2", "ACT 2", "ACT 3" };
        QTRY_COMPARE_WITH_TIMEOUT(breakTitles(screenplay), inserted, 30000);
        stack->undo();
    } else if (route == QLatin1String("remove selection")) {
        select(screenplay, rows);
        screenplay->removeSelectedElements();
    } else if (route == QLatin1String("redo remove selection")) {
        select(screenplay, rows);
        screenplay->removeSelectedElements();
        stack->undo();
        QTRY_COMPARE_WITH_TIMEOUT(breakTitles(screenplay), before, 30000);
        stack->redo();
    } else if (route == QLatin1String("remove several")) {
        screenplay->removeElements(elementsAt(screenplay, rows));
    } else if (route == QLatin1String("undo paste")) {
        // Scenes pasted before the first act make an act of their own.
        select(screenplay, rows);
        screenplay->copySelection();
        // Row -1 stands for the place before the first row, so the two copied scenes land ahead of
        // the first act break.
        screenplay->pasteAfter(-1);
        // size() gives a wider integer than elementCount() in Qt 6, and QCOMPARE wants both sides
        // of one type, hence the cast.
        QCOMPARE(screenplay->elementCount(), int(tokens.size() + rows.size()));
        QTRY_COMPARE_WITH_TIMEOUT(
            breakTitles(screenplay), QStringList({ "ACT 2", "ACT 3", "ACT 4" }), 30000);
        stack->undo();
    } else if (route == QLatin1String("remove scene")) {
        screenplay->removeSceneElements(screenplay->elementAt(rows.first())->scene());
    } else if (route == QLatin1String("undo move")) {
        // The teaser moved to the end leaves no act before the first break; undoing brings
        // it back.
        select(screenplay, rows);
        // The target is one past the last row, which is the end of the list.
        screenplay->moveSelectedElements(screenplay->elementCount());
        QTRY_COMPARE_WITH_TIMEOUT(
            breakTitles(screenplay), QStringList({ "ACT 1", "ACT 2", "ACT 3" }), 30000);
        stack->undo();
    } else {
        // Makes a misspelt route fail outright rather than compare titles that no edit has
        // touched.
        QFAIL("unknown route");
    }

    // No route asks for new titles, so they must come from the screenplay's own delayed update.
    // The wait ends as soon as they match.
    QTRY_COMPARE_WITH_TIMEOUT(breakTitles(screenplay), titles, 30000);
}

void tst_ScreenplayNumbering::printedTitlesFollowARemoval()
{
    Screenplay *screenplay = documentScreenplay();
    build(screenplay, s_sixActs);
    processEvents();
    screenplay->removeElement(screenplay->elementAt(2));
    const QStringList fiveActs { "ACT 1", "ACT 2", "ACT 3", "ACT 4", "ACT 5" };
    // The screenplay's own titles must be right first, so that a difference further down can lie
    // only in the layout.
    QTRY_COMPARE_WITH_TIMEOUT(breakTitles(screenplay), fiveActs, 30000);

    // The print layout names the acts as the screenplay does.
    ScreenplayTextDocument layout;
    // Keeps the layout from updating by itself while it is being set up. syncNow() then fills the
    // text once, after purpose, format and screenplay are all in place.
    layout.setSyncEnabled(false);
    layout.setPurpose(ScreenplayTextDocument::ForPrinting);
    layout.setSceneNumbers(false);
    layout.setIncludeActBreaks(true);
    layout.setFormatting(QueldaDocument::instance()->printFormat());
    layout.setScreenplay(screenplay);
    layout.syncNow();
    QStringList printed;
    // Picks act lines out by their text alone, so a paragraph of any other kind starting with "ACT
    // " would be counted as well.
    for (QTextBlock block = layout.textDocument()->begin(); block.isValid(); block = block.next()) {
        if (block.text().startsWith(QLatin1String("ACT ")))
            printed.append(block.text());
    }
    QCOMPARE(printed, fiveActs);
}

// Unlike the guiless form used for tests without text layout, this makes a GUI application object,
// which fonts and the print layout rely on.
QTEST_MAIN(tst_ScreenplayNumbering)
#include "tst_screenplaynumbering.moc"
