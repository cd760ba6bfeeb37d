/*
 * Checks that two runs of dialogue paired to speak at once stay paired, or fall apart, as their
 * scene is edited, and that the printed page still carries the remaining paragraphs. The tests
 * build a scene in the shared document, pair its runs with createDualDialogue, change something
 * and then ask the scene for its pairs. Where the print matters too, printedTexts comes last,
 * because it adds the scene to the document's screenplay. Some edits are handled from deferred
 * reports, so events are processed between edit and check, except where the answer has to be
 * immediate. The final tests use many pairs at once.
 */
#include <QtTest>

#include "modeltesting.h"

#include "../scalingtesting.h"

#include "core/qobjectserializer.h"
#include "formatting/screenplaytextdocument.h"
#include "model/screenplay/scenedualdialogue.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplayelement.h"

#include <QTextBlock>
#include <QTextDocument>

using namespace ModelTesting;

namespace {

// The scene's paragraph texts as the print lays them out, in document order
// (table cells left column first), without the heading and empty blocks.
QStringList printedTexts(Scene *scene)
{
    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    screenplay->addScene(scene);
    ScreenplayTextDocument document;
    // With automatic syncing off, the single syncNow() below builds the text once, after purpose,
    // format and screenplay are all set.
    document.setSyncEnabled(false);
    document.setPurpose(ScreenplayTextDocument::ForPrinting);
    document.setFormatting(QueldaDocument::instance()->printFormat());
    document.setScreenplay(screenplay);
    document.syncNow();

    QStringList texts;
    for (QTextBlock block = document.textDocument()->begin(); block.isValid();
         block = block.next()) {
        QString text = block.text();
        // A block that holds only an embedded object has no text left after this and is dropped as
        // empty, just like a blank paragraph.
        text.remove(QChar::ObjectReplacementCharacter);
        text = text.trimmed();
        // The heading is recognised by its prefix alone, so a test paragraph must not begin with
        // "INT." or it would vanish from the result.
        if (!text.isEmpty() && !text.startsWith(QLatin1String("INT.")))
            texts.append(text);
    }
    return texts;
}

// A scene of the document with "Before." and two runs that speak at once.
Scene *pairedScene()
{
    // Element indexes are 0 "Before.", 1 JOHN, 2 "Left words.", 3 MARY, 4 "Right words.", 5
    // "After."; the tests address elements by these numbers. The runs are only placed next to each
    // other here: the caller still has to make the pair with createDualDialogue.
    Scene *scene = sceneInDocument();
    scene->heading()->parseFrom(QStringLiteral("INT. HALL - DAY"));
    appendParagraphs(
        scene, { "A:Before.", "C:JOHN", "D:Left words.", "C:MARY", "D:Right words.", "A:After." });
    processEvents();
    return scene;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the test of
// the same name, which then runs once per row.
class tst_SceneDualDialogue : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row, so the scenes that printedTexts added for one row
    // do not turn up in the print of the next.
    void init();

    void typeChangeRechecksThePair_data();
    void typeChangeRechecksThePair();
    void removalRechecksThePair_data();
    void removalRechecksThePair();
    void insertionBetweenTheRunsDissolves();
    void brokenPairPrintsEveryCue();
    void lookupsFollowEdits();
    void manyPairsInOneScene();
    void pairsGrowLinearly();
};

void tst_SceneDualDialogue::init()
{
    emptyDocument();
}

void tst_SceneDualDialogue::typeChangeRechecksThePair_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QStringList>("printed");

    // Reading the left column first gives the same order as reading the paragraphs one after the
    // other, so paired and dissolved rows expect the same six texts. This column therefore shows
    // that no text is lost or moved; the kept column tells the two outcomes apart.
    const QStringList apart { "Before.", "JOHN", "Left words.", "MARY", "Right words.", "After." };
    QTest::newRow("left dialogue to action") << 2 << int(SceneElement::Action) << false << apart;
    QTest::newRow("right dialogue to action") << 4 << int(SceneElement::Action) << false << apart;
    QTest::newRow("left cue to action") << 1 << int(SceneElement::Action) << false << apart;
    QTest::newRow("right cue to action") << 3 << int(SceneElement::Action) << false << apart;
    // A parenthetical alone does not make a run: the left side needs at least one dialogue line
    // under its cue.
    QTest::newRow("left dialogue to parenthetical")
        << 2 << int(SceneElement::Parenthetical) << false << apart;
    QTest::newRow("unrelated action to dialogue")
        << 0 << int(SceneElement::Dialogue) << true
        << QStringList { "Before.", "JOHN", "Left words.", "MARY", "Right words.", "After." };
    QTest::newRow("action after the pair to dialogue")
        << 5 << int(SceneElement::Dialogue) << true
        << QStringList { "Before.", "JOHN", "Left words.", "MARY", "Right words.", "After." };
}

void tst_SceneDualDialogue::typeChangeRechecksThePair()
{
    QFETCH(int, index);
    QFETCH(int, type);
    QFETCH(bool, kept);
    QFETCH(QStringList, printed);

    Scene *scene = pairedScene();
    // No query has looked at the runs before the edit.
    QVERIFY(scene->createDualDialogue(scene->elementAt(1)) != nullptr);

    scene->elementAt(index)->setType(SceneElement::Type(type));
    // The pair is checked again from a deferred change report: waited for, not raced.
    QTRY_COMPARE(scene->hasDualDialogues(), kept);
    // first() needs a list that is not empty, so the cues are compared only in rows where the pair
    // survives.
    if (kept) {
        SceneDualDialogue *dd = scene->dualDialogues().first();
        QCOMPARE(dd->leftCharacter(), scene->elementAt(1));
        QCOMPARE(dd->rightCharacter(), scene->elementAt(3));
    }
    QCOMPARE(printedTexts(scene), printed);
}

void tst_SceneDualDialogue::removalRechecksThePair_data()
{
    QTest::addColumn<QStringList>("paragraphs");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QStringList>("printed");

    QTest::newRow("the left run's only line")
        << QStringList { "A:Before.", "C:JOHN", "D:Left words.", "C:MARY", "D:Right words." } << 2
        << false << QStringList { "Before.", "JOHN", "MARY", "Right words." };
    QTest::newRow("the right run's only line")
        << QStringList { "A:Before.", "C:JOHN", "D:Left words.", "C:MARY", "D:Right words." } << 4
        << false << QStringList { "Before.", "JOHN", "Left words.", "MARY" };
    QTest::newRow("the left cue") << QStringList {
        "A:Before.", "C:JOHN", "D:Left words.", "C:MARY", "D:Right words."
    } << 1 << false << QStringList { "Before.", "Left words.", "MARY", "Right words." };
    // Index 3 is "Two.", so the left run still has "One." to speak and the pair holds.
    QTest::newRow("one of two left lines")
        << QStringList { "C:JOHN", "D:One.", "P:beat", "D:Two.", "C:MARY", "D:Right words." } << 3
        << true << QStringList { "JOHN", "One.", "beat", "MARY", "Right words." };
    QTest::newRow("the left run's only dialogue beside a parenthetical")
        << QStringList { "C:JOHN", "P:beat", "D:One.", "C:MARY", "D:Right words." } << 2 << false
        << QStringList { "JOHN", "beat", "MARY", "Right words." };
    // Removing index 0 moves the pair from indexes 1 to 4 down to 0 to 3, which must not count as
    // a change to it.
    QTest::newRow("a line outside the pair")
        << QStringList { "A:Before.", "C:JOHN", "D:Left words.", "C:MARY", "D:Right words." } << 0
        << true << QStringList { "JOHN", "Left words.", "MARY", "Right words." };
}

void tst_SceneDualDialogue::removalRechecksThePair()
{
    QFETCH(QStringList, paragraphs);
    QFETCH(int, index);
    QFETCH(bool, kept);
    QFETCH(QStringList, printed);

    Scene *scene = sceneInDocument();
    scene->heading()->parseFrom(QStringLiteral("INT. HALL - DAY"));
    appendParagraphs(scene, paragraphs);
    // The rows start with or without an action, so the cue is at 1 or 0. Each row must contain
    // "C:JOHN" exactly, as indexOf would otherwise give -1.
    const int cue = paragraphs.indexOf(QStringLiteral("C:JOHN"));
    QVERIFY(scene->createDualDialogue(scene->elementAt(cue)) != nullptr);

    // Created after the pair is made, so the spy counts only what the removal emits.
    QSignalSpy changed(scene, &Scene::dualDialoguesChanged);
    scene->removeElement(scene->elementAt(index));
    // Settled at once, before any event is processed.
    QCOMPARE(scene->hasDualDialogues(), kept);
    // A surviving pair must emit nothing, while a dissolved one must be announced at least once.
    QCOMPARE(changed.isEmpty(), kept);
    processEvents();
    QCOMPARE(printedTexts(scene), printed);
}

void tst_SceneDualDialogue::insertionBetweenTheRunsDissolves()
{
    Scene *scene = pairedScene();
    QVERIFY(scene->createDualDialogue(scene->elementAt(1)) != nullptr);

    auto *action = new SceneElement;
    action->setType(SceneElement::Action);
    action->setText(QStringLiteral("Between."));
    // Index 3 held MARY's cue, so the action lands right after "Left words." and pushes the cue to
    // 4. The two runs no longer touch.
    scene->insertElementAt(action, 3);
    processEvents();

    QVERIFY(!scene->hasDualDialogues());
    QCOMPARE(printedTexts(scene),
        QStringList(
            { "Before.", "JOHN", "Left words.", "Between.", "MARY", "Right words.", "After." }));
}

void tst_SceneDualDialogue::brokenPairPrintsEveryCue()
{
    // A blank line breaks the run without an edit that the scene rechecks:
    // the print then lays the paragraphs out one after the other.
    Scene *scene = pairedScene();
    QVERIFY(scene->createDualDialogue(scene->elementAt(1)) != nullptr);
    scene->elementAt(2)->setText(QStringLiteral(" "));
    processEvents();
    // The scene still lists the pair, so the print itself has to cope with a left run that has no
    // words. MARY's cue is the text that must not go missing.
    QVERIFY(scene->hasDualDialogues());

    QCOMPARE(
        printedTexts(scene), QStringList({ "Before.", "JOHN", "MARY", "Right words.", "After." }));
}

void tst_SceneDualDialogue::lookupsFollowEdits()
{
    Scene *scene = sceneInDocument();
    appendParagraphs(scene,
        { "C:JOHN", "D:Left.", "C:MARY", "D:Right.", "A:Beat.", "C:ANNA", "D:One.", "C:BEN",
            "D:Two." });
    SceneDualDialogue *first = scene->createDualDialogue(scene->elementAt(0));
    // Index 6 is "One.", not ANNA's cue: a pair can be made from a line inside the left run as
    // well.
    SceneDualDialogue *second = scene->createDualDialogue(scene->elementAt(6));
    QVERIFY(first != nullptr && second != nullptr);
    QCOMPARE(scene->findDualDialogue(scene->elementAt(3)), first);
    QCOMPARE(scene->findDualDialogue(scene->elementAt(4)), nullptr);
    QCOMPARE(scene->findDualDialogue(scene->elementAt(8)), second);

    // A new line at the end of the right run joins it.
    auto *line = new SceneElement;
    line->setType(SceneElement::Dialogue);
    line->setText(QStringLiteral("More."));
    // Later elements move up by one: "Beat." is now 5, ANNA 6, "One." 7, BEN 8 and "Two." 9. The
    // remaining checks use these new indexes.
    scene->insertElementAt(line, 4);
    processEvents();
    QCOMPARE(scene->findDualDialogue(line), first);
    QCOMPARE(first->lastElement(), line);
    // The left elements include the cue, so the first one is ANNA at 6.
    QCOMPARE(second->leftElements().first(), scene->elementAt(6));

    // A blanked line that gets its words back is found again.
    SceneElement *left = scene->elementAt(7);
    left->setText(QString());
    processEvents();
    left->setText(QStringLiteral("One again."));
    // No events are processed after the text returns, so the look-up must be right immediately.
    QCOMPARE(scene->findDualDialogue(left), second);

    // Dissolving one pair leaves the other's look-ups alone.
    QVERIFY(scene->dissolveDualDialogue(scene->elementAt(1)));
    QCOMPARE(scene->findDualDialogue(scene->elementAt(1)), nullptr);
    QCOMPARE(scene->findDualDialogue(scene->elementAt(9)), second);
}

void tst_SceneDualDialogue::manyPairsInOneScene()
{
    Scene *scene = sceneInDocument();
    QStringList tokens;
    for (int i = 0; i < 200; ++i)
        tokens << "C:JOHN" << QStringLiteral("D:Left %1.").arg(i) << "C:MARY"
               << QStringLiteral("D:Right %1.").arg(i);
    appendParagraphs(scene, tokens);
    // Each pair takes four elements: pair i has its left cue at 4i, its left line at 4i + 1, and
    // the right cue and line at 4i + 2 and 4i + 3. Nothing separates the pairs, so the next left
    // cue must end the right run before it.
    for (int i = 0; i < 200; ++i)
        QVERIFY(scene->createDualDialogue(scene->elementAt(4 * i)) != nullptr);
    processEvents();
    QCOMPARE(scene->dualDialogues().size(), 200);

    // Breaking one pair leaves the others paired.
    scene->elementAt(4 * 100 + 1)->setType(SceneElement::Action);
    processEvents();
    QCOMPARE(scene->dualDialogues().size(), 199);
    QCOMPARE(scene->findDualDialogue(scene->elementAt(4 * 100)), nullptr);
    // The nearest neighbours are the ones at risk: element 399 is the last line of pair 99 and
    // element 404 the first cue of pair 101.
    QVERIFY(scene->findDualDialogue(scene->elementAt(4 * 99 + 3)) != nullptr);
    QVERIFY(scene->findDualDialogue(scene->elementAt(4 * 101)) != nullptr);
}

void tst_SceneDualDialogue::pairsGrowLinearly()
{
    // Making, checking and loading each pair once searched the scene's paragraphs: 32,000
    // pairs took half a minute to import and longer to open.
    bool allPaired = true;
    // Results are gathered in allPaired because QVERIFY leaves its function with a bare return,
    // which a lambda that returns a number cannot do.
    const auto measure = [&allPaired](int pairs) {
        emptyDocument();
        Scene *scene = sceneInDocument();
        QStringList tokens;
        for (int i = 0; i < pairs; ++i)
            tokens << "C:JOHN" << QStringLiteral("D:Left %1.").arg(i) << "C:MARY"
                   << QStringLiteral("D:Right %1.").arg(i);
        appendParagraphs(scene, tokens);
        processEvents();

        // Started only once the paragraphs are in place and their events handled, so the cost of
        // building the scene stays out of the measurement.
        const ScalingTesting::CpuTimer timer;
        for (int i = 0; i < pairs; ++i)
            scene->createDualDialogue(scene->elementAt(4 * i));
        processEvents();
        Scene copy;
        QObjectSerializer::fromJson(QObjectSerializer::toJson(scene), &copy);
        processEvents();
        // Read before the pairs are counted; the time covers pairing, saving to JSON, loading the
        // copy and the deferred work of both scenes.
        const qint64 elapsed = timer.elapsed();
        allPaired = allPaired && scene->dualDialogues().size() == pairs
            && copy.dualDialogues().size() == pairs;
        return elapsed;
    };
    const double growth = ScalingTesting::growth(measure, 250, 16);
    QVERIFY(allPaired);
    // Sixteen times the pairs should take about 16 times as long if the work is linear, but about
    // 256 times if each pair searches the whole scene. A limit of 40 leaves room for noise and
    // still catches the second case.
    QVERIFY2(growth < 40, qPrintable(QStringLiteral("sixteen times the pairs: %1 times the time")
                                         .arg(growth, 0, 'f', 1)));
}

QTEST_MAIN(tst_SceneDualDialogue)
#include "tst_scenedualdialogue.moc"
