#pragma once

#include <QList>
#include <QString>
#include <QTextLayout>

namespace Interchange {

// Trims text as a paragraph stores it and moves the format ranges with it:
// shifted back by the blanks removed at the start, clipped to the text kept,
// and dropped when nothing of them remains. Ranges are taken as given
// otherwise (offsets into text before trimming).
void trimWithFormats(QString &text, QList<QTextLayout::FormatRange> &formats);

} // namespace Interchange
