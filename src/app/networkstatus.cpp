/*
 * Repeats a small web fetch and turns its outcome into the online flag. The single-shot timer
 * starts probe(), and onProbeFinished() records the result and starts the timer again, so probes
 * do not overlap. Without a usable address probe() just restarts the timer and leaves the flag
 * alone; an address set later is picked up at the next timeout.
 */
#include "app/networkstatus.h"

#include "app/application.h"
#include "core/networkaccessmanager.h"
#include "core/networkreplyguard.h"
#include "app/restapicall.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// Read in the constructor only, so a changed default does not reach objects that already exist.
int &networkStatusDefaultInterval()
{
    static int interval = 300000;
    return interval;
}

} // namespace

NetworkStatus::NetworkStatus(QObject *parent)
    : QObject(parent)
    , m_manager(NetworkAccessManager::instance())
    , m_interval(networkStatusDefaultInterval())
{
    m_url = Application::webAddressSetting(probeUrlSettingKey());

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &NetworkStatus::probe);
    m_timer.start(m_interval);
}

NetworkStatus::~NetworkStatus()
{
    if (m_reply) {
        // Cut off first, since abort() would otherwise call onProbeFinished() during destruction.
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

QString NetworkStatus::probeUrlSettingKey()
{
    return QStringLiteral("Services/networkProbeUrl");
}

void NetworkStatus::setDefaultInterval(int msec)
{
    networkStatusDefaultInterval() = msec;
}

void NetworkStatus::setInterval(int value)
{
    if (m_interval == value)
        return;
    m_interval = value;
    emit intervalChanged();
}

void NetworkStatus::setUrl(const QUrl &value)
{
    if (m_url == value)
        return;
    m_url = value;
    emit urlChanged();
}

void NetworkStatus::setNetworkAccessManager(QNetworkAccessManager *value)
{
    if (m_manager == value)
        return;
    m_manager = value;
    emit networkAccessManagerChanged();
}

void NetworkStatus::probe()
{
    // A reply still held is dropped with its signals cut, so that its late result cannot change
    // the online flag.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->deleteLater();
        m_reply = nullptr;
    }

    // Only web addresses are fetched: a probe never reads a local file.
    const QUrl url = RestApiCall::webAddress(m_url.toString());
    if (url.isEmpty()) {
        m_timer.start(m_interval);
        return;
    }

    // The fallback stays in a local variable: m_manager, and with it the property, is not changed
    // by a probe.
    QNetworkAccessManager *manager = m_manager;
    if (manager == nullptr)
        manager = NetworkAccessManager::instance();
    QNetworkRequest request(url);
    // A stalled transfer is aborted and so still emits finished. Without that the timer would not
    // be started again and probing would stop.
    request.setTransferTimeout(probeTimeout);
    // Set here too: the manager may be another than the shared one.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    NetworkReplyGuard::mark(request, NetworkReplyGuard::Probe);
    // Assigned before busyChanged is emitted, because isBusy() is read from this pointer.
    m_reply = manager->get(request);
    NetworkReplyGuard::watch(m_reply, NetworkReplyGuard::Probe);
    connect(m_reply, &QNetworkReply::finished, this, &NetworkStatus::onProbeFinished);
    emit busyChanged();
}

void NetworkStatus::onProbeFinished()
{
    QNetworkReply *reply = m_reply;
    if (reply == nullptr || reply != sender())
        return;
    // A body past the probe's small limit still came from the other end.
    const NetworkReplyGuard *guard = NetworkReplyGuard::of(reply);
    // A 404 answer is a network error and counts as offline, while a reply cut short for its size
    // counts as online although it ended with an error.
    const bool online = reply->error() == QNetworkReply::NoError
        || (guard != nullptr && guard->breach() == NetworkReplyGuard::TooLarge);
    // The flag starts as false, so a first probe that fails emits nothing.
    if (online != m_online) {
        m_online = online;
        emit onlineChanged();
    }
    reply->disconnect(this);
    reply->deleteLater();
    // Cleared before the signal, so that slots of busyChanged read false.
    m_reply = nullptr;
    emit busyChanged();
    m_timer.start(m_interval);
}

#include "moc_networkstatus.cpp"
