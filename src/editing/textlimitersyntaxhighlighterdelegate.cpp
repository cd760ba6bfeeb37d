/*
 * Turns a word or letter limit into one document position and colours what lies after it. A
 * content change or a new limiter runs evaluateLimitPosition(), which hands the text to the
 * limiter, walks a cursor over the document and stores the result through
 * setCursorLimitPosition(). A changed position triggers rehighlight(), and highlightBlock() then
 * just maps the stored position into its block.
 */
#include "editing/textlimitersyntaxhighlighterdelegate.h"

#include "core/color.h"
#include "core/textlimiter.h"

#include <QTextCursor>
#include <QTextDocument>

namespace {

// Where the cursor stands after count successful moves from the start, or -1
// when the end comes first (or no limit is set).
int limitPositionAfterMoves(QTextDocument *document, QTextCursor::MoveOperation move, int count)
{
    if (count <= 0)
        return -1;
    QTextCursor cursor(document);
    int moves = 0;
    while (!cursor.atEnd()) {
        // Reached only while text remains, so a text exactly at the limit is not over it: with
        // count 3, "abcde" gives 3, while "abc" is at its end after three moves and gives -1.
        if (moves >= count)
            return cursor.position();
        if (!cursor.movePosition(move))
            break;
        ++moves;
    }
    return -1;
}

} // namespace

TextLimiterSyntaxHighlighterDelegate::TextLimiterSyntaxHighlighterDelegate(QObject *parent)
    : AbstractSyntaxHighlighterDelegate(parent)
    , m_textLimiter(new TextLimiter(this))
{
    connect(this, &TextLimiterSyntaxHighlighterDelegate::cursorLimitPositionChanged, this,
        &TextLimiterSyntaxHighlighterDelegate::rehighlight);
}

TextLimiterSyntaxHighlighterDelegate::~TextLimiterSyntaxHighlighterDelegate() = default;

void TextLimiterSyntaxHighlighterDelegate::setTextLimiter(TextLimiter *value)
{
    if (m_textLimiter == value)
        return;
    // Deletes a limiter made here, recognised by its parent; one with another parent is left
    // alone.
    if (!m_textLimiter.isNull() && m_textLimiter->parent() == this)
        m_textLimiter->deleteLater();
    m_textLimiter = value != nullptr ? value : new TextLimiter(this);
    emit textLimiterChanged();
    evaluateLimitPosition();
}

void TextLimiterSyntaxHighlighterDelegate::setBackgroundColor(const QColor &value)
{
    if (m_backgroundColor == value)
        return;
    m_backgroundColor = value;
    emit backgroundColorChanged();
    rehighlight();
}

void TextLimiterSyntaxHighlighterDelegate::setTextColor(const QColor &value)
{
    if (m_textColor == value)
        return;
    m_textColor = value;
    emit textColorChanged();
    rehighlight();
}

void TextLimiterSyntaxHighlighterDelegate::onContentsChanged()
{
    evaluateLimitPosition();
}

void TextLimiterSyntaxHighlighterDelegate::evaluateLimitPosition()
{
    // The QPointer clears itself when a limiter owned elsewhere is destroyed, so a replacement is
    // made before use.
    if (m_textLimiter.isNull())
        m_textLimiter = new TextLimiter(this);

    QTextDocument *doc = document();
    if (doc == nullptr || doc->isEmpty()) {
        m_textLimiter->setText(QString());
        setCursorLimitPosition(-1);
        return;
    }

    m_textLimiter->setText(doc->toPlainText());
    // A count of 0 means no limit of that kind.
    const int letterPosition = limitPositionAfterMoves(
        doc, QTextCursor::NextCharacter, m_textLimiter->maxLetterCount());
    const int wordPosition
        = limitPositionAfterMoves(doc, QTextCursor::NextWord, m_textLimiter->maxWordCount());

    int position = -1;
    switch (m_textLimiter->mode()) {
    case TextLimiter::LowerOfWordAndLetterCount:
        // With both limits exceeded the earlier position counts: 25 for 40 and 25. Otherwise at
        // least one is -1, and qMax picks the other, or -1 when neither is exceeded.
        if (letterPosition >= 0 && wordPosition >= 0)
            position = qMin(letterPosition, wordPosition);
        else
            position = qMax(letterPosition, wordPosition);
        break;
    case TextLimiter::MatchWordCountOnly:
        position = wordPosition;
        break;
    case TextLimiter::MatchLetterCountOnly:
        position = letterPosition;
        break;
    }
    setCursorLimitPosition(position);
}

void TextLimiterSyntaxHighlighterDelegate::setCursorLimitPosition(int value)
{
    if (m_cursorLimitPosition == value)
        return;
    m_cursorLimitPosition = value;
    emit cursorLimitPositionChanged();
}

void TextLimiterSyntaxHighlighterDelegate::highlightBlock(const QString &text)
{
    if (m_cursorLimitPosition < 0)
        return;
    // With the limit at 120, a block starting at 100 is coloured from its character 20, and one
    // starting at 200 from 0, as -80 is clamped. A block that ends before the limit leaves at the
    // next check.
    const int from = qMax(m_cursorLimitPosition - currentBlock().position(), 0);
    if (from >= text.length())
        return;

    QTextCharFormat format;
    if (m_textColor.alpha() > 0)
        format.setForeground(Utils::Color::transform(m_textColor));
    if (m_backgroundColor.alpha() > 0)
        format.setBackground(Utils::Color::transform(m_backgroundColor));
    if (!format.isEmpty())
        mergeFormat(from, int(text.length()) - from, format);
}

#include "moc_textlimitersyntaxhighlighterdelegate.cpp"
