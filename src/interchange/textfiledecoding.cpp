#include "interchange/textfiledecoding.h"

#include <QByteArrayView>
#include <QStringDecoder>

namespace Interchange {

namespace {

enum class Encoding { Utf8, Utf16Le, Utf16Be, Utf32Le, Utf32Be };

// Control codes that no text file holds (tab, line and page ends are text).
bool isControl(char32_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\f') || c == 0x7F;
}

QChar *appendCodePoint(QChar *out, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        *out++ = QChar(QChar::highSurrogate(c));
        *out++ = QChar(QChar::lowSurrogate(c));
    } else {
        *out++ = QChar(char16_t(c));
    }
    return out;
}

// 0 for the bytes Windows-1252 leaves undefined.
char16_t windows1252(unsigned char byte)
{
    static const char16_t upper[32] = { 0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020,
        0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C,
        0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E,
        0x0178 };
    return byte >= 0x80 && byte < 0xA0 ? upper[byte - 0x80] : char16_t(byte);
}

// The length of the well-formed UTF-8 sequence at data[i], or 0 when there is none.
qsizetype utf8SequenceLength(const unsigned char *data, qsizetype i, qsizetype size)
{
    const unsigned char lead = data[i];
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // overlong
        else if (lead == 0xED)
            high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90; // overlong
        else if (lead == 0xF4)
            high = 0x8F; // past U+10FFFF
    } else {
        return 0;
    }
    if (i + length > size || data[i + 1] < low || data[i + 1] > high)
        return 0;
    for (qsizetype k = 2; k < length; ++k) {
        if (data[i + k] < 0x80 || data[i + k] > 0xBF)
            return 0;
    }
    return length;
}

// UTF-8 with every byte that starts no well-formed sequence read as Windows-1252.
DecodedText decodeMixed(QByteArrayView bytes)
{
    DecodedText result;
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    QString text(size, Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < size;) {
        const qsizetype length = utf8SequenceLength(data, i, size);
        if (length == 0) {
            const char16_t unit = windows1252(data[i]);
            if (unit == 0)
                return {};
            *out++ = QChar(unit);
            ++result.windows1252Bytes;
            ++i;
            continue;
        }
        if (length == 1) {
            if (isControl(data[i]))
                return {};
            *out++ = QChar(char16_t(data[i]));
            ++i;
            continue;
        }
        char32_t c = data[i] & (0x7F >> length);
        for (qsizetype k = 1; k < length; ++k)
            c = (c << 6) | (data[i + k] & 0x3F);
        out = appendCodePoint(out, c);
        i += length;
    }
    text.truncate(out - text.constData());
    result.text = std::move(text);
    return result;
}

DecodedText decodeUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    if (!decoder.hasError())
        return { text, 0 };
    // A stray byte from a Windows editor (0x92 for an apostrophe) must not garble the
    // correct letters around it.
    text.clear();
    return decodeMixed(bytes);
}

// Strict: a lone surrogate, a code point past U+10FFFF, a zero or a control code makes the
// bytes no text of this encoding.
QString decodeWide(QByteArrayView bytes, Encoding encoding)
{
    const bool wide32 = encoding == Encoding::Utf32Le || encoding == Encoding::Utf32Be;
    const bool little = encoding == Encoding::Utf16Le || encoding == Encoding::Utf32Le;
    const qsizetype width = wide32 ? 4 : 2;
    if (bytes.size() % width != 0)
        return QString();

    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto unitAt = [data, width, little](qsizetype i) {
        char32_t unit = 0;
        for (qsizetype k = 0; k < width; ++k)
            unit |= char32_t(data[i + k]) << (8 * (little ? k : width - 1 - k));
        return unit;
    };

    QString text(bytes.size() / 2, Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); i += width) {
        char32_t c = unitAt(i);
        if (!wide32 && QChar::isHighSurrogate(c)) {
            if (i + width >= bytes.size() || !QChar::isLowSurrogate(unitAt(i + width)))
                return QString();
            i += width;
            c = QChar::surrogateToUcs4(char16_t(c), char16_t(unitAt(i)));
        } else if (QChar::isSurrogate(c) || c > 0x10FFFF || c == 0 || isControl(c)) {
            return QString();
        }
        out = appendCodePoint(out, c);
    }
    text.truncate(out - text.constData());
    return text;
}

// How the zero bytes of bytes lie. UTF-16 and UTF-32 text of the common scripts holds a zero
// in most of its high bytes; a few zeros elsewhere are stray bytes in another kind of text.
struct ZeroPattern
{
    qsizetype evenZeros = 0;
    qsizetype oddZeros = 0;
    // Whether most of the bytes at some place of the 2- or 4-byte units are zero.
    bool wide = false;
};

ZeroPattern zeroPattern(QByteArrayView bytes)
{
    ZeroPattern pattern;
    qsizetype zerosAt[4] = { 0, 0, 0, 0 };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) == 0)
            ++zerosAt[i % 4];
    }
    pattern.evenZeros = zerosAt[0] + zerosAt[2];
    pattern.oddZeros = zerosAt[1] + zerosAt[3];
    const qsizetype size = bytes.size();
    const auto most = [](qsizetype zeros, qsizetype places) { return 2 * zeros > places; };
    // The positions i < size with i % m == r number (size - r + m - 1) / m.
    const auto places = [size](qsizetype r, qsizetype m) { return (size - r + m - 1) / m; };
    // UTF-32 keeps its highest byte zero even where the second highest is not (CJK text).
    pattern.wide = most(pattern.evenZeros, places(0, 2)) || most(pattern.oddZeros, places(1, 2))
        || most(zerosAt[0], places(0, 4)) || most(zerosAt[3], places(3, 4));
    return pattern;
}

// Zero bytes in the pattern of wide text with no byte order mark: UTF-16 in the byte order
// whose high bytes are zero, else UTF-32; whichever reads as text.
DecodedText decodeUnmarkedWide(QByteArrayView bytes, const ZeroPattern &pattern)
{
    const Encoding first
        = pattern.oddZeros >= pattern.evenZeros ? Encoding::Utf16Le : Encoding::Utf16Be;
    const Encoding second = first == Encoding::Utf16Le ? Encoding::Utf16Be : Encoding::Utf16Le;
    for (const Encoding encoding : { first, second, Encoding::Utf32Le, Encoding::Utf32Be }) {
        QString text = decodeWide(bytes, encoding);
        if (!text.isNull())
            return { text, 0 };
    }
    return {};
}

// UTF-8 text with stray zero bytes (a damaged copy, a slip of a tool): they are left out and
// counted, so that one zero does not turn the whole file into something else. What is left
// must be text: wide text whose high bytes are seldom zero (UTF-16 without a mark, in a script
// other than Latin) leaves control codes, and is refused rather than shown garbled.
DecodedText decodeWithoutZeros(QByteArrayView bytes)
{
    QByteArray kept = bytes.toByteArray();
    kept.removeIf([](char byte) { return byte == 0; });
    DecodedText result = decodeUtf8(kept);
    if (result.text.isNull())
        return result;
    for (const QChar c : std::as_const(result.text)) {
        if (isControl(c.unicode()))
            return {};
    }
    result.zeroBytes = bytes.size() - kept.size();
    return result;
}

} // namespace

DecodedText decodeTextFile(const QByteArray &bytes)
{
    const QByteArrayView view(bytes);
    struct Mark
    {
        QByteArrayView bytes;
        Encoding encoding;
    };
    // UTF-32 LE before UTF-16 LE: its mark starts with the other's.
    static const Mark marks[] = {
        { QByteArrayView("\xEF\xBB\xBF", 3), Encoding::Utf8 },
        { QByteArrayView("\xFF\xFE\0\0", 4), Encoding::Utf32Le },
        { QByteArrayView("\0\0\xFE\xFF", 4), Encoding::Utf32Be },
        { QByteArrayView("\xFF\xFE", 2), Encoding::Utf16Le },
        { QByteArrayView("\xFE\xFF", 2), Encoding::Utf16Be },
    };
    for (const Mark &mark : marks) {
        if (!view.startsWith(mark.bytes))
            continue;
        const QByteArrayView rest = view.sliced(mark.bytes.size());
        if (mark.encoding == Encoding::Utf8)
            return rest.contains('\0') ? decodeWithoutZeros(rest) : decodeUtf8(rest);
        return { decodeWide(rest, mark.encoding), 0 };
    }
    if (view.contains('\0')) {
        const ZeroPattern pattern = zeroPattern(view);
        return pattern.wide ? decodeUnmarkedWide(view, pattern) : decodeWithoutZeros(view);
    }
    return decodeUtf8(view);
}

} // namespace Interchange
