#include "core/networkaccessmanager.h"

#include "core/networkreplyguard.h"
#include "core/garbagecollector.h"

#include <QCoreApplication>
#include <QNetworkReply>

namespace {
NetworkAccessManager *sharedNetworkAccessManager = nullptr;
}

NetworkAccessManager *NetworkAccessManager::instance()
{
    if (sharedNetworkAccessManager == nullptr)
        sharedNetworkAccessManager = new NetworkAccessManager(QCoreApplication::instance());
    return sharedNetworkAccessManager;
}

NetworkAccessManager::NetworkAccessManager(QObject *parent)
    : QNetworkAccessManager(parent)
{
    // A redirect elsewhere would carry the request, its key header included, to another host.
    setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    connect(this, &QNetworkAccessManager::finished, this, &NetworkAccessManager::release);
}

NetworkAccessManager::~NetworkAccessManager()
{
    // Qt deletes the replies still in flight after this part of the object is gone.
    for (QNetworkReply *reply : std::as_const(m_replies))
        disconnect(reply, &QObject::destroyed, this, nullptr);
    if (sharedNetworkAccessManager == this)
        sharedNetworkAccessManager = nullptr;
}

QNetworkReply *NetworkAccessManager::createRequest(Operation op, const QNetworkRequest &request,
                                                   QIODevice *outgoingData)
{
    const NetworkReplyGuard::Kind kind = NetworkReplyGuard::kindOf(request);
    QNetworkRequest guarded(request);
    if (guarded.transferTimeout() == 0)
        guarded.setTransferTimeout(NetworkReplyGuard::limits(kind).idleMs);
    QNetworkReply *reply = QNetworkAccessManager::createRequest(op, guarded, outgoingData);
    if (reply != nullptr) {
        NetworkReplyGuard::watch(reply, kind);
        m_replies.append(reply);
        // An owner may delete its reply before it finished (on an error, which Qt can report
        // before the end): it must not stay listed, or this manager would never go.
        connect(reply, &QObject::destroyed, this, [this, reply] { forget(reply); });
    }
    return reply;
}

void NetworkAccessManager::release(QNetworkReply *reply)
{
    if (!m_replies.contains(reply))
        return;
    GarbageCollector::instance()->add(reply);
    forget(reply);
}

void NetworkAccessManager::forget(QNetworkReply *reply)
{
    if (!m_replies.removeOne(reply))
        return;
    if (m_replies.isEmpty()) {
        // The next request gets a fresh manager; this one goes once its signals are delivered.
        if (sharedNetworkAccessManager == this)
            sharedNetworkAccessManager = nullptr;
        GarbageCollector::instance()->add(this);
    }
}
