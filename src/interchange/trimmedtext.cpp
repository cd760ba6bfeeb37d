/*
 * Finds the span from first to end that is kept, fits each format range to it, and cuts the text
 * last, so the ranges are compared in the offsets they came in.
 */
#include "interchange/trimmedtext.h"

void Interchange::trimWithFormats(QString &text, QList<QTextLayout::FormatRange> &formats)
{
    qsizetype first = 0;
    while (first < text.size() && text.at(first).isSpace())
        ++first;
    qsizetype end = text.size();
    while (end > first && text.at(end - 1).isSpace())
        --end;
    // Most paragraphs come trimmed and without formats.
    if (formats.isEmpty() && first == 0 && end == text.size() && !text.isEmpty())
        return;

    QList<QTextLayout::FormatRange> kept;
    kept.reserve(formats.size());
    for (QTextLayout::FormatRange range : formats) {
        // With first 2 and end 7, a range at 0 of length 4 covers 2 to 4 and is stored as start 0,
        // length 2.
        const qsizetype from = qMax(qsizetype(range.start), first);
        const qsizetype to = qMin(qsizetype(range.start) + qMax(range.length, 0), end);
        if (to <= from)
            continue;
        range.start = int(from - first);
        range.length = int(to - from);
        kept.append(range);
    }

    text = text.mid(first, end - first);
    formats = kept;
}
