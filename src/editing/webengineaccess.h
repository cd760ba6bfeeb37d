#pragma once

#include <QUrl>

#include <functional>

class QObject;

// What the program asks of the web engine. The engine lives in a module of its own
// (libqueldaweb.so) that is loaded on first use: a process that neither shows nor converts
// rich text, such as an export, then never maps the engine's libraries.
struct WebEngineFunctions
{
    // Opens the off-screen page of a rich-text conversion and starts loading url: the page
    // and its channel, which publishes attributes as "transform", become children of parent,
    // the page first so that it goes first. onLoadFailed runs when the page cannot load.
    // False, and nothing made, without a GUI application or off the GUI thread.
    bool (*openTransformPage)(QObject *attributes, QObject *parent, const QUrl &url,
        const std::function<void()> &onLoadFailed);
    // Puts the request interceptor on profile, a WebEngineProfile of QML. False for any
    // other object.
    bool (*protectProfile)(QObject *profile);
    // What web views need before the application object exists.
    void (*initialize)();
};

namespace WebEngineAccess {

// The module's functions, loaded on the first call; null when the module cannot be loaded,
// which is said once on standard error.
const WebEngineFunctions *functions();

// Sets up web views; call before the application object exists. False without the module.
bool initialize();

} // namespace WebEngineAccess
