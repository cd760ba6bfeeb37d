/*
 * Runs a set of delegates over a text document through Qt's highlighter machinery. A document
 * comes in through the constructor or setTextDocument(), and its change signals are connected here
 * and passed on to the delegates. m_delegates keeps the order of addition and serves the QML list;
 * m_sortedDelegates is the copy in running order, rebuilt by sortDelegates() whenever
 * delegateCountChanged is emitted. Adding and forgetting a delegate must therefore end with that
 * signal, or the formatting and forwarding loops would work from an outdated list.
 */
#include "editing/syntaxhighlighter.h"

#include "editing/abstractsyntaxhighlighterdelegate.h"

#include <QQuickItem>
#include <QTextDocument>

#include <algorithm>

SyntaxHighlighter::SyntaxHighlighter(QObject *parent)
    : QSyntaxHighlighter(parent)
{
    // Connected before anything outside can connect, so the running order is up to date when other
    // listeners hear of the new count.
    connect(this, &SyntaxHighlighter::delegateCountChanged, this, &SyntaxHighlighter::sortDelegates);

    if (parent == nullptr)
        return;
    // QQuickTextEdit is not a public Qt class, so it is recognised by name, its document is read
    // as a property and its signal is connected by string.
    if (parent->inherits("QQuickTextEdit")) {
        setTextDocument(parent->property("textDocument").value<QQuickTextDocument *>());
        connect(parent, SIGNAL(fontChanged(QFont)), this, SLOT(rehighlight()));
    } else if (auto *document = qobject_cast<QTextDocument *>(parent)) {
        // A bare QTextDocument has no QQuickTextDocument around it, so attachDocument() is
        // bypassed and the textDocument property stays null.
        setDocument(document);
        onDocumentAttached(document);
    } else if (auto *textDocument = qobject_cast<QQuickTextDocument *>(parent)) {
        setTextDocument(textDocument);
    }
    if (auto *item = qobject_cast<QQuickItem *>(parent)) {
        connect(item, &QQuickItem::widthChanged, this, &SyntaxHighlighter::rehighlight);
        connect(item, &QQuickItem::heightChanged, this, &SyntaxHighlighter::rehighlight);
    }
}

SyntaxHighlighter::~SyntaxHighlighter()
{
    // Leaving the document reformats it, which announces a change; that must
    // not reach this object once its members are gone.
    for (const QMetaObject::Connection &connection : std::as_const(m_documentConnections))
        disconnect(connection);
    m_documentConnections.clear();
    setDocument(nullptr);

    // Delegates that outlive the highlighter must not call back into it.
    const QList<AbstractSyntaxHighlighterDelegate *> delegates = m_delegates;
    for (AbstractSyntaxHighlighterDelegate *delegate : delegates) {
        // Delegates that are children of this object are deleted later, by the QObject destructor;
        // their aboutToDelete must not reach forgetDelegate() by then.
        disconnect(delegate, nullptr, this, nullptr);
        delegate->setHighlighter(nullptr);
    }
}

// The attached object becomes the parent, so the highlighter is deleted with it and the
// constructor can take its document from it.
SyntaxHighlighter *SyntaxHighlighter::qmlAttachedProperties(QObject *object)
{
    return new SyntaxHighlighter(object);
}

void SyntaxHighlighter::setTextDocument(QQuickTextDocument *value)
{
    if (m_textDocument == value)
        return;
    // Stored before attachDocument() emits textDocumentChanged, so that listeners read the new
    // value.
    m_textDocument = value;
    attachDocument(value != nullptr ? value->textDocument() : nullptr);
}

void SyntaxHighlighter::resetTextDocument()
{
    // Runs when the text document is gone; m_textDocument is already null.
    m_textDocument = nullptr;
    // Called directly because setTextDocument(nullptr) would find the property already null and
    // return, leaving the old connections in the list.
    attachDocument(nullptr);
}

void SyntaxHighlighter::attachDocument(QTextDocument *document)
{
    // The old connections go before setDocument(), because leaving a document reformats it and the
    // delegates would be told of that change.
    for (const QMetaObject::Connection &connection : std::as_const(m_documentConnections))
        disconnect(connection);
    m_documentConnections.clear();

    setDocument(document);
    if (document != nullptr)
        onDocumentAttached(document);

    emit textDocumentChanged();
    // Attaching is not an edit, so the delegates are told here that the contents differ; this
    // happens for a null document too.
    onDocumentContentsChanged();
}

void SyntaxHighlighter::onDocumentAttached(QTextDocument *document)
{
    // The highlighter holds the connections and forwards them to the delegates
    // it has at the time, so that delegates added later see the edits too.
    m_documentConnections.append(connect(document, &QTextDocument::contentsChange, this,
        &SyntaxHighlighter::onDocumentContentsChange));
    m_documentConnections.append(connect(document, &QTextDocument::contentsChanged, this,
        &SyntaxHighlighter::onDocumentContentsChanged));
    document->setUndoRedoEnabled(m_textDocumentUndoRedoEnabled);
}

void SyntaxHighlighter::setTextDocumentUndoRedoEnabled(bool value)
{
    if (m_textDocumentUndoRedoEnabled == value)
        return;
    // The value is kept even without a document; onDocumentAttached() applies it to the next one.
    m_textDocumentUndoRedoEnabled = value;
    if (QTextDocument *doc = document())
        doc->setUndoRedoEnabled(value);
    emit textDocumentUndoRedoEnabledChanged();
}

QQmlListProperty<AbstractSyntaxHighlighterDelegate> SyntaxHighlighter::delegates()
{
    // The list functions are static and reach the highlighter through list->object. QML appends
    // and clears thus go through addDelegate() and clearDelegates() and follow the same rules as
    // calls from C++.
    return QQmlListProperty<AbstractSyntaxHighlighterDelegate>(this, nullptr,
        &SyntaxHighlighter::appendDelegate, &SyntaxHighlighter::delegateListCount,
        &SyntaxHighlighter::delegateListAt, &SyntaxHighlighter::clearDelegateList);
}

void SyntaxHighlighter::addDelegate(AbstractSyntaxHighlighterDelegate *delegate)
{
    if (delegate == nullptr || m_delegates.contains(delegate))
        return;

    m_delegates.append(delegate);
    delegate->setHighlighter(this);
    // A delegate made by QML keeps the parent it has; one without a parent, or not made by QML,
    // becomes a child and is deleted with the highlighter.
    if (delegate->parent() == nullptr || !delegate->isCreatedByQml())
        delegate->setParent(this);
    connect(delegate, &AbstractSyntaxHighlighterDelegate::aboutToDelete, this,
        &SyntaxHighlighter::forgetDelegate);
    // Called directly, since the delegate enters m_sortedDelegates only with the signal below and
    // has missed earlier changes.
    delegate->onContentsChanged();
    emit delegateCountChanged();
}

void SyntaxHighlighter::removeDelegate(AbstractSyntaxHighlighterDelegate *delegate)
{
    if (!m_delegates.contains(delegate))
        return;
    // forgetDelegate() does not delete, so the delegate can still be asked for its parent
    // afterwards. Deletion waits for the event loop, in case the delegate's own code is still
    // running.
    forgetDelegate(delegate);
    if (delegate->parent() == this && !delegate->isCreatedByQml())
        delegate->deleteLater();
}

// Shared by removeDelegate() and the aboutToDelete signal; a delegate that is not in the list is
// ignored.
void SyntaxHighlighter::forgetDelegate(AbstractSyntaxHighlighterDelegate *delegate)
{
    const qsizetype index = m_delegates.indexOf(delegate);
    if (index < 0)
        return;
    delegate->setHighlighter(nullptr);
    // Without this, a delegate removed and added again would be connected twice.
    disconnect(delegate, &AbstractSyntaxHighlighterDelegate::aboutToDelete, this,
        &SyntaxHighlighter::forgetDelegate);
    m_delegates.removeAt(index);
    emit delegateCountChanged();
}

AbstractSyntaxHighlighterDelegate *SyntaxHighlighter::delegateAt(int index) const
{
    return index >= 0 && index < m_delegates.size() ? m_delegates.at(index) : nullptr;
}

void SyntaxHighlighter::clearDelegates()
{
    // Each pass takes the first delegate out of m_delegates, which is what ends the loop.
    while (!m_delegates.isEmpty())
        removeDelegate(m_delegates.constFirst());
}

AbstractSyntaxHighlighterDelegate *SyntaxHighlighter::findDelegate(
    const QString &className, const QString &objectName) const
{
    const QByteArray name = className.toLatin1();
    for (AbstractSyntaxHighlighterDelegate *delegate : m_delegates) {
        // inherits() compares C++ class names and accepts base classes, so "QObject" with an empty
        // objectName finds the first delegate.
        if (delegate->inherits(name.constData())
            && (objectName.isEmpty() || delegate->objectName() == objectName))
            return delegate;
    }
    return nullptr;
}

AbstractSyntaxHighlighterDelegate *SyntaxHighlighter::findDelegate(const QString &className) const
{
    return findDelegate(className, QString());
}

void SyntaxHighlighter::highlightBlock(const QString &text)
{
    // The local copy keeps the loop's list unchanged if a delegate adds or removes delegates
    // meanwhile.
    const QList<AbstractSyntaxHighlighterDelegate *> delegates = m_sortedDelegates;
    for (AbstractSyntaxHighlighterDelegate *delegate : delegates) {
        // A disabled delegate is skipped here but still receives the contents notifications below,
        // so it can follow the text while it is off.
        if (delegate->isEnabled())
            delegate->highlightBlock(text);
    }
}

void SyntaxHighlighter::sortDelegates()
{
    m_sortedDelegates = m_delegates;
    // Lower sortOrder runs first, and the stable sort keeps equal ones in order of addition: A(5),
    // B(0), C(5) run as B, A, C.
    std::stable_sort(m_sortedDelegates.begin(), m_sortedDelegates.end(),
        [](const AbstractSyntaxHighlighterDelegate *a, const AbstractSyntaxHighlighterDelegate *b) {
            return a->sortOrder() < b->sortOrder();
        });
}

void SyntaxHighlighter::onDocumentContentsChange(int position, int charsRemoved, int charsAdded)
{
    const QList<AbstractSyntaxHighlighterDelegate *> delegates = m_sortedDelegates;
    for (AbstractSyntaxHighlighterDelegate *delegate : delegates)
        delegate->onContentsChange(position, charsRemoved, charsAdded);
}

void SyntaxHighlighter::onDocumentContentsChanged()
{
    const QList<AbstractSyntaxHighlighterDelegate *> delegates = m_sortedDelegates;
    for (AbstractSyntaxHighlighterDelegate *delegate : delegates)
        delegate->onContentsChanged();
}

void SyntaxHighlighter::appendDelegate(QQmlListProperty<AbstractSyntaxHighlighterDelegate> *list,
    AbstractSyntaxHighlighterDelegate *delegate)
{
    static_cast<SyntaxHighlighter *>(list->object)->addDelegate(delegate);
}

qsizetype SyntaxHighlighter::delegateListCount(QQmlListProperty<AbstractSyntaxHighlighterDelegate> *list)
{
    return static_cast<SyntaxHighlighter *>(list->object)->m_delegates.size();
}

AbstractSyntaxHighlighterDelegate *SyntaxHighlighter::delegateListAt(
    QQmlListProperty<AbstractSyntaxHighlighterDelegate> *list, qsizetype index)
{
    return static_cast<SyntaxHighlighter *>(list->object)->delegateAt(int(index));
}

void SyntaxHighlighter::clearDelegateList(QQmlListProperty<AbstractSyntaxHighlighterDelegate> *list)
{
    static_cast<SyntaxHighlighter *>(list->object)->clearDelegates();
}

#include "moc_syntaxhighlighter.cpp"
