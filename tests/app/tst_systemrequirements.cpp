/*
 * Checks how the program judges the machine it starts on, and how it learns from a web service
 * that its version is no longer supported. FakePlatformLayer supplies the machine's figures,
 * answers questions and records prompts and opened pages; FakeWebService plays the service. The
 * tests go from single checks through runChecks(), to the messages and stored answer of check(),
 * to whole runs of Startup::run(). They share the application's settings, which cleanup() clears,
 * and a rejection of the version arrives later through versionCheck().
 */
#include "app/application.h"
#include "app/appwindow.h"
#include "app/restapicall.h"
#include "app/startup.h"
#include "app/systemrequirements.h"
#include "app/versionsupportcheck.h"
#include "../fakeplatformlayer.h"
#include "../fakewebservice.h"

#include <QApplication>
#include <QLabel>
#include <QNetworkProxy>
#include <QProgressBar>
#include <QProgressDialog>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

using Requirements = QList<SystemRequirements::Requirement>;
// Lets the list travel through a QVariant, as the test data columns and QFETCH need.
Q_DECLARE_METATYPE(Requirements)

namespace {

// A 64-bit value of 1,073,741,824, so that products such as 16 * GiB do not overflow an int.
constexpr qint64 GiB = Q_INT64_C(1) << 30;
// In milliseconds, and only an upper limit: the waits end as soon as the signal or request
// arrives.
constexpr int serviceTimeout = 30000;

QSettings *settings()
{
    return Application::instance()->settings();
}

// What a machine here must have; a Windows version is no requirement of this system.
QString machineRequirementsText()
{
    // One requirement per line, in the order the program lists them. The tests compare it word for
    // word as the last part of a message or just before the download notice.
    return QStringLiteral("At least 2 CPU Cores\nScreen resolution of at least 1366x768\n"
                          "At least 8 GB of RAM\nAt least 10 GB of free disk space\n"
                          "OpenGL 2.1 or higher support");
}

FakeWebService::Reply minimumVersionReply(bool supported)
{
    return FakeWebService::Reply::json(QJsonObject { { "response",
            QJsonObject { { "code", "OK" }, { "text", "" },
                    { "data",
                            QJsonObject { { "minimumVersion", "3.0.0" },
                                    { "currentVersion", "3.2.0" },
                                    { "versionSupported", supported } } } } } });
}

} // namespace

class tst_SystemRequirements : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void failuresInValueOrder_data();
    void failuresInValueOrder();
    void progressAdvancesPerRequirement();

    void boxListsTheRequirementsOfThisSystem();
    void mandatoryFailureEndsWithoutAsking();
    void otherFailuresAskOncePerVersion();
    void rejectedVersionOffersTheDownloadPage();
    void startUpDoesNotWaitForTheService_data();
    void startUpDoesNotWaitForTheService();

    void minimumVersionFromTheService_data();
    void minimumVersionFromTheService();
    void noNetworkMeansNoRequest();

    void refusedStartEndsBeforeTheEngine();
    void rejectionEndsTheRunningProgram();
};

void tst_SystemRequirements::initTestCase()
{
    // Keeps a proxy set up on the machine from taking the requests meant for the local fake
    // service.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

// Runs after each test and each data row, even a failed one. A stored answer would otherwise
// silence the question in the next test, and a leftover address would point at a service that has
// gone.
void tst_SystemRequirements::cleanup()
{
    settings()->remove(SystemRequirements::checkedOnSettingKey());
    settings()->remove(SystemRequirements::downloadPageSettingKey());
    settings()->remove(RestApiCall::baseUrlSettingKey());
}

void tst_SystemRequirements::failuresInValueOrder_data()
{
    QTest::addColumn<int>("cores");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<qint64>("memory");
    QTest::addColumn<qint64>("disk");
    QTest::addColumn<bool>("openGL");
    QTest::addColumn<Requirements>("listed");
    QTest::addColumn<Requirements>("failed");

    // These three values meet their limits; each row below changes just what it is about. An empty
    // listed column asks for the full set of requirements.
    const QSize wide(1920, 1080);
    const qint64 memory = 16 * GiB;
    const qint64 disk = 50 * GiB;
    using S = SystemRequirements;
    QTest::newRow("all met") << 4 << wide << memory << disk << true << Requirements()
                             << Requirements();
    QTest::newRow("one core") << 1 << wide << memory << disk << true << Requirements()
                              << Requirements { S::CpuCores };
    // Both limits are inclusive: a screen of just this size passes.
    QTest::newRow("screen of exactly 1366x768")
            << 4 << QSize(1366, 768) << memory << disk << true << Requirements() << Requirements();
    // The height is enough and the width falls 6 pixels short, so one dimension is enough to fail.
    QTest::newRow("screen 1360 wide") << 4 << QSize(1360, 768) << memory << disk << true
                                      << Requirements() << Requirements { S::ScreenResolution };
    // A default QSize is -1 by -1, so a machine that reports no screen counts as failing and not
    // as unknown.
    QTest::newRow("no screen") << 4 << QSize() << memory << disk << true << Requirements()
                               << Requirements { S::ScreenResolution };
    // What the system reports lies a little below what is installed.
    QTest::newRow("7.7 GiB reported for 8 installed")
            << 4 << wide << qint64(7.7 * GiB) << disk << true << Requirements() << Requirements();
    QTest::newRow("4 GiB") << 4 << wide << 4 * GiB << disk << true << Requirements()
                           << Requirements { S::MemorySize };
    // One byte below 10 GiB already fails: free space gets no allowance, unlike memory in the 7.7
    // GiB row.
    QTest::newRow("disk just short")
            << 4 << wide << memory << 10 * GiB - 1 << true << Requirements()
            << Requirements { S::FreeDiskSpace };
    QTest::newRow("several, found in value order")
            << 1 << wide << 4 * GiB << disk << false << Requirements()
            << Requirements { S::CpuCores, S::MemorySize, S::OpenGLSupport };
    // Screen and memory are too small as well but were not asked for, so they stay out of the
    // result. OpenGL is listed first and still comes last, since the result follows the order of
    // the values and not of the request.
    QTest::newRow("only the listed ones")
            << 1 << QSize(800, 600) << 4 * GiB << disk << false
            << Requirements { S::OpenGLSupport, S::CpuCores }
            << Requirements { S::CpuCores, S::OpenGLSupport };
}

void tst_SystemRequirements::failuresInValueOrder()
{
    QFETCH(int, cores);
    QFETCH(QSize, screen);
    QFETCH(qint64, memory);
    QFETCH(qint64, disk);
    QFETCH(bool, openGL);
    QFETCH(Requirements, listed);
    QFETCH(Requirements, failed);

    // The fake is handed to nobody: being alive is what makes the checks read it. It must be
    // created before runChecks() and outlive the call.
    FakePlatformLayer platform;
    platform.cores = cores;
    platform.screen = screen;
    platform.memory = memory;
    platform.freeDisk = disk;
    platform.openGL = openGL;
    QCOMPARE(SystemRequirements::runChecks(listed), failed);
}

void tst_SystemRequirements::progressAdvancesPerRequirement()
{
    FakePlatformLayer platform;
    QProgressDialog dialog;
    // By default the dialog resets itself on reaching its maximum, which would lose the final
    // value read at the end of this test.
    dialog.setAutoReset(false);
    // QProgressDialog has no signal for its value, so the bar inside it is watched instead.
    auto *bar = dialog.findChild<QProgressBar *>();
    QVERIFY(bar);
    QSignalSpy values(bar, &QProgressBar::valueChanged);
    QVERIFY(SystemRequirements::runChecks({}, &dialog).isEmpty());
    QCOMPARE(dialog.maximum(), 6);
    QList<int> seen;
    for (const QList<QVariant> &value : values)
        seen.append(value.constFirst().toInt());
    // Seven values for six requirements: 0 before the first check, then one step after another up
    // to the maximum.
    QCOMPARE(seen, (QList<int> { 0, 1, 2, 3, 4, 5, 6 }));

    // The same dialog serves again, so the maximum must drop from 6 to 1 and the value must count
    // from the start for the new list.
    SystemRequirements::runChecks({ SystemRequirements::CpuCores }, &dialog);
    QCOMPARE(dialog.maximum(), 1);
    QCOMPARE(dialog.value(), 1);
}

// The box shown while the machine is checked lists what this system needs: no Windows
// version on another system.
void tst_SystemRequirements::boxListsTheRequirementsOfThisSystem()
{
    // Reads the box as the failure is told, while the box still exists.
    class BoxReader : public FakePlatformLayer
    {
    public:
        QString box;
        // Called from inside check(), when the progress dialog has not yet been destroyed; once
        // check() returns there would be no box to read.
        void inform(const QString &title, const QString &text) override
        {
            const QList<QWidget *> widgets = QApplication::topLevelWidgets();
            for (QWidget *widget : widgets) {
                auto *dialog = qobject_cast<QProgressDialog *>(widget);
                // Other top-level widgets may exist, so only a progress dialog that has a label
                // counts.
                if (dialog != nullptr && dialog->findChild<QLabel *>())
                    box = dialog->findChild<QLabel *>()->text();
            }
            // The base class still gets the call, so the prompt is handled as in the other tests.
            FakePlatformLayer::inform(title, text);
        }
    };
    BoxReader platform;
    // One core is a mandatory failure, which is what leads to inform(). With all requirements met
    // the box would never be read.
    platform.cores = 1;
    QVERIFY(!SystemRequirements().check());
    // Comes before the check for Windows, which an empty text would pass.
    QVERIFY2(platform.box.contains(QStringLiteral("OpenGL 2.1 or higher support")), qPrintable(platform.box));
    QVERIFY2(!platform.box.contains(QStringLiteral("Windows")), qPrintable(platform.box));
}

// One core rules the machine out, while little memory alone would only lead to a question, as
// otherFailuresAskOncePerVersion() shows. Together they give a single message that lists both
// failures and leaves no choice.
void tst_SystemRequirements::mandatoryFailureEndsWithoutAsking()
{
    FakePlatformLayer platform;
    platform.cores = 1;
    platform.memory = 4 * GiB;
    QVERIFY(!SystemRequirements().check());
    QCOMPARE(platform.prompts.size(), 1);
    const FakePlatformLayer::Prompt prompt = platform.prompts.constFirst();
    QVERIFY(!prompt.question);
    QCOMPARE(prompt.title, QStringLiteral("System Requirements Not Met"));
    QCOMPARE(prompt.text,
            QStringLiteral("The following mandatory requirements were not met:\n\n"
                           "At least 2 CPU Cores\nAt least 8 GB of RAM\n\n"
                           "Quelda cannot be used on this device. Please use a device that "
                           "supports these requirements:\n\n")
                    + machineRequirementsText());
    QVERIFY(platform.openedUrls.isEmpty());
    // A refused machine stores nothing, so the next start checks it again.
    QVERIFY(!settings()->contains(SystemRequirements::checkedOnSettingKey()));
}

void tst_SystemRequirements::otherFailuresAskOncePerVersion()
{
    FakePlatformLayer platform;
    platform.memory = 4 * GiB;
    const QString question = QStringLiteral(
            "The following requirements were not met:\n\nAt least 8 GB of RAM\n\nYou may notice "
            "issues with performance and function. Do you want to continue using Quelda anyway?");

    platform.answerYes = false;
    QVERIFY(!SystemRequirements().check());
    QCOMPARE(platform.prompts.size(), 1);
    QVERIFY(platform.prompts.constLast().question);
    QCOMPARE(platform.prompts.constLast().text, question);
    // A "no" is not remembered either; only agreeing stores the version.
    QVERIFY(!settings()->contains(SystemRequirements::checkedOnSettingKey()));

    platform.answerYes = true;
    QVERIFY(SystemRequirements().check());
    QCOMPARE(platform.prompts.size(), 2);
    // The stored value is the version given to Application in main(), not a mere yes.
    QCOMPARE(settings()->value(SystemRequirements::checkedOnSettingKey()).toString(),
            QStringLiteral("3.2.0"));

    // Answered for this version: the next start asks nothing.
    platform.answerYes = false;
    QVERIFY(SystemRequirements().check());
    QCOMPARE(platform.prompts.size(), 2);

    // Another version asks again.
    settings()->setValue(SystemRequirements::checkedOnSettingKey(), QStringLiteral("3.1.0"));
    QVERIFY(!SystemRequirements().check());
    QCOMPARE(platform.prompts.size(), 3);
}

void tst_SystemRequirements::rejectedVersionOffersTheDownloadPage()
{
    FakeWebService service;
    service.setReply("/api_v2/app/minimumVersion", minimumVersionReply(false));
    settings()->setValue(RestApiCall::baseUrlSettingKey(), service.address());
    FakePlatformLayer platform;
    // Needed for a request to be made at all; noNetworkMeansNoRequest() shows the other case.
    platform.network = true;

    // No download page is configured: nothing is opened. The start goes on meanwhile.
    SystemRequirements requirements;
    QVERIFY(requirements.check());
    QVERIFY(requirements.versionCheck());
    QSignalSpy finished(requirements.versionCheck(), &VersionSupportCheck::finished);
    // Waiting runs the event loop, which lets the service answer and the rejection be told.
    QVERIFY(finished.wait(serviceTimeout));
    QCOMPARE(finished.constFirst().at(0).toBool(), false);
    QCOMPARE(platform.prompts.size(), 1);
    const QString text = platform.prompts.constFirst().text;
    // The version is the only failure listed, since the fake machine meets everything else; the
    // message still ends with the full list of machine requirements.
    QVERIFY(text.startsWith(QStringLiteral("The following mandatory requirements were not met:\n\n"
                                           "Support for Quelda version 3.2.0\n\n")));
    QVERIFY(text.endsWith(machineRequirementsText()
            + QStringLiteral("\n\nAdditionally, please download a supported version of Quelda, "
                             "since version 3.2.0 is not supported anymore. Click Ok to visit "
                             "the downloads page on the Quelda website to download the latest "
                             "supported version.")));
    QVERIFY(platform.openedUrls.isEmpty());

    const QUrl page = service.url(QStringLiteral("/download/"));
    settings()->setValue(SystemRequirements::downloadPageSettingKey(), page.toString());
    // A second start asks the service again: the first rejection was not stored as an answer. This
    // time the configured page must be opened, and just once.
    SystemRequirements again;
    QVERIFY(again.check());
    QSignalSpy finishedAgain(again.versionCheck(), &VersionSupportCheck::finished);
    QVERIFY(finishedAgain.wait(serviceTimeout));
    QCOMPARE(platform.openedUrls, QList<QUrl> { page });
}

// Two ways for a service to be slow: it sends nothing until released, or it sends its reply in
// small pieces. A start-up that waited for the reply would be held up by both.
void tst_SystemRequirements::startUpDoesNotWaitForTheService_data()
{
    QTest::addColumn<bool>("drip");
    QTest::newRow("silent until told") << false;
    QTest::newRow("a byte at a time") << true;
}

void tst_SystemRequirements::startUpDoesNotWaitForTheService()
{
    QFETCH(bool, drip);
    FakeWebService service;
    FakeWebService::Reply rejected = minimumVersionReply(false);
    if (drip)
        rejected.dripMs = 20;
    else
        service.holding = true;
    service.setReply("/api_v2/app/minimumVersion", rejected);
    settings()->setValue(RestApiCall::baseUrlSettingKey(), service.address());
    FakePlatformLayer platform;
    platform.network = true;

    SystemRequirements requirements;
    QVERIFY(requirements.check());
    VersionSupportCheck *versionCheck = requirements.versionCheck();
    QVERIFY(versionCheck);
    // check() has returned true while the request is still under way, and no prompt has appeared,
    // so the answer cannot have been waited for.
    QVERIFY(versionCheck->isRunning());
    QVERIFY(platform.prompts.isEmpty());

    QSignalSpy finished(versionCheck, &VersionSupportCheck::finished);
    if (!drip) {
        // The request has to reach the service before its reply is released. That the check is
        // still running afterwards shows that a silent service does not end it early.
        QTRY_COMPARE_WITH_TIMEOUT(service.requests.size(), 1, serviceTimeout);
        QVERIFY(versionCheck->isRunning());
        service.release();
    }
    QVERIFY(finished.wait(serviceTimeout));
    QCOMPARE(finished.constFirst().at(0).toBool(), false);
    QCOMPARE(platform.prompts.size(), 1);
    QVERIFY(platform.prompts.constFirst().text.startsWith(
        QStringLiteral("The following mandatory requirements were not met:\n\n"
                       "Support for Quelda version 3.2.0\n\n")));
}

// Only a clear rejection fails the requirement. A server error, a reported service error and a
// page that is no JSON all pass, so trouble on the network does not lock anybody out.
void tst_SystemRequirements::minimumVersionFromTheService_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<bool>("passes");

    const QByteArray json = "application/json";
    QTest::newRow("supported") << 200 << minimumVersionReply(true).body << json << true;
    QTest::newRow("rejected") << 200 << minimumVersionReply(false).body << json << false;
    QTest::newRow("server error") << 500 << QByteArray("{}") << json << true;
    // The status is 200 here, so the error can be recognised only from the body.
    QTest::newRow("service error")
            << 200
            << QByteArray(R"({"error":{"code":"E_DENIED","text":"No.","data":{}}})") << json
            << true;
    QTest::newRow("captive network page")
            << 200 << QByteArray("<html><body>Sign in to the network</body></html>")
            << QByteArray("text/html") << true;
}

void tst_SystemRequirements::minimumVersionFromTheService()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(bool, passes);

    FakeWebService service;
    service.setReply("/api_v2/app/minimumVersion", FakeWebService::Reply { status, body, contentType });
    settings()->setValue(RestApiCall::baseUrlSettingKey(), service.address());
    FakePlatformLayer platform;
    platform.network = true;

    // Called this way the check waits for the answer, unlike check(), which leaves it running and
    // goes on.
    const Requirements failed = SystemRequirements::runChecks({ SystemRequirements::MinimumVersion });
    QCOMPARE(failed.isEmpty(), passes);
    // Exactly one request, for the failing replies too: the call is not repeated after an error.
    QCOMPARE(service.requests.size(), 1);
}

void tst_SystemRequirements::noNetworkMeansNoRequest()
{
    FakeWebService service;
    // The service would reject the version if it were asked, so a pass shows that no answer was
    // used.
    service.setReply("/api_v2/app/minimumVersion", minimumVersionReply(false));
    settings()->setValue(RestApiCall::baseUrlSettingKey(), service.address());
    FakePlatformLayer platform;
    platform.network = false;
    QVERIFY(SystemRequirements::runChecks({ SystemRequirements::MinimumVersion }).isEmpty());
    // Gives the event loop time to deliver a request that was sent late, before the list is found
    // empty.
    QTest::qWait(50);
    QVERIFY(service.requests.isEmpty());

    // A network but no service address: the call ends at once and the version passes.
    settings()->remove(RestApiCall::baseUrlSettingKey());
    platform.network = true;
    QVERIFY(SystemRequirements::runChecks({ SystemRequirements::MinimumVersion }).isEmpty());
}

void tst_SystemRequirements::refusedStartEndsBeforeTheEngine()
{
    FakePlatformLayer platform;
    platform.cores = 1;
    QCOMPARE(Startup::run(*Application::instance()), -1);
    QCOMPARE(platform.prompts.size(), 1);
    // Loading the main file would have made the main window and its attachment.
    QCOMPARE(AppWindow::window(), nullptr);
    QVERIFY(QGuiApplication::topLevelWindows().isEmpty());
}

void tst_SystemRequirements::rejectionEndsTheRunningProgram()
{
    FakeWebService service;
    service.holding = true;
    service.setReply("/api_v2/app/minimumVersion", minimumVersionReply(false));
    settings()->setValue(RestApiCall::baseUrlSettingKey(), service.address());
    FakePlatformLayer platform;
    platform.network = true;

    // The service answers only once the window shows, which it does without waiting.
    bool windowShown = false;
    // Startup::run() blocks until the program ends, so the test can act only from a timer that
    // fires inside its event loop.
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        QQuickWindow *window = AppWindow::window();
        // All three must hold before the reply is released: the window exists, it is visible, and
        // the request has arrived. Until then the timer tries again every 20 milliseconds.
        if (window == nullptr || !window->isVisible() || service.requests.isEmpty())
            return;
        windowShown = true;
        watch.stop();
        service.release();
    });
    watch.start(20);
    // The same result as for a machine refused before the engine starts, though here the window
    // was already open when the rejection came.
    QCOMPARE(Startup::run(*Application::instance()), -1);
    // Shows that the run ended by way of the released reply; without this, a start that failed
    // early with -1 would go unnoticed.
    QVERIFY(windowShown);
    QCOMPARE(platform.prompts.size(), 1);
    QVERIFY(platform.prompts.constFirst().text.contains(
        QStringLiteral("since version 3.2.0 is not supported anymore")));
}

int main(int argc, char **argv)
{
    // Startup::run() needs an Application, which QTEST_MAIN would not create. The version given
    // here is the 3.2.0 that the messages and the stored answer quote.
    Application app(argc, argv, QVersionNumber(3, 2, 0));
    tst_SystemRequirements test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_systemrequirements.moc"
