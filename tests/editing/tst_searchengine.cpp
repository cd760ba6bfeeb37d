/*
 * Checks search and replace at three levels: the static matcher SearchAgent::findAll, a
 * SearchEngine that totals and steps through the hits of several agents, and a TextDocumentSearch
 * working alone on one document. Engine tests attach their agents first and then go through
 * searchFor, because the engine delivers its result count later, from the event loop. The agents
 * are either a real one bound to a QML TextEdit or FakeOwner objects with fixed hit counts.
 * TextDocumentSearch answers within the call, so its tests read counts, highlights and text
 * straight away.
 */
#include "../qmltesting.h"

#include "editing/searchagent.h"
#include "editing/searchengine.h"
#include "editing/textdocumentsearch.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickTextDocument>
#include <QSignalSpy>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <memory>

using Ranges = QList<QPair<int, int>>;

namespace {

// Both ends are inclusive: "an" at position 0 gives { 0, 1 }. A missing or non-numeric key reads
// as 0, so a renamed key shows up as wrong ranges, not as an error.
Ranges toRanges(const QJsonArray &array)
{
    Ranges ranges;
    for (const QJsonValue &value : array) {
        const QJsonObject item = value.toObject();
        ranges.append({ item.value(QStringLiteral("from")).toInt(),
            item.value(QStringLiteral("to")).toInt() });
    }
    return ranges;
}

// An agent whose owner answers every search with a fixed number of hits and
// logs what it was asked to do.
struct FakeOwner
{
    // The handlers capture this, so a FakeOwner must stay at the address where it was built. Tests
    // that need to destroy one early hold it through make_unique.
    FakeOwner(SearchEngine *engine, int sequenceNumber, int hits)
        : agent(new SearchAgent)
    {
        agent->setSequenceNumber(sequenceNumber);
        // The reply is given inside the signal: setSearchResultCount has run by the time the
        // agent's emit returns. With the agent as context object, the connection ends when the
        // agent does.
        QObject::connect(agent.get(), &SearchAgent::searchRequest, agent.get(),
            [this, hits](const QString &) {
                log.append(QStringLiteral("search"));
                agent->setSearchResultCount(hits);
            });
        QObject::connect(agent.get(), &SearchAgent::replaceAll, agent.get(),
            [this](const QString &text) { log.append(QStringLiteral("replaceAll:") + text); });
        QObject::connect(agent.get(), &SearchAgent::clearSearchRequest, agent.get(),
            [this] { log.append(QStringLiteral("clear")); });
        // Attached last, so that the sequence number is set and the handlers are connected before
        // the engine can ask for anything.
        agent->setEngine(engine);
    }

    std::unique_ptr<SearchAgent> agent;
    QStringList log;
};

// Starts a search and waits for the engine to run it.
bool searchFor(SearchEngine &engine, const QString &text)
{
    // The spy must exist before the string is set. wait() counts only signals that arrive while it
    // waits, so this helper works because the engine searches from the event loop and not inside
    // setSearchString. It returns false if no count change arrives within 30 seconds.
    QSignalSpy done(&engine, &SearchEngine::searchResultCountChanged);
    engine.setSearchString(text);
    return done.wait(30000);
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data fills the table
// for the slot it is named after. The tests share no engine, agent or document, so they don't
// depend on this order.
class tst_SearchEngine : public QObject
{
    Q_OBJECT

private slots:
    void findAll_data();
    void findAll();
    void agentSearchesItsDocumentWithEngineFlags();
    void stepsAndCyclesAcrossAgentsInSequenceOrder();
    void removingAnAgentRenumbers();
    void replaceAllAsksEachAgentOnce();
    void textDocumentSearchShiftsLaterResults();
    void textDocumentSearchReplaceAllKeepsResultsOnReplacements();
    void textDocumentSearchReplacesOnlyWhatIsStillAHit_data();
    void textDocumentSearchReplacesOnlyWhatIsStillAHit();
};

void tst_SearchEngine::findAll_data()
{
    QTest::addColumn<QString>("of");
    QTest::addColumn<QString>("in");
    QTest::addColumn<int>("flags");
    QTest::addColumn<Ranges>("expected");

    const int caseSensitive = SearchEngine::SearchCaseSensitively;
    const int wholeWords = SearchEngine::SearchWholeWords;
    // With no flags set, the capital "An" of "Anna" counts too, and "banana" holds two hits, at 10
    // and 12.
    QTest::newRow("any case") << "an" << "Anna and banana" << 0
                              << Ranges { { 0, 1 }, { 5, 6 }, { 10, 11 }, { 12, 13 } };
    QTest::newRow("case sensitive") << "an" << "Anna and banana" << caseSensitive
                                    << Ranges { { 5, 6 }, { 10, 11 }, { 12, 13 } };
    QTest::newRow("whole words, none") << "an" << "Anna and banana" << wholeWords << Ranges {};
    // The "an" at 4 to 5 sits inside "ban" and is dropped, which leaves the words at 0 and 7.
    QTest::newRow("whole words skip inside a word")
        << "an" << "an ban an" << wholeWords << Ranges { { 0, 1 }, { 7, 8 } };
    QTest::newRow("whole word before a comma")
        << "an" << "an, ban." << wholeWords << Ranges { { 0, 1 } };
    // An underscore counts as part of a word on either side, so "_an" and "an_" are no hits and
    // only the last word, at 8, remains.
    QTest::newRow("whole words after an underscore")
        << "an" << "_an an_ an" << wholeWords << Ranges { { 8, 9 } };
    // The search resumes after the end of a hit: 0 to 1, then 2 to 3, and the fifth "a" is left
    // without a partner.
    QTest::newRow("not overlapping") << "aa" << "aaaaa" << 0 << Ranges { { 0, 1 }, { 2, 3 } };
    // An empty search string has no hits, rather than one at each position.
    QTest::newRow("empty search") << "" << "anything" << 0 << Ranges {};
}

void tst_SearchEngine::findAll()
{
    QFETCH(QString, of);
    QFETCH(QString, in);
    QFETCH(int, flags);
    QFETCH(Ranges, expected);
    QCOMPARE(toRanges(SearchAgent::findAll(of, in, flags)), expected);
}

void tst_SearchEngine::agentSearchesItsDocumentWithEngineFlags()
{
    // Locals are destroyed in reverse order, so the agent and the engine go before the text item
    // whose document they use, and the QML engine goes last.
    QQmlEngine qml;
    std::unique_ptr<QObject> edit
        = QmlTesting::create(qml, QByteArrayLiteral("import QtQuick\nTextEdit { text: 'An ban, an' }"));
    QVERIFY(edit);
    auto *textDocument = edit->property("textDocument").value<QQuickTextDocument *>();
    QVERIFY(textDocument);

    SearchEngine engine;
    SearchAgent agent;
    agent.setTextDocument(textDocument);
    agent.setEngine(&engine);
    QSignalSpy highlights(&agent, &SearchAgent::highlightText);

    QVERIFY(searchFor(engine, QStringLiteral("an")));
    QCOMPARE(engine.searchResultCount(), 3);
    // Of the three hits only the first, which becomes current, is highlighted.
    QCOMPARE(highlights.size(), 1);
    // highlightText gives an exclusive end, unlike findAll: "An" at 0 is 0, 2 here but { 0, 1 }
    // there.
    QCOMPARE(highlights.last(), (QVariantList { 0, 2 }));

    engine.setSearchWholeWords(true);
    engine.setSearchCaseSensitive(true);
    // Setting "an" again while it has results would not search again, so another string comes
    // between. "x" has no hit, the count drops from 3 to 0, and the next search for "an" runs with
    // the new flags.
    QVERIFY(searchFor(engine, QStringLiteral("x")));
    QVERIFY(searchFor(engine, QStringLiteral("an")));
    QCOMPARE(engine.searchResultCount(), 1);
    // "An" fails on case and "ban" on whole words, so only the last word, from 8 up to 10, is
    // left.
    QCOMPARE(highlights.last(), (QVariantList { 8, 10 }));
}

void tst_SearchEngine::stepsAndCyclesAcrossAgentsInSequenceOrder()
{
    SearchEngine engine;
    // Attached in the order 3, 1, 2, so the positions checked below can only come from the
    // sequence numbers.
    FakeOwner third(&engine, 3, 1);
    FakeOwner first(&engine, 1, 2);
    FakeOwner second(&engine, 2, 0);

    QVERIFY(searchFor(engine, QStringLiteral("x")));
    QCOMPARE(engine.searchAgentAt(0), first.agent.get());
    QCOMPARE(engine.searchAgentAt(2), third.agent.get());
    QCOMPARE(engine.searchResultCount(), 3);
    QCOMPARE(engine.currentSearchResultIndex(), 0);
    QCOMPARE(first.agent->currentSearchResultIndex(), 0);

    engine.nextSearchResult();
    QCOMPARE(first.agent->currentSearchResultIndex(), 1);
    // Engine index 2 is past the two hits of the first agent. The second agent has none and is
    // skipped, so the step lands on hit 0 of the third.
    engine.nextSearchResult();
    QCOMPARE(engine.currentSearchResultIndex(), 2);
    // The agent that is left goes back to -1, so only one agent holds the current hit.
    QCOMPARE(first.agent->currentSearchResultIndex(), -1);
    QCOMPARE(third.agent->currentSearchResultIndex(), 0);
    // Stepping stops at the ends: next stays on the last hit and previous, further down, stays on
    // 0. Only cycleSearchResult wraps around.
    engine.nextSearchResult();
    QCOMPARE(engine.currentSearchResultIndex(), 2);
    engine.cycleSearchResult();
    QCOMPARE(engine.currentSearchResultIndex(), 0);
    QCOMPARE(third.agent->currentSearchResultIndex(), -1);
    engine.previousSearchResult();
    QCOMPARE(engine.currentSearchResultIndex(), 0);

    // The same string again while results exist does not search again.
    const qsizetype searches = first.log.count(QStringLiteral("search"));
    engine.setSearchString(QStringLiteral("x"));
    QCoreApplication::processEvents();
    QCOMPARE(first.log.count(QStringLiteral("search")), searches);
}

void tst_SearchEngine::removingAnAgentRenumbers()
{
    SearchEngine engine;
    auto first = std::make_unique<FakeOwner>(&engine, 1, 2);
    auto second = std::make_unique<FakeOwner>(&engine, 2, 1);
    QVERIFY(searchFor(engine, QStringLiteral("x")));
    engine.nextSearchResult();
    engine.nextSearchResult();
    QCOMPARE(engine.currentSearchResultIndex(), 2);

    // Destroying the owner destroys its agent, and that alone takes the agent out of the engine.
    // The two hits before the current one vanish, so engine index 2 becomes 0 while the second
    // agent stays on its own hit 0.
    first.reset();
    QCOMPARE(engine.searchAgentCount(), 1);
    QCOMPARE(engine.searchResultCount(), 1);
    QCOMPARE(engine.currentSearchResultIndex(), 0);
    QCOMPARE(second->agent->currentSearchResultIndex(), 0);

    second.reset();
    QCOMPARE(engine.searchResultCount(), 0);
    QCOMPARE(engine.currentSearchResultIndex(), -1);
}

void tst_SearchEngine::replaceAllAsksEachAgentOnce()
{
    SearchEngine engine;
    FakeOwner a(&engine, 1, 2);
    FakeOwner b(&engine, 2, 0);
    FakeOwner c(&engine, 3, 3);
    QVERIFY(searchFor(engine, QStringLiteral("x")));
    // The search has already written to the logs, so they are emptied to leave only what
    // replaceAll causes.
    a.log.clear();
    b.log.clear();
    c.log.clear();

    engine.replaceAll(QStringLiteral("y"));
    // An agent with hits is asked to replace once and then to clear, in that order. An agent
    // without hits hears nothing.
    const QStringList expected { QStringLiteral("replaceAll:y"), QStringLiteral("clear") };
    QCOMPARE(a.log, expected);
    QCOMPARE(b.log, QStringList());
    QCOMPARE(c.log, expected);
    QCOMPARE(engine.searchResultCount(), 0);
    QCOMPARE(engine.currentSearchResultIndex(), -1);
    // The fake only logs the clear request and never resets its count, so the zero is not the
    // owner's doing.
    QCOMPARE(a.agent->searchResultCount(), 0);
    QCOMPARE(c.agent->currentSearchResultIndex(), -1);
}

void tst_SearchEngine::textDocumentSearchShiftsLaterResults()
{
    QQmlEngine qml;
    std::unique_ptr<QObject> edit
        = QmlTesting::create(qml, QByteArrayLiteral("import QtQuick\nTextEdit { text: 'xx x' }"));
    QVERIFY(edit);
    auto *textDocument = edit->property("textDocument").value<QQuickTextDocument *>();

    TextDocumentSearch search;
    QSignalSpy highlights(&search, &TextDocumentSearch::highlightText);
    search.setTextDocument(textDocument);
    search.setSearchString(QStringLiteral("x"));
    QCOMPARE(search.searchResultCount(), 3);
    // The hits in "xx x" start at 0, 1 and 3.
    search.setCurrentResultIndex(0);
    QCOMPARE(highlights.last(), (QVariantList { 0, 1 }));

    // "yy" is one character longer than the hit, so the later hits move to 2 and 4. Replacing it
    // with "z" moves them back to 1 and 3, where the next steps find them.
    search.replace(QStringLiteral("yy"));
    QCOMPARE(textDocument->textDocument()->toPlainText(), QStringLiteral("yyx x"));
    // A second replace of the same result edits exactly what the first inserted.
    search.replace(QStringLiteral("z"));
    QCOMPARE(textDocument->textDocument()->toPlainText(), QStringLiteral("zx x"));

    search.nextSearchResult();
    QCOMPARE(highlights.last(), (QVariantList { 1, 2 }));
    search.nextSearchResult();
    QCOMPARE(highlights.last(), (QVariantList { 3, 4 }));
    search.replace(QStringLiteral("[x]"));
    QCOMPARE(textDocument->textDocument()->toPlainText(), QStringLiteral("zx [x]"));
    // The current hit is the last of three, so cycling wraps to 0 although the inserted text
    // contains an "x" itself.
    search.cycleSearchResult();
    QCOMPARE(search.currentResultIndex(), 0);
}

void tst_SearchEngine::textDocumentSearchReplaceAllKeepsResultsOnReplacements()
{
    QQmlEngine qml;
    std::unique_ptr<QObject> edit = QmlTesting::create(
        qml, QByteArrayLiteral("import QtQuick\nTextEdit { text: 'a-a-a' }"));
    QVERIFY(edit);
    auto *textDocument = edit->property("textDocument").value<QQuickTextDocument *>();

    TextDocumentSearch search;
    QSignalSpy highlights(&search, &TextDocumentSearch::highlightText);
    search.setTextDocument(textDocument);
    search.setSearchString(QStringLiteral("a"));
    search.replaceAll(QStringLiteral("bcd"));
    QCOMPARE(textDocument->textDocument()->toPlainText(), QStringLiteral("bcd-bcd-bcd"));

    // Each replacement adds two characters, so the third result, once at 4, now runs from 8 up to
    // 11. The results still cover the inserted text, and a single replace can change it again.
    search.setCurrentResultIndex(2);
    QCOMPARE(highlights.last(), (QVariantList { 8, 11 }));
    search.replace(QStringLiteral("e"));
    QCOMPARE(textDocument->textDocument()->toPlainText(), QStringLiteral("bcd-bcd-e"));
}

void tst_SearchEngine::textDocumentSearchReplacesOnlyWhatIsStillAHit_data()
{
    // editFrom and editTo are cursor positions in "the cat sat", where the hit runs from 4 up to
    // 7. Equal values insert without removing anything.
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("editFrom");
    QTest::addColumn<int>("editTo");
    QTest::addColumn<QString>("editText");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("afterSecondReplace");

    const int caseSensitive = SearchEngine::SearchCaseSensitively;
    const int wholeWords = SearchEngine::SearchWholeWords;
    QTest::newRow("typed before the hit") << 0 << 4 << 4 << "big "
                                          << "the big cat sat"
                                          << "the big dog sat";
    QTest::newRow("hit no longer of the same case") << caseSensitive << 4 << 5 << "C"
                                                    << "the Cat sat"
                                                    << "the Cat sat";
    QTest::newRow("hit grown into a longer word") << wholeWords << 7 << 7 << "s"
                                                  << "the cats sat"
                                                  << "the cats sat";
    QTest::newRow("hit edited away") << 0 << 4 << 7 << "cow"
                                     << "the cow sat"
                                     << "the cow sat";
}

// The text changes after the search, not through the search: replace then touches only what
// is still a hit, and otherwise searches again.
void tst_SearchEngine::textDocumentSearchReplacesOnlyWhatIsStillAHit()
{
    QFETCH(int, flags);
    QFETCH(int, editFrom);
    QFETCH(int, editTo);
    QFETCH(QString, editText);
    QFETCH(QString, edited);
    QFETCH(QString, afterSecondReplace);

    QQmlEngine qml;
    std::unique_ptr<QObject> edit = QmlTesting::create(
        qml, QByteArrayLiteral("import QtQuick\nTextEdit { text: 'the cat sat' }"));
    QVERIFY(edit);
    QTextDocument *document
        = edit->property("textDocument").value<QQuickTextDocument *>()->textDocument();

    TextDocumentSearch search;
    QSignalSpy highlights(&search, &TextDocumentSearch::highlightText);
    search.setTextDocument(edit->property("textDocument").value<QQuickTextDocument *>());
    // Set before the string, because setSearchString searches at once and has to see the flags.
    search.setSearchFlags(SearchEngine::SearchFlags(flags));
    search.setSearchString(QStringLiteral("cat"));
    search.setCurrentResultIndex(0);
    QCOMPARE(highlights.last(), (QVariantList { 4, 7 }));

    // A separate cursor edits the document behind the search's back, so the stored range 4 to 7
    // may now cover other text.
    QTextCursor cursor(document);
    cursor.setPosition(editFrom);
    cursor.setPosition(editTo, QTextCursor::KeepAnchor);
    cursor.insertText(editText);
    QCOMPARE(document->toPlainText(), edited);

    // The first replace changes no text in any row, even where "cat" has merely moved; it only
    // brings the results up to date.
    search.replace(QStringLiteral("dog"));
    QCOMPARE(document->toPlainText(), edited);
    // The spaces on both sides keep "cats" from counting, so this gives 1 for the row with text
    // typed before the hit and 0 for the others.
    const int hits = int(edited.count(QStringLiteral(" cat ")));
    QCOMPARE(search.searchResultCount(), hits);
    if (hits > 0)
        QCOMPARE(highlights.last(), (QVariantList { 8, 11 }));
    else
        QCOMPARE(search.currentResultIndex(), -1);

    // With a fresh hit at 8 this replace goes through; with no current result it leaves the text
    // alone.
    search.replace(QStringLiteral("dog"));
    QCOMPARE(document->toPlainText(), afterSecondReplace);
}

QTEST_MAIN(tst_SearchEngine)
#include "tst_searchengine.moc"
