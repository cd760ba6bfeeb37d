#pragma once

#include <QObject>
#include <QPointer>

#include <atomic>

class QQuickItem;
class QQuickWindow;

// Reports the start-up's milestones on standard error for the start-up benchmark, when
// QUELDA_STARTUP_TIMES is set: lines "startup: first-frame" when the main window has drawn
// its first frame, "startup: splash-shown" and "startup: splash-closed" around the splash
// screen's show, "startup: done" when the start-up sequence (the object named
// "appInitStateMachine") has reached its state "sDone", then "startup: settled PEAK" at the
// next frame drawn, PEAK being the process's peak resident memory in KiB (-1 where the
// system does not tell). With a document named on the command line it also reports
// "startup: opened" when that document has been read and "startup: drawn PEAK" at the first
// frame that shows its text in the window (an item named "sceneTextArea" holding text, in
// view, and the workspace not covered); the program quits after "drawn", or after "settled" without a document. When the
// variable's value is "click-splash" the splash is closed as soon as it shows, as a click
// at once would. The benchmark times the lines as they arrive. GUI thread only; the frame
// may be drawn on the render thread.
class StartupTimes : public QObject
{
    Q_OBJECT

public:
    static bool requested();
    // Starts the report when the environment asks for it; does nothing otherwise.
    static void startFromEnvironment(QObject *parent);

    explicit StartupTimes(QObject *parent);
    ~StartupTimes() override;

    // Whether an item of root's tree, not looking inside hidden items, is named
    // "sceneTextArea", holds text and lies at least partly within area (in scene
    // coordinates), while no item named "workspaceCover" shows.
    static bool showsDocumentText(QQuickItem *root, const QRectF &area);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void splashActiveChanged(bool active);
    void splashChanged();
    void doneActiveChanged(bool active);

private:
    void watch(QQuickWindow *window);
    void watchDocument();
    void frameSwapped();
    void afterAnimating();
    void quitLater();

    QPointer<QQuickWindow> m_window;
    QPointer<QObject> m_splashState;
    bool m_clickSplash = false;
    bool m_expectDocument = false;
    bool m_documentLoading = false;
    bool m_documentOpened = false;
    std::atomic<bool> m_firstFrame { true };
    std::atomic<bool> m_done { false };
    std::atomic<bool> m_settled { false };
    // Set on the GUI thread when the frame being made shows the document's text.
    std::atomic<bool> m_textInFrame { false };
    std::atomic<bool> m_drawn { false };
};
