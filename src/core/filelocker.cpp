#include "core/filelocker.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QJsonDocument>
#include <QSignalBlocker>
#include <QSysInfo>
#include <QUuid>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// A lock is a few hundred bytes of JSON; a larger file is none of ours and is never read.
constexpr qint64 LockFileSizeLimit = 4096;

std::filesystem::path lockFileSystemPath(const QString &path)
{
    return QFile(path).filesystemFileName();
}

// Whether /proc shows this process's own PID namespace: a process in a namespace of its own
// may see the /proc of the one around it, where its ids name other processes.
bool procShowsOwnProcesses()
{
    static const bool own = QFileInfo(QStringLiteral("/proc/self")).symLinkTarget()
        == QStringLiteral("/proc/") + QString::number(QCoreApplication::applicationPid());
    return own;
}

} // namespace

FileLocker::FileLocker(QObject *parent)
    : QObject(parent)
{
    m_modifiedTimer.setSingleShot(true);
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
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical == m_filePath)
        return;

    release();
    m_filePath = canonical;
    setupLock();
    emit filePathChanged();
}

void FileLocker::takeLockFrom(FileLocker &other)
{
    const bool ownLock = &other != this && !other.m_filePath.isEmpty()
        && other.m_filePath != m_filePath && other.m_claimed && !other.m_id.isEmpty()
        && other.m_lockInfo.value(QStringLiteral("id")).toString() == other.m_id;
    if (!ownLock) {
        setFilePath(other.m_filePath);
        return;
    }

    release();
    m_filePath = other.m_filePath;
    m_id = other.m_id;
    m_lockFilePath = other.m_lockFilePath;
    m_heldLock = std::move(other.m_heldLock);
    {
        // Nobody needs to hear of other's lock going: it stays in place for this locker.
        const QSignalBlocker blocker(&other);
        other.m_id.clear();
        other.release();
        other.m_filePath.clear();
    }
    // The lock file read again is this locker's by its id.
    evaluateLock();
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

    m_id = QUuid::createUuid().toString();
    m_lockFilePath
        = info.absolutePath() + QLatin1Char('/') + info.fileName() + QStringLiteral(".lock");
    evaluateLock();
}

qint64 FileLocker::processStartTime(qint64 pid)
{
#ifdef Q_OS_LINUX
    const bool self = pid == QCoreApplication::applicationPid();
    if (pid <= 0 || (!self && !procShowsOwnProcesses()))
        return -1;
    QFile stat(self ? QStringLiteral("/proc/self/stat") : QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // "pid (name) state ppid ...": the name may hold spaces and parentheses; the start time is
    // the 22nd field, the 20th after the name.
    const QByteArray line = stat.read(4096);
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0)
        return -1;
    const QList<QByteArray> fields = line.mid(nameEnd + 1).simplified().split(' ');
    if (fields.size() < 20)
        return -1;
    bool ok = false;
    const qint64 start = fields.at(19).toLongLong(&ok);
    return ok ? start : -1;
#else
    Q_UNUSED(pid)
    return -1;
#endif
}

QString FileLocker::bootId()
{
    return QString::fromLatin1(QSysInfo::bootUniqueId());
}

bool FileLocker::isProcessRunning(qint64 pid, const QString &boot)
{
    if (pid <= 0)
        return true;
    const QString thisBoot = bootId();
    if (!boot.isEmpty() && !thisBoot.isEmpty() && boot != thisBoot)
        return false;
    if (pid == QCoreApplication::applicationPid())
        return true;
#ifdef Q_OS_UNIX
    // Signal 0 only asks whether the process exists; EPERM means it does, as another user's.
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
#else
    return true;
#endif
}

bool FileLocker::isHolderRunning(const QJsonObject &record, HeldLock::State lock)
{
    if (lock == HeldLock::Held)
        return true;
    const QString boot = record.value(QStringLiteral("boot")).toString();
    const QString thisBoot = bootId();
    if (!boot.isEmpty() && !thisBoot.isEmpty() && boot != thisBoot)
        return false;
    if (record.value(QStringLiteral("held")).toBool())
        return lock != HeldLock::Free;
    return isProcessRunning(record.value(QStringLiteral("pid")).toInteger(), boot);
}

bool FileLocker::isStaleLock(const QJsonObject &info, HeldLock::State holder) const
{
    if (info.isEmpty())
        return true;
    const QString host = info.value(QStringLiteral("host")).toString();
    if (host.isEmpty() || host != QSysInfo::machineHostName())
        return false;
    return !isHolderRunning(info, holder);
}

FileLocker::LockFileState FileLocker::readLockFile(
    const QString &path, QByteArray *bytes, HeldLock::State *holder)
{
    bytes->clear();
    if (holder)
        *holder = HeldLock::Unknown;
    std::error_code error;
    // Not through a link: a link's target is none of the lock's business.
    const std::filesystem::file_status status
        = std::filesystem::symlink_status(lockFileSystemPath(path), error);
    if (status.type() == std::filesystem::file_type::not_found)
        return MissingLockFile;
    if (error)
        return UnreadableLockFile;
    if (status.type() != std::filesystem::file_type::regular)
        return UnusableLockFile;

#ifdef Q_OS_UNIX
    // Opened without following a link and without waiting for a writer, in case a FIFO or a
    // link took the file's place since it was looked at.
    const int fd = ::open(
        QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP ? UnusableLockFile
            : errno == ENOENT ? MissingLockFile
                              : UnreadableLockFile;
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > LockFileSizeLimit) {
        ::close(fd);
        return UnusableLockFile;
    }
    // Asked of the very file read: a lock renamed into its place since holds a lock of its own.
    if (holder)
        *holder = HeldLock::stateOf(fd);
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return UnreadableLockFile;
    }
#else
    QFile file(path);
    if (file.size() > LockFileSizeLimit)
        return UnusableLockFile;
    if (!file.open(QIODevice::ReadOnly))
        return UnreadableLockFile;
#endif
    *bytes = file.read(LockFileSizeLimit + 1);
    return bytes->size() > LockFileSizeLimit ? UnusableLockFile : ReadLockFile;
}

bool FileLocker::writeLockFile()
{
    // A new file renamed over the lock: whatever stood there (a link, a FIFO, a damaged lock) is
    // replaced, never written through, and no reader sees half a lock nor a lock not yet held.
    const auto content = [this](bool held) {
        QJsonObject info;
        info.insert(QStringLiteral("name"), QCoreApplication::applicationName());
        info.insert(QStringLiteral("pid"), QCoreApplication::applicationPid());
        info.insert(QStringLiteral("host"), QSysInfo::machineHostName());
        info.insert(QStringLiteral("boot"), bootId());
        info.insert(QStringLiteral("start"), processStartTime(QCoreApplication::applicationPid()));
        // Without it (no locks on this file system) others tell this run by its process id.
        if (held)
            info.insert(QStringLiteral("held"), true);
        info.insert(QStringLiteral("id"), m_id);
        info.insert(QStringLiteral("version"), QCoreApplication::applicationVersion());
        info.insert(QStringLiteral("org"), QCoreApplication::organizationName());
        info.insert(QStringLiteral("domain"), QCoreApplication::organizationDomain());
        info.insert(
            QStringLiteral("timestamp"), QDateTime::currentDateTime().toString(Qt::TextDate));
        return QJsonDocument(info).toJson(QJsonDocument::Indented);
    };
    return HeldLock::writeFile(m_lockFilePath, content, &m_heldLock, &m_lockFileError);
}

void FileLocker::evaluateLock()
{
    if (m_lockFilePath.isEmpty())
        return;

    m_lockBlocked = false;
    QByteArray bytes;
    HeldLock::State holder = HeldLock::Unknown;
    LockFileState state = readLockFile(m_lockFilePath, &bytes, &holder);
    if (state == MissingLockFile) {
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
        state = readLockFile(m_lockFilePath, &bytes, &holder);
    }
    if (state == UnreadableLockFile || state == MissingLockFile) {
        m_lockBlocked = state == UnreadableLockFile;
        loseLock();
        return;
    }

    QJsonObject info
        = state == ReadLockFile ? QJsonDocument::fromJson(bytes).object() : QJsonObject();
    // A lock that took the place of this locker's own was written by an instance that runs,
    // whatever its record says: two sandboxed runs may share a process id.
    const bool replacedOwnLock = !m_id.isEmpty()
        && m_lockInfo.value(QStringLiteral("id")).toString() == m_id && !info.isEmpty();
    if (state == UnusableLockFile
        || (info.value(QStringLiteral("id")).toString() != m_id && !replacedOwnLock
            && isStaleLock(info, holder))) {
        // Nobody holds the file any more, or what stands in the lock's place is no lock at
        // all (a link, a FIFO, a device, a huge file): a new lock replaces it.
        if (!writeLockFile()) {
            m_lockBlocked = state == UnusableLockFile;
            loseLock();
            return;
        }
        m_tookOverStaleLock = true;
        m_staleLockInfo = info;
        if (readLockFile(m_lockFilePath, &bytes) != ReadLockFile) {
            loseLock();
            return;
        }
        info = QJsonDocument::fromJson(bytes).object();
    }

    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(this);
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &FileLocker::evaluateLock);
    }
    // A lock written anew is a new file, which the watch of the old one does not follow.
    if (!m_watcher->files().contains(m_lockFilePath))
        m_watcher->addPath(m_lockFilePath);

    setLockInfo(info);
    if (m_lockInfo.isEmpty()) {
        setCanRead(false);
        setCanWrite(false);
        unclaim();
        return;
    }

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
        m_watcher.clear();
    }
}

void FileLocker::release()
{
    const QJsonObject oldInfo = m_lockInfo;
    setCanRead(false);
    setCanWrite(false);
    setLockInfo(QJsonObject());
    if (m_claimed)
        unclaim();

    // Another instance's lock file is never deleted.
    if (!m_lockFilePath.isEmpty() && QFileInfo::exists(m_lockFilePath) && !m_id.isEmpty()
        && oldInfo.value(QStringLiteral("id")).toString() == m_id)
        QFile::remove(m_lockFilePath);
    // Only once the file is gone: a lock found free would be taken over, and the removal
    // above would then take the new holder's lock away.
    m_heldLock.release();

    m_lockFilePath.clear();
    m_id.clear();
    m_lockBlocked = false;
    m_tookOverStaleLock = false;
    m_staleLockInfo = QJsonObject();
}

void FileLocker::setCanRead(bool value)
{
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
