/*
 * Combines the system's reachability report with a forced-offline switch into one networkAvailable
 * answer, and signals when either may have changed it. Without a backend, or with an unknown
 * state, the network counts as usable.
 */
#include "app/restapi.h"

#include <QCoreApplication>
#include <QNetworkInformation>
#include <QPointer>

namespace {

bool restApiReachable()
{
    const QNetworkInformation *information = QNetworkInformation::instance();
    if (information == nullptr)
        return true;
    const auto reachability = information->reachability();
    return reachability == QNetworkInformation::Reachability::Online
        || reachability == QNetworkInformation::Reachability::Unknown;
}

} // namespace

// The backend is loaded before the object is made, because the constructor connects to the network
// information only if it exists by then.
RestApi *RestApi::instance()
{
    // One attempt per process: where no backend exists, asking again only costs time.
    static const bool backendLoaded = QNetworkInformation::loadDefaultBackend();
    Q_UNUSED(backendLoaded)
    static QPointer<RestApi> theInstance = new RestApi(QCoreApplication::instance());
    return theInstance;
}

RestApi::RestApi(QObject *parent)
    : QObject(parent)
{
    if (const QNetworkInformation *information = QNetworkInformation::instance())
        connect(information, &QNetworkInformation::reachabilityChanged, this,
            &RestApi::networkAvailableChanged);
}

RestApi::~RestApi() = default;

bool RestApi::networkAvailable() const
{
    return !m_forcedOffline && restApiReachable();
}

void RestApi::setForcedOffline(bool value)
{
    if (m_forcedOffline == value)
        return;
    m_forcedOffline = value;
    emit networkAvailableChanged();
}

#include "moc_restapi.cpp"
