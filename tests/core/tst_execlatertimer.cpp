/*
 * Checks a timer that posts timer events to a receiver object, once or repeatedly, and a static
 * call() that runs a function later and replaces a pending call of the same name. The receiver
 * compares each event's id with its timer's current id and sorts it into arrivals or a count of
 * mismatches. Things that must happen are polled for up to 30 seconds, so slow machines pass;
 * things that must not happen get a short fixed wait.
 */
#include <QtTest>

#include "core/execlatertimer.h"

#include <thread>

namespace {

// Follows the receiver convention: matches events against its timer's id.
class Receiver : public QObject
{
public:
    // The pointer is not owned. Tests declare the timer before the receiver, so the timer outlives
    // it.
    explicit Receiver(ExecLaterTimer *timer)
        : m_timer(timer)
    {
    }

    // Times are in milliseconds on the clock below, which a test must start before it expects any
    // arrival.
    QList<qint64> arrivals;
    int unmatched = 0;
    QElapsedTimer clock;

protected:
    void timerEvent(QTimerEvent *event) override
    {
        // The id is read on delivery, not on posting. A fired one-shot timer therefore has to keep
        // its id, and an event that arrives after stop(), when the id is -1, counts as unmatched.
        if (m_timer != nullptr && event->timerId() == m_timer->timerId())
            arrivals.append(clock.elapsed());
        else
            ++unmatched;
    }

private:
    ExecLaterTimer *m_timer = nullptr;
};

} // namespace

class tst_ExecLaterTimer : public QObject
{
    Q_OBJECT

private slots:
    void restartPostsOneEvent();
    void repeatPostsUntilStopped();
    void nullReceiverOnlyStops();
    void destroyedReceiverStopsTimer();
    void threadWithoutDispatcherNeverStarts();
    void propertiesNotifyOnChange();
    void callReplacesPendingCall_data();
    void callReplacesPendingCall();
    void callDiesWithReceiver();
};

void tst_ExecLaterTimer::restartPostsOneEvent()
{
    ExecLaterTimer timer(QStringLiteral("tst.timer"));
    Receiver receiver(&timer);
    receiver.clock.start();

    // The first start would expire long after the second, however slow the machine.
    timer.start(60000, &receiver);
    QVERIFY(timer.isActive());
    QTest::qWait(50);
    // If the restart happens at 50 ms, the event must arrive at 140 ms or later: the 100 ms delay
    // less 10 ms of allowance for a slightly early expiry.
    const qint64 restartedAt = receiver.clock.elapsed();
    timer.start(100, &receiver);

    QTRY_COMPARE_WITH_TIMEOUT(receiver.arrivals.size(), 1, 30000);
    // Counted from the second start, not the first.
    QVERIFY2(receiver.arrivals.first() >= restartedAt + 90,
        qPrintable(QString::number(receiver.arrivals.first() - restartedAt)));
    // Gives a surplus event time to show up, as the size check above is satisfied by the first
    // one.
    QTest::qWait(200);
    QCOMPARE(receiver.arrivals.size(), 1);
    QCOMPARE(receiver.unmatched, 0);
    QVERIFY(!timer.isActive());
    QVERIFY(timer.timerId() >= 0); // fired, not stopped

    timer.stop();
    QCOMPARE(timer.timerId(), -1);
}

void tst_ExecLaterTimer::repeatPostsUntilStopped()
{
    ExecLaterTimer timer;
    QCOMPARE(timer.name(), QStringLiteral("Quelda ExecLaterTimer"));
    Receiver receiver(&timer);
    receiver.clock.start();
    timer.setRepeat(true);
    timer.start(10, &receiver);

    // Only a lower bound can be checked, since more periods may pass before the condition is
    // looked at.
    QTRY_VERIFY_WITH_TIMEOUT(receiver.arrivals.size() >= 3, 30000);
    QVERIFY(timer.isActive());
    timer.stop();
    // Delivers whatever is still queued, so the count is taken after the last possible arrival.
    QCoreApplication::processEvents();
    const int count = int(receiver.arrivals.size());
    // Six periods of 10 ms: a timer still running would add to the count.
    QTest::qWait(60);
    QCOMPARE(receiver.arrivals.size(), count);
}

void tst_ExecLaterTimer::nullReceiverOnlyStops()
{
    ExecLaterTimer timer;
    Receiver receiver(&timer);
    timer.start(20, &receiver);
    // Starting with no receiver cancels the earlier start and begins nothing new, so the first
    // receiver gets no event, matched or not.
    timer.start(20, nullptr);
    QVERIFY(!timer.isActive());
    QCOMPARE(timer.timerId(), -1);
    QTest::qWait(80);
    QVERIFY(receiver.arrivals.isEmpty());
    QCOMPARE(receiver.unmatched, 0);
}

void tst_ExecLaterTimer::destroyedReceiverStopsTimer()
{
    ExecLaterTimer timer;
    auto *receiver = new Receiver(&timer);
    timer.start(20, receiver);
    // No event loop has run since the start, so the receiver dies while the timer is still
    // pending.
    delete receiver;
    QVERIFY(!timer.isActive());
    QCOMPARE(timer.timerId(), -1);
    QTest::qWait(60); // nothing is posted to the dead receiver

    // A new receiver works after the old one died.
    Receiver next(&timer);
    next.clock.start();
    timer.start(0, &next);
    QTRY_COMPARE_WITH_TIMEOUT(next.arrivals.size(), 1, 30000);
}

void tst_ExecLaterTimer::threadWithoutDispatcherNeverStarts()
{
    // Both start with the opposite of the expected result, so the checks pass only if the worker
    // wrote them.
    int timerId = 0;
    bool active = true;
    // A plain std::thread has no Qt event dispatcher, which timers need. The timer and receiver
    // are created inside it so that they belong to that thread.
    std::thread worker([&timerId, &active]() {
        ExecLaterTimer timer;
        QObject receiver;
        timer.start(10, &receiver);
        timerId = timer.timerId();
        active = timer.isActive();
    });
    // The results are read only after the worker has finished writing them.
    worker.join();
    QCOMPARE(timerId, -1);
    QVERIFY(!active);
}

void tst_ExecLaterTimer::propertiesNotifyOnChange()
{
    ExecLaterTimer timer(QStringLiteral("a"));
    QSignalSpy nameSpy(&timer, &ExecLaterTimer::nameChanged);
    QSignalSpy repeatSpy(&timer, &ExecLaterTimer::repeatChanged);
    // Setting the value already held is silent, and so is setRepeat(false) below, as repeat is off
    // by default. Each spy therefore sees one change out of two calls.
    timer.setName(QStringLiteral("a"));
    timer.setName(QStringLiteral("b"));
    timer.setRepeat(false);
    timer.setRepeat(true);
    QCOMPARE(nameSpy.count(), 1);
    QCOMPARE(repeatSpy.count(), 1);
    QCOMPARE(timer.property("name").toString(), QStringLiteral("b"));
    QCOMPARE(timer.property("repeat").toBool(), true);
}

// Calls are numbered from 1, and the last column lists which of them run. With a shared name only
// the latest survives, whether or not the event loop ran in between.
void tst_ExecLaterTimer::callReplacesPendingCall_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("calls");
    QTest::addColumn<bool>("passBetweenCalls");
    QTest::addColumn<QList<int>>("expectedRuns");

    QTest::newRow("two calls") << QByteArray("job") << 2 << false << QList<int> { 2 };
    QTest::newRow("three calls in one pass") << QByteArray("job") << 3 << false << QList<int> { 3 };
    QTest::newRow("three calls across passes")
        << QByteArray("job") << 3 << true << QList<int> { 3 };
    QTest::newRow("unnamed calls all run") << QByteArray() << 3 << false << QList<int> { 1, 2, 3 };
}

void tst_ExecLaterTimer::callReplacesPendingCall()
{
    QFETCH(QByteArray, name);
    QFETCH(int, calls);
    QFETCH(bool, passBetweenCalls);
    QFETCH(QList<int>, expectedRuns);

    // Long enough that no call runs between two passes, even on a busy machine.
    QObject receiver;
    QList<int> runs;
    for (int i = 1; i <= calls; ++i) {
        ExecLaterTimer::call(
            name.constData(), &receiver, [&runs, i]() { runs.append(i); }, 300);
        if (passBetweenCalls)
            QCoreApplication::processEvents();
    }

    // Counted before anything fires. Each waiting call is a QTimer that is a direct child of the
    // receiver and carries the call's name.
    const qsizetype pending
        = receiver.findChildren<QTimer *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly)
              .size();

    QTRY_COMPARE_WITH_TIMEOUT(runs.size(), expectedRuns.size(), 30000);
    // The wait above ends as soon as enough calls have run; this one would catch an extra call.
    QTest::qWait(80);
    QCOMPARE(runs, expectedRuns);
    // Replaced timers no longer answer to the name.
    if (!name.isEmpty())
        QCOMPARE(pending, 1);
    // Timers released through deleteLater() go only when deferred deletes are processed, so that
    // is forced before checking that no child is left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(receiver.findChildren<QTimer *>().isEmpty());
}

void tst_ExecLaterTimer::callDiesWithReceiver()
{
    bool ran = false;
    auto *receiver = new QObject;
    ExecLaterTimer::call(
        "job", receiver, [&ran]() { ran = true; }, 10);
    // Deleted before the 10 ms are over, and the call must go with it.
    delete receiver;
    QTest::qWait(50);
    QVERIFY(!ran);

    // Without a receiver the application object carries the call.
    ExecLaterTimer::call(
        "tst.app", nullptr, [&ran]() { ran = true; }, 0);
    QTRY_VERIFY_WITH_TIMEOUT(ran, 30000);
}

QTEST_GUILESS_MAIN(tst_ExecLaterTimer)
#include "tst_execlatertimer.moc"
