#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QTextDocument>
#include <QtQml/qqmlregistration.h>

// Attached to a text edit: answers cursor questions about its document (can the cursor move
// a line up or down, where the document ends), so that editors of lists and forms can move
// between fields with the arrow keys. Attached to anything else it stays empty. GUI thread.
class TextDocument : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use as attached property.")
    QML_ATTACHED(TextDocument)

public:
    explicit TextDocument(QObject *parent = nullptr);
    ~TextDocument() override;

    static TextDocument *qmlAttachedProperties(QObject *object);

    Q_PROPERTY(QQuickTextDocument *quickTextDocument READ quickTextDocument WRITE
            setQuickTextDocument NOTIFY quickTextDocumentChanged)
    void setQuickTextDocument(QQuickTextDocument *value);
    QQuickTextDocument *quickTextDocument() const { return m_quickTextDocument; }

    Q_PROPERTY(QTextDocument *document READ document NOTIFY documentChanged)
    QTextDocument *document() const { return m_document; }

    // Follows the text edit's cursor; -1 when unknown.
    Q_PROPERTY(int cursorPosition READ cursorPosition WRITE setCursorPosition NOTIFY
            cursorPositionChanged)
    void setCursorPosition(int value);
    int cursorPosition() const { return m_cursorPosition; }

    // True without a document or cursor position.
    Q_INVOKABLE bool canGoUp();
    Q_INVOKABLE bool canGoDown();
    // The position of the document's end; 1 without a document.
    Q_INVOKABLE int lastCursorPosition();

signals:
    void quickTextDocumentChanged();
    void documentChanged();
    void cursorPositionChanged();

private slots:
    void updateCursorPositionFromQuickTextEditItem();

private:
    void setDocument(QTextDocument *value);
    bool canMove(int operation);

    int m_cursorPosition = -1;
    QPointer<QTextDocument> m_document;
    QPointer<QQuickTextDocument> m_quickTextDocument;
    QPointer<QQuickItem> m_textEdit;
};
