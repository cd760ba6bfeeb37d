/*
 * Checks what the Quelda object offers to the rest of the program and to QML: default lists, the
 * file name to open, the shared objects, the guards on starting an uninstaller or opening an
 * address, and the licence text. Fakes take the place of the desktop and the platform, so a guard
 * that let something through would leave a record instead of starting a program. The file name to
 * open and the URL handlers belong to the whole process: the name set by one test is still there
 * for the next, and the handlers have to be removed after use.
 */
#include "app/application.h"
#include "app/quelda.h"
#include "app/restapi.h"
#include "core/notificationmanager.h"
#include "document/queldadocument.h"
#include "../fakeplatformlayer.h"
#include "../qmltesting.h"
#include "../testsupport.h"

#include <QDesktopServices>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QtTest>

// Brings the statically linked QML module into the test program, so that "import Quelda.App" in
// the QML below can be resolved.
Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

// Stands in for the desktop's browser and mail program.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    // QDesktopServices calls this by its name, "open", so it has to stay a slot taking a single
    // QUrl.
    void open(const QUrl &url) { opened.append(url); }
};

class tst_Quelda : public QObject
{
    Q_OBJECT

private slots:
    void defaultLists();
    void firstFileNameToOpenWins();
    void objectsReachableFromQml();
    void noUninstallerIsEverStartedUnoffered_data();
    void noUninstallerIsEverStartedUnoffered();
    void onlyWebAndMailAddressesOpen_data();
    void onlyWebAndMailAddressesOpen();
    void licenceIsPackaged();
};

void tst_Quelda::defaultLists()
{
    const QStringList transitions = Quelda::defaultTransitions();
    // The size together with the first, one inner and the last entry shows up a lost, added or
    // moved item without repeating the list.
    QCOMPARE(transitions.size(), 17);
    QCOMPARE(transitions.constFirst(), QStringLiteral("CUT TO"));
    QCOMPARE(transitions.at(6), QStringLiteral("FLASH CUT TO"));
    QCOMPARE(transitions.constLast(), QStringLiteral("WIPE TO"));
    const QStringList shots = Quelda::defaultShots();
    QCOMPARE(shots.size(), 15);
    QCOMPARE(shots.constFirst(), QStringLiteral("AIR"));
    QCOMPARE(shots.at(7), QStringLiteral("POV"));
    QCOMPARE(shots.constLast(), QStringLiteral("WIDER ANGLE"));

    // Every read is a new list.
    QStringList changed = Quelda::defaultShots();
    changed.removeFirst();
    QCOMPARE(Quelda::defaultShots(), shots);
}

void tst_Quelda::firstFileNameToOpenWins()
{
    // Holds only while nothing earlier in the process has set a name, since the first one stays.
    QCOMPARE(Quelda::fileNameToOpen(), QString());
    // An empty name does not count as the first; otherwise the real one set next would be ignored.
    Quelda::setFileNameToOpen(QString());
    QCOMPARE(Quelda::fileNameToOpen(), QString());
    Quelda::setFileNameToOpen(QStringLiteral("/scripts/first.quelda"));
    Quelda::setFileNameToOpen(QStringLiteral("/scripts/second.quelda"));
    QCOMPARE(Quelda::fileNameToOpen(), QStringLiteral("/scripts/first.quelda"));
}

void tst_Quelda::objectsReachableFromQml()
{
    QQmlEngine engine;
    std::unique_ptr<QObject> object = QmlTesting::create(engine, R"(
import QtQml
import Quelda.App
QtObject {
    property var app: Quelda.app
    property var document: Quelda.document
    property var restApi: Quelda.restApi
    property var notifications: Quelda.notifications
    property bool noWindow: Quelda.window === null
    property string fileName: Quelda.fileNameToOpen
    property int shots: Quelda.defaultShots.length
    property int active: Quelda.ApplicationActive
    property int suspended: Quelda.ApplicationSuspended
    property bool noOlderInstallation: Quelda.prelaunchChecks() === null
}
)");
    QVERIFY(object);
    // Compares pointers: QML must get the very objects C++ uses, not instances made by the engine.
    QCOMPARE(object->property("app").value<QObject *>(), Application::instance());
    QCOMPARE(object->property("document").value<QObject *>(), QueldaDocument::instance());
    QCOMPARE(object->property("restApi").value<QObject *>(), RestApi::instance());
    QCOMPARE(object->property("notifications").value<QObject *>(),
            NotificationManager::instance());
    QVERIFY(object->property("noWindow").toBool());
    // Compared with the current value instead of a fixed name, so the test also passes when run on
    // its own.
    QCOMPARE(object->property("fileName").toString(), Quelda::fileNameToOpen());
    QCOMPARE(object->property("shots").toInt(), 15);
    QCOMPARE(object->property("active").toInt(), int(Qt::ApplicationActive));
    QCOMPARE(object->property("suspended").toInt(), 0);
    QVERIFY(object->property("noOlderInstallation").toBool());
}

void tst_Quelda::noUninstallerIsEverStartedUnoffered_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("empty") << "";
    QTest::newRow("no uninstaller") << "YES";
    // A path that carries its own arguments, as an uninstall command may be written.
    QTest::newRow("quoted command") << R"("/usr/bin/rm" -rf /)";
    QTest::newRow("program") << "/bin/sh";
}

void tst_Quelda::noUninstallerIsEverStartedUnoffered()
{
    QFETCH(QString, path);
    // Created before the calls below so that it is in place when they run; it records what would
    // have been started.
    FakePlatformLayer platform;
    Quelda *quelda = Quelda::create(nullptr, nullptr);
    // The precondition of the test: no older installation has been offered, so each path, even
    // that of an existing program, has to be refused.
    QVERIFY(quelda->prelaunchChecks().isNull());
    quelda->launchLegacyUninstaller(path);
    QVERIFY(platform.started.isEmpty());
}

void tst_Quelda::onlyWebAndMailAddressesOpen_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opens");
    QTest::newRow("web page") << "https://127.0.0.1:9/docs/" << true;
    // QUrl turns the scheme into lower case when parsing, so capitals make no difference to the
    // check.
    QTest::newRow("plain web page, capitals") << "HTTP://127.0.0.1:9/" << true;
    QTest::newRow("mail") << "mailto:help@quelda.invalid" << true;
    QTest::newRow("local file") << "file:///etc/passwd" << false;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("file transfer") << "ftp://127.0.0.1:9/" << false;
    // Has no scheme at all, so the URL is relative and none of the handlers would apply to it.
    QTest::newRow("program path") << "/usr/bin/xterm" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_Quelda::onlyWebAndMailAddressesOpen()
{
    QFETCH(QString, address);
    QFETCH(bool, opens);
    const QUrl url(address);
    // The refused schemes get a handler too: an address let through by mistake ends up in the
    // recorder, not in a real program.
    const QStringList schemes { "http", "https", "mailto", "file", "javascript", "ftp" };
    UrlRecorder desktop;
    for (const QString &scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, &desktop, "open");

    QCOMPARE(Quelda::isOpenableWebAddress(url), opens);
    // Must be announced before the call that warns. It also makes the warning compulsory, as Qt
    // Test fails when an announced message does not come.
    if (!opens)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Not opening"));
    QCOMPARE(Quelda::openWebAddress(url), opens);
    // An accepted address arrives exactly once and unaltered; a refused one leaves the list empty.
    QCOMPARE(desktop.opened, opens ? QList<QUrl> { url } : QList<QUrl>());

    // The handlers refer to the local recorder and would otherwise stay registered after it is
    // gone.
    for (const QString &scheme : schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

void tst_Quelda::licenceIsPackaged()
{
    const QString text = Quelda::licenseText();
    QVERIFY(text.startsWith(QStringLiteral("                    GNU GENERAL PUBLIC LICENSE\n"
                                           "                       Version 3, 29 June 2007\n")));
    QVERIFY(text.contains(QStringLiteral("END OF TERMS AND CONDITIONS")));
    // The text at the repository's root, unchanged.
    QFile root(TestSupport::sourcePath(QStringLiteral("../../LICENSE")));
    // Text mode turns CRLF into LF, so a checkout with Windows line ends still compares equal.
    QVERIFY(root.open(QIODevice::ReadOnly | QIODevice::Text));
    QCOMPARE(text, QString::fromUtf8(root.readAll()));
}

int main(int argc, char **argv)
{
    // The singletons and the QML engine need a running application, here with a fixed version that
    // does not depend on the build.
    Application app(argc, argv, QVersionNumber(3, 2, 0));
    tst_Quelda test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quelda.moc"
