/*
 * Gives highlighting delegates guarded access to their highlighter and a place for per-block
 * state. Formatting calls are forwarded through a QPointer, so without a highlighter they do
 * nothing or return empty values. Per-block state lives in the block's SyntaxHighlighterUserData,
 * keyed by delegate, and is taken out again on destruction.
 */
#include "editing/abstractsyntaxhighlighterdelegate.h"

#include "editing/syntaxhighlighter.h"
#include "editing/syntaxhighlighteruserdata.h"

#include <QTextDocument>

AbstractSyntaxHighlighterDelegate::AbstractSyntaxHighlighterDelegate(QObject *parent)
    : QObject(parent)
    , m_highlighter(qobject_cast<SyntaxHighlighter *>(parent))
{
    // Switching a delegate on or off changes formats already laid down, so the document is
    // highlighted again.
    connect(this, &AbstractSyntaxHighlighterDelegate::enabledChanged, this,
        &AbstractSyntaxHighlighterDelegate::rehighlight);
}

AbstractSyntaxHighlighterDelegate::~AbstractSyntaxHighlighterDelegate()
{
    // The derived part of the object is already destroyed here, so receivers must not rely on its
    // overrides, such as highlightBlock().
    emit aboutToDelete(this);
    // The flag spares delegates that never stored any state the removal.
    if (m_hasBlockData)
        SyntaxHighlighterUserData::removeDelegate(this);
}

void AbstractSyntaxHighlighterDelegate::setEnabled(bool value)
{
    if (m_enabled == value)
        return;
    m_enabled = value;
    emit enabledChanged();
}

void AbstractSyntaxHighlighterDelegate::setHighlighter(SyntaxHighlighter *value)
{
    // Only the pointer changes; highlighting again is left to the caller.
    m_highlighter = value;
}

void AbstractSyntaxHighlighterDelegate::onContentsChange(int position, int charsRemoved, int charsAdded)
{
    Q_UNUSED(position)
    Q_UNUSED(charsRemoved)
    Q_UNUSED(charsAdded)
}

void AbstractSyntaxHighlighterDelegate::onContentsChanged() { }

void AbstractSyntaxHighlighterDelegate::rehighlight()
{
    if (!m_highlighter.isNull())
        m_highlighter->rehighlight();
}

void AbstractSyntaxHighlighterDelegate::rehighlightBlock(const QTextBlock &block)
{
    if (!m_highlighter.isNull())
        m_highlighter->rehighlightBlock(block);
}

QTextBlock AbstractSyntaxHighlighterDelegate::currentBlock() const
{
    return m_highlighter.isNull() ? QTextBlock() : m_highlighter->currentBlock();
}

QTextCharFormat AbstractSyntaxHighlighterDelegate::format(int position) const
{
    return m_highlighter.isNull() ? QTextCharFormat() : m_highlighter->format(position);
}

void AbstractSyntaxHighlighterDelegate::setFormat(int start, int count, const QTextCharFormat &format)
{
    if (!m_highlighter.isNull())
        m_highlighter->setFormat(start, count, format);
}

void AbstractSyntaxHighlighterDelegate::mergeFormat(int start, int count, const QTextCharFormat &format)
{
    if (m_highlighter.isNull())
        return;
    // One character at a time, so that what earlier delegates laid down stays
    // wherever this format is silent.
    const int end = start + count;
    // A negative start is clipped but the end stays put: start -2 with count 5 formats characters
    // 0, 1 and 2.
    for (int i = qMax(start, 0); i < end; ++i) {
        QTextCharFormat merged = m_highlighter->format(i);
        merged.merge(format);
        m_highlighter->setFormat(i, 1, merged);
    }
}

QTextBlockUserData *AbstractSyntaxHighlighterDelegate::currentBlockUserData() const
{
    return blockUserData(currentBlock());
}

bool AbstractSyntaxHighlighterDelegate::setCurrentBlockUserData(QTextBlockUserData *data)
{
    const QTextBlock block = currentBlock();
    SyntaxHighlighterUserData *userData = SyntaxHighlighterUserData::get(block);
    // A valid block implies a highlighter, since currentBlock() returns an invalid block without
    // one; m_highlighter can thus be used below. User data of another kind is left in place, not
    // replaced.
    if (userData == nullptr && block.isValid() && block.userData() == nullptr) {
        userData = new SyntaxHighlighterUserData;
        m_highlighter->setCurrentBlockUserData(userData);
    }
    if (userData == nullptr) {
        // The caller gives up data in either case, so it is deleted here when it cannot be stored.
        delete data;
        return false;
    }
    userData->setDelegateData(this, data);
    m_hasBlockData = true;
    return true;
}

QTextBlockUserData *AbstractSyntaxHighlighterDelegate::blockUserData(const QTextBlock &block) const
{
    const SyntaxHighlighterUserData *userData = SyntaxHighlighterUserData::get(block);
    return userData != nullptr ? userData->delegateData(this) : nullptr;
}

QTextDocument *AbstractSyntaxHighlighterDelegate::document() const
{
    return m_highlighter.isNull() ? nullptr : m_highlighter->document();
}

// Out of line: QPointer needs the complete type, which the header only declares.
SyntaxHighlighter *AbstractSyntaxHighlighterDelegate::highlighter() const
{
    return m_highlighter;
}

#include "moc_abstractsyntaxhighlighterdelegate.cpp"
