#pragma once

#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

class QWebEngineProfile;

// Keeps the off-screen rich-text pages to the program's own resources: every
// request for anything but a qrc: or data: URL is refused, so that nothing in
// a delta (images, links, frames) reaches the network or the file system.
class TransformRequestInterceptor : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    explicit TransformRequestInterceptor(QObject *parent = nullptr);
    ~TransformRequestInterceptor() override;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

    static bool isAllowed(const QUrl &url);

    // The off-the-record profile the rich-text pages run in, with this
    // interceptor; made on first use and deleted when the application ends.
    // Null without a GUI application or off the GUI thread. Running as root
    // turns the web engine's sandbox off first, as the engine requires.
    static QWebEngineProfile *profile();
};
