#include "model/notebook/attachments.h"

#include "document/documentfilesystem.h"
#include "document/queldadocument.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

Attachments::Attachments(QObject *parent)
    : QObjectListModel<Attachment *>(parent)
{
    connect(this, &Attachments::objectCountChanged, this, &Attachments::attachmentCountChanged);
    connect(this, &Attachments::attachmentCountChanged, this, &Attachments::attachmentsModified);
}

Attachments::~Attachments() = default;

Attachment *Attachments::featuredAttachment() const
{
    for (Attachment *attachment : list()) {
        if (attachment->isFeatured())
            return attachment;
    }
    return nullptr;
}

Attachment *Attachments::includeAttachment(const QString &filePath)
{
    const QFileInfo source(filePath);
    if (!source.exists() || !source.isFile() || !source.isReadable())
        return nullptr;

    DocumentFileSystem *fileSystem = QueldaDocument::instance()->fileSystem();
    const QString relativePath
        = QStringLiteral("attachments/%1.%2")
              .arg(QUuid::createUuid().toString(QUuid::WithoutBraces), source.suffix().toLower());
    const QString target = fileSystem->absolutePath(relativePath, true);
    if (target.isEmpty() || !QFile::copy(source.absoluteFilePath(), target))
        return nullptr;

    auto *attachment = new Attachment(this);
    attachment->setTitle(source.fileName());
    attachment->setFilePath(relativePath);
    append(attachment);
    return attachment;
}

void Attachments::objectInserted(Attachment *attachment)
{
    connect(attachment, &Attachment::attachmentModified, this, &Attachments::attachmentsModified);
    connect(
        attachment, &Attachment::featuredChanged, this, &Attachments::featuredAttachmentChanged);
    connect(attachment, &Attachment::aboutToDelete, this, [this](Attachment *ptr) { remove(ptr); });
}

void Attachments::objectRemoved(Attachment *attachment)
{
    if (attachment->isFeatured())
        emit featuredAttachmentChanged();
}

#include "moc_attachments.cpp"
