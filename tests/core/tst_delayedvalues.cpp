/*
 * Checks two ways of holding back a fast-changing value until it settles. DelayedProperty takes
 * values through setSet() and publishes the last one through get() after its delay; it can also be
 * used as an attached object in QML. BatchChange takes values through setTrackChangesOn() and
 * publishes the last one when changes pause. Both publish from the event loop, so the tests wait
 * on signals or poll with long timeouts instead of reading results straight away.
 */
#include "core/batchchange.h"
#include "core/delayedproperty.h"

#include "../qmltesting.h"

#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QSignalSpy>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

class tst_DelayedValues : public QObject
{
    Q_OBJECT

private slots:
    void delayedPropertyPublishesLastOfBurst();
    void delayedPropertyWithoutDelayIsNotSynchronous();
    void delayedPropertyDelayBounds_data();
    void delayedPropertyDelayBounds();
    void delayedPropertyInitialIsSetOnce();
    void disabledDelayedPropertyCatchesUpWhenEnabled();
    void attachedValueShowsInitialWhileChanging();
    void batchChangePublishesEveryQuietPeriod();
    void batchChangeDelayIsClamped_data();
    void batchChangeDelayIsClamped();
};

void tst_DelayedValues::delayedPropertyPublishesLastOfBurst()
{
    DelayedProperty property;
    property.setDelay(30);
    QSignalSpy published(&property, &DelayedProperty::getChanged);
    // The five calls follow one another without returning to the event loop, so none of the values
    // 1 to 4 is published.
    for (int i = 1; i <= 5; ++i)
        property.setSet(i);
    QVERIFY(published.wait(30000));
    QCOMPARE(property.get().toInt(), 5);
    // Waits for twice the delay, so that a second, late publication would be counted.
    QTest::qWait(60);
    QCOMPARE(published.count(), 1);
}

void tst_DelayedValues::delayedPropertyWithoutDelayIsNotSynchronous()
{
    DelayedProperty property;
    property.setSet(QStringLiteral("draft"));
    // Even with no delay the value arrives through the event loop; right after setSet() there is
    // still nothing to read.
    QVERIFY(!property.get().isValid());
    QTRY_COMPARE_WITH_TIMEOUT(property.get().toString(), QStringLiteral("draft"), 30000);
}

void tst_DelayedValues::delayedPropertyDelayBounds_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("expected");
    QTest::newRow("inside") << 9999 << 9999;
    // A delay outside the range is refused, not clamped: 10000 leaves the default of 0 and emits
    // no signal. BatchChange differs, as its own bounds test shows.
    QTest::newRow("too long") << 10000 << 0;
    QTest::newRow("negative") << -1 << 0;
}

void tst_DelayedValues::delayedPropertyDelayBounds()
{
    QFETCH(int, delay);
    QFETCH(int, expected);
    DelayedProperty property;
    QSignalSpy delayChanged(&property, &DelayedProperty::delayChanged);
    property.setDelay(delay);
    QCOMPARE(property.delay(), expected);
    QCOMPARE(delayChanged.count(), expected == 0 ? 0 : 1);
}

void tst_DelayedValues::delayedPropertyInitialIsSetOnce()
{
    DelayedProperty property;
    QSignalSpy getChanged(&property, &DelayedProperty::getChanged);
    // The initial value is also published at once, without waiting for the delay. Later calls are
    // ignored, so the one signal comes from the 7.
    property.setInitial(7);
    QCOMPARE(property.get().toInt(), 7);
    property.setInitial(8);
    QCOMPARE(property.initial().toInt(), 7);
    QCOMPARE(property.get().toInt(), 7);
    QCOMPARE(getChanged.count(), 1);
}

void tst_DelayedValues::disabledDelayedPropertyCatchesUpWhenEnabled()
{
    DelayedProperty property;
    property.setInitial(0);
    property.setEnabled(false);
    // A value set while disabled is remembered but not published. Enabling does not publish it on
    // the spot either; it follows from the event loop.
    property.setSet(1);
    QTest::qWait(30);
    QCOMPARE(property.get().toInt(), 0);

    property.setEnabled(true);
    QCOMPARE(property.get().toInt(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(property.get().toInt(), 1, 30000);
}

void tst_DelayedValues::attachedValueShowsInitialWhileChanging()
{
    QQmlEngine engine;
    std::unique_ptr<QObject> object = QmlTesting::create(engine, R"(
import QtQuick
import Quelda.App
QtObject {
    property int source: 1
    DelayedProperty.watch: source
    DelayedProperty.initial: false
    DelayedProperty.delay: 40
    property var shown: DelayedProperty.value
}
)");
    QVERIFY(object);

    QTRY_COMPARE_WITH_TIMEOUT(object->property("shown"), QVariant(1), 30000);
    // A change of the watched property makes the attached value fall back to the initial false
    // immediately. The change to 3 comes before 2 could settle, so 3 is what appears after the 40
    // ms.
    object->setProperty("source", 2);
    QCOMPARE(object->property("shown"), QVariant(false));
    object->setProperty("source", 3);
    QCOMPARE(object->property("shown"), QVariant(false));
    QTRY_COMPARE_WITH_TIMEOUT(object->property("shown"), QVariant(3), 30000);
}

void tst_DelayedValues::batchChangePublishesEveryQuietPeriod()
{
    BatchChange batch;
    QSignalSpy published(&batch, &BatchChange::valueChanged);
    batch.setTrackChangesOn(1);
    batch.setTrackChangesOn(2);
    batch.setTrackChangesOn(3);
    // Nothing is published during the burst itself, not even the first value.
    QCOMPARE(published.count(), 0);
    QVERIFY(published.wait(30000));
    QCOMPARE(batch.value().toInt(), 3);

    // Back to the published value: still published once more.
    batch.setTrackChangesOn(4);
    // The value ends where it was last published, at 3, yet the signal is emitted again. Listeners
    // can therefore count on one signal after a burst, but not on a different value.
    batch.setTrackChangesOn(3);
    QVERIFY(published.wait(30000));
    QCOMPARE(published.count(), 2);
    QCOMPARE(batch.value().toInt(), 3);
}

void tst_DelayedValues::batchChangeDelayIsClamped_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("expected");
    // Out-of-range delays move to the nearest bound: 1 becomes 10 and 99999 becomes 5000.
    QTest::newRow("below") << 1 << 10;
    QTest::newRow("inside") << 250 << 250;
    QTest::newRow("above") << 99999 << 5000;
}

void tst_DelayedValues::batchChangeDelayIsClamped()
{
    QFETCH(int, delay);
    QFETCH(int, expected);
    BatchChange batch;
    batch.setDelay(delay);
    QCOMPARE(batch.delay(), expected);
}

QTEST_MAIN(tst_DelayedValues)
#include "tst_delayedvalues.moc"
