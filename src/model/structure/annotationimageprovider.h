#pragma once

#include <QQuickImageProvider>

#include <memory>

class DocumentFolderPath;

// The image provider "annotation-image": stored annotation images for the
// canvas, decoded straight at a reduced width. The id is the stored name
// ("annotation/" and the file name), a slash and the widest width wanted,
// so a URL reads "image://annotation-image/annotation/12.png/300". Any other
// id, a missing file or an unreadable image gives a null image.
//
// Runs on the engine's image-loading threads, so it reads the container's
// folder from the container's thread-safe copy, never from the container.
class AnnotationImageProvider : public QQuickImageProvider
{
public:
    // Serves the current document's container.
    AnnotationImageProvider();
    explicit AnnotationImageProvider(std::shared_ptr<const DocumentFolderPath> folder);
    ~AnnotationImageProvider() override;

    static QString providerId() { return QStringLiteral("annotation-image"); }

    // requestedSize is not used: the width limit comes from the id.
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    std::shared_ptr<const DocumentFolderPath> m_folder;
};
