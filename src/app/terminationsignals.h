#pragma once

#include <QObject>

class QSocketNotifier;

// Turns the signals with which the system asks the program to end (SIGTERM at log-out and
// shut-down, SIGINT, SIGHUP) into the Qt signal received(), delivered on the GUI thread by the
// event loop. The first of them is caught; a second one ends the program as if none had been.
// One object per process: the handlers are the process's own.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    // Leaves the handlers in place: a signal that arrives later is dropped.
    ~TerminationSignals() override;

signals:
    void received(int signalNumber);

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};
