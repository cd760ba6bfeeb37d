#include "core/zipfunctions.h"

#include "core/partialsavefiles.h"
#include "core/utilsfile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <limits>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>
#include <quazip/unzip.h>

#include <zlib.h>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

constexpr qint64 ZipCopyBufferSize = 65535;
constexpr int DeflateMemoryLevel = 8;
// Files of this size and up to ZipPartedDeflateMaximum are read whole and deflated in parts on
// several threads: a document's header is saved often and deflating it took most of a save.
constexpr qint64 ZipPartedDeflateMinimum = 256 * 1024;
constexpr qint64 ZipPartedDeflateMaximum = 32 * 1024 * 1024;
constexpr qsizetype ZipDeflatePartSize = 128 * 1024;
// What deflate can refer back to: each part is primed with this much of the input before it.
constexpr qsizetype ZipDeflateWindow = 32 * 1024;

QString zipText(const char *text)
{
    return QCoreApplication::translate("ZipFunctions", text);
}

QString zipSize(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes);
}

// Logs the problem and hands it to the caller; always false.
bool zipFailure(ZipError *error, ZipError::Kind kind, const QString &message)
{
    qInfo("%s", qPrintable(message));
    if (error != nullptr) {
        error->kind = kind;
        error->message = message;
    }
    return false;
}

qint64 zipDeclaredSize(quint64 size)
{
    return size > quint64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                              : qint64(size);
}

qint64 zipAddSizes(qint64 a, qint64 b)
{
    return b > std::numeric_limits<qint64>::max() - a ? std::numeric_limits<qint64>::max() : a + b;
}

// Copies the open entry to target, never more than the entry declares, and closes the entry.
bool zipCopyEntry(QuaZipFile &entry, const QuaZipFileInfo64 &info, QIODevice &target,
    const QString &archivePath, QByteArray &buffer, ZipError *error)
{
    const qint64 declared = zipDeclaredSize(info.uncompressedSize);
    qint64 written = 0;
    bool damaged = false;
    for (;;) {
        const qint64 read = entry.read(buffer.data(), ZipCopyBufferSize);
        if (read < 0) {
            damaged = true;
            break;
        }
        if (read == 0)
            break;
        if (read > declared - written) {
            damaged = true;
            break;
        }
        if (!Utils::File::writeWhole(&target, buffer.constData(), read)) {
            entry.close();
            return zipFailure(error, ZipError::WriteFailed,
                zipText("Could not write '%1' into the temporary folder: %2.")
                    .arg(info.name, target.errorString()));
        }
        written += read;
    }
    // Closing the entry checks its CRC once it was read to the end.
    entry.close();
    if (damaged || written != declared || entry.getZipError() != UNZ_OK) {
        qInfo("Could not extract '%s' (error %d).", qPrintable(info.name), entry.getZipError());
        return zipFailure(error, ZipError::Damaged,
            zipText("The file '%1' is damaged: its entry '%2' does not unpack to what it "
                    "declares.")
                .arg(QDir::toNativeSeparators(archivePath), info.name));
    }
    return true;
}

bool zipOpenEntry(
    QuaZipFile &entry, const QuaZipFileInfo64 &info, const QString &archivePath, ZipError *error)
{
    if (entry.open(QIODevice::ReadOnly))
        return true;
    qInfo("Could not open '%s' for reading.", qPrintable(info.name));
    return zipFailure(error, ZipError::Damaged,
        zipText("The file '%1' is damaged: its entry '%2' cannot be read.")
            .arg(QDir::toNativeSeparators(archivePath), info.name));
}

// Copies one entry to its file, never more than the entry declares.
bool extractEntry(QuaZip &zip, const QuaZipFileInfo64 &info, const QString &target,
    const QString &archivePath, QByteArray &buffer, ZipError *error)
{
    QuaZipFile entry(&zip);
    if (!zipOpenEntry(entry, info, archivePath, error))
        return false;

    // Unbuffered: every chunk reaches the disk at once, so a failure names its reason.
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        qInfo("Could not open '%s' for writing.", qPrintable(target));
        entry.close();
        return zipFailure(error, ZipError::WriteFailed,
            zipText("Could not write '%1' into the temporary folder: %2.")
                .arg(info.name, file.errorString()));
    }
    if (!zipCopyEntry(entry, info, file, archivePath, buffer, error))
        return false;
    file.close();
    if (file.error() != QFileDevice::NoError) {
        return zipFailure(error, ZipError::WriteFailed,
            zipText("Could not write '%1' into the temporary folder: %2.")
                .arg(info.name, file.errorString()));
    }
    return true;
}

// Whether every name on path (a file below folder) is short enough for folder's file system.
bool zipNamesFit(const QString &folder, const QString &path)
{
#ifdef Q_OS_UNIX
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    const qsizetype maximum = limit > 0 ? qsizetype(limit) : 255;
    const auto length = [](const QString &name) { return QFile::encodeName(name).size(); };
#else
    const qsizetype maximum = 255;
    const auto length = [](const QString &name) { return name.size(); };
#endif
    const QStringList names = path.mid(folder.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return std::all_of(
        names.cbegin(), names.cend(), [&](const QString &name) { return length(name) <= maximum; });
}

// A name as the archive's folder would hold it, for comparing names; empty when it would lie
// outside.
QString zipComparableName(const QString &name)
{
    return confinedFilePath(QStringLiteral("/archive"), name);
}

// Copies everything from source to target through buffer; false on a read or write error.
bool copyThroughBuffer(QIODevice &source, QIODevice &target, QByteArray &buffer)
{
    for (;;) {
        const qint64 read = source.read(buffer.data(), ZipCopyBufferSize);
        if (read < 0)
            return false;
        if (read == 0)
            return true;
        if (target.write(buffer.constData(), read) != read)
            return false;
    }
}

// The reason the archive being written failed: its file's error. A write the disk cut short
// sets none, so one byte more goes into the archive, which is discarded anyway: the system then
// gives its reason (no space left, file too large).
QString zipWriteReason(QuaZip &zip, const QString &fallback)
{
    auto *file = qobject_cast<QFileDevice *>(zip.getIoDevice());
    if (file == nullptr)
        return fallback;
    if (file->error() == QFileDevice::NoError && file->isWritable())
        file->write("", 1);
    return file->error() != QFileDevice::NoError ? file->errorString() : fallback;
}

// A few threads: the machine is shared with the program's own work.
QThreadPool &zipDeflatePool()
{
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(qBound(1, QThread::idealThreadCount(), 4));
        return true;
    }();
    Q_UNUSED(sized)
    return pool;
}

// A deflated entry is inflated into memory in pieces of this size, each checked as it comes.
constexpr qsizetype ZipInflatePieceSize = 64 * 1024;
// Larger entries are kept through QuaZip's reader, whose counters take any size.
constexpr qint64 ZipInflateInMemoryMaximum = 1024 * 1024 * 1024;

// Reads one entry into bytes, never more than it declares. A deflated entry is inflated here
// in one pass into a buffer of its declared size, its CRC-32 taken as each piece comes out,
// while the piece is still in the cache; other entries are copied through QuaZip's reader,
// which checks their CRC.
bool zipReadEntry(QuaZip &zip, const QuaZipFileInfo64 &info, const QString &archivePath,
    QByteArray &buffer, QByteArray *bytes, ZipError *error)
{
    const qint64 declared = zipDeclaredSize(info.uncompressedSize);
    const bool encrypted = (info.flags & 1) != 0;
    QuaZipFile entry(&zip);
    if (info.method != Z_DEFLATED || encrypted || declared > ZipInflateInMemoryMaximum
        || zipDeclaredSize(info.compressedSize) > ZipInflateInMemoryMaximum) {
        if (!zipOpenEntry(entry, info, archivePath, error))
            return false;
        bytes->clear();
        QBuffer target(bytes);
        target.open(QIODevice::WriteOnly);
        return zipCopyEntry(entry, info, target, archivePath, buffer, error);
    }

    const QString damagedText = zipText("The file '%1' is damaged: its entry '%2' does not "
                                        "unpack to what it declares.")
                                    .arg(QDir::toNativeSeparators(archivePath), info.name);
    int method = 0;
    int level = 0;
    if (!entry.open(QIODevice::ReadOnly, &method, &level, true)) {
        qInfo("Could not open '%s' for reading.", qPrintable(info.name));
        return zipFailure(error, ZipError::Damaged,
            zipText("The file '%1' is damaged: its entry '%2' cannot be read.")
                .arg(QDir::toNativeSeparators(archivePath), info.name));
    }
    // The packed data is read in one piece from where the entry's local header says it begins:
    // QuaZip's raw reader copies it a byte at a time.
    const auto start = qint64(unzGetCurrentFileZStreamPos64(zip.getUnzFile()));
    entry.close();
    const qint64 packedSize = zipDeclaredSize(info.compressedSize);
    QFile archive(archivePath);
    QByteArray packed;
    if (start > 0 && archive.open(QIODevice::ReadOnly) && archive.seek(start))
        packed = archive.read(packedSize);
    if (packed.size() != packedSize) {
        qInfo("Could not extract '%s' (cut short).", qPrintable(info.name));
        return zipFailure(error, ZipError::Damaged, damagedText);
    }

    z_stream stream {};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return zipFailure(error, ZipError::Damaged, damagedText);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    stream.avail_in = uInt(packed.size());

    // One byte more than declared tells an entry that unpacks to more.
    QByteArray out(qsizetype(declared) + 1, Qt::Uninitialized);
    uLong crc = crc32_z(0, nullptr, 0);
    int status = Z_OK;
    for (;;) {
        const auto written = qsizetype(stream.total_out);
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + written);
        stream.avail_out = uInt(qMin<qsizetype>(out.size() - written, ZipInflatePieceSize));
        status = inflate(&stream, Z_NO_FLUSH);
        const qsizetype ready = qMin(qsizetype(stream.total_out), qsizetype(declared));
        if (ready > written) {
            crc = crc32_z(crc, reinterpret_cast<const Bytef *>(out.constData() + written),
                z_size_t(ready - written));
        }
        if (status != Z_OK || qint64(stream.total_out) > declared)
            break;
    }
    const bool complete = status == Z_STREAM_END && qint64(stream.total_out) == declared;
    inflateEnd(&stream);

    if (!complete || quint32(crc) != info.crc) {
        qInfo("Could not extract '%s' (%s).", qPrintable(info.name),
            complete ? "CRC mismatch" : "inflate failed");
        return zipFailure(error, ZipError::Damaged, damagedText);
    }
    out.truncate(qsizetype(declared));
    *bytes = std::move(out);
    return true;
}

// One part of a deflate stream and the CRC-32 of its input.
struct ZipDeflatedPart
{
    QByteArray data;
    uLong crc = 0;
    bool ok = false;
};

// Deflates input as raw deflate data primed with dictionary (the input before it). A part that
// is not the last ends with a sync flush, on a byte boundary and without a final block, so that
// the parts in order form one deflate stream.
ZipDeflatedPart zipDeflatePart(QByteArrayView dictionary, QByteArrayView input, int level, bool last)
{
    ZipDeflatedPart part;
    part.crc = crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef *>(input.data()),
        size_t(input.size()));
    z_stream stream {};
    if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, DeflateMemoryLevel,
            Z_DEFAULT_STRATEGY)
        != Z_OK)
        return part;
    if (!dictionary.isEmpty()
        && deflateSetDictionary(&stream, reinterpret_cast<const Bytef *>(dictionary.data()),
               uInt(dictionary.size()))
            != Z_OK) {
        deflateEnd(&stream);
        return part;
    }
    stream.next_in = const_cast<Bytef *>(reinterpret_cast<const Bytef *>(input.data()));
    stream.avail_in = uInt(input.size());
    part.data.resize(qsizetype(deflateBound(&stream, uLong(input.size()))) + 64);
    qsizetype written = 0;
    for (;;) {
        if (written == part.data.size())
            part.data.resize(part.data.size() * 2);
        stream.next_out = reinterpret_cast<Bytef *>(part.data.data() + written);
        stream.avail_out = uInt(part.data.size() - written);
        const int status = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
        written = part.data.size() - qsizetype(stream.avail_out);
        if (status == Z_STREAM_END || (!last && status == Z_OK && stream.avail_out > 0)) {
            part.ok = true;
            break;
        }
        if (status != Z_OK && status != Z_BUF_ERROR)
            break;
    }
    deflateEnd(&stream);
    part.data.truncate(written);
    return part;
}

// Deflates all of bytes in parts on the pool; the stream and the CRC-32 of bytes, or false.
bool zipDeflateInParts(const QByteArray &bytes, int level, QByteArray *deflated, uLong *crc)
{
    QList<QFuture<ZipDeflatedPart>> futures;
    for (qsizetype begin = 0; begin < bytes.size(); begin += ZipDeflatePartSize) {
        const qsizetype size = qMin(ZipDeflatePartSize, bytes.size() - begin);
        const qsizetype primed = qMin(ZipDeflateWindow, begin);
        const bool last = begin + size == bytes.size();
        futures.append(QtConcurrent::run(&zipDeflatePool(), [&bytes, begin, size, primed, level,
                                                                last] {
            const QByteArrayView all(bytes);
            return zipDeflatePart(all.sliced(begin - primed, primed), all.sliced(begin, size),
                level, last);
        }));
    }
    // A part that no thread has taken yet runs here while it is waited for.
    bool ok = true;
    *crc = crc32_z(0, nullptr, 0);
    deflated->clear();
    for (qsizetype i = 0; i < futures.size(); ++i) {
        const ZipDeflatedPart part = futures[i].result();
        if (!ok || !part.ok) {
            ok = false;
            continue;
        }
        if (deflated->isEmpty())
            deflated->reserve(part.data.size() * futures.size() + 64);
        deflated->append(part.data);
        const qsizetype size = qMin(ZipDeflatePartSize, bytes.size() - i * ZipDeflatePartSize);
        *crc = crc32_combine(*crc, part.crc, z_off_t(size));
    }
    return ok;
}

// An entry that was not written whole: said in the log and through error; false.
bool zipPackFailure(QuaZip &zip, QuaZipFile &entry, const QString &entryLabel, ZipError *error)
{
    qInfo("Could not pack '%s' (error %d).", qPrintable(entryLabel), entry.getZipError());
    return zipFailure(error, ZipError::WriteFailed,
        zipText("Could not add '%1' to the archive: %2.")
            .arg(entryLabel, zipWriteReason(zip, zipText("error %1").arg(entry.getZipError()))));
}

// Writes bytes deflated in parts as a new entry of the open archive; the entry is what a
// single deflate stream would give on unpacking.
bool zipDeflatedBytes(QuaZip &zip, const QByteArray &bytes, const QuaZipNewInfo &info, int level,
    const QString &entryLabel, ZipError *error)
{
    QByteArray deflated;
    uLong crc = 0;
    const bool packed = zipDeflateInParts(bytes, level, &deflated, &crc);
    QuaZipNewInfo rawInfo(info);
    rawInfo.uncompressedSize = ulong(bytes.size());
    QuaZipFile entry(&zip);
    if (!packed
        || !entry.open(QIODevice::WriteOnly, rawInfo, nullptr, quint32(crc), Z_DEFLATED, level,
            true, -MAX_WBITS, DeflateMemoryLevel, Z_DEFAULT_STRATEGY)) {
        qInfo("Could not open '%s' for writing.", qPrintable(entryLabel));
        return zipFailure(error, ZipError::WriteFailed,
            zipText("Could not add '%1' to the archive: %2.")
                .arg(entryLabel, zipWriteReason(zip, entry.errorString())));
    }
    const bool written = entry.write(deflated) == deflated.size();
    entry.close();
    if (!written || entry.getZipError() != ZIP_OK)
        return zipPackFailure(zip, entry, entryLabel, error);
    return true;
}

// Writes a file of a size between ZipPartedDeflateMinimum and ZipPartedDeflateMaximum, deflated
// in parts, as a new entry of the open archive. False with source's error when it cannot be
// read.
bool zipDeflatedFile(QuaZip &zip, QFile &source, const QuaZipNewInfo &info, int level,
    const QString &entryLabel, ZipError *error)
{
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return zipFailure(error, ZipError::WriteFailed,
            zipText("Could not add '%1' to the archive: %2.")
                .arg(entryLabel, source.errorString()));
    return zipDeflatedBytes(zip, bytes, info, level, entryLabel, error);
}

// Writes bytes held in memory as a new entry of the open archive, deflated at level; large ones
// in parts.
bool zipOneBuffer(QuaZip &zip, const QByteArray &bytes, const QuaZipNewInfo &info, int level,
    const QString &entryLabel, ZipError *error, int method = Z_DEFLATED)
{
    if (method == Z_DEFLATED && bytes.size() >= ZipPartedDeflateMinimum
        && QThread::idealThreadCount() > 1)
        return zipDeflatedBytes(zip, bytes, info, level, entryLabel, error);
    QuaZipFile entry(&zip);
    const bool written = entry.open(QIODevice::WriteOnly, info, nullptr, 0, method, level,
                             false, -MAX_WBITS, DeflateMemoryLevel, Z_DEFAULT_STRATEGY)
        && entry.write(bytes) == bytes.size();
    entry.close();
    if (!written || entry.getZipError() != ZIP_OK)
        return zipPackFailure(zip, entry, entryLabel, error);
    return true;
}

// Writes one file as a new entry of the open archive.
bool zipOneFile(QuaZip &zip, const QString &sourcePath, const QuaZipNewInfo &info, int level,
    const QString &entryLabel, QByteArray &buffer, ZipError *error, int method = Z_DEFLATED)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        qInfo("Could not open '%s' for reading.", qPrintable(sourcePath));
        return zipFailure(error, ZipError::WriteFailed,
            zipText("Could not read '%1': %2.")
                .arg(QDir::toNativeSeparators(sourcePath), source.errorString()));
    }

    if (method == Z_DEFLATED && level != 0 && source.size() >= ZipPartedDeflateMinimum
        && source.size() <= ZipPartedDeflateMaximum && QThread::idealThreadCount() > 1)
        return zipDeflatedFile(zip, source, info, level, entryLabel, error);

    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::WriteOnly, info, nullptr, 0, method, level, false, -MAX_WBITS,
            DeflateMemoryLevel, Z_DEFAULT_STRATEGY)) {
        qInfo("Could not open '%s' for writing.", qPrintable(entryLabel));
        return zipFailure(error, ZipError::WriteFailed,
            zipText("Could not add '%1' to the archive: %2.")
                .arg(entryLabel, zipWriteReason(zip, entry.errorString())));
    }

    const bool copied = copyThroughBuffer(source, entry, buffer);
    entry.close();
    if (!copied || entry.getZipError() != ZIP_OK) {
        qInfo("Could not pack '%s' (error %d).", qPrintable(sourcePath), entry.getZipError());
        const QString reason = source.error() != QFileDevice::NoError
            ? source.errorString()
            : zipWriteReason(zip, zipText("error %1").arg(entry.getZipError()));
        return zipFailure(error, ZipError::WriteFailed,
            zipText("Could not add '%1' to the archive: %2.").arg(entryLabel, reason));
    }
    return true;
}

// What an archive being written holds, to tell whether unzipToFolder() would take it as it is,
// and which entries are to be written stored (not deflated) so that it does.
struct ZipWriteLog
{
    struct Entry
    {
        QString name;
        qint64 size = 0;
        // No more than the entry's packed data: what the archive grew by, less the most that
        // its local header and data descriptor take.
        qint64 packedAtLeast = 0;
    };
    QList<Entry> entries;
    QSet<QString> stored;
    bool storeAll = false;
    qint64 before = 0;

    bool isStored(const QString &name) const { return storeAll || stored.contains(name); }
    void begin(QuaZip &zip)
    {
        const QIODevice *device = zip.getIoDevice();
        before = device != nullptr ? device->pos() : 0;
    }
    void end(QuaZip &zip, const QString &name, qint64 size)
    {
        const QIODevice *device = zip.getIoDevice();
        const qint64 grown = device != nullptr ? device->pos() - before : 0;
        // The fixed header, a zip64 field, a data descriptor and room for other extra fields.
        constexpr qint64 overhead = 30 + 20 + 24 + 64;
        const qint64 packed = isStored(name) ? size : grown - overhead - name.toUtf8().size();
        entries.append({ name, size, qMax<qint64>(packed, 0) });
    }
};

// The entries that must be stored, beyond those stored already, for the archive that log
// describes (of at least archiveSize bytes) to pass checkZipUnpackSizes() without asking: large
// ones packed beyond ZipMaximumRatio, then the largest others while all together are.
QSet<QString> zipEntriesToStore(const ZipWriteLog &log, qint64 archiveSize)
{
    QSet<QString> store;
    qint64 total = 0;
    qint64 packed = 0;
    for (const ZipWriteLog::Entry &entry : log.entries) {
        total = zipAddSizes(total, entry.size);
        if (entry.size > ZipLargeEntrySize && entry.size / ZipMaximumRatio > entry.packedAtLeast
            && !log.isStored(entry.name)) {
            store.insert(entry.name);
            packed = zipAddSizes(packed, entry.size);
        } else {
            packed = zipAddSizes(packed, entry.packedAtLeast);
        }
    }
    if (store.isEmpty() && (total <= ZipLargeEntrySize || total / ZipMaximumRatio <= archiveSize))
        return store;

    QList<ZipWriteLog::Entry> others;
    for (const ZipWriteLog::Entry &entry : log.entries) {
        if (!store.contains(entry.name) && !log.isStored(entry.name))
            others.append(entry);
    }
    std::sort(others.begin(), others.end(), [](const auto &a, const auto &b) {
        return a.size - a.packedAtLeast > b.size - b.packedAtLeast;
    });
    for (const ZipWriteLog::Entry &entry : std::as_const(others)) {
        if (total <= ZipLargeEntrySize || total / ZipMaximumRatio <= packed)
            break;
        store.insert(entry.name);
        packed = zipAddSizes(packed, entry.size - entry.packedAtLeast);
    }
    return store;
}

// Writes the file at path as the entry name, deflated at the fastest level or, when the log
// says so, stored.
bool zipLoggedFile(QuaZip &zip, const QString &path, const QString &name, QByteArray &buffer,
    ZipWriteLog &log, ZipError *error)
{
    const bool stored = log.isStored(name);
    log.begin(zip);
    if (!zipOneFile(zip, path, QuaZipNewInfo(name, path), stored ? 0 : Z_BEST_SPEED, path, buffer,
            error, stored ? 0 : Z_DEFLATED))
        return false;
    log.end(zip, name, QFileInfo(path).size());
    return true;
}

// The recursive worker of zipFolder(): files of folder sorted by name, then each sub-folder.
bool zipFolderEntries(const QDir &folder, const QDir &base, QuaZip &zip, QByteArray &buffer,
    ZipWriteLog &log, ZipError *error)
{
    const QFileInfoList entries
        = folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
            QDir::Name | QDir::DirsLast);
    for (const QFileInfo &info : entries) {
        if (info.isDir()) {
            if (!zipFolderEntries(QDir(info.absoluteFilePath()), base, zip, buffer, log, error))
                return false;
            continue;
        }
        // The fastest level: a document is saved often, and deflating its header at the
        // default level took longer than writing it, for a file a sixth smaller.
        const QString path = info.absoluteFilePath();
        if (!zipLoggedFile(zip, path, base.relativeFilePath(path), buffer, log, error))
            return false;
    }
    return true;
}

// Opens a new archive on the save file; the caller finishes with finishArchive().
bool createArchive(QSaveFile &file, QuaZip &zip, const QFileInfo &archive, ZipError *error)
{
    PartialSaveFiles::removeStale(archive.absoluteFilePath());
    // Unbuffered, so that a write that fails fails at once and can be asked why.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        qInfo("Could not create %s", qPrintable(archive.absoluteFilePath()));
        return zipFailure(error, ZipError::WriteFailed,
            zipText("Could not create '%1': %2.")
                .arg(QDir::toNativeSeparators(archive.absoluteFilePath()), file.errorString()));
    }
    // Where the partial has a name beside the archive, its lock tells that it is being written.
    PartialSaveFiles::hold(file);
    zip.setIoDevice(&file);
    // The save file is committed here, not by QuaZip.
    zip.setAutoClose(false);
    if (!zip.open(QuaZip::mdCreate)) {
        qInfo("Could not create %s", qPrintable(archive.absoluteFilePath()));
        return zipFailure(error, ZipError::WriteFailed,
            zipText("Could not create '%1': %2.")
                .arg(QDir::toNativeSeparators(archive.absoluteFilePath()),
                    zipWriteReason(zip, zipText("error %1").arg(zip.getZipError()))));
    }
    return true;
}

// Closes the archive and commits it only when every entry and the closing went well, and
// beforeReplace (when given) refuses nothing; an uncommitted save file discards its temporary
// file, leaving the old archive as it was. written (when given) hears of the complete archive.
bool finishArchive(QSaveFile &file, QuaZip &zip, bool entriesWritten, const QFileInfo &archive,
    ZipError *error, const std::function<QString()> &beforeReplace = {},
    const std::function<void()> &written = {})
{
    zip.close();
    const int closeError = zip.getZipError();
    const QString path = QDir::toNativeSeparators(archive.absoluteFilePath());
    if (!entriesWritten || closeError != ZIP_OK) {
        if (closeError != ZIP_OK)
            qInfo("Could not finish %s (error %d)", qPrintable(archive.absoluteFilePath()),
                closeError);
        const QString reason = zipWriteReason(zip, zipText("error %1").arg(closeError));
        file.cancelWriting();
        if (entriesWritten)
            return zipFailure(error, ZipError::WriteFailed,
                zipText("Could not write '%1': %2.").arg(path, reason));
        return false;
    }
    if (written)
        written();
    if (beforeReplace) {
        // On the disk first, so that the rename follows the question at once.
        file.flush();
#ifdef Q_OS_UNIX
        ::fdatasync(file.handle());
#endif
        if (const QString refusal = beforeReplace(); !refusal.isEmpty()) {
            qInfo("Did not replace %s: %s", qPrintable(archive.absoluteFilePath()),
                qPrintable(refusal));
            file.cancelWriting();
            return zipFailure(error, ZipError::WriteFailed, refusal);
        }
    }
    if (!file.commit()) {
        qInfo("Could not write %s: %s", qPrintable(archive.absoluteFilePath()),
            qPrintable(file.errorString()));
        return zipFailure(error, ZipError::WriteFailed,
            zipText("Could not write '%1': %2.").arg(path, file.errorString()));
    }
    return true;
}

} // namespace

QString confinedFilePath(const QString &folderPath, const QString &name)
{
    if (name.isEmpty() || folderPath.isEmpty())
        return QString();

    QString relative = name;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (relative.startsWith(QLatin1Char('/')))
        return QString();
    if (relative.size() >= 2 && relative.at(1) == QLatin1Char(':') && relative.at(0).isLetter())
        return QString();

    relative = QDir::cleanPath(relative);
    // A name whose cleaned form begins with two dots is refused, even "..x": it reads as a
    // climb out of the folder to anyone looking at the archive.
    if (relative.startsWith(QLatin1String("..")) || relative == QLatin1String("."))
        return QString();

    const QString folder = QDir::cleanPath(folderPath);
    const QString absolute = QDir::cleanPath(folder + QLatin1Char('/') + relative);
    if (!absolute.startsWith(folder + QLatin1Char('/')))
        return QString();
    return absolute;
}

bool checkZipUnpackSizes(const QList<ZipEntrySize> &entries, qint64 archiveSize, qint64 available,
    const QString &archivePath, const QString &folderPath, ZipError *error, bool acceptHighlyPacked)
{
    const QString archiveName = QDir::toNativeSeparators(archivePath);
    const qint64 archiveBytes = qMax<qint64>(archiveSize, 0);
    qint64 total = 0;
    qint64 packedTotal = 0;
    const ZipEntrySize *tightest = nullptr;
    for (const ZipEntrySize &entry : entries) {
        total = zipAddSizes(total, entry.size);
        packedTotal = zipAddSizes(packedTotal, qMax<qint64>(entry.packed, 0));
        if (entry.size <= ZipLargeEntrySize)
            continue;
        if (entry.size / ZipDeflateMaximumRatio > entry.packed) {
            return zipFailure(error, ZipError::TooLarge,
                zipText("The entry '%1' of '%2' would unpack to %3 from only %4 bytes, which no "
                        "real file does; nothing was unpacked.")
                    .arg(entry.name, archiveName, zipSize(entry.size))
                    .arg(entry.packed));
        }
        if (entry.size / ZipMaximumRatio > entry.packed && tightest == nullptr)
            tightest = &entry;
    }

    // Entries of a real archive each have data of their own.
    if (packedTotal > archiveBytes || (total > ZipLargeEntrySize
            && total / ZipDeflateMaximumRatio > archiveBytes)) {
        return zipFailure(error, ZipError::TooLarge,
            zipText("'%1' would unpack to %2 from only %3, which no real document does; nothing "
                    "was unpacked.")
                .arg(archiveName, zipSize(total), zipSize(archiveBytes)));
    }

    if (available >= 0 && total > available) {
        return zipFailure(error, ZipError::TooLarge,
            zipText("'%1' unpacks to %2, but the temporary folder '%3' has only %4 free.")
                .arg(archiveName, zipSize(total), QDir::toNativeSeparators(folderPath),
                    zipSize(available)));
    }

    if (tightest == nullptr
        && (total <= ZipLargeEntrySize || total / ZipMaximumRatio <= archiveBytes))
        return true;
    if (total > ZipHighlyPackedMaximum) {
        return zipFailure(error, ZipError::TooLarge,
            zipText("'%1' would unpack to %2 from only %3, more than the program unpacks of a "
                    "file packed so tightly; nothing was unpacked.")
                .arg(archiveName, zipSize(total), zipSize(archiveBytes)));
    }
    if (acceptHighlyPacked)
        return true;
    if (tightest != nullptr) {
        return zipFailure(error, ZipError::HighlyPacked,
            zipText("The entry '%1' of '%2' would unpack to %3 from only %4 bytes, far more "
                    "than files usually shrink to.")
                .arg(tightest->name, archiveName, zipSize(tightest->size))
                .arg(tightest->packed));
    }
    return zipFailure(error, ZipError::HighlyPacked,
        zipText("'%1' would unpack to %2 from only %3, far more than documents usually shrink "
                "to.")
            .arg(archiveName, zipSize(total), zipSize(archiveBytes)));
}

bool unzipToFolder(const QFileInfo &archive, const QTemporaryDir &folder, ZipError *error,
    QStringList *leftOut, const QStringList &keep, QHash<QString, QByteArray> *kept,
    bool acceptHighlyPacked)
{
    const QString archivePath = archive.absoluteFilePath();
    PartialSaveFiles::removeStale(archivePath);
    QuaZip zip(archivePath);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdUnzip)) {
        qInfo("Could not open %s", qPrintable(archivePath));
        return zipFailure(error, ZipError::NotAnArchive,
            zipText("The file '%1' is not a ZIP archive.")
                .arg(QDir::toNativeSeparators(archivePath)));
    }

    const QList<QuaZipFileInfo64> entries = zip.getFileInfoList64();
    if (zip.getZipError() != UNZ_OK) {
        zip.close();
        return zipFailure(error, ZipError::Damaged,
            zipText("The file '%1' is damaged: its list of entries cannot be read.")
                .arg(QDir::toNativeSeparators(archivePath)));
    }
    const QString folderPath = QDir::cleanPath(folder.path());
    QList<ZipEntrySize> sizes;
    for (const QuaZipFileInfo64 &info : entries) {
        const QString target = confinedFilePath(folderPath, info.name);
        if (!target.isEmpty() && zipNamesFit(folderPath, target))
            sizes.append({ info.name, zipDeclaredSize(info.uncompressedSize),
                zipDeclaredSize(info.compressedSize) });
    }
    const QStorageInfo storage(folder.path());
    const qint64 available = storage.isValid() ? storage.bytesAvailable() : -1;
    if (!checkZipUnpackSizes(sizes, archive.size(), available, archivePath, folder.path(), error,
            acceptHighlyPacked)) {
        zip.close();
        return false;
    }

    QHash<QString, QString> keptNames; // comparable name -> name asked for
    if (kept != nullptr) {
        for (const QString &name : keep)
            keptNames.insert(zipComparableName(name), name);
    }

    QByteArray buffer(ZipCopyBufferSize, Qt::Uninitialized);
    bool success = true;
    QuaZipFileInfo64 info;
    for (bool more = zip.goToFirstFile(); more && success; more = zip.goToNextFile()) {
        if (!zip.getCurrentFileInfo(&info)) {
            success = zipFailure(error, ZipError::Damaged,
                zipText("The file '%1' is damaged: its list of entries cannot be read.")
                    .arg(QDir::toNativeSeparators(archivePath)));
            break;
        }

        const QString target = confinedFilePath(folderPath, info.name);
        if (target.isEmpty()) {
            qInfo("Attempted path traversal in ZIP file: %s", qPrintable(info.name));
            continue;
        }
        if (!zipNamesFit(folderPath, target)) {
            qWarning("Left out an entry whose name the file system cannot hold: %s",
                qPrintable(info.name));
            if (leftOut != nullptr)
                leftOut->append(info.name);
            continue;
        }

        // Folder entries written by other tools carry no data.
        if (info.name.endsWith(QLatin1Char('/')) || info.name.endsWith(QLatin1Char('\\'))) {
            if (!QDir().mkpath(target)) {
                qInfo("Could not open '%s' for writing.", qPrintable(target));
                success = zipFailure(error, ZipError::WriteFailed,
                    zipText("Could not make the folder '%1' in the temporary folder.")
                        .arg(info.name));
            }
            continue;
        }

        if (!keptNames.isEmpty()) {
            const QString name = keptNames.value(zipComparableName(info.name));
            if (!name.isEmpty()) {
                QByteArray bytes;
                success = zipReadEntry(zip, info, archivePath, buffer, &bytes, error);
                if (success)
                    kept->insert(name, bytes);
                continue;
            }
        }

        QDir().mkpath(QFileInfo(target).absolutePath());
        success = extractEntry(zip, info, target, archivePath, buffer, error);
    }

    if (success && zip.getZipError() != UNZ_OK && zip.getZipError() != UNZ_END_OF_LIST_OF_FILE) {
        qInfo("Could not read the entries of %s (error %d)", qPrintable(archivePath),
            zip.getZipError());
        success = zipFailure(error, ZipError::Damaged,
            zipText("The file '%1' is damaged: its list of entries cannot be read.")
                .arg(QDir::toNativeSeparators(archivePath)));
    }

    zip.close();
    return success;
}

QHash<QString, QByteArray> readZipEntries(
    const QFileInfo &archive, const QHash<QString, qint64> &limits, ZipError *error)
{
    QHash<QString, QByteArray> result;
    const QString archivePath = archive.absoluteFilePath();
    QuaZip zip(archivePath);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdUnzip)) {
        qInfo("Could not open %s", qPrintable(archivePath));
        zipFailure(error, ZipError::NotAnArchive,
            zipText("The file '%1' is not a ZIP archive.")
                .arg(QDir::toNativeSeparators(archivePath)));
        return result;
    }

    QHash<QString, QString> wanted; // comparable name -> name asked for
    for (auto it = limits.cbegin(); it != limits.cend(); ++it)
        wanted.insert(zipComparableName(it.key()), it.key());

    QByteArray buffer(ZipCopyBufferSize, Qt::Uninitialized);
    QuaZipFileInfo64 info;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        if (!zip.getCurrentFileInfo(&info))
            break;
        const QString name = wanted.value(zipComparableName(info.name));
        if (name.isEmpty())
            continue;
        result.remove(name);

        const qint64 limit = limits.value(name);
        const qint64 size = zipDeclaredSize(info.uncompressedSize);
        if (size > limit) {
            zipFailure(error, ZipError::TooLarge,
                zipText("The entry '%1' of '%2' would unpack to %3, more than the %4 it may "
                        "take.")
                    .arg(info.name, QDir::toNativeSeparators(archivePath), zipSize(size),
                        zipSize(limit)));
            continue;
        }

        QByteArray bytes;
        if (zipReadEntry(zip, info, archivePath, buffer, &bytes, error))
            result.insert(name, bytes);
    }
    zip.close();
    return result;
}

namespace {

// Creates (or atomically replaces) archive, names in UTF-8, with the entries that fill (given
// the open archive, a copy buffer and the log of what it wrote) writes; false, the archive
// unchanged, when fill fails. An archive that unzipToFolder() would find HighlyPacked is
// written again with the entries the log names stored; the last attempt stores every entry.
template<typename Fill>
bool writeWholeArchive(const QFileInfo &archive, ZipError *error, Fill fill,
    const std::function<QString()> &beforeReplace = {}, const std::function<void()> &written = {})
{
    constexpr int attempts = 3;
    QSet<QString> stored;
    for (int attempt = 1;; ++attempt) {
        QSaveFile file(archive.absoluteFilePath());
        QuaZip zip;
        zip.setUtf8Enabled(true);
        if (!createArchive(file, zip, archive, error))
            return false;
        QByteArray buffer(ZipCopyBufferSize, Qt::Uninitialized);
        ZipWriteLog log;
        log.stored = stored;
        log.storeAll = attempt == attempts;
        const bool filled = fill(zip, buffer, log);
        QSet<QString> more;
        if (filled && attempt < attempts)
            more = zipEntriesToStore(log, file.pos());
        if (more.isEmpty())
            return finishArchive(file, zip, filled, archive, error, beforeReplace, written);
        zip.close();
        file.cancelWriting();
        stored.unite(more);
    }
}

} // namespace

bool zipFolder(const QFileInfo &archive, const QDir &folder, ZipError *error,
    const std::function<QString()> &beforeReplace, const std::function<void()> &written)
{
    return writeWholeArchive(
        archive, error,
        [&](QuaZip &zip, QByteArray &buffer, ZipWriteLog &log) {
            return zipFolderEntries(folder, folder, zip, buffer, log, error);
        },
        beforeReplace, written);
}

bool zipEntries(const QFileInfo &archive, const QDir &folder,
    const QList<ZipSourceEntry> &entries, ZipError *error)
{
    return writeWholeArchive(archive, error, [&](QuaZip &zip, QByteArray &buffer, ZipWriteLog &log) {
        for (const ZipSourceEntry &entry : entries) {
            if (!entry.inMemory) {
                if (!zipLoggedFile(zip, folder.absoluteFilePath(entry.name), entry.name, buffer, log,
                        error))
                    return false;
                continue;
            }
            const bool stored = log.isStored(entry.name);
            QuaZipNewInfo info(entry.name);
            info.dateTime = QDateTime::currentDateTime();
            info.uncompressedSize = ulong(entry.data.size());
            log.begin(zip);
            if (!zipOneBuffer(zip, entry.data, info, stored ? 0 : Z_BEST_SPEED, entry.name, error,
                    stored ? 0 : Z_DEFLATED))
                return false;
            log.end(zip, entry.name, entry.data.size());
        }
        return true;
    });
}

bool zipFiles(const QFileInfo &archive, const QDir &folder, const QList<ZipFileEntry> &entries)
{
    QSaveFile file(archive.absoluteFilePath());
    QuaZip zip;
    zip.setFileNameCodec("UTF-8");
    if (!createArchive(file, zip, archive, nullptr))
        return false;

    QByteArray buffer(ZipCopyBufferSize, Qt::Uninitialized);
    bool written = true;
    const QDateTime now = QDateTime::currentDateTime();
    for (const ZipFileEntry &item : entries) {
        const QString source = folder.absoluteFilePath(item.path);
        QuaZipNewInfo info(item.path);
        info.dateTime = now;
        info.uncompressedSize = QFileInfo(source).size();
        const int level = item.stored ? 0
            : item.level < 0          ? Z_DEFAULT_COMPRESSION
                                      : qMin(item.level, 9);
        if (!zipOneFile(zip, source, info, level, item.path, buffer, nullptr,
                item.stored ? 0 : Z_DEFLATED)) {
            written = false;
            break;
        }
    }
    return finishArchive(file, zip, written, archive, nullptr);
}
