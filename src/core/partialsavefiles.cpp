#include "core/partialsavefiles.h"

#include "core/documentfilesystem.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr int partialSuffixLength = 6;

#ifdef Q_OS_UNIX
// What an archive entry begins with and the record that ends an archive.
const QByteArray partialArchiveStart = QByteArrayLiteral("PK\x03\x04");
const QByteArray partialArchiveEnd = QByteArrayLiteral("PK\x05\x06");
// The fixed part of an entry's local header, and where in it the length of its name lies.
constexpr qint64 partialEntryFixedSize = 30;
constexpr int partialEntryNameSizeAt = 26;
// How much of a file is read at a time when looking for an end record.
constexpr qint64 partialScanPartSize = 64 * 1024;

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

// Reads up to length bytes at offset into data; how many it read (fewer only at the end of the
// file or on a failure).
qint64 partialRead(int fd, char *data, qint64 offset, qint64 length)
{
    qint64 done = 0;
    while (done < length) {
        const ssize_t read = ::pread(fd, data + done, size_t(length - done), offset + done);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;
        done += read;
    }
    return done;
}

QByteArray partialBytesAt(int fd, qint64 offset, qint64 length)
{
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    bytes.truncate(qsizetype(partialRead(fd, bytes.data(), offset, length)));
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

// Whether the open file begins with the entry that every save and every copy of a document
// writes first, its header. Anything else (an empty file, another program's archive, one cut
// short within that entry's name) may be anybody's.
bool partialBeginsAsOurs(int fd)
{
    const QByteArray fixed = partialBytesAt(fd, 0, partialEntryFixedSize);
    if (fixed.size() != partialEntryFixedSize || !fixed.startsWith(partialArchiveStart))
        return false;
    const qint64 nameSize = qint64(quint8(fixed.at(partialEntryNameSizeAt)))
        | qint64(quint8(fixed.at(partialEntryNameSizeAt + 1))) << 8;
    for (const QString &header : { DocumentFileSystem::plainHeaderFileName(),
             DocumentFileSystem::encipheredHeaderFileName() }) {
        const QByteArray name = header.toUtf8();
        if (name.size() == nameSize && partialBytesAt(fd, partialEntryFixedSize, nameSize) == name)
            return true;
    }
    return false;
}

// Whether the end record of an archive stands anywhere in the first size bytes of the open
// file, or they cannot all be read: such a file is whole, or holds a whole archive, and may be
// anybody's copy. Read a part at a time, up to the first record found.
bool partialMayBeWhole(int fd, qint64 size)
{
    const qint64 carried = partialArchiveEnd.size() - 1;
    QByteArray buffer(qsizetype(carried + partialScanPartSize), Qt::Uninitialized);
    qint64 kept = 0;
    for (qint64 offset = 0; offset < size;) {
        const qint64 wanted = qMin(partialScanPartSize, size - offset);
        const qint64 read = partialRead(fd, buffer.data() + kept, offset, wanted);
        if (read != wanted)
            return true;
        const qint64 filled = kept + read;
        if (QByteArrayView(buffer.constData(), filled).indexOf(partialArchiveEnd) >= 0)
            return true;
        // A record may begin in this part and end in the next.
        kept = qMin(carried, filled);
        std::memmove(buffer.data(), buffer.constData() + filled - kept, size_t(kept));
        offset += read;
    }
    return false;
}

// Whether the open file is a write of ours that ended (see the class comment). The cheap signs
// come first, and the whole file is read only once all of them hold. Its lock, when it could be
// taken, stays with fd until it is closed.
bool partialIsLeftBehind(int fd, const struct stat &info, qint64 nowSeconds)
{
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || info.st_nlink != 1
        || info.st_size <= 0)
        return false;
    if (nowSeconds - qint64(info.st_mtime) < PartialSaveFiles::StaleAfterSeconds)
        return false;
    if (!partialBeginsAsOurs(fd))
        return false;
    // Held by a write, or on a file system whose locks cannot be seen here: a write may go on.
    if (!partialLock(fd))
        return false;
    return !partialMayBeWhole(fd, qint64(info.st_size));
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
