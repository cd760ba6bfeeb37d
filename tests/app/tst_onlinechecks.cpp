/*
 * Checks the release lookup of AutoUpdate and the probing of NetworkStatus against a
 * FakeWebService instead of the network. Each test scripts the service's replies, puts its address
 * in the application's settings, creates the object under test and lets the event loop run until
 * the expected state shows. The requests the service recorded then tell what was asked, and how
 * often. Settings and the default probe interval are shared through the process, so an address has
 * to be stored before the object that reads it is created, and cleanup() takes the addresses out
 * again.
 */
#include "app/application.h"
#include "app/autoupdate.h"
#include "app/networkstatus.h"
#include "app/restapicall.h"
#include "../fakewebservice.h"

#include <QNetworkProxy>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Upper bound in milliseconds for one wait. The QTRY macros return as soon as their condition
// holds, so the large value costs time only when a test fails.
constexpr int serviceTimeout = 30000;

// An invalid QVariant removes the key, which brings back the state of "no address configured"
// rather than storing an empty value.
void setSetting(const QString &key, const QVariant &value)
{
    QSettings *settings = Application::instance()->settings();
    if (value.isValid())
        settings->setValue(key, value);
    else
        settings->remove(key);
}

// Wraps the release in the response/data envelope of a successful answer. The version decides
// whether an update is offered, while "Next" is the fixed display name the tests look for
// afterwards.
FakeWebService::Reply releaseReply(const QString &version, const QString &link)
{
    return FakeWebService::Reply::json(QJsonObject { { "response",
        QJsonObject { { "code", "OK" }, { "text", "" },
            { "data",
                QJsonObject { { "version", version }, { "versionString", "Next" },
                    { "changeLog", "Better." }, { "link", link } } } } } });
}

} // namespace

class tst_OnlineChecks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void updateCheckSettles_data();
    void updateCheckSettles();
    void updateCheckRetriesUntilAnswered_data();
    void updateCheckRetriesUntilAnswered();
    void updateInfoWrittenByTheInterface();
    void applicationOwnsOneUpdateNotice();

    void noProbeAddressMeansNoProbe();
    void networkStatusGoesOnlineAndOffline();
    void probeStaysOnTheSameOrigin();
    void drippingProbeEndsAtItsDeadline();
    void probeReadsLittleOfALongBody();

private:
    std::unique_ptr<FakeWebService> m_service;
};

void tst_OnlineChecks::initTestCase()
{
    // A proxy configured on the machine would otherwise come between the requests and the fake
    // service.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

void tst_OnlineChecks::init()
{
    // A new service for each test starts with an empty request list, so the exact request counts
    // below hold whatever ran before.
    m_service = std::make_unique<FakeWebService>();
    setSetting(RestApiCall::baseUrlSettingKey(), m_service->address());
}

void tst_OnlineChecks::cleanup()
{
    m_service.reset();
    setSetting(RestApiCall::baseUrlSettingKey(), QVariant());
    // init() sets only the base address, so a probe address left here would still be in force in
    // the next test.
    setSetting(NetworkStatus::probeUrlSettingKey(), QVariant());
}

void tst_OnlineChecks::updateCheckSettles_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("available");
    QTest::newRow("running version") << "3.2.0" << false;
    QTest::newRow("older") << "3.1.0" << false;
    QTest::newRow("newer") << "3.2.1" << true;
}

void tst_OnlineChecks::updateCheckSettles()
{
    QFETCH(QString, version);
    QFETCH(bool, available);
    const QString link = m_service->address() + QStringLiteral("/download");
    m_service->setReply("/api_v2/app/latestRelease", releaseReply(version, link));

    AutoUpdate update;
    update.setRetryInterval(20);
    // Attached after construction, yet in time: the answer arrives through the event loop, which
    // first runs in the wait below.
    QSignalSpy changed(&update, &AutoUpdate::updateInfoChanged);
    QTRY_VERIFY_WITH_TIMEOUT(update.isSettled(), serviceTimeout);
    QCOMPARE(update.isUpdateAvailable(), available);
    // An equal or older release settles the check silently; only 3.2.1 raises the signal, once.
    QCOMPARE(changed.count(), available ? 1 : 0);
    if (available) {
        QCOMPARE(update.updateInfo().value("versionString").toString(), QStringLiteral("Next"));
        QCOMPARE(update.updateDownloadUrl(), QUrl(link));
    }
    // Settled: never asks again.
    QTest::qWait(200);
    QCOMPARE(m_service->requests.size(), 1);
    QCOMPARE(m_service->requests.constFirst().query.queryItems().size(), 1);
}

void tst_OnlineChecks::updateCheckRetriesUntilAnswered_data()
{
    // Selects the case in the handler below; 3 never reaches that switch and stands for a missing
    // base address.
    QTest::addColumn<int>("failure");
    QTest::newRow("server error") << 0;
    QTest::newRow("service error") << 1;
    QTest::newRow("link not on the web") << 2;
    QTest::newRow("no service") << 3;
}

void tst_OnlineChecks::updateCheckRetriesUntilAnswered()
{
    QFETCH(int, failure);
    const QString link = m_service->address() + QStringLiteral("/download");
    int asked = 0;
    m_service->handler = [&asked, failure, link](const FakeWebService::Request &) {
        // The first request gets the failure and the second the good release. For row 0, asked
        // becomes 1 and the reply is a 500, then asked becomes 2 and version 4.0 is sent.
        if (++asked > 1)
            return releaseReply(QStringLiteral("4.0"), link);
        switch (failure) {
        case 0:
            return FakeWebService::Reply { 500, QByteArray() };
        case 1:
            return FakeWebService::Reply::json(
                QJsonObject { { "error", QJsonObject { { "code", "E_DOWN" } } } });
        default:
            // The version is newer, but a link that is not a web address makes the whole answer
            // count as failed, so the check is repeated.
            return releaseReply(QStringLiteral("4.0"), QStringLiteral("file:///etc/hostname"));
        }
    };
    if (failure == 3)
        setSetting(RestApiCall::baseUrlSettingKey(), QVariant());

    AutoUpdate update;
    update.setRetryInterval(20);
    if (failure == 3) {
        // Each failed check schedules the next; then a service appears.
        QTest::qWait(100);
        QVERIFY(!update.isSettled());
        setSetting(RestApiCall::baseUrlSettingKey(), m_service->address());
        // Uses up the handler's failing turn: the first request to arrive raises asked from 1 to 2
        // and gets the good release at once.
        ++asked;
    }
    QTRY_VERIFY_WITH_TIMEOUT(update.isSettled(), serviceTimeout);
    QVERIFY(update.isUpdateAvailable());
    QCOMPARE(update.updateDownloadUrl(), QUrl(link));
    // Without a base address the earlier checks never reached the service, so only the successful
    // request is counted there.
    QCOMPARE(m_service->requests.size(), failure == 3 ? 1 : 2);
}

void tst_OnlineChecks::updateInfoWrittenByTheInterface()
{
    // With no service to ask, setUpdateInfo() is the only source of changes, and the signal count
    // below depends on it alone.
    setSetting(RestApiCall::baseUrlSettingKey(), QVariant());
    AutoUpdate update;
    QSignalSpy changed(&update, &AutoUpdate::updateInfoChanged);
    const QJsonObject info { { "version", "9.0" }, { "link", "https://example.invalid/get" } };
    update.setUpdateInfo(info);
    // Writing equal information again must not raise a second signal.
    update.setUpdateInfo(info);
    QCOMPARE(changed.count(), 1);
    QVERIFY(update.isUpdateAvailable());
    QCOMPARE(update.updateDownloadUrl(), QUrl(QStringLiteral("https://example.invalid/get")));

    // Availability does not depend on the link: the notice stays, but a file address yields an
    // empty download URL.
    update.setUpdateInfo(QJsonObject { { "link", "file:///etc/hostname" } });
    QVERIFY(update.isUpdateAvailable());
    QVERIFY(update.updateDownloadUrl().isEmpty());
}

void tst_OnlineChecks::applicationOwnsOneUpdateNotice()
{
    AutoUpdate *update = Application::autoUpdate();
    QVERIFY(update);
    QCOMPARE(update, Application::autoUpdate());
    // As a child of the application, the object is deleted with it; callers must not delete it.
    QCOMPARE(update->parent(), Application::instance());
    QCOMPARE(Application::instance()->property("autoUpdate").value<AutoUpdate *>(), update);
}

void tst_OnlineChecks::noProbeAddressMeansNoProbe()
{
    // Has to precede the constructor, which takes the default over. The value is static and
    // cleanup() leaves it, so later tests set their own.
    NetworkStatus::setDefaultInterval(10);
    NetworkStatus status;
    QVERIFY(status.url().isEmpty());
    QVERIFY(!status.isOnline());
    QVERIFY(!status.isBusy());
    QCOMPARE(status.interval(), 10);
    // Ten times the interval, time enough for a probe to show up if one were started without an
    // address.
    QTest::qWait(100);
    QVERIFY(!status.isOnline());
    QVERIFY(!status.isBusy());
    QCOMPARE(m_service->requests.size(), 0);
}

void tst_OnlineChecks::networkStatusGoesOnlineAndOffline()
{
    m_service->setReply("/probe", FakeWebService::Reply { 200, QByteArray("ok"), "text/plain" });
    setSetting(
        NetworkStatus::probeUrlSettingKey(), m_service->address() + QStringLiteral("/probe"));
    NetworkStatus::setDefaultInterval(10);
    NetworkStatus status;
    QCOMPARE(status.url(), QUrl(m_service->address() + QStringLiteral("/probe")));
    QVERIFY(!status.isOnline());
    QSignalSpy online(&status, &NetworkStatus::onlineChanged);
    QTRY_VERIFY_WITH_TIMEOUT(status.isOnline(), serviceTimeout);
    QCOMPARE(online.count(), 1);
    QCOMPARE(m_service->requests.constFirst().path, QByteArray("/probe"));
    // The probe goes out without the client-type header.
    QVERIFY(!m_service->requests.constFirst().headers.contains("client-type"));

    // A probe that gets no answer within 5000 ms counts as offline.
    FakeWebService::Reply silent;
    silent.neverAnswer = true;
    m_service->setReply("/probe", silent);
    QTRY_VERIFY_WITH_TIMEOUT(!status.isOnline(), serviceTimeout);
    // One change to online and one to offline; repeated probes with the same result add no
    // signals.
    QCOMPARE(online.count(), 2);
}

void tst_OnlineChecks::probeStaysOnTheSameOrigin()
{
    FakeWebService elsewhere;
    elsewhere.setReply("/probe", FakeWebService::Reply { 200, QByteArray("ok"), "text/plain" });
    FakeWebService::Reply redirect { 307, QByteArray(), "text/plain" };
    redirect.headers.append({ "Location", elsewhere.address().toUtf8() + "/probe" });
    m_service->setReply("/probe", redirect);
    setSetting(
        NetworkStatus::probeUrlSettingKey(), m_service->address() + QStringLiteral("/probe"));

    // A manager of its own, which follows every redirect unless the request says otherwise.
    QNetworkAccessManager manager;
    NetworkStatus::setDefaultInterval(10);
    NetworkStatus status;
    status.setNetworkAccessManager(&manager);
    // The order of the two waits matters: status is not busy before its first probe either, so
    // waiting for that alone could end before anything was sent.
    QTRY_VERIFY_WITH_TIMEOUT(!m_service->requests.isEmpty(), serviceTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!status.isBusy(), serviceTimeout);
    QVERIFY(!status.isOnline());
    QVERIFY(elsewhere.requests.isEmpty());
}

void tst_OnlineChecks::drippingProbeEndsAtItsDeadline()
{
    // A byte every 100 ms never trips the idle time-out, and the body takes a minute.
    FakeWebService::Reply drip { 200, QByteArray(600, 'x'), "text/plain" };
    drip.dripMs = 100;
    m_service->setReply("/probe", drip);
    setSetting(
        NetworkStatus::probeUrlSettingKey(), m_service->address() + QStringLiteral("/probe"));
    NetworkStatus::setDefaultInterval(10);
    NetworkStatus status;
    // Keeps a second probe from starting during the waits, so the busy state seen below belongs to
    // the first one.
    status.setInterval(600000);
    QTRY_VERIFY_WITH_TIMEOUT(status.isBusy(), serviceTimeout);
    // The body takes 600 × 100 ms = 60 s and this wait ends after 30 s, so only the probe's own
    // deadline can end it in time.
    QTRY_VERIFY_WITH_TIMEOUT(!status.isBusy(), serviceTimeout);
    QVERIFY(!status.isOnline());
}

void tst_OnlineChecks::probeReadsLittleOfALongBody()
{
    FakeWebService::Reply endless { 200, QByteArray(), "text/html" };
    endless.streamBytes = qint64(1) << 30;
    // Without a declared length the probe cannot tell from the headers that 1 GiB is to follow.
    endless.declareLength = false;
    m_service->setReply("/probe", endless);
    setSetting(
        NetworkStatus::probeUrlSettingKey(), m_service->address() + QStringLiteral("/probe"));
    NetworkStatus::setDefaultInterval(10);
    NetworkStatus status;
    status.setInterval(600000);
    // The other end answered: online, without waiting for the rest of the body.
    QTRY_VERIFY_WITH_TIMEOUT(status.isOnline(), serviceTimeout);
    // Checked right after going online: the probe is already over although most of the body was
    // never read.
    QVERIFY(!status.isBusy());
}

int main(int argc, char **argv)
{
    // The settings and the shared objects hang on the application instance, so it is created
    // before the tests and outlives them.
    Application app(argc, argv);
    tst_OnlineChecks test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_onlinechecks.moc"
