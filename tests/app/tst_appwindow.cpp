#include "app/appwindow.h"

#include "../qmltesting.h"

#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

class tst_AppWindow : public QObject
{
    Q_OBJECT

private slots:
    void firstWindowOnly();
};

void tst_AppWindow::firstWindowOnly()
{
    QCOMPARE(AppWindow::window(), nullptr);

    QQmlEngine engine;
    std::unique_ptr<QObject> main = QmlTesting::create(engine, R"(
import QtQuick
import Quelda.App
Window {
    width: AppWindow.minimumWindowWidth
    height: AppWindow.minimumWindowHeight
}
)");
    QVERIFY(main);
    auto *mainWindow = qobject_cast<QQuickWindow *>(main.get());
    QCOMPARE(AppWindow::window(), mainWindow);
    QCOMPARE(mainWindow->objectName(), QStringLiteral("QueldaWindow"));
    QCOMPARE(mainWindow->width(), 1366);
    QCOMPARE(mainWindow->height(), 700);

    // Neither a second window nor another object gets one.
    QQuickWindow second;
    QCOMPARE(qmlAttachedPropertiesObject<AppWindow>(&second, true), nullptr);
    QObject plain;
    QCOMPARE(qmlAttachedPropertiesObject<AppWindow>(&plain, true), nullptr);
    QCOMPARE(AppWindow::window(), mainWindow);

    main.reset();
    QCOMPARE(AppWindow::window(), nullptr);
}

QTEST_MAIN(tst_AppWindow)
#include "tst_appwindow.moc"
