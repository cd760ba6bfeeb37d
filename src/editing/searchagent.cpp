/*
 * Lets a QML object take part in a search as an agent attached to it and registered with a
 * SearchEngine. The agent listens to its own searchRequest and clearSearchRequest signals and,
 * when it has a text document, searches that itself. The ranges found stay in m_ownResults, from
 * which setCurrentSearchResultIndex() takes the one to highlight. The result count has to be set
 * before the index, because it bounds the index.
 */
#include "editing/searchagent.h"

#include "core/textsearch.h"
#include "editing/searchengine.h"

#include <QJsonObject>
#include <QTextDocument>

// Engine flags are passed to TextSearch as plain integers, so the values must agree; the build
// stops if they drift apart.
static_assert(int(SearchEngine::SearchCaseSensitively) == int(Utils::TextSearch::CaseSensitively)
    && int(SearchEngine::SearchWholeWords) == int(Utils::TextSearch::WholeWords));

namespace {

QList<SearchAgent::Range> findRanges(const QString &of, const QString &in, int flags)
{
    return Utils::TextSearch::findRanges(of, in, flags);
}

} // namespace

SearchAgent::SearchAgent(QObject *parent)
    : QObject(parent)
{
    // Connected before anyone else can be, so with direct connections the agent's own search is
    // done, and its count set, when later handlers run.
    connect(this, &SearchAgent::searchRequest, this, &SearchAgent::searchOwnDocument);
    connect(this, &SearchAgent::clearSearchRequest, this, &SearchAgent::clearOwnResults);
}

SearchAgent::~SearchAgent()
{
    emit aboutToDelete(this);
    if (!m_engine.isNull())
        m_engine->removeSearchAgent(this);
}

SearchAgent *SearchAgent::qmlAttachedProperties(QObject *object)
{
    // Parented to the object it is attached to, and so deleted along with it.
    return new SearchAgent(object);
}

SearchEngine *SearchAgent::engine() const
{
    return m_engine;
}

void SearchAgent::setEngine(SearchEngine *value)
{
    if (m_engine == value)
        return;
    if (!m_engine.isNull())
        m_engine->removeSearchAgent(this);
    // Set between leaving the old engine and joining the new one, so engine() already answers with
    // the new one while addSearchAgent() runs.
    m_engine = value;
    if (value != nullptr)
        value->addSearchAgent(this);
    emit engineChanged();
}

void SearchAgent::setSequenceNumber(int value)
{
    if (m_sequenceNumber == value)
        return;
    m_sequenceNumber = value;
    if (!m_engine.isNull())
        m_engine->sortSearchAgentsLater();
    emit sequenceNumberChanged();
}

// Leaves the current index alone; callers in this class reset it right afterwards.
void SearchAgent::setSearchResultCount(int value)
{
    if (m_searchResultCount == value)
        return;
    m_searchResultCount = value;
    emit searchResultCountChanged();
}

void SearchAgent::setCurrentSearchResultIndex(int value)
{
    if (m_searchResultCount > 0) {
        // -1 stands for no current result. With 5 results, 9 becomes 4 and -7 becomes -1.
        value = qBound(-1, value, m_searchResultCount - 1);
        if (m_currentSearchResultIndex == value)
            return;
        // Sent before the index changes, so the old highlight is gone by the time highlightText is
        // emitted.
        emit clearHighlight();
        m_currentSearchResultIndex = value;
        emit currentSearchResultIndexChanged();
        // The count can also be set from outside, without ranges of our own; then the index is
        // announced but no text is highlighted.
        if (value >= 0 && value < m_ownResults.size())
            emit highlightText(m_ownResults.at(value).first, m_ownResults.at(value).second);
        return;
    }

    // Without results the requested value is ignored and the index falls back to -1, silently if
    // it was there already.
    if (m_currentSearchResultIndex != -1) {
        emit clearHighlight();
        m_currentSearchResultIndex = -1;
        emit currentSearchResultIndexChanged();
    }
}

void SearchAgent::setTextDocument(QQuickTextDocument *value)
{
    if (m_textDocument == value)
        return;
    m_textDocument = value;
    // The ranges are positions in the former document and would highlight the wrong text in the
    // new one.
    m_ownResults.clear();
    emit textDocumentChanged();
}

void SearchAgent::resetTextDocument()
{
    m_textDocument = nullptr;
    m_ownResults.clear();
    emit textDocumentChanged();
}

QJsonArray SearchAgent::indexesOf(const QString &of, const QString &in) const
{
    return findAll(of, in, m_engine.isNull() ? 0 : int(m_engine->searchFlags()));
}

QString SearchAgent::createMarkupText(
    const QString &text, int from, int to, const QColor &bg, const QColor &fg)
{
    QString result = text;
    const QString opening = QStringLiteral("<span style=\"background-color: %1; color: %2;\">")
                                .arg(bg.name(), fg.name());
    // The end index is inclusive, and the closing tag goes in first because the opening one would
    // shift it. For "abcd" from 1 to 2, it is inserted at 3 and the opening tag at 1, enclosing
    // "bc".
    result.insert(to + 1, QStringLiteral("</span>"));
    result.insert(from, opening);
    return result;
}

QJsonArray SearchAgent::findAll(const QString &of, const QString &in, int flags)
{
    return Utils::TextSearch::findAll(of, in, flags);
}

QList<SearchAgent::Range> SearchAgent::findInDocument(
    const QString &of, const QTextDocument *document, int flags)
{
    if (document == nullptr)
        return {};
    // The raw text has one character per document position (block and frame
    // separators included), so its indexes are document positions. Like
    // QTextDocument::find, a non-breaking space matches a blank.
    QString text = document->toRawText();
    // Replaces one character by one, so the indexes still match document positions.
    text.replace(QChar::Nbsp, u' ');
    return findRanges(of, text, flags);
}

void SearchAgent::searchOwnDocument(const QString &string)
{
    if (m_textDocument.isNull() || m_textDocument->textDocument() == nullptr)
        return;
    // Old results are dropped before the empty check, so searching for an empty string works as a
    // reset. After a search the index stays at -1 until someone chooses a result.
    m_ownResults.clear();
    setSearchResultCount(0);
    setCurrentSearchResultIndex(-1);
    if (string.isEmpty())
        return;
    const int flags = m_engine.isNull() ? 0 : int(m_engine->searchFlags());
    m_ownResults = findInDocument(string, m_textDocument->textDocument(), flags);
    setSearchResultCount(int(m_ownResults.size()));
}

void SearchAgent::clearOwnResults()
{
    m_ownResults.clear();
}

void SearchAgent::leaveDestroyedEngine()
{
    // Cleared directly, as setEngine() would call removeSearchAgent() on the engine being
    // destroyed. Doing it first also keeps handlers of the signals below from reaching that engine
    // through this agent.
    m_engine = nullptr;
    setSearchResultCount(0);
    setCurrentSearchResultIndex(-1);
    emit clearSearchRequest();
    emit engineChanged();
}

#include "moc_searchagent.cpp"
