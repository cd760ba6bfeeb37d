/*
 * Serves icons by an id made of a theme and a path, loading and scaling the image on each request.
 * For the dark theme it tries a second file first and inverts the plain icon only when that file
 * does not load.
 */
#include "themediconprovider.h"

#include "core/utilsgui.h"

namespace {

QImage themedIconScaled(const QImage &image, const QSize &requestedSize)
{
    // Keeps the proportions: a 100x50 image requested at 32x32 comes back as 32x16.
    if (requestedSize.isValid() && requestedSize != image.size())
        return image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

ThemedIconProvider::ThemedIconProvider()
    : QQuickImageProvider(QQmlImageProviderBase::Image)
{
}

ThemedIconProvider::~ThemedIconProvider() = default;

QString ThemedIconProvider::name()
{
    return Utils::Gui::themedIconProviderName();
}

QImage ThemedIconProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return QImage();

    const QString theme = id.left(slash);
    QString path = id.mid(slash + 1);
    // Drops "qrc" but keeps the colon, so "qrc:/a.svg" becomes the resource path ":/a.svg".
    if (path.startsWith(QLatin1String("qrc:")))
        path.remove(0, 3);

    QImage image(path);
    if (image.isNull())
        return image;

    image = themedIconScaled(image, requestedSize);
    if (size != nullptr)
        *size = image.size();

    if (theme != QLatin1String("dark"))
        return image;

    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    QString darkPath = path;
    if (dot < 0)
        darkPath += QLatin1String("_darkmode");
    else
        darkPath.insert(dot, QLatin1String("_darkmode"));

    const QImage dark(darkPath);
    if (!dark.isNull()) {
        image = themedIconScaled(dark, requestedSize);
        if (size != nullptr)
            *size = image.size();
        return image;
    }

    // This format stores colour apart from alpha, and InvertRgb leaves the alpha as it is.
    if (image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    image.invertPixels(QImage::InvertRgb);
    return image;
}
