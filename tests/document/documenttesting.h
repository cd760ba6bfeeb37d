#pragma once

#include "document/queldadocument.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDataStream>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>
#include <zlib.h>

// Small functions shared by the document tests.
namespace DocumentTesting {

using Entry = QPair<QString, QByteArray>;

inline QueldaDocument *document()
{
    return QueldaDocument::instance();
}

// Lets posted change reports, timers and deferred deletions run; twice, since a deferred timer
// posts its work as one more event.
inline void processEvents()
{
    for (int round = 0; round < 2; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// reset() and open() clear `modified` once more a moment later, to swallow the change reports
// of building the project. A test that changes the document and expects it modified waits for
// that clearing first, or a slow machine runs it after the change.
inline void waitForModifiedClearing()
{
    QueldaDocument *doc = document();
    QTRY_VERIFY_WITH_TIMEOUT(
        doc->findChild<QTimer *>(
            QStringLiteral("QueldaDocument::clearModified"), Qt::FindDirectChildrenOnly)
            == nullptr,
        30000);
    processEvents();
}

// The id of a process that ran and has ended: nothing runs under it any more.
inline qint64 endedProcessId()
{
    QProcess process;
    process.start(QStringLiteral("sh"), { QStringLiteral("-c"), QStringLiteral("exit 0") });
    if (!process.waitForStarted(30000))
        return -1;
    const qint64 pid = process.processId();
    process.waitForFinished(30000);
    return pid;
}

// A process of another program that runs as long as the object lives.
class RunningProcess
{
public:
    RunningProcess()
    {
        m_process.start(QStringLiteral("sleep"), { QStringLiteral("600") });
        m_process.waitForStarted(30000);
    }
    ~RunningProcess()
    {
        m_process.kill();
        m_process.waitForFinished(30000);
    }
    RunningProcess(const RunningProcess &) = delete;
    RunningProcess &operator=(const RunningProcess &) = delete;

    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
};

// A document in the legacy stream form: the marker, the compressed header, then each
// entry's name, size and bytes.
inline QByteArray legacyFile(const QByteArray &header, const QList<Entry> &entries)
{
    QByteArray body;
    QDataStream stream(&body, QIODevice::WriteOnly);
    stream << (header.isEmpty() ? QByteArray() : qCompress(header));
    for (const Entry &entry : entries) {
        stream << entry.first << qint64(entry.second.size());
        stream.writeRawData(entry.second.constData(), int(entry.second.size()));
    }
    return QByteArrayLiteral("QUELDA") + body;
}

// Writes an archive holding exactly the given entries, names taken as they are.
inline bool writeArchive(const QString &path, const QList<Entry> &entries)
{
    QuaZip zip(path);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const Entry &entry : entries) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first)))
            return false;
        file.write(entry.second);
        file.close();
    }
    zip.close();
    return zip.getZipError() == ZIP_OK;
}

// An entry written as given: packed bytes stored as they are, with the size it declares.
struct RawEntry
{
    QString name;
    QByteArray packed;
    quint64 declaredSize = 0;
    int method = Z_DEFLATED;
    quint32 crc = 0;
};

// An archive whose entries declare what the test says, whatever their data unpacks to.
inline bool writeRawArchive(const QString &path, const QList<RawEntry> &entries)
{
    QuaZip zip(path);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const RawEntry &entry : entries) {
        QuaZipNewInfo info(entry.name);
        info.uncompressedSize = entry.declaredSize;
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, info, nullptr, entry.crc, entry.method,
                Z_DEFAULT_COMPRESSION, true))
            return false;
        file.write(entry.packed);
        file.close();
        if (file.getZipError() != ZIP_OK)
            return false;
    }
    zip.close();
    return zip.getZipError() == ZIP_OK;
}

// data as a raw deflate stream, the form of a ZIP entry's data.
inline QByteArray rawDeflate(const QByteArray &data)
{
    z_stream stream {};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// A raw deflate stream of count copies of byte, made a megabyte at a time (the run itself is
// never held in memory), and its CRC.
inline QByteArray deflatedRun(qint64 count, char byte, quint32 *crc)
{
    z_stream stream {};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    const QByteArray chunk(1024 * 1024, byte);
    QByteArray buffer(65536, Qt::Uninitialized);
    QByteArray out;
    uLong sum = crc32(0, nullptr, 0);
    qint64 left = count;
    int flush = Z_NO_FLUSH;
    while (flush != Z_FINISH) {
        const uInt take = uInt(qMin<qint64>(left, chunk.size()));
        const auto *in = reinterpret_cast<const Bytef *>(chunk.constData());
        sum = crc32(sum, in, take);
        stream.next_in = const_cast<Bytef *>(in);
        stream.avail_in = take;
        left -= take;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer.data());
            stream.avail_out = uInt(buffer.size());
            deflate(&stream, flush);
            out.append(buffer.constData(), buffer.size() - qsizetype(stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    *crc = quint32(sum);
    return out;
}

// An entry holding bytes, deflated, that declares its true size and CRC.
inline RawEntry deflatedEntry(const QString &name, const QByteArray &bytes)
{
    return { name, rawDeflate(bytes), quint64(bytes.size()), Z_DEFLATED,
        quint32(crc32(0, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size()))) };
}

// count entries "attachments/<n>.bin" of size zero bytes each: real data, packed once and shared.
inline QList<RawEntry> zeroAttachments(int count, qint64 size)
{
    quint32 crc = 0;
    const QByteArray packed = deflatedRun(size, '\0', &crc);
    QList<RawEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.append({ QStringLiteral("attachments/%1.bin").arg(i), packed, quint64(size),
            Z_DEFLATED, crc });
    return entries;
}

// Entry names of an archive in the order they were written.
inline QStringList archiveEntries(const QString &path)
{
    QuaZip zip(path);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdUnzip))
        return {};
    const QStringList names = zip.getFileNameList();
    zip.close();
    return names;
}

// The bytes of one entry; empty when it is missing.
inline QByteArray archiveEntry(const QString &path, const QString &name)
{
    QuaZip zip(path);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(name))
        return {};
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Relative paths of every file under folder, sorted.
inline QStringList filesUnder(const QString &folder)
{
    QStringList files;
    const QDir base(folder);
    QList<QDir> pending { base };
    while (!pending.isEmpty()) {
        const QDir dir = pending.takeFirst();
        const QFileInfoList entries
            = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QFileInfo &info : entries) {
            if (info.isDir())
                pending.append(QDir(info.absoluteFilePath()));
            else
                files.append(base.relativeFilePath(info.absoluteFilePath()));
        }
    }
    files.sort();
    return files;
}

// Bytes that deflate cannot shrink, reproducible from the seed.
inline QByteArray noise(int size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = seed;
    for (int i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

} // namespace DocumentTesting

Q_DECLARE_METATYPE(DocumentTesting::RawEntry)
