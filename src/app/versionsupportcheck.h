#pragma once

#include <QObject>
#include <QPointer>

class AppMinimumVersionRestApiCall;

// Asks the web service whether the running version is still supported, without waiting for
// it: start() returns at once and finished() follows on a later turn, at the latest when the
// call's deadline has passed. Without a network interface nothing is asked. Only an answer
// that says so rejects the version: an unreachable service, a refused call or a reply that
// is no answer (a captive network's page) must not keep the writer out. GUI thread only.
class VersionSupportCheck : public QObject
{
    Q_OBJECT

public:
    explicit VersionSupportCheck(QObject *parent = nullptr);
    ~VersionSupportCheck() override;

    // Starts the check; ignored while one runs.
    void start();
    bool isRunning() const { return m_running; }
    // The outcome of the last check; true before any.
    bool isSupported() const { return m_supported; }

signals:
    void finished(bool supported);

private:
    void end(bool supported);

    QPointer<AppMinimumVersionRestApiCall> m_call;
    bool m_running = false;
    bool m_supported = true;
};
