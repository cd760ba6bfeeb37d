/*
 * Three ways lead to end(): no network, a call that would not start, and a finished call. The
 * first two pass true.
 */
#include "app/versionsupportcheck.h"

#include "app/apprestapicalls.h"
#include "app/systemrequirements.h"

#include <QTimer>

VersionSupportCheck::VersionSupportCheck(QObject *parent)
    : QObject(parent)
{
}

VersionSupportCheck::~VersionSupportCheck() = default;

void VersionSupportCheck::start()
{
    if (m_running)
        return;
    m_running = true;
    if (!SystemRequirements::isNetworkAvailable()) {
        // Deferred by a zero timer so that finished() is not emitted inside start(), before the
        // caller is ready for it.
        QTimer::singleShot(0, this, [this] { end(true); });
        return;
    }

    m_call = new AppMinimumVersionRestApiCall(this);
    m_call->setReportNetworkErrors(true);
    connect(m_call, &RestApiCall::finished, this, [this] {
        const AppMinimumVersionRestApiCall *call = m_call;
        end(call == nullptr || call->hasError() || !call->hasResponse()
            || call->isVersionSupported());
    });
    if (!m_call->call()) {
        m_call->deleteLater();
        QTimer::singleShot(0, this, [this] { end(true); });
    }
}

void VersionSupportCheck::end(bool supported)
{
    // Cleared before the signal, so a handler may call start() again.
    m_running = false;
    m_supported = supported;
    emit finished(supported);
}

#include "moc_versionsupportcheck.cpp"
