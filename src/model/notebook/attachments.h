#pragma once

#include "core/qobjectlistmodel.h"
#include "core/qobjectserializer.h"
#include "model/notebook/attachment.h"

#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QFileInfo;
class QMimeDatabase;
class QTimer;

// The files attached to one owner (a scene, a break, the structure, a
// character, a note, ...), each a child of the list. Including a file copies
// it into the document container; removing one deletes its stored copy. The
// featured attachment is the featured one nearest the end, evaluated once per
// pass of the event loop. GUI thread only.
#ifdef Q_MOC_RUN
class Attachments : public AbstractQObjectListModel, public QObjectSerializer::Interface
#else
class Attachments : public QObjectListModel<Attachment *>, public QObjectSerializer::Interface
#endif
{
    Q_OBJECT
    Q_INTERFACES(QObjectSerializer::Interface)
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    enum AllowedType {
        PhotosOnly = 1,
        VideosOnly = 2,
        AudioOnly = 4,
        MediaOnly = 7,
        NoMedia = 8,
        DocumentsOfAnyType = 15
    };
    Q_ENUM(AllowedType)

    Q_INVOKABLE explicit Attachments(QObject *parent = nullptr);
    ~Attachments() override;

    Q_PROPERTY(AllowedType allowedType READ allowedType NOTIFY allowedTypeChanged)
    AllowedType allowedType() const { return DocumentsOfAnyType; }

    // File-dialog name filters for the views.
    Q_PROPERTY(QStringList nameFilters READ nameFilters NOTIFY nameFiltersChanged)
    QStringList nameFilters() const { return QStringList(); }

    Q_PROPERTY(Attachment *featuredAttachment READ featuredAttachment NOTIFY
            featuredAttachmentChanged STORED false)
    Attachment *featuredAttachment() const { return m_featuredAttachment; }

    Q_PROPERTY(int attachmentCount READ attachmentCount NOTIFY attachmentCountChanged)
    int attachmentCount() const { return objectCount(); }

    // includeAttachment of a local file's path; null for any other URL.
    Q_INVOKABLE Attachment *includeAttachmentFromFileUrl(const QUrl &fileUrl);
    // Copies a readable local file into the container and appends an
    // attachment for it; null when the file is refused or cannot be copied.
    Q_INVOKABLE Attachment *includeAttachment(const QString &filePath);
    // Deletes the stored copy and then the attachment. An attachment whose
    // stored copy is gone (or was never there) is removed as well; one whose
    // copy cannot be deleted stays.
    Q_INVOKABLE void removeAttachment(Attachment *ptr);
    Q_INVOKABLE Attachment *attachmentAt(int index) const { return at(index); }
    Q_INVOKABLE Attachment *firstAttachment() const { return first(); }
    Q_INVOKABLE Attachment *lastAttachment() const { return last(); }
    // removeAttachment for every attachment, the last one first.
    Q_INVOKABLE void removeAllAttachments();

    // Moves every attachment of other into this list.
    void includeAttachments(const Attachments *other);

    // Whether a readable regular file is of a kind that allowed accepts.
    static bool canAllow(const QFileInfo &fileInfo, int allowed);
    // The process-wide MIME database.
    static const QMimeDatabase &mimeDatabase();

    // QObjectSerializer::Interface: the attachments under "#data".
    void serializeToJson(QJsonObject &json) override;
    void deserializeFromJson(const QJsonObject &json) override;

signals:
    void allowedTypeChanged();
    void nameFiltersChanged();
    void featuredAttachmentChanged();
    void attachmentCountChanged();
    void attachmentsModified();

private:
    // Appends a complete attachment; an incomplete one is deleted later.
    void addAttachment(Attachment *ptr);
    void connectAttachment(Attachment *ptr);
    void onAttachmentAboutToDelete(Attachment *ptr);
    void evaluateFeaturedAttachmentLater();
    void evaluateFeaturedAttachment();

    Attachment *m_featuredAttachment = nullptr;
    QTimer *m_featuredTimer = nullptr;
};
