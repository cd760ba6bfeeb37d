/*
 * Fetches a description of a link from a configured service and publishes it with a status.
 * Setting the url drops the running request, puts default attributes in place and posts a new
 * request if a service is configured. The reply then ends in onReplyFinished or onReplyError,
 * whichever comes first. m_reply names the one request whose outcome still counts.
 */
#include "core/urlattributes.h"

#include "core/applicationservices.h"
#include "core/networkaccessmanager.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
// Milliseconds without any data moving before Qt aborts the request, which then ends in
// onReplyError.
constexpr int urlAttributesTransferTimeout = 30000;
}

const QString UrlAttributes::servicePath = QStringLiteral("/helpers/urlattribs/urlattribs.php");

UrlAttributes::UrlAttributes(QObject *parent)
    : QObject(parent)
{
}

UrlAttributes::~UrlAttributes()
{
    dropReply();
}

QString UrlAttributes::serviceUrlSettingKey()
{
    return QStringLiteral("Services/linkPreviewUrl");
}

QUrl UrlAttributes::serviceUrl(const QSettings *settings)
{
    return ApplicationServices::webAddressSetting(serviceUrlSettingKey(), settings);
}

QJsonObject UrlAttributes::defaultAttributes(const QUrl &url)
{
    return QJsonObject { { QStringLiteral("url"), url.toString() },
        { QStringLiteral("type"), QStringLiteral("website") },
        { QStringLiteral("title"), QStringLiteral("Website URL") },
        { QStringLiteral("image"), QString() }, { QStringLiteral("description"), QString() } };
}

void UrlAttributes::setUrl(const QUrl &value)
{
    if (m_url == value)
        return;
    m_url = value;
    emit urlChanged();

    dropReply();

    if (!isUrlValid()) {
        // Attributes are set before the status here and on success, so a handler that sees Ready
        // already reads the matching attributes.
        setAttributes(QJsonObject());
        setStatus(Ready);
        return;
    }

    setAttributes(defaultAttributes(m_url));

    QUrl service = serviceUrl();
    if (service.isEmpty()) {
        // Links are sent nowhere unless the user named a service.
        setStatus(Ready);
        return;
    }
    // Only scheme, host, port and any user info of the setting survive; its own path, query and
    // fragment are replaced.
    service.setPath(servicePath);
    service.setQuery(QString());
    service.setFragment(QString());

    QNetworkRequest request(service);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
        QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(urlAttributesTransferTimeout);
    // Every byte outside the unreserved set is escaped, "+" included, which form decoding
    // would otherwise read as a blank.
    const QByteArray body = "url=" + QUrl::toPercentEncoding(m_url.toString());

    setStatus(Loading);
    m_reply = NetworkAccessManager::instance()->post(request, body);
    // The handlers capture the plain pointer to compare it with m_reply, which may by then be null
    // or name a later request.
    QNetworkReply *reply = m_reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onReplyFinished(reply); });
    connect(reply, &QNetworkReply::errorOccurred, this, [this, reply] { onReplyError(reply); });
}

void UrlAttributes::setStatus(Status value)
{
    if (m_status == value)
        return;
    m_status = value;
    emit statusChanged();
}

void UrlAttributes::setAttributes(const QJsonObject &value)
{
    if (m_attributes == value)
        return;
    m_attributes = value;
    const QString urlText = m_url.toString();
    // Whatever address the service returned, a non-empty description carries the requested one; an
    // empty object stays empty, which marks an invalid url.
    if (!m_attributes.isEmpty()
        && m_attributes.value(QStringLiteral("url")).toString() != urlText)
        m_attributes.insert(QStringLiteral("url"), urlText);
    emit attributesChanged();
}

void UrlAttributes::dropReply()
{
    // m_reply is cleared and the signals are cut before abort(), since aborting emits
    // errorOccurred and finished at once and would otherwise run the handlers for a dropped
    // request.
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    if (reply == nullptr)
        return;
    // The network manager deletes the reply once aborting has finished it.
    reply->disconnect(this);
    reply->abort();
}

void UrlAttributes::onReplyFinished(QNetworkReply *reply)
{
    if (reply != m_reply)
        return;
    const QByteArray body = reply->readAll();
    reply->disconnect(this);
    m_reply = nullptr;

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    QJsonObject answer;
    if (error.error == QJsonParseError::NoError && document.isObject())
        answer = document.object();
    // Unparsable JSON, a top-level array and an empty object all end here and still lead to Ready,
    // not Error.
    if (answer.isEmpty())
        answer = defaultAttributes(m_url);

    // The picture is shown by the link card: only a web address is taken.
    const QString imageKey = QStringLiteral("image");
    if (answer.contains(imageKey)) {
        const QJsonValue image = answer.value(imageKey);
        // A number or a malformed address becomes an empty string, while a missing key stays
        // missing.
        if (!image.isString()
            || !ApplicationServices::isWebAddress(QUrl(image.toString(), QUrl::StrictMode)))
            answer.insert(imageKey, QString());
    }

    setAttributes(answer);
    setStatus(Ready);
}

void UrlAttributes::onReplyError(QNetworkReply *reply)
{
    if (reply != m_reply)
        return;
    // The finished signal that follows an error is not processed.
    reply->disconnect(this);
    m_reply = nullptr;
    // The attributes are left alone, so the defaults that setUrl put in place remain readable
    // after a failure.
    setStatus(Error);
}

#include "moc_urlattributes.cpp"
