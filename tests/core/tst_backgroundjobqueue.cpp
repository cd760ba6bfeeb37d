#include <QtTest>

#include "../blockedthreadpool.h"
#include "core/backgroundjobqueue.h"

#include <QMutex>
#include <QSemaphore>
#include <QStringList>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <memory>

namespace {

const QString Superseded = QStringLiteral("superseded");

// A job that tells when it starts and then waits for its gate, as a write into a folder that
// stalls does. The wait is bounded only so that a queue that wrongly waits for it ends the test.
struct HeldJob
{
    QSemaphore started;
    QSemaphore gate;
    std::atomic<bool> held { false };

    std::shared_ptr<BackgroundJob> make(const QString &target)
    {
        return std::make_shared<BackgroundJob>(target, QList<QByteArray>(), [this] {
            held = true;
            started.release();
            gate.tryAcquire(1, 30000);
            held = false;
            return QString();
        });
    }
};

// Jobs that note, in order, that they ran and on which thread.
struct RunLog
{
    QMutex mutex;
    QStringList names;
    QList<QThread *> threads;

    std::shared_ptr<BackgroundJob> make(const QString &target, const QString &name)
    {
        return std::make_shared<BackgroundJob>(target, QList<QByteArray>(), [this, name] {
            const QMutexLocker locker(&mutex);
            names.append(name);
            threads.append(QThread::currentThread());
            return QString();
        });
    }
    QStringList ran()
    {
        const QMutexLocker locker(&mutex);
        return names;
    }
};

} // namespace

class tst_BackgroundJobQueue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void otherTargetRunsWhileOneIsHeld_data();
    void otherTargetRunsWhileOneIsHeld();
    void jobsOfOneTargetKeepTheirOrder();
    void waitersRunWorkNobodyTookUp();
    void waitForFolderOnlyWaitsForItsTargets();
};

void tst_BackgroundJobQueue::initTestCase()
{
    // A held job takes a thread; the others need some of their own, on any machine.
    QThreadPool::globalInstance()->setMaxThreadCount(
        qMax(4, QThreadPool::globalInstance()->maxThreadCount()));
}

void tst_BackgroundJobQueue::otherTargetRunsWhileOneIsHeld_data()
{
    QTest::addColumn<bool>("runNow");
    QTest::addColumn<int>("supersede");

    QTest::newRow("posted") << false << int(BackgroundJobQueue::SameTarget);
    QTest::newRow("run now") << true << int(BackgroundJobQueue::SameTarget);
    QTest::newRow("posted, superseding any target")
        << false << int(BackgroundJobQueue::AnyTarget);
}

// A save into a folder that stalls holds up no save into another.
void tst_BackgroundJobQueue::otherTargetRunsWhileOneIsHeld()
{
    QFETCH(bool, runNow);
    QFETCH(int, supersede);
    const auto queue = BackgroundJobQueue::create(Superseded);
    HeldJob stalled;
    const auto first = stalled.make(QStringLiteral("/stalled/a.quelda"));
    queue->post(first, BackgroundJobQueue::SameTarget);
    QVERIFY(stalled.started.tryAcquire(1, 30000));

    bool ranWhileHeld = false;
    const auto other = std::make_shared<BackgroundJob>(
        QStringLiteral("/elsewhere/b.quelda"), QList<QByteArray>(), [&] {
            ranWhileHeld = stalled.held;
            return QString();
        });
    if (runNow) {
        queue->runNow(other, BackgroundJobQueue::Supersede(supersede));
        QVERIFY(other->future().isFinished());
    } else {
        queue->post(other, BackgroundJobQueue::Supersede(supersede));
        QTRY_VERIFY_WITH_TIMEOUT(other->future().isFinished(), 30000);
    }
    QVERIFY(ranWhileHeld);
    QCOMPARE(other->future().result(), QString());
    // A job under way never gives way.
    QVERIFY(!first->future().isFinished());

    stalled.gate.release();
    queue->waitForAll();
    QCOMPARE(first->future().result(), QString());
}

// Writes to one file reach it in the order asked for, and a newer one still supersedes one
// that waits, while other files are written meanwhile.
void tst_BackgroundJobQueue::jobsOfOneTargetKeepTheirOrder()
{
    const auto queue = BackgroundJobQueue::create(Superseded);
    const QString target = QStringLiteral("/stalled/a.quelda");
    HeldJob stalled;
    RunLog log;
    const auto first = stalled.make(target);
    queue->post(first, BackgroundJobQueue::SameTarget);
    QVERIFY(stalled.started.tryAcquire(1, 30000));
    const auto second = log.make(target, QStringLiteral("second"));
    const auto third = log.make(target, QStringLiteral("third"));
    const auto elsewhere = log.make(QStringLiteral("/elsewhere/b.quelda"), QStringLiteral("b"));
    queue->post(second, BackgroundJobQueue::SameTarget);
    queue->post(elsewhere, BackgroundJobQueue::SameTarget);
    queue->waitForTarget(elsewhere->target);
    // The other file is written; this file's next write waits for the one under way.
    QCOMPARE(log.ran(), QStringList { QStringLiteral("b") });
    QVERIFY(!second->future().isFinished());
    QCOMPARE(queue->equalJob(target, {}), second);

    queue->post(third, BackgroundJobQueue::SameTarget);
    stalled.gate.release();
    queue->waitForTarget(target);
    QCOMPARE(log.ran(), (QStringList { QStringLiteral("b"), QStringLiteral("third") }));
    QCOMPARE(second->future().result(), Superseded);
    QCOMPARE(third->future().result(), QString());
    QVERIFY(first->future().isFinished());
}

// With every thread of the pool busy, whoever waits writes what nobody took up, so that the
// program always ends once its writes can end.
void tst_BackgroundJobQueue::waitersRunWorkNobodyTookUp()
{
    const auto queue = BackgroundJobQueue::create(Superseded);
    RunLog log;
    BlockedThreadPool busy;
    queue->post(log.make(QStringLiteral("/a/one.quelda"), QStringLiteral("one")),
        BackgroundJobQueue::SameTarget);
    queue->post(log.make(QStringLiteral("/b/two.quelda"), QStringLiteral("two")),
        BackgroundJobQueue::SameTarget);
    queue->waitForTarget(QStringLiteral("/b/two.quelda"));
    QCOMPARE(log.ran(), QStringList { QStringLiteral("two") });
    queue->runNow(log.make(QStringLiteral("/c/three.quelda"), QStringLiteral("three")),
        BackgroundJobQueue::SameTarget);
    QCOMPARE(log.ran(), (QStringList { QStringLiteral("two"), QStringLiteral("three") }));
    BackgroundJobQueue::waitForEveryQueue();
    QCOMPARE(log.ran(),
        (QStringList { QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("one") }));
    for (QThread *thread : std::as_const(log.threads))
        QCOMPARE(thread, QThread::currentThread());
}

// An end that cannot wait long waits for the copies in its own folder, not for a save that
// stalls elsewhere, and not beyond its deadline.
void tst_BackgroundJobQueue::waitForFolderOnlyWaitsForItsTargets()
{
    const auto queue = BackgroundJobQueue::create(Superseded);
    HeldJob stalled;
    queue->post(stalled.make(QStringLiteral("/stalled/a.quelda")), BackgroundJobQueue::SameTarget);
    QVERIFY(stalled.started.tryAcquire(1, 30000));
    QVERIFY(BackgroundJobQueue::waitForTargetsIn(QStringLiteral("/vault"), QDeadlineTimer(0)));
    QVERIFY(!BackgroundJobQueue::waitForTargetsIn(QStringLiteral("/stalled"), QDeadlineTimer(0)));
    // A folder of a similar name is another folder.
    QVERIFY(BackgroundJobQueue::waitForTargetsIn(QStringLiteral("/stall"), QDeadlineTimer(0)));

    HeldJob copy;
    queue->post(copy.make(QStringLiteral("/vault/copy.quelda")), BackgroundJobQueue::AnyTarget);
    QVERIFY(copy.started.tryAcquire(1, 30000));
    QVERIFY(!BackgroundJobQueue::waitForTargetsIn(QStringLiteral("/vault"), QDeadlineTimer(0)));
    copy.gate.release();
    QVERIFY(BackgroundJobQueue::waitForTargetsIn(
        QStringLiteral("/vault"), QDeadlineTimer(QDeadlineTimer::Forever)));
    QVERIFY(stalled.held);
    stalled.gate.release();
    queue->waitForAll();
}

QTEST_GUILESS_MAIN(tst_BackgroundJobQueue)

#include "tst_backgroundjobqueue.moc"
