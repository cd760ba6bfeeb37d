/*
 * Guards a file with a JSON lock file beside it and derives the read and write rights from whose
 * id that lock holds. setFilePath() releases the old lock and sets up the new one; evaluateLock()
 * then creates, reads or takes over the lock file, and runs again whenever the watcher sees it
 * change. The setters signal real changes only, and a timer gathers these signals into modified().
 */
#include "document/filelocker.h"

#include "core/utilsfile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QJsonDocument>
#include <QSignalBlocker>
#include <QSysInfo>
#include <QUuid>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#endif

FileLocker::FileLocker(QObject *parent)
    : QObject(parent)
{
    m_modifiedTimer.setSingleShot(true);
    // A zero interval fires once control is back in the event loop, and each start() restarts the
    // timer, so one setFilePath() that changes several properties gives a single modified().
    m_modifiedTimer.setInterval(0);
    connect(&m_modifiedTimer, &QTimer::timeout, this, &FileLocker::modified);

    const auto startModifiedTimer = [this] { m_modifiedTimer.start(); };
    connect(this, &FileLocker::canReadChanged, this, startModifiedTimer);
    connect(this, &FileLocker::canWriteChanged, this, startModifiedTimer);
    connect(this, &FileLocker::lockInfoChanged, this, startModifiedTimer);
    connect(this, &FileLocker::claimedChanged, this, startModifiedTimer);
    connect(this, &FileLocker::filePathChanged, this, startModifiedTimer);
}

FileLocker::~FileLocker()
{
    // Nobody listens to a locker that goes; its change timer must not start while the
    // application itself is being torn down.
    const QSignalBlocker blocker(this);
    release();
}

void FileLocker::setFilePath(const QString &path)
{
    // The canonical path resolves symbolic links, so a file reached by two paths has one lock. It
    // is empty for a file that does not exist, which leaves the locker without a lock.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical == m_filePath)
        return;

    release();
    m_filePath = canonical;
    setupLock();
    emit filePathChanged();
}

void FileLocker::setStrategy(int value)
{
    if (value == m_strategy)
        return;
    m_strategy = value;
    emit strategyChanged();
    evaluateLock();
}

bool FileLocker::claim()
{
    // Forgetting the last lock read makes evaluateLock() treat a missing lock file as one to
    // create, not as one that was lost.
    setLockInfo(QJsonObject());
    evaluateLock();
    return m_claimed;
}

void FileLocker::setupLock()
{
    if (m_filePath.isEmpty())
        return;
    const QFileInfo info(m_filePath);
    if (!info.exists() || !info.isFile())
        return;

    // Ownership is compared by this id, not by the process, so two lockers in one process tell
    // their locks apart.
    m_id = QUuid::createUuid().toString();
    m_lockFilePath
        = info.absolutePath() + QLatin1Char('/') + info.fileName() + QStringLiteral(".lock");
    evaluateLock();
}

bool FileLocker::isProcessRunning(qint64 pid)
{
    // A missing pid reads as 0 and counts as running, so a doubtful lock is kept. It must not
    // reach kill(), which takes 0 and negative numbers as process groups.
    if (pid <= 0)
        return true;
    if (pid == QCoreApplication::applicationPid())
        return true;
#ifdef Q_OS_UNIX
    // Signal 0 only asks whether the process exists; EPERM means it does, as another user's.
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
#else
    return true;
#endif
}

bool FileLocker::isStaleLock(const QJsonObject &info) const
{
    if (info.isEmpty())
        return true;
    // A pid means something only on its own machine, so a lock from another host, or one that
    // names none, is never judged stale here.
    const QString host = info.value(QStringLiteral("host")).toString();
    if (host.isEmpty() || host != QSysInfo::machineHostName())
        return false;
    return !isProcessRunning(info.value(QStringLiteral("pid")).toInteger());
}

bool FileLocker::writeLockFile()
{
    m_lockFileError.clear();
    QFile file(m_lockFilePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Unbuffered)) {
        m_lockFileError = file.errorString();
        return false;
    }

    QJsonObject info;
    info.insert(QStringLiteral("name"), QCoreApplication::applicationName());
    info.insert(QStringLiteral("pid"), QCoreApplication::applicationPid());
    info.insert(QStringLiteral("host"), QSysInfo::machineHostName());
    info.insert(QStringLiteral("id"), m_id);
    info.insert(QStringLiteral("version"), QCoreApplication::applicationVersion());
    info.insert(QStringLiteral("org"), QCoreApplication::organizationName());
    info.insert(QStringLiteral("domain"), QCoreApplication::organizationDomain());
    info.insert(QStringLiteral("timestamp"), QDateTime::currentDateTime().toString(Qt::TextDate));
    const QByteArray bytes = QJsonDocument(info).toJson(QJsonDocument::Indented);
    if (Utils::File::writeWhole(&file, bytes))
        return true;
    // A lock left empty or half written (a full disk) would stand in the way of later saves.
    m_lockFileError = file.errorString();
    file.remove();
    return false;
}

void FileLocker::evaluateLock()
{
    if (m_lockFilePath.isEmpty())
        return;

    if (!QFileInfo::exists(m_lockFilePath)) {
        // An empty m_lockInfo means no lock is known, so one is written. Otherwise the missing
        // file is a loss: the open below fails as well, and loseLock() takes the rights away.
        if (m_lockInfo.isEmpty()) {
            if (!writeLockFile()) {
                setCanRead(false);
                setCanWrite(false);
                setLockInfo(QJsonObject());
                return;
            }
            setClaimed(true);
        } else {
            // A lock that was read earlier has gone.
            unclaim();
        }
    }

    QFile file(m_lockFilePath);
    if (!file.open(QIODevice::ReadOnly)) {
        loseLock();
        return;
    }

    QJsonObject info = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    // Text that is not a JSON object parses to an empty one and so counts as stale, like a lock of
    // this host whose process has ended.
    if (info.value(QStringLiteral("id")).toString() != m_id && isStaleLock(info)) {
        // Nobody holds the file any more: its lock is written over in place (so a watch on it
        // stays), or removed when even that fails.
        if (!writeLockFile()) {
            loseLock();
            return;
        }
        m_tookOverStaleLock = true;
        m_staleLockInfo = info;
        // The file is read back so that the rights below follow from what it holds now, not from
        // what was meant to be written.
        if (!file.open(QIODevice::ReadOnly)) {
            loseLock();
            return;
        }
        info = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
    }

    // Made only once the lock file exists, as QFileSystemWatcher cannot watch a missing path. It
    // is kept over later calls until unclaim() drops it.
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(QStringList { m_lockFilePath }, this);
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &FileLocker::evaluateLock);
    }

    setLockInfo(info);
    if (m_lockInfo.isEmpty()) {
        setCanRead(false);
        setCanWrite(false);
        unclaim();
        return;
    }

    // The own id gives both rights. Another's id never allows writing, and allows reading only
    // under AllowReadStrategy.
    if (m_lockInfo.value(QStringLiteral("id")).toString() == m_id) {
        setCanRead(true);
        setCanWrite(true);
    } else {
        setCanWrite(false);
        setCanRead(m_strategy == AllowReadStrategy);
    }
    setClaimed(true);
}

void FileLocker::loseLock()
{
    setCanRead(false);
    setCanWrite(false);
    // With the info empty, a later evaluateLock(), from claim() or setStrategy(), may write a new
    // lock.
    setLockInfo(QJsonObject());
    unclaim();
}

void FileLocker::unclaim()
{
    setClaimed(false);
    if (m_watcher) {
        // The watcher may be the sender of the signal being handled.
        m_watcher->disconnect(this);
        m_watcher->deleteLater();
        // The cleared pointer lets the next evaluateLock() make a new watcher while the old one
        // still awaits deletion.
        m_watcher.clear();
    }
}

void FileLocker::release()
{
    // Copied first, since setLockInfo() below empties the member and the test before the removal
    // still needs the id that was read.
    const QJsonObject oldInfo = m_lockInfo;
    setCanRead(false);
    setCanWrite(false);
    setLockInfo(QJsonObject());
    // The watch ends before the lock file is removed, so the locker's own removal is not handled
    // as a lost lock.
    if (m_claimed)
        unclaim();

    // Another instance's lock file is never deleted.
    if (!m_lockFilePath.isEmpty() && QFileInfo::exists(m_lockFilePath) && !m_id.isEmpty()
        && oldInfo.value(QStringLiteral("id")).toString() == m_id)
        QFile::remove(m_lockFilePath);

    m_lockFilePath.clear();
    m_id.clear();
    m_tookOverStaleLock = false;
    m_staleLockInfo = QJsonObject();
}

void FileLocker::setCanRead(bool value)
{
    // Equal values return without a signal here and in the setters below, so evaluateLock() can
    // run on every file change without waking listeners for nothing.
    if (value == m_canRead)
        return;
    m_canRead = value;
    emit canReadChanged();
}

void FileLocker::setCanWrite(bool value)
{
    if (value == m_canWrite)
        return;
    m_canWrite = value;
    emit canWriteChanged();
}

void FileLocker::setLockInfo(const QJsonObject &value)
{
    if (value == m_lockInfo)
        return;
    m_lockInfo = value;
    emit lockInfoChanged();
}

void FileLocker::setClaimed(bool value)
{
    if (value == m_claimed)
        return;
    m_claimed = value;
    emit claimedChanged();
}

#include "moc_filelocker.cpp"
