#pragma once

#include <QList>
#include <QTextLayout>

namespace Utils {

// length characters of a text at position replaced by replacementLength others.
struct TextReplacement
{
    qsizetype position = 0;
    qsizetype length = 0;
    qsizetype replacementLength = 0;
};

// Where a position of a text lands once the replacements (ascending, not
// overlapping) were made: behind a replaced span it moves by the difference of
// the lengths, inside one it is clipped to the new text.
qsizetype positionAfterReplacements(
    qsizetype position, const QList<TextReplacement> &replacements);

// The format ranges of the text, kept on the same words after the
// replacements; ranges left without characters are dropped.
QList<QTextLayout::FormatRange> formatRangesAfterReplacements(
    const QList<QTextLayout::FormatRange> &ranges, const QList<TextReplacement> &replacements);

} // namespace Utils
