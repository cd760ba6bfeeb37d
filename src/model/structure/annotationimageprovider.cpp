/*
 * Turns an image id into a decoded picture by checking its three parts, building a path inside the
 * container folder and reading the file at the wanted width. The folder holder is taken once, when
 * the provider is made, and is the only state that requests share. Each failed check ends the
 * request with a null image.
 */
#include "model/structure/annotationimageprovider.h"

#include "core/documentfilesystem.h"
#include "model/modeldocument.h"

#include <QDir>
#include <QImageReader>
#include <QtMath>

namespace {

// Called from the default constructor, so the document is looked up on the thread that makes the
// provider and not on the loading threads.
std::shared_ptr<const DocumentFolderPath> currentDocumentFolderPath()
{
    ModelDocument *document = ModelDocument::instance();
    DocumentFileSystem *files = document != nullptr ? document->fileSystem() : nullptr;
    return files != nullptr ? files->sharedFolderPath() : nullptr;
}

} // namespace

AnnotationImageProvider::AnnotationImageProvider()
    : AnnotationImageProvider(currentDocumentFolderPath())
{
}

AnnotationImageProvider::AnnotationImageProvider(std::shared_ptr<const DocumentFolderPath> folder)
    : QQuickImageProvider(QQmlImageProviderBase::Image, QQmlImageProviderBase::ForceAsynchronousImageLoading)
    , m_folder(std::move(folder))
{
}

AnnotationImageProvider::~AnnotationImageProvider() = default;

QImage AnnotationImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    Q_UNUSED(requestedSize)

    const QStringList parts = id.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The id "annotation/12.png/300" splits into exactly these three parts, so a name with a
    // further slash in it is refused.
    if (parts.size() != 3 || parts.first() != QLatin1String("annotation") || m_folder == nullptr)
        return QImage();

    bool isNumber = false;
    const int maxWidth = parts.at(2).toInt(&isNumber);
    // Zero, negative and non-numeric widths are refused, as they cannot serve as a scaled size.
    if (!isNumber || maxWidth <= 0)
        return QImage();

    // The name comes from a URL: it must not reach outside the container.
    const QString folder = m_folder->path();
    if (folder.isEmpty() || parts.at(1) == QLatin1String("..") || parts.at(1) == QLatin1String("."))
        return QImage();
    // cleanPath folds dot segments before the prefix test, and the slash in that prefix keeps a
    // sibling such as "doc2" from passing for "doc".
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + parts.at(0) + QLatin1Char('/') + parts.at(1));
    if (!path.startsWith(folder + QLatin1Char('/')))
        return QImage();

    QImageReader reader(path);
    if (!reader.canRead())
        return QImage();
    const QSize fullSize = reader.size();
    if (fullSize.isEmpty())
        return QImage();

    // Images are only ever reduced. At a limit of 300, a 1200 by 800 picture is read as 300 by
    // 200, while one 200 wide keeps its size.
    if (maxWidth < fullSize.width()) {
        const qreal height = qreal(fullSize.height()) * qreal(maxWidth) / qreal(fullSize.width());
        reader.setScaledSize(QSize(maxWidth, qRound(height)));
    }

    const QImage image = reader.read();
    if (size != nullptr)
        *size = image.size();
    return image;
}
