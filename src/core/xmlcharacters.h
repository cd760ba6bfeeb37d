#pragma once

#include <QString>

// text with every character that XML 1.0 forbids (the C0 controls but tab, line feed and
// carriage return, and U+FFFE and U+FFFF) replaced by U+FFFD. Imported text may hold them; a
// file written with them is not well formed, and no reader, ours included, takes it.
inline QString xmlWellFormedText(QString text)
{
    for (QChar &ch : text) {
        const char16_t code = ch.unicode();
        const bool forbidden = (code < 0x20 && code != u'\t' && code != u'\n' && code != u'\r')
            || code == 0xFFFE || code == 0xFFFF;
        if (forbidden)
            ch = QChar::ReplacementCharacter;
    }
    return text;
}
