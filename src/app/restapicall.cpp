/*
 * Runs one request to the web service from call() to finished. call() builds the address, headers
 * and body and hands them to the NetworkAccessManager; onReplyFinished has the answer parsed on a
 * worker thread and stores its "error" or "response" object, while onReplyError turns a failed
 * transfer into an error code. m_reply, m_readingAnswer and m_endingWithoutRequest mark the stages
 * of a run, and each path clears its mark before finished is emitted. The api must be set before
 * call(), and a second call() is refused while the first runs.
 */
#include "app/restapicall.h"

#include "app/application.h"
#include "app/localstore.h"
#include "core/networkaccessmanager.h"
#include "core/networkreplyguard.h"
#include "app/restapi.h"
#include "app/restapicallqueue.h"
#include "core/utilsobject.h"
#include "core/utilsplatform.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>
#include <QtConcurrent>

#include <memory>

namespace {

QJsonObject restApiCallErrorObject(const QString &code, const QString &text)
{
    return QJsonObject { { QStringLiteral("code"), code }, { QStringLiteral("text"), text } };
}

// Built once per process: the installation and platform do not change while it runs.
QByteArray restApiCallUserAgent()
{
    static const QByteArray userAgent = (QStringLiteral("quelda-")
        + Application::version().toString() + QLatin1Char(' ') + Utils::Platform::typeString()
        + QLatin1Char(' ') + Utils::Platform::osVersionString() + QLatin1Char(' ')
        + Utils::Platform::architectureString() + QLatin1Char(' ') + Application::installationId())
                                            .toUtf8();
    return userAgent;
}

QString restApiCallSetting(const QSettings *settings, const QString &key)
{
    // A store that settingsStore puts here has to live until value() has read from it, so it is
    // declared outside the if.
    std::unique_ptr<QSettings> ownSettings;
    if (settings == nullptr)
        settings = Application::settingsStore(ownSettings);
    return settings->value(key).toString().trimmed();
}

} // namespace

RestApiCall::RestApiCall(QObject *parent)
    : QObject(parent)
{
    // deleteLater leaves the object alive while the slots connected after this one still read the
    // result. Objects created by QML are left to the engine.
    connect(this, &RestApiCall::finished, this, [this] {
        if (!m_createdByQml && m_autoDelete)
            deleteLater();
    });
}

RestApiCall::~RestApiCall()
{
    emit aboutToDelete(this);
    if (m_reply) {
        // abort() emits the reply's signals at once; without the disconnect they would reach the
        // slots of an object half destroyed.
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
    return Application::webAddressSetting(baseUrlSettingKey(), settings);
}

QUrl RestApiCall::webAddress(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    return Application::isWebAddress(url) ? url : QUrl();
}

QString RestApiCall::apiKeySettingKey()
{
    return QStringLiteral("RestApi/apiKey");
}

QString RestApiCall::defaultApiKey()
{
    return QStringLiteral("38dff227c59fed2a01ca276bc6fa0a48c7a2d7d74863676f33081c9000b2cf61");
}

QString RestApiCall::apiKey(const QSettings *settings)
{
    const QString key = restApiCallSetting(settings, apiKeySettingKey());
    return key.isEmpty() ? defaultApiKey() : key;
}

QUrl RestApiCall::endpointUrl(const QUrl &baseUrl, const QString &api)
{
    static const QRegularExpression slashes(QStringLiteral("/{2,}"));
    // With the base path "/app/" and the api "user/check" the joined path is
    // "/app//api_v2/user/check", and folding the doubled slash gives "/app/api_v2/user/check". A
    // base path without the final slash gives the same.
    QString path = baseUrl.path(QUrl::FullyDecoded) + QStringLiteral("/api_v2/") + api;
    path.replace(slashes, QStringLiteral("/"));
    QUrl url = baseUrl;
    url.setPath(path, QUrl::DecodedMode);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

bool RestApiCall::isJsonContentType(const QByteArray &contentType)
{
    // Parameters after ";" are dropped and case is ignored: "Application/Problem+JSON;
    // charset=utf-8" counts as JSON, while "text/html" and an empty header do not.
    const QByteArray mediaType = contentType.split(';').constFirst().trimmed().toLower();
    return mediaType == "application/json"
        || (mediaType.endsWith("+json") && mediaType.contains('/'));
}

// Works down through nested objects and arrays. Line breaks and tabs inside a text go too, so two
// lines "a" and "b" become "ab". Object keys, numbers, booleans and null stay as they are.
QJsonValue RestApiCall::sanitized(const QJsonValue &value)
{
    if (value.isString()) {
        QString text = value.toString().trimmed();
        text.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
        return text;
    }
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = sanitized(it.value());
        return object;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            array[i] = sanitized(array.at(i));
        return array;
    }
    return value;
}

void RestApiCall::setType(Type value)
{
    if (m_type == value)
        return;
    m_type = value;
    emit typeChanged();
}

void RestApiCall::setApi(const QString &value)
{
    if (m_api == value)
        return;
    m_api = value;
    emit apiChanged();
}

void RestApiCall::setData(const QJsonObject &value)
{
    if (m_data == value)
        return;
    m_data = value;
    emit dataChanged();
}

QString RestApiCall::responseCode() const
{
    return m_response.value(QStringLiteral("code")).toString();
}

QString RestApiCall::responseText() const
{
    return m_response.value(QStringLiteral("text")).toString();
}

QJsonObject RestApiCall::responseData() const
{
    return m_response.value(QStringLiteral("data")).toObject();
}

QString RestApiCall::errorCode() const
{
    return m_error.value(QStringLiteral("code")).toString();
}

QString RestApiCall::errorText() const
{
    return m_error.value(QStringLiteral("text")).toString();
}

QString RestApiCall::errorMessage() const
{
    return QStringLiteral("%1: %2").arg(errorCode(), errorText());
}

QJsonObject RestApiCall::errorData() const
{
    return m_error.value(QStringLiteral("data")).toObject();
}

void RestApiCall::setReportNetworkErrors(bool value)
{
    if (m_reportNetworkErrors == value)
        return;
    m_reportNetworkErrors = value;
    emit reportNetworkErrorsChanged();
}

bool RestApiCall::queue(RestApiCallQueue *queue)
{
    return queue != nullptr && queue->enqueue(this);
}

// True means that the run has begun and finished will follow, even when no request could be sent.
// False means that finished does not come: the api is empty, a run is in progress, or the type is
// neither GET nor POST.
bool RestApiCall::call()
{
    const QString path = api();
    if (path.isEmpty() || isRunning())
        return false;

    reset();
    // Slots of aboutToCall can still change the data and the type, which are read further down;
    // the api has been read already.
    emit aboutToCall();

    if (!RestApi::instance()->networkAvailable()) {
        endWithoutRequest(RestApi::internetErrorCode(),
            tr("Internet connectivity is required to complete this operation."));
        return true;
    }
    const QUrl base = baseUrl();
    if (!base.isValid()) {
        endWithoutRequest(RestApi::noServiceErrorCode(), tr("No web service is configured."));
        return true;
    }

    const QJsonObject requestData = sanitized(LocalStore::resolve(data())).toObject();
    const Type method = type();
    QUrl url = endpointUrl(base, path);
    if (method == GET && !requestData.isEmpty()) {
        // Encoded by hand: QUrlQuery leaves "&", "=" and "+" of values as they are.
        QByteArray query;
        // For {"q": "a&b", "t": "x"} the query becomes q=a%26b&t=x, so the "&" inside the value
        // does not split it.
        for (auto it = requestData.begin(); it != requestData.end(); ++it) {
            if (!query.isEmpty())
                query += '&';
            query += QUrl::toPercentEncoding(it.key()) + '='
                + QUrl::toPercentEncoding(
                    it.value().isString() ? it.value().toString() : QString());
        }
        url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    }

    QNetworkRequest request(url);
    request.setRawHeader("key", apiKey().toUtf8());
    const QByteArray userAgent = restApiCallUserAgent();
    if (!userAgent.isEmpty())
        request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, 0);
    request.setRawHeader("Accept", "application/json");
    // Setting this header by hand turns off Qt's own decompression, so the answer has to be asked
    // for uncompressed; compressed bytes would not parse as JSON.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setRawHeader("client-type", "desktop-app");
    request.setRawHeader("client-version", Application::version().toString().toUtf8());
    request.setRawHeader("client-platform", Utils::Platform::typeString().toUtf8());
    NetworkReplyGuard::mark(request, NetworkReplyGuard::JsonAnswer);

    NetworkAccessManager *manager = NetworkAccessManager::instance();
    QNetworkReply *reply = nullptr;
    if (method == GET) {
        reply = manager->get(request);
    } else if (method == POST) {
        const QByteArray body = requestData.isEmpty()
            ? QByteArray()
            : QJsonDocument(requestData).toJson(QJsonDocument::Compact);
        if (!body.isEmpty())
            request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
        reply = manager->post(request, body);
    }
    if (reply == nullptr)
        return false;

    m_reply = reply;
    emit justIssuedCall();
    emit busyChanged();
    connect(reply, &QNetworkReply::finished, this, &RestApiCall::onReplyFinished);
    connect(reply, &QNetworkReply::errorOccurred, this, &RestApiCall::onReplyError);
    return true;
}

void RestApiCall::endWithoutRequest(const QString &code, const QString &text)
{
    m_endingWithoutRequest = true;
    // Waits for the event loop, so that the caller has true back from call() before finished
    // arrives, as with a real request. With this object as the context, nothing runs if it is
    // deleted first.
    QTimer::singleShot(0, this, [this, code, text] {
        m_endingWithoutRequest = false;
        setError(restApiCallErrorObject(code, text));
        emit finished();
    });
}

void RestApiCall::reset()
{
    clearError();
    clearResponse();
}

void RestApiCall::clearError()
{
    if (m_error.isEmpty())
        return;
    m_error = QJsonObject();
    emit errorChanged();
}

void RestApiCall::clearResponse()
{
    if (m_response.isEmpty())
        return;
    m_response = QJsonObject();
    emit responseChanged();
}

void RestApiCall::classBegin()
{
    m_createdByQml = true;
}

void RestApiCall::componentComplete()
{
    m_createdByQml = true;
}

void RestApiCall::setError(const QJsonObject &error)
{
    if (m_error == error)
        return;
    m_error = error;
    if (errorCode() == RestApi::apiKeyErrorCode()) {
        RestApi *restApi = RestApi::instance();
        // Queued on the RestApi object, not on this one, so that the notice still goes out when
        // this call is deleted right after finished.
        QTimer::singleShot(0, restApi, &RestApi::invalidApiKey);
    }
    emit errorChanged();
}

void RestApiCall::setResponse(const QJsonObject &response)
{
    if (m_response == response)
        return;
    m_response = response;
    emit responseChanged();
}

void RestApiCall::onReplyFinished()
{
    QNetworkReply *reply = m_reply;
    if (reply == nullptr || reply != sender())
        return;
    // The reply goes now; the run goes on (busy) until its answer has been read.
    m_reply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    m_readingAnswer = true;

    const QByteArray contentType = reply->rawHeader("Content-Type");
    if (!isJsonContentType(contentType)) {
        // A page of a captive network, a proxy or a misconfigured server is no answer.
        setError(restApiCallErrorObject(RestApi::contentTypeErrorCode(),
            tr("The web service's answer is not JSON (content type \"%1\").")
                .arg(QString::fromLatin1(contentType))));
        endRun();
        return;
    }

    // A long answer (a library listing) takes seconds to parse: never on the GUI thread.
    auto *watcher = new QFutureWatcher<QJsonObject>(this);
    // Connected before setFuture, so that the end of a quick parse is not missed. The watcher is a
    // child of this call: if the call is deleted during the parse, the result is dropped.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QJsonObject body = watcher->result();
        const QString errorKey = QStringLiteral("error");
        const QString responseKey = QStringLiteral("response");
        // An "error" wins when both keys are present. Text that is not a JSON object gives an
        // empty body; with neither key, finished comes with error and response both empty.
        if (body.contains(errorKey))
            setError(body.value(errorKey).toObject());
        else if (body.contains(responseKey))
            setResponse(body.value(responseKey).toObject());
        endRun();
    });
    // readAll runs here, on the GUI thread, before the worker starts. The worker gets only its own
    // bytes and never touches the reply or this object.
    watcher->setFuture(QtConcurrent::run(
        [body = reply->readAll()] { return QJsonDocument::fromJson(body).object(); }));
}

void RestApiCall::onReplyError()
{
    QNetworkReply *reply = m_reply;
    if (reply == nullptr || reply != sender() || reply->error() == QNetworkReply::NoError)
        return;
    // Qt emits finished after an error too, and it must not be read as an answer while the
    // networkError slots run. HTTP statuses such as 404 also come here, so the bodies of such
    // replies are not read.
    disconnect(reply, &QNetworkReply::finished, this, &RestApiCall::onReplyFinished);

    QString code;
    QString message;
    const NetworkReplyGuard *guard = NetworkReplyGuard::of(reply);
    if (guard != nullptr && guard->breach() != NetworkReplyGuard::NoBreach) {
        code = guard->breach() == NetworkReplyGuard::TooLarge ? RestApi::replyTooLargeErrorCode()
                                                              : RestApi::timeoutErrorCode();
        message = guard->errorText();
    } else {
        // Upper case gives these codes the same form as the fixed ones, such as
        // E_NETWORK_TIMEOUTERROR.
        code = RestApi::networkErrorCodePrefix()
            + Utils::Object::enumKey(reply, QStringLiteral("NetworkError"), reply->error())
                  .toUpper();
        message = reply->errorString();
    }
    emit networkError(code, message);
    // With reporting off, only the networkError signal carries the failure; finished still
    // follows, with no error stored.
    if (m_reportNetworkErrors)
        setError(restApiCallErrorObject(code, message));
    releaseReply();
}

void RestApiCall::releaseReply()
{
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    endRun();
}

void RestApiCall::endRun()
{
    // Cleared before the signals, so that a slot of finished finds the run over and can start
    // call() again.
    m_readingAnswer = false;
    emit busyChanged();
    emit finished();
}

#include "moc_restapicall.cpp"
