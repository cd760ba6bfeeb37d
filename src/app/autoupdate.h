#pragma once

#include <QJsonObject>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// Finds out whether a newer release has been published and keeps its description for the
// update notice. Asks the web service one second after it is made, again every hour while
// no answer can be had (offline, no service, a failed call, an answer whose download link is
// not http or https), and stops once it has an answer. GUI thread only.
class AutoUpdate : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    // The process-wide object, a child of the application object; made on first use, which
    // starts the checking.
    static AutoUpdate *instance();

    explicit AutoUpdate(QObject *parent = nullptr);
    ~AutoUpdate() override;

    // The newer release ("version", "versionString", "changeLog", "link"), or empty.
    Q_PROPERTY(QJsonObject updateInfo READ updateInfo WRITE setUpdateInfo NOTIFY updateInfoChanged)
    void setUpdateInfo(const QJsonObject &value);
    QJsonObject updateInfo() const { return m_updateInfo; }

    Q_PROPERTY(bool updateAvailable READ isUpdateAvailable NOTIFY updateInfoChanged)
    bool isUpdateAvailable() const { return !m_updateInfo.isEmpty(); }

    // The release's "link" when it is an http or https address, else empty.
    Q_PROPERTY(QUrl updateDownloadUrl READ updateDownloadUrl NOTIFY updateInfoChanged)
    QUrl updateDownloadUrl() const;

    // How long to wait after a check that got no answer; an hour unless tests shorten it.
    void setRetryInterval(int msec) { m_retryInterval = msec; }
    int retryInterval() const { return m_retryInterval; }

    // Whether an answer was received; nothing is checked afterwards.
    bool isSettled() const { return m_settled; }

signals:
    void updateInfoChanged();

private:
    void check();
    void onCheckFinished();
    void scheduleCheck(int msec);

    QJsonObject m_updateInfo;
    QTimer m_timer;
    int m_retryInterval = 3600000;
    bool m_settled = false;
};
