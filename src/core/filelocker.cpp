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

#include <memory>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// A lock is a few hundred bytes of JSON; a larger file is none of ours and is never read.
constexpr qint64 LockFileSizeLimit = 4096;
// A held lock is looked at this often besides its watch, which some folders (network, FUSE)
// and some replacements never trigger: a lock deleted or replaced is noticed within it.
constexpr int LockFileCheckInterval = 2000;
// How often the lock is read again when it changes hands while being read (two instances
// taking over one stale lock at once), before this instance gives up on it.
constexpr int LockFileLooks = 4;
// How long the removal of this instance's own lock file is waited for when it lets go (at the
// latest, as the program ends) before it goes on without, in a folder that stalls.
constexpr int LockFileRemovalWait = 2000;

// Whether /proc shows this process's own PID namespace: a process in a namespace of its own
// may see the /proc of the one around it, where its ids name other processes.
bool procShowsOwnProcesses()
{
    static const bool own = QFileInfo(QStringLiteral("/proc/self")).symLinkTarget()
        == QStringLiteral("/proc/") + QString::number(QCoreApplication::applicationPid());
    return own;
}

// The state letter ("R", "S", "Z" …) and start time of the process of that id, as /proc shows
// them; false when they cannot be read (no such process, or a /proc of another namespace).
bool readProcessStatus(qint64 pid, char *state, qint64 *start)
{
#ifdef Q_OS_LINUX
    const bool self = pid == QCoreApplication::applicationPid();
    if (pid <= 0 || (!self && !procShowsOwnProcesses()))
        return false;
    QFile stat(self ? QStringLiteral("/proc/self/stat") : QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // "pid (name) state ppid ...": the name may hold spaces and parentheses; the start time is
    // the 22nd field, the 20th after the name.
    const QByteArray line = stat.read(4096);
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0)
        return false;
    const QList<QByteArray> fields = line.mid(nameEnd + 1).simplified().split(' ');
    if (fields.size() < 20 || fields.at(0).size() != 1)
        return false;
    bool ok = false;
    const qint64 started = fields.at(19).toLongLong(&ok);
    if (!ok)
        return false;
    if (state)
        *state = fields.at(0).at(0);
    if (start)
        *start = started;
    return true;
#else
    Q_UNUSED(pid)
    Q_UNUSED(state)
    Q_UNUSED(start)
    return false;
#endif
}

// Whether the process of that id is in this process's time namespace: read from another, every
// start time is shifted.
bool sharesTimeNamespaceWith(qint64 pid)
{
#ifdef Q_OS_LINUX
    char own[128] = {};
    const ssize_t ownSize = ::readlink("/proc/self/ns/time", own, sizeof(own) - 1);
    // A system without time namespaces has one clock for all.
    if (ownSize < 0)
        return errno == ENOENT;
    char theirs[128] = {};
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/ns/time";
    const ssize_t theirSize = ::readlink(link.constData(), theirs, sizeof(theirs) - 1);
    return theirSize == ownSize && std::memcmp(own, theirs, size_t(ownSize)) == 0;
#else
    Q_UNUSED(pid)
    return false;
#endif
}

// Whether the run that wrote the record is known to be gone, whatever lock its file still
// shows: some FUSE folders that forward locks keep a lock after its holder has ended, until the
// file goes. Only a record of this boot and this process-id namespace tells, and only when no
// process of its id runs now, or one that has ended and waits to be reaped, or one that started
// at another time than recorded (its id given again). A process that cannot be asked, or of
// another time namespace, counts as the recorded one.
bool hasRecordedRunEnded(const QJsonObject &record)
{
#ifdef Q_OS_UNIX
    const QString boot = record.value(QStringLiteral("boot")).toString();
    const QString ownNamespace = FileLocker::pidNamespace();
    if (boot.isEmpty() || boot != FileLocker::bootId() || ownNamespace.isEmpty()
        || record.value(QStringLiteral("pidNamespace")).toString() != ownNamespace)
        return false;
    const qint64 pid = record.value(QStringLiteral("pid")).toInteger();
    if (pid <= 0)
        return false;
    // Signal 0 only asks whether the process exists; EPERM means it does, as another user's.
    if (::kill(pid_t(pid), 0) != 0)
        return errno == ESRCH;
    char state = 0;
    qint64 start = -1;
    if (!readProcessStatus(pid, &state, &start))
        return false;
    if (state == 'Z' || state == 'X')
        return true;
    const qint64 recorded = record.value(QStringLiteral("start")).toInteger(-1);
    return recorded >= 0 && start != recorded && sharesTimeNamespaceWith(pid);
#else
    Q_UNUSED(record)
    return false;
#endif
}

void addHolderIdentity(QJsonObject *record, bool held, const QString &lockFile)
{
    const QString pidNamespace = FileLocker::pidNamespace();
    if (!pidNamespace.isEmpty())
        record->insert(QStringLiteral("pidNamespace"), pidNamespace);
    // Without it (no locks on this file system) others tell this run by its process id.
    if (held) {
        record->insert(QStringLiteral("held"), true);
        record->insert(QStringLiteral("lockFile"), lockFile);
    }
}

} // namespace

FileLocker::FileLocker(QObject *parent)
    : QObject(parent)
{
    m_modifiedTimer.setSingleShot(true);
    m_modifiedTimer.setInterval(0);
    connect(&m_modifiedTimer, &QTimer::timeout, this, &FileLocker::modified);
    m_checkTimer.setParent(this);
    m_checkTimer.setInterval(LockFileCheckInterval);
    connect(&m_checkTimer, &QTimer::timeout, this, &FileLocker::checkLockFile);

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
    m_ownFile = std::exchange(other.m_ownFile, QString());
    const QJsonObject info = other.m_lockInfo;
    // The watch on the lock file comes along: set again, it would ask the lock's folder, which
    // may be one that stalls under a save still under way.
    m_watcher = std::exchange(other.m_watcher, nullptr);
    m_watchedFile = std::exchange(other.m_watchedFile, QString());
    if (m_watcher) {
        m_watcher->disconnect(&other);
        m_watcher->setParent(this);
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &FileLocker::evaluateLock);
    }
    {
        // Nobody needs to hear of other's lock going: it stays in place for this locker.
        const QSignalBlocker blocker(&other);
        other.m_id.clear();
        other.release();
        other.m_filePath.clear();
    }
    // Held as other held it, without a look at the folder now: the watch and the checks that
    // follow see to a lock that changes from here on.
    holdOwnLock(info);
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
    qint64 start = -1;
    return readProcessStatus(pid, nullptr, &start) ? start : -1;
}

QString FileLocker::bootId()
{
    return QString::fromLatin1(QSysInfo::bootUniqueId());
}

QString FileLocker::pidNamespace()
{
#ifdef Q_OS_LINUX
    static const QString pidNamespace = [] {
        char target[128] = {};
        const ssize_t size = ::readlink("/proc/self/ns/pid", target, sizeof(target) - 1);
        return size > 0 ? QString::fromLatin1(target, size) : QString();
    }();
    return pidNamespace;
#else
    return QString();
#endif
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

bool FileLocker::isHolderRunning(
    const QJsonObject &record, HeldLock::State lock, const QString &lockFile)
{
    if (lock == HeldLock::Held)
        return !hasRecordedRunEnded(record);
    const QString boot = record.value(QStringLiteral("boot")).toString();
    const QString thisBoot = bootId();
    if (!boot.isEmpty() && !thisBoot.isEmpty() && boot != thisBoot)
        return false;
    // The lock tells only on the very file its holder took it on: a copy put in that file's
    // place holds no lock, whoever runs. A file that cannot be asked leaves it in doubt.
    if (record.value(QStringLiteral("held")).toBool()) {
        if (lockFile.isEmpty())
            return true;
        if (record.value(QStringLiteral("lockFile")).toString() == lockFile)
            return lock != HeldLock::Free;
    }
    // A process id means something only in the namespace that gave it.
    const QString ownNamespace = pidNamespace();
    if (ownNamespace.isEmpty()
        || record.value(QStringLiteral("pidNamespace")).toString() != ownNamespace)
        return true;
    return isProcessRunning(record.value(QStringLiteral("pid")).toInteger(), boot);
}

bool FileLocker::isHolderRunning(const QJsonObject &record, const QString &lockFilePath)
{
    QString identity;
    const HeldLock::State state = HeldLock::stateOf(lockFilePath, &identity);
    return isHolderRunning(record, state, identity);
}

void FileLocker::addHolderIdentity(QJsonObject *record, const HeldLock &lock)
{
    ::addHolderIdentity(record, lock.isHeld(), lock.identity());
}

bool FileLocker::isStaleLock(
    const QJsonObject &info, HeldLock::State holder, const QString &file) const
{
    // Empty, but held: its writer is at work on it in place.
    if (info.isEmpty())
        return holder != HeldLock::Held;
    const QString host = info.value(QStringLiteral("host")).toString();
    if (host.isEmpty() || host != QSysInfo::machineHostName())
        return false;
    return !isHolderRunning(info, holder, file);
}

FileLocker::LockFileLook::~LockFileLook()
{
#ifdef Q_OS_UNIX
    if (pin >= 0)
        ::close(pin);
#endif
}

void FileLocker::readLockFile(const QString &path, LockFileLook *look)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    struct stat status = {};
    // What stands there may change between the look and the open: looked at again then.
    for (int attempt = 0;; ++attempt) {
        if (::lstat(name.constData(), &status) != 0) {
            look->state
                = errno == ENOENT || errno == ENOTDIR ? MissingLockFile : UnreadableLockFile;
            return;
        }
        // Opened without following a link and without waiting for a writer; what is no
        // regular file is opened only as a place, never for reading.
        const bool regular = S_ISREG(status.st_mode);
        look->pin = ::open(
            name.constData(), (regular ? O_RDONLY | O_NONBLOCK : O_PATH) | O_NOFOLLOW | O_CLOEXEC);
        if (look->pin < 0 && errno != ELOOP && errno != ENOENT) {
            look->state = UnreadableLockFile;
            return;
        }
        if (look->pin >= 0 && ::fstat(look->pin, &status) == 0
            && S_ISREG(status.st_mode) == regular)
            break;
        if (look->pin >= 0)
            ::close(look->pin);
        look->pin = -1;
        if (attempt == 2) {
            look->state = UnreadableLockFile;
            return;
        }
    }
    // Of the very file read: a lock put in its place since has an identity and a lock of its
    // own.
    look->identity = HeldLock::identityOf(look->pin);
    if (!S_ISREG(status.st_mode) || status.st_size > LockFileSizeLimit) {
        look->state = UnusableLockFile;
        return;
    }
    QFile file;
    if (!file.open(look->pin, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        look->state = UnreadableLockFile;
        return;
    }
    look->bytes = file.read(LockFileSizeLimit + 1);
    // Asked after the read: a holder rewrites its lock in place only while it holds it, so a
    // lock found half written is found held, unless its holder has gone since.
    look->holder = HeldLock::stateOf(look->pin);
#else
    QFile file(path);
    if (!file.exists())
        return;
    look->identity = HeldLock::identityOf(path);
    if (file.size() > LockFileSizeLimit) {
        look->state = UnusableLockFile;
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        look->state = UnreadableLockFile;
        return;
    }
    look->bytes = file.read(LockFileSizeLimit + 1);
#endif
    look->state = look->bytes.size() > LockFileSizeLimit ? UnusableLockFile : ReadLockFile;
}

HeldLock::CreateResult FileLocker::createLockFile(QJsonObject *info)
{
    // Put in place only where no lock is, and whole: of two instances that open the file at
    // once, one gets the lock, and no reader sees half a lock while it is not held. It claims
    // "held" only once the lock is seen through the lock file's name, so that no reader finds
    // a lock that claims it free while its holder lives.
    const auto content = [this, info](bool held, const QString &file) {
        QJsonObject record;
        record.insert(QStringLiteral("name"), QCoreApplication::applicationName());
        record.insert(QStringLiteral("pid"), QCoreApplication::applicationPid());
        record.insert(QStringLiteral("host"), QSysInfo::machineHostName());
        record.insert(QStringLiteral("boot"), bootId());
        record.insert(
            QStringLiteral("start"), processStartTime(QCoreApplication::applicationPid()));
        ::addHolderIdentity(&record, held, file);
        record.insert(QStringLiteral("id"), m_id);
        record.insert(QStringLiteral("version"), QCoreApplication::applicationVersion());
        record.insert(QStringLiteral("org"), QCoreApplication::organizationName());
        record.insert(QStringLiteral("domain"), QCoreApplication::organizationDomain());
        record.insert(
            QStringLiteral("timestamp"), QDateTime::currentDateTime().toString(Qt::TextDate));
        *info = record;
        return QJsonDocument(record).toJson(QJsonDocument::Indented);
    };
    HeldLock lock;
    QString identity;
    const HeldLock::CreateResult result
        = HeldLock::createFile(m_lockFilePath, content, &lock, &identity, &m_lockFileError);
    if (result == HeldLock::Created) {
        m_heldLock = std::move(lock);
        m_ownFile = identity;
    }
    return result;
}

void FileLocker::evaluateLock()
{
    if (m_lockFilePath.isEmpty())
        return;

    m_lockBlocked = false;
    // This locker's own lock was in place when last looked at.
    const bool heldHere = !m_ownFile.isEmpty();
    const auto lostToAnotherRun = [this, heldHere] {
        if (heldHere)
            emit lockTakenByAnotherRun();
    };
    LockFileState lastState = MissingLockFile;
    for (int look = 0; look < LockFileLooks; ++look) {
        LockFileLook seen;
        readLockFile(m_lockFilePath, &seen);
        lastState = seen.state;
        if (seen.state == MissingLockFile) {
            // A lock of another instance, read earlier, has gone: none is had until claimed.
            // This locker's own is taken again.
            if (!heldHere && !m_lockInfo.isEmpty()) {
                loseLock();
                return;
            }
            QJsonObject own;
            const HeldLock::CreateResult created = createLockFile(&own);
            if (created == HeldLock::Created) {
                holdOwnLock(own);
                return;
            }
            if (created == HeldLock::CreateFailed) {
                loseLock();
                return;
            }
            // Another instance put its lock there meanwhile.
            continue;
        }
        if (seen.state == UnreadableLockFile) {
            m_lockBlocked = true;
            loseLock();
            lostToAnotherRun();
            return;
        }

        const QJsonObject info = seen.state == ReadLockFile
            ? QJsonDocument::fromJson(seen.bytes).object()
            : QJsonObject();
        const bool ownId = !info.isEmpty() && info.value(QStringLiteral("id")).toString() == m_id;
        const bool ownFile = heldHere && seen.identity == m_ownFile;
        // Not whole: its holder may be at work on it, writing it in place while it holds it.
        // Read again while it is held, and once more before a lock not held counts as damaged
        // (a holder's lock that this reader cannot see, through another mount of the folder).
        if (info.isEmpty() && !ownFile && seen.state == ReadLockFile
            && (seen.holder == HeldLock::Held || look == 0))
            continue;
        if (ownFile && ownId) {
            holdOwnLock(info);
            return;
        }
        // Unless another instance wrote its lock into this locker's file, a copy of this
        // locker's own lock put in its place (by a restore, a sync or an editor that saves by
        // renaming) holds no lock, and is taken again; so is the own file left damaged. A stale
        // lock, or what stands there that is no lock at all (a link, a FIFO, a device, a huge
        // file), is replaced. Only while it is the one read: if another instance took its
        // place meanwhile, that one is read in turn.
        if ((ownFile && info.isEmpty())
            || (!ownFile
                && (ownId || seen.state == UnusableLockFile
                    || isStaleLock(info, seen.holder, seen.identity)))) {
            if (!HeldLock::removeFile(m_lockFilePath, seen.identity, seen.holder == HeldLock::Free))
                continue;
            QJsonObject own;
            const HeldLock::CreateResult created = createLockFile(&own);
            if (created == HeldLock::CreateFailed) {
                m_lockBlocked = seen.state == UnusableLockFile;
                loseLock();
                return;
            }
            if (created == HeldLock::AlreadyThere)
                continue;
            if (!ownId && !ownFile) {
                m_tookOverStaleLock = true;
                m_staleLockInfo = info;
            }
            holdOwnLock(own);
            return;
        }

        // Another instance's lock.
        m_heldLock.release();
        m_ownFile.clear();
        if (info.isEmpty()) {
            loseLock();
        } else {
            setLockInfo(info);
            setCanWrite(false);
            setCanRead(m_strategy == AllowReadStrategy);
            setClaimed(true);
            watchLockFile(seen.identity);
        }
        lostToAnotherRun();
        return;
    }

    // The lock changed hands at every look: it is not this locker's to have now.
    m_lockBlocked = lastState == UnusableLockFile;
    loseLock();
    lostToAnotherRun();
}

void FileLocker::holdOwnLock(const QJsonObject &info)
{
    setLockInfo(info);
    setCanRead(true);
    setCanWrite(true);
    setClaimed(true);
    watchLockFile(m_ownFile);
}

void FileLocker::watchLockFile(const QString &identity)
{
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(this);
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &FileLocker::evaluateLock);
    }
    // A watch follows the file it was set on, not the path: a lock file put in the old one's
    // place needs a watch of its own.
    if (identity != m_watchedFile || !m_watcher->files().contains(m_lockFilePath)) {
        if (m_watcher->files().contains(m_lockFilePath))
            m_watcher->removePath(m_lockFilePath);
        m_watcher->addPath(m_lockFilePath);
        m_watchedFile = identity;
    }
    if (!m_checkTimer.isActive())
        m_checkTimer.start();
}

void FileLocker::checkLockFile()
{
    if (m_lockFilePath.isEmpty())
        return;
    // While a look is still out (a stalled folder), no other starts.
    m_lockFileLook.start(
        m_lockFilePath, [](const QString &path) { return HeldLock::identityOf(path); },
        [this, path = m_lockFilePath](const QString &identity) {
            // Only while the lock looked at is still watched.
            if (path == m_lockFilePath && m_checkTimer.isActive() && identity != m_watchedFile)
                evaluateLock();
        });
}

void FileLocker::loseLock()
{
    m_heldLock.release();
    m_ownFile.clear();
    setCanRead(false);
    setCanWrite(false);
    setLockInfo(QJsonObject());
    unclaim();
}

void FileLocker::unclaim()
{
    setClaimed(false);
    m_checkTimer.stop();
    m_watchedFile.clear();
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

    // Another instance's lock file is never deleted, not even one put in the place of this
    // locker's own since it was last read. The lock is let go only once the file is gone: a
    // lock found free would be taken over, and the removal would then take the new holder's
    // lock away. Where the folder stalls, the removal goes on without this locker.
    if (!m_lockFilePath.isEmpty() && !m_id.isEmpty() && !m_ownFile.isEmpty()
        && oldInfo.value(QStringLiteral("id")).toString() == m_id) {
        const auto held = std::make_shared<HeldLock>(std::move(m_heldLock));
        FileSystemLook::runAwhile(
            m_lockFilePath,
            [file = m_ownFile, held](const QString &path) {
                HeldLock::removeFile(path, file);
                held->release();
            },
            LockFileRemovalWait);
    }
    m_heldLock.release();
    m_ownFile.clear();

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

bool FileLocker::canWriteNow()
{
    evaluateLock();
    return m_canWrite;
}

std::function<bool()> FileLocker::ownershipCheck() const
{
    if (m_lockFilePath.isEmpty() || m_id.isEmpty() || m_ownFile.isEmpty())
        return {};
    return [path = m_lockFilePath, id = m_id] {
        LockFileLook look;
        readLockFile(path, &look);
        return look.state == ReadLockFile
            && QJsonDocument::fromJson(look.bytes).object().value(QStringLiteral("id")).toString()
            == id;
    };
}

#include "moc_filelocker.cpp"
