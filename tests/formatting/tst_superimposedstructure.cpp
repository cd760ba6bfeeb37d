/*
 * Tests ScreenplayTextDocument::superImposeStructure, which maps a story template of beats with
 * page positions onto a laid-out screenplay, tagging scenes with groups and replacing act breaks.
 * A typical test builds scenes through addScene, lays them out with layout(), applies a JSON
 * template and then reads back scene groups, screenplay rows and structure settings. The tests
 * share the singleton QueldaDocument and the m_scenes list, so init() has to empty both before
 * each run. The layout must be made after the scenes exist, because the beats are matched against
 * its pages.
 */
#include <QtTest>

#include "core/undohub.h"
#include "core/undostack.h"
#include "document/queldadocument.h"
#include "formatting/screenplaytextdocument.h"
#include "languages/languageengine.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"
#include "screenplaybuilder.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Deferred deletions are flushed explicitly because processEvents() does not run deleteLater()
// requests when no event loop is there to return to. Doing it first means the remaining events are
// handled after the doomed objects are gone.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The page is a QJsonValue because a template may give either a number, such as 1, or a string
// range, such as "20-35".
QJsonObject beat(const QString &name, const QString &act, const QJsonValue &page)
{
    return { { QStringLiteral("name"), name }, { QStringLiteral("act"), act },
        { QStringLiteral("page"), page } };
}

// The page count is the length the screenplay is scaled to, so beat pages are template pages and
// not pages of the real layout. The fixed name is what later shows up as the "TEST BEATS/" prefix
// of the scene groups.
QJsonObject storyTemplate(int pageCount, const QJsonArray &beats)
{
    return { { QStringLiteral("pageCount"), pageCount },
        { QStringLiteral("name"), QStringLiteral("Test Beats") },
        { QStringLiteral("elements"), beats } };
}

// Takes its argument by value so that it can sort a copy; used where a scene's group order is not
// part of the check.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Break type, or "S:<location>" for a scene, one entry per screenplay row.
QStringList rows(Screenplay *screenplay)
{
    QStringList result;
    for (int row = 0; row < screenplay->elementCount(); ++row) {
        ScreenplayElement *element = screenplay->elementAt(row);
        if (element->elementType() == ScreenplayElement::BreakElementType) {
            // Indexed by break type, so the order of the names has to follow the enum. The clamp
            // keeps an unexpected value inside the array: anything above 2 reads as INTERVAL,
            // anything below 0 as ACT.
            static const char *const names[] = { "ACT", "EPISODE", "INTERVAL" };
            result << QString::fromLatin1(names[qBound(0, element->breakType(), 2)]);
        } else {
            result << QStringLiteral("S:") + element->scene()->heading()->location();
        }
    }
    return result;
}

} // namespace

// Four scenes of equal length on index cards: with a template of 100 pages
// they start near pages 1, 26, 51 and 76.
class tst_SuperImposedStructure : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs init() and cleanup() around each data row as well as each plain test, so every
    // row of beatPages starts from an empty document.
    void init();
    void cleanup();

    void tagsScenesAndRebuildsActs();
    void keepsOtherCategoriesAndUndoesInOneStep();
    void undoGivesUntaggedScenesTheirGroups();
    void actBreaksTakeTheTemplateActNames();
    void beatPages_data();
    void beatPages();
    void episodesStartAtPageOne();
    void refusedWithoutUsableInput();

private:
    Screenplay *screenplay() const { return QueldaDocument::instance()->screenplay(); }
    Structure *structure() const { return QueldaDocument::instance()->structure(); }
    Scene *addScene(const QString &location);
    std::unique_ptr<ScreenplayTextDocument> layout();
    // The standard fixture: breaks around and between four scenes.
    void buildFourScenes();

    // Scenes in the order addScene created them. The pointers are borrowed: each scene is a child
    // of its structure card, so they dangle once the document is reset.
    QList<Scene *> m_scenes;
    // Stands in for the home directory during the run and is removed with the test object.
    QTemporaryDir m_home;
};

// HOME is redirected before the first instance() call made here, so that whatever looks it up from
// then on finds the temporary directory. A failure in this function makes Qt Test skip the
// remaining tests.
void tst_SuperImposedStructure::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toLocal8Bit());
    QVERIFY(LanguageEngine::instance() != nullptr);
}

void tst_SuperImposedStructure::init()
{
    QueldaDocument::instance()->reset();
    // A new document opens with a scene of its own.
    screenplay()->clearElements();
    structure()->clearElements();
    // Let pending deletions from the reset finish before the next test adds its own scenes.
    settle();
    m_scenes.clear();
}

void tst_SuperImposedStructure::cleanup()
{
    QueldaDocument::instance()->reset();
    settle();
    // This flag is static and outlives the document, so it is put back by hand to keep one test
    // from affecting the next.
    UndoHub::undoDisabled = false;
}

// Creates a card with its scene in the structure, then places the scene at the end of the
// screenplay. Callers run evaluateSceneNumbers() once after the last scene.
Scene *tst_SuperImposedStructure::addScene(const QString &location)
{
    auto *card = new StructureElement(structure());
    card->setScene(new Scene(card));
    structure()->addElement(card);
    Scene *scene = card->scene();
    scene->heading()->setLocationType(QStringLiteral("INT"));
    scene->heading()->setLocation(location);
    scene->heading()->setMoment(QStringLiteral("DAY"));
    // Seeded anew with the same number on each call, so every scene gets the same twelve
    // paragraphs. That equal length is what puts four scenes a quarter of the template apart.
    QRandomGenerator random(7);
    for (int i = 0; i < 12; ++i)
        scene->appendElement(ScreenplayBuilder::sentence(random, 30), SceneElement::Action);
    screenplay()->addScene(scene);
    m_scenes << scene;
    return scene;
}

// Resulting rows: 0 act, 1 ONE, 2 TWO, 3 interval, 4 THREE, 5 act, 6 FOUR. Tests that address a
// break by row depend on this order.
void tst_SuperImposedStructure::buildFourScenes()
{
    screenplay()->addBreakElement(Screenplay::Act);
    addScene(QStringLiteral("ONE"));
    addScene(QStringLiteral("TWO"));
    screenplay()->addBreakElement(Screenplay::Interval);
    addScene(QStringLiteral("THREE"));
    screenplay()->addBreakElement(Screenplay::Act);
    addScene(QStringLiteral("FOUR"));
    screenplay()->evaluateSceneNumbers();
}

// Automatic syncing is switched off first, so the setters do not each trigger work and the single
// syncNow() lays out the finished setup. The purpose has to be ForDisplay:
// refusedWithoutUsableInput shows that a printing layout is turned down.
std::unique_ptr<ScreenplayTextDocument> tst_SuperImposedStructure::layout()
{
    auto document = std::make_unique<ScreenplayTextDocument>();
    document->setSyncEnabled(false);
    document->setPurpose(ScreenplayTextDocument::ForDisplay);
    document->setFormatting(QueldaDocument::instance()->printFormat());
    document->setScreenplay(screenplay());
    document->syncNow();
    return document;
}

// Traces each scene's start page to its beats: ONE at 1 lies in Setup but takes Opening Image, TWO
// near 26 lies in both 20-35 and 15-30, THREE near 51 in 45-60, FOUR near 76 in 70-100. Three acts
// yield only two breaks, since the first act opens the screenplay and gets none; the leading act
// break and the interval of the fixture are gone.
void tst_SuperImposedStructure::tagsScenesAndRebuildsActs()
{
    buildFourScenes();
    const auto document = layout();

    // A single-page beat wins over the range it lies in, whatever the order;
    // two ranges both tag the scene, in beat order.
    const QJsonArray beats = { beat(QStringLiteral("Setup"), QStringLiteral("ACT 1"),
                                   QStringLiteral("1-15")),
        beat(QStringLiteral("Opening Image"), QStringLiteral("ACT 1"), 1),
        beat(QStringLiteral("Debate"), QStringLiteral("ACT 1"), QStringLiteral("20-35")),
        beat(QStringLiteral("Theme: Stated"), QStringLiteral("ACT 1"), QStringLiteral("15-30")),
        beat(QStringLiteral("Midpoint"), QStringLiteral("ACT 2"), QStringLiteral("45-60")),
        beat(QStringLiteral("Finale"), QStringLiteral("ACT 3"), QStringLiteral("70-100")) };
    document->superImposeStructure(storyTemplate(100, beats));

    QCOMPARE(
        m_scenes.at(0)->groups(), QStringList { QStringLiteral("TEST BEATS/OPENING IMAGE (1)") });
    // "Theme: Stated" is a group labelled "Theme" with a description.
    QCOMPARE(sorted(m_scenes.at(1)->groups()),
        sorted(
            { QStringLiteral("TEST BEATS/DEBATE (20-35)"), QStringLiteral("TEST BEATS/THEME") }));
    QCOMPARE(
        m_scenes.at(2)->groups(), QStringList { QStringLiteral("TEST BEATS/MIDPOINT (45-60)") });
    QCOMPARE(
        m_scenes.at(3)->groups(), QStringList { QStringLiteral("TEST BEATS/FINALE (70-100)") });

    // The old act and interval breaks give way to one act break per new act,
    // each before the first scene of that act.
    QCOMPARE(rows(screenplay()),
        QStringList({ QStringLiteral("S:ONE"), QStringLiteral("S:TWO"), QStringLiteral("ACT"),
            QStringLiteral("S:THREE"), QStringLiteral("ACT"), QStringLiteral("S:FOUR") }));

    // The preferred category keeps the template's own spelling, while the list of categories holds
    // it in upper case.
    QCOMPARE(structure()->preferredGroupCategory(), QStringLiteral("Test Beats"));
    QVERIFY(structure()->isForceBeatBoardLayout());
    QVERIFY(structure()->groupCategories().contains(QStringLiteral("TEST BEATS")));
}

// Scene one carries a group from each category, so the test can tell replacing one category from
// wiping them all. Here 1-10 tags ONE and 40-100 tags FOUR, leaving TWO near page 26 outside both
// ranges.
void tst_SuperImposedStructure::keepsOtherCategoriesAndUndoesInOneStep()
{
    structure()->setGroupsData(QStringLiteral("[Mine]\n<ACT 1>Hook\n\n[Test Beats]\nOld\n"));
    buildFourScenes();
    m_scenes.at(0)->setGroups({ QStringLiteral("MINE/HOOK"), QStringLiteral("TEST BEATS/OLD") });
    m_scenes.at(3)->setGroups({ QStringLiteral("MINE/HOOK") });
    // Row 5 is the act break before FOUR. Its subtitle and summary are filled in because undo has
    // to bring back the break's content as well as its position.
    ScreenplayElement *lastAct = screenplay()->elementAt(5);
    lastAct->setBreakSubtitle(QStringLiteral("The Return"));
    lastAct->setBreakSummary(QStringLiteral("She comes home."));
    // Read back from the structure instead of reusing the literal above, so the comparison after
    // undo does not depend on how the text is stored.
    const QString groupsBefore = structure()->groupsData();
    const QStringList rowsBefore = rows(screenplay());
    const auto document = layout();

    // Created after the fixture is complete, so that building the scenes is not recorded and the
    // count below covers the template alone.
    UndoStack stack;
    stack.setActive(true);
    const QJsonArray beats
        = { beat(QStringLiteral("Start"), QStringLiteral("ACT 1"), QStringLiteral("1-10")),
              beat(QStringLiteral("End"), QStringLiteral("ACT 2"), QStringLiteral("40-100")) };
    document->superImposeStructure(storyTemplate(100, beats));

    // The other category and the scenes' groups in it stay; the template's
    // category is replaced.
    QVERIFY(structure()->groupsData().contains(QStringLiteral("[Mine]")));
    QVERIFY(!structure()->groupsData().contains(QStringLiteral("Old")));
    QCOMPARE(sorted(m_scenes.at(0)->groups()),
        sorted({ QStringLiteral("MINE/HOOK"), QStringLiteral("TEST BEATS/START (1-10)") }));
    QCOMPARE(sorted(m_scenes.at(3)->groups()),
        sorted({ QStringLiteral("MINE/HOOK"), QStringLiteral("TEST BEATS/END (40-100)") }));
    QVERIFY(rows(screenplay()) != rowsBefore);

    // Groups data, scene tags and breaks all change, yet they must form a single undo step.
    QCOMPARE(stack.count(), 1);
    stack.undo();
    settle();
    QCOMPARE(structure()->groupsData(), groupsBefore);
    QCOMPARE(rows(screenplay()), rowsBefore);
    QCOMPARE(sorted(m_scenes.at(0)->groups()),
        sorted({ QStringLiteral("MINE/HOOK"), QStringLiteral("TEST BEATS/OLD") }));
    // Fetched again by row, because the earlier lastAct pointer may refer to an element that the
    // template removed.
    ScreenplayElement *restored = screenplay()->elementAt(5);
    QCOMPARE(restored->breakSubtitle(), QStringLiteral("The Return"));
    QCOMPARE(restored->breakSummary(), QStringLiteral("She comes home."));
}

// Undo has to cover scenes the template merely cleared, not just those it tagged. TWO near page 26
// and THREE near 51 fall between 1-10 and 70-100, so they lose their old group and must regain it.
// The preferred category and the forced beat board layout are part of the same step.
void tst_SuperImposedStructure::undoGivesUntaggedScenesTheirGroups()
{
    structure()->setGroupsData(QStringLiteral("[Test Beats]\nOld\n"));
    buildFourScenes();
    // Scenes two and three fall on no beat of the new template.
    m_scenes.at(1)->setGroups({ QStringLiteral("TEST BEATS/OLD") });
    m_scenes.at(2)->setGroups({ QStringLiteral("TEST BEATS/OLD") });
    const QString categoryBefore = structure()->preferredGroupCategory();
    QVERIFY(!structure()->isForceBeatBoardLayout());
    const auto document = layout();

    UndoStack stack;
    stack.setActive(true);
    const QJsonArray beats
        = { beat(QStringLiteral("Start"), QStringLiteral("ACT 1"), QStringLiteral("1-10")),
              beat(QStringLiteral("End"), QStringLiteral("ACT 2"), QStringLiteral("70-100")) };
    document->superImposeStructure(storyTemplate(100, beats));
    settle();
    QVERIFY(m_scenes.at(1)->groups().isEmpty());
    QVERIFY(m_scenes.at(2)->groups().isEmpty());
    QCOMPARE(structure()->preferredGroupCategory(), QStringLiteral("Test Beats"));
    QVERIFY(structure()->isForceBeatBoardLayout());

    QCOMPARE(stack.count(), 1);
    stack.undo();
    settle();
    QCOMPARE(m_scenes.at(1)->groups(), QStringList { QStringLiteral("TEST BEATS/OLD") });
    QCOMPARE(m_scenes.at(2)->groups(), QStringList { QStringLiteral("TEST BEATS/OLD") });
    QVERIFY(m_scenes.at(0)->groups().isEmpty());
    QCOMPARE(structure()->preferredGroupCategory(), categoryBefore);
    QVERIFY(!structure()->isForceBeatBoardLayout());

    // Redo must clear the untagged scenes again as well as tag FOUR.
    stack.redo();
    settle();
    QVERIFY(m_scenes.at(1)->groups().isEmpty());
    QCOMPARE(m_scenes.at(3)->groups(), QStringList { QStringLiteral("TEST BEATS/END (70-100)") });
    QVERIFY(structure()->isForceBeatBoardLayout());
}

// The act text of a beat becomes the title of the break, in upper case. "Setup" is missing from
// the expected titles because the first act has no break to carry it.
void tst_SuperImposedStructure::actBreaksTakeTheTemplateActNames()
{
    buildFourScenes();
    const auto document = layout();
    const QJsonArray beats = { beat(QStringLiteral("Start"), QStringLiteral("Setup"),
                                   QStringLiteral("1-10")),
        beat(QStringLiteral("Turn"), QStringLiteral("Confrontation"), QStringLiteral("45-60")),
        beat(QStringLiteral("End"), QStringLiteral("Resolution"), QStringLiteral("70-100")) };
    document->superImposeStructure(storyTemplate(100, beats));
    settle();
    screenplay()->updateBreakTitles();

    QStringList titles;
    for (int row = 0; row < screenplay()->elementCount(); ++row) {
        const ScreenplayElement *element = screenplay()->elementAt(row);
        if (element->elementType() == ScreenplayElement::BreakElementType)
            titles << element->breakTitle();
    }
    QCOMPARE(
        titles, QStringList({ QStringLiteral("CONFRONTATION"), QStringLiteral("RESOLUTION") }));
}

// Each row asks whether the page value reaches scene two, which starts near page 26. A range works
// in either direction, and an empty part between dashes is skipped, so "20--30" still covers 26.
// The plain number 60 is a valid page that scene two does not start on.
void tst_SuperImposedStructure::beatPages_data()
{
    QTest::addColumn<QJsonValue>("page");
    QTest::addColumn<bool>("tagsSecondScene");

    QTest::newRow("range") << QJsonValue(QStringLiteral("20-30")) << true;
    QTest::newRow("reversed range") << QJsonValue(QStringLiteral("30-20")) << true;
    QTest::newRow("range with empty part") << QJsonValue(QStringLiteral("20--30")) << true;
    QTest::newRow("number") << QJsonValue(60) << false;
}

void tst_SuperImposedStructure::beatPages()
{
    QFETCH(QJsonValue, page);
    QFETCH(bool, tagsSecondScene);

    buildFourScenes();
    const auto document = layout();
    document->superImposeStructure(
        storyTemplate(100, { beat(QStringLiteral("Beat"), QStringLiteral("ACT 1"), page) }));
    QCOMPARE(m_scenes.at(1)->groups().size(), tagsSecondScene ? 1 : 0);
    // Checked for the untagged row too: it shows that the template was accepted and simply missed
    // scene two, as opposed to being refused.
    QCOMPARE(structure()->preferredGroupCategory(), QStringLiteral("Test Beats"));
}

// The template is laid over each episode separately. With two equal scenes per episode, they start
// near pages 1 and 51 of 100, so each episode gets Opening and then Later. Measured over the whole
// screenplay, TWO would start near 26 and match neither beat, and THREE near 51 would be tagged
// Later.
void tst_SuperImposedStructure::episodesStartAtPageOne()
{
    addScene(QStringLiteral("ONE"));
    addScene(QStringLiteral("TWO"));
    screenplay()->addBreakElement(Screenplay::Episode);
    addScene(QStringLiteral("THREE"));
    addScene(QStringLiteral("FOUR"));
    screenplay()->evaluateSceneNumbers();
    const auto document = layout();

    document->superImposeStructure(storyTemplate(100,
        { beat(QStringLiteral("Opening"), QStringLiteral("ACT 1"), QStringLiteral("1-10")),
            beat(QStringLiteral("Later"), QStringLiteral("ACT 1"), QStringLiteral("40-100")) }));
    const QString opening = QStringLiteral("TEST BEATS/OPENING (1-10)");
    const QString later = QStringLiteral("TEST BEATS/LATER (40-100)");
    QCOMPARE(m_scenes.at(0)->groups(), QStringList { opening });
    QCOMPARE(m_scenes.at(1)->groups(), QStringList { later });
    QCOMPARE(m_scenes.at(2)->groups(), QStringList { opening });
    QCOMPARE(m_scenes.at(3)->groups(), QStringList { later });
    // The episode break stays.
    QVERIFY(rows(screenplay()).contains(QStringLiteral("EPISODE")));
}

// A refused template must leave everything as it was, with no partial result.
void tst_SuperImposedStructure::refusedWithoutUsableInput()
{
    buildFourScenes();
    const QString groupsBefore = structure()->groupsData();
    const QStringList rowsBefore = rows(screenplay());
    const auto document = layout();

    // Usable as it stands, so in the cases below the refusal comes from the one thing changed.
    const QJsonArray good = { beat(QStringLiteral("A"), QStringLiteral("ACT 1"), 1),
        beat(QStringLiteral("B"), QStringLiteral("ACT 2"), QStringLiteral("20-30")) };
    // In order: no pages, no beats, page 0, a range with a part that is not a number, and a range
    // with no numbers at all. The last three put a good beat first, showing that one bad beat
    // rejects the whole template.
    const QList<QJsonObject> refused = {
        storyTemplate(0, good),
        storyTemplate(100, {}),
        storyTemplate(100, { good.at(0), beat(QStringLiteral("C"), QStringLiteral("ACT 2"), 0) }),
        storyTemplate(100,
            { good.at(0),
                beat(QStringLiteral("C"), QStringLiteral("ACT 2"), QStringLiteral("x-4")) }),
        storyTemplate(100,
            { good.at(0),
                beat(QStringLiteral("C"), QStringLiteral("ACT 2"), QStringLiteral("-")) }),
    };
    for (const QJsonObject &model : refused) {
        document->superImposeStructure(model);
        QCOMPARE(structure()->groupsData(), groupsBefore);
        QCOMPARE(rows(screenplay()), rowsBefore);
        for (Scene *scene : std::as_const(m_scenes))
            QVERIFY(scene->groups().isEmpty());
    }

    // A layout made for printing is not the one to measure.
    ScreenplayTextDocument printing;
    printing.setSyncEnabled(false);
    // Apart from the purpose, this is the same setup as layout(), and the template is the good
    // one, so the purpose alone accounts for the unchanged rows.
    printing.setPurpose(ScreenplayTextDocument::ForPrinting);
    printing.setFormatting(QueldaDocument::instance()->printFormat());
    printing.setScreenplay(screenplay());
    printing.syncNow();
    printing.superImposeStructure(storyTemplate(100, good));
    QCOMPARE(rows(screenplay()), rowsBefore);
}

// The .moc include after it is needed because the Q_OBJECT class is defined in a .cpp file and not
// in a header.
QTEST_MAIN(tst_SuperImposedStructure)
#include "tst_superimposedstructure.moc"
