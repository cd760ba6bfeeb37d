/*
 * Keeps the hits of a search in step with a document that is being edited. search() fills
 * m_results, and setCurrentResultIndex() moves among them and emits the highlight signals. Before
 * touching the text, replace() and replaceAll() search again and check the stored ranges with
 * holdsResult(); stale ones are swapped for the new hits by takeHits(). After an edit the ranges
 * are shifted by the change in length, which relies on m_results being in document order.
 * m_replacements runs parallel to m_results, index by index.
 */
#include "editing/textdocumentsearch.h"

#include <QTextCursor>
#include <QTextDocument>

TextDocumentSearch::TextDocumentSearch(QObject *parent)
    : QObject(parent)
{
}

TextDocumentSearch::~TextDocumentSearch() = default;

void TextDocumentSearch::setTextDocument(QQuickTextDocument *value)
{
    if (m_textDocument == value)
        return;
    m_textDocument = value;
    if (value != nullptr && !m_searchString.isEmpty())
        search(m_searchString);
    emit textDocumentChanged();
}

void TextDocumentSearch::resetTextDocument()
{
    m_textDocument = nullptr;
    emit textDocumentChanged();
}

void TextDocumentSearch::setSearchString(const QString &value)
{
    if (m_searchString == value || m_textDocument.isNull())
        return;
    // An empty value goes through as well; search() then just clears.
    search(value);
}

void TextDocumentSearch::setSearchFlags(SearchEngine::SearchFlags value)
{
    if (m_searchFlags == value)
        return;
    m_searchFlags = value;
    emit searchFlagsChanged();
    if (!m_textDocument.isNull() && !m_searchString.isEmpty())
        search(m_searchString);
}

// A non-empty string needs a text document, which the callers check. No hit is current afterwards:
// the index is -1, so the first nextSearchResult() goes to hit 0.
void TextDocumentSearch::search(const QString &string)
{
    clearSearch();
    if (string.isEmpty())
        return;

    setResults(
        SearchAgent::findInDocument(string, m_textDocument->textDocument(), int(m_searchFlags)));
    m_searchString = string;
    emit searchStringChanged();
    // clearSearch() has already announced a drop to 0, so finding nothing needs no further signal.
    if (!m_results.isEmpty())
        emit searchResultCountChanged();
}

void TextDocumentSearch::setCurrentResultIndex(int value)
{
    if (m_results.isEmpty()) {
        if (m_currentResultIndex != -1) {
            emit clearHighlight();
            m_currentResultIndex = -1;
            emit currentResultIndexChanged();
        }
        return;
    }

    // With 3 hits, 7 becomes 2 and -5 becomes -1. Stepping past the last hit therefore stays on it
    // without a signal, while stepping back from hit 0 leaves none current.
    value = qBound(-1, value, int(m_results.size()) - 1);
    if (m_currentResultIndex == value)
        return;
    // The old highlight is cleared before the new one is requested; the other way round would wipe
    // the new one.
    emit clearHighlight();
    m_currentResultIndex = value;
    emit currentResultIndexChanged();
    if (value >= 0)
        emit highlightText(m_results.at(value).first, m_results.at(value).second);
}

void TextDocumentSearch::nextSearchResult()
{
    setCurrentResultIndex(m_currentResultIndex + 1);
}

void TextDocumentSearch::previousSearchResult()
{
    setCurrentResultIndex(m_currentResultIndex - 1);
}

void TextDocumentSearch::cycleSearchResult()
{
    if (m_results.isEmpty())
        setCurrentResultIndex(-1);
    else
        setCurrentResultIndex((m_currentResultIndex + 1) % int(m_results.size()));
}

void TextDocumentSearch::clearSearch()
{
    // Reset while the results still exist, so that listeners do not meet an index into an emptied
    // list.
    setCurrentResultIndex(-1);
    if (!m_results.isEmpty()) {
        setResults({});
        emit searchResultCountChanged();
    }
    if (!m_searchString.isEmpty()) {
        m_searchString.clear();
        emit searchStringChanged();
    }
}

void TextDocumentSearch::replace(const QString &replacementText)
{
    QTextDocument *document = m_textDocument.isNull() ? nullptr : m_textDocument->textDocument();
    if (document == nullptr || m_currentResultIndex < 0 || m_currentResultIndex >= m_results.size())
        return;

    // The text may have changed since the search. A hit the text no longer holds is not
    // replaced: the search runs again, and the hit at or after its place becomes current.
    const QList<SearchAgent::Range> hits
        = SearchAgent::findInDocument(m_searchString, document, int(m_searchFlags));
    if (!holdsResult(document, hits, m_currentResultIndex)) {
        takeHits(hits, m_results.at(m_currentResultIndex).first);
        return;
    }

    SearchAgent::Range &current = m_results[m_currentResultIndex];
    QTextCursor cursor(document);
    cursor.setPosition(current.first);
    cursor.setPosition(current.second, QTextCursor::KeepAnchor);
    if (cursor.selectedText() == replacementText)
        return;
    cursor.insertText(replacementText);
    // Remembered because the new text need not match the search string; holdsResult() compares
    // with this instead.
    m_replacements[m_currentResultIndex] = replacementText;

    // Replacing "cat" at [4, 7) with "horse" gives a shift of 2: the hit becomes [4, 9) and a
    // later one at [12, 15) moves to [14, 17).
    const int shift = int(replacementText.length()) - (current.second - current.first);
    current.second = current.first + int(replacementText.length());
    for (qsizetype i = m_currentResultIndex + 1; i < m_results.size(); ++i) {
        m_results[i].first += shift;
        m_results[i].second += shift;
    }
}

void TextDocumentSearch::replaceAll(const QString &replacementText)
{
    QTextDocument *document = m_textDocument.isNull() ? nullptr : m_textDocument->textDocument();
    if (document == nullptr || m_results.isEmpty())
        return;
    // Only what the text holds now is replaced.
    const QList<SearchAgent::Range> hits
        = SearchAgent::findInDocument(m_searchString, document, int(m_searchFlags));
    for (int i = 0; i < int(m_results.size()); ++i) {
        if (!holdsResult(document, hits, i)) {
            // One stale result is enough to take the whole new list; those are fresh hits and need
            // no further check.
            takeHits(hits, 0);
            break;
        }
    }

    // From the last hit back, so that the earlier ones stay where they are.
    QList<bool> replaced(m_results.size(), false);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (qsizetype i = m_results.size() - 1; i >= 0; --i) {
        cursor.setPosition(m_results.at(i).first);
        cursor.setPosition(m_results.at(i).second, QTextCursor::KeepAnchor);
        // Recorded even when the text already equals the replacement, so that a later check
        // accepts it as this object's text.
        m_replacements[i] = replacementText;
        if (cursor.selectedText() == replacementText)
            continue;
        cursor.insertText(replacementText);
        replaced[i] = true;
    }
    cursor.endEditBlock();

    // The ranges are corrected front to back with a running shift. Hits [0, 3) and [10, 13)
    // replaced by five characters become [0, 5) and [12, 17); a hit left as it was adds nothing to
    // the shift.
    int shift = 0;
    for (qsizetype i = 0; i < m_results.size(); ++i) {
        SearchAgent::Range &range = m_results[i];
        const int oldLength = range.second - range.first;
        const int newLength = replaced.at(i) ? int(replacementText.length()) : oldLength;
        range.first += shift;
        range.second = range.first + newLength;
        shift += newLength - oldLength;
    }
}

void TextDocumentSearch::setResults(const QList<SearchAgent::Range> &results)
{
    m_results = results;
    // Starts with no replacement recorded for any result and keeps both lists equally long.
    m_replacements = QList<std::optional<QString>>(results.size());
}

bool TextDocumentSearch::holdsResult(
    QTextDocument *document, const QList<SearchAgent::Range> &hits, int index) const
{
    const SearchAgent::Range &range = m_results.at(index);
    // characterCount() includes the final paragraph separator, so the last cursor position is one
    // less: 3 for the text "cat". A range beyond it cannot be selected.
    if (range.second > document->characterCount() - 1)
        return false;
    const std::optional<QString> &replacement = m_replacements.at(index);
    if (!replacement.has_value()) {
        // Still a hit by the search's own rules (case, whole words).
        return hits.contains(range);
    }
    QTextCursor cursor(document);
    cursor.setPosition(range.first);
    cursor.setPosition(range.second, QTextCursor::KeepAnchor);
    return cursor.selectedText() == *replacement;
}

void TextDocumentSearch::takeHits(const QList<SearchAgent::Range> &results, int from)
{
    // Compared before setResults() overwrites the old list.
    const bool countChanged = results.size() != m_results.size();
    const int previous = m_currentResultIndex;
    setResults(results);
    m_currentResultIndex = -1;
    if (countChanged)
        emit searchResultCountChanged();

    // Without a hit at or after from, the first is taken. With hits starting at 3, 9 and 20, from
    // 12 gives index 2 and from 30 gives index 0.
    int index = results.isEmpty() ? -1 : 0;
    for (qsizetype i = 0; i < results.size(); ++i) {
        if (results.at(i).first >= from) {
            index = int(i);
            break;
        }
    }
    if (index >= 0) {
        // Set afresh, so that the hit's new place is highlighted even when its index stays.
        setCurrentResultIndex(index);
    } else if (previous != -1) {
        // The index is already -1 here, so setCurrentResultIndex(-1) would stay silent; the loss
        // of the current hit is announced directly.
        emit clearHighlight();
        emit currentResultIndexChanged();
    }
}

#include "moc_textdocumentsearch.cpp"
