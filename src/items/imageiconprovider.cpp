/*
 * Looks an id up among the live icons and returns the picture, fitted to the size asked for.
 */
#include "items/imageiconprovider.h"

#include "items/imageicon.h"

ImageIconProvider::ImageIconProvider()
    : QQuickImageProvider(QQmlImageProviderBase::Image)
{
}

ImageIconProvider::~ImageIconProvider() = default;

QString ImageIconProvider::name()
{
    return QStringLiteral("imageIcon");
}

QImage ImageIconProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    bool found = false;
    QImage image = ImageIcon::imageForId(id, &found);
    if (!found)
        return image;

    // An invalid requestedSize keeps the image's own size. A 200x100 image asked for at 50x50
    // becomes 50x25.
    if (requestedSize.isValid() && requestedSize != image.size())
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (size != nullptr)
        *size = image.size();
    return image;
}
