#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// A file attached to an object of the document; the file itself is stored in
// the document container. This first form records the stored copy's path and
// kind; opening, MIME types and user data join it with the notebook.
class Attachment : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    enum Type { Photo = 0, Video = 1, Audio = 2, Document = 3 };
    Q_ENUM(Type)

    Q_INVOKABLE explicit Attachment(QObject *parent = nullptr);
    ~Attachment() override;

    Q_PROPERTY(Type type READ type NOTIFY typeChanged)
    Type type() const { return m_type; }

    Q_PROPERTY(bool featured READ isFeatured WRITE setFeatured NOTIFY featuredChanged)
    void setFeatured(bool value);
    bool isFeatured() const { return m_featured; }

    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    void setTitle(const QString &value);
    QString title() const { return m_title; }

    // The stored copy's path inside the container, as it was set.
    Q_PROPERTY(QString filePath READ filePath NOTIFY filePathChanged)
    QString filePath() const { return m_filePath; }
    // Set once: stores path when it names an existing, readable file, either
    // as it is or resolved inside the document container.
    void setFilePath(const QString &path);

    // Local-file URL of the stored copy.
    Q_PROPERTY(QUrl fileSource READ fileSource NOTIFY filePathChanged)
    QUrl fileSource() const { return m_fileSource; }

    // The kind of a file by its suffix.
    static Type determineType(const QString &fileName);

signals:
    void aboutToDelete(Attachment *attachment);
    void typeChanged();
    void featuredChanged();
    void titleChanged();
    void filePathChanged();
    void attachmentModified();

private:
    Type m_type = Document;
    bool m_featured = false;
    QString m_title;
    QString m_filePath;
    QUrl m_fileSource;
};
