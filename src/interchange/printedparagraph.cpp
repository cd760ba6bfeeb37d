/*
 * Moves the character formats of a screenplay paragraph onto the text as it is printed. The
 * constructor for a SceneElement works out from the element's type how printing altered the text,
 * has mapRanges() shift the ranges and then normalized() order them and fill the gaps. The other
 * constructor takes ranges that already fit and only normalizes them. mid() cuts pieces out of the
 * finished list and needs no second pass, since cutting an ordered list without gaps leaves it
 * ordered and without gaps.
 */
#include "interchange/printedparagraph.h"

#include "model/screenplay/sceneelement.h"

#include <algorithm>

namespace {

// For every position 0..raw.length() of the raw text, the position in its
// upper-cased form; upper-casing can turn one character into several.
QList<int> printedParagraphUpperCasePositions(const QString &raw, int upperLength)
{
    // Has one entry more than the text has characters, so the end of a range can be looked up too.
    // For "aßb", printed as "ASSB", the table is 0, 1, 3, 4.
    QList<int> positions(raw.length() + 1, 0);
    int printed = 0;
    int i = 0;
    while (i < raw.length()) {
        // A surrogate pair is upper-cased as one unit, because half a pair has no case mapping.
        // Both halves get the same printed position.
        const int width = (raw.at(i).isHighSurrogate() && i + 1 < raw.length()) ? 2 : 1;
        for (int k = 0; k < width; ++k)
            positions[i + k] = printed;
        printed += raw.mid(i, width).toUpper().length();
        i += width;
    }
    positions[raw.length()] = printed;
    if (printed != upperLength) {
        // Not a per-character casing: fall back to the plain positions.
        for (int k = 0; k <= raw.length(); ++k)
            positions[k] = qMin(k, upperLength);
    }
    return positions;
}

} // namespace

PrintedParagraph::PrintedParagraph(
    const QString &text, const QList<QTextLayout::FormatRange> &formats)
    : m_text(text)
    , m_formats(formats.isEmpty() ? QList<QTextLayout::FormatRange>()
                                  : normalized(formats, int(text.length())))
    , m_hasFormats(!formats.isEmpty())
{
}

PrintedParagraph::PrintedParagraph(const SceneElement *element)
{
    // A null element gives an empty paragraph without formats.
    if (element == nullptr)
        return;

    const QString raw = element->text();
    m_text = element->formattedText();

    const QList<QTextLayout::FormatRange> rawRanges = element->textFormats();
    // Without stored ranges formats() stays empty; no gap range is made for the whole text.
    m_hasFormats = !rawRanges.isEmpty();
    if (!m_hasFormats)
        return;

    bool upperCased = false;
    int prefixLength = 0;
    switch (element->type()) {
    case SceneElement::Character:
    case SceneElement::Heading:
    case SceneElement::Shot:
    case SceneElement::Transition:
        upperCased = true;
        break;
    case SceneElement::Parenthetical:
        // "softly" is printed as "(softly)", which moves its characters by one. A raw text that
        // already opens with a bracket is not shifted.
        prefixLength = raw.startsWith(QLatin1Char('(')) ? 0 : 1;
        break;
    default:
        break;
    }

    m_formats = normalized(
        mapRanges(raw, m_text, prefixLength, upperCased, rawRanges), int(m_text.length()));
}

QList<QTextLayout::FormatRange> PrintedParagraph::mapRanges(const QString &rawText,
    const QString &printedText, int prefixLength, bool upperCased,
    const QList<QTextLayout::FormatRange> &rawRanges)
{
    const int rawLength = int(rawText.length());
    const int printedLength = int(printedText.length());
    // The caller's prefix length is checked against the printed text. If the raw text is not found
    // there, positions are counted from the start.
    const QString core = upperCased ? rawText.toUpper() : rawText;
    if (printedText.mid(prefixLength, core.length()) != core)
        prefixLength = 0;

    // The table is needed only when upper-casing changed the length; otherwise positions match one
    // to one.
    const QList<int> corePositions = (upperCased && core.length() != rawText.length())
        ? printedParagraphUpperCasePositions(rawText, int(core.length()))
        : QList<int>();
    const auto printedPosition = [&](int rawPosition) {
        const int inCore = corePositions.isEmpty() ? rawPosition : corePositions.at(rawPosition);
        return qBound(0, prefixLength + inCore, printedLength);
    };

    QList<QTextLayout::FormatRange> result;
    result.reserve(rawRanges.size());
    for (const QTextLayout::FormatRange &range : rawRanges) {
        const int from = qBound(0, range.start, rawLength);
        const int to = qBound(0, range.start + range.length, rawLength);
        if (from >= to)
            continue;

        QTextLayout::FormatRange mapped;
        mapped.format = range.format;
        // A range that touches an end of the raw text is stretched to that end of the printed
        // text. For "softly" printed as "(softly)", 0..6 becomes 0..8 and takes in both brackets,
        // while 2..4 becomes 3..5.
        mapped.start = from == 0 ? 0 : printedPosition(from);
        const int end = to == rawLength ? printedLength : printedPosition(to);
        mapped.length = end - mapped.start;
        if (mapped.length > 0)
            result.append(mapped);
    }
    return result;
}

QList<QTextLayout::FormatRange> PrintedParagraph::normalized(
    QList<QTextLayout::FormatRange> ranges, int textLength)
{
    // The sort is stable, so of two ranges with the same start the one given first keeps the
    // shared characters.
    std::stable_sort(ranges.begin(), ranges.end(),
        [](const QTextLayout::FormatRange &a, const QTextLayout::FormatRange &b) {
            return a.start < b.start;
        });

    QList<QTextLayout::FormatRange> result;
    int covered = 0;
    const auto addGap = [&result](int from, int to) {
        QTextLayout::FormatRange gap;
        gap.start = from;
        gap.length = to - from;
        result.append(gap);
    };

    for (QTextLayout::FormatRange range : std::as_const(ranges)) {
        // An overlap goes to the earlier range. In a text of 10 characters, 2..6 and 4..8 come out
        // as gap 0..2, then 2..6, 6..8 and gap 8..10.
        int from = qBound(0, range.start, textLength);
        const int to = qBound(0, range.start + range.length, textLength);
        if (from < covered)
            from = covered;
        if (from >= to)
            continue;
        if (from > covered)
            addGap(covered, from);
        range.start = from;
        range.length = to - from;
        result.append(range);
        covered = to;
    }
    if (covered < textLength)
        addGap(covered, textLength);
    return result;
}

PrintedParagraph PrintedParagraph::mid(int start, int length) const
{
    PrintedParagraph piece;
    start = qBound(0, start, int(m_text.length()));
    length = qBound(0, length, int(m_text.length()) - start);
    piece.m_text = m_text.mid(start, length);
    // Taken from the whole paragraph, so a piece made only of gap ranges still reports true.
    piece.m_hasFormats = m_hasFormats;

    for (QTextLayout::FormatRange range : m_formats) {
        const int from = qMax(range.start, start);
        const int to = qMin(range.start + range.length, start + length);
        if (from >= to)
            continue;
        // Positions are counted from the start of the piece: mid(3, 4) turns 0..4 and 4..10 into
        // 0..1 and 1..4.
        range.start = from - start;
        range.length = to - from;
        piece.m_formats.append(range);
    }
    return piece;
}
