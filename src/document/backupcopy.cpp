#include "document/backupcopy.h"

#include "core/documentfilesystem.h"
#include "core/zipfunctions.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHash>
#include <QPair>
#include <QRegularExpression>
#include <QSet>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <algorithm>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr qint64 backupCopyBufferSize = 1024 * 1024;
constexpr QFileDevice::Permissions backupCopyReadOnly
    = QFileDevice::ReadOwner | QFileDevice::ReadUser;
// The entry in which a document file lists the stored files kept beside it, as the container
// reads it when it opens the file.
const QString backupCopyBesideList = QStringLiteral("_stored_beside.json");

QString partialName(const QString &path)
{
    return path + QStringLiteral(".part");
}

bool isLinkEntry(const QFileInfo &info)
{
    return info.isSymLink() || info.isJunction();
}

// Deletes a file of a backup; they are read-only, which some systems honour for deletion too.
// A link stays, and so does what it leads to.
bool removeReadOnlyFile(const QString &path)
{
    const QFileInfo info(path);
    if (isLinkEntry(info))
        return false;
    if (!info.exists())
        return true;
    QFile file(path);
    if (file.remove())
        return true;
    if (!BackupCopy::isOwnFile(path))
        return false;
    file.setPermissions(file.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    return file.remove();
}

// Deletes a folder with what it holds, following no link: a link in its place stays (false),
// a link inside it goes alone.
bool removeFolder(const QString &path)
{
    const QFileInfo info(path);
    if (isLinkEntry(info))
        return false;
    if (!info.exists())
        return true;
    if (!info.isDir())
        return removeReadOnlyFile(path);
    bool removed = true;
    const QFileInfoList entries = QDir(path).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (isLinkEntry(entry))
            removed = QFile::remove(entry.absoluteFilePath()) && removed;
        else
            removed = removeFolder(entry.absoluteFilePath()) && removed;
    }
    return QDir().rmdir(path) && removed;
}

// Puts a complete copy (and the folder of files beside it, when it has one) in the place of
// any previous copy at target.
bool replaceWith(const QString &partial, const QString &besidePartial, const QString &target)
{
    const QString beside = DocumentFileSystem::besideFolder(target);
    if (!removeReadOnlyFile(target) || !removeFolder(beside))
        return false;
    // The folder first: a copy never names files that are not in place yet.
    if (!besidePartial.isEmpty() && !QDir().rename(besidePartial, beside))
        return false;
    return QFile::rename(partial, target);
}

bool copyDevice(QIODevice &from, QIODevice &to, qint64 *copied)
{
    QByteArray buffer(backupCopyBufferSize, Qt::Uninitialized);
    *copied = 0;
    for (;;) {
        const qint64 read = from.read(buffer.data(), buffer.size());
        if (read < 0)
            return false;
        if (read == 0)
            return true;
        if (to.write(buffer.constData(), read) != read)
            return false;
        *copied += read;
    }
}

// Copies source into a new file at target, which nothing may hold yet, not even a link.
bool copyIntoNewFile(const QString &source, const QString &target)
{
    QFile from(source);
    QFile to(target);
    qint64 copied = 0;
    if (!from.open(QIODevice::ReadOnly)
        || !to.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)
        || !copyDevice(from, to, &copied))
        return false;
    to.close();
    return to.error() == QFileDevice::NoError;
}

bool writePlainCopy(const QString &source, const QString &target)
{
    const QString partial = partialName(target);
    if (!removeReadOnlyFile(partial))
        return false;
    if (!copyIntoNewFile(source, partial)) {
        removeReadOnlyFile(partial);
        return false;
    }
    if (!replaceWith(partial, QString(), target)) {
        removeReadOnlyFile(partial);
        return false;
    }
    return true;
}

#ifdef Q_OS_UNIX
// The name a large stored file has beside a backup: what it is (its stored path, size and
// CRC-32), so that a backup finds the file an earlier one may share with it by name; and the
// path's suffix, so that a person looking into the folder knows a film from a picture.
QString besideName(const QuaZipFileInfo64 &info)
{
    const QByteArray digest
        = QCryptographicHash::hash(info.name.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    QString name = QString::fromLatin1(digest) + QLatin1Char('-')
        + QString::number(info.uncompressedSize) + QLatin1Char('-')
        + QStringLiteral("%1").arg(info.crc, 8, 16, QLatin1Char('0'));
    static const QRegularExpression plainSuffix(QStringLiteral("^[A-Za-z0-9]{1,12}$"));
    const QString suffix = QFileInfo(info.name).suffix();
    if (plainSuffix.match(suffix).hasMatch())
        name += QLatin1Char('.') + suffix.toLower();
    return name;
}

// Unpacks the current entry of zip into target, checking its size and CRC-32.
bool extractEntry(QuaZip &zip, const QuaZipFileInfo64 &info, const QString &target)
{
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly))
        return false;
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        entry.close();
        return false;
    }
    qint64 copied = 0;
    const bool written = copyDevice(entry, file, &copied);
    entry.close();
    file.close();
    return written && file.error() == QFileDevice::NoError && entry.getZipError() == UNZ_OK
        && copied == qint64(info.uncompressedSize);
}

// Copies the current entry of from into to as it is packed, without unpacking it.
bool copyPackedEntry(QuaZip &from, const QuaZipFileInfo64 &info, QuaZip &to)
{
    QuaZipFile in(&from);
    int method = 0;
    int level = 0;
    if (!in.open(QIODevice::ReadOnly, &method, &level, true))
        return false;
    QuaZipNewInfo newInfo(info);
    newInfo.uncompressedSize = info.uncompressedSize;
    // The sizes are written anew; a copied extended-information field would contradict them.
    newInfo.extraLocal.clear();
    newInfo.extraGlobal.clear();
    QuaZipFile out(&to);
    if (!out.open(QIODevice::WriteOnly, newInfo, nullptr, info.crc, method, level, true)) {
        in.close();
        return false;
    }
    qint64 copied = 0;
    const bool written = copyDevice(in, out, &copied);
    in.close();
    // A raw entry is closed with the size and CRC-32 given when it was opened.
    out.close();
    return written && in.getZipError() == UNZ_OK && out.getZipError() == ZIP_OK
        && copied == qint64(info.compressedSize);
}

// Whether the current entry of zip unpacks to exactly the bytes of the file at path: a name,
// size and CRC-32 that agree may still belong to other bytes.
bool entryMatchesFile(QuaZip &zip, const QuaZipFileInfo64 &info, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != qint64(info.uncompressedSize))
        return false;
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly))
        return false;
    QByteArray unpacked(backupCopyBufferSize, Qt::Uninitialized);
    QByteArray kept(backupCopyBufferSize, Qt::Uninitialized);
    bool same = true;
    for (;;) {
        const qint64 read = entry.read(unpacked.data(), unpacked.size());
        if (read <= 0) {
            same = read == 0 && file.atEnd();
            break;
        }
        if (file.read(kept.data(), read) != read
            || std::memcmp(unpacked.constData(), kept.constData(), size_t(read)) != 0) {
            same = false;
            break;
        }
    }
    // Closing an entry read to its end checks its CRC-32.
    entry.close();
    return same && entry.getZipError() == UNZ_OK;
}

// The stat() identity of a file, to compare each file that several backups share only once.
QPair<quint64, quint64> fileIdentity(const QString &path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return { quint64(info.st_dev), quint64(info.st_ino) };
}

bool addBytes(QuaZip &to, const QString &name, const QByteArray &bytes)
{
    QuaZipFile out(&to);
    QuaZipNewInfo info(name);
    info.uncompressedSize = ulong(bytes.size());
    if (!out.open(QIODevice::WriteOnly, info))
        return false;
    const bool written = out.write(bytes) == bytes.size();
    out.close();
    return written && out.getZipError() == ZIP_OK;
}

// Which entries of a document file to keep beside its backup: every large file, when the
// file is a document archive that a backup can keep so. Empty when the file is to be copied
// as it is (no archive, no large files, or names the container would not read back the same).
QList<QuaZipFileInfo64> largeEntries(QuaZip &zip)
{
    QList<QuaZipFileInfo64> result;
    const QList<QuaZipFileInfo64> entries = zip.getFileInfoList64();
    if (zip.getZipError() != UNZ_OK)
        return {};
    const QString root = QStringLiteral("/document");
    QSet<QString> names;
    for (const QuaZipFileInfo64 &info : entries) {
        const QString name = confinedFilePath(root, info.name);
        // A file that already lists files beside it is one to copy as it is.
        if (name.isEmpty() || names.contains(name)
            || name == confinedFilePath(root, backupCopyBesideList))
            return {};
        names.insert(name);
        if (info.uncompressedSize < quint64(BackupCopy::LargeFileSize)
            || info.name.endsWith(QLatin1Char('/')) || info.name.endsWith(QLatin1Char('\\'))
            || name == confinedFilePath(root, DocumentFileSystem::plainHeaderFileName())
            || name == confinedFilePath(root, DocumentFileSystem::encipheredHeaderFileName()))
            continue;
        // The container takes back only files named as it names them.
        if (info.name != name.mid(root.size() + 1))
            return {};
        result.append(info);
    }
    return result;
}

enum class SharedCopy { Written, NotApplicable, Failed };

// Writes target as an archive of source's small entries, copied as they are packed, that lists
// its large entries, which are put beside it in a folder of their own, each either a second
// name of the same file beside an earlier backup or unpacked anew.
SharedCopy writeSharedCopy(const QString &source, const QString &target, const QStringList &earlier)
{
    QuaZip zip(source);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdUnzip))
        return SharedCopy::NotApplicable;
    const QList<QuaZipFileInfo64> large = largeEntries(zip);
    if (large.isEmpty())
        return SharedCopy::NotApplicable;

    const QString partial = partialName(target);
    const QString besidePartial = partialName(DocumentFileSystem::besideFolder(target));
    const auto fail = [&] {
        removeReadOnlyFile(partial);
        removeFolder(besidePartial);
        return SharedCopy::Failed;
    };
    if (!removeReadOnlyFile(partial) || !removeFolder(besidePartial)
        || !QDir().mkdir(besidePartial))
        return fail();

    // The large files beside it, and the list that names them.
    QJsonArray list;
    QSet<QString> largeNames;
    QuaZipFileInfo64 info;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        if (!zip.getCurrentFileInfo(&info))
            return fail();
        const bool isLarge = std::any_of(large.cbegin(), large.cend(),
            [&info](const QuaZipFileInfo64 &entry) { return entry.name == info.name; });
        if (!isLarge)
            continue;
        largeNames.insert(info.name);
        const QString name = besideName(info);
        const QString file = besidePartial + QLatin1Char('/') + name;
        // Each file compared once: backups that share it name the same file.
        QHash<QPair<quint64, quint64>, bool> compared;
        const bool linked = std::any_of(earlier.cbegin(), earlier.cend(), [&](const QString &b) {
            const QString folder = DocumentFileSystem::besideFolder(b);
            const QFileInfo shared(folder + QLatin1Char('/') + name);
            if (isLinkEntry(QFileInfo(folder)) || isLinkEntry(shared) || !shared.isFile()
                || shared.size() != qint64(info.uncompressedSize))
                return false;
            const QPair<quint64, quint64> identity = fileIdentity(shared.absoluteFilePath());
            auto same = compared.find(identity);
            if (same == compared.end())
                same = compared.insert(
                    identity, entryMatchesFile(zip, info, shared.absoluteFilePath()));
            return same.value() && BackupCopy::hardLink(shared.absoluteFilePath(), file);
        });
        if (!linked) {
            if (!extractEntry(zip, info, file))
                return fail();
            QFile::setPermissions(file, backupCopyReadOnly);
        }
        list.append(QJsonObject { { QStringLiteral("path"), info.name },
            { QStringLiteral("name"), name },
            { QStringLiteral("size"), qint64(info.uncompressedSize) } });
    }

    // The archive of the rest, with the list.
    {
        QuaZip copy(partial);
        copy.setUtf8Enabled(true);
        if (!copy.open(QuaZip::mdCreate))
            return fail();
        bool written = true;
        for (bool more = zip.goToFirstFile(); more && written; more = zip.goToNextFile()) {
            written = zip.getCurrentFileInfo(&info);
            if (written && !largeNames.contains(info.name))
                written = copyPackedEntry(zip, info, copy);
        }
        written = written
            && addBytes(copy, backupCopyBesideList,
                QJsonDocument(QJsonObject { { QStringLiteral("files"), list } })
                    .toJson(QJsonDocument::Compact));
        copy.close();
        if (!written || copy.getZipError() != ZIP_OK)
            return fail();
    }
    zip.close();

    if (!replaceWith(partial, besidePartial, target))
        return fail();
    return SharedCopy::Written;
}
#endif

} // namespace

bool BackupCopy::write(const QString &source, const QString &target, const QStringList &earlier)
{
#ifdef Q_OS_UNIX
    // A copy that could not share (a full disk half way) is tried once more as a whole file,
    // which may still fit.
    if (writeSharedCopy(source, target, earlier) == SharedCopy::Written)
        return true;
#else
    Q_UNUSED(earlier)
#endif
    return writePlainCopy(source, target);
}

bool BackupCopy::remove(const QString &path)
{
    if (!removeReadOnlyFile(path))
        return false;
    removeFolder(DocumentFileSystem::besideFolder(path));
    return true;
}

bool BackupCopy::removeFile(const QString &path)
{
    return removeReadOnlyFile(path);
}

bool BackupCopy::removeTree(const QString &path)
{
    return removeFolder(path);
}

bool BackupCopy::isLink(const QString &path)
{
    return isLinkEntry(QFileInfo(path));
}

bool BackupCopy::isOwnFile(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode)
        && info.st_nlink == 1;
#else
    const QFileInfo info(path);
    return info.isFile() && !isLinkEntry(info);
#endif
}

qint64 BackupCopy::size(const QFileInfo &copy)
{
    qint64 size = copy.size();
    const QString beside = DocumentFileSystem::besideFolder(copy.absoluteFilePath());
    if (isLink(beside))
        return size;
    QDirIterator files(beside, QDir::Files | QDir::NoSymLinks);
    while (files.hasNext())
        size += QFileInfo(files.next()).size();
    return size;
}

bool BackupCopy::hardLink(const QString &from, const QString &to)
{
#ifdef Q_OS_UNIX
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#else
    Q_UNUSED(from)
    Q_UNUSED(to)
    return false;
#endif
}
