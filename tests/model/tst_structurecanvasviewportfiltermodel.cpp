/*
 * Checks a proxy model that narrows the cards of a Structure to those that meet a viewport
 * rectangle. makeStructure() provides three cards at fixed places, so the expected rows follow
 * from comparing edges. With the on-demand strategy the answers are there at once, while
 * precomputed ones arrive through the event loop, so tests that cover both poll for the row count.
 * The later tests deal with the source itself: which models the proxy accepts, how rows are
 * mapped, and what is left once the structure is destroyed.
 */
#include <QtTest>

#include "modeltesting.h"

#include "model/structure/structurecanvasviewportfiltermodel.h"

#include <QAbstractItemModelTester>
#include <QStringListModel>

using namespace ModelTesting;
using Filter = StructureCanvasViewportFilterModel;

class tst_StructureCanvasViewportFilterModel : public QObject
{
    Q_OBJECT

private slots:
    void everyRowPassesWithoutAViewport_data();
    void everyRowPassesWithoutAViewport();
    void strategiesDecideHalfVisibleCards_data();
    void strategiesDecideHalfVisibleCards();
    void precomputedAnswersFollowOneTurnLater();
    void rowMapping();
    void onlyTheStructuresListsAreSources();
    void destroyedStructureEmptiesTheProxy();

private:
    // Cards at x = 0 (inside), 150 (half inside) and 1000 (outside), each 100 x 100.
    static std::unique_ptr<Structure> makeStructure();
    // The structure is the parent of the returned card, so the caller must not delete it.
    static StructureElement *addCard(Structure *structure, qreal x);
    static int rows(const Filter &filter) { return filter.rowCount(); }
};

// The caller owns the structure and, through it, the cards. Source rows 0, 1 and 2 match the order
// of the x values.
std::unique_ptr<Structure> tst_StructureCanvasViewportFilterModel::makeStructure()
{
    auto structure = std::make_unique<Structure>();
    for (qreal x : { 0, 150, 1000 })
        addCard(structure.get(), x);
    return structure;
}

StructureElement *tst_StructureCanvasViewportFilterModel::addCard(Structure *structure, qreal x)
{
    auto *card = new StructureElement(structure);
    // The geometry is set before the card is added, so a filter already attached to the structure
    // never meets the card at its default place.
    card->setX(x);
    card->setY(0);
    card->setWidth(100);
    card->setHeight(100);
    structure->addElement(card);
    return card;
}

void tst_StructureCanvasViewportFilterModel::everyRowPassesWithoutAViewport_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QRectF>("viewport");
    QTest::addColumn<int>("strategy");

    // Each case runs under both strategies, which makes six data rows. The strategy is passed as
    // an int and cast back in the test.
    for (int strategy : { int(Filter::PreComputeStrategy), int(Filter::OnDemandComputeStrategy) }) {
        const QByteArray suffix = strategy == Filter::PreComputeStrategy ? " (pre)" : " (on demand)";
        // This rectangle would hide the cards at 150 and 1000, so three visible rows prove that
        // the disabled filter ignores it.
        QTest::newRow(QByteArray("disabled" + suffix).constData()) << false << QRectF(0, 0, 10, 10) << strategy;
        QTest::newRow(QByteArray("zero width" + suffix).constData()) << true << QRectF(0, 0, 0, 500) << strategy;
        QTest::newRow(QByteArray("null rectangle" + suffix).constData()) << true << QRectF() << strategy;
    }
}

void tst_StructureCanvasViewportFilterModel::everyRowPassesWithoutAViewport()
{
    QFETCH(bool, enabled);
    QFETCH(QRectF, viewport);
    QFETCH(int, strategy);

    auto structure = makeStructure();
    Filter filter;
    QAbstractItemModelTester tester(&filter);
    filter.setComputeStrategy(Filter::ComputeStrategy(strategy));
    filter.setEnabled(enabled);
    filter.setViewportRect(viewport);
    filter.setStructure(structure.get());
    // Polls because the precomputed strategy may need a turn of the event loop, while the
    // on-demand one passes at the first check.
    QTRY_COMPARE_WITH_TIMEOUT(rows(filter), 3, 30000);
}

void tst_StructureCanvasViewportFilterModel::strategiesDecideHalfVisibleCards_data()
{
    QTest::addColumn<int>("compute");
    QTest::addColumn<int>("filterStrategy");
    QTest::addColumn<QList<int>>("sourceRows");

    QTest::newRow("intersects, on demand") << int(Filter::OnDemandComputeStrategy)
                                           << int(Filter::IntersectsStrategy) << QList<int> { 0, 1 };
    QTest::newRow("contains, on demand") << int(Filter::OnDemandComputeStrategy)
                                         << int(Filter::ContainsStrategy) << QList<int> { 0 };
    QTest::newRow("intersects, precomputed") << int(Filter::PreComputeStrategy)
                                             << int(Filter::IntersectsStrategy) << QList<int> { 0, 1 };
    QTest::newRow("contains, precomputed") << int(Filter::PreComputeStrategy)
                                           << int(Filter::ContainsStrategy) << QList<int> { 0 };
}

void tst_StructureCanvasViewportFilterModel::strategiesDecideHalfVisibleCards()
{
    QFETCH(int, compute);
    QFETCH(int, filterStrategy);
    QFETCH(QList<int>, sourceRows);

    auto structure = makeStructure();
    Filter filter;
    QAbstractItemModelTester tester(&filter);
    filter.setComputeStrategy(Filter::ComputeStrategy(compute));
    filter.setFilterStrategy(Filter::FilterStrategy(filterStrategy));
    // Covers x from -10 to 200. The first card spans 0 to 100 and is inside, the second spans 150
    // to 250 and crosses the edge, the third starts at 1000 and is outside. Only the second is
    // judged differently by the two filter strategies.
    filter.setViewportRect(QRectF(-10, -10, 210, 200));
    filter.setStructure(structure.get());
    QTRY_COMPARE_WITH_TIMEOUT(rows(filter), int(sourceRows.size()), 30000);

    QList<int> shown;
    for (int row = 0; row < rows(filter); ++row)
        shown.append(filter.mapToSourceRow(row));
    // The count alone could be right with the wrong cards, so the source rows are compared too.
    QCOMPARE(shown, sourceRows);
}

void tst_StructureCanvasViewportFilterModel::precomputedAnswersFollowOneTurnLater()
{
    auto structure = makeStructure();
    Filter filter;
    QAbstractItemModelTester tester(&filter);
    filter.setComputeStrategy(Filter::PreComputeStrategy);
    // Reaches to x = 120, so the first card is in view and the second, starting at 150, is not.
    filter.setViewportRect(QRectF(0, 0, 120, 120));
    filter.setStructure(structure.get());
    QTRY_COMPARE_WITH_TIMEOUT(rows(filter), 1, 30000);

    // A new card in view is hidden until the recomputation its insertion starts.
    addCard(structure.get(), 10);
    // No events have been processed since the insertion, so the old answer still stands although
    // the card spans 10 to 110.
    QCOMPARE(rows(filter), 1);
    QTRY_COMPARE_WITH_TIMEOUT(rows(filter), 2, 30000);

    // Many viewport moves in one turn are evaluated once, at the last place.
    for (int x = 0; x <= 1000; x += 100)
        filter.setViewportRect(QRectF(x, 0, 120, 120));
    // Still the cards at 0 and 10, since none of the eleven moves has been evaluated yet.
    QCOMPARE(rows(filter), 2);
    QTRY_COMPARE_WITH_TIMEOUT(rows(filter), 1, 30000);
    // The last rectangle spans 1000 to 1120 and holds only the card at 1000, source row 2. A
    // result from any earlier place would show another row.
    QCOMPARE(filter.mapToSourceRow(0), 2);
}

void tst_StructureCanvasViewportFilterModel::rowMapping()
{
    Filter filter;
    // Without a source model, row numbers pass through unchanged in both directions.
    QCOMPARE(filter.mapFromSourceRow(7), 7);
    QCOMPARE(filter.mapToSourceRow(5), 5);

    // Declared after the filter and therefore destroyed before it, so the filter must cope with
    // losing its structure here too.
    auto structure = makeStructure();
    // Spans x from 900 to 1200, so only source row 2 passes and becomes proxy row 0. The rows are
    // read without waiting, so the default strategy has to answer at once.
    filter.setViewportRect(QRectF(900, 0, 300, 100));
    filter.setStructure(structure.get());
    QCOMPARE(filter.mapFromSourceRow(0), -1);
    QCOMPARE(filter.mapFromSourceRow(2), 0);
    QCOMPARE(filter.mapToSourceRow(0), 2);
    // The proxy has a single row, so row 1 maps to nothing, just as a hidden source row does.
    QCOMPARE(filter.mapToSourceRow(1), -1);
}

void tst_StructureCanvasViewportFilterModel::onlyTheStructuresListsAreSources()
{
    auto structure = makeStructure();
    Filter filter;
    QSignalSpy type(&filter, &Filter::typeChanged);
    filter.setStructure(structure.get());
    QCOMPARE(filter.sourceModel(), structure->elementsModel());

    QStringListModel unrelated({ "a", "b" });
    // A model that is not one of the structure's lists is not kept: the source becomes null and
    // the rows disappear.
    filter.setSourceModel(&unrelated);
    QVERIFY(filter.sourceModel() == nullptr);
    QCOMPARE(rows(filter), 0);

    // The structure is still set, so its own list is accepted again.
    filter.setSourceModel(structure->elementsModel());
    QCOMPARE(filter.sourceModel(), structure->elementsModel());

    // Annotations are another list; the cards are not taken for them.
    filter.setType(Filter::AnnotationType);
    QCOMPARE(type.count(), 1);
    QVERIFY(filter.sourceModel() != structure->elementsModel());

    // Cards handed in by hand under the annotation type pass as items of another type.
    filter.setViewportRect(QRectF(5000, 5000, 10, 10));
    filter.setSourceModel(structure->elementsModel());
    QCOMPARE(rows(filter), 3);
}

void tst_StructureCanvasViewportFilterModel::destroyedStructureEmptiesTheProxy()
{
    auto structure = makeStructure();
    Filter filter;
    QAbstractItemModelTester tester(&filter);
    filter.setStructure(structure.get());
    // No viewport has been set, so all three cards pass.
    QCOMPARE(rows(filter), 3);
    QSignalSpy changed(&filter, &Filter::structureChanged);

    // Destroys the structure while the filter still refers to it. The checks follow without an
    // event loop turn, so the filter must let go during the destruction, with one
    // structureChanged.
    structure.reset();
    QCOMPARE(changed.count(), 1);
    QVERIFY(filter.structure() == nullptr);
    QVERIFY(filter.sourceModel() == nullptr);
    QCOMPARE(rows(filter), 0);
}

// Unlike the guiless variant, this creates a QApplication or QGuiApplication, depending on the Qt
// modules the test is built with.
QTEST_MAIN(tst_StructureCanvasViewportFilterModel)
#include "tst_structurecanvasviewportfiltermodel.moc"
