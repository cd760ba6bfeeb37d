/*
 * Checks how UrlAttributes turns a link into a title, description and image by asking a web
 * service. A test usually stores the address of a fake service in the application's settings file,
 * makes the object, points it at a link with setUrl(), then compares status and attributes with
 * what the service answered. The settings file is the state the tests share, so init() clears the
 * address before each run. Answers arrive only while the event loop runs, which happens inside the
 * QTRY checks.
 */
#include "app/application.h"
#include "core/urlattributes.h"

#include "../fakewebservice.h"
#include "../qmltesting.h"

#include <QSettings>
#include <QSignalSpy>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QtTest>

// The QML module is linked statically, so its plugin has to be imported by name, or
// reachableFromQml() could not import Quelda.App.
Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

namespace {

constexpr int networkTimeout = 20000;

// A null address removes the setting, while an empty or blank one is stored as it stands, so the
// tests can tell an unset address from a useless one.
void setServiceAddress(const QString &address)
{
    QSettings settings(Application::settingsFilePath(), QSettings::IniFormat);
    if (address.isNull())
        settings.remove(UrlAttributes::serviceUrlSettingKey());
    else
        settings.setValue(UrlAttributes::serviceUrlSettingKey(), address);
    settings.sync();
}

// The link named in a request's form body.
QString requestedLink(const FakeWebService::Request &request)
{
    // The body has the form of a URL query. FullyDecoded turns %26 back into & and %3D into =, so
    // the link can be compared as plain text.
    return QUrlQuery(QString::fromLatin1(request.body))
        .queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded);
}

} // namespace

class tst_UrlAttributes : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row. With no address
    // stored, a test that does not set one never reaches the network.
    void init() { setServiceAddress(QString()); }

    void goodAnswerDescribesTheLink();
    void answersAreChecked_data();
    void answersAreChecked();
    void supersededAnswerIsNeverApplied();
    void networkErrorKeepsDefaults();
    void nothingIsSentWithoutServiceAddress_data();
    void nothingIsSentWithoutServiceAddress();
    void emptyUrlIsReadyWithoutAttributes();
    void reachableFromQml();
};

void tst_UrlAttributes::goodAnswerDescribesTheLink()
{
    FakeWebService service;
    service.setReply(UrlAttributes::servicePath.toLatin1(),
        QJsonObject { { "title", "Draft Three" }, { "description", "Notes" },
            { "image", "https://pictures.example/cover.png" }, { "type", "article" } });
    setServiceAddress(service.address());

    // "+", "&" and "=" inside the link must survive form decoding.
    const QUrl link(QStringLiteral("https://example.org/a+b?x=1&y=2"));
    UrlAttributes attributes;
    QSignalSpy status(&attributes, &UrlAttributes::statusChanged);
    attributes.setUrl(link);
    QCOMPARE(attributes.status(), UrlAttributes::Loading);
    QCOMPARE(attributes.attributes().value("title").toString(), QStringLiteral("Website URL"));
    // The same link again must not start a second request. The single request and the count of two
    // status changes below depend on it.
    attributes.setUrl(link);

    QTRY_COMPARE_WITH_TIMEOUT(attributes.status(), UrlAttributes::Ready, networkTimeout);
    QCOMPARE(service.requests.size(), 1);
    const FakeWebService::Request &request = service.requests.constFirst();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QByteArray("/helpers/urlattribs/urlattribs.php"));
    QCOMPARE(request.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(requestedLink(request), link.toString());

    const QJsonObject result = attributes.attributes();
    QCOMPARE(result.value("title").toString(), QStringLiteral("Draft Three"));
    QCOMPARE(result.value("description").toString(), QStringLiteral("Notes"));
    QCOMPARE(result.value("image").toString(), QStringLiteral("https://pictures.example/cover.png"));
    QCOMPARE(result.value("url").toString(), link.toString());
    QCOMPARE(status.count(), 2); // Loading, Ready
}

void tst_UrlAttributes::answersAreChecked_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("image");

    // A 200 answer that cannot be used still ends as Ready, with the default title and no image.
    QTest::newRow("not an object") << QByteArray("[1, 2]") << "Website URL" << "";
    QTest::newRow("not JSON") << QByteArray("<html>") << "Website URL" << "";
    QTest::newRow("empty object") << QByteArray("{}") << "Website URL" << "";
    QTest::newRow("another url") << QByteArray(R"j({"url": "https://elsewhere.example", "title": "T"})j")
                                 << "T" << QString();
    // A refused image is dropped on its own and the title beside it is kept. The raw strings need
    // the delimiter j because the text here contains )", which would end a plain one.
    QTest::newRow("script image") << QByteArray(R"j({"title": "T", "image": "javascript:alert(1)"})j")
                                  << "T" << "";
    QTest::newRow("local file image") << QByteArray(R"j({"title": "T", "image": "file:///etc/passwd"})j")
                                      << "T" << "";
    QTest::newRow("image not text") << QByteArray(R"j({"title": "T", "image": 12})j") << "T" << "";
    QTest::newRow("http image") << QByteArray(R"j({"title": "T", "image": "http://p.example/i.jpg"})j")
                                << "T" << "http://p.example/i.jpg";
}

void tst_UrlAttributes::answersAreChecked()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, title);
    QFETCH(QString, image);

    FakeWebService service;
    service.setReply(UrlAttributes::servicePath.toLatin1(), FakeWebService::Reply { 200, body });
    setServiceAddress(service.address());

    const QUrl link(QStringLiteral("https://example.org/page"));
    UrlAttributes attributes;
    attributes.setUrl(link);
    QTRY_COMPARE_WITH_TIMEOUT(attributes.status(), UrlAttributes::Ready, networkTimeout);

    const QJsonObject result = attributes.attributes();
    QCOMPARE(result.value("title").toString(), title);
    QCOMPARE(result.value("url").toString(), link.toString());
    QCOMPARE(result.value("image").toString(), image);
}

void tst_UrlAttributes::supersededAnswerIsNeverApplied()
{
    FakeWebService service;
    // Each answer carries its own link as the title, so a title tells which request it belongs to.
    service.handler = [](const FakeWebService::Request &request) {
        return FakeWebService::Reply::json(QJsonObject { { "title", requestedLink(request) } });
    };
    // Answers are held back until release(), so that both requests are open at the same time.
    service.holding = true;
    setServiceAddress(service.address());

    const QString first = QStringLiteral("https://example.org/first");
    const QString second = QStringLiteral("https://example.org/second");
    UrlAttributes attributes;
    QStringList titles;
    // Records the title at each change, because a late first answer could be overwritten by the
    // second before the final comparison.
    connect(&attributes, &UrlAttributes::attributesChanged, this,
        [&] { titles.append(attributes.attributes().value("title").toString()); });

    attributes.setUrl(QUrl(first));
    // The first request has to arrive before the link changes, or it might be dropped unsent and
    // leave nothing to supersede.
    QTRY_COMPARE_WITH_TIMEOUT(service.requests.size(), 1, networkTimeout);
    attributes.setUrl(QUrl(second));
    QTRY_COMPARE_WITH_TIMEOUT(service.requests.size(), 2, networkTimeout);
    service.release();

    QTRY_COMPARE_WITH_TIMEOUT(attributes.status(), UrlAttributes::Ready, networkTimeout);
    QCOMPARE(attributes.attributes().value("title").toString(), second);
    QVERIFY2(!titles.contains(first), qPrintable(titles.join(", ")));
}

void tst_UrlAttributes::networkErrorKeepsDefaults()
{
    FakeWebService service;
    // The body is well formed on purpose: with status 500 its title must not be used.
    service.setReply(UrlAttributes::servicePath.toLatin1(),
        FakeWebService::Reply { 500, QByteArray(R"j({"title": "T"})j") });
    setServiceAddress(service.address());

    UrlAttributes attributes;
    attributes.setUrl(QUrl(QStringLiteral("https://example.org/x")));
    QTRY_COMPARE_WITH_TIMEOUT(attributes.status(), UrlAttributes::Error, networkTimeout);
    QCOMPARE(attributes.attributes().value("title").toString(), QStringLiteral("Website URL"));

    // A service that is gone fails the same way.
    service.close();
    attributes.setUrl(QUrl(QStringLiteral("https://example.org/y")));
    QTRY_COMPARE_WITH_TIMEOUT(attributes.status(), UrlAttributes::Error, networkTimeout);
    QCOMPARE(attributes.attributes().value("url").toString(), QStringLiteral("https://example.org/y"));
}

void tst_UrlAttributes::nothingIsSentWithoutServiceAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("unset") << QString();
    QTest::newRow("blank") << QStringLiteral("  ");
    // %1 becomes the port of the running service, so the scheme alone makes this address unusable.
    QTest::newRow("not a web address") << QStringLiteral("ftp://127.0.0.1:%1");
    QTest::newRow("no host") << QStringLiteral("http://");
}

void tst_UrlAttributes::nothingIsSentWithoutServiceAddress()
{
    QFETCH(QString, address);
    FakeWebService service;
    service.setReply(UrlAttributes::servicePath.toLatin1(), QJsonObject { { "title", "T" } });
    setServiceAddress(address.contains("%1") ? address.arg(service.port()) : address);
    QVERIFY(UrlAttributes::serviceUrl().isEmpty());

    UrlAttributes attributes;
    attributes.setUrl(QUrl(QStringLiteral("https://example.org/private")));
    // Ready comes without a wait: nothing is asked, and the defaults are the final answer.
    QCOMPARE(attributes.status(), UrlAttributes::Ready);
    QCOMPARE(attributes.attributes(), UrlAttributes::defaultAttributes(attributes.url()));
    // Runs the event loop for a moment, so that a request sent by mistake would have time to
    // arrive.
    QTest::qWait(50);
    QVERIFY(service.requests.isEmpty());
}

void tst_UrlAttributes::emptyUrlIsReadyWithoutAttributes()
{
    UrlAttributes attributes;
    QCOMPARE(attributes.status(), UrlAttributes::Null);
    attributes.setUrl(QUrl(QStringLiteral("https://example.org/a")));
    attributes.setUrl(QUrl());
    QCOMPARE(attributes.status(), UrlAttributes::Ready);
    QVERIFY(attributes.attributes().isEmpty());
    QVERIFY(!attributes.isUrlValid());
}

void tst_UrlAttributes::reachableFromQml()
{
    // Declared before the object so that it outlives it. With no address stored the status is
    // Ready as soon as the object exists, so the properties are read without waiting.
    QQmlEngine engine;
    std::unique_ptr<QObject> object = QmlTesting::create(engine, R"(
import QtQml
import Quelda.App
UrlAttributes {
    url: "https://example.org/film"
    property bool ready: status === UrlAttributes.Ready
    property string title: attributes.title
}
)");
    QVERIFY(object);
    QVERIFY(object->property("ready").toBool());
    QCOMPARE(object->property("title").toString(), QStringLiteral("Website URL"));
}

// The module Quelda.App needs a GUI application: its runtime uses the controls style.
QTEST_MAIN(tst_UrlAttributes)
#include "tst_urlattributes.moc"

