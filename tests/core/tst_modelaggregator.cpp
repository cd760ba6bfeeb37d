/*
 * Checks ModelAggregator, which folds one column of an item model into a single value. A change to
 * the model leads to a delayed pass that publishes through aggregateValueChanged, so the tests
 * have to let the event loop run before they look at a result. numbers() and sumColumn() supply
 * the usual model and fold; as column 0 holds ones and column 1 the values, a sum over the wrong
 * column gives a different number.
 */
#include "core/modelaggregator.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

namespace {

// A model of numbers in two columns: column 0 counts one per row, column 1 the row's value.
std::unique_ptr<QStandardItemModel> numbers(const QList<int> &values)
{
    auto model = std::make_unique<QStandardItemModel>(0, 2);
    for (int value : values)
        model->appendRow({ new QStandardItem(QString::number(1)),
            new QStandardItem(QString::number(value)) });
    return model;
}

// The running value may start out invalid; QVariant::toInt() then gives 0, so the sum works
// without an initial value.
void sumColumn(ModelAggregator &aggregator)
{
    aggregator.setAggregateFunction([](const QModelIndex &index, QVariant &value) {
        value = value.toInt() + index.data().toString().toInt();
    });
}

} // namespace

class tst_ModelAggregator : public QObject
{
    Q_OBJECT

private slots:
    void aggregatesOnceAfterQuietPeriod();
    void settingModelComputesNothing();
    void finalizeFunctionAppliesLast();
    // QtTest calls the _data slot first, then runs the test of the same name once per table row.
    void columnIsClampedToModel_data();
    void columnIsClampedToModel();
    void rootIndexOfPreviousModelIsDropped();
    void changeWithoutFunctionStopsPendingPass();
    void destroyedModelIsForgotten();
};

void tst_ModelAggregator::aggregatesOnceAfterQuietPeriod()
{
    auto model = numbers({ 3, 4 });
    ModelAggregator aggregator;
    aggregator.setInitialValue(100);
    aggregator.setColumn(1);
    aggregator.setModel(model.get());
    sumColumn(aggregator);
    QSignalSpy published(&aggregator, &ModelAggregator::aggregateValueChanged);

    // A burst of changes in one pass of the event loop publishes one result.
    model->item(0, 1)->setText(QStringLiteral("5"));
    model->appendRow({ new QStandardItem(QStringLiteral("1")), new QStandardItem(QStringLiteral("6")) });
    // Column 1 goes from 5, 4, 6 to 5, 6, which with the initial 100 makes 111.
    model->removeRow(1);
    QCOMPARE(published.count(), 0);
    QVERIFY(published.wait(30000));
    QCOMPARE(aggregator.aggregateValue().toInt(), 111);
    // wait() returned at the first signal; a second pass gets 20 ms to show itself.
    QTest::qWait(20);
    QCOMPARE(published.count(), 1);

    // An unchanged result is not published again.
    model->item(0, 0)->setText(QStringLiteral("9"));
    // Only column 0 changed while column 1 is summed, so a pass arrives at 111 again.
    QTest::qWait(20);
    QCOMPARE(published.count(), 1);
}

void tst_ModelAggregator::settingModelComputesNothing()
{
    auto model = numbers({ 1, 2 });
    ModelAggregator aggregator;
    sumColumn(aggregator);
    aggregator.setModel(model.get());
    QTest::qWait(20);
    QVERIFY(!aggregator.aggregateValue().isValid());

    model->item(1, 0)->setText(QStringLiteral("4"));
    // No column was set, and column 0 is used: 1 + 4 = 5, where column 1 would give 3.
    QTRY_COMPARE_WITH_TIMEOUT(aggregator.aggregateValue().toInt(), 5, 30000);
}

void tst_ModelAggregator::finalizeFunctionAppliesLast()
{
    auto model = numbers({ 2, 8 });
    ModelAggregator aggregator;
    aggregator.setColumn(1);
    aggregator.setModel(model.get());
    sumColumn(aggregator);
    QSignalSpy finalizeSet(&aggregator, &ModelAggregator::finalizeFunctionChanged);
    aggregator.setFinalizeFunction([](QVariant &value) { value = value.toInt() / 2; });
    QCOMPARE(finalizeSet.count(), 1);

    model->item(0, 1)->setText(QStringLiteral("4"));
    // 4 + 8 = 12 is halved once, at the end, to 6. Halving after each row would give 5: 4 / 2 = 2,
    // then (2 + 8) / 2.
    QTRY_COMPARE_WITH_TIMEOUT(aggregator.aggregateValue().toInt(), 6, 30000);
}

void tst_ModelAggregator::columnIsClampedToModel_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("expected");
    QTest::newRow("unset becomes the first column") << 3 << -1 << 0;
    QTest::newRow("inside stays") << 3 << 2 << 2;
    QTest::newRow("beyond becomes the last") << 3 << 7 << 2;
    QTest::newRow("no columns gives column 0") << 0 << 4 << 0;
}

void tst_ModelAggregator::columnIsClampedToModel()
{
    QFETCH(int, columns);
    QFETCH(int, column);
    QFETCH(int, expected);

    QStandardItemModel model(2, columns);
    ModelAggregator aggregator;
    // The column is asked for before there is a model to check it against, so 7 can become 2 only
    // once the model arrives.
    aggregator.setColumn(column);
    aggregator.setModel(&model);
    QCOMPARE(aggregator.column(), expected);

    aggregator.setModel(nullptr);
    QCOMPARE(aggregator.column(), -1);
}

void tst_ModelAggregator::rootIndexOfPreviousModelIsDropped()
{
    QStandardItemModel first;
    first.appendRow(new QStandardItem(QStringLiteral("a")));
    first.appendRow(new QStandardItem(QStringLiteral("b")));
    first.item(1)->appendRow(new QStandardItem(QStringLiteral("7")));
    QStandardItemModel second(2, 1);

    ModelAggregator aggregator;
    sumColumn(aggregator);
    aggregator.setModel(&first);
    aggregator.setRootIndex(first.index(1, 0));
    // Only the rows below the root count: 7 + 3 = 10.
    first.item(1)->appendRow(new QStandardItem(QStringLiteral("3")));
    QTRY_COMPARE_WITH_TIMEOUT(aggregator.aggregateValue().toInt(), 10, 30000);

    // Created after setRootIndex(), so the spy counts only the reset that comes with the new
    // model.
    QSignalSpy rootChanged(&aggregator, &ModelAggregator::rootIndexChanged);
    aggregator.setModel(&second);
    QCOMPARE(rootChanged.count(), 1);
    QVERIFY(!aggregator.rootIndex().isValid());

    // The first model no longer drives the aggregator.
    first.item(1)->appendRow(new QStandardItem(QStringLiteral("5")));
    QTest::qWait(20);
    QCOMPARE(aggregator.aggregateValue().toInt(), 10);
}

void tst_ModelAggregator::changeWithoutFunctionStopsPendingPass()
{
    auto model = numbers({ 1 });
    ModelAggregator aggregator;
    aggregator.setDelay(50);
    sumColumn(aggregator);
    aggregator.setModel(model.get());
    QSignalSpy published(&aggregator, &ModelAggregator::aggregateValueChanged);

    model->item(0, 0)->setText(QStringLiteral("2"));
    // The first change has a pass waiting for its 50 ms. Taking the function away and changing the
    // model again must leave nothing to run; the wait of 150 ms covers the delay three times.
    aggregator.setAggregateFunction({});
    model->item(0, 0)->setText(QStringLiteral("3"));
    QTest::qWait(150);
    QCOMPARE(published.count(), 0);
}

void tst_ModelAggregator::destroyedModelIsForgotten()
{
    auto model = numbers({ 1 });
    ModelAggregator aggregator;
    aggregator.setModel(model.get());
    QSignalSpy modelChanged(&aggregator, &ModelAggregator::modelChanged);
    // The test owns the model and deletes it under the live aggregator, which must then report
    // null instead of a dangling pointer.
    model.reset();
    QCOMPARE(modelChanged.count(), 1);
    QCOMPARE(aggregator.model(), nullptr);
}

QTEST_GUILESS_MAIN(tst_ModelAggregator)
#include "tst_modelaggregator.moc"
