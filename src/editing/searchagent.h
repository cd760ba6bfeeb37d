#pragma once

#include "core/qobjectproperty.h"

#include <QColor>
#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <utility>

class QTextDocument;
class SearchEngine;
Q_MOC_INCLUDE("editing/searchengine.h")

// One searchable piece of text taking part in a SearchEngine's find and
// replace, attached to the item that shows it (SearchAgent.engine: ...). The
// engine asks it to search (searchRequest), which its owner answers at once by
// setting searchResultCount, tells it which of its results is current, and
// asks it to replace. With a textDocument set, the agent searches that
// document itself and asks for its own hits to be highlighted. Parented to
// the item it is attached to. GUI thread only.
class SearchAgent : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use as attached property.")
    QML_ATTACHED(SearchAgent)

public:
    explicit SearchAgent(QObject *parent = nullptr);
    // Announces aboutToDelete and leaves its engine.
    ~SearchAgent() override;

    static SearchAgent *qmlAttachedProperties(QObject *object);

    // Not owned; cleared (with the agent's results) when the engine is destroyed.
    Q_PROPERTY(SearchEngine *engine READ engine WRITE setEngine NOTIFY engineChanged)
    void setEngine(SearchEngine *value);
    SearchEngine *engine() const;

    // The agent's place among its engine's agents (ascending).
    Q_PROPERTY(int sequenceNumber READ sequenceNumber WRITE setSequenceNumber NOTIFY
            sequenceNumberChanged)
    void setSequenceNumber(int value);
    int sequenceNumber() const { return m_sequenceNumber; }

    Q_PROPERTY(int searchResultCount READ searchResultCount WRITE setSearchResultCount NOTIFY
            searchResultCountChanged)
    void setSearchResultCount(int value);
    int searchResultCount() const { return m_searchResultCount; }

    // -1 when none of the agent's results is current.
    Q_PROPERTY(int currentSearchResultIndex READ currentSearchResultIndex WRITE
            setCurrentSearchResultIndex NOTIFY currentSearchResultIndexChanged)
    void setCurrentSearchResultIndex(int value);
    int currentSearchResultIndex() const { return m_currentSearchResultIndex; }

    // Not owned; optional.
    Q_PROPERTY(QQuickTextDocument *textDocument READ textDocument WRITE setTextDocument RESET
            resetTextDocument NOTIFY textDocumentChanged)
    void setTextDocument(QQuickTextDocument *value);
    QQuickTextDocument *textDocument() const { return m_textDocument; }

    // findAll() with the engine's search flags (none without an engine).
    Q_INVOKABLE QJsonArray indexesOf(const QString &of, const QString &in) const;

    // text with the characters from..to (inclusive) in a span of the given colours.
    Q_INVOKABLE static QString createMarkupText(
        const QString &text, int from, int to, const QColor &bg, const QColor &fg);

    // Every occurrence of of in in, left to right and not overlapping, as
    // {"from", "to"} objects ("to" inclusive). SearchEngine::SearchCaseSensitively
    // compares case; SearchEngine::SearchWholeWords accepts a hit only when no
    // letter, digit, mark or underscore stands right before or after it. An
    // empty of finds nothing.
    static QJsonArray findAll(const QString &of, const QString &in, int flags);

    // The same over a document's text, as [start, end) document positions.
    using Range = std::pair<int, int>;
    static QList<Range> findInDocument(
        const QString &of, const QTextDocument *document, int flags);

signals:
    void engineChanged();
    void sequenceNumberChanged();
    void searchResultCountChanged();
    void currentSearchResultIndexChanged();
    void textDocumentChanged();

    // To the owner: search for string now and set searchResultCount.
    void searchRequest(const QString &string);
    void clearSearchRequest();
    // To the owner: show [start, end) as the current hit, or show none.
    void highlightText(int start, int end);
    void clearHighlight();
    void replaceCurrent(const QString &replacementText);
    void replaceAll(const QString &replacementText);
    void aboutToDelete(SearchAgent *agent);

private:
    friend class SearchEngine;

    void resetTextDocument();
    void searchOwnDocument(const QString &string);
    void clearOwnResults();
    // The engine is being destroyed.
    void leaveDestroyedEngine();

    QPointer<SearchEngine> m_engine;
    int m_sequenceNumber = -1;
    int m_searchResultCount = 0;
    int m_currentSearchResultIndex = -1;
    QObjectProperty<QQuickTextDocument> m_textDocument { this, "textDocument" };
    QList<Range> m_ownResults;
};
