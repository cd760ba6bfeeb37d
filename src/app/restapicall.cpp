#include "app/restapicall.h"

#include "app/application.h"
#include "app/networkaccessmanager.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QTimer>

#include <memory>

namespace {

constexpr int restApiCallTransferTimeout = 30000;

QJsonObject restApiCallError(const QString &code, const QString &message)
{
    return QJsonObject { { QStringLiteral("code"), code }, { QStringLiteral("message"), message } };
}

} // namespace

RestApiCall::RestApiCall(QObject *parent)
    : QObject(parent)
{
}

RestApiCall::~RestApiCall()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

QString RestApiCall::baseUrlSettingKey()
{
    return QStringLiteral("RestApi/baseUrl");
}

QUrl RestApiCall::baseUrl(const QSettings *settings)
{
    QUrl url = Application::webAddressSetting(baseUrlSettingKey(), settings);
    // Endpoint paths resolve below the base address.
    if (!url.isEmpty() && !url.path().endsWith(QLatin1Char('/')))
        url.setPath(url.path() + QLatin1Char('/'));
    return url;
}

void RestApiCall::setAutoDelete(bool value)
{
    if (m_autoDelete == value)
        return;
    m_autoDelete = value;
    emit autoDeleteChanged();
}

QJsonObject RestApiCall::responseData() const
{
    return m_response.value(QStringLiteral("data")).toObject();
}

bool RestApiCall::call()
{
    if (isBusy())
        return false;

    m_error = QJsonObject();
    m_response = QJsonObject();

    const QUrl base = baseUrl();
    if (!base.isValid()) {
        // No service: the call still ends through the event loop, like any other.
        m_starting = true;
        emit busyChanged();
        QTimer::singleShot(0, this, [this] {
            m_starting = false;
            finish(restApiCallError(
                       QStringLiteral("E_NO_SERVICE"), tr("No web service is configured.")),
                QJsonObject());
        });
        return true;
    }

    // The path is the call's own constant, never outside input.
    QNetworkRequest request(base.resolved(QUrl(api())));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(restApiCallTransferTimeout);
    const QByteArray body = QJsonDocument(data()).toJson(QJsonDocument::Compact);

    m_reply = NetworkAccessManager::instance()->post(request, body);
    connect(m_reply, &QNetworkReply::finished, this, &RestApiCall::onReplyFinished);
    emit busyChanged();
    return true;
}

void RestApiCall::onReplyFinished()
{
    QNetworkReply *reply = m_reply;
    if (reply == nullptr)
        return;
    m_reply = nullptr;
    reply->deleteLater();

    const QByteArray bytes = reply->readAll();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    const QJsonObject body = document.object();
    const QJsonObject replyError = body.value(QStringLiteral("error")).toObject();

    if (!replyError.isEmpty()) {
        finish(replyError, QJsonObject());
    } else if (reply->error() != QNetworkReply::NoError) {
        finish(restApiCallError(QStringLiteral("E_NETWORK"), reply->errorString()), QJsonObject());
    } else if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        finish(restApiCallError(
                   QStringLiteral("E_REPLY"), tr("The web service sent a reply that is not JSON.")),
            QJsonObject());
    } else {
        finish(QJsonObject(), body);
    }
}

void RestApiCall::finish(const QJsonObject &error, const QJsonObject &response)
{
    m_error = error;
    m_response = response;
    emit busyChanged();
    emit finished();
    if (m_autoDelete)
        deleteLater();
}

#include "moc_restapicall.cpp"
