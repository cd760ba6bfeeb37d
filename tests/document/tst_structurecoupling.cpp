/*
 * Checks that a document's structure and screenplay stay in step: connector rows join the cards of
 * neighbouring scenes, a selection on one side carries over to the other, and stacks split when
 * screenplay entries move. Tests build cards and entries, change one side and read the other.
 * Screenplay changes reach the connectors on a later turn of the event loop, so processEvents()
 * has to run before rows are read, while selection is checked straight after the call. A model
 * tester watches the connectors all along.
 */
#include "documentmodeltesting.h"

#include "../scalingtesting.h"

#include "model/structure/structureelementstack.h"
#include "model/structure/structureelementstacks.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace DocumentModelTesting;

// The tests share the document that document() returns, so only init() keeps the cards, entries
// and stacks of one test out of the next.
class tst_StructureCoupling : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void connectorChains_data();
    void connectorChains();
    void connectorsFollowTheScreenplayLater();
    void unchangedRebuildEmitsNoRowSignals();
    void changedPairReplacesOnlyItsRow();
    void earlySceneRenumbersTheRowsAfterIt();
    void shorterChainRemovesSurplusRowsAtOnce();
    void deadCardLeavesTheConnectors();
    void outOfRangeRows();
    void oneMoreSceneCostsLinearTime();

    void selectingACardMovesTheScreenplay();
    void clearingTheCardSelectionClearsTheScreenplay();
    void screenplayEntrySelectsItsCard();
    void noSynchronisationWhileCreatingAScene();

    void movingAStackedSceneSplitsItsStack();
    void insertingIntoAStackSplitsIt();
    void removingTheOnlyEntryUnstacks();
    void removingOneOfTwoEntriesKeepsTheStack();

private:
    static StructureElementConnectors *connectors() { return document()->connectors(); }
    // "from>to:label" per row, cards named by their scene's location.
    static QStringList rows();
    // Scenes named by location, so that rows() can tell them apart.
    static QList<ScreenplayElement *> buildNamed(const QStringList &tokens);

    // Checks the connectors model against Qt's item model rules whenever it signals a change. A
    // tester is tied to one model for life, so init() makes a new one for each test.
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void tst_StructureCoupling::init()
{
    // The tester goes first; otherwise it would still be attached to the connectors while
    // emptyDocument() takes the old content apart.
    m_tester.reset();
    emptyDocument();
    m_tester = std::make_unique<QAbstractItemModelTester>(
        connectors(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

// Reads through index and roles, the way a view does, not through fromElement() and label(). Every
// row must have two live cards with scenes, as both are used without a null check.
QStringList tst_StructureCoupling::rows()
{
    QStringList list;
    for (int row = 0; row < connectors()->count(); ++row) {
        const QModelIndex index = connectors()->index(row, 0);
        const auto from
            = index.data(StructureElementConnectors::FromElementRole).value<StructureElement *>();
        const auto to
            = index.data(StructureElementConnectors::ToElementRole).value<StructureElement *>();
        list.append(from->scene()->heading()->location() + QLatin1Char('>')
            + to->scene()->heading()->location() + QLatin1Char(':')
            + index.data(StructureElementConnectors::LabelRole).toString());
    }
    return list;
}

// The first character of a token is the kind passed to build(), the rest is the location: "SA"
// gives kind "S" and a scene at "A", "LX" gives kind "L" and a scene at "X". A bare "A" is passed
// on whole and names nothing.
QList<ScreenplayElement *> tst_StructureCoupling::buildNamed(const QStringList &tokens)
{
    QStringList kinds;
    for (const QString &token : tokens)
        kinds.append(token.length() == 1 && token.at(0).isUpper() && token != QLatin1String("S")
                    && token != QLatin1String("L")
                ? token
                : token.left(1));
    const QList<ScreenplayElement *> all = build(kinds);
    // Taking the last tokens.size() entries keeps elements.at(i) matched to tokens.at(i) even when
    // the returned list begins with entries from an earlier call.
    const QList<ScreenplayElement *> elements = all.mid(all.size() - tokens.size());
    for (int i = 0; i < tokens.size(); ++i) {
        // A break has no scene and so gets no name, but it keeps its place in the list, so later
        // places still match the tokens.
        if (Scene *scene = elements.at(i)->scene())
            scene->heading()->setLocation(tokens.at(i).mid(1));
    }
    // Lets the delayed connector rebuild run. Callers start from settled rows, and the spies they
    // attach afterwards see only the change under test.
    processEvents();
    return elements;
}

// Two entries are joined only if they are direct neighbours and both have a card. Labels count the
// rows, not the entries: with "SA", "A", "SB", "SC" the break parts A from B, and B>C is the first
// row with label 1.
void tst_StructureCoupling::connectorChains_data()
{
    QTest::addColumn<QStringList>("tokens");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("no entry") << QStringList() << QStringList();
    QTest::newRow("one scene") << QStringList { "SA" } << QStringList();
    QTest::newRow("three scenes") << QStringList { "SA", "SB", "SC" }
                                  << QStringList { "A>B:1", "B>C:2" };
    QTest::newRow("a break interrupts the chain")
        << QStringList { "SA", "A", "SB", "SC" } << QStringList { "B>C:1" };
    // X has a scene but no card, so neither A>X nor X>B can exist, and A is not joined to B across
    // it.
    QTest::newRow("a scene without a card interrupts the chain")
        << QStringList { "SA", "LX", "SB", "SC" } << QStringList { "B>C:1" };
}

void tst_StructureCoupling::connectorChains()
{
    QFETCH(QStringList, tokens);
    QFETCH(QStringList, expected);

    buildNamed(tokens);
    // The rebuild on request must give the same rows as the delayed one that buildNamed() has
    // already let run.
    connectors()->reload();
    QCOMPARE(rows(), expected);
    QCOMPARE(connectors()->rowCount(), expected.size());
    // The model is flat: a row has no children.
    QCOMPARE(connectors()->rowCount(connectors()->index(0, 0)), 0);
}

void tst_StructureCoupling::connectorsFollowTheScreenplayLater()
{
    QSignalSpy count(connectors(), &StructureElementConnectors::countChanged);
    buildNamed({ "SA", "SB" });
    // Rebuilt on a later turn of the event loop, not by each change.
    QCOMPARE(rows(), QStringList({ "A>B:1" }));
    // At least one signal, as the test leaves open how many rebuilds the two additions take.
    QVERIFY(count.count() >= 1);

    // C follows the act break and has no neighbour to join, so no second row appears and A>B keeps
    // its number.
    document()->screenplay()->addBreakElement(Screenplay::Act);
    buildNamed({ "SC" });
    QCOMPARE(rows(), QStringList({ "A>B:1" }));
}

// A rebuild that finds the same pairs has to stay silent; a reset, or a removal followed by an
// insertion, would make views drop their items and create them again.
void tst_StructureCoupling::unchangedRebuildEmitsNoRowSignals()
{
    buildNamed({ "SA", "SB", "SC" });
    QCOMPARE(connectors()->count(), 2);

    QSignalSpy inserted(connectors(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(connectors(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(connectors(), &QAbstractItemModel::modelReset);
    connectors()->reload();
    // Counts cannot be negative, so a sum of zero rules out all three signals at once.
    QCOMPARE(inserted.count() + removed.count() + reset.count(), 0);
}

void tst_StructureCoupling::changedPairReplacesOnlyItsRow()
{
    const QList<ScreenplayElement *> elements = buildNamed({ "SA", "SB", "SC", "SD" });
    QCOMPARE(rows(), QStringList({ "A>B:1", "B>C:2", "C>D:3" }));

    // D moves before C: the pairs B-C and C-D change, A-B stays.
    QSignalSpy removed(connectors(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(connectors(), &QAbstractItemModel::rowsInserted);
    document()->screenplay()->moveElement(elements.at(3), 2);
    processEvents();
    QCOMPARE(rows(), QStringList({ "A>B:1", "B>D:2", "D>C:3" }));
    // Argument 0 of the row signals is the parent, 1 the first row and 2 the last. Rows 1 and 2 go
    // as one range and come back as one range, while row 0 is left alone.
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().at(1).toInt(), 1);
    QCOMPARE(removed.first().at(2).toInt(), 2);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.first().at(1).toInt(), 1);
    QCOMPARE(inserted.first().at(2).toInt(), 2);
}

void tst_StructureCoupling::earlySceneRenumbersTheRowsAfterIt()
{
    // A scene added near the start of a long screenplay: the rows after it are the same
    // pairs under new numbers, relabelled in one change, not removed and inserted one by one.
    buildNamed({ "SA", "SB", "SC", "SD", "SE" });
    QSignalSpy removed(connectors(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(connectors(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(connectors(), &QAbstractItemModel::dataChanged);

    Structure *structure = document()->structure();
    auto *card = new StructureElement(structure);
    // The scene is made with its card as parent, and the card with the structure, so the test
    // deletes neither.
    card->setScene(new Scene(card));
    card->scene()->heading()->setLocation(QStringLiteral("X"));
    structure->addElement(card);
    auto *entry = new ScreenplayElement(document()->screenplay());
    entry->setScene(card->scene());
    // Place 1 lies between A and B, so the pair A>B gives way to A>X and X>B.
    document()->screenplay()->insertElementAt(entry, 1);
    processEvents();

    QCOMPARE(rows(), QStringList({ "A>X:1", "X>B:2", "B>C:3", "C>D:4", "D>E:5" }));
    // Row 0 goes and rows 0 and 1 come in. B>C, C>D and D>E thereby slide from rows 1 to 3 to rows
    // 2 to 4, and their labels rise from 2, 3, 4 to 3, 4, 5, which a single dataChanged reports.
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().at(1).toInt(), 0);
    QCOMPARE(removed.first().at(2).toInt(), 0);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.first().at(1).toInt(), 0);
    QCOMPARE(inserted.first().at(2).toInt(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 2);
    QCOMPARE(changed.first().at(1).toModelIndex().row(), 4);
    // Naming just the label role tells views that the cards of these rows are the same and need
    // not be read again.
    QCOMPARE(changed.first().at(2).value<QList<int>>(),
        QList<int>({ StructureElementConnectors::LabelRole }));
}

void tst_StructureCoupling::shorterChainRemovesSurplusRowsAtOnce()
{
    const QList<ScreenplayElement *> elements = buildNamed({ "SA", "SB", "SC", "SD" });
    QCOMPARE(connectors()->count(), 3);

    QSignalSpy removed(connectors(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy count(connectors(), &StructureElementConnectors::countChanged);
    // Four scenes make three rows. Without C and D only A>B is left, so rows 1 and 2 must go as
    // one range and the count must be announced once, not per row.
    document()->screenplay()->removeElements({ elements.at(2), elements.at(3) });
    processEvents();
    QCOMPARE(rows(), QStringList({ "A>B:1" }));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().at(1).toInt(), 1);
    QCOMPARE(removed.first().at(2).toInt(), 2);
    QCOMPARE(count.count(), 1);
}

void tst_StructureCoupling::deadCardLeavesTheConnectors()
{
    const QList<ScreenplayElement *> elements = buildNamed({ "SA", "SB", "SC" });
    QCOMPARE(connectors()->count(), 2);

    // The card dies while its scene's entry stays: no row may hand out the dead card.
    StructureElement *middle = cardAt(elements, 1);
    QSignalSpy count(connectors(), &StructureElementConnectors::countChanged);
    // No processEvents() follows: both rows use B, so they must be gone by the time delete
    // returns. A and C are not joined instead, because B's entry still stands between them without
    // a card.
    delete middle;
    QCOMPARE(connectors()->count(), 0);
    QVERIFY(count.count() >= 1);
    QVERIFY(connectors()->fromElement(0) == nullptr);
}

void tst_StructureCoupling::outOfRangeRows()
{
    buildNamed({ "SA", "SB" });
    StructureElementConnectors *model = connectors();
    QCOMPARE(model->count(), 1);
    QVERIFY(model->fromElement(0) != nullptr);
    QCOMPARE(model->label(0), QStringLiteral("1"));
    // With a single row, -1 and 1 are the nearest invalid rows on either side of row 0. They must
    // give null, not an assertion or a neighbour's card.
    for (int row : { -1, 1 }) {
        QVERIFY(model->fromElement(row) == nullptr);
        QVERIFY(model->toElement(row) == nullptr);
        QVERIFY(model->label(row).isNull());
    }
    // The model answers only for its own roles. Delegates in QML reach the label by the name given
    // in roleNames(), so renaming it breaks them without a compile error.
    QVERIFY(!model->data(model->index(0, 0), Qt::DisplayRole).isValid());
    QCOMPARE(model->roleNames().value(StructureElementConnectors::LabelRole),
        QByteArrayLiteral("connectorLabel"));
}

void tst_StructureCoupling::oneMoreSceneCostsLinearTime()
{
    // Adding a scene places its card among the acts and rebuilds the connectors: once a
    // search for each scene, which made one more scene in a long screenplay take seconds.
    bool allJoined = true;
    // Builds a document of the given size and times only the one scene added at its end. The
    // return value is the time alone, so a wrong number of connectors is remembered in allJoined
    // and checked after the last run.
    const auto measure = [&allJoined](int scenes) {
        emptyDocument();
        Structure *structure = document()->structure();
        Screenplay *screenplay = document()->screenplay();
        for (int i = 0; i < scenes; ++i) {
            auto *card = new StructureElement(structure);
            card->setScene(new Scene(card));
            structure->addElement(card);
            auto *entry = new ScreenplayElement(screenplay);
            entry->setScene(card->scene());
            screenplay->addElement(entry);
        }
        // A new scene goes in after the current entry, so making the last one current puts it at
        // the end of the chain.
        screenplay->setCurrentElementIndex(scenes - 1);
        // Runs the rebuild still pending from the setup, which would otherwise be charged to the
        // timed part.
        processEvents();

        const ScalingTesting::CpuTimer timer;
        document()->createNewScene(true);
        // Forces the rebuild into the timed span; left to the event loop, it would run after the
        // timer had been read.
        connectors()->reload();
        const qint64 elapsed = timer.elapsed();
        // The given scenes and the new one form a single chain, which has one connector fewer than
        // scenes: 1000 scenes and one more give 1000.
        allJoined = allJoined && connectors()->count() == scenes;
        return elapsed;
    };
    const double growth = ScalingTesting::growth(measure, 1000, 8);
    QVERIFY(allJoined);
    // For eight times the scenes, linear work takes about 8 times as long and quadratic work about
    // 64 times. The limit of 24 leaves room for noise and still catches a search per scene.
    QVERIFY2(growth < 24, qPrintable(QStringLiteral("eight times the scenes: %1 times the time")
                                         .arg(growth, 0, 'f', 1)));
}

void tst_StructureCoupling::selectingACardMovesTheScreenplay()
{
    const QList<ScreenplayElement *> elements = buildNamed({ "SA", "SB", "SC" });
    Structure *structure = document()->structure();
    Screenplay *screenplay = document()->screenplay();

    QSignalSpy structureIndex(structure, &Structure::currentElementIndexChanged);
    // Cards and entries are numbered separately, so the card's index is asked of the structure and
    // not taken from the entry's place.
    structure->setCurrentElementIndex(structure->indexOfElement(cardAt(elements, 0)));
    QCOMPARE(screenplay->currentElementIndex(), 0);
    QCOMPARE(screenplay->activeScene(), elements.at(0)->scene());
    // The screenplay's change did not select a card again.
    QCOMPARE(structureIndex.count(), 1);
}

void tst_StructureCoupling::clearingTheCardSelectionClearsTheScreenplay()
{
    buildNamed({ "SA", "SB" });
    Screenplay *screenplay = document()->screenplay();
    // Without an entry selected beforehand, the -1 expected below would prove nothing.
    QVERIFY(screenplay->currentElementIndex() >= 0);

    document()->structure()->setCurrentElementIndex(-1);
    QCOMPARE(screenplay->currentElementIndex(), -1);
    QVERIFY(screenplay->activeScene() == nullptr);
}

void tst_StructureCoupling::screenplayEntrySelectsItsCard()
{
    const QList<ScreenplayElement *> elements = buildNamed({ "SA", "A", "SB" });
    Structure *structure = document()->structure();
    Screenplay *screenplay = document()->screenplay();

    screenplay->setCurrentElementIndex(0);
    QCOMPARE(structure->elementAt(structure->currentElementIndex()), cardAt(elements, 0));

    // A break has no card.
    screenplay->setCurrentElementIndex(1);
    QCOMPARE(structure->currentElementIndex(), -1);

    screenplay->setCurrentElementIndex(2);
    // cardAt() takes a place in elements, where the break counts too, so B's card is at 2 and not
    // at 1.
    QCOMPARE(structure->elementAt(structure->currentElementIndex()), cardAt(elements, 2));
}

void tst_StructureCoupling::noSynchronisationWhileCreatingAScene()
{
    buildNamed({ "SA", "SB", "SC" });
    Structure *structure = document()->structure();
    Screenplay *screenplay = document()->screenplay();
    screenplay->setCurrentElementIndex(0);

    // During creation the structure first selects no card (an appended card), then the last
    // one: neither may move the screenplay away from the new entry.
    QList<int> screenplayRows;
    // The connection ends when this object is destroyed, before screenplayRows. The lambda holds
    // that list by reference and must not be called once it is gone.
    const QObject context;
    connect(screenplay, &Screenplay::currentElementIndexChanged, &context,
        [&](int row) { screenplayRows.append(row); });
    QSignalSpy created(document(), &QueldaDocument::newSceneCreated);
    Scene *scene = document()->createNewScene(false);

    // Argument 1 is the place of the new entry: entry 0 was current, so the scene goes in at 1.
    QCOMPARE(created.first().at(1).toInt(), 1);
    QCOMPARE(screenplay->currentElementIndex(), 1);
    QCOMPARE(screenplay->activeScene(), scene);
    QCOMPARE(structure->elementAt(structure->currentElementIndex())->scene(), scene);
    // The final index would not show a brief jump to -1, so each value on the way is recorded and
    // searched.
    QVERIFY(!screenplayRows.contains(-1));
}

void tst_StructureCoupling::movingAStackedSceneSplitsItsStack()
{
    const QList<ScreenplayElement *> elements = buildNamed({ "SA", "SB", "SC", "SD", "SE" });
    StructureElement *a = cardAt(elements, 0);
    StructureElement *b = cardAt(elements, 1);
    StructureElement *c = cardAt(elements, 2);
    StructureElement *d = cardAt(elements, 3);
    // Stacked cards share one id; an empty id means that a card is in no stack.
    StructureElementStack::stackElements({ a, b, c, d });
    const QString stackId = a->stackId();
    QVERIFY(!stackId.isEmpty());
    QCOMPARE(d->stackId(), stackId);

    // B moves in between C and D (A, C, B, D, E): B leaves the stack; of the rest, the
    // cards before B's new place stay a stack and the single card after it is unstacked.
    document()->screenplay()->moveElement(elements.at(1), 3);
    processEvents();
    QCOMPARE(document()->screenplay()->elementAt(2), elements.at(1));
    QVERIFY(b->stackId().isEmpty());
    QVERIFY(!a->stackId().isEmpty());
    QCOMPARE(a->stackId(), c->stackId());
    // The part that stays stacked gets a new id and the old one is no longer found, so an id kept
    // from before a split must not be used to look up the stack.
    QVERIFY(a->stackId() != stackId);
    QVERIFY(d->stackId().isEmpty());
    QCOMPARE(document()->structure()->elementStacks()->stackCount(), 1);
    QVERIFY(document()->structure()->elementStacks()->findStackById(stackId) == nullptr);
}

void tst_StructureCoupling::insertingIntoAStackSplitsIt()
{
    const QList<ScreenplayElement *> elements = buildNamed({ "SA", "SB", "SC", "SD", "SE" });
    StructureElement *a = cardAt(elements, 0);
    StructureElement *b = cardAt(elements, 1);
    StructureElement *c = cardAt(elements, 2);
    StructureElement *d = cardAt(elements, 3);
    StructureElement *e = cardAt(elements, 4);
    StructureElementStack::stackElements({ a, b, c, d });

    // E moves in between B and C: the stack splits there, and E joins neither part.
    document()->screenplay()->moveElement(elements.at(4), 2);
    processEvents();
    QVERIFY(!a->stackId().isEmpty());
    QCOMPARE(a->stackId(), b->stackId());
    QVERIFY(!c->stackId().isEmpty());
    QCOMPARE(c->stackId(), d->stackId());
    // Each part still has two cards, enough to stay a stack, and the two must not share an id or
    // they would count as one.
    QVERIFY(a->stackId() != c->stackId());
    QVERIFY(e->stackId().isEmpty());

    StructureElementStack *first
        = document()->structure()->elementStacks()->findStackById(a->stackId());
    QVERIFY(first != nullptr);
    QCOMPARE(first->elements(), QList<StructureElement *>({ a, b }));
}

void tst_StructureCoupling::removingTheOnlyEntryUnstacks()
{
    const QList<ScreenplayElement *> elements = buildNamed({ "SA", "SB", "SC" });
    StructureElement *a = cardAt(elements, 0);
    StructureElement *b = cardAt(elements, 1);
    StructureElement *c = cardAt(elements, 2);
    StructureElementStack::stackElements({ a, b, c });

    // Checked without processEvents(): B leaves the stack during the removal itself. A and C
    // become neighbours and, being two, stay stacked.
    document()->screenplay()->removeElement(elements.at(1));
    QVERIFY(b->stackId().isEmpty());
    QVERIFY(!a->stackId().isEmpty());
    QCOMPARE(a->stackId(), c->stackId());
}

void tst_StructureCoupling::removingOneOfTwoEntriesKeepsTheStack()
{
    const QList<ScreenplayElement *> elements = buildNamed({ "SA", "SB" });
    StructureElement *a = cardAt(elements, 0);
    StructureElement *b = cardAt(elements, 1);
    StructureElementStack::stackElements({ a, b });
    const QString stackId = a->stackId();

    // B's scene shows twice; one entry goes.
    Screenplay *screenplay = document()->screenplay();
    screenplay->addScene(b->scene());
    processEvents();
    // B's entry at place 1 remains, so its card still has a place beside A. The stack is not even
    // rebuilt under a new id.
    screenplay->removeElement(screenplay->elementAt(2));
    QCOMPARE(b->stackId(), stackId);
    QCOMPARE(a->stackId(), stackId);
}

// Runs on a QCoreApplication, without a window system. The moc file is included below because a
// class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(tst_StructureCoupling)
#include "tst_structurecoupling.moc"
