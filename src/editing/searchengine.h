#pragma once

#include "core/execlatertimer.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <utility>

class SearchAgent;
Q_MOC_INCLUDE("editing/searchagent.h")

// Find and replace across many pieces of text, each represented by a
// SearchAgent. A search asks every agent, in ascending order of sequence
// numbers, how many hits it has and numbers all hits as one sequence; the
// engine then steps through them (the current hit's agent highlights it) and
// asks agents to replace the current hit or all of theirs. Searches and agent
// sorting are deferred to the next pass of the event loop, so that bursts of
// requests run once. Owns none of its agents. GUI thread only.
class SearchEngine : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit SearchEngine(QObject *parent = nullptr);
    // Every agent drops the engine and its results.
    ~SearchEngine() override;

    // The values of QTextDocument::FindCaseSensitively and FindWholeWords.
    enum SearchFlag { SearchCaseSensitively = 0x2, SearchWholeWords = 0x4 };
    Q_DECLARE_FLAGS(SearchFlags, SearchFlag)
    Q_FLAG(SearchFlags)

    Q_PROPERTY(QQmlListProperty<SearchAgent> searchAgents READ searchAgents NOTIFY
            searchAgentsChanged)
    QQmlListProperty<SearchAgent> searchAgents();

    Q_PROPERTY(int searchAgentCount READ searchAgentCount NOTIFY searchAgentCountChanged)
    int searchAgentCount() const { return int(m_searchAgents.size()); }

    // Flags apply from the next search; changing them does not search again.
    Q_PROPERTY(SearchFlags searchFlags READ searchFlags WRITE setSearchFlags NOTIFY
            searchFlagsChanged)
    void setSearchFlags(SearchFlags value);
    SearchFlags searchFlags() const { return m_searchFlags; }

    Q_PROPERTY(bool isSearchCaseSensitive READ isSearchCaseSensitive WRITE
            setSearchCaseSensitive NOTIFY searchFlagsChanged)
    void setSearchCaseSensitive(bool value);
    bool isSearchCaseSensitive() const { return m_searchFlags.testFlag(SearchCaseSensitively); }

    Q_PROPERTY(bool isSearchWholeWords READ isSearchWholeWords WRITE setSearchWholeWords NOTIFY
            searchFlagsChanged)
    void setSearchWholeWords(bool value);
    bool isSearchWholeWords() const { return m_searchFlags.testFlag(SearchWholeWords); }

    // A new string searches at the next pass of the event loop; the same one
    // again only when there are no results.
    Q_PROPERTY(QString searchString READ searchString WRITE setSearchString NOTIFY
            searchStringChanged)
    void setSearchString(const QString &value);
    QString searchString() const { return m_searchString; }

    Q_PROPERTY(int searchResultCount READ searchResultCount NOTIFY searchResultCountChanged)
    int searchResultCount() const { return int(m_searchResults.size()); }

    // -1 when there is no current result.
    Q_PROPERTY(int currentSearchResultIndex READ currentSearchResultIndex NOTIFY
            currentSearchResultIndexChanged)
    int currentSearchResultIndex() const { return m_currentSearchResultIndex; }

    Q_INVOKABLE SearchAgent *searchAgentAt(int index) const;
    Q_INVOKABLE void clearSearchAgents();
    // Asks the current result's agent to replace it, then searches again at once, so that
    // the count and the marks follow the new text; the result after the replaced one becomes
    // current.
    Q_INVOKABLE void replace(const QString &string);
    // Asks every agent with results to replace them all; the results are dropped.
    Q_INVOKABLE void replaceAll(const QString &string);
    Q_INVOKABLE void clearSearch();
    Q_INVOKABLE void nextSearchResult();
    Q_INVOKABLE void previousSearchResult();
    Q_INVOKABLE void cycleSearchResult();

    // Clamped to the results; -1 without results.
    void setCurrentSearchResultIndex(int value);
    // Takes the agent and its results out; the agent keeps its engine property.
    void removeSearchAgent(SearchAgent *agent);

signals:
    void searchAgentsChanged();
    void searchAgentCountChanged();
    void searchFlagsChanged();
    void searchStringChanged();
    void searchResultCountChanged();
    void currentSearchResultIndexChanged();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    friend class SearchAgent;
    using Result = std::pair<SearchAgent *, int>;

    void addSearchAgent(SearchAgent *agent);
    void sortSearchAgents();
    void sortSearchAgentsLater();
    // Without makeFirstCurrent no result is current afterwards.
    void doSearch(bool makeFirstCurrent = true);
    // evenWhenUnchanged: the results were renumbered, so the agent of the
    // (same) index is told again.
    void moveCurrentResult(int value, bool evenWhenUnchanged);
    // Clears the agent's results and current hit (one call per run of its results).
    static void clearAgent(SearchAgent *agent);

    static qsizetype searchAgentListCount(QQmlListProperty<SearchAgent> *list);
    static SearchAgent *searchAgentListAt(QQmlListProperty<SearchAgent> *list, qsizetype index);

    QList<SearchAgent *> m_searchAgents;
    QList<Result> m_searchResults;
    SearchFlags m_searchFlags;
    QString m_searchString;
    int m_currentSearchResultIndex = -1;
    // The agent of the current result, told when the current result moves elsewhere.
    QPointer<SearchAgent> m_currentAgent;
    ExecLaterTimer m_searchTimer { QStringLiteral("SearchEngine.m_searchTimer") };
    ExecLaterTimer m_searchAgentSortTimer { QStringLiteral("SearchEngine.m_searchAgentSortTimer") };
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SearchEngine::SearchFlags)
