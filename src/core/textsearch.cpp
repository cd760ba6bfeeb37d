/*
 * Scans a text for a string with repeated indexOf calls, filtering the hits by their neighbouring
 * characters when whole words are wanted; findAll repackages the ranges of findRanges as JSON.
 */
#include "core/textsearch.h"

#include <QJsonObject>

namespace Utils::TextSearch {

namespace {

bool isWordCharacter(QChar ch)
{
    return ch.isLetterOrNumber() || ch.isMark() || ch == u'_';
}

} // namespace

QList<Range> findRanges(const QString &of, const QString &in, int flags)
{
    QList<Range> ranges;
    // An empty string would match without advancing from, and the loop would not end.
    if (of.isEmpty())
        return ranges;

    const Qt::CaseSensitivity cs
        = (flags & CaseSensitively) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const bool wholeWords = (flags & WholeWords) != 0;

    qsizetype from = 0;
    while (from <= in.length() - of.length()) {
        const qsizetype hit = in.indexOf(of, from, cs);
        if (hit < 0)
            break;
        const qsizetype after = hit + of.length();
        // Searching "a a" in "ba a a" as whole words rejects the hit at 1 because of the b, goes
        // on from 2 and accepts [3, 6).
        const bool whole = !wholeWords
            || ((hit == 0 || !isWordCharacter(in.at(hit - 1)))
                && (after >= in.length() || !isWordCharacter(in.at(after))));
        if (whole) {
            ranges.append({ int(hit), int(after) });
            from = after;
        } else {
            // A whole word may still begin inside a rejected hit.
            from = hit + 1;
        }
    }
    return ranges;
}

QJsonArray findAll(const QString &of, const QString &in, int flags)
{
    QJsonArray result;
    const QList<Range> ranges = findRanges(of, in, flags);
    for (const Range &range : ranges) {
        QJsonObject item;
        item.insert(QStringLiteral("from"), range.first);
        // The range [2, 5) becomes from 2, to 4.
        item.insert(QStringLiteral("to"), range.second - 1);
        result.append(item);
    }
    return result;
}

} // namespace Utils::TextSearch
