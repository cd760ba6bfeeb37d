#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

class QTimer;

// Polls one file every 500 ms and reports when it comes into existence, vanishes or changes its
// modification time, unless tracking is paused. Lives on the GUI thread.
//
// The program's own save of the tracked file must not be reported: pause with
// pauseTracking(-1) before saving and call resumeTracking() once the save has finished (for an
// asynchronous save, on DocumentFileSystem::saveFinished). The resume records the new file
// state without reporting it.
class FileModificationTracker : public QObject
{
    Q_OBJECT

public:
    explicit FileModificationTracker(QObject *parent = nullptr);
    ~FileModificationTracker() override;

    // The tracked file. A new path clears a pause.
    Q_PROPERTY(QString filePath READ filePath WRITE setFilePath NOTIFY filePathChanged)
    void setFilePath(const QString &path);
    QString filePath() const { return m_filePath; }

    bool isPaused() const { return m_paused; }

    // Stops reporting for timeout milliseconds, then resumes. A negative timeout pauses until
    // resumeTracking() is called, also when a timed pause is running; otherwise a call while
    // paused is ignored (the first pause's timeout stands).
    Q_INVOKABLE void pauseTracking(int timeout);
    Q_INVOKABLE void pauseTracking() { pauseTracking(500); }

    // Records any change made during the pause without reporting it and polls again.
    Q_INVOKABLE void resumeTracking();

signals:
    void filePathChanged();
    void fileModified(const QString &filePath);

private:
    void check();

    QString m_filePath;
    bool m_paused = false;
    QPointer<QTimer> m_pollTimer;
    QPointer<QTimer> m_resumeTimer;
    bool m_fileExists = false;
    QDateTime m_lastModified;
};
