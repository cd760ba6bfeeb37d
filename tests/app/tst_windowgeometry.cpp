/*
 * Checks how the application places, saves and restores windows, builds the arguments of a new
 * instance, toggles full screen, and reveals or announces files. A function whose name ends in
 * _data fills the table for the test it is named after, and the test then runs once for each row.
 * The tests share the one Application made in main(), with its settings, error report and
 * notifications, so they compare notification counts with the count before a step. Where processes
 * are started or folders opened, a FakePlatformLayer made beforehand records the requests for the
 * test to compare.
 */
#include "app/application.h"
#include "core/errorreport.h"
#include "core/notification.h"
#include "core/notificationmanager.h"
#include "../fakeplatformlayer.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

Q_DECLARE_METATYPE(Application::WindowPlacement)

class tst_WindowGeometry : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void placement_data();
    void placement();
    void savedGeometryComesBack();
    void maximizedWindowComesBackMaximized();

    void newInstanceArguments_data();
    void newInstanceArguments();
    void anonymousFileFromArguments_data();
    void anonymousFileFromArguments();

    void fullscreenReturnsToThePreviousState_data();
    void fullscreenReturnsToThePreviousState();

    void revealOpensTheFolder();
    void revealReportsAFileManagerThatDidNotOpen();
    void savedFileIsAnnounced_data();
    void savedFileIsAnnounced();
};

// Qt Test calls this slot after each test function, and after each row of a table. Removing the
// group with its keys keeps a geometry saved by one test from being restored in the next.
void tst_WindowGeometry::cleanup()
{
    Application::instance()->settings()->remove(QStringLiteral("Test"));
}

void tst_WindowGeometry::placement_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("maximize");
    // Tells a stored or given placement that was used from the fallback: "Maximized" and an empty
    // string both maximize, but only the first counts as restored.
    QTest::addColumn<bool>("restored");

    const QRect screen(0, 0, 1920, 1080);
    const QStringList none = { "quelda" };
    // The least size is 1366 x 700, so 800 x 600 grows while the position stays.
    QTest::newRow("raised to the least size")
            << "100 100 800 600" << none << screen << QRect(100, 100, 1366, 700) << false << true;
    // The shift moves both coordinates, 100 + 30 = 130. The size would become 830 x 630, still
    // under the least size, so it ends at 1366 x 700.
    QTest::newRow("shifted for a new instance")
            << "100 100 800 600" << QStringList { "quelda", "--geodelta", "30" } << screen
            << QRect(130, 130, 1366, 700) << false << true;
    // The shift is capped at 100 and added to the size too: 1400 x 800 becomes 1500 x 900. The row
    // needs a larger screen, because 200 + 900 = 1100 would pass the bottom of one 1080 high.
    QTest::newRow("shift of 250 is 100")
            << "100 100 1400 800" << QStringList { "quelda", "--geodelta", "250" }
            << QRect(0, 0, 2560, 1440) << QRect(200, 200, 1500, 900) << false << true;
    QTest::newRow("negative shift is none")
            << "100 100 1400 800" << QStringList { "quelda", "--geodelta", "-5" } << screen
            << QRect(100, 100, 1400, 800) << false << true;
    // The position is raised to at least x = 10 and y = 50, each on its own.
    QTest::newRow("kept off the screen's top left")
            << "5 20 1400 800" << none << screen << QRect(10, 50, 1400, 800) << false << true;
    // The area ends exactly where the window does: 100 + 1366 = 1466 and 50 + 700 = 750. One pixel
    // less would no longer hold it.
    QTest::newRow("touching the edges fits")
            << "100 50 1366 700" << none << QRect(0, 0, 1466, 750) << QRect(100, 50, 1366, 700)
            << false << true;
    // The size is kept and only the position is replaced: (1920 - 1400) / 2 = 260 and (1080 - 800)
    // / 2 = 140.
    QTest::newRow("off screen is centred")
            << "3000 100 1400 800" << none << screen << QRect(260, 140, 1400, 800) << false
            << true;
    QTest::newRow("wider than the screen")
            << "0 0 2000 900" << none << screen << QRect() << true << false;
    // The width of 1400 would fit, so the height alone decides: one equal to the screen's is
    // already too much.
    QTest::newRow("as high as the screen")
            << "0 0 1400 1080" << none << screen << QRect() << true << false;
    QTest::newRow("maximized") << "Maximized" << none << screen << QRect() << true << true;
    QTest::newRow("nothing stored") << "" << none << screen << QRect() << true << false;
    QTest::newRow("three parts") << "1 2 3" << none << screen << QRect() << true << false;
    // Four parts are enough to be accepted, and text that is no number reads as 0. The zeros are
    // then raised to the least position and size.
    QTest::newRow("not numbers")
            << "a b c d" << none << screen << QRect(10, 50, 1366, 700) << false << true;
    // The command line wins over the stored value and is taken as it stands: y = 20 is not raised
    // to 50, and "x" gives a width of 0 that is not raised to 1366.
    QTest::newRow("exact geometry from the command line")
            << "Maximized"
            << QStringList { "quelda", "--windowGeometry", "10", "20", "x", "800" } << screen
            << QRect(10, 20, 0, 800) << false << true;
    // With three values the option is ignored as a whole and the stored geometry is used.
    QTest::newRow("exact geometry needs four values")
            << "100 100 1400 800" << QStringList { "quelda", "--windowGeometry", "10", "20", "30" }
            << screen << QRect(100, 100, 1400, 800) << false << true;
}

void tst_WindowGeometry::placement()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, arguments);
    QFETCH(QRect, available);
    QFETCH(QRect, geometry);
    QFETCH(bool, maximize);
    QFETCH(bool, restored);

    const Application::WindowPlacement placement
            = Application::windowPlacement(stored, arguments, available);
    QCOMPARE(placement.maximize, maximize);
    QCOMPARE(placement.restored, restored);
    // Rows that maximize hold an empty rectangle, which is no expectation about the geometry.
    if (!maximize)
        QCOMPARE(placement.geometry, geometry);
}

void tst_WindowGeometry::savedGeometryComesBack()
{
    FakePlatformLayer platform;
    Application *app = Application::instance();
    QWindow window;
    // These values already meet the least size and position, so restoring them on a large enough
    // screen changes nothing and the round trip can be compared exactly.
    window.setGeometry(QRect(40, 60, 1400, 800));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window system may move or resize a window when it shows it, so the comparison starts
    // from the geometry it really got.
    const QRect saved = window.geometry();
    app->saveWindowGeometry(&window, QStringLiteral("Test"));
    // The stored form is the one the placement rows use: x, y, width and height with single spaces
    // between them.
    QCOMPARE(app->settings()->value(QStringLiteral("Test/windowGeometry")).toString(),
            QStringLiteral("%1 %2 %3 %4")
                    .arg(saved.x())
                    .arg(saved.y())
                    .arg(saved.width())
                    .arg(saved.height()));

    QWindow next;
    QVERIFY(app->restoreWindowGeometry(&next, QStringLiteral("Test")));
    QCOMPARE(next.geometry(), saved);

    // A null window must be accepted by both calls, and restoring reports false for it although
    // this group was filled above.
    app->saveWindowGeometry(nullptr, QStringLiteral("Test"));
    QVERIFY(!app->restoreWindowGeometry(nullptr, QStringLiteral("Test")));
}

void tst_WindowGeometry::maximizedWindowComesBackMaximized()
{
    FakePlatformLayer platform;
    Application *app = Application::instance();
    QWindow window;
    window.showMaximized();
    // The window system changes the state some time after the request, so the test polls before it
    // saves; saving earlier could store the old state.
    QTRY_COMPARE_WITH_TIMEOUT(window.visibility(), QWindow::Maximized, 30000);
    app->saveWindowGeometry(&window, QStringLiteral("Test"));
    QCOMPARE(app->settings()->value(QStringLiteral("Test/windowGeometry")).toString(),
            QStringLiteral("Maximized"));

    QWindow next;
    // Shown in its ordinary state first, so that the maximized state has to come from restoring.
    next.show();
    QVERIFY(app->restoreWindowGeometry(&next, QStringLiteral("Test")));
    QTRY_COMPARE_WITH_TIMEOUT(next.visibility(), QWindow::Maximized, 30000);
}

void tst_WindowGeometry::newInstanceArguments_data()
{
    QTest::addColumn<bool>("withWindow");
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("anonymously");
    QTest::addColumn<QStringList>("expected");

    // The new window is moved by 30 from the one at 200, 100 in the test, while its size is passed
    // on unchanged.
    const QStringList geometry = { "--windowGeometry", "230", "130", "1500", "900" };
    QTest::newRow("new window") << true << false << false << geometry;
    // Without a window there is no geometry to pass, so only the shift goes along, for the new
    // instance to apply to what it finds stored.
    QTest::newRow("no window") << false << false << false << QStringList { "--geodelta", "30" };
    QTest::newRow("open a file") << true << true << false << QStringList { "FILE" } + geometry;
    // The option stands directly before the path, the order in which anonymousFileFromArguments()
    // finds it.
    QTest::newRow("open a file anonymously")
            << true << true << true << QStringList { "--openAnonymously", "FILE" } + geometry;
    // A path that does not exist is dropped together with its option, and the window still opens.
    QTest::newRow("missing file") << true << false << true << geometry;
}

void tst_WindowGeometry::newInstanceArguments()
{
    QFETCH(bool, withWindow);
    QFETCH(bool, fileExists);
    QFETCH(bool, anonymously);
    QFETCH(QStringList, expected);

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("draft.quelda"));
    if (fileExists) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
    }
    // The temporary path is known only at run time, so the rows carry a placeholder.
    expected.replaceInStrings(QStringLiteral("FILE"), file);

    FakePlatformLayer platform;
    QWindow window;
    // The window is not shown, so the window system has no chance to alter the numbers the rows
    // count on.
    window.setGeometry(QRect(200, 100, 1500, 900));
    Application::instance()->startNewInstance(withWindow ? &window : nullptr, file, anonymously);
    QCOMPARE(platform.started.size(), 1);
    // The program started is the running executable itself.
    QCOMPARE(platform.started.constFirst().first, QCoreApplication::applicationFilePath());
    QCOMPARE(platform.started.constFirst().second, expected);
}

void tst_WindowGeometry::anonymousFileFromArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    // True when the path is to be returned, false when the result is to be empty.
    QTest::addColumn<bool>("named");

    QTest::newRow("existing file") << QStringList { "quelda", "--openAnonymously", "FILE" } << true;
    // Only the argument after the option counts; a file named before it is not picked up.
    QTest::newRow("option last") << QStringList { "quelda", "FILE", "--openAnonymously" } << false;
    QTest::newRow("missing file")
            << QStringList { "quelda", "--openAnonymously", "MISSING" } << false;
    QTest::newRow("empty") << QStringList { "quelda", "--openAnonymously", "" } << false;
    QTest::newRow("no option") << QStringList { "quelda", "FILE" } << false;
}

void tst_WindowGeometry::anonymousFileFromArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, named);

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("draft.quelda"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.close();
    // No file of this name is created, so the path is well formed but leads nowhere.
    arguments.replaceInStrings(QStringLiteral("MISSING"), folder.filePath(QStringLiteral("gone")));
    arguments.replaceInStrings(QStringLiteral("FILE"), file);
    // A null and an empty QString compare equal, so either passes for the rows without a file.
    QCOMPARE(Application::anonymousFileFromArguments(arguments), named ? file : QString());
}

void tst_WindowGeometry::fullscreenReturnsToThePreviousState_data()
{
    QTest::addColumn<bool>("maximized");
    QTest::newRow("maximised") << true;
    QTest::newRow("windowed") << false;
}

void tst_WindowGeometry::fullscreenReturnsToThePreviousState()
{
    QFETCH(bool, maximized);
    const QWindow::Visibility before = maximized ? QWindow::Maximized : QWindow::Windowed;
    Application *app = Application::instance();
    QWindow window;
    window.setGeometry(QRect(50, 50, 400, 300));
    // Changing the visibility also shows the window, so no show() is needed.
    window.setVisibility(before);
    QTRY_COMPARE_WITH_TIMEOUT(window.visibility(), before, 30000);

    app->toggleFullscreen(&window);
    // Full screen must be reached before the second toggle, which could otherwise act on the
    // earlier state.
    QTRY_COMPARE_WITH_TIMEOUT(window.visibility(), QWindow::FullScreen, 30000);
    app->toggleFullscreen(&window);
    QTRY_COMPARE_WITH_TIMEOUT(window.visibility(), before, 30000);
    // Passes if a null window is simply ignored.
    app->toggleFullscreen(nullptr);
}

void tst_WindowGeometry::revealOpensTheFolder()
{
    FakePlatformLayer platform;
    Application *app = Application::instance();
    QTemporaryDir folder;
    // The angle brackets show whether the name is escaped before it goes into the notification's
    // markup.
    const QString file = folder.filePath(QStringLiteral("a <b>.pdf"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.close();
    NotificationManager *notifications = NotificationManager::instance();
    const int before = notifications->count();

    // A folder is opened itself and a file through the folder that holds it, so both calls must
    // ask for the same address.
    app->revealFileOnDesktop(folder.path());
    app->revealFileOnDesktop(file);
    // The canonical path has symbolic links resolved, which matters where the temporary folder is
    // reached through one.
    const QUrl folderUrl = QUrl::fromLocalFile(QFileInfo(folder.path()).canonicalFilePath());
    QCOMPARE(platform.openedUrls, (QList<QUrl> { folderUrl, folderUrl }));
    // The error report is shared and the slots run in declared order, so the test that provokes an
    // error comes after this one.
    QVERIFY(app->errorReport()->errorMessage().isEmpty());
    QCOMPARE(notifications->count(), before + 2);
    // The newest notification is the last, here the one for the file.
    Notification *notification = notifications->notificationAt(notifications->count() - 1);
    QVERIFY(notification);
    QCOMPARE(notification->title(), QStringLiteral("File available"));
    QVERIFY(notification->text().startsWith(QStringLiteral("<b>a &lt;b&gt;.pdf</b> is available at")));
    QVERIFY(notification->text().contains(QStringLiteral("file manager's window")));
    // This notice stays until it is closed, unlike the one for a saved file.
    QVERIFY(!notification->autoClose());
}

void tst_WindowGeometry::revealReportsAFileManagerThatDidNotOpen()
{
    FakePlatformLayer platform;
    // The fake then answers that opening failed.
    platform.openSucceeds = false;
    Application *app = Application::instance();
    NotificationManager *notifications = NotificationManager::instance();
    const int before = notifications->count();
    QTemporaryDir folder;
    app->revealFileOnDesktop(folder.path());
    QCOMPARE(app->errorReport()->errorMessage(), QStringLiteral("Could not open the file manager."));
    // A failed opening gives an error message in place of a notification, not both.
    QCOMPARE(notifications->count(), before);
}

void tst_WindowGeometry::savedFileIsAnnounced_data()
{
    QTest::addColumn<bool>("fileManager");
    QTest::addColumn<bool>("showFolder");
    QTest::newRow("with a file manager, folder shown again") << true << true;
    // The notice covers the window: left alone it goes by itself, also with its button.
    QTest::newRow("with a file manager, left alone") << true << false;
    // Without one the news still comes, and nothing is reported as an error.
    QTest::newRow("without a file manager, left alone") << false << false;
}

void tst_WindowGeometry::savedFileIsAnnounced()
{
    QFETCH(bool, fileManager);
    QFETCH(bool, showFolder);
    FakePlatformLayer platform;
    platform.openSucceeds = fileManager;
    Application *app = Application::instance();
    // Drops the message the failed reveal before this test has left in the shared report.
    app->errorReport()->clear();
    NotificationManager *notifications = NotificationManager::instance();
    const int before = notifications->count();
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Pilot <1>.fountain"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.close();

    app->announceSavedFile(file);
    const QUrl folderUrl = QUrl::fromLocalFile(QFileInfo(folder.path()).canonicalFilePath());
    // The request is recorded even when opening fails, so this holds with and without a file
    // manager.
    QCOMPARE(platform.openedUrls, QList<QUrl> { folderUrl });
    QVERIFY(app->errorReport()->errorMessage().isEmpty());
    QCOMPARE(notifications->count(), before + 1);
    Notification *notification = notifications->notificationAt(notifications->count() - 1);
    QCOMPARE(notification->title(), QStringLiteral("File saved"));
    // The text shows the absolute path, while the opened address uses the canonical one; the two
    // can differ where links are involved.
    QCOMPARE(notification->text(),
             QStringLiteral("<b>Pilot &lt;1&gt;.fountain</b> was saved in '<i>%1</i>'.")
                     .arg(QDir(folder.path()).absolutePath()));
    // The button is offered only if the folder could be opened the first time.
    QCOMPARE(notification->buttons(),
        fileManager ? QStringList { QStringLiteral("Show in Folder") } : QStringList());
    // Long enough to read it and reach the button.
    QVERIFY(notification->autoClose());
    QVERIFY(notification->autoCloseDelay() >= 5000);
    if (showFolder) {
        // Index 0 is the only button, and pressing it opens the same folder once more.
        notification->notifyButtonClick(0);
        QCOMPARE(platform.openedUrls, (QList<QUrl> { folderUrl, folderUrl }));
        QVERIFY(app->errorReport()->errorMessage().isEmpty());
    } else {
        // A new delay restarts the timer only while it runs.
        notification->setAutoCloseDelay(1);
    }
    // Either way the notification must go without being closed by the test, which brings the count
    // back.
    QTRY_COMPARE_WITH_TIMEOUT(notifications->count(), before, 30000);
}

// Written out because the tests need an Application rather than a plain Qt one. It is declared
// before the test object and so outlives it. The result is 0 when all tests pass.
int main(int argc, char **argv)
{
    Application app(argc, argv, QVersionNumber(3, 2, 0));
    tst_WindowGeometry test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowgeometry.moc"
