#include "core/filesystemlook.h"

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QSemaphore>

#include <system_error>
#include <thread>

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

bool FileSystemLook::startLook(
    const QString &path, std::function<std::function<void()>(const QString &path)> look)
{
    if (m_shared->busy)
        return false;
    const std::shared_ptr<Shared> shared = m_shared;
    try {
        // Detached: a look stuck in a stalled folder holds neither this object's end nor the
        // program's.
        std::thread([shared, path, look = std::move(look)] {
            callLookHook(path);
            std::function<void()> apply = look(path);
            const QMutexLocker locker(&shared->mutex);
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
        return false;
    }
    m_shared->busy = true;
    return true;
}

bool FileSystemLook::runAwhile(
    const QString &path, const std::function<void(const QString &path)> &work, int wait)
{
    const auto done = std::make_shared<QSemaphore>();
    try {
        std::thread([path, work, done] {
            callLookHook(path);
            work(path);
            done->release();
        }).detach();
    } catch (const std::system_error &) {
        work(path);
        return true;
    }
    return done->tryAcquire(1, wait);
}

void FileSystemLook::setLookHook(const std::function<void(const QString &path)> &hook)
{
    LookHook &hooked = lookHook();
    const QMutexLocker locker(&hooked.mutex);
    hooked.hook = hook;
}
