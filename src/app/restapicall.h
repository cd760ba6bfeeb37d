#pragma once

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QNetworkReply;
class QSettings;
class RestApiCallQueue;
Q_MOC_INCLUDE("app/restapicallqueue.h")

// One call to the program's web service. The call's method, path ("/api_v2/" + api below the
// base address's own path) and data make one request; the reply's JSON object carries either
// an "error" or a "response" object, each of the form {"code", "text", "data"}; "error" wins.
//
// The base address is the setting "RestApi/baseUrl" (http or https); it is empty by default,
// and then no request is made: the call ends on the next turn with "E_NO_SERVICE". Likewise,
// when the network is known to be unusable, it ends with "E_INTERNET". A failed transfer
// emits networkError() and, when reportNetworkErrors is on, also becomes the error
// ("E_NETWORK_" + the upper-cased name of Qt's network error). Certificate errors are never
// ignored. A call stays in flight for at most 30 s, and a reply larger than the limit of a
// JSON answer (NetworkReplyGuard) is cut off; both are transfer failures too
// ("E_NETWORK_TIMEOUTERROR", "E_NETWORK_REPLYTOOLARGE"). An answer is read only when its
// content type is JSON; any other makes the error "E_CONTENT_TYPE". Answers are parsed on the
// global thread pool.
//
// Every run ends with finished(), always after call() has returned. A call made in native
// code deletes itself (deferred) after finishing unless setAutoDelete(false) was called; a
// call made by QML never does. Subclasses name the endpoint by overriding type(), api() and
// data(); writing those properties then has no effect. GUI thread only.
class RestApiCall : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

public:
    explicit RestApiCall(QObject *parent = nullptr);
    ~RestApiCall() override;

    enum Type { GET = 0, POST = 1 };
    Q_ENUM(Type)

    // The address text as a URL when it is a valid http or https address with a host, else an
    // empty URL. Addresses from settings and from the service's replies pass through here, so
    // that nothing makes the program read a local file or resource.
    static QUrl webAddress(const QString &text);

    static QString baseUrlSettingKey();
    // The configured base address; invalid when none is set or its scheme is not http or
    // https.
    static QUrl baseUrl(const QSettings *settings = nullptr);

    // The key sent in the "key" header: the setting "RestApi/apiKey", or the program's own.
    static QString apiKeySettingKey();
    static QString apiKey(const QSettings *settings = nullptr);
    static QString defaultApiKey();

    // The full address of an endpoint path below the base address, runs of "/" collapsed.
    static QUrl endpointUrl(const QUrl &baseUrl, const QString &api);
    // True for "application/json" and "…/…+json", parameters and case aside.
    static bool isJsonContentType(const QByteArray &contentType);
    // Trims every string of a JSON value, nested ones included, and drops its control
    // characters (U+0000..U+001F, U+007F).
    static QJsonValue sanitized(const QJsonValue &value);

    Q_PROPERTY(Type type READ type WRITE setType NOTIFY typeChanged)
    void setType(Type value);
    virtual Type type() const { return m_type; }

    Q_PROPERTY(QString api READ api WRITE setApi NOTIFY apiChanged)
    void setApi(const QString &value);
    virtual QString api() const { return m_api; }

    Q_PROPERTY(QJsonObject data READ data WRITE setData NOTIFY dataChanged)
    void setData(const QJsonObject &value);
    virtual QJsonObject data() const { return m_data; }

    Q_PROPERTY(QJsonObject response READ response NOTIFY responseChanged)
    QJsonObject response() const { return m_response; }
    Q_PROPERTY(QString responseCode READ responseCode NOTIFY responseChanged)
    QString responseCode() const;
    Q_PROPERTY(QString responseText READ responseText NOTIFY responseChanged)
    QString responseText() const;
    Q_PROPERTY(QJsonObject responseData READ responseData NOTIFY responseChanged)
    QJsonObject responseData() const;
    Q_PROPERTY(bool hasResponse READ hasResponse NOTIFY responseChanged)
    bool hasResponse() const { return !m_response.isEmpty(); }

    Q_PROPERTY(QJsonObject error READ error NOTIFY errorChanged)
    QJsonObject error() const { return m_error; }
    Q_PROPERTY(QString errorCode READ errorCode NOTIFY errorChanged)
    QString errorCode() const;
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorChanged)
    QString errorText() const;
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorChanged)
    QString errorMessage() const;
    Q_PROPERTY(QJsonObject errorData READ errorData NOTIFY errorChanged)
    QJsonObject errorData() const;
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    bool hasError() const { return !m_error.isEmpty(); }

    // A request is in flight, or its answer is being read.
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    bool isBusy() const { return !m_reply.isNull() || m_readingAnswer; }
    // A run has started and not yet finished: busy, or ending without a request.
    bool isRunning() const { return isBusy() || m_endingWithoutRequest; }

    Q_PROPERTY(bool reportNetworkErrors READ isReportNetworkErrors WRITE setReportNetworkErrors
            NOTIFY reportNetworkErrorsChanged)
    void setReportNetworkErrors(bool value);
    bool isReportNetworkErrors() const { return m_reportNetworkErrors; }

    void setAutoDelete(bool value) { m_autoDelete = value; }
    bool isAutoDelete() const { return m_autoDelete; }
    bool isCreatedByQml() const { return m_createdByQml; }

    // queue->enqueue(this); false for a null queue.
    Q_INVOKABLE bool queue(RestApiCallQueue *queue);
    // Starts a run: false (and nothing happens) when api() is empty, a run is still going on
    // or the type is unknown; true when a request was sent or the run will end without one.
    Q_INVOKABLE virtual bool call();
    Q_INVOKABLE void reset();
    Q_INVOKABLE void clearError();
    Q_INVOKABLE void clearResponse();

    void classBegin() override;
    void componentComplete() override;

signals:
    void aboutToDelete(RestApiCall *call);
    void typeChanged();
    void apiChanged();
    void dataChanged();
    void responseChanged();
    void errorChanged();
    void busyChanged();
    void reportNetworkErrorsChanged();
    void aboutToCall();
    void justIssuedCall();
    void finished();
    void networkError(const QString &code, const QString &message);

protected:
    virtual void setError(const QJsonObject &error);
    virtual void setResponse(const QJsonObject &response);

private:
    void endWithoutRequest(const QString &code, const QString &text);
    void onReplyFinished();
    void onReplyError();
    void releaseReply();
    void endRun();

    Type m_type = POST;
    QString m_api;
    QJsonObject m_data;
    QJsonObject m_error;
    QJsonObject m_response;
    QPointer<QNetworkReply> m_reply;
    bool m_autoDelete = true;
    bool m_createdByQml = false;
    bool m_reportNetworkErrors = false;
    bool m_endingWithoutRequest = false;
    bool m_readingAnswer = false;
};
