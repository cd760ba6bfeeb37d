#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

namespace Utils {

// in with every whole-word occurrence of the character name from (any case)
// replaced by to; an occurrence written in capitals, as in a character cue,
// gets to in capitals. A word boundary is the text's start or end, white space
// or punctuation. With a replacement the result is trimmed and the count is
// stored through nrReplacements; without one, in comes back as it is and
// nrReplacements is not written.
QString replaceCharacterName(
    const QString &from, const QString &to, const QString &in, int *nrReplacements = nullptr);

// The positions, in ascending order, of the whole-word occurrences of the
// character name from in text (any case), as replaceCharacterName finds them
// in a trimmed text.
QList<qsizetype> characterNamePositions(const QString &from, const QString &text);

// The same for every text insert of a rich-text delta ({"ops": [{"insert": …}]});
// other operations and members are kept.
QJsonObject replaceCharacterNameInDelta(const QString &from, const QString &to,
    const QJsonObject &delta, int *nrReplacements = nullptr);

} // namespace Utils
