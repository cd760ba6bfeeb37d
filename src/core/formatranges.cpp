/*
 * Carries text positions and format ranges over from a text to the same text after replacements. A
 * range is moved by mapping its two ends.
 */
#include "formatranges.h"

namespace Utils {

// The replacements must be in ascending order, apart from each other, with positions in the old
// text. If 3 characters at 2 become 1, position 2 stays, 4 becomes 2 + min(2, 1) = 3, and 5
// becomes 5 - 2 = 3.
qsizetype positionAfterReplacements(qsizetype position, const QList<TextReplacement> &replacements)
{
    qsizetype shift = 0;
    for (const TextReplacement &replacement : replacements) {
        if (position <= replacement.position)
            break;
        if (position < replacement.position + replacement.length)
            return replacement.position + shift
                + qMin(position - replacement.position, replacement.replacementLength);
        shift += replacement.replacementLength - replacement.length;
    }
    return position + shift;
}

QList<QTextLayout::FormatRange> formatRangesAfterReplacements(
    const QList<QTextLayout::FormatRange> &ranges, const QList<TextReplacement> &replacements)
{
    if (replacements.isEmpty())
        return ranges;
    QList<QTextLayout::FormatRange> result;
    result.reserve(ranges.size());
    for (QTextLayout::FormatRange range : ranges) {
        const qsizetype start = positionAfterReplacements(range.start, replacements);
        const qsizetype end = positionAfterReplacements(range.start + range.length, replacements);
        // A range whose text was all removed is left out.
        if (end <= start)
            continue;
        range.start = int(start);
        range.length = int(end - start);
        result.append(range);
    }
    return result;
}

} // namespace Utils
