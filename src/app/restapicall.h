#pragma once

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkReply;
class QSettings;

// One call to the program's web service: the call's JSON object is posted to the service's
// base address followed by the call's path, and the reply's JSON object is split into its
// "error" object and, when there is none, the response with its "data" object. The base
// address is the setting "RestApi/baseUrl" (http or https); it is empty by default, and then
// no request is made and the call ends with an error. A call ends with finished() exactly
// once, always after call() has returned; unless autoDelete is switched off it then deletes
// itself. GUI thread only.
class RestApiCall : public QObject
{
    Q_OBJECT

public:
    explicit RestApiCall(QObject *parent = nullptr);
    ~RestApiCall() override;

    static QString baseUrlSettingKey();
    // The configured base address with a trailing "/"; invalid when none is set or its
    // scheme is not http or https.
    static QUrl baseUrl(const QSettings *settings = nullptr);

    // The call's path below the base address, such as "user/check".
    virtual QString api() const = 0;
    // What the call posts.
    virtual QJsonObject data() const = 0;

    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    bool isBusy() const { return !m_reply.isNull() || m_starting; }

    Q_PROPERTY(bool autoDelete READ isAutoDelete WRITE setAutoDelete NOTIFY autoDeleteChanged)
    void setAutoDelete(bool value);
    bool isAutoDelete() const { return m_autoDelete; }

    Q_PROPERTY(bool hasError READ hasError NOTIFY finished)
    bool hasError() const { return !m_error.isEmpty(); }
    // {"code", "message"} for a failure of the transport, else the reply's "error" object.
    Q_PROPERTY(QJsonObject error READ error NOTIFY finished)
    QJsonObject error() const { return m_error; }

    Q_PROPERTY(bool hasResponse READ hasResponse NOTIFY finished)
    bool hasResponse() const { return !m_response.isEmpty(); }
    Q_PROPERTY(QJsonObject response READ response NOTIFY finished)
    QJsonObject response() const { return m_response; }
    // The response's "data" object.
    Q_PROPERTY(QJsonObject responseData READ responseData NOTIFY finished)
    QJsonObject responseData() const;

    // Starts the call; false (and nothing happens) while it is still running.
    Q_INVOKABLE bool call();

signals:
    void busyChanged();
    void autoDeleteChanged();
    void finished();

private:
    void onReplyFinished();
    void finish(const QJsonObject &error, const QJsonObject &response);

    QPointer<QNetworkReply> m_reply;
    QJsonObject m_error;
    QJsonObject m_response;
    bool m_autoDelete = true;
    bool m_starting = false;
};
