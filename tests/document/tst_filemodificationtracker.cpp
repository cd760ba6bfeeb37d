/*
 * Checks against real files on disk when FileModificationTracker emits fileModified and when a
 * pause keeps it silent. A test points a tracker at a file, alters that file directly or through
 * DocumentFileSystem, and reads the outcome from a QSignalSpy. The tracker needs a running event
 * loop to notice anything, so spy waits, qWait and the QTRY macros drive it as well as pass the
 * time. Expected signals get a generous 30 s limit, while silence is shown by a fixed wait of
 * about a second with the count unchanged.
 */
#include "heldlooks.h"

#include "core/documentfilesystem.h"
#include "document/filemodificationtracker.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Creates the file or truncates an existing one. A short write counts as failure, and the
// destructor closes the file on return, so the content is on disk before the caller goes on.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Rewrites the file as another program would, with a modification time that clearly differs.
bool touchFile(const QString &path, const QByteArray &bytes, int secondsAhead)
{
    QFile file(path);
    // The flush has to come before the time is set: bytes still buffered would be written on close
    // and could move the modification time back to now.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        return false;
    return file.setFileTime(
        QDateTime::currentDateTime().addSecs(secondsAhead), QFileDevice::FileModificationTime);
}

} // namespace

class tst_FileModificationTracker : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void reportsChangesExistenceAndDisappearance();
    void unchangedModificationTimeIsNotReported();
    void samePathChangesNothing();
    void pausedChangeIsRecordedNotReported();
    void secondTimedPauseIsIgnored();
    void openEndedPauseOutlastsATimedOne();
    void ownAsyncSaveIsNotSeenAsAnOutsideChange();
    void newPathClearsAPause();
    void pollNeverHoldsTheThread();
    void lookHeldOverAPauseReportsNothingOfIt();

private:
    // Replaced before each test, which deletes the previous directory with its files, so no test
    // sees what another left behind.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
};

void tst_FileModificationTracker::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_file = m_dir->filePath(QStringLiteral("tracked.quelda"));
    QVERIFY(writeFile(m_file, "first"));
}

void tst_FileModificationTracker::reportsChangesExistenceAndDisappearance()
{
    FileModificationTracker tracker;
    QSignalSpy spy(&tracker, &FileModificationTracker::fileModified);
    tracker.setFilePath(m_file);

    QVERIFY(touchFile(m_file, "second", 10));
    QVERIFY(spy.wait(30000));
    QCOMPARE(spy.constFirst().constFirst().toString(), m_file);

    QVERIFY(QFile::remove(m_file));
    // wait() succeeds only on a further emission, so the removal needs a signal of its own and
    // cannot pass on the earlier one.
    QVERIFY(spy.wait(30000));
    QCOMPARE(spy.size(), 2);

    QVERIFY(writeFile(m_file, "back"));
    QVERIFY(spy.wait(30000));
    QCOMPARE(spy.size(), 3);

    // Further polls over the same state must stay silent: the reappearance is told once.
    QTest::qWait(700);
    QCOMPARE(spy.size(), 3);
}

void tst_FileModificationTracker::unchangedModificationTimeIsNotReported()
{
    const QDateTime modified = QFileInfo(m_file).lastModified();
    FileModificationTracker tracker;
    QSignalSpy spy(&tracker, &FileModificationTracker::fileModified);
    tracker.setFilePath(m_file);

    QFile file(m_file);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("other content");
    QVERIFY(file.flush());
    // Puts back the time read before tracking began. Content and size now differ, and only the
    // time matches, so silence shows that the time decides.
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();
    QTest::qWait(1200);
    QCOMPARE(spy.size(), 0);
}

void tst_FileModificationTracker::samePathChangesNothing()
{
    FileModificationTracker tracker;
    QSignalSpy pathSpy(&tracker, &FileModificationTracker::filePathChanged);
    tracker.setFilePath(m_file);
    // The pause doubles as a probe. A new path would lift it, so finding it still in force shows
    // that the repeated path was ignored.
    tracker.pauseTracking(-1);
    tracker.setFilePath(m_file);
    QCOMPARE(pathSpy.size(), 1);
    QVERIFY(tracker.isPaused());
}

void tst_FileModificationTracker::pausedChangeIsRecordedNotReported()
{
    FileModificationTracker tracker;
    QSignalSpy spy(&tracker, &FileModificationTracker::fileModified);
    tracker.setFilePath(m_file);

    tracker.pauseTracking(-1);
    // The offsets must differ between the two changes. Touched at 12:00:00 this gives 12:00:10;
    // the later one, about two seconds on with 20, gives 12:00:22, which cannot be mistaken for
    // the recorded time.
    QVERIFY(touchFile(m_file, "changed while paused", 10));
    QTest::qWait(700);
    QVERIFY(tracker.isPaused());
    tracker.resumeTracking();
    QVERIFY(!tracker.isPaused());
    QTest::qWait(1200);
    QCOMPARE(spy.size(), 0);

    // Tracking goes on after the pause.
    QVERIFY(touchFile(m_file, "changed later", 20));
    QVERIFY(spy.wait(30000));
}

void tst_FileModificationTracker::secondTimedPauseIsIgnored()
{
    FileModificationTracker tracker;
    tracker.setFilePath(m_file);
    tracker.pauseTracking(300);
    tracker.pauseTracking(5000);
    QVERIFY(tracker.isPaused());
    // Ending before a reference that the second pause would outlast shows
    // that it was ignored: Qt delivers the timers that are due in the order
    // they came due, however late it gets round to them.
    QTimer reference;
    reference.setSingleShot(true);
    reference.setTimerType(Qt::PreciseTimer);
    // Starts as true so that the test fails if the lambda never runs.
    bool pausedAtReference = true;
    connect(&reference, &QTimer::timeout, this,
        [&] { pausedAtReference = tracker.isPaused(); });
    QSignalSpy referenceDue(&reference, &QTimer::timeout);
    // 2000 lies between the two pauses: the first ends at 300 ms, while a second one that took
    // effect would still hold until 5000 ms.
    reference.start(2000);
    QVERIFY(referenceDue.wait(30000));
    QVERIFY(!pausedAtReference);
}

void tst_FileModificationTracker::openEndedPauseOutlastsATimedOne()
{
    FileModificationTracker tracker;
    QSignalSpy spy(&tracker, &FileModificationTracker::fileModified);
    tracker.setFilePath(m_file);
    tracker.pauseTracking(200);
    tracker.pauseTracking(-1);
    QVERIFY(touchFile(m_file, "changed", 10));
    // Well past the 200 ms of the timed pause, whose end must not lift the open-ended one.
    QTest::qWait(900);
    QVERIFY(tracker.isPaused());
    QCOMPARE(spy.size(), 0);
    tracker.resumeTracking();
    QTest::qWait(700);
    QCOMPARE(spy.size(), 0);
}

void tst_FileModificationTracker::ownAsyncSaveIsNotSeenAsAnOutsideChange()
{
    DocumentFileSystem::setMarker(QByteArrayLiteral("QUELDA"));
    DocumentFileSystem container;
    container.setHeader(QByteArray("{\"a\": 1}"));
    QVERIFY(container.save(m_file));

    FileModificationTracker tracker;
    QSignalSpy modifiedSpy(&tracker, &FileModificationTracker::fileModified);
    tracker.setFilePath(m_file);
    connect(&container, &DocumentFileSystem::saveFinished, &tracker,
        [&tracker] { tracker.resumeTracking(); });

    // A save that takes longer than any fixed pause would cover: every pool thread is busy
    // for a while, so the save task only starts after 800 ms.
    QThreadPool *pool = DocumentFileSystem::folderThreadPool();
    // Starts with nothing available, so each task blocks in acquire() until the release. With four
    // pool threads, four tasks block and the save queues as the fifth.
    QSemaphore gate;
    for (int i = 0; i < pool->maxThreadCount(); ++i)
        pool->start([&gate] { gate.acquire(); });
    QElapsedTimer clock;
    clock.start();
    // This fires only once the event loop runs, in the wait for saveFinished below. The save call
    // must therefore return without waiting for its task, or the gate would never open.
    QTimer::singleShot(800, this, [&gate, pool] { gate.release(pool->maxThreadCount()); });

    container.setHeader(QByteArray("{\"a\": 2}"));
    // The pause comes before the save starts and has no time limit; saveFinished ends it, however
    // long the save takes.
    tracker.pauseTracking(-1);
    QSignalSpy finishedSpy(&container, &DocumentFileSystem::saveFinished);
    QVERIFY(container.save(m_file, false, DocumentFileSystem::AsyncSave));
    QVERIFY(finishedSpy.wait(30000));
    QCOMPARE(finishedSpy.constFirst().constFirst().toBool(), true);
    // Shows that the save really was held up behind the gate, with 100 ms of slack below the
    // release delay.
    QVERIFY(clock.elapsed() >= 700);
    QVERIFY(!tracker.isPaused());

    QTest::qWait(1200);
    QCOMPARE(modifiedSpy.size(), 0);

    // A change by someone else afterwards is still reported.
    QVERIFY(touchFile(m_file, "outside", 30));
    QVERIFY(modifiedSpy.wait(30000));
}

void tst_FileModificationTracker::newPathClearsAPause()
{
    FileModificationTracker tracker;
    tracker.setFilePath(m_file);
    tracker.pauseTracking(-1);
    // Nothing exists at this path yet, so the report expected below is for a file that appears.
    const QString other = m_dir->filePath(QStringLiteral("other.quelda"));
    tracker.setFilePath(other);
    QVERIFY(!tracker.isPaused());

    QSignalSpy spy(&tracker, &FileModificationTracker::fileModified);
    QVERIFY(writeFile(other, "created"));
    QVERIFY(spy.wait(30000));
    QCOMPARE(spy.constFirst().constFirst().toString(), other);
}

void tst_FileModificationTracker::pollNeverHoldsTheThread()
{
    FileModificationTracker tracker;
    QSignalSpy spy(&tracker, &FileModificationTracker::fileModified);
    tracker.setFilePath(m_file);
    // Relies on the poll timer being a QObject child of the tracker.
    QTimer *poll = tracker.findChild<QTimer *>();
    QVERIFY(poll && poll->isActive());
    HeldLooks looks;
    QVERIFY(touchFile(m_file, "changed", 10));
    QTRY_COMPARE_WITH_TIMEOUT(looks.started(), 1, 30000);
    // Held as by a stalled folder, the look holds nothing else.
    QVERIFY(looks.holdNothingElse(poll));
    QCOMPARE(spy.size(), 0);

    // What it finds once let go is told.
    looks.letGo();
    QVERIFY(spy.wait(30000));
    QCOMPARE(spy.constFirst().constFirst().toString(), m_file);
}

void tst_FileModificationTracker::lookHeldOverAPauseReportsNothingOfIt()
{
    FileModificationTracker tracker;
    QSignalSpy spy(&tracker, &FileModificationTracker::fileModified);
    tracker.setFilePath(m_file);
    HeldLooks looks;
    // One look must be under way before the pause begins, otherwise the case of a look overlapping
    // it would not arise.
    QTRY_COMPARE_WITH_TIMEOUT(looks.started(), 1, 30000);

    // The program's own save, while the look started before it is still out: what that look
    // finds may be from before or after the save, and is told neither way.
    tracker.pauseTracking(-1);
    QVERIFY(touchFile(m_file, "saved", 10));
    tracker.resumeTracking();
    looks.letGo();
    // A third look starts only once the one after the pause has been taken in.
    QTRY_VERIFY_WITH_TIMEOUT(looks.started() >= 3, 30000);
    QCOMPARE(spy.size(), 0);

    // 20 seconds ahead rather than 10, so the time differs from that of the save. The single
    // signal counted afterwards belongs to this change alone.
    QVERIFY(touchFile(m_file, "outside", 20));
    QVERIFY(spy.wait(30000));
    QCOMPARE(spy.size(), 1);
}

// Runs the tests under a QCoreApplication, which supplies the event loop without needing a
// display.
QTEST_GUILESS_MAIN(tst_FileModificationTracker)
#include "tst_filemodificationtracker.moc"
