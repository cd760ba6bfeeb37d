#pragma once

#include "qobjectproperty.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// How far the work of the object that owns it (its parent) has come: a fraction from 0 to 1,
// a caption and a status. While it follows another report (proxyFor) it mirrors that report;
// when it stops following it returns to idle (empty text, progress 1, NotStarted).
//
// With a positive progressStep, every change of progress strictly between 0 and 1 processes
// pending events once (user input excluded), so callers that tick in a loop keep the user
// interface painted and must tolerate timers and queued signals running inside their loop.
class ProgressReport : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    explicit ProgressReport(QObject *parent = nullptr);
    // Announces aboutToDelete(this) before anything is torn down.
    ~ProgressReport() override;

    enum Status { NotStarted = -1, Started = 0, InProgress = 1, Finished = 2 };
    Q_ENUM(Status)

    // The report being followed; not owned.
    Q_PROPERTY(ProgressReport *proxyFor READ proxyFor WRITE setProxyFor NOTIFY proxyForChanged RESET
            resetProxyFor)
    void setProxyFor(ProgressReport *report);
    ProgressReport *proxyFor() const { return m_proxyFor; }
    void resetProxyFor();

    Q_PROPERTY(
        QString progressText READ progressText WRITE setProgressText NOTIFY progressTextChanged)
    void setProgressText(const QString &text);
    QString progressText() const { return m_progressText; }

    // Clamped to 0..1; NaN counts as 0.
    Q_PROPERTY(qreal progress READ progress NOTIFY progressChanged)
    void setProgress(qreal value);
    qreal progress() const { return m_progress; }

    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Status status() const { return m_status; }

    // The increment of one tick(); tick() does nothing unless it is positive.
    void setProgressStep(qreal step);
    void setProgressStepFromCount(int count) { setProgressStep(1.0 / count); }
    qreal progressStep() const { return m_progressStep; }

    // "Started" as caption when there is none, status Started, progress 0.
    void start();
    void tick();
    // "Finished" as caption when there is none or it is "Started", progress 1, status
    // Finished.
    void finish();

signals:
    void aboutToDelete(ProgressReport *val);
    void proxyForChanged();
    void progressTextChanged();
    void progressChanged();
    void statusChanged();
    void progressStarted();
    void progressFinished();

private:
    void setStatus(Status value);
    void processPendingEvents();
    void becomeIdle();
    void disconnectFollowed();

    Status m_status = NotStarted;
    qreal m_progress = 0;
    qreal m_progressStep = 0;
    QString m_progressText;
    QObjectProperty<ProgressReport> m_proxyFor { this, "proxyFor" };
    QList<QMetaObject::Connection> m_followConnections;
};
