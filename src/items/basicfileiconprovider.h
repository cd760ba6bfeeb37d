#pragma once

#include <QFileInfo>
#include <QImage>
#include <QQuickImageProvider>

// Image provider "fileIcon": image://fileIcon/<file path> gives an icon for
// an attachment by its suffix: for photos a thumbnail of the picture, read
// from the current document's container only; otherwise the type's icon with
// the upper-case suffix written on it, drawn once per suffix per process.
// Loader threads never touch the document: the GUI thread hands the
// container folder (and the label font size) over whenever the document or
// its container changes. The cache and that state share one lock.
class BasicFileIconProvider : public QQuickImageProvider
{
public:
    // Follows the current document from now on (call on the GUI thread).
    BasicFileIconProvider();
    ~BasicFileIconProvider() override;

    static QString name();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // The icon of the file before scaling to the requested size.
    static QImage fileIcon(const QFileInfo &fileInfo);

    // The folder that photo paths are resolved in; empty resolves nothing.
    static void setContainerFolder(const QString &folder);
    static QString containerFolder();
    // Point size of the suffix written on type icons.
    static void setLabelPointSize(int pointSize);

private:
    void followDocument();
};
