/*
 * Splits a text into words by walking its word boundaries once and pairing each word start with
 * the end that follows. An empty text gives an empty list.
 */
#include "editing/textbreaks.h"

#include <QTextBoundaryFinder>

namespace Spelling {
namespace TextBreaks {

Positions wordBreaks(const QString &text)
{
    Positions positions;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    qsizetype start = -1;
    while (finder.position() >= 0 && finder.position() < text.length()) {
        if (finder.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem))
            start = finder.position();
        const qsizetype end = finder.toNextBoundary();
        if (end < 0)
            break;
        // For "Hi, you" the boundaries 0 and 2 give {0, 2}, the comma and the space give nothing,
        // and 4 and 7 give {4, 3}.
        if (start >= 0 && finder.boundaryReasons().testFlag(QTextBoundaryFinder::EndOfItem)) {
            positions.append({ int(start), int(end - start) });
            start = -1;
        }
    }
    return positions;
}

} // namespace TextBreaks
} // namespace Spelling
