#pragma once

#include <QFileInfo>
#include <QImage>
#include <QJsonObject>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A summary of one document file, read without opening it as the current document: names,
// size, document id, title-page texts, scene count and a cover thumbnail of at most 512 x 512.
// Both loaders touch only the file and a container of their own, so they may run on pool
// threads.
class QueldaFileInfo
{
    Q_GADGET
    QML_VALUE_TYPE(queldaFileInfo)

    Q_PROPERTY(QString filePath MEMBER filePath CONSTANT)
    Q_PROPERTY(QString fileName MEMBER fileName CONSTANT)
    Q_PROPERTY(QString baseFileName MEMBER baseFileName CONSTANT)
    Q_PROPERTY(qint64 fileSize MEMBER fileSize CONSTANT)
    Q_PROPERTY(QFileInfo fileInfo MEMBER fileInfo CONSTANT)
    Q_PROPERTY(QString documentId MEMBER documentId CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(QString author MEMBER author CONSTANT)
    Q_PROPERTY(QString logline MEMBER logline CONSTANT)
    Q_PROPERTY(QString version MEMBER version CONSTANT)
    Q_PROPERTY(QImage coverPageImage MEMBER coverPageImage CONSTANT)
    Q_PROPERTY(bool hasCoverPage MEMBER hasCoverPage CONSTANT)
    Q_PROPERTY(int sceneCount MEMBER sceneCount CONSTANT)
    Q_PROPERTY(bool valid READ isValid CONSTANT)

public:
    QString filePath;
    QString fileName;
    QString baseFileName;
    qint64 fileSize = 0;
    QFileInfo fileInfo;
    QString documentId;
    QString title;
    QString subtitle;
    QString author;
    QString logline;
    QString version;
    QImage coverPageImage;
    bool hasCoverPage = false;
    int sceneCount = 0;

    // Paths, names and document id are all set and the file exists.
    bool isValid() const;

    // Reads the summary from the file through readSummary(). A file that is no readable
    // document gives the default value; a header that cannot be decoded leaves the document
    // fields empty.
    static QueldaFileInfo load(const QFileInfo &info);
    static QueldaFileInfo load(const QString &filePath) { return load(QFileInfo(filePath)); }

    // Only what the path itself tells (path and names), without asking the file system, whose
    // folder may stall; never valid.
    static QueldaFileInfo fromPath(const QString &filePath);

    // Only what the file system tells; never valid.
    static QueldaFileInfo quickLoad(const QFileInfo &info);
    static QueldaFileInfo quickLoad(const QString &filePath)
    {
        return quickLoad(QFileInfo(filePath));
    }

    // Reads a document file's header as JSON and, when cover is given, its cover photo, without
    // unpacking its stored files: of a ZIP document only those two entries are read, into
    // memory, each under a fixed cap; the older forms are unpacked by a container of its own.
    // False when the file holds no readable document. Safe on pool threads.
    static bool readSummary(const QFileInfo &info, QJsonObject *header, QImage *cover = nullptr);

    // Whether two QFileInfos name one file: equal absolute paths, or two existing paths that
    // lead to one file. Unlike QFileInfo's own comparison, two default values are the same
    // file and two missing files with different paths are not.
    static bool sameFile(const QFileInfo &a, const QFileInfo &b);

    // Cover images compare by size only.
    bool operator==(const QueldaFileInfo &other) const;
    bool operator!=(const QueldaFileInfo &other) const { return !(*this == other); }

private:
    static bool accepts(const QFileInfo &info);
    void setFileFields(const QFileInfo &info);
    void setDocumentFields(const QJsonObject &json);
    void setCover(const QImage &cover);
};

Q_DECLARE_METATYPE(QueldaFileInfo)
