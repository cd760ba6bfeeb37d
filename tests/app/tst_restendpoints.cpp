/*
 * Runs the REST call classes against a fake web service and checks both the requests they send and
 * how they read the replies. The init function starts a fresh service before each test function
 * and data row and stores its address as the base URL setting, so the calls under test reach the
 * fake. A test may set a reply for a path, then passes a call to run(), which waits for its
 * finished signal, and finally compares the recorded requests or the values the call offers.
 * Replies must therefore be set before run().
 */
#include "app/application.h"
#include "app/apprestapicalls.h"
#include "app/localstore.h"
#include "app/usercheckrestapicall.h"
#include "app/vellarynrestapicalls.h"
#include "core/utilsplatform.h"
#include "../fakewebservice.h"

#include <QNetworkProxy>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// In milliseconds. This is only an upper bound, since the wait ends as soon as the call finishes.
constexpr int serviceTimeout = 30000;

// Wraps data in the envelope of a successful reply: an object "response" with the code "OK", an
// empty text and the data itself.
QJsonObject responseWith(const QJsonObject &data)
{
    return QJsonObject { { "response",
        QJsonObject { { "code", "OK" }, { "text", "" }, { "data", data } } } };
}

// Runs a call that stays alive to its end.
bool run(RestApiCall *call)
{
    // The tests hold their calls on the stack or in a unique_ptr and read results after the end,
    // so a call must not delete itself.
    call->setAutoDelete(false);
    // The spy must exist before the call starts. If finished is emitted inside call(), the spy has
    // already counted it and the wait is skipped; wait() reacts only to a new emission and would
    // otherwise run into the timeout.
    QSignalSpy finished(call, &RestApiCall::finished);
    return call->call() && (!finished.isEmpty() || finished.wait(serviceTimeout));
}

} // namespace

class tst_RestEndpoints : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fixedMethodPathAndData_data();
    void fixedMethodPathAndData();
    void latestReleaseUpdate_data();
    void latestReleaseUpdate();
    void minimumVersionFallbacks();
    void userCheckMethodByAddressCount_data();
    void userCheckMethodByAddressCount();
    void userGuideIndexSendsBackTheStoredTimestamp();
    void userGuideIndexFallbacks();
    void libraryRecords();

private:
    // Replaced for every data row, so the list of requests starts empty and the checks for exactly
    // one request hold.
    std::unique_ptr<FakeWebService> m_service;
};

void tst_RestEndpoints::initTestCase()
{
    // Keeps a proxy set up on the machine from getting between the calls and the fake service. The
    // setting covers the whole application, so once is enough.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

void tst_RestEndpoints::init()
{
    m_service = std::make_unique<FakeWebService>();
    // The settings object is destroyed at the end of this function, which writes the address to
    // the file before the test body creates a call.
    QSettings settings(Application::settingsFilePath(), QSettings::IniFormat);
    settings.setValue(RestApiCall::baseUrlSettingKey(), m_service->address());
}

void tst_RestEndpoints::cleanup()
{
    // Runs after a failed test as well, so the settings file does not keep the address of a
    // service that is gone.
    m_service.reset();
    QSettings settings(Application::settingsFilePath(), QSettings::IniFormat);
    settings.remove(RestApiCall::baseUrlSettingKey());
}

// The kind picks the class to create; method and path are what the service must have received from
// it.
void tst_RestEndpoints::fixedMethodPathAndData_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("latest release")
        << "latest" << QByteArray("GET") << QByteArray("/api_v2/app/latestRelease");
    QTest::newRow("minimum version")
        << "minimum" << QByteArray("GET") << QByteArray("/api_v2/app/minimumVersion");
    QTest::newRow("help tips") << "tips" << QByteArray("GET")
                               << QByteArray("/api_v2/user/helpTips");
    QTest::newRow("forms") << "forms" << QByteArray("GET") << QByteArray("/api_v2/vellaryn/forms");
    QTest::newRow("screenplays") << "screenplays" << QByteArray("GET")
                                 << QByteArray("/api_v2/vellaryn/screenplays");
    QTest::newRow("templates") << "templates" << QByteArray("GET")
                               << QByteArray("/api_v2/vellaryn/templates");
}

void tst_RestEndpoints::fixedMethodPathAndData()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);

    // The last branch takes whatever kind is left, so a new row needs a branch of its own or it
    // would test the templates call.
    std::unique_ptr<RestApiCall> call;
    if (kind == QLatin1String("latest"))
        call = std::make_unique<AppLatestReleaseRestApiCall>();
    else if (kind == QLatin1String("minimum"))
        call = std::make_unique<AppMinimumVersionRestApiCall>();
    else if (kind == QLatin1String("tips"))
        call = std::make_unique<UserHelpTipsRestApiCall>();
    else if (kind == QLatin1String("forms"))
        call = std::make_unique<VellarynFormsRestApiCall>();
    else if (kind == QLatin1String("screenplays"))
        call = std::make_unique<VellarynScreenplaysRestApiCall>();
    else
        call = std::make_unique<VellarynTemplatesRestApiCall>();

    // Written properties do not change what a fixed endpoint sends.
    call->setType(RestApiCall::POST);
    call->setApi(QStringLiteral("elsewhere"));
    // No reply is set for these paths: the test needs the call to finish and looks only at the
    // request.
    QVERIFY(run(call.get()));
    QCOMPARE(m_service->requests.size(), 1);
    QCOMPARE(m_service->requests.constFirst().method, method);
    QCOMPARE(m_service->requests.constFirst().path, path);
    if (kind == QLatin1String("latest"))
        QCOMPARE(m_service->requests.constFirst().query.queryItemValue("platform"),
            Utils::Platform::typeString());
}

// The versions are compared with 3.2.0, the application's own. "4" has a single segment and is
// still newer, because the first segment decides.
void tst_RestEndpoints::latestReleaseUpdate_data()
{
    QTest::addColumn<QJsonValue>("version");
    QTest::addColumn<bool>("update");
    QTest::newRow("newer") << QJsonValue("3.2.1") << true;
    QTest::newRow("newer major") << QJsonValue("4") << true;
    QTest::newRow("same") << QJsonValue("3.2.0") << false;
    QTest::newRow("older") << QJsonValue("3.1.9") << false;
    QTest::newRow("missing") << QJsonValue() << false;
    QTest::newRow("not a version") << QJsonValue("soon") << false;
    // Only text is read as a version, so the number 4 gives no update although the text "4" does.
    QTest::newRow("a number") << QJsonValue(4) << false;
}

void tst_RestEndpoints::latestReleaseUpdate()
{
    QFETCH(QJsonValue, version);
    QFETCH(bool, update);
    QJsonObject release { { "versionString", "Next" }, { "link", "https://h/get" } };
    if (!version.isUndefined())
        release.insert("version", version);
    m_service->setReply("/api_v2/app/latestRelease", responseWith(release));

    AppLatestReleaseRestApiCall call;
    QVERIFY(run(&call));
    // The release is offered in full whether or not it is newer; update() gives the same object
    // for a newer version and an empty one otherwise.
    QCOMPARE(call.latestRelease(), release);
    QCOMPARE(call.update(), update ? release : QJsonObject());
}

// Runs one call object three times with changing replies, so it also shows that a field missing
// from a later reply does not keep its earlier value.
void tst_RestEndpoints::minimumVersionFallbacks()
{
    AppMinimumVersionRestApiCall call;
    QCOMPARE(call.minimumVersion(), QVersionNumber(3, 2, 0));
    QCOMPARE(call.currentVersion(), QVersionNumber(3, 2, 0));
    QVERIFY(call.isVersionSupported());

    // Only the minimum is sent: 3.0 replaces the fallback 3.2.0, while the current version and the
    // support flag keep their fallbacks.
    m_service->setReply(
        "/api_v2/app/minimumVersion", responseWith(QJsonObject { { "minimumVersion", "3.0" } }));
    QVERIFY(run(&call));
    QCOMPARE(call.minimumVersion(), QVersionNumber(3, 0));
    QCOMPARE(call.currentVersion(), QVersionNumber(3, 2, 0));
    QVERIFY(call.isVersionSupported());

    m_service->setReply("/api_v2/app/minimumVersion",
        responseWith(QJsonObject { { "versionSupported", false }, { "currentVersion", "4.1" } }));
    QVERIFY(run(&call));
    QVERIFY(!call.isVersionSupported());
    QCOMPARE(call.currentVersion(), QVersionNumber(4, 1));

    // The text "no" is not a boolean, so the flag returns to its fallback, true, instead of
    // keeping the false of the previous reply.
    m_service->setReply(
        "/api_v2/app/minimumVersion", responseWith(QJsonObject { { "versionSupported", "no" } }));
    QVERIFY(run(&call));
    QVERIFY(call.isVersionSupported());
}

void tst_RestEndpoints::userCheckMethodByAddressCount_data()
{
    QTest::addColumn<QStringList>("emails");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("one") << QStringList { "a+b@x.org" } << QByteArray("GET") << "a+b@x.org"
                         << QByteArray();
    QTest::newRow("two") << QStringList { "a@x.org", "b@x.org" } << QByteArray("POST") << QString()
                         << QByteArray(R"({"emails":["a@x.org","b@x.org"]})");
    // GET is used for exactly one address. An empty list goes by POST like a longer one, with an
    // empty array in the body.
    QTest::newRow("none") << QStringList() << QByteArray("POST") << QString()
                          << QByteArray(R"({"emails":[]})");
}

void tst_RestEndpoints::userCheckMethodByAddressCount()
{
    QFETCH(QStringList, emails);
    QFETCH(QByteArray, method);
    QFETCH(QString, query);
    QFETCH(QByteArray, body);

    UserCheckRestApiCall call;
    QSignalSpy emailsSpy(&call, &UserCheckRestApiCall::emailsChanged);
    // The second, equal assignment must not signal again. An empty list equals the initial value,
    // so that row expects no signal at all.
    call.setEmails(emails);
    call.setEmails(emails);
    QCOMPARE(emailsSpy.count(), emails.isEmpty() ? 0 : 1);
    QVERIFY(run(&call));
    QCOMPARE(m_service->requests.size(), 1);
    const FakeWebService::Request &request = m_service->requests.constFirst();
    QCOMPARE(request.path, QByteArray("/api_v2/user/check"));
    QCOMPARE(request.method, method);
    // One address is the only query item.
    QCOMPARE(request.query.queryItems().size(), query.isEmpty() ? 0 : 1);
    // Compared fully decoded, so that a plus sign sent as %2B still matches. For the POST rows the
    // item is absent and its value reads as empty.
    QCOMPARE(request.query.queryItemValue("email", QUrl::FullyDecoded), query);
    QCOMPARE(request.body, body);
}

void tst_RestEndpoints::userGuideIndexSendsBackTheStoredTimestamp()
{
    const QString key = AppUserGuideSearchIndexRestApiCall::timestampKey();
    // Clears a timestamp that an earlier run may have stored, since the first request is expected
    // to send an empty one.
    LocalStore::setValue(key, QVariant());
    m_service->setReply("/api_v2/app/userGuideSearchIndex",
        responseWith(QJsonObject { { "timestamp", "t-17" }, { "baseUrl", "https://guide/" },
            { "indexUrl", "https://guide/index.json" }, { "sortOrder", QJsonArray { "b/", "a/" } },
            { "updateRequired", false } }));

    AppUserGuideSearchIndexRestApiCall first;
    QVERIFY(run(&first));
    const FakeWebService::Request &request = m_service->requests.constFirst();
    // An absent item also reads as an empty string, so its presence is checked separately.
    QVERIFY(request.query.hasQueryItem("timestamp"));
    QCOMPARE(request.query.queryItemValue("timestamp"), QString());
    QCOMPARE(LocalStore::value(key), QVariant(QStringLiteral("t-17")));
    QCOMPARE(first.userGuideBaseUrl(), QUrl(QStringLiteral("https://guide/")));
    QCOMPARE(first.userGuideIndexUrl(), QUrl(QStringLiteral("https://guide/index.json")));
    QCOMPARE(first.userGuideSortOrder(), (QStringList { "b/", "a/" }));
    QVERIFY(!first.isUpdateRequired());

    // A new object shares nothing with the first but the store, so "t-17" can reach its request
    // only from there.
    AppUserGuideSearchIndexRestApiCall second;
    QVERIFY(run(&second));
    QCOMPARE(m_service->requests.size(), 2);
    QCOMPARE(m_service->requests.at(1).query.queryItemValue("timestamp"), QStringLiteral("t-17"));
}

void tst_RestEndpoints::userGuideIndexFallbacks()
{
    m_service->setReply("/api_v2/app/userGuideSearchIndex",
        QJsonObject { { "error", QJsonObject { { "code", "E_DOWN" } } } });
    AppUserGuideSearchIndexRestApiCall call;
    // A reply with an error still ends in the finished signal, so run() succeeds and the failure
    // shows in hasError().
    QVERIFY(run(&call));
    QVERIFY(call.hasError());
    // Without usable data the index counts as needing an update, and the addresses and the sort
    // order are empty.
    QVERIFY(call.isUpdateRequired());
    QVERIFY(call.userGuideBaseUrl().isEmpty());
    QVERIFY(call.userGuideIndexUrl().isEmpty());
    QVERIFY(call.userGuideSortOrder().isEmpty());
}

void tst_RestEndpoints::libraryRecords()
{
    const QJsonArray records { QJsonObject { { "name", "One" } } };
    m_service->setReply("/api_v2/vellaryn/templates",
        responseWith(QJsonObject { { "baseUrl", "https://lib/files" }, { "records", records } }));
    VellarynTemplatesRestApiCall call;
    QSignalSpy recordsSpy(&call, &AbstractVellarynRestApiCall::recordsChanged);
    QSignalSpy baseSpy(&call, &AbstractVellarynRestApiCall::baseUrlChanged);
    QVERIFY(run(&call));
    QCOMPARE(call.records(), records);
    QCOMPARE(call.baseUrl(), QUrl(QStringLiteral("https://lib/files")));
    QCOMPARE(recordsSpy.count(), 1);
    QCOMPARE(baseSpy.count(), 1);

    // Without records: an empty list, announced because the previous one was not empty.
    m_service->setReply("/api_v2/vellaryn/templates",
        responseWith(QJsonObject { { "baseUrl", "https://lib/files" } }));
    QVERIFY(run(&call));
    QVERIFY(call.records().isEmpty());
    QCOMPARE(recordsSpy.count(), 2);
    // The same base address came again, so its count stays at 1 while the records went from one
    // entry to none.
    QCOMPARE(baseSpy.count(), 1);

    // Empty follows empty here, so nothing is announced and the count stays at 2.
    QVERIFY(run(&call));
    QCOMPARE(recordsSpy.count(), 2);
}

int main(int argc, char **argv)
{
    // Declared before the test object and so destroyed after it; the signal waits need its event
    // handling.
    QCoreApplication app(argc, argv);
    tst_RestEndpoints test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_restendpoints.moc"
