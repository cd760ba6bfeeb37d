/*
 * Checks trackers that watch a property, a signal or a model row of a target object, and the pack
 * that bundles them. A tracker emits tracked() when its target changes; a pack collects such
 * signals from its trackers and emits its own tracked() once, later, from the event loop. The pack
 * tests therefore wait on a spy, while the tests of single trackers can compare counts at once.
 */
#include "core/abstractobjecttracker.h"
#include "core/trackerpack.h"
#include "core/trackmodelrow.h"

#include "../qmltesting.h"

#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

namespace {

// Offers one property with a notify signal, one without, and a signal with a parameter, so that
// each way of tracking has a case that fires and one that does not.
class Watched : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(int silent READ silent WRITE setSilent)

public:
    int count() const { return m_count; }
    // Notifies on every call, even when the value stays the same, so the number of calls equals
    // the number of signals.
    void setCount(int value)
    {
        m_count = value;
        emit countChanged();
    }
    int silent() const { return m_silent; }
    void setSilent(int value) { m_silent = value; }

signals:
    void countChanged();
    void renamed(const QString &name);

private:
    int m_count = 0;
    int m_silent = 0;
};

// Drops every connection it has while it is destroyed, before QObject would announce its
// end, as a media player does.
class SilentlyDestroyed : public Watched
{
    Q_OBJECT

public:
    // Cuts the connections made to this object's signals, so the destroyed() that QObject emits
    // afterwards reaches nobody. A tracker that relied on that signal alone would keep a dangling
    // target.
    ~SilentlyDestroyed() override { disconnect(); }
};

} // namespace

class tst_ObjectTrackers : public QObject
{
    Q_OBJECT

private slots:
    void propertyTracker();
    void targetGoneWithoutNotice();
    void signalTrackerNeedsFullSignature_data();
    void signalTrackerNeedsFullSignature();
    void modelRowTracker_data();
    void modelRowTracker();
    void packCoalescesBurst();
    void disabledPackFiresOnceWhenEnabled();
    void packListsTrackersOnce();
};

void tst_ObjectTrackers::propertyTracker()
{
    Watched watched;
    TrackProperty tracker;
    QSignalSpy tracked(&tracker, &AbstractObjectTracker::tracked);
    tracker.setTarget(&watched);
    tracker.setProperty(QStringLiteral("count"));
    watched.setCount(1);
    QCOMPARE(tracked.count(), 1);

    // A change made while a tracker is disabled is lost, not postponed: the count is still 1 after
    // enabling it again. A pack behaves differently, as disabledPackFiresOnceWhenEnabled shows.
    tracker.setEnabled(false);
    watched.setCount(2);
    QCOMPARE(tracked.count(), 1);
    tracker.setEnabled(true);

    // A property without a notify signal leaves the tracker silent.
    tracker.setProperty(QStringLiteral("silent"));
    watched.setCount(3);
    watched.setSilent(1);
    QCOMPARE(tracked.count(), 1);

    // A destroyed target is dropped.
    QSignalSpy targetChanged(&tracker, &AbstractObjectTracker::targetChanged);
    {
        Watched shortLived;
        tracker.setTarget(&shortLived);
    }
    QCOMPARE(tracker.target(), nullptr);
    // One signal for taking the short-lived target and one for dropping it at the end of the
    // block.
    QCOMPARE(targetChanged.count(), 2);
}

void tst_ObjectTrackers::targetGoneWithoutNotice()
{
    TrackerPack pack;
    // The pack is the parent and deletes the tracker.
    auto *tracker = new TrackProperty(&pack);
    pack.addTracker(tracker);
    tracker->setProperty(QStringLiteral("count"));
    auto *target = new SilentlyDestroyed;
    tracker->setTarget(target);
    delete target;
    // Nothing dangles: the target reads null, and a new one is taken and tracked.
    QCOMPARE(tracker->target(), nullptr);
    QSignalSpy tracked(tracker, &AbstractObjectTracker::tracked);
    Watched next;
    tracker->setTarget(&next);
    next.setCount(1);
    QCOMPARE(tracked.count(), 1);
    // Clears the target while it is still alive; as the later declaration, next is destroyed
    // before the pack and its tracker.
    tracker->setTarget(nullptr);
    QCOMPARE(tracker->target(), nullptr);
}

void tst_ObjectTrackers::signalTrackerNeedsFullSignature_data()
{
    QTest::addColumn<QString>("signal");
    QTest::addColumn<bool>("fires");
    QTest::newRow("full signature") << "renamed(QString)" << true;
    QTest::newRow("name only") << "renamed" << false;
    // A valid signature, but of a slot. The tracker has to check the kind of method and not just
    // that it exists.
    QTest::newRow("not a signal") << "deleteLater()" << false;
}

void tst_ObjectTrackers::signalTrackerNeedsFullSignature()
{
    QFETCH(QString, signal);
    QFETCH(bool, fires);
    Watched watched;
    TrackSignal tracker;
    QSignalSpy tracked(&tracker, &AbstractObjectTracker::tracked);
    // The signal is set before the target here, while propertyTracker sets the target first;
    // tracking must start in either order.
    tracker.setSignal(signal);
    tracker.setTarget(&watched);
    emit watched.renamed(QStringLiteral("MARY"));
    QCOMPARE(tracked.count(), fires ? 1 : 0);
}

void tst_ObjectTrackers::modelRowTracker_data()
{
    QTest::addColumn<int>("event");
    QTest::addColumn<bool>("insert");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("fires");

    // The tracked row is 3 in all cases, and first and last are both included. Thus 2 to 5 covers
    // it, while 4 to 5 begins just behind it.
    QTest::newRow("removed, row in range") << int(TrackModelRow::RowRemoved) << false << 2 << 5
                                           << true;
    QTest::newRow("removed, row outside") << int(TrackModelRow::RowRemoved) << false << 4 << 5
                                          << false;
    QTest::newRow("about to remove") << int(TrackModelRow::RowAboutToRemove) << false << 3 << 3
                                     << true;
    QTest::newRow("about to insert") << int(TrackModelRow::RowAboutToInsert) << true << 0 << 3
                                     << true;
    QTest::newRow("inserted, row outside") << int(TrackModelRow::RowInserted) << true << 5 << 6
                                           << false;
    QTest::newRow("inserted, row in range") << int(TrackModelRow::RowInserted) << true << 3 << 4
                                            << true;
    // The range 0 to 3 covers row 3, so only the kind of event keeps the tracker silent.
    QTest::newRow("insert seen by a remove tracker")
        << int(TrackModelRow::RowRemoved) << true << 0 << 3 << false;
}

void tst_ObjectTrackers::modelRowTracker()
{
    QFETCH(int, event);
    QFETCH(bool, insert);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(bool, fires);

    // Eight rows are enough for each range in the table: removals reach row 5 and insertions start
    // at row 5 at the latest.
    QStandardItemModel model(8, 1);
    TrackModelRow tracker;
    tracker.setRow(3);
    tracker.setEvent(TrackModelRow::Event(event));
    tracker.setTarget(&model);
    QSignalSpy tracked(&tracker, &AbstractObjectTracker::tracked);

    if (insert)
        model.insertRows(first, last - first + 1);
    else
        model.removeRows(first, last - first + 1);
    QCOMPARE(tracked.count(), fires ? 1 : 0);

    // Rows under another parent never match.
    QStandardItemModel tree;
    tree.appendRow(new QStandardItem(QStringLiteral("parent")));
    // Five children have rows 0 to 4, so removing them covers row 3 and matches the event. Only
    // the parent, which is not the root, sets this case apart.
    tree.item(0)->appendRows({ new QStandardItem, new QStandardItem, new QStandardItem,
        new QStandardItem, new QStandardItem });
    tracker.setTarget(&tree);
    tracker.setEvent(TrackModelRow::RowRemoved);
    // Drops what the first half recorded, so the final 0 speaks for the nested rows alone.
    tracked.clear();
    tree.item(0)->removeRows(0, 5);
    QCOMPARE(tracked.count(), 0);
}

void tst_ObjectTrackers::packCoalescesBurst()
{
    QQmlEngine engine;
    // Three trackers watch the root object itself. Its fired counter is raised in onTracked, so
    // the QML handler is checked along with the C++ signal.
    std::unique_ptr<QObject> root = QmlTesting::create(engine, R"qml(
import QtQml
import Quelda.App
QtObject {
    id: root
    property int width: 0
    property int height: 0
    property int fired: 0
    signal moved()
    property TrackerPack pack: TrackerPack {
        delay: 40
        onTracked: root.fired++
        TrackProperty { target: root; property: "width" }
        TrackProperty { target: root; property: "height" }
        TrackSignal { target: root; signal: "moved()" }
    }
}
)qml");
    QVERIFY(root);
    auto *pack = root->property("pack").value<TrackerPack *>();
    QCOMPARE(pack->trackerCount(), 3);
    QSignalSpy tracked(pack, &TrackerPack::tracked);

    root->setProperty("width", 10);
    root->setProperty("height", 20);
    QMetaObject::invokeMethod(root.get(), "moved");
    root->setProperty("width", 30);
    // Four changes have reached the pack by now, but nothing may be emitted before the event loop
    // runs.
    QCOMPARE(tracked.count(), 0);
    QVERIFY(tracked.wait(30000));
    // The wait above ends at the first signal. Staying for twice the delay of 40 leaves time for
    // an unwanted second one to show up.
    QTest::qWait(80);
    QCOMPARE(root->property("fired").toInt(), 1);
}

void tst_ObjectTrackers::disabledPackFiresOnceWhenEnabled()
{
    Watched watched;
    TrackProperty tracker;
    tracker.setTarget(&watched);
    tracker.setProperty(QStringLiteral("count"));
    TrackerPack pack;
    pack.addTracker(&tracker);
    QSignalSpy tracked(&pack, &TrackerPack::tracked);

    pack.setEnabled(false);
    watched.setCount(1);
    watched.setCount(2);
    QTest::qWait(20);
    QCOMPARE(tracked.count(), 0);
    pack.setEnabled(true);
    // The two changes made while disabled are kept as one pending signal. It has to arrive from
    // the event loop: wait() counts only signals emitted while it runs, so an emission inside
    // setEnabled() would not satisfy it.
    QVERIFY(tracked.wait(30000));
    QTest::qWait(20);
    QCOMPARE(tracked.count(), 1);

    // A disabled tracker does not reach its pack.
    tracker.setEnabled(false);
    watched.setCount(3);
    QTest::qWait(20);
    QCOMPARE(tracked.count(), 1);
}

void tst_ObjectTrackers::packListsTrackersOnce()
{
    TrackerPack pack;
    QSignalSpy countChanged(&pack, &TrackerPack::trackerCountChanged);
    TrackSignal signal;
    pack.addTracker(&signal);
    pack.addTracker(&signal);
    pack.addTracker(nullptr);
    // Neither the repeated tracker nor the null adds an entry, and index 1 is then past the end
    // and yields null.
    QCOMPARE(pack.trackerCount(), 1);
    QCOMPARE(pack.trackerAt(0), &signal);
    QCOMPARE(pack.trackerAt(1), nullptr);

    // A tracker that dies leaves the pack.
    {
        TrackProperty shortLived;
        pack.addTracker(&shortLived);
        QCOMPARE(pack.trackerCount(), 2);
    }
    QCOMPARE(pack.trackerCount(), 1);
    pack.clearTrackers();
    QCOMPARE(pack.trackerCount(), 0);
    // One signal for each real change: the first tracker, the short-lived one, its destruction and
    // the clearing. The duplicate and the null add none.
    QCOMPARE(countChanged.count(), 4);
}

QTEST_MAIN(tst_ObjectTrackers)
#include "tst_objecttrackers.moc"
