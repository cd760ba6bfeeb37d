#include "model/notebook/attachment.h"

#include "document/documentfilesystem.h"
#include "document/queldadocument.h"

#include <QFileInfo>

Attachment::Attachment(QObject *parent)
    : QObject(parent)
{
    connect(this, &Attachment::titleChanged, this, &Attachment::attachmentModified);
    connect(this, &Attachment::filePathChanged, this, &Attachment::attachmentModified);
    connect(this, &Attachment::featuredChanged, this, &Attachment::attachmentModified);
}

Attachment::~Attachment()
{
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

void Attachment::setFilePath(const QString &path)
{
    if (path.isEmpty() || !m_filePath.isEmpty() || m_filePath == path)
        return;

    QString resolved = path;
    if (!QFileInfo::exists(resolved))
        resolved = QueldaDocument::instance()->fileSystem()->absolutePath(path);
    const QFileInfo info(resolved);
    if (resolved.isEmpty() || !info.exists() || !info.isReadable())
        return;

    m_filePath = path;
    m_fileSource = QUrl::fromLocalFile(info.absoluteFilePath());
    const Type type = determineType(path);
    if (m_type != type) {
        m_type = type;
        emit typeChanged();
    }
    emit filePathChanged();
}

Attachment::Type Attachment::determineType(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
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

#include "moc_attachment.cpp"
