#pragma once

#include <QByteArray>
#include <QString>

namespace Interchange {

// The text of a file as the common editors write it. A byte order mark names UTF-8, UTF-16 or
// UTF-32 (either byte order); without one, zero bytes in the pattern of UTF-16 or UTF-32 text
// (as Windows saves "Unicode": most high bytes zero) name that encoding, and anything else is
// UTF-8. Bytes that are not UTF-8 are read one by one as Windows-1252, and only those; stray
// zero bytes in UTF-8 text are left out.
struct DecodedText
{
    // Null when the bytes are no text: control codes where text holds none, broken UTF-16 or
    // UTF-32, or bytes that Windows-1252 leaves undefined.
    QString text;
    // How many bytes were read as Windows-1252.
    qsizetype windows1252Bytes = 0;
    // How many stray zero bytes were left out of UTF-8 text.
    qsizetype zeroBytes = 0;
};

DecodedText decodeTextFile(const QByteArray &bytes);

} // namespace Interchange
