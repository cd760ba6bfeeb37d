/*
 * Tests the application object: its settings file and data folder, the focus helper, the error and
 * progress reports and the notifications. It has its own main because a setting must be on disk
 * before Application is constructed. All test functions share that one object, so settings and
 * notifications left by one are seen by the next. The settings are written under whatever home
 * folder the run has.
 */
#include "app/application.h"
#include "core/aggregation.h"
#include "core/errorreport.h"
#include "core/notification.h"
#include "core/notificationmanager.h"
#include "core/progressreport.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class tst_Application : public QObject
{
    Q_OBJECT

private slots:
    void instance();
    void settingsInDataFolder();
    void idealFontPointSizeFromSettings();
    void dataFolderFollowsHome();
    void hasActiveFocus();
    void reportsAndNotifications();
    void revealMissingPathNotifies();
};

void tst_Application::instance()
{
    QVERIFY(Application::instance());
    QCOMPARE(Application::instance(), qobject_cast<Application *>(qApp));
}

void tst_Application::settingsInDataFolder()
{
    const QString folder = QDir::homePath() + QStringLiteral("/.quelda");
    QCOMPARE(Application::appDataFolder(), folder);
    QCOMPARE(Application::settingsFilePath(), folder + QStringLiteral("/settings.ini"));

    QSettings *settings = Application::instance()->settings();
    QVERIFY(settings);
    QCOMPARE(settings->format(), QSettings::IniFormat);
    QCOMPARE(settings->fileName(), Application::settingsFilePath());
    // The application owns the settings object, so callers must not delete it.
    QCOMPARE(settings->parent(), Application::instance());

    settings->setValue(QStringLiteral("TitlePage/author"), QStringLiteral("A. Writer"));
    settings->sync();
    QSettings reader(Application::settingsFilePath(), QSettings::IniFormat);
    QCOMPARE(reader.value(QStringLiteral("TitlePage/author")).toString(),
             QStringLiteral("A. Writer"));
}

void tst_Application::idealFontPointSizeFromSettings()
{
    // main() stored 13 before the application object was made.
    QCOMPARE(Application::instance()->idealFontPointSize(), 13);
    // Nothing here stores a cipher key, so the default is expected.
    QCOMPARE(Application::instance()->byteCipherKey(), Application::defaultByteCipherKey);
}

// The folder is worked out from HOME at the time of the call, not remembered from the start of the
// program.
void tst_Application::dataFolderFollowsHome()
{
    const QByteArray oldHome = qgetenv("HOME");
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    const QString folder = Application::appDataFolder();
    // Restored before the checks: a failing check returns at once and would leave the later tests
    // with the temporary home.
    qputenv("HOME", oldHome);

    QCOMPARE(folder, QDir(home.path()).absolutePath() + QStringLiteral("/.quelda"));
    // The temporary home starts out empty, so the call itself must have created the folder.
    QVERIFY(QFileInfo(folder).isDir());
}

void tst_Application::hasActiveFocus()
{
    QQuickWindow window;
    // The items nest as outer, focused, inner, each owned by its parent and so deleted with the
    // window.
    auto *outer = new QQuickItem(window.contentItem());
    auto *focused = new QQuickItem(outer);
    auto *inner = new QQuickItem(focused);
    window.show();
    window.requestActivate();
    // An item gets active focus only in an active window, so the test waits for activation before
    // it asks for focus.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    focused->forceActiveFocus();
    QCOMPARE(window.activeFocusItem(), focused);

    // True for the focused item and for its ancestors, but not for an item inside it; a null
    // window or item gives false.
    QVERIFY(Application::hasActiveFocus(&window, focused));
    QVERIFY(Application::hasActiveFocus(&window, outer));
    QVERIFY(!Application::hasActiveFocus(&window, inner));
    QVERIFY(!Application::hasActiveFocus(nullptr, focused));
    QVERIFY(!Application::hasActiveFocus(&window, nullptr));
}

void tst_Application::reportsAndNotifications()
{
    Application *app = Application::instance();
    QVERIFY(app->errorReport());
    QCOMPARE(Aggregation::errorReport(app), app->errorReport());
    QCOMPARE(Aggregation::progressReport(app), app->progressReport());
    QVERIFY(NotificationManager::instance());
    QCOMPARE(NotificationManager::instance()->parent(), app);
}

void tst_Application::revealMissingPathNotifies()
{
    Application *app = Application::instance();
    // Planted so that the check after the call shows the old error being cleared.
    app->errorReport()->setErrorMessage(QStringLiteral("An earlier failure."));
    NotificationManager *manager = NotificationManager::instance();
    // The manager is shared by the whole run, so earlier test functions must leave no notification
    // behind.
    QCOMPARE(manager->count(), 0);

    QTemporaryDir dir;
    // filePath only builds the name and creates nothing. The markup in it shows that the
    // notification's text carries the path unescaped.
    const QString missing = dir.filePath(QStringLiteral("missing <b>.quelda"));
    app->revealFileOnDesktop(missing);

    QVERIFY(!app->errorReport()->hasError());
    QCOMPARE(manager->count(), 1);
    QPointer<Notification> notification = manager->notificationAt(0);
    QCOMPARE(notification->parent(), app);
    QCOMPARE(notification->title(), QStringLiteral("Unable to show path."));
    QCOMPARE(notification->text(), QFileInfo(missing).absoluteFilePath());
    QVERIFY(!notification->autoClose());

    // The count drops at once, while the notification object may be deleted later, from the event
    // loop.
    manager->dismissNotification(0);
    QCOMPARE(manager->count(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(notification.isNull(), 30000);
}

// The inner block matters: the destructor of QSettings writes the value out before Application is
// constructed and reads it. The path is asked for before any application object exists, so
// settingsFilePath has to work without one.
int main(int argc, char **argv)
{
    {
        QSettings settings(Application::settingsFilePath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Application/customFontPointSize"), 13);
    }
    Application app(argc, argv);
    tst_Application test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
