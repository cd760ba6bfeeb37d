/*
 * Holds one QFileInfo and rebuilds it whenever a part of its path is replaced. The part setters
 * join the new part with the remaining ones into a whole path and pass it to setFileInfo, the only
 * place that stores a path and emits fileInfoChanged. There the old and new paths are compared,
 * first as text and then by a key that may need the file system.
 */
#include "core/basicfileinfo.h"

namespace {

QString basicFileInfoKey(const QFileInfo &info)
{
    if (info.filePath().isEmpty())
        return QString();
    if (info.exists()) {
        // Resolves symbolic links, so two spellings of one existing file give the same key. It is
        // empty if the file vanished after the check above; the absolute path then serves.
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
    }
    return info.absoluteFilePath();
}

// Paths spelled alike, or one of them empty, are told apart without asking the file system:
// the file's folder may stall (a network folder whose server hangs), and the window asks for
// the parts of such a path (the quit's question names the document's file).
bool basicFileInfoSame(const QFileInfo &a, const QFileInfo &b)
{
    if (a.filePath().isEmpty() || b.filePath().isEmpty())
        return a.filePath().isEmpty() == b.filePath().isEmpty();
    if (a.absoluteFilePath() == b.absoluteFilePath())
        return true;
    return basicFileInfoKey(a) == basicFileInfoKey(b);
}

} // namespace

BasicFileInfo::BasicFileInfo(QObject *parent)
    : QObject(parent)
{
}

BasicFileInfo::~BasicFileInfo() = default;

QString BasicFileInfo::absoluteFilePath() const
{
    return isEmpty() ? QString() : m_fileInfo.absoluteFilePath();
}

QString BasicFileInfo::absolutePath() const
{
    return isEmpty() ? QString() : m_fileInfo.absolutePath();
}

void BasicFileInfo::setFileInfo(const QFileInfo &info)
{
    // The stored spelling stays when info reaches the same file through a link.
    if (basicFileInfoSame(m_fileInfo, info))
        return;
    m_fileInfo = info;
    emit fileInfoChanged();
}

void BasicFileInfo::setAbsoluteFilePath(const QString &value)
{
    setFileInfo(value.isEmpty() ? QFileInfo() : QFileInfo(value));
}

void BasicFileInfo::setAbsolutePath(const QString &value)
{
    if (isEmpty() || value.isEmpty() || value == absolutePath())
        return;
    setFileInfo(QFileInfo(value + QLatin1Char('/') + fileName()));
}

void BasicFileInfo::setFileName(const QString &value)
{
    if (isEmpty() || value.isEmpty() || value == fileName())
        return;
    setFileInfo(QFileInfo(absolutePath() + QLatin1Char('/') + value));
}

void BasicFileInfo::setBaseName(const QString &value)
{
    if (isEmpty() || value.isEmpty() || value == baseName())
        return;
    // From /a/b.tar.gz, the value c gives /a/c.gz, as the base name is b.tar.
    setFileInfo(QFileInfo(absolutePath() + QLatin1Char('/') + value + QLatin1Char('.') + suffix()));
}

void BasicFileInfo::setSuffix(const QString &value)
{
    if (isEmpty() || value.isEmpty() || value == suffix())
        return;
    QString bare = value.trimmed();
    if (bare.isEmpty())
        return;
    if (bare.startsWith(QLatin1Char('.')))
        bare.remove(0, 1);
    // From /a/b.tar.gz, both zip and .zip give /a/b.tar.zip.
    setFileInfo(QFileInfo(absolutePath() + QLatin1Char('/') + baseName() + QLatin1Char('.') + bare));
}

#include "moc_basicfileinfo.cpp"
