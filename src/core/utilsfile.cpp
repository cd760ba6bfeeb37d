#include "utilsfile.h"

#include "core/applicationservices.h"
#include "core/filesystemlook.h"
#include "utilsinstance.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

#include <filesystem>
#include <memory>
#include <system_error>

namespace Utils {

namespace {

constexpr int MaximumNameLength = 255;
// How long look() holds its caller for the answer.
constexpr int FileLookWait = 100;

bool isInvalidFileNameCharacter(QChar ch)
{
    static const QString invalid = QStringLiteral("\\/:*?\"<>|");
    return ch.unicode() < 32 || invalid.contains(ch);
}

bool isReservedDeviceName(const QString &name)
{
    static const QStringList reserved = [] {
        QStringList names = { QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                              QStringLiteral("NUL") };
        for (int i = 1; i <= 9; ++i) {
            names << QStringLiteral("COM%1").arg(i);
            names << QStringLiteral("LPT%1").arg(i);
        }
        return names;
    }();
    return reserved.contains(name.toUpper());
}

// Removes trailing dots; true when any was removed.
bool chopTrailingDots(QString &name)
{
    bool changed = false;
    while (!name.isEmpty() && name.endsWith(QLatin1Char('.'))) {
        name.chop(1);
        changed = true;
    }
    return changed;
}

// Copies the bytes atomically; a new target gets the permissions of the umask.
bool writeCopy(const QString &fromFilePath, const QString &toFilePath)
{
    // Not QFile::copy: that gives the copy the source's permissions, and the source is
    // often a temporary file only its owner may read.
    QFile source(fromFilePath);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QSaveFile target(toFilePath);
    if (!target.open(QIODevice::WriteOnly))
        return false;
    constexpr qint64 chunkSize = 1024 * 1024;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(chunkSize);
        if (chunk.isEmpty() || !File::writeWhole(&target, chunk)) {
            target.cancelWriting();
            return false;
        }
    }
    return target.commit();
}

} // namespace

File::File(QObject *parent) : QObject(parent) { }

File *File::create(QQmlEngine *, QJSEngine *)
{
    return processInstance<File>();
}

bool File::write(const QString &fileName, const QString &content)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("Cannot write %s: %s", qPrintable(fileName), qPrintable(file.errorString()));
        return false;
    }
    const QByteArray bytes = content.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        qWarning("Cannot write %s: %s", qPrintable(fileName), qPrintable(file.errorString()));
        file.cancelWriting();
        return false;
    }
    return true;
}

void File::revealOnDesktop(const QString &path)
{
    ApplicationServices::instance()->revealFileOnDesktop(path);
}

void File::announceSaved(const QString &path)
{
    ApplicationServices::instance()->announceSavedFile(path);
}

QString File::copyToFolder(const QString &fromFilePath, const QString &toFolder)
{
    const QFileInfo source(fromFilePath);
    if (source.isDir() || !source.isReadable() || source.isSymLink())
        return QString();

    const QFileInfo folderInfo(toFolder);
    QString target = folderInfo.isDir()
            ? QDir(folderInfo.absoluteFilePath()).absoluteFilePath(source.fileName())
            : folderInfo.absoluteFilePath();

    // Sanitise before looking for a free name, so the name tried is the one copied to.
    target = sanitiseFileName(target);

    int n = 1;
    while (QFileInfo::exists(target)) {
        const QFileInfo tried(target);
        QString name = tried.completeBaseName() + QLatin1Char(' ') + QString::number(n);
        if (!tried.suffix().isEmpty())
            name += QLatin1Char('.') + tried.suffix();
        target = tried.absoluteDir().absoluteFilePath(name);
        ++n;
    }

    // A folder that a fresh home lacks (the downloads folder) is no reason to fail.
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return QString();
    return writeCopy(source.absoluteFilePath(), target) ? target : QString();
}

QString File::makeFolder(const QString &path)
{
    std::error_code error;
    std::filesystem::create_directories(QFile(path).filesystemFileName(), error);
    return error ? QString::fromLocal8Bit(error.message()) : QString();
}

QString File::completeBaseName(const QString &path)
{
    return QFileInfo(path).completeBaseName();
}

QString File::neighbouringFilePath(const QString &filePath, const QString &nfileName)
{
    return QFileInfo(filePath).absoluteDir().absoluteFilePath(nfileName);
}

QString File::path(const QString &name)
{
    return QFileInfo(name).absolutePath();
}

QString File::read(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();

    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (!decoder.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

namespace {

// bytes in units of unit bytes, with the unit's name: whole, or rounded up with the fewest
// decimals (one at least) that keep it from reading as a whole number, so that a size just
// under a limit of whole units reads under it and one just past it reads past it.
QString sizeInUnits(qint64 bytes, qint64 unit, const char *name, int mostDecimals)
{
    if (bytes % unit == 0)
        return QStringLiteral("%1 %2").arg(bytes / unit).arg(QLatin1String(name));
    qint64 scale = 1;
    for (int decimals = 1; decimals <= mostDecimals; ++decimals) {
        scale *= 10;
        const qint64 scaled = (bytes * scale + unit - 1) / unit;
        if (scaled % scale != 0 || decimals == mostDecimals)
            return QStringLiteral("%1.%2 %3")
                .arg(scaled / scale)
                .arg(scaled % scale, decimals, 10, QLatin1Char('0'))
                .arg(QLatin1String(name));
    }
    return QString();
}

} // namespace

QString File::sizeInMiB(qint64 bytes)
{
    // A byte is a millionth of a mebibyte: seven decimals tell any two sizes apart.
    return sizeInUnits(bytes, 1024 * 1024, "MiB", 7);
}

QString File::sizeText(qint64 bytes)
{
    constexpr qint64 kibibyte = 1024;
    if (bytes == 1)
        return QStringLiteral("1 byte");
    if (bytes < kibibyte)
        return QStringLiteral("%1 bytes").arg(bytes);
    if (bytes < kibibyte * kibibyte)
        return sizeInUnits(bytes, kibibyte, "KiB", 4);
    return sizeInMiB(bytes);
}

qint64 File::utf8Size(QStringView text)
{
    qint64 size = 0;
    for (const QChar c : text)
        size += c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 ? 2 : c.isSurrogate() ? 2 : 3;
    return size;
}

FileInfo File::info(const QString &path)
{
    return FileInfo(QFileInfo(path));
}

FileInfo File::look(const QString &path)
{
    struct LooksOut
    {
        QMutex mutex;
        QSet<QString> paths;
    };
    // Never destroyed: a look may end after the program's statics have gone.
    static LooksOut *const out = new LooksOut;
    if (path.isEmpty())
        return info(path);
    {
        const QMutexLocker locker(&out->mutex);
        if (out->paths.contains(path))
            return FileInfo::unanswered(path);
        out->paths.insert(path);
    }
    const std::optional<FileInfo> found = FileSystemLook::findAwhile(
        path,
        [](const QString &asked) {
            const FileInfo facts = FileInfo::read(QFileInfo(asked));
            const QMutexLocker locker(&out->mutex);
            out->paths.remove(asked);
            return facts;
        },
        FileLookWait);
    return found ? *found : FileInfo::unanswered(path);
}

bool File::writeWhole(QIODevice *device, const char *data, qint64 size)
{
    qint64 written = 0;
    while (written < size) {
        const qint64 count = device->write(data + written, size - written);
        if (count <= 0)
            return false;
        written += count;
    }
    return true;
}

QString File::sanitiseFileName(const QString &filePath, QSet<QChar> *removedCharacters)
{
    const QFileInfo info(filePath);
    QString name = info.completeBaseName();
    bool changed = false;

    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        const QChar ch = name.at(i);
        if (ch.isLetterOrNumber() || !isInvalidFileNameCharacter(ch))
            continue;
        name.remove(i, 1);
        if (removedCharacters)
            removedCharacters->insert(ch);
        changed = true;
    }

    name = name.trimmed();
    if (chopTrailingDots(name))
        changed = true;

    if (isReservedDeviceName(name)) {
        name += QLatin1Char('_');
        changed = true;
    }

    // The file system counts the whole name, suffix included, in the bytes
    // of its own encoding.
    const QString suffix = info.suffix();
    const qsizetype suffixBytes = suffix.isEmpty() ? 0 : QFile::encodeName(suffix).size() + 1;
    const qsizetype available = qMax<qsizetype>(1, MaximumNameLength - suffixBytes);
    if (QFile::encodeName(name).size() > available) {
        qsizetype length = 0;
        qsizetype bytes = 0;
        while (length < name.size()) {
            // Never split a surrogate pair.
            const qsizetype step = name.at(length).isHighSurrogate() ? 2 : 1;
            const qsizetype more = QFile::encodeName(name.mid(length, step)).size();
            if (bytes + more > available)
                break;
            bytes += more;
            length += step;
        }
        name = name.left(length).trimmed();
        chopTrailingDots(name);
        changed = true;
    }

    if (name.isEmpty()) {
        name = QStringLiteral("untitled");
        changed = true;
    }

    if (!changed)
        return filePath;

    const QString fileName = suffix.isEmpty() ? name : name + QLatin1Char('.') + suffix;
    return info.absoluteDir().absoluteFilePath(fileName);
}

} // namespace Utils

#include "moc_utilsfile.cpp"
