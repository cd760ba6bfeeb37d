#include "core/heldlock.h"

#include "core/utilsfile.h"

#include <QFile>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>
#include <utility>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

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
#endif

} // namespace

HeldLock::HeldLock(HeldLock &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
{
}

HeldLock &HeldLock::operator=(HeldLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

HeldLock::~HeldLock()
{
    release();
}

void HeldLock::release()
{
#ifdef Q_OS_UNIX
    if (m_fd >= 0)
        ::close(m_fd);
#endif
    m_fd = -1;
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
        if (lockWhole(fd))
            taken.m_fd = fd;
        else
            ::close(fd);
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
    if (lock)
        *lock = std::move(taken);
    return true;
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
    return query.l_type == F_UNLCK ? Free : Held;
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

HeldLock::State HeldLock::stateOf(const QString &path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(
        QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Unknown;
    const State state = stateOf(fd);
    ::close(fd);
    return state;
#else
    Q_UNUSED(path)
    return Unknown;
#endif
}
