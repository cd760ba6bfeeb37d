/*
 * Runs the search for a newer release as a loop around one single-shot timer. The timer starts a
 * check, the check makes a service call, and the finished call either settles the matter or starts
 * the timer again with the retry interval.
 */
#include "app/autoupdate.h"

#include "app/apprestapicalls.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

QUrl autoUpdateLink(const QJsonObject &release)
{
    return RestApiCall::webAddress(release.value(QStringLiteral("link")).toString());
}

} // namespace

AutoUpdate *AutoUpdate::instance()
{
    // Created once. When the application object deletes it, the QPointer turns null and later
    // calls return null instead of making another.
    static QPointer<AutoUpdate> theInstance = new AutoUpdate(QCoreApplication::instance());
    return theInstance;
}

AutoUpdate::AutoUpdate(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &AutoUpdate::check);
    scheduleCheck(1000);
}

AutoUpdate::~AutoUpdate() = default;

void AutoUpdate::setUpdateInfo(const QJsonObject &value)
{
    if (m_updateInfo == value)
        return;
    m_updateInfo = value;
    emit updateInfoChanged();
}

QUrl AutoUpdate::updateDownloadUrl() const
{
    return autoUpdateLink(m_updateInfo);
}

void AutoUpdate::scheduleCheck(int msec)
{
    // Starting a running timer restarts it, so at most one check is waiting.
    m_timer.start(msec);
}

void AutoUpdate::check()
{
    auto *call = new AppLatestReleaseRestApiCall(this);
    call->setAutoDelete(true);
    call->setReportNetworkErrors(false);
    connect(call, &RestApiCall::finished, this, &AutoUpdate::onCheckFinished);
    // A call that could not be started is deleted and retried from here, without waiting for
    // onCheckFinished.
    if (!call->call()) {
        call->deleteLater();
        scheduleCheck(m_retryInterval);
    }
}

void AutoUpdate::onCheckFinished()
{
    const auto *call = qobject_cast<AppLatestReleaseRestApiCall *>(sender());
    if (call == nullptr || m_settled)
        return;
    const QJsonObject update = call->update();
    // A release that cannot be downloaded from the web is no answer.
    if (call->hasError() || !call->hasResponse()
        || (!update.isEmpty() && autoUpdateLink(update).isEmpty())) {
        scheduleCheck(m_retryInterval);
        return;
    }
    // An empty update settles it too, since having no newer release is an answer. The flag is set
    // first so that receivers of updateInfoChanged already see isSettled() as true.
    m_settled = true;
    setUpdateInfo(update);
}

#include "moc_autoupdate.cpp"
