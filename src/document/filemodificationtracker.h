#pragma once

#include "core/filesystemlook.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

class QTimer;

// Polls one file every 500 ms and reports when it comes into existence, vanishes or changes its
// modification time, unless tracking is paused. Each poll looks at the file off the GUI thread,
// so that a folder that stalls never holds the window; while a look is out, no other starts.
// Lives on the GUI thread.
//
// The program's own save of the tracked file must not be reported: pause with
// pauseTracking(-1) before saving and call resumeTracking() once the save has finished (for an
// asynchronous save, on DocumentFileSystem::saveFinished). The first look after the resume
// records the file state without reporting it; whatever a look that started before found is
// dropped.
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
    struct FileState
    {
        bool exists = false;
        QDateTime modified;
    };
    static FileState stateOf(const QString &path);

    void check();
    void takeIn(int generation, const FileState &state);
    // Records the state; true when it differs from the last one.
    bool record(const FileState &state);

    QString m_filePath;
    bool m_paused = false;
    QPointer<QTimer> m_pollTimer;
    QPointer<QTimer> m_resumeTimer;
    bool m_fileExists = false;
    QDateTime m_lastModified;
    // Counts new paths, pauses and resumes: a look started before the last of them is dropped.
    int m_generation = 0;
    // The next look is taken in without being reported.
    bool m_unreported = false;
    FileSystemLook m_look { this };
};
