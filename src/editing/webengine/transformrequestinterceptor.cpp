/*
 * Blocks requests by URL scheme and sets up the one shared profile whose pages are filtered this
 * way. profile() builds it on demand with settings that narrow what a page may load, attaches an
 * interceptor as its child and registers deleteTransformProfile() to run when the application
 * object is destroyed.
 */
#include "editing/webengine/transformrequestinterceptor.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <unistd.h>

namespace {

QWebEngineProfile *s_transformProfile = nullptr;

// Pages that use the profile must be gone by now, as the web engine requires a profile to outlive
// its pages.
void deleteTransformProfile()
{
    delete s_transformProfile;
    s_transformProfile = nullptr;
}

} // namespace

TransformRequestInterceptor::TransformRequestInterceptor(QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent)
{
}

TransformRequestInterceptor::~TransformRequestInterceptor() = default;

void TransformRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (!isAllowed(info.requestUrl()))
        info.block(true);
}

bool TransformRequestInterceptor::isAllowed(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // A URL without a scheme, such as an empty one, matches neither and is blocked.
    return scheme == u"qrc" || scheme == u"data";
}

QWebEngineProfile *TransformRequestInterceptor::profile()
{
    if (s_transformProfile != nullptr)
        return s_transformProfile;
    // A plain QCoreApplication fails this cast, so a process without a GUI gets null.
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (app == nullptr || QThread::currentThread() != app->thread())
        return nullptr;

    // The engine's sandbox refuses to run as root.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    // Has no parent, so the post routine registered below is what deletes it. Constructed without
    // a storage name, it is off the record.
    s_transformProfile = new QWebEngineProfile;
    s_transformProfile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    s_transformProfile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    s_transformProfile->setSpellCheckEnabled(false);
    QWebEngineSettings *settings = s_transformProfile->settings();
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s_transformProfile->setUrlRequestInterceptor(
        new TransformRequestInterceptor(s_transformProfile));
    // Registered after the engine came up, so this runs before the engine's own
    // clean-up when the application ends.
    qAddPostRoutine(deleteTransformProfile);
    return s_transformProfile;
}

#include "moc_transformrequestinterceptor.cpp"
