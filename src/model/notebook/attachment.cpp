/*
 * Represents one file kept in the document's container, and opens it either in place or as a copy
 * in a temporary folder. setFilePath accepts a path once, resolves it through the container and
 * from then on answers the container's auction signal for it. MIME type and original name also
 * keep their first non-empty value, so an object stays with one file. The container is fetched
 * through ModelDocument::instance(), so a document class must be registered before paths are used.
 */
#include "model/notebook/attachment.h"

#include "core/documentfilesystem.h"
#include "model/modeldocument.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace {

// One folder per process for anonymous copies, removed with its content when
// the program exits.
QString anonymousFolder()
{
    // Created on first use without a lock, so calls have to stay on one thread. If the folder
    // cannot be made, the empty result leads to opening in place.
    static std::unique_ptr<QTemporaryDir> folder;
    if (folder == nullptr)
        folder = std::make_unique<QTemporaryDir>();
    return folder->isValid() ? folder->path() : QString();
}

// The last component of a name, whatever separator it was written with.
QString plainFileName(const QString &name)
{
    // Without a separator both searches give -1 and mid(0) keeps the whole name. "C:\docs\a.pdf"
    // gives "a.pdf" on every platform, while "notes/" leaves nothing and becomes "attachment".
    const qsizetype slash = qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    const QString fileName = name.mid(slash + 1);
    if (fileName.isEmpty() || fileName == u"." || fileName == u"..")
        return QStringLiteral("attachment");
    return fileName;
}

// Accepts only direct children. For the folder /tmp/x, /tmp/x/a.pdf gives "a.pdf" and passes;
// /tmp/x/sub/a.pdf contains a slash and /tmp/y/a.pdf starts with "..", so both fail. On Windows a
// path on another drive stays absolute and fails too.
bool liesIn(const QString &folder, const QString &path)
{
    const QString relative = QDir(folder).relativeFilePath(path);
    return !relative.isEmpty() && !relative.startsWith(QStringLiteral(".."))
        && !QDir::isAbsolutePath(relative) && !relative.contains(u'/');
}

DocumentFileSystem *fileSystem()
{
    return ModelDocument::instance()->fileSystem();
}

} // namespace

Attachment::Attachment(QObject *parent)
    : QObject(parent)
{
    // Changes of type and user data are not connected here, so they do not lead to
    // attachmentModified through these lines.
    connect(this, &Attachment::titleChanged, this, &Attachment::attachmentModified);
    connect(this, &Attachment::filePathChanged, this, &Attachment::attachmentModified);
    connect(this, &Attachment::mimeTypeChanged, this, &Attachment::attachmentModified);
    connect(this, &Attachment::featuredChanged, this, &Attachment::attachmentModified);
    connect(this, &Attachment::originalFileNameChanged, this, &Attachment::attachmentModified);
}

Attachment::~Attachment()
{
    if (!m_anonymousFilePath.isEmpty() && QFile::exists(m_anonymousFilePath))
        QFile::remove(m_anonymousFilePath);
    emit aboutToDelete(this);
}

void Attachment::setFeatured(bool value)
{
    if (m_featured == value)
        return;
    m_featured = value;
    emit featuredChanged();
}

void Attachment::setTitle(const QString &value)
{
    if (m_title == value)
        return;
    m_title = value;
    emit titleChanged();
}

void Attachment::setUserData(const QJsonObject &value)
{
    if (m_userData == value)
        return;
    m_userData = value;
    emit userDataChanged();
}

// The first usable path sticks. An empty, missing or unreadable one, or a second one, is ignored
// without a signal, so callers have to check filePath to learn the outcome.
void Attachment::setFilePath(const QString &path)
{
    if (path.isEmpty() || m_filePath == path || !m_filePath.isEmpty())
        return;

    // A relative path is the container's, never the working folder's.
    const QString resolved = QDir::isAbsolutePath(path) && QFileInfo::exists(path)
        ? path
        : fileSystem()->absolutePath(path);
    const QFileInfo info(resolved);
    if (resolved.isEmpty() || !info.exists() || !info.isReadable())
        return;

    // Kept in the form it was given, because the auction handler compares it with the container's
    // stored path; only m_fileSource holds the resolved location.
    m_filePath = path;
    m_fileSource = QUrl::fromLocalFile(info.absoluteFilePath());

    // Claims the stored copy before every save of the container.
    DocumentFileSystem *container = fileSystem();
    disconnect(m_auctionConnection);
    // Passing this as context makes Qt drop the connection when the attachment is destroyed, so
    // the lambda cannot run on a dead object.
    m_auctionConnection = connect(container, &DocumentFileSystem::auction, this,
        [this](const QString &storedPath, int *claims) {
            if (claims != nullptr && storedPath == m_filePath)
                ++*claims;
        });

    emit filePathChanged();
}

void Attachment::setMimeType(const QString &value)
{
    // An empty value on an empty field counts as equal and raises no signal; a different value
    // after the first is ignored. The original file name follows the same rule.
    if (m_mimeType == value || !m_mimeType.isEmpty())
        return;
    m_mimeType = value;
    emit mimeTypeChanged();
}

void Attachment::setOriginalFileName(const QString &value)
{
    if (m_originalFileName == value || !m_originalFileName.isEmpty())
        return;
    m_originalFileName = value;
    emit originalFileNameChanged();
}

void Attachment::setType(Type value)
{
    if (m_type == value)
        return;
    m_type = value;
    emit typeChanged();
}

QString Attachment::storedFilePath() const
{
    if (m_filePath.isEmpty())
        return QString();
    return fileSystem()->absolutePath(m_filePath);
}

bool Attachment::hasAttachedFile() const
{
    const QString path = storedFilePath();
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// Only the file goes. m_filePath keeps its value, and since setFilePath takes no second path, this
// object cannot be given another file.
bool Attachment::removeAttachedFile()
{
    if (storedFilePath().isEmpty())
        return false;
    return fileSystem()->remove(m_filePath);
}

void Attachment::openAttachmentInPlace()
{
    const QString path = storedFilePath();
    if (!path.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString Attachment::anonymousCopyPath() const
{
    const QString folder = anonymousFolder();
    if (folder.isEmpty())
        return QString();

    const QString fileName = plainFileName(m_originalFileName);
    const QDir dir(folder);
    QString path = QDir::cleanPath(dir.absoluteFilePath(fileName));
    // If "plan.pdf" is taken, "plan0.pdf" is tried, then "plan1.pdf", up to the first free name.
    // Only the last suffix is split off, so "a.tar.gz" becomes "a.tar0.gz".
    if (QFileInfo::exists(path)) {
        const QFileInfo info(fileName);
        const QString baseName = info.completeBaseName();
        const QString suffix = info.suffix();
        for (int counter = 0;; ++counter) {
            QString candidate = baseName + QString::number(counter);
            if (!suffix.isEmpty())
                candidate += u'.' + suffix;
            path = QDir::cleanPath(dir.absoluteFilePath(candidate));
            if (!QFileInfo::exists(path))
                break;
        }
    }
    return liesIn(folder, path) ? path : QString();
}

// Opens the copy made earlier if there is one, else makes a new one, and falls back to the stored
// file when copying or opening fails.
void Attachment::openAttachmentAnonymously()
{
    if (!m_anonymousFilePath.isEmpty()) {
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(m_anonymousFilePath)))
            return;
        // Deleting the old copy first frees its name for the new one.
        QFile::remove(m_anonymousFilePath);
        m_anonymousFilePath.clear();
    }

    const QString source = storedFilePath();
    const QString copy = anonymousCopyPath();
    // QFile::copy does not overwrite an existing file, which is why anonymousCopyPath looks for an
    // unused name.
    if (!source.isEmpty() && !copy.isEmpty() && QFile::copy(source, copy)) {
        // Remembered so that the next call reuses the copy and the destructor deletes it.
        m_anonymousFilePath = copy;
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(copy)))
            return;
    }
    m_anonymousFilePath.clear();
    openAttachmentInPlace();
}

// Goes by the last suffix alone, in any case: "IMG.JPG" is a Photo, while "a.tar.gz" and a name
// without a suffix are a Document. Whole list entries are compared, so "mp" does not match "mp4".
Attachment::Type Attachment::determineType(const QFileInfo &fileInfo)
{
    const QString suffix = fileInfo.suffix().toLower();
    const auto listed = [&suffix](const QString &list) {
        return list.split(u',', Qt::SkipEmptyParts).contains(suffix);
    };
    if (listed(QStringLiteral("jpg,bmp,png,jpeg,svg")))
        return Photo;
    if (listed(QStringLiteral("mp4,mov,avi,wmv,m4v,mpg,mpeg")))
        return Video;
    if (listed(QStringLiteral("mp3,wav,m4a,ogg,flac,aiff,au")))
        return Audio;
    return Document;
}

// The type is not written, because deserializeFromJson derives it again from the stored file's
// suffix.
void Attachment::serializeToJson(QJsonObject &json)
{
    json.insert(QStringLiteral("#filePath"), m_filePath);
    json.insert(QStringLiteral("#mimeType"), m_mimeType);
    json.insert(QStringLiteral("#originalFileName"), m_originalFileName);
}

void Attachment::deserializeFromJson(const QJsonObject &json)
{
    // Only a path inside the container is taken from a document.
    const QString path = json.value(QStringLiteral("#filePath")).toString();
    if (QDir::isRelativePath(path) && fileSystem()->contains(path))
        setFilePath(path);
    setMimeType(json.value(QStringLiteral("#mimeType")).toString());
    setOriginalFileName(json.value(QStringLiteral("#originalFileName")).toString());
    // Has to follow setFilePath. When no path was accepted, the stored path is empty and the type
    // becomes Document.
    setType(determineType(QFileInfo(storedFilePath())));
}

#include "moc_attachment.cpp"
