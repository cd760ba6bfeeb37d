#include "core/filesystemlook.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QSemaphore>

#include <algorithm>
#include <system_error>
#include <thread>
#include <utility>

namespace {

struct LookHook
{
    QMutex mutex;
    std::function<void(const QString &)> hook;
};

// Never destroyed: a look may still run while the program's statics go.
LookHook &lookHook()
{
    static LookHook *const hook = new LookHook;
    return *hook;
}

void callLookHook(const QString &path)
{
    std::function<void(const QString &)> hook;
    {
        LookHook &hooked = lookHook();
        const QMutexLocker locker(&hooked.mutex);
        hook = hooked.hook;
    }
    if (hook)
        hook(path);
}

} // namespace

struct FileSystemLook::Shared
{
    QMutex mutex;
    // Cleared, under the mutex, when the look object goes.
    QObject *receiver = nullptr;
    // Touched on the receiver's thread only.
    bool busy = false;
    // While the receiver's thread waits for the look (under the mutex): what it found is handed
    // over there, and handed is released; begun tells since when the look asks.
    bool waited = false;
    std::function<void()> handedOver;
    QSemaphore handed;
    QElapsedTimer begun;
};

FileSystemLook::FileSystemLook(QObject *receiver)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->receiver = receiver;
}

FileSystemLook::~FileSystemLook()
{
    const QMutexLocker locker(&m_shared->mutex);
    m_shared->receiver = nullptr;
}

bool FileSystemLook::startLook(const QString &path,
    std::function<std::function<void()>(const QString &path)> look, bool waitedFor)
{
    if (m_shared->busy)
        return false;
    const std::shared_ptr<Shared> shared = m_shared;
    {
        const QMutexLocker locker(&shared->mutex);
        shared->waited = waitedFor;
        shared->begun.invalidate();
    }
    try {
        // Detached: a look stuck in a stalled folder holds neither this object's end nor the
        // program's.
        std::thread([shared, path, look = std::move(look)] {
            {
                const QMutexLocker locker(&shared->mutex);
                shared->begun.start();
            }
            callLookHook(path);
            std::function<void()> apply = look(path);
            const QMutexLocker locker(&shared->mutex);
            if (shared->waited) {
                shared->handedOver = std::move(apply);
                shared->handed.release();
                return;
            }
            if (!shared->receiver)
                return;
            // A receiver that goes before this is delivered takes it along unrun.
            QMetaObject::invokeMethod(
                shared->receiver,
                [shared, apply = std::move(apply)] {
                    if (!shared->receiver)
                        return;
                    shared->busy = false;
                    apply();
                },
                Qt::QueuedConnection);
        }).detach();
    } catch (const std::system_error &) {
        const QMutexLocker locker(&shared->mutex);
        shared->waited = false;
        return false;
    }
    m_shared->busy = true;
    return true;
}

namespace {

// Waits for a look that hands itself over through handed, but for at most wait milliseconds
// from when it began to ask (begun): a thread that a busy machine has not run yet has asked
// nothing. One that does not run at all is given up on after ten times as long.
bool waitForLook(QSemaphore &handed, QMutex &mutex, const QElapsedTimer &begun, int wait)
{
    QElapsedTimer waiting;
    waiting.start();
    for (;;) {
        if (handed.tryAcquire(1, std::min(wait, 10)))
            return true;
        const QMutexLocker locker(&mutex);
        if (begun.isValid() ? begun.hasExpired(wait) : waiting.hasExpired(qint64(wait) * 10))
            return false;
    }
}

} // namespace

FileSystemLook::Outcome FileSystemLook::waitAwhile(int wait)
{
    const bool answered = waitForLook(m_shared->handed, m_shared->mutex, m_shared->begun, wait);
    std::function<void()> apply;
    {
        const QMutexLocker locker(&m_shared->mutex);
        m_shared->waited = false;
        // A look that ended as the wait ran out handed its answer over all the same.
        if (answered || m_shared->handed.tryAcquire(1))
            apply = std::exchange(m_shared->handedOver, nullptr);
    }
    if (!apply)
        return Late;
    m_shared->busy = false;
    apply();
    return Answered;
}

bool FileSystemLook::runAwhile(
    const QString &path, const std::function<void(const QString &path)> &work, int wait)
{
    struct Run
    {
        QSemaphore done;
        QMutex mutex;
        QElapsedTimer begun;
    };
    const auto run = std::make_shared<Run>();
    try {
        std::thread([path, work, run] {
            {
                const QMutexLocker locker(&run->mutex);
                run->begun.start();
            }
            callLookHook(path);
            work(path);
            run->done.release();
        }).detach();
    } catch (const std::system_error &) {
        work(path);
        return true;
    }
    return waitForLook(run->done, run->mutex, run->begun, wait);
}

void FileSystemLook::setLookHook(const std::function<void(const QString &path)> &hook)
{
    LookHook &hooked = lookHook();
    const QMutexLocker locker(&hooked.mutex);
    hooked.hook = hook;
}
