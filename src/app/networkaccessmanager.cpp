/*
 * Lets the shared manager live just as long as it has replies in flight. createRequest() lists
 * each new reply; when one finishes, release() hands it to the garbage collector, and after the
 * last one the manager follows. Users should therefore call instance() for each request, or hold
 * the manager in a guarded pointer.
 */
#include "app/networkaccessmanager.h"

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
    connect(this, &QNetworkAccessManager::finished, this, &NetworkAccessManager::release);
}

NetworkAccessManager::~NetworkAccessManager()
{
    // By now instance() may have made a newer manager, whose pointer must stay.
    if (sharedNetworkAccessManager == this)
        sharedNetworkAccessManager = nullptr;
}

QNetworkReply *NetworkAccessManager::createRequest(Operation op, const QNetworkRequest &request,
                                                   QIODevice *outgoingData)
{
    QNetworkReply *reply = QNetworkAccessManager::createRequest(op, request, outgoingData);
    if (reply != nullptr)
        m_replies.append(reply);
    return reply;
}

void NetworkAccessManager::release(QNetworkReply *reply)
{
    // A reply no longer listed is ignored, so none is handed to the collector twice.
    if (!m_replies.removeOne(reply))
        return;
    GarbageCollector::instance()->add(reply);
    if (m_replies.isEmpty()) {
        // The next request gets a fresh manager; this one goes once its signals are delivered.
        if (sharedNetworkAccessManager == this)
            sharedNetworkAccessManager = nullptr;
        GarbageCollector::instance()->add(this);
    }
}
