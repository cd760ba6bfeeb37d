#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The ends of a run that do not wait for its saves as the usual end does: the end at once, for
// when a save will not end (a folder that stalls) and the user asks to end again, and the end
// the system asks for (see TerminationSignals), which waits for the saves under way while the
// window shows it. The QML singleton "ProgramEnd". GUI thread only.
class ProgramEnd : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The process-wide instance, made on first use as a child of the application object.
    static ProgramEnd *instance();
    static ProgramEnd *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // Ends the process now, as a crash would, but for the settings, which are written first:
    // nothing waits for the saves under way or the lock files beside them (the system lets
    // the locks go), and this run's record of its unsaved work stays with the vault's copy of
    // it, so that the next run offers the work back. A copy still being written into the vault
    // is given a few seconds. The exit code is that of the end the system asked for, if one
    // waits, else exitCode. Never returns.
    Q_INVOKABLE void endAtOnce(int exitCode = 0);
    // The end at once for when the GUI thread does not answer (a call of it held by a folder
    // that stalls): from any thread, touching neither the windows nor the document, it gives
    // the copies under way into the vault the same few seconds and ends with exitCode. Never
    // returns.
    static void endUnanswered(int exitCode);

    // The system asks the run to end: the event loop ends with exitCode, and the open
    // document's unsettled work is left for the vault to offer back. While the document saves
    // and a window listens, the end waits for it (endRequested turns true) until the window
    // settles it; a request meanwhile ends the run at once.
    void requestEnd(int exitCode);

    Q_PROPERTY(bool endRequested READ isEndRequested NOTIFY endRequestedChanged)
    bool isEndRequested() const { return m_requestedExitCode != 0; }

    // The window's answer to endRequested: the end goes on, or (the user cancelled it) the run
    // goes on.
    Q_INVOKABLE void settleRequestedEnd(bool end);

signals:
    void endRequestedChanged();

private:
    explicit ProgramEnd(QObject *parent);
    static void endNow(int exitCode);

    // 0 while no end waits: the codes of ends asked for are 128 and more.
    int m_requestedExitCode = 0;
};
