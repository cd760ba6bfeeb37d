#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QNetworkReply;

// Whether the internet can really be reached: fetches one address at a regular interval and
// records whether the fetch succeeded within 5000 ms. The address is the setting
// "Services/networkProbeUrl" (http or https), empty by default: then nothing is fetched and
// online stays false. A probe follows redirects only to the same scheme, host and port, and
// reads at most a small body. The first probe runs one interval after creation. GUI thread
// only.
class NetworkStatus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit NetworkStatus(QObject *parent = nullptr);
    ~NetworkStatus() override;

    static QString probeUrlSettingKey();
    // The interval new objects start with: 300000 ms unless tests shorten it.
    static void setDefaultInterval(int msec);
    static constexpr int probeTimeout = 5000;

    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    bool isBusy() const { return !m_reply.isNull(); }

    // The last probe succeeded; false before the first one finished.
    Q_PROPERTY(bool online READ isOnline NOTIFY onlineChanged)
    bool isOnline() const { return m_online; }

    // Milliseconds between the end of one probe and the start of the next; a change takes
    // effect when the timer is next started.
    Q_PROPERTY(int interval READ interval WRITE setInterval NOTIFY intervalChanged)
    void setInterval(int value);
    int interval() const { return m_interval; }

    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged)
    void setUrl(const QUrl &value);
    QUrl url() const { return m_url; }

    // The manager probes go through; when it is null (also once the shared manager it held
    // has gone), the shared manager of that moment.
    Q_PROPERTY(QNetworkAccessManager *networkAccessManager READ networkAccessManager WRITE
            setNetworkAccessManager NOTIFY networkAccessManagerChanged)
    void setNetworkAccessManager(QNetworkAccessManager *value);
    QNetworkAccessManager *networkAccessManager() const { return m_manager; }

signals:
    void busyChanged();
    void onlineChanged();
    void intervalChanged();
    void urlChanged();
    void networkAccessManagerChanged();

private:
    void probe();
    void onProbeFinished();

    QTimer m_timer;
    QPointer<QNetworkReply> m_reply;
    QPointer<QNetworkAccessManager> m_manager;
    QUrl m_url;
    int m_interval = 300000;
    bool m_online = false;
};
