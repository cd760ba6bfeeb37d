#pragma once

#include "core/qobjectserializer.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QFileInfo;

// A file attached to an object of the document. The file itself is a copy
// stored in the document container under "attachments/"; the attachment
// records that copy's container-relative path, the name and MIME type of the
// file that was attached, and its kind. A child of its Attachments list.
//
// Stored paths never leave the container: a path read from a document is
// taken only when it is relative and names a file inside the container.
// Destroying an attachment keeps its stored file; the container drops files
// nobody claims at the next save. GUI thread only.
class Attachment : public QObject, public QObjectSerializer::Interface
{
    Q_OBJECT
    Q_INTERFACES(QObjectSerializer::Interface)
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    enum Type { Photo = 0, Video = 1, Audio = 2, Document = 3 };
    Q_ENUM(Type)

    Q_INVOKABLE explicit Attachment(QObject *parent = nullptr);
    // Deletes the anonymous copy, then announces aboutToDelete(this).
    ~Attachment() override;

    // Decided from the file suffix.
    Q_PROPERTY(Type type READ type NOTIFY typeChanged)
    Type type() const { return m_type; }

    Q_PROPERTY(bool featured READ isFeatured WRITE setFeatured NOTIFY featuredChanged)
    void setFeatured(bool value);
    bool isFeatured() const { return m_featured; }

    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    void setTitle(const QString &value);
    QString title() const { return m_title; }

    // Name, with suffix, of the file that was attached.
    Q_PROPERTY(QString originalFileName READ originalFileName NOTIFY originalFileNameChanged)
    QString originalFileName() const { return m_originalFileName; }

    // The stored copy's path as it was set, relative to the container.
    Q_PROPERTY(QString filePath READ filePath NOTIFY filePathChanged)
    QString filePath() const { return m_filePath; }

    // Local-file URL of the stored copy.
    Q_PROPERTY(QUrl fileSource READ fileSource NOTIFY filePathChanged)
    QUrl fileSource() const { return m_fileSource; }

    Q_PROPERTY(QString mimeType READ mimeType NOTIFY mimeTypeChanged)
    QString mimeType() const { return m_mimeType; }

    // Free data of the views.
    Q_PROPERTY(QJsonObject userData READ userData WRITE setUserData NOTIFY userDataChanged)
    void setUserData(const QJsonObject &value);
    QJsonObject userData() const { return m_userData; }

    // Opens the stored copy itself with the desktop's default application.
    Q_INVOKABLE void openAttachmentInPlace();
    // Opens a throw-away copy (named after originalFileName, in a temporary
    // folder of the process) so that changes do not reach the document; falls
    // back to the stored copy.
    Q_INVOKABLE void openAttachmentAnonymously();

    // Photo, Video or Audio by the lower-cased suffix; Document otherwise.
    static Type determineType(const QFileInfo &fileInfo);

    // Deletes the stored copy inside the container; false for an empty path,
    // a path outside the container or a failed deletion.
    bool removeAttachedFile();
    // Whether the stored copy is still there.
    bool hasAttachedFile() const;

    // QObjectSerializer::Interface
    void serializeToJson(QJsonObject &json) override;
    void deserializeFromJson(const QJsonObject &json) override;

signals:
    void aboutToDelete(Attachment *attachment);
    void typeChanged();
    void featuredChanged();
    void titleChanged();
    void originalFileNameChanged();
    void filePathChanged();
    void mimeTypeChanged();
    void userDataChanged();
    void attachmentModified();

private:
    friend class Attachments;
    friend class AttachmentsDropArea;

    // Set once: taken when a file of exactly that path exists, or when it
    // resolves to an existing, readable file inside the container.
    void setFilePath(const QString &path);
    void setMimeType(const QString &value);
    void setOriginalFileName(const QString &value);
    void setType(Type value);
    // The stored copy's absolute path; empty when it is not in the container.
    QString storedFilePath() const;
    QString anonymousCopyPath() const;

    Type m_type = Document;
    bool m_featured = false;
    QString m_title;
    QString m_originalFileName;
    QString m_filePath;
    QUrl m_fileSource;
    QString m_mimeType;
    QJsonObject m_userData;
    QString m_anonymousFilePath;
    QMetaObject::Connection m_auctionConnection;
};
