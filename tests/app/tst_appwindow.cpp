/*
 * Checks which window AppWindow attaches itself to, what it sets up on that window, and which file
 * it picks out of command-line arguments. Windows are made either from QML snippets, with an
 * engine for each test, or in C++ and attached through qmlAttachedPropertiesObject. The chosen
 * window is process-wide state read through AppWindow::window(), so a test's window has to be
 * destroyed before the next test can have its own. The argument test needs no window and runs once
 * for each row of its data function.
 */
#include "app/appwindow.h"
#include "document/queldadocument.h"

#include "../qmltesting.h"

#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Pulls the statically linked QML plugin into the program, so that the snippets below can import
// Quelda.App.
Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

class tst_AppWindow : public QObject
{
    Q_OBJECT

private slots:
    void firstWindowOnly();
    void setsUpTheMainWindow();
    void closeButtonFlagsComeBack();
    void fileToOpenFromArguments_data();
    void fileToOpenFromArguments();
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
    // The true asks for the attached object to be created, so a null result means it was refused
    // and not just absent.
    QCOMPARE(qmlAttachedPropertiesObject<AppWindow>(&second, true), nullptr);
    QObject plain;
    QCOMPARE(qmlAttachedPropertiesObject<AppWindow>(&plain, true), nullptr);
    QCOMPARE(AppWindow::window(), mainWindow);

    // Destroying the window has to give the place back; the later tests attach to windows of their
    // own and count on it.
    main.reset();
    QCOMPARE(AppWindow::window(), nullptr);
}

void tst_AppWindow::setsUpTheMainWindow()
{
    QQmlEngine engine;
    std::unique_ptr<QObject> main = QmlTesting::create(engine, R"(
import QtQuick
import Quelda.App
Window {
    property bool initialized: false
    width: AppWindow.minimumWindowWidth
    height: AppWindow.minimumWindowHeight
    AppWindow.onInitialize: initialized = true
}
)");
    QVERIFY(main);
    auto *window = qobject_cast<QQuickWindow *>(main.get());
    QCOMPARE(window->minimumSize(), QSize(1366, 700));
    QueldaDocument *document = QueldaDocument::instance();
    QCOMPARE(window->title(), document->documentWindowTitle());
    // Still false here: the signal has to come from the event loop, after the component is
    // complete, when QML handlers are connected.
    QVERIFY(!window->property("initialized").toBool());
    QTRY_VERIFY_WITH_TIMEOUT(window->property("initialized").toBool(), 30000);
    QCOMPARE(window->size(), QSize(1366, 700));

    // The title follows the document.
    emit document->documentWindowTitleChanged(QStringLiteral("Elsewhere - Quelda"));
    // No event loop runs between the two lines, so the title has to change while the signal is
    // being emitted.
    QCOMPARE(window->title(), QStringLiteral("Elsewhere - Quelda"));
}

void tst_AppWindow::closeButtonFlagsComeBack()
{
    QQuickWindow window;
    // The extra hint has no part in the close button, so it shows whether unrelated flags survive
    // hiding and showing it.
    window.setFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    auto *attached = qobject_cast<AppWindow *>(qmlAttachedPropertiesObject<AppWindow>(&window, true));
    QVERIFY(attached);
    // Read after attaching, so that whatever attaching does to the flags belongs to the state to
    // come back to.
    const Qt::WindowFlags initial = window.flags();
    QSignalSpy changed(attached, &AppWindow::closeButtonVisibleChanged);

    attached->setCloseButtonVisible(false);
    QCOMPARE(changed.count(), 1);
    QVERIFY(!window.flags().testFlag(Qt::WindowCloseButtonHint));
    // With this hint Qt drops the default title bar buttons, so the minimize and maximize hints
    // have to be set by name or those buttons would go as well.
    QVERIFY(window.flags().testFlag(Qt::CustomizeWindowHint));
    QVERIFY(window.flags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(window.flags().testFlag(Qt::WindowMaximizeButtonHint));
    // Setting the same value again is no change: the count stays at 1.
    attached->setCloseButtonVisible(false);
    QCOMPARE(changed.count(), 1);

    attached->setCloseButtonVisible(true);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(window.flags(), initial);
}

void tst_AppWindow::fileToOpenFromArguments_data()
{
    // FILE, MISSING and FOLDER are placeholders, since the temporary folder they point into exists
    // only once the test function runs.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("named");

    QTest::newRow("document") << QStringList { "quelda", "FILE" } << "FILE";
    QTest::newRow("document and window geometry")
        << QStringList { "quelda", "FILE", "--windowGeometry", "10", "20", "1400", "800" }
        << "FILE";
    // Named, so that opening it reports what is wrong rather than showing the home screen.
    QTest::newRow("missing document and window geometry") << QStringList { "quelda", "MISSING",
        "--windowGeometry", "10", "20", "1400", "800" } << "MISSING";
    QTest::newRow("document and shift")
        << QStringList { "quelda", "FILE", "--geodelta", "30" } << "FILE";
    QTest::newRow("anonymously") << QStringList { "quelda", "--openAnonymously", "FILE" } << "";
    QTest::newRow("folder") << QStringList { "quelda", "FOLDER" } << "FOLDER";
    QTest::newRow("nothing") << QStringList { "quelda" } << "";
    // One value follows the option where the full rows give four; the document has to be found all
    // the same.
    QTest::newRow("window geometry cut short")
        << QStringList { "quelda", "FILE", "--windowGeometry", "10" } << "FILE";
}

void tst_AppWindow::fileToOpenFromArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("draft.quelda"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.close();
    // Used on the arguments and on the expected name alike, so both sides carry the same path:
    // FILE becomes draft.quelda in the temporary folder, while gone is never created there. An
    // empty expected name stays empty.
    const auto resolved = [&](QString text) {
        text.replace(QStringLiteral("MISSING"), folder.filePath(QStringLiteral("gone")));
        text.replace(QStringLiteral("FOLDER"), folder.path());
        text.replace(QStringLiteral("FILE"), file);
        return text;
    };
    for (QString &argument : arguments)
        argument = resolved(argument);
    QCOMPARE(AppWindow::fileToOpenFromArguments(arguments), resolved(named));
}

QTEST_MAIN(tst_AppWindow)
#include "tst_appwindow.moc"
