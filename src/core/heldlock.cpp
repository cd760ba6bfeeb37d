#include "core/heldlock.h"

#include "core/utilsfile.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>
#include <utility>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

struct RemovalHook
{
    QMutex mutex;
    std::function<void(HeldLock::RemovalStep, const QString &)> hook;
};

// Never destroyed: a removal may still run on a thread of its own while the program's statics
// go.
RemovalHook &removalHook()
{
    static RemovalHook *const hook = new RemovalHook;
    return *hook;
}

void callRemovalHook(HeldLock::RemovalStep step, const QString &path)
{
    std::function<void(HeldLock::RemovalStep, const QString &)> hook;
    {
        RemovalHook &hooked = removalHook();
        const QMutexLocker locker(&hooked.mutex);
        hook = hooked.hook;
    }
    if (hook)
        hook(step, path);
}

#ifdef Q_OS_UNIX
bool lockWhole(int fd)
{
#ifdef F_OFD_SETLK
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &whole) == 0;
#else
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
#endif
}

#ifdef F_OFD_SETLK
// A removal locks one byte of the file, far beyond any content, while it moves the file
// aside: apart from the whole file that a holder locks, so that a reader tells a removal under
// way from a live holder.
constexpr off_t RemovalByte = (off_t(1) << 62) - 1;

struct flock removalByte()
{
    struct flock byte = {};
    byte.l_type = F_WRLCK;
    byte.l_whence = SEEK_SET;
    byte.l_start = RemovalByte;
    byte.l_len = 1;
    return byte;
}

bool isRemovalByte(const struct flock &lock)
{
    return lock.l_start == RemovalByte && lock.l_len == 1;
}
#endif

// Takes the removal's lock of the file at target, of that identity, waiting while another
// removal holds it: *guard is the descriptor that holds it, or -1 where the system gives no
// such lock (the removal then goes on without). False when another file stands there already.
bool lockForRemoval(const QByteArray &target, const QString &identity, int *guard)
{
    *guard = -1;
#ifdef F_OFD_SETLK
    // Opened for writing, as the lock asks, and never waiting for a writer.
    const int fd = ::open(target.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno != ENOENT && errno != ENOTDIR;
    if (HeldLock::identityOf(fd) != identity) {
        ::close(fd);
        return false;
    }
    struct flock byte = removalByte();
    bool locked = ::fcntl(fd, F_OFD_SETLK, &byte) == 0;
    if (!locked && (errno == EAGAIN || errno == EACCES)) {
        // Another removal is waited for; a holder's lock, which the caller judged to have
        // outlived its holder, is not.
        struct flock query = removalByte();
        const bool removal = ::fcntl(fd, F_OFD_GETLK, &query) == 0
            && (query.l_type == F_UNLCK || isRemovalByte(query));
        if (removal) {
            callRemovalHook(HeldLock::WaitingForAnotherRemoval, QFile::decodeName(target));
            do {
                byte = removalByte();
                locked = ::fcntl(fd, F_OFD_SETLKW, &byte) == 0;
            } while (!locked && errno == EINTR);
        }
    }
    if (locked)
        *guard = fd;
    else
        ::close(fd);
#else
    Q_UNUSED(target)
    Q_UNUSED(identity)
#endif
    return true;
}

QString identityOfStatus(const struct stat &status)
{
    return QString::number(quint64(status.st_dev)) + QLatin1Char(':')
        + QString::number(quint64(status.st_ino));
}

// How a file system says that it makes no hard links (FAT, many FUSE and network folders).
bool refusesLinks(int error)
{
    return error == EPERM || error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS
        || error == EMLINK;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// Puts the file named from at to where nothing stands there: 0, or the errno (EEXIST when
// something does). Without links, it is renamed without replacing, and from goes with it.
int placeWithoutReplacing(const QByteArray &from, const QByteArray &to, bool *moved)
{
    *moved = false;
    if (::link(from.constData(), to.constData()) == 0)
        return 0;
    const int linkError = errno;
    if (!refusesLinks(linkError))
        return linkError;
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
        *moved = true;
        return 0;
    }
    return errno == EINVAL || errno == ENOSYS || errno == ENOTSUP ? linkError : errno;
#else
    return linkError;
#endif
}

// Puts the file moved aside back at to, unless something stands there now. Renamed, not linked:
// where a lock is kept with the name it was taken through, a new link would not carry its
// holder's lock, and nobody would tell.
bool putBack(const QByteArray &aside, const QByteArray &to)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, aside.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
#endif
    struct stat status = {};
    return ::lstat(to.constData(), &status) != 0 && errno == ENOENT
        && ::rename(aside.constData(), to.constData()) == 0;
}

// Writes bytes over the whole of the file open as fd, in place.
bool rewriteAll(int fd, const QByteArray &bytes)
{
    return ::lseek(fd, 0, SEEK_SET) == 0 && writeAll(fd, bytes)
        && ::ftruncate(fd, off_t(bytes.size())) == 0;
}
#endif

} // namespace

#ifdef Q_OS_UNIX
bool HeldLock::isSeenThrough(const QString &path, const QString &identity)
{
    QString seen;
    return stateOf(path, &seen) == Held && seen == identity;
}

bool HeldLock::holdThrough(const QString &path, const QString &identity)
{
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (identityOf(fd) != identity) {
        ::close(fd);
        return false;
    }
    release();
    m_fd = fd;
    m_held = lockWhole(fd) && isSeenThrough(path, identity);
    return true;
}
#endif

HeldLock::HeldLock(HeldLock &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_held(std::exchange(other.m_held, false))
{
}

HeldLock &HeldLock::operator=(HeldLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
        m_held = std::exchange(other.m_held, false);
    }
    return *this;
}

HeldLock::~HeldLock()
{
    release();
}

QString HeldLock::identity() const
{
    return identityOf(m_fd);
}

void HeldLock::release()
{
#ifdef Q_OS_UNIX
    if (m_fd >= 0)
        ::close(m_fd);
#endif
    m_fd = -1;
    m_held = false;
}

bool HeldLock::writeFile(const QString &path, const std::function<QByteArray(bool locked)> &content,
    HeldLock *lock, QString *error)
{
    HeldLock taken;
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (error)
        error->clear();

    QTemporaryFile partial(path + QStringLiteral(".XXXXXX"));
    if (!partial.open())
        return fail(partial.errorString());
    partial.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
        | QFileDevice::ReadOther);
#ifdef Q_OS_UNIX
    // A descriptor of its own, which stays open after the temporary file's: the lock lives
    // with it.
    const int fd = ::open(
        QFile::encodeName(partial.fileName()).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        if (lockWhole(fd)) {
            taken.m_fd = fd;
            taken.m_held = true;
        } else {
            ::close(fd);
        }
    }
#endif
    const QByteArray bytes = content(taken.isHeld());

    // Unbuffered, so that a write the disk refuses fails at once and says why. A file left
    // empty or half written (a full disk) goes with this function unless it was put in place.
    QFile file(partial.fileName());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    if (!Utils::File::writeWhole(&file, bytes))
        return fail(file.errorString());
    file.close();
    std::error_code renameError;
    std::filesystem::rename(QFile(partial.fileName()).filesystemFileName(),
        QFile(path).filesystemFileName(), renameError);
    if (renameError)
        return fail(QString::fromStdString(renameError.message()));
    partial.setAutoRemove(false);
#ifdef Q_OS_UNIX
    // Taken through the partial's name, it may not be seen through path's: then it is taken
    // again on the file as it stands there.
    const QString identity = taken.identity();
    if (taken.m_held && !isSeenThrough(path, identity))
        taken.holdThrough(path, identity);
#endif
    if (lock)
        *lock = std::move(taken);
    return true;
}

HeldLock::CreateResult HeldLock::createFile(const QString &path,
    const std::function<QByteArray(bool locked, const QString &identity)> &content, HeldLock *lock,
    QString *identity, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return CreateFailed;
    };
    if (error)
        error->clear();

#ifdef Q_OS_UNIX
    HeldLock taken;
    QString id;
    const auto created = [lock, identity, &taken, &id] {
        if (lock)
            *lock = std::move(taken);
        if (identity)
            *identity = id;
        return Created;
    };
    // Removed while still held (taken lets go only after): nobody takes it over meanwhile.
    const auto removeAndFail = [&] {
        const QString why = qt_error_string(errno);
        removeFile(path, id);
        return fail(why);
    };

    const QByteArray target = QFile::encodeName(path);
    QByteArray partial = target + QByteArrayLiteral(".XXXXXX");
    const int fd = ::mkostemp(partial.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(qt_error_string(errno));
    bool moved = false;
    const auto cleanUp = qScopeGuard([&] {
        ::close(fd);
        if (!moved)
            ::unlink(partial.constData());
    });
    // Written whole before it is in place, so that no reader finds it half written; it claims
    // no lock yet, and its writer's process id tells meanwhile.
    ::fchmod(fd, S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
    id = identityOf(fd);
    if (!writeAll(fd, content(false, id)))
        return fail(qt_error_string(errno));
    const int placed = placeWithoutReplacing(partial, target, &moved);
    if (placed == 0) {
        // Kept open either way, so that no other file gets its identity while taken lives.
        if (!taken.holdThrough(path, id))
            taken.m_fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        // Only once the lock is seen through path does the file say so, in place: a reader
        // that finds it half written then finds it held.
        if (taken.m_held && !rewriteAll(taken.m_fd, content(true, id)))
            return removeAndFail();
        return created();
    }
    if (placed == EEXIST)
        return AlreadyThere;
    if (!refusesLinks(placed))
        return fail(qt_error_string(placed));

    // Neither links nor renames that keep what stands there: an exclusive create in place,
    // locked before anything is written into it.
    const int own = ::open(
        target.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (own < 0)
        return errno == EEXIST ? AlreadyThere : fail(qt_error_string(errno));
    ::fchmod(own, S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
    id = identityOf(own);
    taken.m_fd = own;
    taken.m_held = lockWhole(own) && isSeenThrough(path, id);
    if (!writeAll(own, content(taken.m_held, id)))
        return removeAndFail();
    return created();
#else
    Q_UNUSED(lock)
    QFile file(path);
    if (file.exists())
        return AlreadyThere;
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return file.exists() ? AlreadyThere : fail(file.errorString());
    const QString id = identityOf(path);
    if (!Utils::File::writeWhole(&file, content(false, id))) {
        const QString why = file.errorString();
        file.remove();
        return fail(why);
    }
    if (identity)
        *identity = id;
    return Created;
#endif
}

bool HeldLock::removeFile(const QString &path, const QString &identity, bool unheld)
{
    if (identity.isEmpty())
        return false;
#ifdef Q_OS_UNIX
    // Another file in its place already is left alone; the move aside tells for certain.
    if (identityOf(path) != identity)
        return false;
    const QByteArray target = QFile::encodeName(path);
    // Held until the file is gone: another removal that took the same look at it goes on only
    // once it is, and then finds another file, or none, in its place.
    int guard = -1;
    const auto unguard = qScopeGuard([&guard] {
        if (guard >= 0)
            ::close(guard);
    });
    if (unheld && (!lockForRemoval(target, identity, &guard) || identityOf(path) != identity))
        return false;
    callRemovalHook(AboutToMoveAside, path);
    QByteArray aside = target + QByteArrayLiteral(".XXXXXX");
    const int fd = ::mkostemp(aside.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    if (::rename(target.constData(), aside.constData()) != 0) {
        ::unlink(aside.constData());
        return false;
    }
    callRemovalHook(MovedAside, path);
    if (identityOf(QFile::decodeName(aside)) == identity) {
        ::unlink(aside.constData());
        return true;
    }
    // Another file took its place since it was looked at, perhaps a live run's lock: it goes
    // back, lock and all. Should yet another stand there by then, it stays beside it rather
    // than go, as it may be that run's.
    putBack(aside, target);
    return false;
#else
    Q_UNUSED(unheld)
    return identityOf(path) == identity && QFile::remove(path);
#endif
}

void HeldLock::setRemovalHook(
    const std::function<void(RemovalStep step, const QString &path)> &hook)
{
    RemovalHook &hooked = removalHook();
    const QMutexLocker locker(&hooked.mutex);
    hooked.hook = hook;
}

QString HeldLock::identityOf(int fd)
{
#ifdef Q_OS_UNIX
    struct stat status = {};
    return fd >= 0 && ::fstat(fd, &status) == 0 ? identityOfStatus(status) : QString();
#else
    return fd >= 0 ? QStringLiteral("file") : QString();
#endif
}

QString HeldLock::identityOf(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? identityOfStatus(status)
                                                                      : QString();
#else
    return QFileInfo::exists(path) ? QStringLiteral("file") : QString();
#endif
}

HeldLock::State HeldLock::stateOf(int fd)
{
#ifdef Q_OS_UNIX
    if (fd < 0)
        return Unknown;
#ifdef F_OFD_GETLK
    // Asks without taking anything: a lock of this very process on another open of the file
    // counts as held too.
    struct flock query = {};
    query.l_type = F_WRLCK;
    query.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_GETLK, &query) != 0)
        return Unknown;
    // A removal under way is no holder.
    return query.l_type == F_UNLCK || isRemovalByte(query) ? Free : Held;
#else
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
        ::flock(fd, LOCK_UN);
        return Free;
    }
    return errno == EWOULDBLOCK ? Held : Unknown;
#endif
#else
    Q_UNUSED(fd)
    return Unknown;
#endif
}

HeldLock::State HeldLock::stateOf(const QString &path, QString *identity)
{
    if (identity)
        identity->clear();
#ifdef Q_OS_UNIX
    const int fd = ::open(
        QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Unknown;
    if (identity)
        *identity = identityOf(fd);
    const State state = stateOf(fd);
    ::close(fd);
    return state;
#else
    Q_UNUSED(path)
    return Unknown;
#endif
}
