#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

// A named, restartable timer that does not call a slot: when it fires it posts
// a QTimerEvent carrying timerId() to its receiver, which tells its timers apart
// by id in one timerEvent() override. Owners keep these as plain members,
// usually without a parent. GUI thread only.
class ExecLaterTimer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool repeat READ isRepeat WRITE setRepeat NOTIFY repeatChanged)

public:
    explicit ExecLaterTimer(
        const QString &name = QStringLiteral("Quelda ExecLaterTimer"), QObject *parent = nullptr);
    ~ExecLaterTimer() override;

    // Restarts the timer; with a null receiver it only stops a running one.
    void start(int msec, QObject *receiver);
    void stop();
    bool isActive() const;
    // The id carried by the posted events; -1 when stopped.
    int timerId() const { return m_timerId; }

    QString name() const { return m_name; }
    void setName(const QString &value);

    bool isRepeat() const { return m_repeat; }
    void setRepeat(bool value);

    // Runs fn once after delay milliseconds on receiver's thread (the
    // application object when receiver is null). A pending call of the same
    // non-empty name on the same receiver is replaced: only the last one runs.
    static void call(
        const char *name, QObject *receiver, const std::function<void()> &fn, int delay = 0);

signals:
    void nameChanged();
    void repeatChanged();

private:
    void onTimeout();
    void onReceiverDestroyed(QObject *object);

    int m_timerId = -1;
    bool m_repeat = false;
    QTimer m_timer;
    QString m_name;
    bool m_destroyed = false;
    QObject *m_receiver = nullptr;
};
