/*
 * Recomputes the limited text, the counts and the limit flag whenever the text changes. The cut is
 * made on the simplified text, and the results go out through the setters.
 */
#include "core/textlimiter.h"

TextLimiter::TextLimiter(QObject *parent)
    : AbstractTextLimiter(parent)
{
    connect(this, &TextLimiter::textChanged, this, &TextLimiter::evaluateLimits);
}

TextLimiter::~TextLimiter() = default;

void TextLimiter::setText(const QString &value)
{
    if (m_text == value)
        return;
    m_text = value;
    emit textChanged();
}

void TextLimiter::setLimitedText(const QString &value)
{
    if (m_limitedText == value)
        return;
    m_limitedText = value;
    emit limitedTextChanged();
}

void TextLimiter::evaluateLimits()
{
    const QString simplified = m_text.simplified();
    if (simplified.isEmpty()) {
        setLimitedText(simplified);
        setWordCount(0);
        setLetterCount(0);
        setLimitReached(false);
        return;
    }

    QString limited = simplified;
    // The letter limit is applied to what the word limit left, so with both active the shorter
    // result wins.
    if (maxWordCount() > 0 && (mode() == LowerOfWordAndLetterCount || mode() == MatchWordCountOnly))
        limited = limited.left(wordsLength(limited, maxWordCount()));
    if (maxLetterCount() > 0
        && (mode() == LowerOfWordAndLetterCount || mode() == MatchLetterCountOnly))
        limited = limited.left(lettersLength(limited, maxLetterCount()));

    const QString &counted = countMode() == CountInLimitedText ? limited : simplified;
    setLimitedText(limited);
    setWordCount(countWords(counted));
    setLetterCount(countLetters(counted));
    // Compared with the simplified text, so dropped white space alone does not count as reaching
    // the limit.
    setLimitReached(limited != simplified);
}

#include "moc_textlimiter.cpp"
