/*
 * Offers QML one shared guard object and passes a profile on to the web engine module, answering
 * false when the profile is null or the module did not load.
 */
#include "editing/webprofileguard.h"

#include "editing/webengineaccess.h"

#include <QCoreApplication>
#include <QQmlEngine>

WebProfileGuard::WebProfileGuard(QObject *parent) : QObject(parent) { }

WebProfileGuard::~WebProfileGuard() = default;

WebProfileGuard *WebProfileGuard::create(QQmlEngine *, QJSEngine *)
{
    static WebProfileGuard *instance = new WebProfileGuard(QCoreApplication::instance());
    // The application is its parent, so the QML engine must not delete it as well.
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

bool WebProfileGuard::protect(QObject *profile)
{
    const WebEngineFunctions *web = WebEngineAccess::functions();
    return profile != nullptr && web != nullptr && web->protectProfile(profile);
}
