/*
 * Drives RestApiCall against a local FakeWebService and checks what goes out, how replies are
 * read, which signals come in what order and how failures end a call. Before a test, init starts a
 * fresh service and writes its address to the settings file, which RestApiCall follows. A test
 * then scripts a reply, runs a call and compares the call's state with the requests the service
 * recorded. Tests of the end state go through runCall, while tests of signals or timing drive a
 * call by hand. Address, reply limits and forced offline outlast a single test, so cleanup puts
 * them back each time.
 */
#include "app/application.h"
#include "app/localstore.h"
#include "core/networkaccessmanager.h"
#include "core/networkreplyguard.h"
#include "app/restapi.h"
#include "app/restapicall.h"
#include "../blockedthreadpool.h"
#include "../fakewebservice.h"
#include "../testsupport.h"

#include <QFile>
#include <QNetworkProxy>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QSettings>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QtTest>

#include <memory>

// Links in the QML module as a static plugin. Without it the import of Quelda.App in
// nativeCallDeletesItselfQmlCallSurvives would find no module.
Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

namespace {

// How long to wait for the service at most: a loaded machine answers late, never wrongly.
constexpr int serviceTimeout = 30000;

// RestApiCall::baseUrl() follows this setting from one statement to the next, as
// noServiceSendsNothing relies on, so a test may also change the address midway.
void setServiceAddress(const QString &url)
{
    QSettings settings(Application::settingsFilePath(), QSettings::IniFormat);
    settings.setValue(RestApiCall::baseUrlSettingKey(), url);
    // Writes the value to the file at once instead of leaving it to a later flush.
    settings.sync();
}

// Builds a reply in the form the calls read: envelope("error", "E_BAD") gives {"error": {"code":
// "E_BAD", "text": "E_BAD text", "data": {}}}. The text is derived from the code, so replyEnvelope
// can work out the expected message from the code alone.
QJsonObject envelope(const char *member, const QString &code, const QJsonObject &data = {})
{
    return QJsonObject { { QString::fromLatin1(member),
        QJsonObject { { "code", code }, { "text", code + " text" }, { "data", data } } } };
}

// A call kept alive for inspection, run to its end.
std::unique_ptr<RestApiCall> runCall(RestApiCall::Type type, const QString &api,
    const QJsonObject &data = {}, bool reportErrors = false)
{
    auto call = std::make_unique<RestApiCall>();
    // The unique_ptr owns the call, so it must not also delete itself at its end.
    call->setAutoDelete(false);
    call->setType(type);
    call->setApi(api);
    call->setData(data);
    call->setReportNetworkErrors(reportErrors);
    QSignalSpy finished(call.get(), &RestApiCall::finished);
    // A refused call never finishes, so waiting for it would only use up the time-out.
    if (!call->call())
        return call;
    // QSignalSpy::wait() counts only emissions made while it waits. Had finished come within
    // call(), waiting now would block for the full 30 seconds. On a time-out the call is still
    // returned, and the checks of the calling test then fail on its state.
    if (finished.isEmpty())
        finished.wait(serviceTimeout);
    return call;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot ending in _data fills
// the table for the slot of the same name, which then runs once per row, with init and cleanup
// around every row.
class tst_RestApiCall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void endpointPaths_data();
    void endpointPaths();
    void getSendsDataAsQueryInKeyOrder();
    void requestCarriesTheServiceHeaders();
    void postBody_data();
    void postBody();
    void dataIsSanitisedAfterResolvingStoredKeys();
    void replyEnvelope_data();
    void replyEnvelope();
    void successfulRunSignalsInOrder();
    void secondCallWhileInFlightIsRefused();
    void refusedConnection_data();
    void refusedConnection();
    void noServiceSendsNothing();
    void offlineEndsWithInternetError();
    void rejectedApiKeyIsAnnouncedOneTurnLater();
    void nativeCallDeletesItselfQmlCallSurvives();
    void untrustedCertificateFails();

    void onlyJsonContentIsRead_data();
    void onlyJsonContentIsRead();
    void replyPastItsSizeIsCutOff_data();
    void replyPastItsSizeIsCutOff();
    void drippingReplyEndsAtItsDeadline();
    void redirectStaysOnTheSameOrigin_data();
    void redirectStaysOnTheSameOrigin();
    void answerIsReadOffTheGuiThread();
    void managerGoesOnceItsRepliesAreGone();

private:
    // Lives from init to cleanup. Its list of requests therefore starts empty for each test or
    // row, which is why tests can compare absolute counts.
    std::unique_ptr<FakeWebService> m_service;
};

void tst_RestApiCall::initTestCase()
{
    // Keeps a proxy configured on the machine from standing between the calls and the local
    // service.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

void tst_RestApiCall::init()
{
    m_service = std::make_unique<FakeWebService>();
    // The base path makes the api "x" arrive as "/svc/api_v2/x", the path under which most tests
    // register their replies.
    setServiceAddress(m_service->address() + QStringLiteral("/svc"));
}

void tst_RestApiCall::cleanup()
{
    // Qt Test calls cleanup after a failed test too, so resetting here rather than at the end of a
    // test keeps a lowered limit or the offline state from leaking into the next one.
    NetworkReplyGuard::resetLimits();
    RestApi::instance()->setForcedOffline(false);
    m_service.reset();
    // The settings file outlives the service, so the address of the service just destroyed is
    // overwritten.
    setServiceAddress(QString());
}

void tst_RestApiCall::endpointPaths_data()
{
    QTest::addColumn<QString>("basePath");
    QTest::addColumn<QString>("api");
    QTest::addColumn<QString>("path");
    // Runs of slashes collapse to one, but a single slash at the end of the api is kept.
    QTest::newRow("doubled and trailing slashes") << ""
                                                  << "app//latestRelease/"
                                                  << "/api_v2/app/latestRelease/";
    QTest::newRow("below the base path") << "/svc"
                                         << "user/check"
                                         << "/svc/api_v2/user/check";
    // The slash that ends the base path and the one that starts the api do not add up: "/svc/" and
    // "/vellaryn//forms" meet around "api_v2" with one slash on either side.
    QTest::newRow("base path with slash") << "/svc/"
                                          << "/vellaryn//forms"
                                          << "/svc/api_v2/vellaryn/forms";
}

void tst_RestApiCall::endpointPaths()
{
    QFETCH(QString, basePath);
    QFETCH(QString, api);
    QFETCH(QString, path);
    // Checks the path as computed first, with a made-up host to which nothing is sent. The request
    // below then shows that a real call uses the same path.
    QCOMPARE(
        RestApiCall::endpointUrl(QUrl(QStringLiteral("https://h") + basePath), api).path(), path);

    // Replaces the address from init, whose "/svc" would otherwise come before the path of every
    // row.
    setServiceAddress(m_service->address() + basePath);
    const auto call = runCall(RestApiCall::GET, api);
    QCOMPARE(m_service->requests.size(), 1);
    QCOMPARE(m_service->requests.constFirst().path, path.toUtf8());
}

void tst_RestApiCall::getSendsDataAsQueryInKeyOrder()
{
    // The keys are given as b, a, c and expected as a, b, c. The last value holds the characters
    // that have a meaning of their own in a query.
    const auto call = runCall(RestApiCall::GET, QStringLiteral("app/latestRelease"),
        QJsonObject { { "b", "x" }, { "a", 1 }, { "c", "p&q=r+s" } });
    QCOMPARE(m_service->requests.size(), 1);
    const FakeWebService::Request &request = m_service->requests.constFirst();
    QCOMPARE(request.method, QByteArray("GET"));
    // The "&", "=" and "+" within a value must go out as %26, %3D and %2B, or the service would
    // split the value or read the plus as a space. The number 1 under "a" arrives as an empty
    // value.
    QCOMPARE(request.query.toString(QUrl::FullyEncoded), QStringLiteral("a=&b=x&c=p%26q%3Dr%2Bs"));
    // Decoding gives back the original text, so the value was encoded once and not twice.
    QCOMPARE(request.query.queryItemValue("c", QUrl::FullyDecoded), QStringLiteral("p&q=r+s"));
    QVERIFY(request.body.isEmpty());
}

void tst_RestApiCall::requestCarriesTheServiceHeaders()
{
    const auto call = runCall(RestApiCall::GET, QStringLiteral("user/helpTips"));
    QCOMPARE(m_service->requests.size(), 1);
    const auto &headers = m_service->requests.constFirst().headers;

    QCOMPARE(headers.value("key"), RestApiCall::defaultApiKey().toUtf8());
    QCOMPARE(headers.value("key").size(), 64);
    // The built-in key is 64 lower-case hexadecimal digits. The anchors matter, since without them
    // a longer text containing such a run would match as well.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$"))
                .match(QString::fromLatin1(headers.value("key")))
                .hasMatch());
    const QByteArray userAgent = headers.value("user-agent");
    QVERIFY2(userAgent.startsWith("quelda-3.2.0 "), userAgent.constData());
    // The installation id comes last, after a space. Together with the check of the platform below
    // this fixes the order: name and version, then the platform between spaces, then the id.
    QVERIFY2(
        userAgent.endsWith(' ' + Application::installationId().toUtf8()), userAgent.constData());
    QCOMPARE(headers.value("content-type"), QByteArray("application/json"));
    // Even a GET without a body states its length and content type.
    QCOMPARE(headers.value("content-length"), QByteArray("0"));
    QCOMPARE(headers.value("accept"), QByteArray("application/json"));
    // Asks for an uncompressed answer, so the bytes that arrive are the JSON itself.
    QCOMPARE(headers.value("accept-encoding"), QByteArray("identity"));
    QCOMPARE(headers.value("client-type"), QByteArray("desktop-app"));
    QCOMPARE(headers.value("client-version"), QByteArray("3.2.0"));
    QVERIFY(!headers.value("client-platform").isEmpty());
    QVERIFY(userAgent.contains(' ' + headers.value("client-platform") + ' '));

    // The key is a setting with the built-in value as its default.
    {
        QSettings settings(Application::settingsFilePath(), QSettings::IniFormat);
        settings.setValue(RestApiCall::apiKeySettingKey(), QStringLiteral("0123abcd"));
    }
    // The stored key is read for each call, so the second call sends it without a restart. A key
    // of 8 digits is passed on as it is; the 64 digits checked above are a property of the default
    // only.
    const auto second = runCall(RestApiCall::GET, QStringLiteral("user/helpTips"));
    {
        QSettings settings(Application::settingsFilePath(), QSettings::IniFormat);
        // Removed before the comparisons below, because a failing QCOMPARE leaves the function at
        // once and cleanup does not touch this setting. Later tests that expect the default key
        // would then fail as well.
        settings.remove(RestApiCall::apiKeySettingKey());
    }
    QCOMPARE(m_service->requests.size(), 2);
    QCOMPARE(m_service->requests.at(1).headers.value("key"), QByteArray("0123abcd"));
}

void tst_RestApiCall::postBody_data()
{
    QTest::addColumn<QJsonObject>("data");
    QTest::addColumn<QByteArray>("body");
    // No data means no body at all, not "{}".
    QTest::newRow("empty data, empty body") << QJsonObject() << QByteArray();
    // No spaces or line breaks are added. This body is 28 bytes long, and the content-length
    // header has to say the same.
    QTest::newRow("compact json") << QJsonObject { { "emails", QJsonArray { "a@b.c", "d@e.f" } } }
                                  << QByteArray(R"({"emails":["a@b.c","d@e.f"]})");
}

void tst_RestApiCall::postBody()
{
    QFETCH(QJsonObject, data);
    QFETCH(QByteArray, body);
    const auto call = runCall(RestApiCall::POST, QStringLiteral("user/check"), data);
    QCOMPARE(m_service->requests.size(), 1);
    const FakeWebService::Request &request = m_service->requests.constFirst();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.body, body);
    QCOMPARE(request.headers.value("content-length"), QByteArray::number(body.size()));
}

void tst_RestApiCall::dataIsSanitisedAfterResolvingStoredKeys()
{
    // The stored value itself holds blanks, a tab and a control character. Only if it is resolved
    // first and cleaned afterwards can it arrive as "token"; in the other order "$restToken" would
    // be cleaned and the raw value sent.
    LocalStore::setValue(QStringLiteral("restToken"), QStringLiteral(" \ttok\u0001en "));
    // Storing an invalid QVariant leaves no value under this key.
    LocalStore::setValue(QStringLiteral("restMissing"), QVariant());
    const QJsonObject data { { "text", "  ab\tc  " }, { "token", "$restToken" },
        { "missing", "$restMissing" },
        { "nested", QJsonObject { { "x", " y\u007f " }, { "keep", "$restToken" } } },
        { "list", QJsonArray { " a ", 2, true } } };
    const auto call = runCall(RestApiCall::POST, QStringLiteral("user/check"), data);
    QCOMPARE(m_service->requests.size(), 1);
    // Control characters are dropped, including the tab inside "ab\tc", and blanks at both ends
    // are trimmed. Cleaning reaches into nested objects and arrays, but a "$" key is resolved at
    // the top level only, so the nested "$restToken" stays literal. An unknown key becomes null
    // instead of being left out, and numbers and booleans pass unchanged.
    const QJsonObject expected { { "text", "abc" }, { "token", "token" },
        { "missing", QJsonValue::Null },
        { "nested", QJsonObject { { "x", "y" }, { "keep", "$restToken" } } },
        { "list", QJsonArray { "a", 2, true } } };
    QCOMPARE(m_service->requests.constFirst().json(), expected);
    LocalStore::setValue(QStringLiteral("restToken"), QVariant());
}

void tst_RestApiCall::replyEnvelope_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QString>("errorCode");
    QTest::addColumn<QString>("responseCode");

    // Holds both members at once: the error built here and the response object taken out of a
    // second envelope.
    QJsonObject both = envelope("error", QStringLiteral("E_BAD"));
    both.insert("response", envelope("response", QStringLiteral("OK")).value("response"));
    QTest::newRow("response") << envelope("response", QStringLiteral("OK")) << QString()
                              << QStringLiteral("OK");
    QTest::newRow("error") << envelope("error", QStringLiteral("E_BAD")) << QStringLiteral("E_BAD")
                           << QString();
    QTest::newRow("error wins over response") << both << QStringLiteral("E_BAD") << QString();
    // Valid JSON without either member ends the call with neither error nor response, so a caller
    // cannot take the absence of an error for an answer.
    QTest::newRow("neither") << QJsonObject { { "data", QJsonObject { { "a", 1 } } } } << QString()
                             << QString();
}

void tst_RestApiCall::replyEnvelope()
{
    QFETCH(QJsonObject, reply);
    QFETCH(QString, errorCode);
    QFETCH(QString, responseCode);
    m_service->setReply("/svc/api_v2/x", reply);

    const auto call = runCall(RestApiCall::GET, QStringLiteral("x"));
    // An empty code in the table stands for "this side is not set", so one row checks both flags
    // and both codes.
    QCOMPARE(call->hasError(), !errorCode.isEmpty());
    QCOMPARE(call->errorCode(), errorCode);
    QCOMPARE(call->hasResponse(), !responseCode.isEmpty());
    QCOMPARE(call->responseCode(), responseCode);
    // The message joins code and text, as in "E_BAD: E_BAD text".
    if (call->hasError())
        QCOMPARE(call->errorMessage(),
            errorCode + QStringLiteral(": ") + errorCode + QStringLiteral(" text"));
    if (call->hasResponse()) {
        QCOMPARE(call->responseText(), QStringLiteral("OK text"));
        QCOMPARE(call->responseData(), QJsonObject());
    }
}

void tst_RestApiCall::successfulRunSignalsInOrder()
{
    m_service->setReply(
        "/svc/api_v2/x", envelope("response", QStringLiteral("OK"), QJsonObject { { "n", 1 } }));
    RestApiCall call;
    call.setAutoDelete(false);
    call.setType(RestApiCall::GET);
    call.setApi(QStringLiteral("x"));

    QStringList log;
    // Adds a "+" to the name when the call is busy at that moment, so a single list checks the
    // order of the signals and the busy state seen by their receivers.
    const auto record = [&log, &call](const char *name) {
        log.append(QString::fromLatin1(name) + (call.isBusy() ? "+" : ""));
    };
    connect(&call, &RestApiCall::aboutToCall, this, [&] { record("aboutToCall"); });
    connect(&call, &RestApiCall::justIssuedCall, this, [&] { record("justIssuedCall"); });
    connect(&call, &RestApiCall::busyChanged, this, [&] { record("busyChanged"); });
    connect(&call, &RestApiCall::responseChanged, this, [&] { record("responseChanged"); });
    // No run is expected to emit this one. It is connected so that a stray emission would show up
    // in the log.
    connect(&call, &RestApiCall::errorChanged, this, [&] { record("errorChanged"); });
    connect(&call, &RestApiCall::finished, this, [&] { record("finished"); });

    QSignalSpy finished(&call, &RestApiCall::finished);
    // Runs the same object twice to show that a finished call can be issued again.
    for (int run = 0; run < 2; ++run) {
        log.clear();
        QVERIFY(call.call());
        // Works without a check for an earlier emission because call() returns before finished is
        // emitted: the answer needs the event loop, which runs only within this wait.
        QVERIFY(finished.wait(serviceTimeout));
        // The call becomes busy between aboutToCall and justIssuedCall. The response is set while
        // it is still busy, and finished comes last, when the call is idle again and its result
        // can be read.
        QStringList expected { "aboutToCall", "justIssuedCall+", "busyChanged+", "responseChanged+",
            "busyChanged", "finished" };
        // A second run first clears the previous response.
        if (run == 1)
            expected.prepend("responseChanged");
        QCOMPARE(log, expected);
        QCOMPARE(call.responseData(), (QJsonObject { { "n", 1 } }));
    }
}

void tst_RestApiCall::secondCallWhileInFlightIsRefused()
{
    // The service keeps its answer back, so the call stays in flight for as long as the test
    // needs.
    m_service->holding = true;
    RestApiCall call;
    call.setAutoDelete(false);
    call.setApi(QStringLiteral("x"));
    QVERIFY(call.call());
    QVERIFY(call.isBusy());
    QVERIFY(!call.call());

    // A call without a path is refused before aboutToCall, so receivers never prepare for a call
    // that will not take place.
    RestApiCall noPath;
    QSignalSpy aboutToCall(&noPath, &RestApiCall::aboutToCall);
    QVERIFY(!noPath.call());
    QCOMPARE(aboutToCall.count(), 0);

    QSignalSpy finished(&call, &RestApiCall::finished);
    // The request has to arrive before the release, so that the call is certainly under way when
    // its answer is let go.
    QTRY_COMPARE_WITH_TIMEOUT(m_service->requests.size(), 1, serviceTimeout);
    m_service->release();
    QVERIFY(finished.wait(serviceTimeout));
    QVERIFY(!call.isBusy());
}

void tst_RestApiCall::refusedConnection_data()
{
    QTest::addColumn<bool>("report");
    QTest::newRow("reported") << true;
    QTest::newRow("not reported") << false;
}

void tst_RestApiCall::refusedConnection()
{
    QFETCH(bool, report);
    // The address stays in the settings while nothing listens there any more, so the connection is
    // refused.
    m_service->close();

    RestApiCall call;
    call.setAutoDelete(false);
    call.setApi(QStringLiteral("x"));
    call.setReportNetworkErrors(report);
    QSignalSpy networkError(&call, &RestApiCall::networkError);
    QSignalSpy finished(&call, &RestApiCall::finished);
    QVERIFY(call.call());
    QVERIFY(finished.wait(serviceTimeout));
    QCOMPARE(finished.count(), 1);

    // The signal is emitted in both rows. Reporting decides only whether the failure also becomes
    // the error of the call.
    QCOMPARE(networkError.count(), 1);
    // The code is Qt's name of the network error, ConnectionRefusedError, in capitals after
    // "E_NETWORK_".
    const QString code = QStringLiteral("E_NETWORK_CONNECTIONREFUSEDERROR");
    QCOMPARE(networkError.constFirst().at(0).toString(), code);
    QVERIFY(!networkError.constFirst().at(1).toString().isEmpty());
    QVERIFY(!call.hasResponse());
    QCOMPARE(call.hasError(), report);
    if (report) {
        QCOMPARE(call.errorCode(), code);
        QCOMPARE(call.errorText(), networkError.constFirst().at(1).toString());
    }
    QVERIFY(!call.isBusy());
}

void tst_RestApiCall::noServiceSendsNothing()
{
    setServiceAddress(QString());
    QVERIFY(!RestApiCall::baseUrl().isValid());
    // A well-formed URL is not enough: the file scheme gives no usable service address either.
    setServiceAddress(QStringLiteral("file:///etc"));
    QVERIFY(!RestApiCall::baseUrl().isValid());

    RestApiCall call;
    call.setAutoDelete(false);
    call.setApi(QStringLiteral("x"));
    QSignalSpy finished(&call, &RestApiCall::finished);
    QSignalSpy busy(&call, &RestApiCall::busyChanged);
    // The call is accepted although it is bound to fail, and the error follows through the event
    // loop. The caller thus gets finished in the same way as for a real request. Until then a
    // second call is refused, although busyChanged is never emitted.
    QVERIFY(call.call());
    QVERIFY(!call.call());
    QCOMPARE(finished.count(), 0);
    QVERIFY(finished.wait(serviceTimeout));
    // Set without setReportNetworkErrors(true), as this error does not come from the network.
    QCOMPARE(call.errorCode(), QStringLiteral("E_NO_SERVICE"));
    QCOMPARE(busy.count(), 0);
    QCOMPARE(m_service->requests.size(), 0);
}

void tst_RestApiCall::offlineEndsWithInternetError()
{
    RestApi *restApi = RestApi::instance();
    QVERIFY(restApi->networkAvailable());
    QSignalSpy availability(restApi, &RestApi::networkAvailableChanged);
    // The state belongs to the shared RestApi object, so it holds for every call until cleanup
    // lifts it. The change is signalled at once, before the function returns.
    restApi->setForcedOffline(true);
    QCOMPARE(availability.count(), 1);
    QVERIFY(!restApi->networkAvailable());

    RestApiCall call;
    call.setAutoDelete(false);
    call.setApi(QStringLiteral("x"));
    QSignalSpy errorChanged(&call, &RestApiCall::errorChanged);
    QSignalSpy finished(&call, &RestApiCall::finished);
    QSignalSpy busy(&call, &RestApiCall::busyChanged);
    QVERIFY(call.call());
    // As with a missing address, the error must not be set within call(), before the caller had a
    // chance to react to its return.
    QCOMPARE(errorChanged.count(), 0);
    QVERIFY(finished.wait(serviceTimeout));
    QCOMPARE(call.errorCode(), QStringLiteral("E_INTERNET"));
    QCOMPARE(call.errorText(),
        QStringLiteral("Internet connectivity is required to complete this operation."));
    QCOMPARE(busy.count(), 0);
    QCOMPARE(m_service->requests.size(), 0);
}

void tst_RestApiCall::rejectedApiKeyIsAnnouncedOneTurnLater()
{
    m_service->setReply("/svc/api_v2/x", envelope("error", QStringLiteral("E_API_KEY")));
    QSignalSpy invalidKey(RestApi::instance(), &RestApi::invalidApiKey);
    RestApiCall call;
    call.setAutoDelete(false);
    call.setApi(QStringLiteral("x"));
    // Takes the number of announcements at the moment the call finishes. The start value -1 tells
    // "not finished yet" from "finished, with none announced", which is the 0 awaited below.
    int announcedAtFinish = -1;
    connect(
        &call, &RestApiCall::finished, this, [&] { announcedAtFinish = int(invalidKey.count()); });
    QVERIFY(call.call());
    QTRY_COMPARE_WITH_TIMEOUT(announcedAtFinish, 0, serviceTimeout);
    QCOMPARE(call.errorCode(), QStringLiteral("E_API_KEY"));
    // The announcement comes from the shared RestApi object and not from the call, and only after
    // finished, so receivers of finished run first.
    QTRY_COMPARE_WITH_TIMEOUT(invalidKey.count(), 1, 30000);

    // Other codes announce nothing.
    m_service->setReply("/svc/api_v2/x", envelope("error", QStringLiteral("E_OTHER")));
    QSignalSpy finished(&call, &RestApiCall::finished);
    QVERIFY(call.call());
    QVERIFY(finished.wait(serviceTimeout));
    // An announcement would come only after finished, so the event loop gets 20 ms to deliver one
    // before the count is compared.
    QTest::qWait(20);
    QCOMPARE(invalidKey.count(), 1);
}

void tst_RestApiCall::nativeCallDeletesItselfQmlCallSurvives()
{
    m_service->setReply("/svc/api_v2/x", envelope("response", QStringLiteral("OK")));

    // Auto-delete keeps its default here, unlike in the other tests. The parent frees the call if
    // a check fails before it has deleted itself.
    QPointer<RestApiCall> native = new RestApiCall(this);
    native->setApi(QStringLiteral("x"));
    QSignalSpy nativeFinished(native.data(), &RestApiCall::finished);
    QVERIFY(native->call());
    QVERIFY(nativeFinished.wait(serviceTimeout));
    // The deletion happens after finished, so the pointer clears only once the event loop has run
    // on.
    QTRY_VERIFY_WITH_TIMEOUT(native.isNull(), 30000);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(
        "import Quelda.App\nRestApiCall { api: \"x\"; type: RestApiCall.GET }", QUrl());
    // Declared after the engine and the component, so the object is destroyed before them.
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    QPointer<RestApiCall> fromQml = qobject_cast<RestApiCall *>(object.get());
    QVERIFY(fromQml->isCreatedByQml());
    QSignalSpy qmlFinished(fromQml.data(), &RestApiCall::finished);
    QVERIFY(fromQml->call());
    QVERIFY(qmlFinished.wait(serviceTimeout));
    // Delivers any pending deferred deletion now. If the call had scheduled its own, the QPointer
    // below would be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(20);
    QVERIFY(!fromQml.isNull());
    QCOMPARE(fromQml->responseCode(), QStringLiteral("OK"));
    QCOMPARE(m_service->requests.size(), 2);
    QCOMPARE(m_service->requests.at(1).method, QByteArray("GET"));
}

void tst_RestApiCall::untrustedCertificateFails()
{
    QFile certificateFile(TestSupport::sourcePath(QStringLiteral("data/selfsigned-cert.pem")));
    QFile keyFile(TestSupport::sourcePath(QStringLiteral("data/selfsigned-key.pem")));
    QVERIFY(certificateFile.open(QIODevice::ReadOnly));
    QVERIFY(keyFile.open(QIODevice::ReadOnly));
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(certificateFile.readAll()));
    configuration.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
    QVERIFY(!configuration.localCertificate().isNull());
    QVERIFY(!configuration.privateKey().isNull());

    QSslServer server;
    server.setSslConfiguration(configuration);
    int encrypted = 0;
    // Takes each connection out of the server's queue and ties its socket to the server, which
    // deletes it at the end of the test.
    connect(&server, &QSslServer::pendingConnectionAvailable, this, [&server] {
        while (QTcpSocket *socket = server.nextPendingConnection())
            socket->setParent(&server);
    });
    QVERIFY(server.listen(QHostAddress::LocalHost));
    connect(&server, &QSslServer::startedEncryptionHandshake, this, [&encrypted] { ++encrypted; });
    setServiceAddress(QStringLiteral("https://127.0.0.1:%1").arg(server.serverPort()));

    // The certificate is self-signed and not among those the machine accepts, so the handshake has
    // to fail. Errors are reported so that the code can be read from the call.
    const auto call = runCall(RestApiCall::GET, QStringLiteral("x"), {}, true);
    QCOMPARE(call->errorCode(), QStringLiteral("E_NETWORK_SSLHANDSHAKEFAILEDERROR"));
    QVERIFY(!call->hasResponse());
    // Shows that the client got as far as the TLS handshake, so the failure is not one of merely
    // reaching the server.
    QVERIFY(encrypted >= 1);
}

void tst_RestApiCall::onlyJsonContentIsRead_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<bool>("read");
    // The type is compared without regard to case and without its parameters, and a "+json" suffix
    // counts as JSON. "text/json-ish" shows that finding "json" somewhere in the type is not
    // enough.
    QTest::newRow("json") << QByteArray("application/json") << true;
    QTest::newRow("json with charset") << QByteArray("Application/JSON; charset=utf-8") << true;
    QTest::newRow("structured json") << QByteArray("application/problem+json") << true;
    QTest::newRow("html page") << QByteArray("text/html") << false;
    QTest::newRow("plain text") << QByteArray("text/plain") << false;
    QTest::newRow("json in the name only") << QByteArray("text/json-ish") << false;
    QTest::newRow("untyped") << QByteArray() << false;
}

void tst_RestApiCall::onlyJsonContentIsRead()
{
    QFETCH(QByteArray, contentType);
    QFETCH(bool, read);
    FakeWebService::Reply reply
        = FakeWebService::Reply::json(envelope("response", QStringLiteral("OK")));
    // The body stays valid JSON in every row, so the content type alone decides the outcome.
    reply.contentType = contentType;
    m_service->setReply("/svc/api_v2/x", reply);

    // Not a network failure: the error stands whether or not those are reported.
    const auto call = runCall(RestApiCall::GET, QStringLiteral("x"));
    QCOMPARE(call->hasResponse(), read);
    QCOMPARE(call->hasError(), !read);
    if (!read) {
        QCOMPARE(call->errorCode(), QStringLiteral("E_CONTENT_TYPE"));
        QVERIFY(call->errorText().contains(QStringLiteral("JSON")));
    }
    QVERIFY(!call->isBusy());
}

void tst_RestApiCall::replyPastItsSizeIsCutOff_data()
{
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<qint64>("bodyBytes");
    QTest::addColumn<bool>("declared");
    // Refused by its headers alone: nothing of it is read.
    QTest::newRow("declared 3 GiB") << qint64(0) << (qint64(3) << 30) << true;
    // Lowers the limit to 1 MiB against a body of 64 MiB. No length is announced, so the excess
    // shows only while the bytes are being counted.
    QTest::newRow("endless, no length") << qint64(1) << (qint64(64) << 20) << false;
}

void tst_RestApiCall::replyPastItsSizeIsCutOff()
{
    QFETCH(qint64, limit);
    QFETCH(qint64, bodyBytes);
    QFETCH(bool, declared);
    // Starts from the current limits, so that changing the size leaves the other limits as they
    // are.
    NetworkReplyGuard::Limits limits = NetworkReplyGuard::limits(NetworkReplyGuard::JsonAnswer);
    if (limit > 0) {
        limits.maxBytes = limit << 20;
        NetworkReplyGuard::setLimits(NetworkReplyGuard::JsonAnswer, limits);
    }
    FakeWebService::Reply reply;
    reply.streamBytes = bodyBytes;
    reply.declareLength = declared;
    m_service->setReply("/svc/api_v2/x", reply);

    const auto call = runCall(RestApiCall::GET, QStringLiteral("x"), {}, true);
    QCOMPARE(call->errorCode(), QStringLiteral("E_NETWORK_REPLYTOOLARGE"));
    // The text names the limit and not the size of the reply, which is unknown when no length was
    // declared.
    QCOMPARE(call->errorText(),
        QStringLiteral("The reply is larger than %1.")
            .arg(QLocale().formattedDataSize(limits.maxBytes, 0)));
    QVERIFY(!call->hasResponse());
    QVERIFY(!call->isBusy());
}

void tst_RestApiCall::drippingReplyEndsAtItsDeadline()
{
    // The idle time-out never fires for a byte every 100 ms; the whole reply would take a
    // minute.
    NetworkReplyGuard::Limits limits = NetworkReplyGuard::limits(NetworkReplyGuard::JsonAnswer);
    // One second is far below the 30 seconds the test waits, which in turn is below the minute the
    // reply needs. Without the deadline the wait would fail instead of passing late.
    limits.deadlineMs = 1000;
    NetworkReplyGuard::setLimits(NetworkReplyGuard::JsonAnswer, limits);
    FakeWebService::Reply reply = FakeWebService::Reply::json(
        envelope("response", QStringLiteral("OK"), { { "pad", QString(600, QLatin1Char('x')) } }));
    reply.dripMs = 100;
    m_service->setReply("/svc/api_v2/x", reply);

    RestApiCall call;
    call.setAutoDelete(false);
    call.setType(RestApiCall::GET);
    call.setApi(QStringLiteral("x"));
    QSignalSpy networkError(&call, &RestApiCall::networkError);
    QSignalSpy finished(&call, &RestApiCall::finished);
    QVERIFY(call.call());
    QVERIFY(finished.wait(serviceTimeout));
    // The deadline ends the call once, with Qt's TimeoutError as the code, even though bytes were
    // still arriving.
    QCOMPARE(networkError.count(), 1);
    QCOMPARE(networkError.constFirst().at(0).toString(), QStringLiteral("E_NETWORK_TIMEOUTERROR"));
    QCOMPARE(networkError.constFirst().at(1).toString(),
        QStringLiteral("The reply took longer than 1 seconds."));
    // Not reported: neither error nor response.
    QVERIFY(!call.hasError());
    QVERIFY(!call.hasResponse());
}

void tst_RestApiCall::redirectStaysOnTheSameOrigin_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("followed");
    QTest::newRow("same origin") << "same" << true;
    QTest::newRow("another port") << "port" << false;
    QTest::newRow("another host name, same port") << "host" << false;
}

void tst_RestApiCall::redirectStaysOnTheSameOrigin()
{
    QFETCH(QString, target);
    QFETCH(bool, followed);
    FakeWebService elsewhere;
    // A second service on another port. Its answer carries a code of its own, so a redirect
    // followed there could not pass for the right answer.
    elsewhere.handler = [](const FakeWebService::Request &) {
        return FakeWebService::Reply::json(envelope("response", QStringLiteral("STOLEN")));
    };
    // A location without host and port is resolved against the address of the request, so it stays
    // on the same origin.
    QByteArray location = "/svc/api_v2/moved";
    if (target == "port")
        location = elsewhere.address().toUtf8() + "/svc/api_v2/x";
    else if (target == "host")
        location = "http://localhost:" + QByteArray::number(m_service->port()) + "/svc/api_v2/x";
    FakeWebService::Reply redirect { 307, QByteArray(), "text/plain" };
    redirect.headers.append({ "Location", location });
    m_service->setReply("/svc/api_v2/x", redirect);
    m_service->setReply("/svc/api_v2/moved", envelope("response", QStringLiteral("OK")));

    // A POST, which a 307 repeats, body and key header with it.
    const auto call
        = runCall(RestApiCall::POST, QStringLiteral("x"), QJsonObject { { "secret", "s" } }, true);
    // Does not cover the "host" row, where the redirect leads back to m_service. There the count
    // of one request in the else branch shows that it was not followed.
    QVERIFY(elsewhere.requests.isEmpty());
    if (followed) {
        QCOMPARE(call->responseCode(), QStringLiteral("OK"));
        QCOMPARE(m_service->requests.size(), 2);
        QCOMPARE(m_service->requests.at(1).path, QByteArray("/svc/api_v2/moved"));
        // The key header goes along to the new path, which is acceptable only because the origin
        // is the same.
        QCOMPARE(
            m_service->requests.at(1).headers.value("key"), RestApiCall::defaultApiKey().toUtf8());
    } else {
        QCOMPARE(call->errorCode(), QStringLiteral("E_NETWORK_INSECUREREDIRECTERROR"));
        QCOMPARE(m_service->requests.size(), 1);
    }
}

void tst_RestApiCall::answerIsReadOffTheGuiThread()
{
    m_service->setReply(
        "/svc/api_v2/x", envelope("response", QStringLiteral("OK"), { { "n", 1 } }));
    // Keeps the thread pool occupied until release(), which separates the arrival of the answer
    // from its parsing.
    BlockedThreadPool pool;
    RestApiCall call;
    call.setAutoDelete(false);
    call.setType(RestApiCall::GET);
    call.setApi(QStringLiteral("x"));
    QSignalSpy finished(&call, &RestApiCall::finished);
    QVERIFY(call.call());
    QCOMPARE(NetworkAccessManager::instance()->replies().size(), 1);
    // A QPointer, because the reply may be deleted while the event loop runs. Either state,
    // deleted or finished, means that the answer has arrived.
    QPointer<QNetworkReply> reply = NetworkAccessManager::instance()->replies().constFirst();
    QTRY_VERIFY_WITH_TIMEOUT(reply.isNull() || reply->isFinished(), serviceTimeout);

    // The whole answer is in, but the pool that parses it is busy: the call still waits.
    QVERIFY(call.isBusy());
    QVERIFY(!call.hasResponse());
    QCOMPARE(finished.count(), 0);
    pool.release();
    // The result comes back through the event loop, so finished cannot have been emitted within
    // release().
    QVERIFY(finished.wait(serviceTimeout));
    QCOMPARE(call.responseData(), (QJsonObject { { "n", 1 } }));
    QVERIFY(!call.isBusy());
}

void tst_RestApiCall::managerGoesOnceItsRepliesAreGone()
{
    // With the answer held back the reply cannot finish by itself, so its deletion is the only way
    // it can leave the manager.
    m_service->holding = true;
    QPointer<NetworkAccessManager> manager = NetworkAccessManager::instance();
    QNetworkReply *reply = manager->get(QNetworkRequest(m_service->url(QStringLiteral("/x"))));
    QTRY_COMPARE_WITH_TIMEOUT(m_service->requests.size(), 1, serviceTimeout);
    // Its owner gives up on it before it finished, as a call does on an early error.
    delete reply;
    // The reply leaves the list as soon as it is deleted, while the manager itself goes later, in
    // the event loop. Anyone keeping a pointer to the manager beyond its replies therefore needs a
    // QPointer.
    QVERIFY(manager->replies().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(manager.isNull(), serviceTimeout);
}

int main(int argc, char **argv)
{
    // The module Quelda.App needs a GUI application: its runtime uses the controls style.
    QGuiApplication app(argc, argv);
    tst_RestApiCall test;
    // The result of qExec becomes the exit code, so a failed test makes the process end with a
    // value other than 0.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_restapicall.moc"
