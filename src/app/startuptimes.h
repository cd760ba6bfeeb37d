#pragma once

#include <QObject>
#include <QPointer>

#include <atomic>

class QQuickWindow;

// Reports the start-up's milestones on standard error for the start-up benchmark, when
// QUELDA_STARTUP_TIMES is set: lines "startup: first-frame" when the main window has drawn
// its first frame, "startup: splash-shown" and "startup: splash-closed" around the splash
// screen's timed show, "startup: done" when the start-up sequence (the object named
// "appInitStateMachine") has reached its state "sDone", then "startup: settled PEAK" at the
// next frame drawn, PEAK being the process's peak resident memory in KiB (-1 where the
// system does not tell), after which the program quits. The benchmark times the lines as they
// arrive. GUI thread only; the frame may be drawn on the render thread.
class StartupTimes : public QObject
{
    Q_OBJECT

public:
    static bool requested();
    // Starts the report when the environment asks for it; does nothing otherwise.
    static void startFromEnvironment(QObject *parent);

    explicit StartupTimes(QObject *parent);
    ~StartupTimes() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void splashActiveChanged(bool active);
    void doneActiveChanged(bool active);

private:
    void watch(QQuickWindow *window);
    void frameSwapped();

    QPointer<QQuickWindow> m_window;
    std::atomic<bool> m_firstFrame { true };
    std::atomic<bool> m_done { false };
    std::atomic<bool> m_settled { false };
};
