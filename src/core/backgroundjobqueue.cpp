/*
 * Runs jobs in lanes, one per target: jobs of one target run one after another in the order they
 * were queued, while different targets can run at the same time. A lane lives from its first job
 * until its worker has emptied it. The worker is either a pool thread or a thread that waits,
 * whichever first sets the lane's workerTaken flag. The mutex guards the lanes and is released
 * while a job works; m_changed wakes the waiters after each job. Superseded jobs keep their place
 * but deliver the superseded text instead of working.
 */
#include "core/backgroundjobqueue.h"

#include <QThreadPool>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// Every queue of the process, for waitForEveryQueue(); never destroyed, as queues may end
// during the process's own end.
struct QueueRegistry
{
    std::mutex mutex;
    // Weak pointers, so that being listed here does not keep a queue alive.
    std::vector<std::weak_ptr<BackgroundJobQueue>> queues;
};

QueueRegistry &queueRegistry()
{
    static QueueRegistry *const registry = new QueueRegistry;
    return *registry;
}

} // namespace

BackgroundJob::BackgroundJob(
    const QString &target, const QList<QByteArray> &fingerprint, std::function<QString()> work)
    : target(target)
    , fingerprint(fingerprint)
    , m_work(std::move(work))
    , m_future(m_promise.future())
{
}

BackgroundJobQueue::BackgroundJobQueue(const QString &supersededText, QThreadPool *pool)
    : m_supersededText(supersededText)
    , m_pool(pool)
{
}

std::shared_ptr<BackgroundJobQueue> BackgroundJobQueue::create(
    const QString &supersededText, QThreadPool *pool)
{
    // The queue must be owned by a shared_ptr, because startWorker() calls shared_from_this().
    std::shared_ptr<BackgroundJobQueue> queue(new BackgroundJobQueue(supersededText, pool));
    QueueRegistry &registry = queueRegistry();
    const std::lock_guard<std::mutex> lock(registry.mutex);
    auto &queues = registry.queues;
    // Expired entries are cleared at each creation, so the list does not grow with every queue
    // ever made.
    queues.erase(std::remove_if(queues.begin(), queues.end(),
                     [](const std::weak_ptr<BackgroundJobQueue> &q) { return q.expired(); }),
        queues.end());
    queues.push_back(queue);
    return queue;
}

// Finds a job that already covers the same content, so the caller can share it. With A running and
// B waiting, asking for A gives null, since B still follows; asking for B gives B unless it was
// superseded.
std::shared_ptr<BackgroundJob> BackgroundJobQueue::equalJob(
    const QString &target, const QList<QByteArray> &fingerprint) const
{
    const QMutexLocker locker(&m_mutex);
    const auto found = m_lanes.find(target);
    if (found == m_lanes.end())
        return nullptr;
    const Lane &lane = found->second;
    // Only the newest job of the target counts: an older one is followed by other content.
    if (!lane.waiting.empty()) {
        const std::shared_ptr<BackgroundJob> &newest = lane.waiting.back();
        return !newest->m_superseded && newest->fingerprint == fingerprint ? newest : nullptr;
    }
    if (lane.running && lane.running->fingerprint == fingerprint)
        return lane.running;
    return nullptr;
}

// The caller must hold the mutex. Earlier waiting jobs are marked, not removed, so their futures
// still finish; a running job is left alone. The new job is added after the marking and so is not
// marked itself.
void BackgroundJobQueue::enqueue(const std::shared_ptr<BackgroundJob> &job, Supersede supersede)
{
    for (auto &[target, lane] : m_lanes) {
        if (supersede != AnyTarget && target != job->target)
            continue;
        for (const std::shared_ptr<BackgroundJob> &waiting : lane.waiting)
            waiting->m_superseded = true;
    }
    m_lanes[job->target].waiting.push_back(job);
}

void BackgroundJobQueue::post(const std::shared_ptr<BackgroundJob> &job, Supersede supersede)
{
    const QMutexLocker locker(&m_mutex);
    enqueue(job, supersede);
    Lane &lane = m_lanes[job->target];
    // A lane that has a worker needs no second one: the worker looks for waiting jobs under the
    // mutex before it removes the lane, so it finds this job.
    if (!lane.workerTaken)
        startWorker(job->target, lane);
}

void BackgroundJobQueue::dropWaiting(const QString &target)
{
    const QMutexLocker locker(&m_mutex);
    const auto found = m_lanes.find(target);
    if (found == m_lanes.end())
        return;
    // The jobs stay in the lane and finish with the superseded text when their turn comes.
    for (const std::shared_ptr<BackgroundJob> &waiting : found->second.waiting)
        waiting->m_superseded = true;
}

void BackgroundJobQueue::runNow(const std::shared_ptr<BackgroundJob> &job, Supersede supersede)
{
    QMutexLocker locker(&m_mutex);
    enqueue(job, supersede);
    Lane &lane = m_lanes[job->target];
    if (!lane.workerTaken) {
        // This thread is the target's worker: no thread of the pool needs to start (nor can,
        // once the application is ending).
        lane.workerTaken = std::make_shared<std::atomic<bool>>(true);
        // drain() locks the mutex itself, so it must be free here.
        locker.unlock();
        drain(job->target);
        return;
    }
    // Another worker has been arranged for the lane; if no thread has taken it up yet, waitUntil()
    // drains the lane on this thread.
    waitUntil(locker, [this, &job] { return hasEnded(job); }, &job->target);
}

void BackgroundJobQueue::startWorker(const QString &target, Lane &lane)
{
    // Shared by the lane and the pool's task. exchange() returns false to the first caller only,
    // so just one thread drains the lane. A task that starts late, after a waiter did the work,
    // still sees its own flag set and leaves a newer lane of the same target alone.
    auto taken = std::make_shared<std::atomic<bool>>(false);
    lane.workerTaken = taken;
    // Without a pool (the application is ending) the worker is left to whoever waits.
    if (QThreadPool *pool = m_pool ? m_pool : QThreadPool::globalInstance()) {
        // The captured shared pointer keeps the queue alive until the task is done or discarded.
        pool->start([queue = shared_from_this(), target, taken] {
            if (!taken->exchange(true))
                queue->drain(target);
        });
    }
}

void BackgroundJobQueue::drain(const QString &target)
{
    QMutexLocker locker(&m_mutex);
    // Only the worker removes its lane, so the lane stands while this runs.
    const auto found = m_lanes.find(target);
    Q_ASSERT(found != m_lanes.end());
    Lane &lane = found->second;
    while (!lane.waiting.empty()) {
        lane.running = std::move(lane.waiting.front());
        lane.waiting.pop_front();
        const std::shared_ptr<BackgroundJob> job = lane.running;
        // Released during the work, so that other threads can post, wait and drain other lanes
        // meanwhile.
        locker.unlock();
        run(*job);
        locker.relock();
        // The job's future has finished by now; clearing running before the wake-up lets
        // hasEnded() see the job as over.
        lane.running.reset();
        m_changed.wakeAll();
    }
    // Happens under the same lock that found the lane empty. A job posted before is therefore run
    // by the loop, and one posted after gets a new lane and worker.
    m_lanes.erase(found);
    // This second wake-up is for waitForAll(), whose condition holds only once the last lane is
    // gone.
    m_changed.wakeAll();
}

void BackgroundJobQueue::run(BackgroundJob &job) const
{
    job.m_promise.start();
    const QString result = job.m_superseded ? m_supersededText : job.m_work();
    // Frees what the work captured before the future finishes, so it is gone when those waiting
    // for the result go on.
    job.m_work = nullptr;
    job.m_promise.addResult(result);
    job.m_promise.finish();
}

// Must be entered with the mutex locked, and returns with it locked. done is evaluated under the
// mutex. A null target lets this thread take up any lane; otherwise only the named one.
void BackgroundJobQueue::waitUntil(
    QMutexLocker<QMutex> &locker, const std::function<bool()> &done, const QString *target)
{
    while (!done()) {
        // A worker that no thread of the pool has taken up (the pool is busy, or its queue was
        // cleared) is done here, on this thread.
        QString untaken;
        bool found = false;
        for (const auto &[laneTarget, lane] : m_lanes) {
            if (target != nullptr && laneTarget != *target)
                continue;
            if (lane.workerTaken && !lane.workerTaken->exchange(true)) {
                untaken = laneTarget;
                found = true;
                break;
            }
        }
        if (found) {
            locker.unlock();
            drain(untaken);
            locker.relock();
            // Draining may have taken long, so the condition is checked afresh before sleeping.
            continue;
        }
        // Gives up the mutex while asleep, so workers can go on and wake this thread.
        m_changed.wait(&m_mutex);
    }
}

// A job has ended when it neither runs nor waits; a lane that is gone has finished all its jobs.
bool BackgroundJobQueue::hasEnded(const std::shared_ptr<BackgroundJob> &job) const
{
    const auto found = m_lanes.find(job->target);
    if (found == m_lanes.end())
        return true;
    const Lane &lane = found->second;
    return job != lane.running
        && std::find(lane.waiting.cbegin(), lane.waiting.cend(), job) == lane.waiting.cend();
}

bool BackgroundJobQueue::hasEndedAll(const QString &target) const
{
    const auto found = m_lanes.find(target);
    return found == m_lanes.end() || (!found->second.running && found->second.waiting.empty());
}

// Must not be called from the work of a job of the same target: that job would count as running
// for as long as it waits. Jobs posted for the target meanwhile prolong the wait.
void BackgroundJobQueue::waitForTarget(const QString &target)
{
    QMutexLocker locker(&m_mutex);
    waitUntil(locker, [this, &target] { return hasEndedAll(target); }, &target);
}

void BackgroundJobQueue::waitForAll()
{
    QMutexLocker locker(&m_mutex);
    waitUntil(locker, [this] { return m_lanes.empty(); }, nullptr);
}

namespace {

// Takes shared pointers under the registry's lock and releases it on return, so the queues stay
// alive during a long wait without holding up create().
std::vector<std::shared_ptr<BackgroundJobQueue>> everyQueue()
{
    std::vector<std::shared_ptr<BackgroundJobQueue>> queues;
    QueueRegistry &registry = queueRegistry();
    const std::lock_guard<std::mutex> lock(registry.mutex);
    for (const std::weak_ptr<BackgroundJobQueue> &queue : registry.queues) {
        if (std::shared_ptr<BackgroundJobQueue> alive = queue.lock())
            queues.push_back(std::move(alive));
    }
    return queues;
}

} // namespace

void BackgroundJobQueue::waitForEveryQueue()
{
    for (const std::shared_ptr<BackgroundJobQueue> &queue : everyQueue())
        queue->waitForAll();
}

bool BackgroundJobQueue::waitForTargetsIn(const QString &folder, QDeadlineTimer deadline)
{
    const std::vector<std::shared_ptr<BackgroundJobQueue>> queues = everyQueue();
    // All queues share one point in time: with 5 seconds in total, a first queue that takes 3
    // leaves 2 for the next. The first failure ends the search.
    return std::all_of(queues.cbegin(), queues.cend(),
        [&](const std::shared_ptr<BackgroundJobQueue> &queue) {
            return queue->waitForFolder(folder, deadline);
        });
}

// Only sleeps and, unlike waitUntil(), takes up no worker, so a lane without a thread advances
// only when the pool or another waiter gets to it.
bool BackgroundJobQueue::waitForFolder(const QString &folder, QDeadlineTimer deadline)
{
    // The closing slash keeps neighbours out: "/a/b" must match "/a/b/x" but not "/a/bc/x".
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    QMutexLocker locker(&m_mutex);
    // True when no target in the folder has a running or waiting job, that is, when the wait is
    // over.
    const auto inFolder = [this, &prefix] {
        return std::none_of(m_lanes.cbegin(), m_lanes.cend(), [&prefix](const auto &entry) {
            return entry.first.startsWith(prefix)
                && (entry.second.running || !entry.second.waiting.empty());
        });
    };
    while (!inFolder()) {
        // After a timeout the condition is checked once more, as the last job may have ended just
        // then.
        if (!m_changed.wait(&m_mutex, deadline))
            return inFolder();
    }
    return true;
}
