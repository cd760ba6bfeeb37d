#include "app/restapicall.h"
#include "core/utilsplatform.h"
#include "../fakewebservice.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QMimeData>
#include <QNetworkProxy>
#include <QPainter>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>

// What the home screen's tests need beyond the program: the online library served by a fake
// web service on 127.0.0.1, and files dragged in from outside the program. The singleton
// HomeScreenTest of the module QueldaHomeScreenTest.
class HomeScreenSupport : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Serves the library's listings from now on and names the service in the settings; the
    // listings' base address is returned. The records' posters are small pictures, their
    // documents whatever serveFile() was given (a missing one fails with 404).
    Q_INVOKABLE QString startLibrary()
    {
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        FakeWebService *web = service();
        const QString base = web->address() + QStringLiteral("/lib");
        const auto record = [](const QString &name, const QString &file, const QJsonObject &more) {
            QJsonObject object = more;
            object.insert(QStringLiteral("name"), name);
            object.insert(QStringLiteral("url"), file);
            object.insert(QStringLiteral("url_kind"), QStringLiteral("relative"));
            return object;
        };
        web->setReply("/api_v2/vellaryn/templates",
            listing(base,
                QJsonArray { record(QStringLiteral("Outline"), QStringLiteral("outline.quelda"),
                                 { { "description", "An outline in three acts." },
                                     { "poster", "posters/outline.png" } }),
                    record(QStringLiteral("Vanished"), QStringLiteral("vanished.quelda"),
                        { { "description", "Gone from the library." },
                            { "poster", "posters/outline.png" } }) }));
        web->setReply("/api_v2/vellaryn/screenplays",
            listing(base,
                QJsonArray { record(QStringLiteral("Night Shift"), QStringLiteral("night.quelda"),
                                 { { "authors", "Maya Rao" },
                                     { "logline", "A nurse keeps a ward alive till dawn." },
                                     { "poster", "posters/night.png" }, { "pageCount", 98 },
                                     { "revision", "3" }, { "copyright", "2021 Maya Rao" },
                                     { "source", "The writer" } }),
                    record(QStringLiteral("Lost Reel"), QStringLiteral("lost.quelda"),
                        { { "authors", "Ann Lee" }, { "logline", "A film that never was." },
                            { "poster", "file:///etc/hostname" } }) }));
        web->setReply("/lib/posters/outline.png", picture(Qt::darkCyan));
        web->setReply("/lib/posters/night.png", picture(Qt::darkBlue));
        QSettings(Utils::Platform::settingsPath(), QSettings::IniFormat)
            .setValue(RestApiCall::baseUrlSettingKey(), web->address());
        return base;
    }

    // Names no service any more: the library is unavailable.
    Q_INVOKABLE void stopLibrary()
    {
        QSettings(Utils::Platform::settingsPath(), QSettings::IniFormat)
            .remove(RestApiCall::baseUrlSettingKey());
    }

    // Serves the file's bytes at the path below the service's address ("/lib/night.quelda").
    Q_INVOKABLE bool serveFile(const QString &path, const QString &filePath)
    {
        QFile file(filePath);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        service()->setReply(path.toUtf8(),
            FakeWebService::Reply { 200, file.readAll(), "application/octet-stream" });
        return true;
    }

    // How many requests asked for the path since the service started.
    Q_INVOKABLE int requestCount(const QString &path) const
    {
        int count = 0;
        for (const FakeWebService::Request &request : std::as_const(service()->requests))
            count += request.path == path.toUtf8() ? 1 : 0;
        return count;
    }

    // Drags the files from outside the program onto the item's centre, as the desktop's file
    // manager does, and drops them when drop is true (else the drag leaves again). Whether
    // the item took the drag.
    Q_INVOKABLE bool dragFiles(QQuickItem *item, const QStringList &paths, bool drop)
    {
        if (item == nullptr || item->window() == nullptr)
            return false;
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        QQuickWindow *window = item->window();
        const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        const bool accepted = enter.isAccepted();
        if (drop) {
            QDropEvent dropEvent(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(window, &dropEvent);
        }
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(window, &leave);
        return accepted;
    }

private:
    static FakeWebService *service() { return FakeWebService::applicationInstance(); }

    static QJsonObject listing(const QString &baseUrl, const QJsonArray &records)
    {
        return QJsonObject { { "response",
            QJsonObject { { "code", "OK" }, { "text", "" },
                { "data", QJsonObject { { "baseUrl", baseUrl }, { "records", records } } } } } };
    }

    static FakeWebService::Reply picture(const QColor &color)
    {
        QImage image(60, 80, QImage::Format_RGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return FakeWebService::Reply { 200, bytes, "image/png" };
    }
};

static void registerHomeScreenSupport()
{
    qmlRegisterSingletonType<HomeScreenSupport>("QueldaHomeScreenTest", 1, 0, "HomeScreenTest",
        [](QQmlEngine *, QJSEngine *) -> QObject * { return new HomeScreenSupport; });
}
Q_CONSTRUCTOR_FUNCTION(registerHomeScreenSupport)

#include "homescreensupport.moc"
