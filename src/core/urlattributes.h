#pragma once

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QNetworkReply;
class QSettings;

// A preview description (title, description, image, type) of a web address, for link cards.
// The page itself is never fetched: the link-preview service, whose address is the setting
// "Services/linkPreviewUrl" (http or https; empty by default), describes it. Without a
// service address no request is made and the link keeps the default description, whose title
// is "Website URL". Every change of url starts over; an answer to an earlier url is never
// applied. GUI thread only.
class UrlAttributes : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    enum Status { Null = 0, Ready = 1, Loading = 2, Error = 3 };
    Q_ENUM(Status)

    explicit UrlAttributes(QObject *parent = nullptr);
    ~UrlAttributes() override;

    // The service's path on the configured address.
    static const QString servicePath;
    static QString serviceUrlSettingKey();
    // The configured service address (scheme, host and port), or an empty URL when the
    // setting is empty or not an http or https address. Reads the application's settings,
    // or "settings.ini" itself before the application object exists.
    static QUrl serviceUrl(const QSettings *settings = nullptr);
    // The description used while loading and when the service says nothing useful.
    static QJsonObject defaultAttributes(const QUrl &url);

    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Status status() const { return m_status; }

    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged)
    void setUrl(const QUrl &value);
    QUrl url() const { return m_url; }

    Q_PROPERTY(bool isUrlValid READ isUrlValid NOTIFY urlChanged)
    bool isUrlValid() const { return !m_url.isEmpty() && m_url.isValid(); }

    // The service's answer ("title", "description", "image", ...); "url" is always the
    // requested address, and "image" is empty unless it is an http or https address.
    Q_PROPERTY(QJsonObject attributes READ attributes NOTIFY attributesChanged)
    QJsonObject attributes() const { return m_attributes; }

signals:
    void statusChanged();
    void urlChanged();
    void attributesChanged();

private:
    void setStatus(Status value);
    void setAttributes(const QJsonObject &value);
    void dropReply();
    void onReplyFinished(QNetworkReply *reply);
    void onReplyError(QNetworkReply *reply);

    QUrl m_url;
    Status m_status = Null;
    QJsonObject m_attributes;
    QPointer<QNetworkReply> m_reply;
};
