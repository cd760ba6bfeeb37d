#include "core/partialsavefiles.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr int partialSuffixLength = 6;

#ifdef Q_OS_UNIX
// What an archive begins with; the record at its end, and how far from the end it may lie
// (its own size and the longest comment after it).
const QByteArray partialArchiveStart = QByteArrayLiteral("PK\x03\x04");
const QByteArray partialArchiveEnd = QByteArrayLiteral("PK\x05\x06");
constexpr qint64 partialArchiveEndReach = 22 + 0xFFFF;

class PartialDescriptor
{
public:
    // Opened for writing where it can be: network file systems lock only such files.
    explicit PartialDescriptor(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        for (const int mode : { O_RDWR, O_RDONLY }) {
            m_fd = ::open(name.constData(), mode | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (m_fd >= 0 || errno != EACCES)
                break;
        }
    }
    ~PartialDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    PartialDescriptor(const PartialDescriptor &) = delete;
    PartialDescriptor &operator=(const PartialDescriptor &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd = -1;
};

QByteArray partialBytesAt(int fd, qint64 offset, qint64 length)
{
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    qint64 done = 0;
    while (done < length) {
        const ssize_t read = ::pread(fd, bytes.data() + done, size_t(length - done), offset + done);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;
        done += read;
    }
    bytes.truncate(qsizetype(done));
    return bytes;
}

// Takes an exclusive lock on the open file without waiting; errno says why when it cannot.
bool partialLock(int fd)
{
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// Whether nobody holds a lock on the open file. Where the file system has no such locks, none
// can be seen: the age alone decides then.
bool partialIsUnheld(int fd)
{
    return partialLock(fd) || errno != EWOULDBLOCK;
}

// Whether the open file is a write of ours that ended (see the class comment). Its lock, when
// it could be taken, stays with fd until it is closed.
bool partialIsLeftBehind(int fd, const struct stat &info, qint64 nowSeconds)
{
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    if (nowSeconds - qint64(info.st_mtime) < PartialSaveFiles::StaleAfterSeconds)
        return false;
    if (!partialIsUnheld(fd))
        return false;
    const qint64 size = qint64(info.st_size);
    if (size == 0)
        return true;
    if (partialBytesAt(fd, 0, partialArchiveStart.size()) != partialArchiveStart)
        return false;
    const qint64 reach = qMin(size, partialArchiveEndReach);
    return !partialBytesAt(fd, size - reach, reach).contains(partialArchiveEnd);
}
#endif

// The name filter for the partials of fileName: its own wildcard characters match only
// themselves.
QString partialNameFilter(const QString &fileName)
{
    QString filter;
    for (const QChar c : fileName) {
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('['))
            filter += QLatin1Char('[') + c + QLatin1Char(']');
        else
            filter += c;
    }
    return filter + QLatin1Char('.') + QString(partialSuffixLength, QLatin1Char('?'));
}

// Whether fileName (a name, no folder) is one QSaveFile gives a partial of the file named name.
bool partialHasName(const QString &name, const QString &fileName)
{
    static const QRegularExpression suffix(
        QStringLiteral("^\\.[A-Za-z0-9]{%1}$").arg(partialSuffixLength));
    return fileName.startsWith(name)
        && suffix.match(QStringView(fileName).mid(name.size())).hasMatch();
}

} // namespace

bool PartialSaveFiles::hold(QFileDevice &file)
{
#ifdef Q_OS_UNIX
    const int fd = file.handle();
    return fd >= 0 && partialLock(fd);
#else
    Q_UNUSED(file)
    return false;
#endif
}

QStringList PartialSaveFiles::removeStale(const QString &filePath)
{
    QStringList removed;
#ifdef Q_OS_UNIX
    const QFileInfo file(filePath);
    if (file.fileName().isEmpty())
        return removed;
    QDirIterator it(file.absolutePath(), { partialNameFilter(file.fileName()) },
        QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::CaseSensitive);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!partialHasName(file.fileName(), it.fileName()))
            continue;
        const PartialDescriptor partial(path);
        struct stat info = {};
        if (partial.fd() < 0 || ::fstat(partial.fd(), &info) != 0
            || !partialIsLeftBehind(partial.fd(), info, QDateTime::currentSecsSinceEpoch()))
            continue;
        // Only the file judged: not one renamed into its place meanwhile.
        struct stat named = {};
        if (::lstat(QFile::encodeName(path).constData(), &named) != 0 || named.st_dev != info.st_dev
            || named.st_ino != info.st_ino)
            continue;
        if (::unlink(QFile::encodeName(path).constData()) == 0)
            removed.append(path);
    }
#else
    Q_UNUSED(filePath)
#endif
    return removed;
}
