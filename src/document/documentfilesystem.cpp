/*
 * Stores images in a temporary folder that is removed with the object. absolutePath() turns a
 * relative path into a real one, or an empty string when it would leave the folder, and addImage()
 * picks its target through it, so storing obeys the same check.
 */
#include "document/documentfilesystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QTemporaryDir>

DocumentFileSystem::DocumentFileSystem(QObject *parent)
    : QObject(parent)
    , m_folder(std::make_unique<QTemporaryDir>())
{
}

DocumentFileSystem::~DocumentFileSystem() = default;

QString DocumentFileSystem::folder() const
{
    return m_folder->isValid() ? m_folder->path() : QString();
}

QString DocumentFileSystem::absolutePath(const QString &relativePath, bool createFolder) const
{
    const QString root = folder();
    if (root.isEmpty() || relativePath.isEmpty())
        return QString();

    // Relative paths come from document files: none may reach outside the folder.
    const QDir rootDir(root);
    const QString path = QDir::cleanPath(rootDir.absoluteFilePath(relativePath));
    // The dots are resolved before this test, so ../x fails. The slash after the root also turns
    // away a sibling: /tmp/ab for the root /tmp/a.
    if (!path.startsWith(QDir::cleanPath(root) + QLatin1Char('/')))
        return QString();

    if (createFolder)
        QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

QString DocumentFileSystem::addImage(const QString &fromFile, const QString &toRelativePath,
    const QSize &maxSize, bool replaceExisting)
{
    const QString root = QDir::cleanPath(folder()) + QLatin1Char('/');
    const QString source = QDir::cleanPath(QFileInfo(fromFile).absoluteFilePath());
    if (!fromFile.isEmpty() && source.startsWith(root) && QFileInfo::exists(source))
        return source.mid(root.length());

    const QString target = absolutePath(toRelativePath, true);
    if (target.isEmpty())
        return QString();

    QImage image(fromFile);
    if (image.isNull()) {
        QFile::remove(target);
        return QString();
    }

    if (QFileInfo::exists(target) && !replaceExisting)
        return toRelativePath;

    // With maxSize 800x600 a 1600x900 image becomes 800x450; a smaller one is not enlarged, and an
    // invalid size turns scaling off.
    if (maxSize.isValid() && (image.width() > maxSize.width() || image.height() > maxSize.height()))
        image = image.scaled(maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    // QSaveFile replaces the target only at commit(), so a failed write leaves the earlier image.
    QSaveFile file(target);
    const QByteArray format = QFileInfo(target).suffix().toLatin1();
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, format.constData())
        || !file.commit())
        return QString();
    return toRelativePath;
}
