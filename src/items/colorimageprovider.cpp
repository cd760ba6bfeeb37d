/*
 * Parses an image id such as red/4 into a colour and a frame width and paints a swatch from them.
 */
#include "items/colorimageprovider.h"

#include <QPainter>

#include <cmath>

ColorImageProvider::ColorImageProvider()
    : QQuickImageProvider(QQmlImageProviderBase::Image)
{
}

ColorImageProvider::~ColorImageProvider() = default;

QString ColorImageProvider::name()
{
    return QStringLiteral("color");
}

QImage ColorImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    static const QSize defaultSize(64, 64);

    const QStringList parts = id.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // A request with either side zero or negative falls back to 64 × 64.
    const QSize imageSize = requestedSize.isEmpty() ? defaultSize : requestedSize;
    if (size != nullptr)
        *size = defaultSize;

    // No colour at all gives a transparent image, not black: nothing was asked for.
    QImage image(imageSize, QImage::Format_ARGB32);
    image.fill(parts.isEmpty() ? QColor(Qt::transparent) : QColor(parts.first()));
    if (parts.isEmpty())
        return image;

    if (parts.size() > 1) {
        bool ok = false;
        const double frame = parts.last().toDouble(&ok);
        if (ok && std::isfinite(frame) && frame > 1e-12) {
            // The pen straddles the rectangle's edge, so the rectangle moves in by half the frame,
            // rounded up: 4 gives an inset of 2, and so does 3.
            const int inset = int(std::ceil(frame * 0.5));
            QPainter painter(&image);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(QBrush(Qt::black), frame, Qt::SolidLine, Qt::SquareCap,
                Qt::BevelJoin));
            painter.drawRect(image.rect().adjusted(inset, inset, -inset, -inset));
        }
    }
    return image;
}
