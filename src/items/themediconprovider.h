#pragma once

#include <QQuickImageProvider>

// Image provider "icon": image://icon/<theme>/<resource URL> gives a resource
// icon for the light or the dark colour scheme. For "dark" an icon's
// "_darkmode" variant is used when the resources have one, else the icon with
// its colours inverted. Stateless; safe on any thread.
class ThemedIconProvider : public QQuickImageProvider
{
public:
    ThemedIconProvider();
    ~ThemedIconProvider() override;

    // Id under which the provider is registered with the QML engine: image://icon/...
    static QString name();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};
