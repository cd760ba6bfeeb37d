/*
 * Counts and cuts text with Qt's text boundary finder and holds the settings and results of a
 * limiter. The setters store a value and then emit its change signal; the signals of the four
 * settings run evaluateLimits(), which a subclass implements. The static functions all go through
 * two helpers that differ only in the boundary type passed to them.
 */
#include "core/abstracttextlimiter.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

int textLimiterCount(QTextBoundaryFinder::BoundaryType type, const QString &text)
{
    QTextBoundaryFinder finder(type, text);
    int count = 0;
    qsizetype position = finder.position();
    while (position >= 0 && position < text.length()) {
        // Boundaries also fall at the ends of items, so only those that start one count: "Hello,
        // world" gives words at 0 and 7, so 2.
        if (finder.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem))
            ++count;
        position = finder.toNextBoundary();
    }
    return count;
}

// Walks from boundary to boundary and returns the end of the item numbered count, without the
// blanks after it. For words in "one two three" and count 2, the item at 0 ends at 3, the one at 4
// ends at 7, and 7 is returned. Empty text gives -1; a count of 0, or one above the number of
// items, gives the whole length.
int textLimiterCut(QTextBoundaryFinder::BoundaryType type, const QString &text, int count)
{
    if (text.isEmpty())
        return -1;
    QTextBoundaryFinder finder(type, text);
    int items = 0;
    qsizetype position = finder.position();
    while (position >= 0 && position < text.length()) {
        const bool startsItem
            = finder.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem);
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return int(text.length() - 1);
        position = next;
        if (startsItem && ++items == count)
            break;
    }
    return int(position);
}

} // namespace

AbstractTextLimiter::AbstractTextLimiter(QObject *parent)
    : QObject(parent)
{
    // The call is virtual, so these connections reach the subclass's evaluation.
    connect(this, &AbstractTextLimiter::modeChanged, this, &AbstractTextLimiter::evaluateLimits);
    connect(this, &AbstractTextLimiter::maxWordCountChanged, this,
        &AbstractTextLimiter::evaluateLimits);
    connect(this, &AbstractTextLimiter::maxLetterCountChanged, this,
        &AbstractTextLimiter::evaluateLimits);
    connect(this, &AbstractTextLimiter::countModeChanged, this,
        &AbstractTextLimiter::evaluateLimits);
}

AbstractTextLimiter::~AbstractTextLimiter() = default;

void AbstractTextLimiter::setMode(Mode value)
{
    if (m_mode == value)
        return;
    // Stored before the signal, because the evaluation it starts must find the new value.
    m_mode = value;
    emit modeChanged();
}

void AbstractTextLimiter::setMaxWordCount(int value)
{
    if (m_maxWordCount == value)
        return;
    m_maxWordCount = std::max(0, value);
    emit maxWordCountChanged();
}

void AbstractTextLimiter::setMaxLetterCount(int value)
{
    if (m_maxLetterCount == value)
        return;
    m_maxLetterCount = std::max(0, value);
    emit maxLetterCountChanged();
}

void AbstractTextLimiter::setCountMode(CountMode value)
{
    if (m_countMode == value)
        return;
    m_countMode = value;
    emit countModeChanged();
}

// A result, not a setting: its signal starts no evaluation, so an evaluation can set it without
// calling itself again.
void AbstractTextLimiter::setLetterCount(int value)
{
    if (m_letterCount == value)
        return;
    m_letterCount = value;
    emit letterCountChanged();
}

void AbstractTextLimiter::setWordCount(int value)
{
    if (m_wordCount == value)
        return;
    m_wordCount = value;
    emit wordCountChanged();
}

void AbstractTextLimiter::setLimitReached(bool value)
{
    if (m_limitReached == value)
        return;
    m_limitReached = value;
    emit limitReachedChanged();
}

int AbstractTextLimiter::countWords(const QString &text)
{
    return textLimiterCount(QTextBoundaryFinder::Word, text);
}

int AbstractTextLimiter::countLetters(const QString &text)
{
    return textLimiterCount(QTextBoundaryFinder::Grapheme, text);
}

int AbstractTextLimiter::wordsLength(const QString &text, int count)
{
    return textLimiterCut(QTextBoundaryFinder::Word, text, count);
}

int AbstractTextLimiter::lettersLength(const QString &text, int count)
{
    return textLimiterCut(QTextBoundaryFinder::Grapheme, text, count);
}

#include "moc_abstracttextlimiter.cpp"
