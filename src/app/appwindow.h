#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

// Attached by the main QML file to the program's main window. At most one exists per
// process: the first Quick window that uses the attached property gets it, and native code
// reaches that window through AppWindow::window(). It names the window, lets the title follow
// the document, sets the minimum size and the text rendering, hands the document named on the
// command line to Quelda::setFileNameToOpen, and emits initialize() 50 ms after it is made.
// GUI thread only.
class AppWindow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use as attached property.")
    QML_ATTACHED(AppWindow)

public:
    ~AppWindow() override;

    // A new AppWindow for the first Quick window that asks; null for any other object and
    // once one exists.
    static AppWindow *qmlAttachedProperties(QObject *object);

    // The main window; null before it exists and after it is gone.
    static QQuickWindow *window();

    // The smallest size of the main window, also its initial size before it is maximised.
    Q_PROPERTY(int minimumWindowWidth READ minimumWindowWidth CONSTANT)
    static constexpr int minimumWindowWidth() { return 1366; }

    Q_PROPERTY(int minimumWindowHeight READ minimumWindowHeight CONSTANT)
    static constexpr int minimumWindowHeight() { return 700; }

    // False hides the window's close button (the title bar keeps minimise and maximise);
    // true restores the flags the window had when the AppWindow was made.
    Q_PROPERTY(bool closeButtonVisible READ isCloseButtonVisible WRITE setCloseButtonVisible
            NOTIFY closeButtonVisibleChanged)
    void setCloseButtonVisible(bool value);
    bool isCloseButtonVisible() const { return m_closeButtonVisible; }

    // While true the window keeps the title it has; the document's title follows again, at
    // once, when it turns false.
    Q_PROPERTY(bool titleHeld READ isTitleHeld WRITE setTitleHeld NOTIFY titleHeldChanged)
    void setTitleHeld(bool value);
    bool isTitleHeld() const { return m_titleHeld; }

    // The document named on the command line: the last argument, whatever it names (opening
    // it reports a missing or unreadable file), after leaving out the program,
    // "--windowGeometry" with its four values and "--geodelta" with its value; empty when
    // "--openAnonymously" is given (that document is opened by
    // Application::maybeOpenAnonymously).
    static QString fileToOpenFromArguments();
    static QString fileToOpenFromArguments(const QStringList &arguments);

signals:
    void closeButtonVisibleChanged();
    void titleHeldChanged();
    void initialize();

private:
    explicit AppWindow(QQuickWindow *window);

    QPointer<QQuickWindow> m_window;
    bool m_closeButtonVisible = true;
    bool m_titleHeld = false;
    Qt::WindowFlags m_defaultFlags;
};
