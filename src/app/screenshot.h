#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>

class QQuickWindow;

// Pictures the main window for review: once the window's start-up has ended (the object named
// "appInitStateMachine" has reached its state "sDone") and the window has drawn itself at the
// asked size, waits until a second passes without a new frame (ten at most, for views that
// keep animating), saves the window's picture as a PNG file and quits the program (exit code
// 0; 1 when the file cannot be written, 2 at once on a platform that shows no windows, when
// the window closed first, or when an action is unknown, stays disabled, or changes nothing by
// the picture; 3 when a modal window keeps start-up waiting). It waits for the start-up however
// long it takes: a slow machine is no failure. When the window has first settled, the settings
// named in QUELDA_SCREENSHOT_SETTINGS ("Group/key=value", separated by ";"; exit code 2 for an
// unknown one) are set, and the window settles again. Then the actions named in
// QUELDA_SCREENSHOT_ACTIONS ("group/action", separated by ";") are triggered one by one, each
// once it is enabled (the view it belongs to exists) and the document is neither loading nor
// busy (its views have restored their state from it), and each after the window has settled
// from the one before. A checkable action must have turned its view's state when the picture
// is taken.
// Only the screenshot script asks for it, through the environment. GUI thread only.
class Screenshot : public QObject
{
    Q_OBJECT

public:
    // Starts a screenshot when QUELDA_SCREENSHOT names the output file; QUELDA_SCREENSHOT_SIZE
    // ("WxH") sets the window size, 1366x768 otherwise. Does nothing without the variable.
    static void startFromEnvironment(QObject *parent);
    // True when the environment asks for a picture: nobody is there to answer a question.
    static bool requested();

    Screenshot(const QString &fileName, const QSize &size, QObject *parent);
    ~Screenshot() override;

private:
    void lookForWindow();
    bool startupEnded(QQuickWindow *window) const;
    bool applySettings();
    bool actionsKnown();
    void triggerNextActionWhenReady();
    bool actionsHeld();
    void windowDrawn();
    void settled();
    void save();

    QString m_fileName;
    QSize m_size;
    QStringList m_actions;
    QStringList m_settings;
    bool m_settingsApplied = false;
    // The next action of m_actions to trigger.
    int m_nextAction = 0;
    // The checkable actions triggered, with the state each found.
    QList<QPair<QPointer<QObject>, bool>> m_checkedStates;
    int m_modalPolls = 0;
    QPointer<QQuickWindow> m_window;
    QTimer m_poll;
    QTimer m_quiet;
    QTimer m_settleLimit;
    QTimer m_actionPoll;
    QTimer m_actionLimit;
};
