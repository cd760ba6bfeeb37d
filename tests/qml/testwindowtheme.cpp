/*
 * Gives the Quick windows of a test their theme at the moment they are shown. install() puts one
 * filter on the application object, which must exist by then and passes on the events of the
 * objects in its thread. From these eventFilter() picks the windows being shown, makes a
 * WindowTheme in each one's own QML engine and parents it to the window, so both go together.
 */
#include "testwindowtheme.h"

#include "app/application.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QQuickWindow>

namespace {
const char themedProperty[] = "_queldaTestWindowThemed";
}

void TestWindowTheme::install()
{
    static TestWindowTheme *theme = nullptr;
    if (theme != nullptr)
        return;
    theme = new TestWindowTheme(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(theme);
    // As the program does once it starts: the platform's text size becomes the interface's.
    auto *app = qobject_cast<Application *>(QCoreApplication::instance());
    if (app != nullptr && app->customFontPointSize() == 0)
        app->setCustomFontPointSize(QGuiApplication::font().pointSize());
}

bool TestWindowTheme::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Show)
        return false;
    auto *window = qobject_cast<QQuickWindow *>(watched);
    if (window == nullptr || window->inherits("QQuickApplicationWindow")
        || window->property(themedProperty).toBool())
        return false;
    auto *view = qobject_cast<QQuickView *>(window);
    // A view brings its own engine; another window is asked for the engine of the QML that made
    // it. Without one the window stays unmarked, so a later show tries again.
    QQmlEngine *engine = view != nullptr ? view->engine() : qmlEngine(window);
    if (engine == nullptr)
        return false;
    // Marked before the theme is made: a window hidden and shown again gets no second theme, and a
    // failed attempt is not repeated.
    window->setProperty(themedProperty, true);
    QQmlComponent component(engine);
    component.setData("import Quelda.App\nWindowTheme { }", QUrl());
    QObject *theme = component.isReady() ? component.createWithInitialProperties(
                         { { QStringLiteral("window"), QVariant::fromValue<QObject *>(window) } })
                                         : nullptr;
    if (theme == nullptr)
        qWarning("A test window stays undressed: %s", qPrintable(component.errorString()));
    else
        theme->setParent(window);
    return false;
}
