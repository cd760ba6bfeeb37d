#pragma once

#include "core/qobjectproperty.h"
#include "editing/searchagent.h"
#include "editing/searchengine.h"

#include <QList>
#include <QObject>
#include <QQuickTextDocument>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QTextDocument;

// Finds every occurrence of a string in one text document, steps through the
// hits (asking for the current one to be highlighted) and replaces them. A
// new string or new flags search at once; results are [start, end) document
// positions and follow the replacements made through this object. Owns
// nothing. GUI thread only.
class TextDocumentSearch : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit TextDocumentSearch(QObject *parent = nullptr);
    ~TextDocumentSearch() override;

    Q_PROPERTY(QQuickTextDocument *textDocument READ textDocument WRITE setTextDocument RESET
            resetTextDocument NOTIFY textDocumentChanged)
    void setTextDocument(QQuickTextDocument *value);
    QQuickTextDocument *textDocument() const { return m_textDocument; }

    // Without a text document a new string is not taken.
    Q_PROPERTY(QString searchString READ searchString WRITE setSearchString NOTIFY
            searchStringChanged)
    void setSearchString(const QString &value);
    QString searchString() const { return m_searchString; }

    Q_PROPERTY(int searchResultCount READ searchResultCount NOTIFY searchResultCountChanged)
    int searchResultCount() const { return int(m_results.size()); }

    Q_PROPERTY(int currentResultIndex READ currentResultIndex WRITE setCurrentResultIndex NOTIFY
            currentResultIndexChanged)
    void setCurrentResultIndex(int value);
    int currentResultIndex() const { return m_currentResultIndex; }

    // Case sensitivity and whole words, as the search engine's.
    Q_PROPERTY(SearchEngine::SearchFlags searchFlags READ searchFlags WRITE setSearchFlags NOTIFY
            searchFlagsChanged)
    void setSearchFlags(SearchEngine::SearchFlags value);
    SearchEngine::SearchFlags searchFlags() const { return m_searchFlags; }

    Q_INVOKABLE void clearSearch();
    Q_INVOKABLE void nextSearchResult();
    Q_INVOKABLE void previousSearchResult();
    Q_INVOKABLE void cycleSearchResult();
    // Replaces the current hit; it then spans the inserted text. A hit that the text no longer
    // holds (it changed since the search) is not replaced: the search runs again instead.
    Q_INVOKABLE void replace(const QString &replacementText);
    // Replaces every hit (one undo step); each then spans its replacement.
    Q_INVOKABLE void replaceAll(const QString &replacementText);

signals:
    void textDocumentChanged();
    void searchStringChanged();
    void searchResultCountChanged();
    void currentResultIndexChanged();
    void searchFlagsChanged();
    void highlightText(int start, int end);
    void clearHighlight();

private:
    void resetTextDocument();
    void search(const QString &string);
    void setResults(const QList<SearchAgent::Range> &results);
    // Whether the text still holds the result: one of hits (what a search finds in the text
    // now), or the text this object put there in its place.
    bool holdsResult(
        QTextDocument *document, const QList<SearchAgent::Range> &hits, int index) const;
    // Takes hits of a new search for the same string as the results; the first at or after
    // from (else the first) becomes current.
    void takeHits(const QList<SearchAgent::Range> &hits, int from);

    QObjectProperty<QQuickTextDocument> m_textDocument { this, "textDocument" };
    QString m_searchString;
    int m_currentResultIndex = -1;
    SearchEngine::SearchFlags m_searchFlags;
    QList<SearchAgent::Range> m_results;
    // Per result, the text this object replaced it with, if it did.
    QList<std::optional<QString>> m_replacements;
};
