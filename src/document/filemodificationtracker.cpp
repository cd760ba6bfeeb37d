#include "document/filemodificationtracker.h"

#include <QFileInfo>
#include <QTimer>

namespace {

constexpr int PollInterval = 500;

QDateTime modificationTime(const QFileInfo &info)
{
    return info.fileTime(QFileDevice::FileModificationTime);
}

// Later, not at once: the timer may be the sender of the signal being handled.
void discardTimer(QPointer<QTimer> &timer)
{
    if (!timer)
        return;
    timer->stop();
    timer->disconnect();
    timer->deleteLater();
    timer.clear();
}

} // namespace

FileModificationTracker::FileModificationTracker(QObject *parent)
    : QObject(parent)
{
}

FileModificationTracker::~FileModificationTracker() = default;

void FileModificationTracker::setFilePath(const QString &path)
{
    if (path == m_filePath)
        return;

    m_filePath = path;
    m_paused = false;
    discardTimer(m_resumeTimer);
    discardTimer(m_pollTimer);

    m_pollTimer = new QTimer(this);
    m_pollTimer->setInterval(PollInterval);
    m_pollTimer->setSingleShot(false);
    connect(m_pollTimer, &QTimer::timeout, this, &FileModificationTracker::check);

    m_fileExists = false;
    m_lastModified = QDateTime();
    if (!m_filePath.isEmpty()) {
        const QFileInfo info(m_filePath);
        m_fileExists = info.exists();
        if (m_fileExists)
            m_lastModified = modificationTime(info);
    }

    m_pollTimer->start();
    emit filePathChanged();
}

void FileModificationTracker::check()
{
    const QFileInfo info(m_filePath);
    const bool exists = !m_filePath.isEmpty() && info.exists();
    if (exists != m_fileExists) {
        m_fileExists = exists;
        if (exists)
            m_lastModified = modificationTime(info);
        if (!m_paused)
            emit fileModified(m_filePath);
        return;
    }

    if (exists) {
        const QDateTime modified = modificationTime(info);
        if (modified != m_lastModified) {
            m_lastModified = modified;
            if (!m_paused)
                emit fileModified(m_filePath);
        }
    }
}

void FileModificationTracker::pauseTracking(int timeout)
{
    if (timeout < 0) {
        // An open-ended pause outlasts a timed one that is still running.
        discardTimer(m_resumeTimer);
        m_paused = true;
        if (m_pollTimer)
            m_pollTimer->stop();
        return;
    }

    if (m_paused)
        return;

    m_paused = true;
    if (m_pollTimer)
        m_pollTimer->stop();

    m_resumeTimer = new QTimer(this);
    m_resumeTimer->setSingleShot(true);
    connect(m_resumeTimer, &QTimer::timeout, this, &FileModificationTracker::resumeTracking);
    m_resumeTimer->start(timeout);
}

void FileModificationTracker::resumeTracking()
{
    discardTimer(m_resumeTimer);

    if (m_paused)
        check();
    m_paused = false;
    if (m_pollTimer)
        m_pollTimer->start();
}

#include "moc_filemodificationtracker.cpp"
