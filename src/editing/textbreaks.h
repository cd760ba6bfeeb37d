#pragma once

#include <QList>
#include <QString>

namespace Spelling {

// Word positions in a text, by the Unicode word-boundary rules
// (QTextBoundaryFinder): runs of letters, digits and inner apostrophes;
// white space and punctuation are not words.
namespace TextBreaks {

struct Position
{
    int start = -1;
    int length = 0;
};
using Positions = QList<Position>;

Positions wordBreaks(const QString &text);

} // namespace TextBreaks
} // namespace Spelling
