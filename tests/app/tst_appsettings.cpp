/*
 * Tests the application object and the settings it keeps, as a first start on a fresh machine
 * would leave them. main() prepares environment variables and a settings file, then makes one
 * Application that all tests share, so some tests look at what that start did while others change
 * a setting and look at the effect. Because object and settings file are shared, tests remove the
 * keys they add or set a known value before they measure. Migration, installation keys and style
 * choice are tested through static functions that take their input as arguments, which needs no
 * second application.
 */
#include "app/application.h"
#include "core/currentuser.h"
#include "core/errorreport.h"
#include "model/notebook/forms.h"
#include "../fakewebservice.h"

#include <QDir>
#include <QFile>
#include <QNetworkProxy>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUuid>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

using SettingsValues = QMap<QString, QVariant>;

// Migration from an earlier version may write these three keys; the table below gives their values
// before and after.
const QString spellCheckKey = QStringLiteral("Screenplay Editor/enableSpellCheck");
const QString resolutionKey = QStringLiteral("ScreenplayPageLayout/customResolution");
const QString forceResolutionKey = QStringLiteral("ScreenplayPageLayout/forceCustomResolution");

// The threads of the pool at work once the application object was made, as main() found them.
int poolThreadsAfterStart = -1;

} // namespace

// Runs with an Application made under the test's own empty HOME: a fresh installation.
class tst_AppSettings : public QObject
{
    Q_OBJECT

private slots:
    void freshInstallation();
    void versionIsTheOneGiven();
    void migrationsByPreviousVersion_data();
    void migrationsByPreviousVersion();
    void installationKeysAreKept();
    void customFontPointSizeLimits_data();
    void customFontPointSizeLimits();
    void storedEmailNamesTheUserFromTheStart();
    void emailNamesTheCurrentUser_data();
    void emailNamesTheCurrentUser();
    void multisampling_data();
    void multisampling();
    void styleChoice_data();
    void styleChoice();
    void offscreenDrawsInSoftwareWithBasicStyle();
    void textureAtlasIsSmallUnlessChosen();
    void webEngineSandboxIsOffOnlyForTheSuperuser();
    void fontWarmUpWaitsToBeAsked();
    void systemFontInfoIsComputedOnce();
    void legacyDataMigrationMarker();
    void communityInviteIsAWebAddress_data();
    void communityInviteIsAWebAddress();
    void plainChildrenLearnTheirParent();
    void libraryFormsComeFromTheService();
    void settingsArePrivateToTheirOwner();
};

// Opens the settings file with a QSettings of its own and compares it with what the static
// accessors of Application report.
void tst_AppSettings::freshInstallation()
{
    QSettings settings(Application::settingsFilePath(), QSettings::IniFormat);
    QVERIFY(!QUuid::fromString(settings.value("Installation/ClientID").toString()).isNull());
    // The identifier is kept in QUuid's text form with braces around it.
    QVERIFY(settings.value("Installation/ClientID").toString().startsWith(QLatin1Char('{')));
    QCOMPARE(Application::installationId(), settings.value("Installation/ClientID").toString());
    const QDateTime stamp
        = QDateTime::fromString(settings.value("Installation/timestamp").toString(), Qt::TextDate);
    QVERIFY(stamp.isValid());
    // An hour's tolerance is enough to tell a stamp written by this run from a wrong or default
    // date.
    QVERIFY(qAbs(stamp.secsTo(QDateTime::currentDateTime())) < 3600);
    QCOMPARE(Application::installationTimestamp(), stamp);
    // main() makes one Application, and each start adds one to the count.
    QCOMPARE(settings.value("Installation/launchCount").toInt(), 1);
    QCOMPARE(Application::launchCounter(), 1);
    QCOMPARE(settings.value("Installation/fileTypeRegistered").toBool(), true);
    QCOMPARE(
        settings.value("Installation/path").toString(), QCoreApplication::applicationFilePath());
    QCOMPARE(settings.value("Installation/version").toString(), QStringLiteral("3.2.0"));
    // A fresh installation has no earlier version, and the migration then writes these three
    // defaults.
    QCOMPARE(settings.value(spellCheckKey).toBool(), false);
    QCOMPARE(settings.value(resolutionKey).toInt(), 96);
    QCOMPARE(settings.value(forceResolutionKey).toBool(), false);
}

void tst_AppSettings::versionIsTheOneGiven()
{
    // main() gave 3.2.0 and a version text for people that does not parse as 3.2.0.
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("3.2 (Linux 64-bit)"));
    QCOMPARE(Application::version(), QVersionNumber(3, 2, 0));
    QCOMPARE(Application::versionAsString(), QStringLiteral("3.2.0"));
    // QVersionNumber places 3.2 before 3.2.0. A version parsed back from the display text would be
    // 3.2 and fail this comparison, which is why the number is passed in by itself.
    QVERIFY(Application::version() >= QVersionNumber::fromString(QStringLiteral("3.2.0")));
    Application *app = Application::instance();
    QCOMPARE(app->property("versionNumber").value<QVersionNumber>(), QVersionNumber(3, 2, 0));
    QCOMPARE(app->baseWindowTitle(), QStringLiteral("Quelda 3.2 (Linux 64-bit)"));
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{6}-\\d{6}$"))
                .match(Application::buildTimestamp())
                .hasMatch());

    // Setting the title it already has must not send the signal; a different title sends it once.
    QSignalSpy titleSpy(app, &Application::baseWindowTitleChanged);
    app->setBaseWindowTitle(app->baseWindowTitle());
    QCOMPARE(titleSpy.count(), 0);
    app->setBaseWindowTitle(QStringLiteral("Other"));
    QCOMPARE(titleSpy.count(), 1);
}

// The rows sit on both sides of two limits: spell check is switched off up to 0.4.7 but not from
// 0.4.8, and the resolution keys are written up to 0.5.3 but not from 0.5.4. An invalid QVariant
// under "expected" means that the key must be absent.
void tst_AppSettings::migrationsByPreviousVersion_data()
{
    QTest::addColumn<QString>("previous");
    QTest::addColumn<SettingsValues>("stored");
    QTest::addColumn<SettingsValues>("expected");

    const SettingsValues untouched { { spellCheckKey, QVariant() }, { resolutionKey, QVariant() },
        { forceResolutionKey, QVariant() } };
    // A null string makes the test write no previous version at all.
    QTest::newRow("fresh") << QString() << SettingsValues()
                           << SettingsValues { { spellCheckKey, false }, { resolutionKey, 96 },
                                  { forceResolutionKey, false } };
    // QVersionNumber::fromString() would take the leading 3 and ignore the rest, which would count
    // as a recent version. The expected values are those of a fresh installation instead.
    QTest::newRow("unparsable counts as fresh")
        << "3.x" << SettingsValues()
        << SettingsValues { { spellCheckKey, false }, { resolutionKey, 96 },
               { forceResolutionKey, false } };
    // The stored true is overwritten with false, while the user's resolution of 120 is kept and
    // not replaced by 96.
    QTest::newRow("0.4.7 switches spell check off")
        << "0.4.7" << SettingsValues { { spellCheckKey, true }, { resolutionKey, 120 } }
        << SettingsValues { { spellCheckKey, false }, { resolutionKey, 120 },
               { forceResolutionKey, false } };
    QTest::newRow("0.4.8 keeps spell check")
        << "0.4.8" << SettingsValues { { spellCheckKey, true } }
        << SettingsValues { { spellCheckKey, true }, { resolutionKey, 96 },
               { forceResolutionKey, false } };
    // From 0.5.3 on spell check is no longer touched, so its key stays absent; the missing force
    // key is filled in with false.
    QTest::newRow("0.5.3 keeps a custom resolution")
        << "0.5.3" << SettingsValues { { resolutionKey, 120 } }
        << SettingsValues { { spellCheckKey, QVariant() }, { resolutionKey, 120 },
               { forceResolutionKey, false } };
    // A force key that is already there and false means that no resolution is in use, so 96 is not
    // written. In the 0.4.8 row neither key is stored, and there it is.
    QTest::newRow("0.5.3 not forcing keeps no resolution")
        << "0.5.3" << SettingsValues { { forceResolutionKey, false } }
        << SettingsValues { { spellCheckKey, QVariant() }, { resolutionKey, QVariant() },
               { forceResolutionKey, false } };
    QTest::newRow("0.5.4 changes nothing") << "0.5.4" << SettingsValues() << untouched;
    QTest::newRow("3.1.0 changes nothing")
        << "3.1.0" << SettingsValues { { spellCheckKey, true } }
        << SettingsValues { { spellCheckKey, true }, { resolutionKey, QVariant() },
               { forceResolutionKey, QVariant() } };
}

// Works on a settings file in a temporary folder, so the settings of the running application take
// no part.
void tst_AppSettings::migrationsByPreviousVersion()
{
    QFETCH(QString, previous);
    QFETCH(SettingsValues, stored);
    QFETCH(SettingsValues, expected);

    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    // Tests for null, not for empty, since a null string is how the table says that no version was
    // stored.
    if (!previous.isNull())
        settings.setValue(QStringLiteral("Installation/version"), previous);
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        settings.setValue(it.key(), it.value());

    Application::migrateSettings(&settings, QVersionNumber(3, 2, 0));
    settings.sync();

    QSettings reader(settings.fileName(), QSettings::IniFormat);
    QCOMPARE(
        reader.value(QStringLiteral("Installation/version")).toString(), QStringLiteral("3.2.0"));
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QVariant value = reader.value(it.key());
        // Presence is compared first, because a key that is missing and a key that holds false
        // would otherwise both read as false.
        QVERIFY2(value.isValid() == it.value().isValid(), qPrintable(it.key()));
        // An INI file keeps values as text, so a bool or number may come back as a string;
        // comparing texts makes true equal "true".
        if (it.value().isValid())
            QVERIFY2(value.toString() == it.value().toString(), qPrintable(it.key()));
    }
}

// A later start adds one to the launch count, here 41 to 42, and leaves identifier, first
// timestamp and path as they were, even when the program now runs from another place.
void tst_AppSettings::installationKeysAreKept()
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    // Uses the same text format in which the stamp is read back; any other would count as
    // unreadable and be replaced.
    const QString stamp = QDateTime(QDate(2020, 2, 3), QTime(4, 5, 6)).toString(Qt::TextDate);
    settings.setValue("Installation/ClientID", "{kept}");
    settings.setValue("Installation/timestamp", stamp);
    settings.setValue("Installation/launchCount", 41);
    settings.setValue("Installation/fileTypeRegistered", true);
    settings.setValue("Installation/path", "/old/path");

    Application::fillInstallationSettings(&settings);
    QCOMPARE(settings.value("Installation/ClientID").toString(), QStringLiteral("{kept}"));
    QCOMPARE(settings.value("Installation/timestamp").toString(), stamp);
    QCOMPARE(settings.value("Installation/launchCount").toInt(), 42);
    QCOMPARE(settings.value("Installation/path").toString(), QStringLiteral("/old/path"));

    // A timestamp that does not parse is replaced.
    settings.setValue("Installation/timestamp", "yesterday");
    Application::fillInstallationSettings(&settings);
    QVERIFY(QDateTime::fromString(settings.value("Installation/timestamp").toString(), Qt::TextDate)
                .isValid());
}

void tst_AppSettings::customFontPointSizeLimits_data()
{
    // Every row starts from a custom size of 5.
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("custom");
    QTest::addColumn<int>("ideal");
    QTest::newRow("13") << 13 << 13 << 13;
    QTest::newRow("99") << 99 << 99 << 99;
    // 0 takes the custom size away, and the ideal size falls back to the default of 10.
    QTest::newRow("back to the default") << 0 << 0 << 10;
    // Sizes from 0 to 99 are taken. 100 and -1 lie just outside, so the 5 set before stays in
    // force.
    QTest::newRow("100 ignored") << 100 << 5 << 5;
    QTest::newRow("-1 ignored") << -1 << 5 << 5;
    QTest::newRow("unchanged") << 5 << 5 << 5;
}

void tst_AppSettings::customFontPointSizeLimits()
{
    QFETCH(int, size);
    QFETCH(int, custom);
    QFETCH(int, ideal);

    Application *app = Application::instance();
    // The starting size is set before the spies exist, so its own signals are not counted.
    app->setCustomFontPointSize(5);
    QCOMPARE(app->idealFontPointSize(), 5);
    QSignalSpy customSpy(app, &Application::customFontPointSizeChanged);
    QSignalSpy idealSpy(app, &Application::idealFontPointSizeChanged);
    app->setCustomFontPointSize(size);
    QCOMPARE(app->customFontPointSize(), custom);
    QCOMPARE(app->idealFontPointSize(), ideal);
    // Rows that end at 5 changed nothing and must send no signal. For 0 both signals come once, as
    // custom goes from 5 to 0 and ideal from 5 to 10.
    QCOMPARE(customSpy.count(), custom == 5 ? 0 : 1);
    QCOMPARE(idealSpy.count(), ideal == 5 ? 0 : 1);
    QCOMPARE(app->settings()->value("Application/customFontPointSize").toInt(), custom);
}

// This has to run before emailNamesTheCurrentUser(), which stores other addresses; the order of
// the slots in the class sees to that.
void tst_AppSettings::storedEmailNamesTheUserFromTheStart()
{
    // main() stored it, with blanks around, before the application object existed.
    QCOMPARE(Application::instance()->userEmail(), QStringLiteral("Start@Example.com"));
    QVERIFY(CurrentUser::instance()->isKnown());
    QCOMPARE(CurrentUser::instance()->email(), QStringLiteral("Start@Example.com"));
}

// The typed text is stored without its outer blanks, whether it is usable or not. It names the
// current user only when it has the form of an address.
void tst_AppSettings::emailNamesTheCurrentUser_data()
{
    // Every row starts from "someone@example.com".
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("user"); // empty: nobody is the current user

    QTest::newRow("plain") << "ann@example.com" << "ann@example.com" << "ann@example.com";
    // Spaces and tabs at the ends go, while capitals stay as typed.
    QTest::newRow("blanks and capitals")
        << "  Ann.Lee@Example.COM\t" << "Ann.Lee@Example.COM" << "Ann.Lee@Example.COM";
    // Inside quotes a blank is allowed before the at sign; the unquoted one further down is not.
    QTest::newRow("quoted local part") << "\"ann lee\"@example.com" << "\"ann lee\"@example.com"
                                       << "\"ann lee\"@example.com";
    // A domain in brackets counts as usable although it is a number and not a name.
    QTest::newRow("bracketed address") << "ann@[10.0.0.1]" << "ann@[10.0.0.1]" << "ann@[10.0.0.1]";
    QTest::newRow("cleared") << "" << "" << "";
    QTest::newRow("blanks only") << "   " << "" << "";
    // From here on the text is kept in the settings, so the user can go on correcting it, but
    // nobody becomes the current user.
    QTest::newRow("no at sign") << "ann.example.com" << "ann.example.com" << "";
    QTest::newRow("nothing before the at sign") << "@example.com" << "@example.com" << "";
    QTest::newRow("domain without a dot") << "ann@example" << "ann@example" << "";
    QTest::newRow("domain ending in a dot") << "ann@example." << "ann@example." << "";
    QTest::newRow("blank inside") << "ann lee@example.com" << "ann lee@example.com" << "";
    QTest::newRow("two at signs") << "ann@lee@example.com" << "ann@lee@example.com" << "";
}

void tst_AppSettings::emailNamesTheCurrentUser()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, user);

    Application *app = Application::instance();
    CurrentUser *current = CurrentUser::instance();
    // Every row begins with a known user, so a row that expects nobody shows that the former user
    // is really cleared.
    app->setUserEmail(QStringLiteral("someone@example.com"));
    QCOMPARE(current->email(), QStringLiteral("someone@example.com"));
    QSignalSpy changes(app, &Application::userEmailChanged);

    app->setUserEmail(typed);
    QCOMPARE(app->userEmail(), stored);
    QCOMPARE(app->settings()->value(Application::userEmailSettingKey()).toString(), stored);
    QCOMPARE(app->isUserEmailUsable(), !user.isEmpty());
    QCOMPARE(current->isKnown(), !user.isEmpty());
    QCOMPARE(current->email(), user);
    QCOMPARE(changes.count(), 1);
    // The same address again changes nothing.
    app->setUserEmail(stored + QLatin1Char(' '));
    QCOMPARE(changes.count(), 1);
}

// The word is trimmed and its case ignored. An unknown word or none gives -1, which QSurfaceFormat
// takes as no choice of samples.
void tst_AppSettings::multisampling_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("samples");
    QTest::newRow("half with blanks") << " half " << 2;
    QTest::newRow("Full") << "Full" << 4;
    QTest::newRow("EXTREME") << "EXTREME" << 8;
    QTest::newRow("MAX") << "MAX" << -1;
    QTest::newRow("unset") << QString() << -1;
}

void tst_AppSettings::multisampling()
{
    QFETCH(QString, value);
    QFETCH(int, samples);
    QCOMPARE(Application::multisamplingSamples(value), samples);
    // main() set " half " before the application object was made.
    QCOMPARE(QSurfaceFormat::defaultFormat().samples(), 2);
}

// The software renderer leaves only "Basic"; otherwise a stored name is used when it is exactly
// one of the themes offered, and "Material" in all other cases.
void tst_AppSettings::styleChoice_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("software");
    QTest::addColumn<QString>("style");
    QTest::newRow("none stored") << QString() << false << "Material";
    QTest::newRow("Basic stored") << "Basic" << false << "Basic";
    QTest::newRow("not offered") << "FluentWinUI3" << false << "Material";
    QTest::newRow("case matters") << "basic" << false << "Material";
    QTest::newRow("software renderer") << "Material" << true << "Basic";
}

void tst_AppSettings::styleChoice()
{
    QFETCH(QString, stored);
    QFETCH(bool, software);
    QFETCH(QString, style);
    // The extra parentheses keep the commas of the list from being taken as further arguments of
    // the macro.
    QCOMPARE(Application::availableThemes(),
        (QStringList { QStringLiteral("Material"), QStringLiteral("Basic") }));
    QCOMPARE(Application::chooseTheme(stored, software), style);
}

void tst_AppSettings::offscreenDrawsInSoftwareWithBasicStyle()
{
    // The offscreen platform offers no OpenGL, whatever "Application/uiTheme" says.
    Application *app = Application::instance();
    // The "software renderer" row of styleChoice() seen on the real object: main() stored
    // "Material", yet "Basic" is in use.
    QVERIFY(app->usesSoftwareRenderer());
    QCOMPARE(QQuickWindow::sceneGraphBackend(), QStringLiteral("software"));
    QCOMPARE(app->theme(), QStringLiteral("Basic"));
    QCOMPARE(QQuickStyle::name(), QStringLiteral("Basic"));
    QVERIFY(!app->usingGpuAcceleratedTheme());
}

void tst_AppSettings::textureAtlasIsSmallUnlessChosen()
{
    // main() chose the height before the application object was made.
    QCOMPARE(qgetenv("QSG_ATLAS_WIDTH"), QByteArray("1024"));
    QCOMPARE(qgetenv("QSG_ATLAS_HEIGHT"), QByteArray("256"));
}

void tst_AppSettings::webEngineSandboxIsOffOnlyForTheSuperuser()
{
#ifdef Q_OS_UNIX
    // main() left the variable unset; the application object sets it before its threads run.
    QCOMPARE(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"),
        ::geteuid() == 0 ? QByteArray("1") : QByteArray());
#else
    QSKIP("The web engine's sandbox runs for every user here.");
#endif
}

// The test framework changes the environment as it starts, as a program may before its event
// loop runs; fonts looked up on another thread meanwhile read the environment as it changes.
void tst_AppSettings::fontWarmUpWaitsToBeAsked()
{
    // Read in main() right after the application was made: 0 says that no font lookup had started
    // on its own. The starting value of -1 would show that nothing was recorded.
    QCOMPARE(poolThreadsAfterStart, 0);
    Application::instance()->warmUpFontInfo();
    // Nothing waits between the two calls, so systemFontInfo() must give a full answer whether or
    // not the warm-up has ended.
    QVERIFY(!Application::systemFontInfo().value("families").toArray().isEmpty());
}

void tst_AppSettings::systemFontInfoIsComputedOnce()
{
    const QJsonObject first = Application::systemFontInfo();
    QVERIFY(!first.value("families").toArray().isEmpty());
    QVERIFY(!first.value("standardSizes").toArray().isEmpty());
    QVERIFY(first.value("families").toArray().contains(QStringLiteral("Rubik")));
    QCOMPARE(Application::systemFontInfo(), first);
    // An override cursor set while the fonts were looked up must have been taken off again, or the
    // whole program would keep it.
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

// The answer follows the file on disk at each call: no before the marker exists, yes once it does,
// and no again after the acknowledgement.
void tst_AppSettings::legacyDataMigrationMarker()
{
    Application *app = Application::instance();
    QVERIFY(!app->hasLegacyDataMovedRecently());
    QFile marker(QDir(Application::appDataFolder())
                     .absoluteFilePath(QStringLiteral("migration_acknowledgement_pending")));
    // Opening and closing is enough, since an empty file already counts as the marker.
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    QVERIFY(app->hasLegacyDataMovedRecently());
    app->acknowledgeLegacyDataMigration();
    QVERIFY(!app->hasLegacyDataMovedRecently());
}

// Outer blanks are trimmed. An address with another scheme, such as a local file or a script,
// comes back empty, so that no caller can open it as an invitation.
void tst_AppSettings::communityInviteIsAWebAddress_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("address");
    QTest::newRow("none") << QString() << QString();
    QTest::newRow("web") << " https://chat.example.org/invite/abc " << "https://chat.example.org/invite/abc";
    QTest::newRow("local file") << "file:///etc/passwd" << QString();
    QTest::newRow("script") << "javascript:alert(1)" << QString();
}

void tst_AppSettings::communityInviteIsAWebAddress()
{
    QFETCH(QString, stored);
    QFETCH(QString, address);
    Application *app = Application::instance();
    app->settings()->setValue(Application::communityInviteUrlSettingKey(), stored);
    QCOMPARE(app->communityInviteUrl(), address);
    // The settings are shared by all tests, so the key is removed again after each row.
    app->settings()->remove(Application::communityInviteUrlSettingKey());
}

namespace {

// Counts the ParentChange events of the object it watches.
class ParentChangeWatcher : public QObject
{
public:
    int parentChanges = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ParentChange)
            ++parentChanges;
        // False lets the event go on to the object, so watching does not change what happens.
        return false;
    }
};

} // namespace

// QObject::setParent() by itself tells the parent with ChildAdded and sends the child nothing. The
// count of one therefore comes from the running Application, which passes the news on to plain
// objects too.
void tst_AppSettings::plainChildrenLearnTheirParent()
{
    QObject parent;
    QObject child;
    ParentChangeWatcher watcher;
    child.installEventFilter(&watcher);
    child.setParent(&parent);
    QCOMPARE(watcher.parentChanges, 1);
    child.setParent(nullptr);
}

void tst_AppSettings::libraryFormsComeFromTheService()
{
    // A proxy set up on the machine could otherwise take the requests meant for the local fake
    // service.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    FakeWebService service;
    // The service answers with an error object, whose text must reach the error report of the
    // forms.
    service.setReply("/api_v2/vellaryn/forms",
        QJsonObject {
            { "error", QJsonObject { { "code", "E_DOWN" }, { "text", "Forms are away." } } } });
    // The address has to be stored before forms() is called, so that the request goes to the fake
    // service.
    Application::instance()->settings()->setValue(
        QStringLiteral("RestApi/baseUrl"), service.address());

    Forms *forms = Application::forms();
    QVERIFY(forms);
    // The reply comes through the event loop, which this macro keeps running while it waits.
    QTRY_COMPARE_WITH_TIMEOUT(
        forms->errorReport()->errorMessage(), QStringLiteral("Forms are away."), 30000);
    // One request and no forms: the error is reported without a second try.
    QCOMPARE(service.requests.size(), 1);
    QCOMPARE(forms->formCount(), 0);
    Application::instance()->settings()->remove(QStringLiteral("RestApi/baseUrl"));
}

// QSettings may save by writing a new file over the old one, which can bring back wider
// permissions, so they are looked at after each way of writing.
void tst_AppSettings::settingsArePrivateToTheirOwner()
{
    // True when group or others hold any read or write bit.
    const auto othersMayRead = [](const QString &path) {
        return (QFile::permissions(path)
                   & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                       | QFileDevice::WriteOther))
            != QFileDevice::Permissions();
    };
    // main() wrote the file before the application object existed, as anyone may read it.
    const QString path = Application::settingsFilePath();
    QVERIFY(!othersMayRead(path));
    Application::instance()->settings()->setValue(QStringLiteral("RestApi/apiKey"), "k");
    Application::instance()->settings()->sync();
    QVERIFY(!othersMayRead(path));
    {
        // A QSettings writes its changes when it is destroyed, so the block has to end before the
        // permissions are looked at again.
        QSettings other(path, QSettings::IniFormat);
        other.setValue(QStringLiteral("RestApi/apiKey"), "l");
    }
    QVERIFY(!othersMayRead(path));
    QCOMPARE(QSettings(path, QSettings::IniFormat).value("RestApi/apiKey").toString(), "l");
    Application::instance()->settings()->remove(QStringLiteral("RestApi/apiKey"));

    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("new.ini"));
    // For a file that does not exist yet, restrictToOwner() makes an empty one, so it is private
    // before any content goes in.
    QVERIFY(Application::restrictToOwner(missing));
    QVERIFY(QFile::exists(missing));
    QCOMPARE(QFileInfo(missing).size(), 0);
    QVERIFY(!othersMayRead(missing));
}

// Written out in place of QTEST_MAIN, because the variables and the stored settings must be there
// before the application object is made and reads them.
int main(int argc, char **argv)
{
    qputenv("QUELDA_OPENGL_MULTISAMPLING", " half ");
    // These two may be set in the surrounding environment; removing them lets the tests see what
    // the application does by itself.
    qunsetenv("QSG_ATLAS_WIDTH");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qputenv("QSG_ATLAS_HEIGHT", "256");
    QCoreApplication::setApplicationName(QStringLiteral("Quelda"));
    QCoreApplication::setApplicationVersion(QStringLiteral("3.2 (Linux 64-bit)"));
    {
        // A stored style does not win over the software renderer.
        QSettings settings(Application::settingsFilePath(), QSettings::IniFormat);
        // This QSettings ends with the block, which writes the file before the application opens
        // it.
        settings.setValue(QStringLiteral("Application/uiTheme"), QStringLiteral("Material"));
        settings.setValue(QStringLiteral("Application/userEmail"), QStringLiteral(" Start@Example.com "));
    }
    Application app(argc, argv, QVersionNumber(3, 2, 0));
    // Taken before qExec(), since tests may start pool threads of their own.
    poolThreadsAfterStart = QThreadPool::globalInstance()->activeThreadCount();
    tst_AppSettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_appsettings.moc"
