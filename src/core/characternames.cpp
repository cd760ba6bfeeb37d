/*
 * Renames a character in plain text and in the text inserts of a delta. Both ways rest on
 * characterNamePositions, which finds the whole-word hits that replaceCharacterName then
 * overwrites. The delta version sends each string insert through that function without its outer
 * white space, and rebuilds only the operations in which something was replaced.
 */
#include "characternames.h"

#include <QJsonArray>
#include <QList>

namespace Utils {

namespace {

bool isWordBoundary(QChar c)
{
    return c.isPunct() || c.isSpace();
}

// The white space around an insert separates it from its neighbours (and ends
// paragraphs), so it is kept while the text between is renamed.
QString replaceKeepingOuterSpace(
    const QString &from, const QString &to, const QString &text, int *count)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).isSpace())
        ++begin;
    while (end > begin && text.at(end - 1).isSpace())
        --end;
    const QString core = text.mid(begin, end - begin);
    // The core has no outer space left for the callee to trim, so a paragraph's closing line break
    // survives. For white space alone the core is empty and the text comes back whole.
    const QString replaced = replaceCharacterName(from, to, core, count);
    return text.left(begin) + replaced + text.mid(end);
}

} // namespace

QString replaceCharacterName(
    const QString &from, const QString &to, const QString &in, int *nrReplacements)
{
    if (from.isEmpty())
        return in;

    QString text = in.trimmed();
    // The positions count from the start of the trimmed text, so they must be applied to text and
    // not to in.
    const QList<qsizetype> hits = characterNamePositions(from, text);
    if (hits.isEmpty())
        return in;

    if (nrReplacements != nullptr)
        *nrReplacements = int(hits.size());
    const QString upperTo = to.toUpper();
    // Back to front, because a name of another length would shift the positions of the hits after
    // it.
    for (auto it = hits.crbegin(); it != hits.crend(); ++it) {
        const QString found = text.mid(*it, from.size());
        // With to as Mary, JOHN becomes MARY while John and john become Mary.
        text.replace(*it, from.size(), found == found.toUpper() ? upperTo : to);
    }
    return text;
}

QList<qsizetype> characterNamePositions(const QString &from, const QString &text)
{
    QList<qsizetype> hits;
    if (from.isEmpty())
        return hits;
    // Rejected matches are stepped over whole as well: for Ann in "Joanna Ann" the match at 2
    // fails, the search resumes at 5 and the hit is 7.
    for (qsizetype pos = 0; pos < text.size(); pos += from.size()) {
        pos = text.indexOf(from, pos, Qt::CaseInsensitive);
        if (pos < 0)
            break;
        const qsizetype end = pos + from.size();
        const bool startsWord = pos == 0 || isWordBoundary(text.at(pos - 1));
        const bool endsWord = end >= text.size() || isWordBoundary(text.at(end));
        if (startsWord && endsWord)
            hits.append(pos);
    }
    return hits;
}

QJsonObject replaceCharacterNameInDelta(
    const QString &from, const QString &to, const QJsonObject &delta, int *nrReplacements)
{
    const QString opsKey = QStringLiteral("ops");
    const QString insertKey = QStringLiteral("insert");
    QJsonArray ops = delta.value(opsKey).toArray();
    if (ops.isEmpty())
        return delta;

    int total = 0;
    for (qsizetype i = 0; i < ops.size(); ++i) {
        QJsonObject op = ops.at(i).toObject();
        const QJsonValue insert = op.value(insertKey);
        // Embedded objects, and operations without an insert, hold no text to rename.
        if (!insert.isString())
            continue;
        int count = 0;
        const QString replaced = replaceKeepingOuterSpace(from, to, insert.toString(), &count);
        if (count == 0)
            continue;
        op.insert(insertKey, replaced);
        ops.replace(i, op);
        total += count;
    }
    if (total == 0)
        return delta;

    if (nrReplacements != nullptr)
        *nrReplacements = total;
    QJsonObject result = delta;
    result.insert(opsKey, ops);
    return result;
}

} // namespace Utils
