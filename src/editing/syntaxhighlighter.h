#pragma once

#include "core/qobjectproperty.h"

#include <QList>
#include <QQmlListProperty>
#include <QQuickTextDocument>
#include <QSyntaxHighlighter>
#include <QtQml/qqmlregistration.h>

class AbstractSyntaxHighlighterDelegate;
Q_MOC_INCLUDE("editing/abstractsyntaxhighlighterdelegate.h")

// A highlighter for QML text editors (other than the scene editor, whose
// binder formats by itself) that formats nothing on its own: it runs its
// delegates, sorted by their sortOrder, over every block Qt asks it to format,
// and forwards the document's contentsChange and contentsChanged to them.
// Attached to a TextEdit (SyntaxHighlighter.delegates: [...]) it follows the
// editor's document and re-highlights when the editor's font or size changes;
// made as a plain element it gets its document through textDocument. It owns
// the delegates it adopts (those not made by QML), never the document.
// GUI thread only.
class SyntaxHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
    QML_ELEMENT
    QML_ATTACHED(SyntaxHighlighter)
    Q_CLASSINFO("DefaultProperty", "delegates")

public:
    explicit SyntaxHighlighter(QObject *parent = nullptr);
    ~SyntaxHighlighter() override;

    static SyntaxHighlighter *qmlAttachedProperties(QObject *object);

    Q_PROPERTY(QQuickTextDocument *textDocument READ textDocument WRITE setTextDocument RESET
            resetTextDocument NOTIFY textDocumentChanged)
    void setTextDocument(QQuickTextDocument *value);
    QQuickTextDocument *textDocument() const { return m_textDocument; }

    // Applied to every document met; the document's own undo is off by default.
    Q_PROPERTY(bool textDocumentUndoRedoEnabled READ isTextDocumentUndoRedoEnabled WRITE
            setTextDocumentUndoRedoEnabled NOTIFY textDocumentUndoRedoEnabledChanged)
    void setTextDocumentUndoRedoEnabled(bool value);
    bool isTextDocumentUndoRedoEnabled() const { return m_textDocumentUndoRedoEnabled; }

    Q_PROPERTY(QQmlListProperty<AbstractSyntaxHighlighterDelegate> delegates READ delegates)
    QQmlListProperty<AbstractSyntaxHighlighterDelegate> delegates();

    Q_PROPERTY(int delegateCount READ delegateCount NOTIFY delegateCountChanged)
    int delegateCount() const { return int(m_delegates.size()); }

    // Appends a delegate (ignoring null and one already added); it sees the
    // document at once, and the blocks formatted from now on.
    Q_INVOKABLE void addDelegate(AbstractSyntaxHighlighterDelegate *delegate);
    Q_INVOKABLE void removeDelegate(AbstractSyntaxHighlighterDelegate *delegate);
    Q_INVOKABLE AbstractSyntaxHighlighterDelegate *delegateAt(int index) const;
    Q_INVOKABLE void clearDelegates();
    // The first delegate, in order of addition, that inherits className and,
    // when objectName is not empty, has that object name.
    Q_INVOKABLE AbstractSyntaxHighlighterDelegate *findDelegate(
        const QString &className, const QString &objectName) const;
    Q_INVOKABLE AbstractSyntaxHighlighterDelegate *findDelegate(const QString &className) const;

    // The delegates in the order they run.
    QList<AbstractSyntaxHighlighterDelegate *> sortedDelegates() const { return m_sortedDelegates; }

signals:
    void textDocumentChanged();
    void textDocumentUndoRedoEnabledChanged();
    void delegateCountChanged();

protected:
    void highlightBlock(const QString &text) override;

private:
    friend class AbstractSyntaxHighlighterDelegate;

    void resetTextDocument();
    void attachDocument(QTextDocument *document);
    void onDocumentAttached(QTextDocument *document);
    // Takes a delegate out of the list without deleting it.
    void forgetDelegate(AbstractSyntaxHighlighterDelegate *delegate);
    void sortDelegates();
    void onDocumentContentsChange(int position, int charsRemoved, int charsAdded);
    void onDocumentContentsChanged();

    static void appendDelegate(QQmlListProperty<AbstractSyntaxHighlighterDelegate> *list,
        AbstractSyntaxHighlighterDelegate *delegate);
    static qsizetype delegateListCount(QQmlListProperty<AbstractSyntaxHighlighterDelegate> *list);
    static AbstractSyntaxHighlighterDelegate *delegateListAt(
        QQmlListProperty<AbstractSyntaxHighlighterDelegate> *list, qsizetype index);
    static void clearDelegateList(QQmlListProperty<AbstractSyntaxHighlighterDelegate> *list);

    bool m_textDocumentUndoRedoEnabled = false;
    QObjectProperty<QQuickTextDocument> m_textDocument { this, "textDocument" };
    QList<AbstractSyntaxHighlighterDelegate *> m_delegates;
    QList<AbstractSyntaxHighlighterDelegate *> m_sortedDelegates;
    QList<QMetaObject::Connection> m_documentConnections;
};
