#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

// Attached by the main QML file to the program's main window. At most one exists per
// process: the first Quick window that uses the attached property gets it, and native code
// reaches that window through AppWindow::window(). GUI thread only.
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

private:
    explicit AppWindow(QQuickWindow *window);

    QPointer<QQuickWindow> m_window;
};
