#include "editing/webprofileguard.h"

#include "editing/transformrequestinterceptor.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QtWebEngineQuick/QQuickWebEngineProfile>

WebProfileGuard::WebProfileGuard(QObject *parent) : QObject(parent) { }

WebProfileGuard::~WebProfileGuard() = default;

WebProfileGuard *WebProfileGuard::create(QQmlEngine *, QJSEngine *)
{
    static WebProfileGuard *instance = new WebProfileGuard(QCoreApplication::instance());
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

bool WebProfileGuard::protect(QObject *profile)
{
    auto *webProfile = qobject_cast<QQuickWebEngineProfile *>(profile);
    if (webProfile == nullptr)
        return false;
    webProfile->setUrlRequestInterceptor(new TransformRequestInterceptor(webProfile));
    return true;
}
