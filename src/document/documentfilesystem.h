#pragma once

#include <QObject>
#include <QSize>
#include <QString>

#include <memory>

class QTemporaryDir;

// The document's container of stored files (photos, annotation images,
// attachments), addressed by paths relative to its folder. This first form
// keeps the files in a temporary folder for the life of the object; reading
// and writing the container file joins it with document storage.
class DocumentFileSystem : public QObject
{
    Q_OBJECT

public:
    explicit DocumentFileSystem(QObject *parent = nullptr);
    ~DocumentFileSystem() override;

    // The folder that holds the stored files.
    QString folder() const;

    // The absolute path of relativePath inside the folder; with createFolder
    // its parent folders are made. Empty for a path that would lead out of
    // the folder.
    QString absolutePath(const QString &relativePath, bool createFolder = false) const;

    // Stores the image of fromFile under toRelativePath, scaled down to fit
    // maxSize keeping its proportions, in the format of the path's suffix, and
    // answers the relative path. A file already in the container answers its
    // own relative path. An image that cannot be loaded removes the file at
    // toRelativePath and answers an empty string.
    QString addImage(const QString &fromFile, const QString &toRelativePath, const QSize &maxSize,
        bool replaceExisting);

signals:
    // Emitted for every stored file before a save; a file whose claim count
    // stays 0 is not kept.
    void auction(const QString &path, int *claims);

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};
