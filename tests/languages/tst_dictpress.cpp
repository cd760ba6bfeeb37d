/*
 * Drives the online suggestion engine against a local web service and checks both sides: the
 * requests that arrive and the suggestions that are signalled. The service's address reaches the
 * engine through the settings file, which init() fills before a test builds its engine. A word is
 * answered at once with the built-in result; after a pause in typing a request goes out, and its
 * reply comes back through the transliterationOptions signal with the word and the list. The tests
 * therefore wait for that signal or for the service's request list.
 */
#include <QtTest>

#include "../fakewebservice.h"

#include "app/application.h"
#include "languages/defaulttransliteration.h"
#include "languages/dictpresstransliterationengine.h"

#include <QSettings>

#include <memory>

// Online word suggestions against a loopback dictionary service.
class tst_Dictpress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void withoutAddress();
    void options_data();
    void options();
    void oneRequestPerPause();
    void suggestionList_data();
    void suggestionList();
    void wordIsOnePathSegment_data();
    void wordIsOnePathSegment();
    void wordOfDotsSendsNoRequest_data();
    void wordOfDotsSendsNoRequest();
    void newerWordDropsOlderAnswer();

private:
    void setAddress(const QString &key, const QString &address) const;

    // Made anew for each test and data row, so its request list starts empty.
    std::unique_ptr<FakeWebService> m_service;
};

namespace {

const QString kannadaKey = QStringLiteral("Services/kannadaDictionaryUrl");
const QString malayalamKey = QStringLiteral("Services/malayalamDictionaryUrl");

// value(0) gives a default-made option when the list is empty, where first() would not be allowed.
TransliterationOption kannadaOption(DictpressTransliterationEngine &engine)
{
    return engine.options(QLocale::Kannada).value(0);
}

} // namespace

void tst_Dictpress::initTestCase()
{
    // No Application object exists in this program, so settingsFilePath() has to work without one.
    QVERIFY(!Application::instance());
}

void tst_Dictpress::init()
{
    m_service = std::make_unique<FakeWebService>();
    QVERIFY(m_service->port() != 0);
    setAddress(kannadaKey, m_service->address());
    // The extra path must not show up in any request; wordIsOnePathSegment() compares the full
    // path.
    setAddress(malayalamKey, m_service->address() + QStringLiteral("/ignored/path"));
}

// Runs after failed tests too, so that no address of a stopped service stays behind in the
// settings file.
void tst_Dictpress::cleanup()
{
    m_service.reset();
    setAddress(kannadaKey, QString());
    setAddress(malayalamKey, QString());
}

void tst_Dictpress::setAddress(const QString &key, const QString &address) const
{
    // The settings object is destroyed on return, which writes the change to the file before an
    // engine is built. An empty address removes the key, as if it had never been set.
    QSettings settings(Application::settingsFilePath(), QSettings::IniFormat);
    if (address.isEmpty())
        settings.remove(key);
    else
        settings.setValue(key, address);
}

void tst_Dictpress::withoutAddress()
{
    setAddress(kannadaKey, QString());
    DictpressTransliterationEngine engine(QLocale::Kannada);
    QVERIFY(engine.name().isEmpty());
    QVERIFY(engine.options(QLocale::Kannada).isEmpty());

    // The built-in result, and nothing sent: no request is ever scheduled.
    const TransliterationOption option(&engine, QLocale::Kannada, "Dictpress", "", true);
    // options() has nothing to offer without an address, hence the option made by hand.
    QCOMPARE(engine.transliterateWord("nam", option), DefaultTransliteration::onWord("nam", 130));
    // The pause timer is a child of the engine; wordOfDotsSendsNoRequest() finds it this way once
    // a word has been passed in.
    QVERIFY(engine.findChild<QTimer *>() == nullptr);

    // An address with the ftp scheme counts as no address.
    setAddress(kannadaKey, QStringLiteral("ftp://127.0.0.1/"));
    QVERIFY(DictpressTransliterationEngine(QLocale::Kannada).options(QLocale::Kannada).isEmpty());
}

void tst_Dictpress::options_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("served");

    // init() sets addresses for Kannada and Malayalam; Tamil has none.
    QTest::newRow("Kannada") << int(QLocale::Kannada) << true;
    QTest::newRow("Malayalam") << int(QLocale::Malayalam) << true;
    QTest::newRow("Tamil") << int(QLocale::Tamil) << false;
}

void tst_Dictpress::options()
{
    QFETCH(int, language);
    QFETCH(bool, served);

    DictpressTransliterationEngine engine(language);
    const QList<TransliterationOption> options = engine.options(language);
    QCOMPARE(options.size(), served ? 1 : 0);
    // The name shown is the host of the configured address, without its port.
    QCOMPARE(engine.name(), served ? QStringLiteral("127.0.0.1") : QString());
    // An engine serves just the language it was made for, so Hindi gets nothing in any row.
    QVERIFY(engine.options(QLocale::Hindi).isEmpty());
    if (!served)
        return;

    const TransliterationOption option = options.first();
    QCOMPARE(option.id(), QStringLiteral("Dictpress"));
    QCOMPARE(option.name(), QStringLiteral("127.0.0.1"));
    QVERIFY(option.isInApp());
    QVERIFY(option.isValid());
    // activate() is expected to return false even for the engine's own valid option, unlike the
    // built-in engine's.
    QVERIFY(!engine.activate(option));
    TransliterationOption other = option;
    other.setLanguageCode(QLocale::Hindi);
    QVERIFY(!engine.canActivate(other));
}

void tst_Dictpress::oneRequestPerPause()
{
    // An empty object is a full answer: the signal comes even when the service has no words.
    m_service->setReply("/atl/kn/nam", QJsonObject());
    DictpressTransliterationEngine engine(QLocale::Kannada);
    QSignalSpy answered(&engine, &AbstractTransliterationEngine::transliterationOptions);
    const TransliterationOption option = kannadaOption(engine);

    // Keystrokes with no pause between them.
    for (const char *word : { "n", "na", "nam" })
        QCOMPARE(engine.transliterateWord(word, option), DefaultTransliteration::onWord(word, 130));

    QVERIFY(answered.wait(30000));
    // Three words, one request, and it is for the last of them.
    QCOMPARE(m_service->requests.size(), 1);
    const FakeWebService::Request request = m_service->requests.first();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, QByteArray("/atl/kn/nam"));
    QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
    QCOMPARE(answered.first().at(0).toString(), QStringLiteral("nam"));
}

void tst_Dictpress::suggestionList_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("words");

    // The built-in result leads the list in every row, whatever the service sends.
    const QString builtIn = DefaultTransliteration::onWord("nam", QLocale::Kannada);
    // The weights order the words across the groups: y with 5 comes before x with 1, although x is
    // in the first group.
    QTest::newRow("by weight") << 200 << QByteArray(R"({"a":[{"word":"x","weight":1}],
                                                 "b":[{"word":"y","weight":5}]})")
                               << QStringList { builtIn, "y", "x" };
    // The service repeats the built-in word and sends z twice; each appears once. A word without a
    // weight is still taken.
    QTest::newRow("no duplicates") << 200
                                   << (R"({"a":[{"word":")" + builtIn.toUtf8()
                                          + R"(","weight":3},{"word":"z"},{"word":"z"}]})")
                                   << QStringList { builtIn, "z" };
    // Members that are not arrays, here a number and a string, are passed over; the name of the
    // array does not matter.
    QTest::newRow("other members ignored")
        << 200 << QByteArray(R"({"count":2,"words":[{"word":"w","weight":2}],"note":"x"})")
        << QStringList { builtIn, "w" };
    // An unreadable or failed reply still ends in a signal, with the built-in word alone.
    QTest::newRow("not JSON") << 200 << QByteArray("<html>busy</html>") << QStringList { builtIn };
    QTest::newRow("failure") << 500 << QByteArray() << QStringList { builtIn };
}

void tst_Dictpress::suggestionList()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QStringList, words);

    m_service->setReply("/atl/kn/nam", FakeWebService::Reply { status, body });
    DictpressTransliterationEngine engine(QLocale::Kannada);
    QSignalSpy answered(&engine, &AbstractTransliterationEngine::transliterationOptions);
    engine.transliterateWord("nam", kannadaOption(engine));
    QVERIFY(answered.wait(30000));
    QCOMPARE(answered.first().at(0).toString(), QStringLiteral("nam"));
    QCOMPARE(answered.first().at(1).toStringList(), words);
}

void tst_Dictpress::wordIsOnePathSegment_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QByteArray>("path");

    // Slashes become %2F while dots stay, so the word remains a single segment and does not lead
    // to another path.
    QTest::newRow("slash") << "a/../b" << QByteArray("/atl/malayalam/a%2F..%2Fb");
    QTest::newRow("question mark") << "a?b=c" << QByteArray("/atl/malayalam/a%3Fb%3Dc");
    QTest::newRow("hash") << "a#b" << QByteArray("/atl/malayalam/a%23b");
    // The percent sign itself becomes %25, so a typed "%20" arrives as %2520 and is not mistaken
    // for a space.
    QTest::newRow("space and percent") << "a b%20" << QByteArray("/atl/malayalam/a%20b%2520");
}

void tst_Dictpress::wordIsOnePathSegment()
{
    QFETCH(QString, word);
    QFETCH(QByteArray, path);

    // Replies to any path, so a wrongly encoded word shows up in the path comparison below.
    m_service->handler = [](const FakeWebService::Request &) {
        return FakeWebService::Reply::json(QJsonObject());
    };
    // The configured address's own path is not used.
    DictpressTransliterationEngine engine(QLocale::Malayalam);
    QSignalSpy answered(&engine, &AbstractTransliterationEngine::transliterationOptions);
    engine.transliterateWord(word, engine.options(QLocale::Malayalam).first());
    QVERIFY(answered.wait(30000));
    QCOMPARE(m_service->requests.size(), 1);
    QCOMPARE(m_service->requests.first().path, path);
    QVERIFY(m_service->requests.first().query.isEmpty());
    // The signal carries the word as typed, not its encoded form.
    QCOMPARE(answered.first().at(0).toString(), word);
}

// Encoding leaves dots as they are, and "." and ".." as path segments have a meaning of their own
// in a URL: they would change the path asked for.
void tst_Dictpress::wordOfDotsSendsNoRequest_data()
{
    QTest::addColumn<QString>("word");
    QTest::newRow("one dot") << ".";
    QTest::newRow("two dots") << "..";
    QTest::newRow("three dots") << "...";
}

void tst_Dictpress::wordOfDotsSendsNoRequest()
{
    QFETCH(QString, word);

    m_service->handler = [](const FakeWebService::Request &) {
        return FakeWebService::Reply::json(QJsonObject());
    };
    DictpressTransliterationEngine engine(QLocale::Malayalam);
    QSignalSpy answered(&engine, &AbstractTransliterationEngine::transliterationOptions);
    const TransliterationOption option = engine.options(QLocale::Malayalam).first();
    QCOMPARE(engine.transliterateWord(word, option),
        DefaultTransliteration::onWord(word, QLocale::Malayalam));
    auto *pause = engine.findChild<QTimer *>();
    QVERIFY(pause != nullptr);
    // Once the pause is over, a request for the dots would have been sent; until then its absence
    // proves nothing.
    QTRY_VERIFY_WITH_TIMEOUT(!pause->isActive(), 30000);

    // The next word is asked for, and it is the only request.
    engine.transliterateWord(QStringLiteral("ka"), option);
    QVERIFY(answered.wait(30000));
    QCOMPARE(answered.count(), 1);
    QCOMPARE(answered.first().at(0).toString(), QStringLiteral("ka"));
    // A request for the dots would make this 2.
    QCOMPARE(m_service->requests.size(), 1);
    QCOMPARE(m_service->requests.first().path, QByteArray("/atl/malayalam/ka"));
}

void tst_Dictpress::newerWordDropsOlderAnswer()
{
    m_service->holding = true;
    // Replies with the request's own path as the suggested word, so the list shows which request
    // it came from.
    m_service->handler = [](const FakeWebService::Request &request) {
        return FakeWebService::Reply::json({ { "words",
            QJsonArray { QJsonObject { { "word", QString::fromUtf8(request.path) } } } } });
    };
    DictpressTransliterationEngine engine(QLocale::Kannada);
    QSignalSpy answered(&engine, &AbstractTransliterationEngine::transliterationOptions);
    const TransliterationOption option = kannadaOption(engine);

    engine.transliterateWord("ka", option);
    // The first request has to be out before the next word is passed in; otherwise the pause would
    // merge both into one, as in oneRequestPerPause().
    QTRY_COMPARE_WITH_TIMEOUT(m_service->requests.size(), 1, 30000);
    engine.transliterateWord("kaa", option);
    QTRY_COMPARE_WITH_TIMEOUT(m_service->requests.size(), 2, 30000);
    // Both replies were held back until now, so the older one comes when the newer word is already
    // current.
    m_service->release();

    QVERIFY(answered.wait(30000));
    QCOMPARE(answered.first().at(0).toString(), QStringLiteral("kaa"));
    // Index 0 is the built-in word, index 1 the first word from the service.
    QCOMPARE(answered.first().at(1).toStringList().value(1), QStringLiteral("/atl/kn/kaa"));
    // Leaves time for a late signal from the older reply, which would raise the count to 2.
    QTest::qWait(100);
    QCOMPARE(answered.count(), 1);
}

QTEST_MAIN(tst_Dictpress)
#include "tst_dictpress.moc"
