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

    // What the document has just read or written is taken as it stands: a change after the
    // path was set is told.
    ++m_generation;
    m_unreported = false;
    const FileState state = stateOf(m_filePath);
    m_fileExists = state.exists;
    m_lastModified = state.modified;

    m_pollTimer->start();
    emit filePathChanged();
}

FileModificationTracker::FileState FileModificationTracker::stateOf(const QString &path)
{
    FileState state;
    if (path.isEmpty())
        return state;
    const QFileInfo info(path);
    state.exists = info.exists();
    if (state.exists)
        state.modified = modificationTime(info);
    return state;
}

void FileModificationTracker::check()
{
    m_look.start(m_filePath, &FileModificationTracker::stateOf,
        [this, generation = m_generation](const FileState &state) { takeIn(generation, state); });
}

void FileModificationTracker::takeIn(int generation, const FileState &state)
{
    if (generation != m_generation) {
        // Started before a pause ended: the look that is to be taken in unreported is due now.
        if (m_unreported && !m_paused && m_pollTimer)
            check();
        return;
    }
    const bool changed = record(state);
    if (m_unreported) {
        m_unreported = false;
        return;
    }
    if (changed && !m_paused)
        emit fileModified(m_filePath);
}

bool FileModificationTracker::record(const FileState &state)
{
    if (state.exists != m_fileExists) {
        m_fileExists = state.exists;
        if (state.exists)
            m_lastModified = state.modified;
        return true;
    }
    if (state.exists && state.modified != m_lastModified) {
        m_lastModified = state.modified;
        return true;
    }
    return false;
}

void FileModificationTracker::pauseTracking(int timeout)
{
    if (timeout < 0) {
        // An open-ended pause outlasts a timed one that is still running.
        discardTimer(m_resumeTimer);
        m_paused = true;
        ++m_generation;
        if (m_pollTimer)
            m_pollTimer->stop();
        return;
    }

    if (m_paused)
        return;

    m_paused = true;
    ++m_generation;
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

    const bool wasPaused = m_paused;
    m_paused = false;
    if (!m_pollTimer)
        return;
    m_pollTimer->start();
    if (wasPaused) {
        // What changed during the pause is the program's own: taken in, not told.
        ++m_generation;
        m_unreported = true;
        check();
    }
}

#include "moc_filemodificationtracker.cpp"
