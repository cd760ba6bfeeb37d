#pragma once

#include <QQuickImageProvider>

// Image provider "color": image://color/<colour>[/<frame width>] gives a
// rectangle filled with the colour (any name QColor reads), framed in black
// when a positive frame width follows. Stateless; safe on any thread.
class ColorImageProvider : public QQuickImageProvider
{
public:
    ColorImageProvider();
    ~ColorImageProvider() override;

    static QString name();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};
