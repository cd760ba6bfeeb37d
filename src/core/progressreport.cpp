/*
 * Keeps a fraction, a caption and a status, and signals only real changes of them. Direct calls
 * and a followed report's signals go through the same setters. As setProgress() itself moves the
 * status to InProgress, a method that wants another final status has to set it after the progress.
 */
#include "progressreport.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include <cmath>

ProgressReport::ProgressReport(QObject *parent)
    : QObject(parent)
{
}

ProgressReport::~ProgressReport()
{
    // Followers run resetProxyFor() on this signal, while this is still a whole ProgressReport;
    // QObject::destroyed() would come too late for that.
    emit aboutToDelete(this);
    disconnectFollowed();
    m_proxyFor = nullptr;
}

void ProgressReport::setProxyFor(ProgressReport *report)
{
    if (m_proxyFor == report)
        return;

    // Cut first, so that the old report can no longer write its values here.
    disconnectFollowed();
    m_proxyFor = report;

    if (report != nullptr) {
        m_followConnections = {
            connect(report, &ProgressReport::aboutToDelete, this, &ProgressReport::resetProxyFor),
            connect(report, &ProgressReport::progressTextChanged, this,
                [this] {
                    if (!m_proxyFor.isNull())
                        setProgressText(m_proxyFor->progressText());
                }),
            connect(report, &ProgressReport::progressChanged, this,
                [this] {
                    if (!m_proxyFor.isNull())
                        setProgress(m_proxyFor->progress());
                }),
            connect(report, &ProgressReport::statusChanged, this,
                [this] {
                    if (!m_proxyFor.isNull())
                        setStatus(m_proxyFor->status());
                }),
        };

        setProgressText(report->progressText());
        setProgress(report->progress());
        // Copied last: taking over a finished report at 1 while this one is at 0 passes through
        // InProgress, and only this call makes it Finished.
        setStatus(report->status());
    } else {
        becomeIdle();
    }

    emit proxyForChanged();
}

void ProgressReport::resetProxyFor()
{
    // Also runs when the followed report is half destroyed; the link may already be null.
    disconnectFollowed();
    m_proxyFor = nullptr;
    becomeIdle();
    emit proxyForChanged();
}

void ProgressReport::setProgressText(const QString &text)
{
    if (m_progressText == text)
        return;
    m_progressText = text;
    emit progressTextChanged();
}

void ProgressReport::setProgress(qreal value)
{
    // Comparisons with NaN are false, so the clamping below would turn it into 1 rather than 0.
    qreal v = std::isnan(value) ? 0.0 : value;
    v = qMax(qMin(v, 1.0), 0.0);
    // An unchanged value leaves the status alone too: on a new report, already at 0, start() stays
    // at Started.
    if (qFuzzyCompare(v, m_progress))
        return;

    m_progress = v;
    emit progressChanged();
    setStatus(InProgress);

    // With a step of 0.25, the ticks to 0.25, 0.5 and 0.75 process events; the one that reaches 1
    // does not.
    if (v > 0 && v < 1 && m_progressStep > 0)
        processPendingEvents();
}

void ProgressReport::setProgressStep(qreal step)
{
    if (qFuzzyCompare(step, m_progressStep))
        return;
    m_progressStep = step;
}

void ProgressReport::start()
{
    if (m_progressText.isEmpty())
        setProgressText(QStringLiteral("Started"));
    setStatus(Started);
    setProgress(0);
}

void ProgressReport::tick()
{
    // May overshoot, as setProgress() clamps: a step of 0.4 gives 0.4, 0.8, then 1.
    if (m_progressStep > 0)
        setProgress(m_progress + m_progressStep);
}

void ProgressReport::finish()
{
    if (m_progressText.isEmpty() || m_progressText == QLatin1String("Started"))
        setProgressText(QStringLiteral("Finished"));
    setProgress(1);
    // After setProgress(), which would otherwise leave the status at InProgress.
    setStatus(Finished);
}

void ProgressReport::setStatus(Status value)
{
    // Setting the same status again emits nothing, so progressFinished() marks a transition into
    // Finished, not each call of finish().
    if (m_status == value)
        return;
    m_status = value;
    emit statusChanged();
    if (value == Started)
        emit progressStarted();
    else if (value == Finished)
        emit progressFinished();
}

void ProgressReport::processPendingEvents()
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (app != nullptr && QThread::currentThread() == app->thread()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return;
    }
    // On another thread this is that thread's own dispatcher; without one, nothing is processed.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressReport::becomeIdle()
{
    setProgressText(QString());
    setProgress(1);
    // Last for the same reason as in finish().
    setStatus(NotStarted);
}

void ProgressReport::disconnectFollowed()
{
    // Cut by handle, so that other connections between the two reports stay.
    for (const QMetaObject::Connection &connection : std::as_const(m_followConnections))
        disconnect(connection);
    m_followConnections.clear();
}

#include "moc_progressreport.cpp"
