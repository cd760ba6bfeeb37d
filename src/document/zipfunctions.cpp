/*
 * Packs folders or listed files into ZIP archives and extracts archives into a temporary folder.
 * Both writers take the same path: createArchive() opens the archive on a save file, zipOneFile()
 * adds the entries one by one, and finishArchive() closes and then commits or discards the result.
 * Extraction walks the entries in archive order and passes each name through confinedFilePath()
 * before it touches the disk. Both directions move data with copyThroughBuffer(), using a buffer
 * that the public function allocates once per archive.
 */
#include "document/zipfunctions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <zlib.h>

namespace {

// copyThroughBuffer() reads up to this many bytes whatever the size of the buffer it is given, so
// each buffer must be allocated with at least this size.
constexpr qint64 ZipCopyBufferSize = 65535;
constexpr int DeflateMemoryLevel = 8;

// Copies everything from source to target through buffer; false on a read or write error.
bool copyThroughBuffer(QIODevice &source, QIODevice &target, QByteArray &buffer)
{
    for (;;) {
        const qint64 read = source.read(buffer.data(), ZipCopyBufferSize);
        if (read < 0)
            return false;
        if (read == 0)
            return true;
        // A short write counts as a failure; the rest of the chunk is not tried again.
        if (target.write(buffer.constData(), read) != read)
            return false;
    }
}

// Writes one file as a new entry of the open archive.
bool zipOneFile(QuaZip &zip, const QString &sourcePath, const QuaZipNewInfo &info, int level,
    const QString &entryLabel, QByteArray &buffer, int method = Z_DEFLATED)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        qInfo("Could not open '%s' for reading.", qPrintable(sourcePath));
        return false;
    }

    QuaZipFile entry(&zip);
    // The negative window bits ask zlib for a raw deflate stream without zlib's own header and
    // checksum, which is the form ZIP entries hold.
    if (!entry.open(QIODevice::WriteOnly, info, nullptr, 0, method, level, false, -MAX_WBITS,
            DeflateMemoryLevel, Z_DEFAULT_STRATEGY)) {
        qInfo("Could not open '%s' for writing.", qPrintable(entryLabel));
        return false;
    }

    const bool copied = copyThroughBuffer(source, entry, buffer);
    entry.close();
    // The error is read after close(), because closing flushes the compressor and completes the
    // entry, and that can fail even when every write succeeded.
    if (!copied || entry.getZipError() != ZIP_OK) {
        qInfo("Could not pack '%s' (error %d).", qPrintable(sourcePath), entry.getZipError());
        return false;
    }
    return true;
}

// The recursive worker of zipFolder(): files of folder sorted by name, then each sub-folder.
bool zipFolderEntries(const QDir &folder, const QDir &base, QuaZip &zip, QByteArray &buffer)
{
    // Hidden files are listed too, so dot files end up in the archive.
    const QFileInfoList entries
        = folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
            QDir::Name | QDir::DirsLast);
    for (const QFileInfo &info : entries) {
        if (info.isDir()) {
            // base stays the top folder through the whole recursion: a file a.txt in the
            // sub-folder sub is named "sub/a.txt", where a path relative to folder would give just
            // "a.txt".
            if (!zipFolderEntries(QDir(info.absoluteFilePath()), base, zip, buffer))
                return false;
            continue;
        }
        const QString path = info.absoluteFilePath();
        const QuaZipNewInfo newInfo(base.relativeFilePath(path), path);
        if (!zipOneFile(zip, path, newInfo, Z_DEFAULT_COMPRESSION, path, buffer))
            return false;
    }
    return true;
}

// Opens a new archive on the save file; the caller finishes with finishArchive().
bool createArchive(QSaveFile &file, QuaZip &zip, const QFileInfo &archive)
{
    if (!file.open(QIODevice::WriteOnly)) {
        qInfo("Could not create %s", qPrintable(archive.absoluteFilePath()));
        return false;
    }
    zip.setIoDevice(&file);
    // The save file is committed here, not by QuaZip.
    zip.setAutoClose(false);
    if (!zip.open(QuaZip::mdCreate)) {
        qInfo("Could not create %s", qPrintable(archive.absoluteFilePath()));
        return false;
    }
    return true;
}

// Closes the archive and commits it only when every entry and the closing went well; an
// uncommitted save file discards its temporary file, leaving the old archive as it was.
bool finishArchive(QSaveFile &file, QuaZip &zip, bool entriesWritten, const QFileInfo &archive)
{
    // Closing writes the archive's central directory, without which it cannot be read, so this
    // must come before the commit and its error must count. It also runs when an entry failed.
    zip.close();
    const int closeError = zip.getZipError();
    if (!entriesWritten || closeError != ZIP_OK) {
        if (closeError != ZIP_OK)
            qInfo("Could not finish %s (error %d)", qPrintable(archive.absoluteFilePath()),
                closeError);
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        qInfo("Could not write %s: %s", qPrintable(archive.absoluteFilePath()),
            qPrintable(file.errorString()));
        return false;
    }
    return true;
}

} // namespace

// Works on the text of the paths alone, so the target need not exist yet. With the folder
// "/tmp/x", the name "a\b/../c.txt" becomes "a/b/../c.txt", then "a/c.txt", and the result is
// "/tmp/x/a/c.txt".
QString confinedFilePath(const QString &folderPath, const QString &name)
{
    if (name.isEmpty() || folderPath.isEmpty())
        return QString();

    QString relative = name;
    // This comes before the checks so that they need to know only one separator: "..\x" is then
    // refused just like "../x".
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (relative.startsWith(QLatin1Char('/')))
        return QString();
    // Any letter followed by a colon is refused on every platform, with or without a slash after
    // it: "C:/x" as well as "C:x".
    if (relative.size() >= 2 && relative.at(1) == QLatin1Char(':') && relative.at(0).isLetter())
        return QString();

    // Cleaning first brings a climb in the middle of the name to the front: "a/../../b" becomes
    // "../b" and is refused, while "a/../b" becomes "b" and is accepted.
    relative = QDir::cleanPath(relative);
    // A name whose cleaned form begins with two dots is refused, even "..x": it reads as a
    // climb out of the folder to anyone looking at the archive.
    if (relative.startsWith(QLatin1String("..")) || relative == QLatin1String("."))
        return QString();

    const QString folder = QDir::cleanPath(folderPath);
    const QString absolute = QDir::cleanPath(folder + QLatin1Char('/') + relative);
    // The slash at the end of the prefix matters: without it "/tmp/xy" would count as lying inside
    // "/tmp/x".
    if (!absolute.startsWith(folder + QLatin1Char('/')))
        return QString();
    return absolute;
}

bool unzipToFolder(const QFileInfo &archive, const QTemporaryDir &folder)
{
    QuaZip zip(archive.absoluteFilePath());
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdUnzip)) {
        qInfo("Could not open %s", qPrintable(archive.absoluteFilePath()));
        return false;
    }

    QByteArray buffer(ZipCopyBufferSize, Qt::Uninitialized);
    bool success = true;
    QuaZipFileInfo64 info;
    // goToNextFile() returns false at the end of the archive and also on an error; the check after
    // the loop tells the two apart.
    for (bool more = zip.goToFirstFile(); more && success; more = zip.goToNextFile()) {
        if (!zip.getCurrentFileInfo(&info)) {
            qInfo("Could not read the entries of %s", qPrintable(archive.absoluteFilePath()));
            success = false;
            break;
        }

        const QString target = confinedFilePath(folder.path(), info.name);
        if (target.isEmpty()) {
            qInfo("Attempted path traversal in ZIP file: %s", qPrintable(info.name));
            // A refused name does not make the extraction fail: the remaining entries are still
            // extracted and the result can be true.
            continue;
        }

        // Folder entries written by other tools carry no data.
        if (info.name.endsWith(QLatin1Char('/')) || info.name.endsWith(QLatin1Char('\\'))) {
            // The test above looks at the entry's own name, because cleaning has already taken the
            // trailing slash off target.
            if (!QDir().mkpath(target)) {
                qInfo("Could not open '%s' for writing.", qPrintable(target));
                success = false;
            }
            continue;
        }

        // An archive need not list a folder before the files in it. The result is not checked
        // here, since opening the file below fails when its folder is missing.
        QDir().mkpath(QFileInfo(target).absolutePath());

        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::ReadOnly)) {
            qInfo("Could not open '%s' for reading.", qPrintable(info.name));
            success = false;
            break;
        }

        QFile file(target);
        // New files are readable and writable by their owner only; permissions recorded in the
        // archive are not applied. When a name occurs twice, the later entry replaces the earlier
        // one, as WriteOnly truncates.
        if (!file.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            qInfo("Could not open '%s' for writing.", qPrintable(target));
            entry.close();
            success = false;
            break;
        }

        const bool copied = copyThroughBuffer(entry, file, buffer);
        // Closing flushes what is still buffered, so a full disk may show up only now;
        // file.error() is therefore read after this.
        file.close();
        entry.close();
        // Closing the entry checks its CRC once it was read to the end.
        if (!copied || entry.getZipError() != UNZ_OK || file.error() != QFileDevice::NoError) {
            qInfo("Could not extract '%s' (error %d).", qPrintable(info.name), entry.getZipError());
            success = false;
        }
    }

    if (success && zip.getZipError() != UNZ_OK && zip.getZipError() != UNZ_END_OF_LIST_OF_FILE) {
        qInfo("Could not read the entries of %s (error %d)", qPrintable(archive.absoluteFilePath()),
            zip.getZipError());
        success = false;
    }

    zip.close();
    return success;
}

bool zipFolder(const QFileInfo &archive, const QDir &folder)
{
    QSaveFile file(archive.absoluteFilePath());
    QuaZip zip;
    zip.setUtf8Enabled(true);
    if (!createArchive(file, zip, archive))
        return false;

    QByteArray buffer(ZipCopyBufferSize, Qt::Uninitialized);
    // The folder is passed twice: as the place to start and as the base for entry names.
    const bool written = zipFolderEntries(folder, folder, zip, buffer);
    return finishArchive(file, zip, written, archive);
}

bool zipFiles(const QFileInfo &archive, const QDir &folder, const QList<ZipFileEntry> &entries)
{
    QSaveFile file(archive.absoluteFilePath());
    QuaZip zip;
    zip.setFileNameCodec("UTF-8");
    if (!createArchive(file, zip, archive))
        return false;

    QByteArray buffer(ZipCopyBufferSize, Qt::Uninitialized);
    bool written = true;
    // Taken once, so that all entries of one archive carry the same time.
    const QDateTime now = QDateTime::currentDateTime();
    for (const ZipFileEntry &item : entries) {
        const QString source = folder.absoluteFilePath(item.path);
        QuaZipNewInfo info(item.path);
        info.dateTime = now;
        info.uncompressedSize = QFileInfo(source).size();
        // A level of -1 gives zlib's default, 12 is cut to 9, and 0 stays 0, which still runs
        // through deflate unless stored selects method 0 below.
        const int level = item.stored ? 0
            : item.level < 0          ? Z_DEFAULT_COMPRESSION
                                      : qMin(item.level, 9);
        if (!zipOneFile(zip, source, info, level, item.path, buffer,
                item.stored ? 0 : Z_DEFLATED)) {
            written = false;
            break;
        }
    }
    // Reached after a failed entry too, because finishArchive() is what closes the archive and
    // cancels the save file.
    return finishArchive(file, zip, written, archive);
}
