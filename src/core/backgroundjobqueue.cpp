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

BackgroundJobQueue::BackgroundJobQueue(const QString &supersededText)
    : m_supersededText(supersededText)
{
}

std::shared_ptr<BackgroundJobQueue> BackgroundJobQueue::create(const QString &supersededText)
{
    std::shared_ptr<BackgroundJobQueue> queue(new BackgroundJobQueue(supersededText));
    QueueRegistry &registry = queueRegistry();
    const std::lock_guard<std::mutex> lock(registry.mutex);
    auto &queues = registry.queues;
    queues.erase(std::remove_if(queues.begin(), queues.end(),
                     [](const std::weak_ptr<BackgroundJobQueue> &q) { return q.expired(); }),
        queues.end());
    queues.push_back(queue);
    return queue;
}

std::shared_ptr<BackgroundJob> BackgroundJobQueue::equalJob(
    const QString &target, const QList<QByteArray> &fingerprint) const
{
    const QMutexLocker locker(&m_mutex);
    // Only the newest job of the target counts: an older one is followed by other content.
    for (auto it = m_waiting.crbegin(); it != m_waiting.crend(); ++it) {
        if ((*it)->target != target)
            continue;
        return !(*it)->m_superseded && (*it)->fingerprint == fingerprint ? *it : nullptr;
    }
    if (m_running && m_running->target == target && m_running->fingerprint == fingerprint)
        return m_running;
    return nullptr;
}

void BackgroundJobQueue::enqueue(const std::shared_ptr<BackgroundJob> &job, Supersede supersede)
{
    for (const std::shared_ptr<BackgroundJob> &waiting : m_waiting) {
        if (supersede == AnyTarget || waiting->target == job->target)
            waiting->m_superseded = true;
    }
    m_waiting.push_back(job);
}

void BackgroundJobQueue::post(const std::shared_ptr<BackgroundJob> &job, Supersede supersede)
{
    const QMutexLocker locker(&m_mutex);
    enqueue(job, supersede);
    if (!m_workerActive)
        startWorker();
}

void BackgroundJobQueue::dropWaiting(const QString &target)
{
    const QMutexLocker locker(&m_mutex);
    for (const std::shared_ptr<BackgroundJob> &waiting : m_waiting) {
        if (waiting->target == target)
            waiting->m_superseded = true;
    }
}

void BackgroundJobQueue::runNow(const std::shared_ptr<BackgroundJob> &job, Supersede supersede)
{
    QMutexLocker locker(&m_mutex);
    enqueue(job, supersede);
    if (!m_workerActive) {
        // This thread is the worker: no thread of the pool needs to start (nor can, once the
        // application is ending).
        m_workerActive = true;
        m_workerTaken = std::make_shared<std::atomic<bool>>(true);
        locker.unlock();
        drain();
        return;
    }
    waitUntil(locker, [this, &job] { return hasEnded(job); });
}

void BackgroundJobQueue::startWorker()
{
    m_workerActive = true;
    auto taken = std::make_shared<std::atomic<bool>>(false);
    m_workerTaken = taken;
    // Without a pool (the application is ending) the worker is left to whoever waits.
    if (QThreadPool *pool = QThreadPool::globalInstance()) {
        pool->start([queue = shared_from_this(), taken] {
            if (!taken->exchange(true))
                queue->drain();
        });
    }
}

void BackgroundJobQueue::drain()
{
    QMutexLocker locker(&m_mutex);
    while (!m_waiting.empty()) {
        m_running = std::move(m_waiting.front());
        m_waiting.pop_front();
        const std::shared_ptr<BackgroundJob> job = m_running;
        locker.unlock();
        run(*job);
        locker.relock();
        m_running.reset();
        m_changed.wakeAll();
    }
    m_workerActive = false;
    m_workerTaken.reset();
    m_changed.wakeAll();
}

void BackgroundJobQueue::run(BackgroundJob &job) const
{
    job.m_promise.start();
    const QString result = job.m_superseded ? m_supersededText : job.m_work();
    job.m_work = nullptr;
    job.m_promise.addResult(result);
    job.m_promise.finish();
}

void BackgroundJobQueue::waitUntil(QMutexLocker<QMutex> &locker, const std::function<bool()> &done)
{
    while (!done()) {
        // No thread of the pool has taken the worker up (the pool is busy, or its queue was
        // cleared): this thread does its work.
        if (m_workerActive && m_workerTaken && !m_workerTaken->exchange(true)) {
            locker.unlock();
            drain();
            locker.relock();
            continue;
        }
        m_changed.wait(&m_mutex);
    }
}

bool BackgroundJobQueue::hasEnded(const std::shared_ptr<BackgroundJob> &job) const
{
    return job != m_running
        && std::find(m_waiting.cbegin(), m_waiting.cend(), job) == m_waiting.cend();
}

void BackgroundJobQueue::waitForTarget(const QString &target)
{
    QMutexLocker locker(&m_mutex);
    waitUntil(locker, [this, &target] {
        const auto ofTarget = [&target](const std::shared_ptr<BackgroundJob> &job) {
            return job->target == target;
        };
        return !(m_running && ofTarget(m_running))
            && std::none_of(m_waiting.cbegin(), m_waiting.cend(), ofTarget);
    });
}

void BackgroundJobQueue::waitForAll()
{
    QMutexLocker locker(&m_mutex);
    waitUntil(locker, [this] { return !m_workerActive; });
}

void BackgroundJobQueue::waitForEveryQueue()
{
    std::vector<std::shared_ptr<BackgroundJobQueue>> queues;
    {
        QueueRegistry &registry = queueRegistry();
        const std::lock_guard<std::mutex> lock(registry.mutex);
        for (const std::weak_ptr<BackgroundJobQueue> &queue : registry.queues) {
            if (std::shared_ptr<BackgroundJobQueue> alive = queue.lock())
                queues.push_back(std::move(alive));
        }
    }
    for (const std::shared_ptr<BackgroundJobQueue> &queue : queues)
        queue->waitForAll();
}
