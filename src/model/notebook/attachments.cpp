/*
 * Keeps one owner's attachments in step with their stored copies in the document container. A path
 * or URL is checked, copied into the container and wrapped in an attachment, which joins the list
 * only when its fields are complete; loading builds the attachments from JSON and assigns them
 * together. Both routes hook up the attachment's signals, so one that announces its deletion is
 * taken out of the list. Row, data and count changes meet in attachmentsModified, which also
 * schedules a new choice of the featured attachment.
 */
#include "model/notebook/attachments.h"

#include "core/documentfilesystem.h"
#include "model/modeldocument.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QMimeDatabase>
#include <QTimer>

Attachments::Attachments(QObject *parent)
    : QObjectListModel<Attachment *>(parent)
{
    connect(this, &QAbstractItemModel::rowsMoved, this, &Attachments::attachmentsModified);
    connect(this, &QAbstractItemModel::dataChanged, this, &Attachments::attachmentsModified);
    connect(this, &Attachments::objectCountChanged, this, &Attachments::attachmentsModified);
    connect(this, &Attachments::objectCountChanged, this, &Attachments::attachmentCountChanged);
    connect(this, &Attachments::attachmentsModified, this,
        &Attachments::evaluateFeaturedAttachmentLater);
}

Attachments::~Attachments() = default;

const QMimeDatabase &Attachments::mimeDatabase()
{
    static const QMimeDatabase database;
    return database;
}

Attachment *Attachments::includeAttachmentFromFileUrl(const QUrl &fileUrl)
{
    if (!fileUrl.isLocalFile())
        return nullptr;
    return includeAttachment(fileUrl.toLocalFile());
}

Attachment *Attachments::includeAttachment(const QString &filePath)
{
    if (filePath.isEmpty())
        return nullptr;

    const QFileInfo source(filePath);
    // allowedType() is DocumentsOfAnyType here, so a file's kind does not refuse it; canAllow
    // still turns away directories, which can exist and be readable.
    if (!source.exists() || !source.isReadable() || !canAllow(source, allowedType()))
        return nullptr;

    const QMimeType mimeType = mimeDatabase().mimeTypeForFile(source);
    if (!mimeType.isValid())
        return nullptr;

    // A file already inside the container comes back absolute; keep paths
    // relative to the container.
    DocumentFileSystem *container = ModelDocument::instance()->fileSystem();
    QString storedPath = container->add(source.absoluteFilePath(), QStringLiteral("attachments"));
    if (QDir::isAbsolutePath(storedPath))
        storedPath = container->relativePath(storedPath);

    auto *attachment = new Attachment(this);
    attachment->setTitle(source.completeBaseName());
    attachment->setMimeType(mimeType.name());
    // A path is taken only when its file can be found, so a copy that failed leaves filePath empty
    // and addAttachment then discards the object.
    attachment->setFilePath(storedPath);
    attachment->setOriginalFileName(source.fileName());
    attachment->setType(Attachment::determineType(source));

    addAttachment(attachment);
    // addAttachment may have refused the object and scheduled its deletion, so membership decides
    // whether the caller gets a pointer.
    return contains(attachment) ? attachment : nullptr;
}

void Attachments::addAttachment(Attachment *ptr)
{
    if (ptr == nullptr || contains(ptr))
        return;

    if (ptr->filePath().isEmpty() || ptr->title().isEmpty() || ptr->originalFileName().isEmpty()
        || ptr->mimeType().isEmpty()) {
        // Deletion waits for the event loop because includeAttachment still uses the pointer after
        // this call.
        ptr->deleteLater();
        return;
    }

    ptr->setParent(this);
    connectAttachment(ptr);
    evaluateFeaturedAttachmentLater();
    append(ptr);
}

void Attachments::connectAttachment(Attachment *ptr)
{
    connect(ptr, &Attachment::aboutToDelete, this, &Attachments::onAttachmentAboutToDelete);
    connect(ptr, &Attachment::attachmentModified, this, &Attachments::attachmentsModified);
}

// Runs while the attachment is being destroyed. The featured pointer is cleared at once instead of
// by the timer, since until the timer fires readers would get a dangling pointer.
void Attachments::onAttachmentAboutToDelete(Attachment *ptr)
{
    disconnect(ptr, nullptr, this, nullptr);
    remove(ptr);
    if (m_featuredAttachment == ptr) {
        m_featuredAttachment = nullptr;
        emit featuredAttachmentChanged();
    }
    evaluateFeaturedAttachmentLater();
}

void Attachments::removeAttachment(Attachment *ptr)
{
    if (ptr == nullptr || !contains(ptr))
        return;

    // An entry whose stored copy is gone can still be removed.
    if (ptr->hasAttachedFile() && !ptr->removeAttachedFile())
        return;
    // The destructor emits aboutToDelete, and that handler takes the row out of the list. The
    // stored copy goes first, so a failed deletion leaves the entry and its file together.
    delete ptr;
}

void Attachments::removeAllAttachments()
{
    // Going from the end keeps the remaining row numbers valid, even when an attachment stays
    // because its copy could not be deleted.
    for (int row = size() - 1; row >= 0; --row)
        removeAttachment(at(row));
}

void Attachments::includeAttachments(const Attachments *other)
{
    if (other == nullptr || other == this)
        return;
    const QList<Attachment *> attachments = other->list();
    for (Attachment *attachment : attachments)
        addAttachment(attachment);
}

bool Attachments::canAllow(const QFileInfo &fileInfo, int allowed)
{
    if (!fileInfo.exists() || !fileInfo.isFile() || !fileInfo.isReadable())
        return false;
    if (allowed == DocumentsOfAnyType)
        return true;

    // Each kind maps to one bit. A video gives 2, so MediaOnly (7 & 2 = 2) accepts it and
    // PhotosOnly (1 & 2 = 0) refuses it; a plain document gives 8, which MediaOnly refuses.
    int flag = NoMedia;
    switch (Attachment::determineType(fileInfo)) {
    case Attachment::Photo:
        flag = PhotosOnly;
        break;
    case Attachment::Video:
        flag = VideosOnly;
        break;
    case Attachment::Audio:
        flag = AudioOnly;
        break;
    case Attachment::Document:
        flag = NoMedia;
        break;
    }
    return (allowed & flag) != 0;
}

void Attachments::serializeToJson(QJsonObject &json)
{
    // An empty list writes no key, which deserializeFromJson reads back as nothing to load.
    if (isEmpty())
        return;
    QJsonArray data;
    for (Attachment *attachment : list())
        data.append(QObjectSerializer::toJson(attachment));
    json.insert(QStringLiteral("#data"), data);
}

void Attachments::deserializeFromJson(const QJsonObject &json)
{
    const QJsonArray data = json.value(QStringLiteral("#data")).toArray();
    if (data.isEmpty())
        return;

    QList<Attachment *> loaded;
    for (const QJsonValue &item : data) {
        auto *attachment = new Attachment(this);
        if (QObjectSerializer::fromJson(item.toObject(), attachment))
            loaded.append(attachment);
        else
            delete attachment;
    }

    // A list that already has entries keeps them and the loaded objects are dropped. They are not
    // connected yet, so deleting them does not reach onAttachmentAboutToDelete.
    if (!isEmpty()) {
        qDeleteAll(loaded);
        return;
    }
    for (Attachment *attachment : std::as_const(loaded)) {
        attachment->setParent(this);
        connectAttachment(attachment);
    }
    assign(loaded);
    evaluateFeaturedAttachmentLater();
}

void Attachments::evaluateFeaturedAttachmentLater()
{
    if (m_featuredTimer == nullptr) {
        m_featuredTimer = new QTimer(this);
        m_featuredTimer->setSingleShot(true);
        m_featuredTimer->setInterval(0);
        connect(m_featuredTimer, &QTimer::timeout, this, &Attachments::evaluateFeaturedAttachment);
    }
    // Restarting the pending timer folds a burst of changes into one evaluation.
    m_featuredTimer->start();
}

void Attachments::evaluateFeaturedAttachment()
{
    Attachment *featured = nullptr;
    // Scanning from the end lets the last featured one win: with rows 1 and 4 featured, row 4 is
    // chosen. With none featured the result is null.
    for (int row = size() - 1; row >= 0; --row) {
        if (at(row)->isFeatured()) {
            featured = at(row);
            break;
        }
    }
    if (m_featuredAttachment == featured)
        return;
    m_featuredAttachment = featured;
    emit featuredAttachmentChanged();
}

#include "moc_attachments.cpp"
