#pragma once

#include <QPainterPath>
#include <QString>

namespace Utils {

// A path as the lower-case hexadecimal text of its QDataStream form (default
// stream settings); an empty path is "00000000".
QString painterPathToString(const QPainterPath &path);

// The path stored by painterPathToString. Characters that are not hexadecimal
// digits are ignored; text that does not hold a whole, well-formed path reads
// as an empty path.
QPainterPath painterPathFromString(const QString &text);

} // namespace Utils
