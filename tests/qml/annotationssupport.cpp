#include "core/urlattributes.h"
#include "core/utilsplatform.h"
#include "../fakewebservice.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QNetworkProxy>
#include <QPointer>
#include <QQmlEngine>
#include <QSettings>

// What the link card tests need beyond the program: a link preview service on 127.0.0.1. The singleton AnnotationsTest of the module
// QueldaAnnotationsTest.
class AnnotationsSupport : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Serves link previews from now on and names the service in the settings: a page's
    // details name a picture on the service itself, or pictureAddress when one is given.
    // With fail set, every preview request is answered with an error. The service's address
    // is returned.
    Q_INVOKABLE QString startLinkService(bool fail, const QString &pictureAddress)
    {
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        FakeWebService *web = service();
        web->requests.clear();
        const QString picture = pictureAddress.isEmpty() ? web->address() + QStringLiteral("/picture.png")
                                                         : pictureAddress;
        const QJsonObject details { { "title", "A Page" }, { "description", "What the page says." },
            { "image", picture } };
        web->setReply(UrlAttributes::servicePath.toUtf8(),
            fail ? FakeWebService::Reply { 500, QByteArray("{}") } : FakeWebService::Reply::json(details));
        QImage image(320, 180, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        web->setReply("/picture.png", FakeWebService::Reply { 200, bytes, "image/png" });
        QSettings(Utils::Platform::settingsPath(), QSettings::IniFormat)
            .setValue(UrlAttributes::serviceUrlSettingKey(), web->address());
        return web->address();
    }

    Q_INVOKABLE void stopLinkService()
    {
        service()->requests.clear();
        QSettings(Utils::Platform::settingsPath(), QSettings::IniFormat)
            .remove(UrlAttributes::serviceUrlSettingKey());
    }

    // How many requests asked for the path since the service last started.
    Q_INVOKABLE int requestCount(const QString &path) const
    {
        int count = 0;
        for (const FakeWebService::Request &request : std::as_const(service()->requests))
            count += request.path == path.toUtf8() ? 1 : 0;
        return count;
    }

    Q_INVOKABLE QString previewPath() const { return UrlAttributes::servicePath; }

private:
    static FakeWebService *service() { return FakeWebService::applicationInstance(); }
};

static void registerAnnotationsSupport()
{
    qmlRegisterSingletonType<AnnotationsSupport>("QueldaAnnotationsTest", 1, 0, "AnnotationsTest",
        [](QQmlEngine *, QJSEngine *) -> QObject * { return new AnnotationsSupport; });
}
Q_CONSTRUCTOR_FUNCTION(registerAnnotationsSupport)

#include "annotationssupport.moc"
