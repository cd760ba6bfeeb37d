/*
 * Keeps one flat list of hits, each a pair of an agent and that agent's own hit number, and moves
 * a single current index through it. A new search string arms m_searchTimer; timerEvent then runs
 * doSearch, which clears the old hits, runs a pending sort, and emits searchRequest to each agent,
 * reading its count straight afterwards. Stepping goes through moveCurrentResult, which translates
 * the index in the flat list into the agent's own. The hits of one agent stay next to each other
 * in the list, and clearing and replacing rely on that to address each agent once.
 */
#include "editing/searchengine.h"

#include "core/errorreport.h"
#include "core/progressreport.h"
#include "core/utilsmousecursor.h"
#include "editing/searchagent.h"

#include <QTimerEvent>

#include <algorithm>

namespace {

// The wait cursor for one scope.
class SearchWaitCursor
{
public:
    // replace() holds one of these while doSearch() makes another, so every setShape needs its own
    // unsetShape; the destructor provides it on early returns too.
    SearchWaitCursor() { Utils::MouseCursor::setShape(Qt::WaitCursor); }
    ~SearchWaitCursor() { Utils::MouseCursor::unsetShape(); }
    Q_DISABLE_COPY_MOVE(SearchWaitCursor)
};

} // namespace

SearchEngine::SearchEngine(QObject *parent)
    : QObject(parent)
{
    // Found by views the way every long-running object's reports are.
    new ErrorReport(this);
    new ProgressReport(this);
}

SearchEngine::~SearchEngine()
{
    m_searchTimer.stop();
    m_searchAgentSortTimer.stop();
    // The members are emptied before the agents are told, so a call back into the engine finds
    // neither agents nor results.
    const QList<SearchAgent *> agents = m_searchAgents;
    m_searchAgents.clear();
    m_searchResults.clear();
    for (SearchAgent *agent : agents)
        agent->leaveDestroyedEngine();
}

QQmlListProperty<SearchAgent> SearchEngine::searchAgents()
{
    // With only a count and an at function the list is read-only for QML.
    return QQmlListProperty<SearchAgent>(
        this, nullptr, &SearchEngine::searchAgentListCount, &SearchEngine::searchAgentListAt);
}

void SearchEngine::setSearchFlags(SearchFlags value)
{
    if (m_searchFlags == value)
        return;
    m_searchFlags = value;
    emit searchFlagsChanged();
}

void SearchEngine::setSearchCaseSensitive(bool value)
{
    // The flag is set on a copy. Changed in place, m_searchFlags would already equal the new value
    // and setSearchFlags would return without its signal.
    setSearchFlags(SearchFlags(m_searchFlags).setFlag(SearchCaseSensitively, value));
}

void SearchEngine::setSearchWholeWords(bool value)
{
    setSearchFlags(SearchFlags(m_searchFlags).setFlag(SearchWholeWords, value));
}

void SearchEngine::setSearchString(const QString &value)
{
    if (m_searchString != value) {
        m_searchString = value;
        emit searchStringChanged();
        m_searchTimer.start(0, this);
    } else if (m_searchResults.isEmpty()) {
        m_searchTimer.start(0, this);
    }
}

void SearchEngine::clearSearch()
{
    // The old results stay until the timer fires; doSearch then clears them and stops at the empty
    // string.
    setSearchString(QString());
}

SearchAgent *SearchEngine::searchAgentAt(int index) const
{
    return index >= 0 && index < m_searchAgents.size() ? m_searchAgents.at(index) : nullptr;
}

void SearchEngine::clearSearchAgents()
{
    // removeSearchAgent shrinks the list, so the first entry is taken again each time instead of
    // iterating.
    while (!m_searchAgents.isEmpty())
        removeSearchAgent(m_searchAgents.constFirst());
}

void SearchEngine::addSearchAgent(SearchAgent *agent)
{
    if (agent == nullptr || m_searchAgents.contains(agent))
        return;
    m_searchAgents.append(agent);
    // The new agent has no results in the sequence until the next search, which also runs this
    // sort early if it is still pending.
    sortSearchAgentsLater();
    emit searchAgentCountChanged();
    emit searchAgentsChanged();
}

void SearchEngine::removeSearchAgent(SearchAgent *agent)
{
    const qsizetype index = m_searchAgents.indexOf(agent);
    if (index < 0)
        return;
    m_searchAgents.removeAt(index);
    const qsizetype removed = m_searchResults.removeIf(
        [agent](const Result &result) { return result.first == agent; });
    if (m_currentAgent == agent)
        m_currentAgent = nullptr;
    emit searchAgentCountChanged();
    emit searchAgentsChanged();
    // If the last results went with the agent, moveCurrentResult ignores the 0 and sets the index
    // to -1.
    if (removed > 0) {
        emit searchResultCountChanged();
        // The numbering moved: the first result becomes current again, even
        // when it had the index 0 before.
        moveCurrentResult(0, true);
    }
}

void SearchEngine::sortSearchAgentsLater()
{
    m_searchAgentSortTimer.start(0, this);
}

void SearchEngine::sortSearchAgents()
{
    // Stable, so agents with equal numbers, such as the default -1, keep the order in which they
    // were added. Existing results are not renumbered.
    std::stable_sort(m_searchAgents.begin(), m_searchAgents.end(),
        [](const SearchAgent *a, const SearchAgent *b) {
            return a->sequenceNumber() < b->sequenceNumber();
        });
    emit searchAgentsChanged();
}

void SearchEngine::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_searchTimer.timerId()) {
        // Stopped before the work, so that a string set during doSearch can arm the timer again.
        m_searchTimer.stop();
        doSearch();
    } else if (event->timerId() == m_searchAgentSortTimer.timerId()) {
        m_searchAgentSortTimer.stop();
        sortSearchAgents();
    } else {
        QObject::timerEvent(event);
    }
}

void SearchEngine::clearAgent(SearchAgent *agent)
{
    emit agent->clearHighlight();
    emit agent->clearSearchRequest();
    agent->setSearchResultCount(0);
    agent->setCurrentSearchResultIndex(-1);
}

void SearchEngine::doSearch(bool makeFirstCurrent)
{
    const SearchWaitCursor waitCursor;

    if (!m_searchResults.isEmpty()) {
        const QList<Result> results = m_searchResults;
        m_searchResults.clear();
        SearchAgent *previous = nullptr;
        // Comparing with the previous entry is enough because an agent's hits are adjacent: (A,0),
        // (A,1), (B,0) clears A once and B once.
        for (const Result &result : results) {
            if (result.first != previous)
                clearAgent(result.first);
            previous = result.first;
        }
        emit searchResultCountChanged();
    }
    setCurrentSearchResultIndex(-1);

    // Hits are numbered in agent order, so a sort that is still waiting has to happen before they
    // are collected.
    if (m_searchAgentSortTimer.isActive()) {
        m_searchAgentSortTimer.stop();
        sortSearchAgents();
    }

    if (m_searchString.isEmpty())
        return;

    // A copy, because a handler may add or remove agents during the loop.
    const QList<SearchAgent *> agents = m_searchAgents;
    for (SearchAgent *agent : agents) {
        emit agent->searchRequest(m_searchString);
        // The owner may have taken the agent out while answering.
        if (!m_searchAgents.contains(agent))
            continue;
        // With 2 hits in A and 1 in B the list becomes (A,0), (A,1), (B,0), so index 2 means B's
        // hit 0.
        for (int i = 0; i < agent->searchResultCount(); ++i)
            m_searchResults.append({ agent, i });
        agent->setCurrentSearchResultIndex(-1);
    }
    emit searchResultCountChanged();
    if (makeFirstCurrent && !m_searchResults.isEmpty())
        setCurrentSearchResultIndex(0);
}

void SearchEngine::setCurrentSearchResultIndex(int value)
{
    moveCurrentResult(value, false);
}

void SearchEngine::moveCurrentResult(int value, bool evenWhenUnchanged)
{
    if (m_searchResults.isEmpty()) {
        m_currentAgent = nullptr;
        if (m_currentSearchResultIndex != -1) {
            m_currentSearchResultIndex = -1;
            emit currentSearchResultIndexChanged();
        }
        return;
    }

    // Stepping stops at the ends: with 5 results, next from 4 asks for 5, is clamped to 4 and
    // returns. While there are results, -1 becomes 0 and does not clear the current one.
    value = qBound(0, value, int(m_searchResults.size()) - 1);
    if (value == m_currentSearchResultIndex && !evenWhenUnchanged)
        return;

    const Result result = m_searchResults.at(value);
    // Only a move to another agent resets the old one; within one agent the new index simply
    // replaces the old.
    if (!m_currentAgent.isNull() && m_currentAgent != result.first)
        m_currentAgent->setCurrentSearchResultIndex(-1);
    m_currentAgent = result.first;
    result.first->setCurrentSearchResultIndex(result.second);
    // Announced last, so listeners find the agents already updated.
    if (m_currentSearchResultIndex != value) {
        m_currentSearchResultIndex = value;
        emit currentSearchResultIndexChanged();
    }
}

void SearchEngine::nextSearchResult()
{
    setCurrentSearchResultIndex(m_currentSearchResultIndex + 1);
}

void SearchEngine::previousSearchResult()
{
    setCurrentSearchResultIndex(m_currentSearchResultIndex - 1);
}

void SearchEngine::cycleSearchResult()
{
    // Avoids a modulo by zero. With 5 results, 4 wraps to 0, and -1 also leads to 0.
    if (m_searchResults.isEmpty())
        setCurrentSearchResultIndex(-1);
    else
        setCurrentSearchResultIndex(
            (m_currentSearchResultIndex + 1) % int(m_searchResults.size()));
}

void SearchEngine::replace(const QString &string)
{
    if (m_currentSearchResultIndex < 0 || m_currentSearchResultIndex >= m_searchResults.size())
        return;
    const SearchWaitCursor waitCursor;
    const int replaced = m_currentSearchResultIndex;
    const qsizetype count = m_searchResults.size();
    emit m_searchResults.at(replaced).first->replaceCurrent(string);
    // A replaced match that is one no longer leaves its number to the match after it.
    doSearch(false);
    // With 5 hits and number 2 replaced, 4 remaining hits make the new number 2 the next one. If
    // the replacement still matches, 5 remain and 3 is next. Past the end, the index is clamped to
    // the last hit.
    if (!m_searchResults.isEmpty())
        setCurrentSearchResultIndex(m_searchResults.size() < count ? replaced : replaced + 1);
}

void SearchEngine::replaceAll(const QString &string)
{
    if (m_searchResults.isEmpty())
        return;
    const SearchWaitCursor waitCursor;

    // The agent is not told here; clearAgent resets it below along with the others that had
    // results.
    m_currentAgent = nullptr;
    if (m_currentSearchResultIndex != -1) {
        m_currentSearchResultIndex = -1;
        emit currentSearchResultIndexChanged();
    }

    SearchAgent *previous = nullptr;
    // Entries are taken from the front, not iterated, because a handler may remove an agent and
    // its results meanwhile.
    while (!m_searchResults.isEmpty()) {
        SearchAgent *agent = m_searchResults.takeFirst().first;
        if (agent == previous)
            continue;
        previous = agent;
        // The replacement may delete the agent, so it is cleared only if it still exists.
        const QPointer<SearchAgent> guard(agent);
        emit agent->replaceAll(string);
        if (!guard.isNull())
            clearAgent(agent);
    }
    // No search follows. As the results are now empty, setting the same search string again starts
    // one.
    emit searchResultCountChanged();
}

qsizetype SearchEngine::searchAgentListCount(QQmlListProperty<SearchAgent> *list)
{
    return static_cast<SearchEngine *>(list->object)->m_searchAgents.size();
}

SearchAgent *SearchEngine::searchAgentListAt(QQmlListProperty<SearchAgent> *list, qsizetype index)
{
    return static_cast<SearchEngine *>(list->object)->searchAgentAt(int(index));
}

#include "moc_searchengine.cpp"
