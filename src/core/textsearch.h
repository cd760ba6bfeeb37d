#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>

#include <utility>

// Finding a string in plain text, shared by the search of the editors and the paragraphs.
namespace Utils::TextSearch {

enum Flag { CaseSensitively = 0x2, WholeWords = 0x4 };

using Range = std::pair<int, int>;

// Every occurrence of of in in, left to right and not overlapping, as [start, end) ranges.
// CaseSensitively compares case; WholeWords accepts a hit only when no letter, digit, mark or
// underscore stands right before or after it. An empty of finds nothing.
QList<Range> findRanges(const QString &of, const QString &in, int flags);

// The same as {"from", "to"} objects ("to" inclusive).
QJsonArray findAll(const QString &of, const QString &in, int flags);

} // namespace Utils::TextSearch
