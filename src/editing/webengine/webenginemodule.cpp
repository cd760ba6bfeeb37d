// The web engine's side of WebEngineFunctions, built as the module libqueldaweb.so.

#include "editing/webengineaccess.h"
#include "editing/webengine/transformrequestinterceptor.h"

#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QtWebEngineQuick/QQuickWebEngineProfile>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

namespace {

bool openTransformPage(QObject *attributes, QObject *parent, const QUrl &url,
    const std::function<void()> &onLoadFailed)
{
    QWebEngineProfile *profile = TransformRequestInterceptor::profile();
    if (profile == nullptr)
        return false;
    // Made before the channel: a QObject deletes its children in the order they were added, so the
    // page goes while its channel still exists.
    auto *page = new QWebEnginePage(profile, parent);
    auto *channel = new QWebChannel(parent);
    // Registering the object and connecting loadFinished both come before load(), so the page's
    // script finds the object and a failure is not missed.
    channel->registerObject(QStringLiteral("transform"), attributes);
    page->setWebChannel(channel);
    QObject::connect(page, &QWebEnginePage::loadFinished, parent, [onLoadFailed](bool ok) {
        if (!ok && onLoadFailed)
            onLoadFailed();
    });
    page->load(url);
    return true;
}

bool protectProfile(QObject *profile)
{
    auto *webProfile = qobject_cast<QQuickWebEngineProfile *>(profile);
    if (webProfile == nullptr)
        return false;
    // As a child of the profile, the interceptor is deleted along with it.
    webProfile->setUrlRequestInterceptor(new TransformRequestInterceptor(webProfile));
    return true;
}

void initialize()
{
    QtWebEngineQuick::initialize();
}

// Filled by position, so the order must match the members of WebEngineFunctions.
const WebEngineFunctions webEngineFunctions = { openTransformPage, protectProfile, initialize };

} // namespace

// C linkage keeps the exported name unmangled, so it can be looked up as a plain string.
extern "C" Q_DECL_EXPORT const WebEngineFunctions *queldaWebEngineFunctions()
{
    return &webEngineFunctions;
}
