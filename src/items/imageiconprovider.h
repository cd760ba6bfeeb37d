#pragma once

#include <QQuickImageProvider>

// Image provider "imageIcon": serves the images of live ImageIcon objects by
// their ids, scaled into the requested size keeping the aspect ratio. Safe on
// the engine's loader threads.
class ImageIconProvider : public QQuickImageProvider
{
public:
    ImageIconProvider();
    ~ImageIconProvider() override;

    static QString name();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};
