#include "app/appwindow.h"

#include <QQuickWindow>

namespace {
AppWindow *theAppWindow = nullptr;
}

AppWindow::AppWindow(QQuickWindow *window)
    : QObject(window)
    , m_window(window)
{
    theAppWindow = this;
    window->setObjectName(QStringLiteral("QueldaWindow"));
}

AppWindow::~AppWindow()
{
    if (theAppWindow == this)
        theAppWindow = nullptr;
}

AppWindow *AppWindow::qmlAttachedProperties(QObject *object)
{
    auto *window = qobject_cast<QQuickWindow *>(object);
    if (window == nullptr || theAppWindow != nullptr)
        return nullptr;
    return new AppWindow(window);
}

QQuickWindow *AppWindow::window()
{
    return theAppWindow != nullptr ? theAppWindow->m_window.data() : nullptr;
}

#include "moc_appwindow.cpp"
