#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFuture>
#include <QList>
#include <QMutex>
#include <QPromise>
#include <QString>
#include <QWaitCondition>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>

class QThreadPool;

// One piece of work for a BackgroundJobQueue: the file it writes (target, an absolute path),
// what it writes there (fingerprint: two jobs with equal fingerprints write equal files) and the
// work itself, which gives an empty text on success, else why it failed.
struct BackgroundJob
{
    BackgroundJob(
        const QString &target, const QList<QByteArray> &fingerprint, std::function<QString()> work);

    const QString target;
    const QList<QByteArray> fingerprint;
    // Ready once the job has ended, with the work's text (or the queue's text for a job that
    // gave way). Finished, without a result, when the job is dropped unrun.
    QFuture<QString> future() const { return m_future; }

private:
    friend class BackgroundJobQueue;
    // Run and released on the thread that runs the job: what the work holds goes with it.
    std::function<QString()> m_work;
    QPromise<QString> m_promise;
    QFuture<QString> m_future;
    // Set while the job waits, under the queue's mutex.
    bool m_superseded = false;
};

// Runs the jobs of each target one at a time, in the order they were posted, on the queue's thread
// pool, so that writes to one file reach it in that order; jobs of different targets run
// independently of each other, so that a file that takes long (a folder that stalls) holds up
// no other. A job still waiting gives way to a newer one of the same target (or of any target,
// as posted): it ends without running, with supersededText. Whoever waits for jobs runs them
// on its own thread when no thread of the pool has taken them up, so a wait ends even after the
// pool's queue was cleared (a cleared task never reports). Thread-safe; made through create().
class BackgroundJobQueue : public std::enable_shared_from_this<BackgroundJobQueue>
{
public:
    enum Supersede { SameTarget, AnyTarget };

    // pool: where the jobs run, the global pool when null; it must outlive the queue.
    static std::shared_ptr<BackgroundJobQueue> create(
        const QString &supersededText, QThreadPool *pool = nullptr);
    BackgroundJobQueue(const BackgroundJobQueue &) = delete;
    BackgroundJobQueue &operator=(const BackgroundJobQueue &) = delete;

    // The newest job of target, waiting or running, when its fingerprint is this one and it
    // has not given way: it writes what a job of that fingerprint would. Null otherwise.
    std::shared_ptr<BackgroundJob> equalJob(
        const QString &target, const QList<QByteArray> &fingerprint) const;
    void post(const std::shared_ptr<BackgroundJob> &job, Supersede supersede);
    // The jobs of target still waiting end without running, as superseded jobs do; one under
    // way runs on.
    void dropWaiting(const QString &target);
    // As post(), and returns once the job has ended: run on this thread, after those of its
    // target before it, unless a thread of the pool is at work on that target already.
    void runNow(const std::shared_ptr<BackgroundJob> &job, Supersede supersede);

    // Each returns once what it waits for has ended.
    void waitForTarget(const QString &target);
    void waitForAll();
    // waitForAll() for every queue of the process, for the end of the program.
    static void waitForEveryQueue();
    // Waits until the jobs of every queue whose targets lie in folder have ended, or deadline
    // has passed (false then), running none of them here: for an end that must not wait long.
    static bool waitForTargetsIn(const QString &folder, QDeadlineTimer deadline);

private:
    // The jobs of one target: those waiting, the one running, and while a worker is due or at
    // work, the flag taken by whoever runs it first (a thread of the pool, or a waiter).
    struct Lane
    {
        std::deque<std::shared_ptr<BackgroundJob>> waiting;
        std::shared_ptr<BackgroundJob> running;
        std::shared_ptr<std::atomic<bool>> workerTaken;
    };

    BackgroundJobQueue(const QString &supersededText, QThreadPool *pool);
    void enqueue(const std::shared_ptr<BackgroundJob> &job, Supersede supersede);
    void startWorker(const QString &target, Lane &lane);
    void drain(const QString &target);
    void run(BackgroundJob &job) const;
    // Under the mutex: neither waiting nor running.
    bool hasEnded(const std::shared_ptr<BackgroundJob> &job) const;
    // Under the mutex: no job of the lane of target waits or runs.
    bool hasEndedAll(const QString &target) const;
    // Waits, under the locked mutex, until done() holds, standing in for the workers of the
    // targets that matter (all when target is null) that no thread has taken up.
    void waitUntil(QMutexLocker<QMutex> &locker, const std::function<bool()> &done,
        const QString *target);
    bool waitForFolder(const QString &folder, QDeadlineTimer deadline);

    const QString m_supersededText;
    QThreadPool *const m_pool;
    mutable QMutex m_mutex;
    QWaitCondition m_changed;
    // A lane stands from its first job until its worker has run out of jobs.
    std::map<QString, Lane> m_lanes;
};
