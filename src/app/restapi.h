#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The process-wide face of the program's web service: whether the network is usable for its
// calls, and the notice that the service refused the program's API key. Created on first use
// as a child of the application object. GUI thread only.
class RestApi : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Access it via Quelda.restApi")

public:
    static RestApi *instance();
    ~RestApi() override;

    // Error codes that the program itself gives a call, and the one code of the service that
    // means something here.
    static QString internetErrorCode() { return QStringLiteral("E_INTERNET"); }
    static QString networkErrorCodePrefix() { return QStringLiteral("E_NETWORK_"); }
    static QString apiKeyErrorCode() { return QStringLiteral("E_API_KEY"); }
    static QString noServiceErrorCode() { return QStringLiteral("E_NO_SERVICE"); }
    static QString contentTypeErrorCode() { return QStringLiteral("E_CONTENT_TYPE"); }
    // Transfer failures of replies past their limits: too slow, too large.
    static QString timeoutErrorCode()
    {
        return networkErrorCodePrefix() + QStringLiteral("TIMEOUTERROR");
    }
    static QString replyTooLargeErrorCode()
    {
        return networkErrorCodePrefix() + QStringLiteral("REPLYTOOLARGE");
    }

    // True unless the system's network information (when Qt has a backend for it) says that
    // the network is disconnected or reaches only the local machine or site.
    Q_PROPERTY(bool networkAvailable READ networkAvailable NOTIFY networkAvailableChanged)
    bool networkAvailable() const;

    // For tests: makes networkAvailable false whatever the system says, or stops doing so.
    void setForcedOffline(bool value);

signals:
    void networkAvailableChanged();
    void invalidApiKey();

private:
    explicit RestApi(QObject *parent);

    bool m_forcedOffline = false;
};
