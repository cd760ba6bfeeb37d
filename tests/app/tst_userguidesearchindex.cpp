/*
 * Exercises the user guide search index and its filter proxy against a fake web service, from
 * building rows to searching them. init() sets up a new service and its replies; a test then
 * creates a UserGuideSearchIndex, directly or through UserGuideSearchIndexFilter, lets
 * waitUntilIdle() run the event loop, and compares rows, recorded requests and LocalStore
 * contents. A refresh takes up to two requests: an API call, then a download from the address that
 * call names. LocalStore outlives the index objects, so a later index can start from what an
 * earlier one kept. Row building, highlighting and the topic bound are checked through static
 * functions, without a refresh.
 */
#include "app/application.h"
#include "app/apprestapicalls.h"
#include "app/localstore.h"
#include "app/restapicall.h"
#include "app/userguidesearchindex.h"
#include "app/userguidesearchindexfilter.h"
#include "../blockedthreadpool.h"
#include "../fakewebservice.h"

#include <QAbstractItemModelTester>
#include <QNetworkProxy>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Milliseconds allowed for each wait. The QTRY macros return as soon as the condition holds, so
// the size costs time only when a test fails.
constexpr int serviceTimeout = 30000;

const QString userGuideSeparator = QStringLiteral(" \u00bb ");

QJsonObject topic(const QString &location, const QString &title, const QString &text)
{
    return QJsonObject { { "location", location }, { "title", title }, { "text", text } };
}

// The order matters to the tests: "b/q" stands apart from "b/y" so that sorting has to bring them
// together, and "Basic intro" contains the word that is the whole title of "a/". "Top" has empty
// text, which keeps it out of filtered results.
QJsonArray guideDocs()
{
    return QJsonArray { topic("a/", "Intro", "<p>Hi there</p>"),
        topic("a/#b", "Part", "x marks the <b>intro</b>"),
        topic("b/y", "Basic intro", "<p>The basics</p>"),
        topic("c/z", "Extras intro", "<p>More</p>"), topic("#top", "Top", ""),
        topic("b/q", "Questions", "<p>Ask about the intro</p>") };
}

QString repeated(const QString &text, int count)
{
    QString result;
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

// The closing string may hold several tags, but they must be in reverse order of the opening ones.
// With "<ul><li>", "</li></ul>" and depth 2 the result is
// "<ul><li><ul><li>deep</li></ul></li></ul>", four levels of elements.
QString nested(const QString &open, const QString &close, int depth)
{
    return repeated(open, depth) + QStringLiteral("deep") + repeated(close, depth);
}

QStringList column(const QAbstractItemModel &model, int role)
{
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values.append(model.index(row, 0).data(role).toString());
    return values;
}

} // namespace

// QtTest runs the private slots as tests and pairs each one with the slot of the same name ending
// in _data, which supplies its rows. init() and cleanup() run around each data row, not just each
// function. Since the class is declared in a source file, the moc output has to be included at the
// end.
class tst_UserGuideSearchIndex : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rowsTitlesAndRanks_data();
    void rowsTitlesAndRanks();
    void downloadsTheIndexAndKeepsACopy();
    void failuresKeepTheStoredIndex_data();
    void failuresKeepTheStoredIndex();
    void find_data();
    void find();
    void filterAcceptanceAndOrder_data();
    void filterAcceptanceAndOrder();
    void highlightFilter_data();
    void highlightFilter();
    void topicBound_data();
    void topicBound();
    void storedIndexPastTheBoundIsDropped();
    void downloadedIndexPastTheBoundIsRefused();
    void rowsAreBuiltOffTheGuiThread();

private:
    void serveIndex(const QJsonObject &callData);
    static void waitUntilIdle(UserGuideSearchIndex *index);

    // Replaced in init() for each run, so request counts start from zero and replies set by one
    // test do not reach the next.
    std::unique_ptr<FakeWebService> m_service;
};

void tst_UserGuideSearchIndex::initTestCase()
{
    // Requests must reach the fake service directly, whatever proxy the machine running the tests
    // has configured.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

void tst_UserGuideSearchIndex::init()
{
    m_service = std::make_unique<FakeWebService>();
    // Several tests remove this setting to simulate a missing service. Writing it here for each
    // run restores it for the next one.
    Application::instance()->settings()->setValue(
        RestApiCall::baseUrlSettingKey(), m_service->address());
    m_service->setReply("/index.json", QJsonObject { { "docs", guideDocs() } });
    // The default answer demands a download and ranks "b/" before "a/", leaving "c/" unranked.
    // LocalStore is not reset here, so tests that need a known stored index fill it first.
    serveIndex(QJsonObject { { "baseUrl", m_service->address() + "/guide/" },
        { "indexUrl", m_service->address() + "/index.json" },
        { "sortOrder", QJsonArray { "b/", "a/" } }, { "updateRequired", true },
        { "timestamp", "1" } });
}

void tst_UserGuideSearchIndex::cleanup()
{
    m_service.reset();
}

// Wraps the data in the envelope the API call expects, with code "OK". Calling it again replaces
// the earlier answer, which is how a test changes what the next refresh sees.
void tst_UserGuideSearchIndex::serveIndex(const QJsonObject &callData)
{
    m_service->setReply("/api_v2/app/userGuideSearchIndex",
        QJsonObject { { "response",
            QJsonObject { { "code", "OK" }, { "text", "" }, { "data", callData } } } });
}

// Both waits are needed: a new index is not yet busy before the event loop turns, so checking only
// for idle would succeed before the refresh had begun. A timeout returns from this helper alone;
// the failure is recorded and the calling test carries on.
void tst_UserGuideSearchIndex::waitUntilIdle(UserGuideSearchIndex *index)
{
    // Busy from the first turn until the refresh has ended.
    QTRY_VERIFY_WITH_TIMEOUT(index->isBusy(), serviceTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!index->isBusy(), serviceTimeout);
}

void tst_UserGuideSearchIndex::rowsTitlesAndRanks_data()
{
    QTest::addColumn<QJsonArray>("docs");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QStringList>("locations");
    QTest::addColumn<QStringList>("fullTitles");
    QTest::addColumn<QStringList>("plainTexts");

    const QString ug = QStringLiteral("User Guide") + userGuideSeparator;
    QTest::newRow("page and section")
        << QJsonArray { topic("a/", "Intro", "<p>Hi</p>"), topic("a/#b", "Part", "x") }
        << QStringList() << QStringList { "B/a/", "B/a/#b" }
        << QStringList { ug + "Intro", "Intro" + userGuideSeparator + "Part" }
        << QStringList { "Hi", "x" };
    // With no page seen yet the page title is empty, so "Early" gets only the separator in front.
    // The second topic's empty title equals that empty page title, so it is treated like a page
    // and gets the "User Guide" prefix.
    QTest::newRow("section before any page")
        << QJsonArray { topic("a/#s", "Early", ""), topic("a/#t", "", "") } << QStringList()
        << QStringList { "B/a/#s", "B/a/#t" } << QStringList { userGuideSeparator + "Early", ug }
        << QStringList { "", "" };
    // A section repeating its page's title is shown as the page would be, rather than as "Intro"
    // twice.
    QTest::newRow("section titled like its page")
        << QJsonArray { topic("a/", "Intro", ""), topic("a/#i", "Intro", "") } << QStringList()
        << QStringList { "B/a/", "B/a/#i" } << QStringList { ug + "Intro", ug + "Intro" }
        << QStringList { "", "" };
    // A location without a directory comes first, then the listed prefixes in their order, then
    // the rest; equal ranks keep document order, so "b/y" stays before "b/w". Titles are settled
    // before sorting: "#top" follows "c/z" in the document, so its page is "C" although its row
    // ends up first.
    QTest::newRow("ranks by sort order")
        << QJsonArray { topic("a/x", "A", ""), topic("b/y", "B", ""), topic("c/z", "C", ""),
               topic("#top", "Top", ""), topic("b/w", "W", "") }
        << QStringList { "b/", "a/" }
        << QStringList { "B/#top", "B/b/y", "B/b/w", "B/a/x", "B/c/z" }
        << QStringList { "C" + userGuideSeparator + "Top", ug + "B", ug + "W", ug + "A", ug + "C" }
        << QStringList { "", "", "", "", "" };
    // An empty object still yields a row, with empty strings for the absent members and the bare
    // base address as its location.
    QTest::newRow("missing members")
        << QJsonArray { QJsonObject() } << QStringList() << QStringList { "B/" }
        << QStringList { ug } << QStringList { "" };
}

void tst_UserGuideSearchIndex::rowsTitlesAndRanks()
{
    QFETCH(QJsonArray, docs);
    QFETCH(QStringList, order);
    QFETCH(QStringList, locations);
    QFETCH(QStringList, fullTitles);
    QFETCH(QStringList, plainTexts);

    const QList<UserGuideSearchIndex::Item> items
        = UserGuideSearchIndex::buildItems(QStringLiteral("B/"), docs, order);
    QStringList gotLocations, gotTitles, gotTexts;
    for (const UserGuideSearchIndex::Item &item : items) {
        gotLocations.append(item.location.toString());
        gotTitles.append(item.fullTitle);
        gotTexts.append(item.plainText);
    }
    QCOMPARE(gotLocations, locations);
    QCOMPARE(gotTitles, fullTitles);
    QCOMPARE(gotTexts, plainTexts);
}

void tst_UserGuideSearchIndex::downloadsTheIndexAndKeepsACopy()
{
    UserGuideSearchIndex index;
    // Attached while the model is still empty, so the change signals sent when the rows arrive are
    // checked as well.
    QAbstractItemModelTester tester(&index);
    QCOMPARE(index.rowCount(), 0);
    waitUntilIdle(&index);

    // The API call comes first and the index download second. The download must carry no
    // client-type value.
    QCOMPARE(m_service->requests.size(), 2);
    QCOMPARE(m_service->requests.at(1).path, QByteArray("/index.json"));
    QCOMPARE(m_service->requests.at(1).headers.value("client-type"), QByteArray());
    // Ranks under "b/", "a/": "#top" first, then "b/y" and "b/q", then "a/" and "a/#b", and the
    // unlisted "c/z" last.
    QCOMPARE(column(index, UserGuideSearchIndex::TitleRole),
        (QStringList { "Top", "Basic intro", "Questions", "Intro", "Part", "Extras intro" }));
    QCOMPARE(index.index(1, 0).data(UserGuideSearchIndex::LocationRole).toUrl(),
        QUrl(m_service->address() + "/guide/b/y"));
    QCOMPARE(index.index(1, 0).data(UserGuideSearchIndex::PlainTextRole).toString(),
        QStringLiteral("The basics"));
    QCOMPARE(index.index(1, 0).data(UserGuideSearchIndex::RichTextRole).toString(),
        QStringLiteral("<p>The basics</p>"));
    QVERIFY(!index.index(1, 0).data(Qt::DisplayRole).isValid());
    QCOMPARE(index.roleNames().value(UserGuideSearchIndex::FullTitleRole), QByteArray("fullTitle"));
    QCOMPARE(LocalStore::value("userGuideSearchIndex").toJsonArray(), guideDocs());
    QCOMPARE(LocalStore::value("userGuideSortOrder").toStringList(), (QStringList { "b/", "a/" }));
    QCOMPARE(LocalStore::value("userGuideSearchIndexTimestamp").toString(), QStringLiteral("1"));

    // Unchanged on the service: the copy fills the rows without a download.
    serveIndex(QJsonObject { { "baseUrl", m_service->address() + "/guide/" },
        { "sortOrder", QJsonArray { "a/" } }, { "updateRequired", false } });
    UserGuideSearchIndex second;
    waitUntilIdle(&second);
    QCOMPARE(m_service->requests.size(), 3);
    // The timestamp kept from the first refresh is sent back, which lets the service answer that
    // nothing changed.
    QCOMPARE(m_service->requests.at(2).query.queryItemValue("timestamp"), QStringLiteral("1"));
    // The new sort order applies to the stored topics even without a download. Only "a/" is ranked
    // now, so "b/y", "c/z" and "b/q" fall back to document order.
    QCOMPARE(column(second, UserGuideSearchIndex::TitleRole),
        (QStringList { "Top", "Intro", "Part", "Basic intro", "Extras intro", "Questions" }));
}

void tst_UserGuideSearchIndex::failuresKeepTheStoredIndex_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("service error") << "error";
    QTest::newRow("no service") << "none";
    QTest::newRow("download fails") << "download";
    QTest::newRow("index not json") << "json";
    QTest::newRow("index address not on the web") << "file";
    QTest::newRow("base address not on the web") << "base";
}

void tst_UserGuideSearchIndex::failuresKeepTheStoredIndex()
{
    QFETCH(QString, failure);
    {
        // Fills LocalStore with the default index, giving the failing refresh something to
        // preserve. The scope ends this index before the second one is created.
        UserGuideSearchIndex filled;
        waitUntilIdle(&filled);
        QCOMPARE(filled.rowCount(), 6);
    }
    const QVariant storedBase = LocalStore::value("userGuideBaseUrl");
    const qsizetype asked = m_service->requests.size();

    // Base address and sort order both differ from the stored ones, so saving either before the
    // refresh has fully succeeded would show up in the comparisons below. Ranking "c/" first would
    // move "Extras intro" up, for example.
    QJsonObject callData { { "baseUrl", "https://elsewhere/" },
        { "indexUrl", m_service->address() + "/index.json" }, { "sortOrder", QJsonArray { "c/" } },
        { "updateRequired", true } };
    if (failure == "error") {
        m_service->setReply("/api_v2/app/userGuideSearchIndex",
            QJsonObject { { "error", QJsonObject { { "code", "E_DOWN" } } } });
    } else if (failure == "none") {
        Application::instance()->settings()->remove(RestApiCall::baseUrlSettingKey());
    } else if (failure == "download") {
        m_service->setReply("/index.json", FakeWebService::Reply { 500, QByteArray() });
        serveIndex(callData);
    } else if (failure == "json") {
        m_service->setReply("/index.json", FakeWebService::Reply { 200, "{ not json" });
        serveIndex(callData);
    } else if (failure == "file") {
        callData.insert("indexUrl", "file:///etc/hostname");
        serveIndex(callData);
    } else {
        callData.insert("baseUrl", "file:///etc/");
        serveIndex(callData);
    }

    UserGuideSearchIndex index;
    waitUntilIdle(&index);
    QCOMPARE(column(index, UserGuideSearchIndex::TitleRole),
        (QStringList { "Top", "Basic intro", "Questions", "Intro", "Part", "Extras intro" }));
    QCOMPARE(LocalStore::value("userGuideSearchIndex").toJsonArray(), guideDocs());
    QCOMPARE(LocalStore::value("userGuideBaseUrl"), storedBase);
    QCOMPARE(LocalStore::value("userGuideSortOrder").toStringList(), (QStringList { "b/", "a/" }));
    // Only these two cases get as far as requesting the index. The addresses that are not on the
    // web are rejected after the API call, so they cost one request, and without a service there
    // is none.
    const int downloads = failure == "download" || failure == "json" ? 1 : 0;
    QCOMPARE(m_service->requests.size(), asked + (failure == "none" ? 0 : 1) + downloads);
}

void tst_UserGuideSearchIndex::find_data()
{
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("location");
    // "Basic intro" comes earlier in the index and contains the term, yet the topic titled exactly
    // "Intro" must be returned. The term is trimmed and case is ignored.
    QTest::newRow("exact title wins over an earlier partial one") << " intro "
                                                                  << "/guide/a/";
    QTest::newRow("title contains") << "extra"
                                    << "/guide/c/z";
    QTest::newRow("text contains") << "marks"
                                   << "/guide/a/#b";
    QTest::newRow("nothing") << "zebra" << QString();
    QTest::newRow("empty") << "  " << QString();
}

void tst_UserGuideSearchIndex::find()
{
    QFETCH(QString, term);
    QFETCH(QString, location);
    UserGuideSearchIndexFilter filter;
    // The filter supplies its own source model, so the test waits on that one. Before the event
    // loop has run there are no rows, and find() must return an empty address rather than fail.
    auto *index = qobject_cast<UserGuideSearchIndex *>(filter.sourceModel());
    QVERIFY(index);
    QVERIFY(filter.find(term).isEmpty());
    waitUntilIdle(index);
    const QUrl expected = location.isEmpty() ? QUrl() : QUrl(m_service->address() + location);
    QCOMPARE(index->find(term), expected);
    QCOMPARE(filter.find(term), expected);
}

void tst_UserGuideSearchIndex::filterAcceptanceAndOrder_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("empty filter lists pages in index order")
        << "" << QStringList { "Basic intro", "Questions", "Intro", "Extras intro" };
    QTest::newRow("blanks only") << "   "
                                 << QStringList { "Basic intro", "Questions", "Intro",
                                        "Extras intro" };
    // "Part" counts as a title match because its full title is "Intro » Part". "Questions" has the
    // word only in its text, so it drops to the end although it is second in the index.
    QTest::newRow("title matches first")
        << "  INTRO "
        << QStringList { "Basic intro", "Intro", "Part", "Extras intro", "Questions" };
    QTest::newRow("text only") << "more" << QStringList { "Extras intro" };
    QTest::newRow("topics without text are left out") << "top" << QStringList();
}

void tst_UserGuideSearchIndex::filterAcceptanceAndOrder()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, titles);
    UserGuideSearchIndexFilter proxy;
    QAbstractItemModelTester tester(&proxy);
    waitUntilIdle(qobject_cast<UserGuideSearchIndex *>(proxy.sourceModel()));

    QSignalSpy changed(&proxy, &UserGuideSearchIndexFilter::filterChanged);
    proxy.setFilter(filter);
    // Setting the same filter again must not signal a second time. The empty filter is the initial
    // value and never signals, while blanks do signal even though they list the same rows.
    proxy.setFilter(filter);
    QCOMPARE(changed.count(), filter.isEmpty() ? 0 : 1);
    QCOMPARE(column(proxy, UserGuideSearchIndex::TitleRole), titles);
}

void tst_UserGuideSearchIndex::highlightFilter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("maxChars");
    QTest::addColumn<QString>("result");
    // Half of maxChars is kept on each side of the match: with 4, two characters before "e" and
    // two after, and dots where text was cut. For "b" only one character precedes it, so the start
    // stays whole and gets no dots.
    QTest::newRow("cut on both sides") << "abcdefghij"
                                       << "e" << 4 << "...cd<b>e</b>fg...";
    QTest::newRow("empty filter") << "abcdefghij"
                                  << "" << 4 << "abcdefghij";
    QTest::newRow("absent") << "abcdefghij"
                            << "x" << 4 << "abcdefghij";
    QTest::newRow("near the start keeps it") << "abcdefghij"
                                             << "b" << 4 << "a<b>b</b>cd...";
    QTest::newRow("every occurrence, in the filter's spelling")
        << "Intro and intro"
        << " INTRO " << 120 << "<b>INTRO</b> and <b>INTRO</b>";
}

void tst_UserGuideSearchIndex::highlightFilter()
{
    QFETCH(QString, text);
    QFETCH(QString, filter);
    QFETCH(int, maxChars);
    QFETCH(QString, result);
    QCOMPARE(UserGuideSearchIndexFilter::highlightFilter(text, filter, maxChars), result);
}

void tst_UserGuideSearchIndex::topicBound_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("within");
    const int depth = UserGuideSearchIndex::maxTopicDepth;
    QTest::newRow("plain text") << "Just words." << true;
    QTest::newRow("nested to the bound") << nested("<div>", "</div>", depth) << true;
    QTest::newRow("nested past the bound") << nested("<div>", "</div>", depth + 1) << false;
    // Each repetition opens three elements, so depth / 3 + 1 repetitions always exceed the bound,
    // even though the division rounds down.
    QTest::newRow("nested tables past the bound")
        << nested("<table><tr><td>", "</td></tr></table>", depth / 3 + 1) << false;
    QTest::newRow("unclosed tags past the bound") << repeated("<b>x", depth + 1) << false;
    // A new paragraph implicitly ends the previous one, so these are siblings and not 1000 levels.
    // The list item and table cell rows below rely on the same rule.
    QTest::newRow("paragraphs without end tags") << repeated("<p>Text", 1000) << true;
    QTest::newRow("list items without end tags")
        << "<ul>" + repeated("<li>Item", 1000) + "</ul>" << true;
    QTest::newRow("cells without end tags")
        << "<table>" + repeated("<tr><td>a<th>b", 500) + "</table>" << true;
    QTest::newRow("void and self-closed elements")
        << repeated("a<br>b<img src=x><hr/><span/>", 1000) << true;
    // The two halves sit side by side, each exactly at the bound. If end tags were matched by
    // case, the first half would stay open and the second would go past it.
    QTest::newRow("upper-case end tags")
        << nested("<DIV>", "</div>", depth) + nested("<div>", "</DIV>", depth) << true;
    // Script content is not markup, so "<b" here must not count as an opened element. The same
    // goes for tags inside a comment.
    QTest::newRow("script with comparisons")
        << "<script>" + repeated("if (a <b) {}", 200) + "</script><p>x</p>" << true;
    QTest::newRow("comment with tags") << "<!--" + repeated("<div>", 200) + "--><p>x</p>" << true;
    QTest::newRow("too long") << QString(UserGuideSearchIndex::maxTopicLength + 1, QLatin1Char('a'))
                              << false;
}

void tst_UserGuideSearchIndex::topicBound()
{
    QFETCH(QString, html);
    QFETCH(bool, within);
    QCOMPARE(UserGuideSearchIndex::isTopicWithinBound(html), within);
}

void tst_UserGuideSearchIndex::storedIndexPastTheBoundIsDropped()
{
    // What an earlier version stored: hundreds of deeply nested topics, whose rich text
    // takes seconds to read at every start, whether or not a service is configured.
    QJsonArray docs;
    for (int i = 0; i < 300; ++i) {
        // Each topic nests 300 pairs of list and item, 600 levels in all.
        docs.append(topic(QStringLiteral("t%1/").arg(i), QStringLiteral("Topic %1").arg(i),
            nested("<ul><li>", "</li></ul>", 300)));
    }
    LocalStore::setValue("userGuideSearchIndex", docs);
    LocalStore::setValue(AppUserGuideSearchIndexRestApiCall::timestampKey(), "7");
    Application::instance()->settings()->remove(RestApiCall::baseUrlSettingKey());

    UserGuideSearchIndex index;
    waitUntilIdle(&index);
    QCOMPARE(index.rowCount(), 0);
    QVERIFY(!LocalStore::value("userGuideSearchIndex").isValid());
    // Without its timestamp the next refresh asks for the whole index again.
    QVERIFY(!LocalStore::value(AppUserGuideSearchIndexRestApiCall::timestampKey()).isValid());
    QVERIFY(m_service->requests.isEmpty());
}

void tst_UserGuideSearchIndex::downloadedIndexPastTheBoundIsRefused()
{
    {
        UserGuideSearchIndex filled;
        waitUntilIdle(&filled);
        QCOMPARE(filled.rowCount(), 6);
    }
    QJsonArray docs = guideDocs();
    // One topic past the bound is enough to refuse the whole download, including the six
    // acceptable ones.
    docs.append(topic("d/", "Deep", nested("<div>", "</div>", 1000)));
    m_service->setReply("/index.json", QJsonObject { { "docs", docs } });
    serveIndex(QJsonObject { { "baseUrl", m_service->address() + "/guide/" },
        { "indexUrl", m_service->address() + "/index.json" }, { "sortOrder", QJsonArray { "d/" } },
        { "updateRequired", true }, { "timestamp", "2" } });

    UserGuideSearchIndex index;
    waitUntilIdle(&index);
    // Shows that the index really was fetched, so the unchanged rows below come from a refusal and
    // not from a skipped download.
    QCOMPARE(m_service->requests.constLast().path, QByteArray("/index.json"));
    QCOMPARE(column(index, UserGuideSearchIndex::TitleRole),
        (QStringList { "Top", "Basic intro", "Questions", "Intro", "Part", "Extras intro" }));
    QCOMPARE(LocalStore::value("userGuideSearchIndex").toJsonArray(), guideDocs());
    QCOMPARE(LocalStore::value("userGuideSortOrder").toStringList(), (QStringList { "b/", "a/" }));
    // The refused index is asked for again next time.
    QCOMPARE(LocalStore::value(AppUserGuideSearchIndexRestApiCall::timestampKey()).toString(),
        QStringLiteral("1"));
}

void tst_UserGuideSearchIndex::rowsAreBuiltOffTheGuiThread()
{
    {
        UserGuideSearchIndex filled;
        waitUntilIdle(&filled);
        QCOMPARE(filled.rowCount(), 6);
    }
    // No service: the refresh ends without a request, and the rows come from the stored copy.
    Application::instance()->settings()->remove(RestApiCall::baseUrlSettingKey());
    // Must come after the first index has finished, since that one needs the pool to build its
    // rows, and before the second is created, so that its work is held back.
    BlockedThreadPool pool;
    UserGuideSearchIndex index;
    QTRY_VERIFY_WITH_TIMEOUT(index.isBusy(), serviceTimeout);
    // The API call object is a child of the index, so its disappearance marks the end of the call.
    // That separates the network step from the row building still waiting in the pool.
    QTRY_VERIFY_WITH_TIMEOUT(
        index.findChild<AppUserGuideSearchIndexRestApiCall *>() == nullptr, serviceTimeout);
    // The call has ended; the rows wait for the pool.
    QVERIFY(index.isBusy());
    QCOMPARE(index.rowCount(), 0);
    pool.release();
    QTRY_VERIFY_WITH_TIMEOUT(!index.isBusy(), serviceTimeout);
    QCOMPARE(index.rowCount(), 6);
}

int main(int argc, char **argv)
{
    // The application object has to exist before the tests run, because init() reaches the
    // settings through Application::instance().
    Application app(argc, argv);
    tst_UserGuideSearchIndex test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_userguidesearchindex.moc"
