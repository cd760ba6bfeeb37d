#pragma once

#include <QObject>

#include <functional>

// Turns the signals with which the system asks the program to end (SIGTERM at log-out and
// shut-down, SIGINT, SIGHUP) into the Qt signal received(), delivered on the GUI thread by the
// event loop. The first two of them are caught; a third ends the program as if none had been.
// The signals are read on a thread of their own, so that they are taken even while the GUI
// thread is held: when the second is not taken up there within unansweredWait milliseconds,
// the function given to whenUnanswered() runs on that thread with its number instead. One
// object per process: the handlers are the process's own.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    static constexpr int unansweredWait = 3000;

    explicit TerminationSignals(QObject *parent = nullptr);
    // Leaves the handlers in place: a signal that arrives later is dropped.
    ~TerminationSignals() override;

    // What ends the run when the GUI thread does not take up the second signal; it runs on the
    // thread that reads the signals.
    void whenUnanswered(const std::function<void(int signalNumber)> &end);

signals:
    void received(int signalNumber);
};
