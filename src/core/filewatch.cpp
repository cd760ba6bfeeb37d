/*
 * Keeps the set of watched paths on the owner's thread and passes each change of it to a
 * QFileSystemWatcher living on one thread shared by the process. The calls are queued, so they run
 * there in the order they were made and the caller never waits for a folder. The watcher's signals
 * cross back queued in the same way.
 */
#include "core/filewatch.h"

#include <QFileSystemWatcher>
#include <QMetaObject>
#include <QThread>

namespace {

// One thread for every watch of the process. Never destroyed: it may be held in a folder that
// stalls when the program ends.
QThread *watchThread()
{
    static QThread *const thread = [] {
        auto *made = new QThread;
        made->setObjectName(QStringLiteral("File watches"));
        made->start();
        return made;
    }();
    return thread;
}

} // namespace

FileWatch::FileWatch(QObject *parent)
    : QObject(parent)
    , m_watcher(new QFileSystemWatcher)
{
    // Possible only because the watcher was made without a parent: Qt refuses to move a child
    // object.
    m_watcher->moveToThread(watchThread());
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &FileWatch::fileChanged);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &FileWatch::directoryChanged);
}

FileWatch::~FileWatch()
{
    // Deleted by its own thread, after the calls already queued for it.
    m_watcher->deleteLater();
}

void FileWatch::addPath(const QString &path)
{
    if (path.isEmpty() || m_paths.contains(path))
        return;
    m_paths.insert(path);
    QMetaObject::invokeMethod(
        m_watcher, [watcher = m_watcher, path] { watcher->addPath(path); }, Qt::QueuedConnection);
}

void FileWatch::removePath(const QString &path)
{
    if (!m_paths.remove(path))
        return;
    QMetaObject::invokeMethod(
        m_watcher, [watcher = m_watcher, path] { watcher->removePath(path); },
        Qt::QueuedConnection);
}

void FileWatch::removeAll()
{
    if (m_paths.isEmpty())
        return;
    const QStringList paths = this->paths();
    m_paths.clear();
    QMetaObject::invokeMethod(
        m_watcher, [watcher = m_watcher, paths] { watcher->removePaths(paths); },
        Qt::QueuedConnection);
}
