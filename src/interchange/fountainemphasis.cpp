#include "interchange/fountainemphasis.h"

#include <QFont>
#include <QTextCharFormat>

namespace {

enum EmphasisFlag {
    EmphasisBold = 1,
    EmphasisItalic = 2,
    EmphasisUnderline = 4,
    EmphasisStrikeOut = 8
};

// The markers in the order they are taken out, so that "***" is taken before "**" and "**"
// before "*": each is count copies of one character.
struct EmphasisMarker
{
    char16_t ch;
    int count;
    int flags;
};

constexpr EmphasisMarker emphasisMarkers[] = {
    { u'*', 3, EmphasisBold | EmphasisItalic },
    { u'*', 2, EmphasisBold },
    { u'*', 1, EmphasisItalic },
    { u'_', 1, EmphasisUnderline },
    { u'~', 2, EmphasisStrikeOut },
};

QTextCharFormat emphasisFormat(int flags)
{
    QTextCharFormat format;
    if (flags & EmphasisBold)
        format.setFontWeight(QFont::Bold);
    if (flags & EmphasisItalic)
        format.setFontItalic(true);
    if (flags & EmphasisUnderline)
        format.setFontUnderline(true);
    if (flags & EmphasisStrikeOut)
        format.setFontStrikeOut(true);
    return format;
}

int emphasisFlags(const QTextCharFormat &format)
{
    int flags = 0;
    const int weight = format.hasProperty(QTextFormat::FontWeight)
        ? format.intProperty(QTextFormat::FontWeight)
        : QFont::Normal;
    if (weight == QFont::Bold)
        flags |= EmphasisBold;
    if (format.fontItalic())
        flags |= EmphasisItalic;
    if (format.fontUnderline())
        flags |= EmphasisUnderline;
    if (format.fontStrikeOut())
        flags |= EmphasisStrikeOut;
    return flags;
}

bool isEmphasisLineBreak(QChar ch)
{
    return ch == QLatin1Char('\n') || ch == QLatin1Char('\r') || ch == QChar::LineSeparator
        || ch == QChar::ParagraphSeparator;
}

QString openingEmphasisMarkers(int flags)
{
    QString ret;
    if (flags & EmphasisItalic)
        ret += QLatin1Char('*');
    if (flags & EmphasisBold)
        ret += QLatin1String("**");
    if (flags & EmphasisUnderline)
        ret += QLatin1Char('_');
    if (flags & EmphasisStrikeOut)
        ret += QLatin1String("~~");
    return ret;
}

QString closingEmphasisMarkers(int flags)
{
    QString ret;
    if (flags & EmphasisStrikeOut)
        ret += QLatin1String("~~");
    if (flags & EmphasisUnderline)
        ret += QLatin1Char('_');
    if (flags & EmphasisBold)
        ret += QLatin1String("**");
    if (flags & EmphasisItalic)
        ret += QLatin1Char('*');
    return ret;
}

} // namespace

namespace {

// The text without the markers that pair up, each character with the emphasis flags of the
// pairs around it and its position in text. False when no marker pairs up.
//
// Each marker is taken out in its own pass over what the passes before it left, as a
// search for its pairs would: from the left, a marker pairs with the nearest copy after it
// on the same line (only a line feed ends a line here), and the search goes on after the
// pair. A marker without a partner stays text, and the next character may open a pair.
bool takeOutEmphasisMarkers(
    const QString &text, QString &outText, QList<int> &outFlags, QList<int> &outPositions)
{
    // Most lines hold no marker at all, and blank ones no text.
    if (text.size() < 2)
        return false;
    const bool hasStar = text.contains(QLatin1Char('*'));
    const bool hasUnderscore = text.contains(QLatin1Char('_'));
    if (!hasStar && !hasUnderscore)
        return false;
    // Taking other markers out may bring two "~" together.
    const bool hasTilde = text.contains(QLatin1Char('~'));

    // Made when the first pair is found; a pass writes over what it has read, never ahead.
    QString current = text;
    QList<int> flags;
    QList<int> positions;
    bool changed = false;

    for (const EmphasisMarker &marker : emphasisMarkers) {
        const bool present = marker.ch == u'*' ? hasStar
            : marker.ch == u'_'                  ? hasUnderscore
                                                 : hasTilde;
        if (!present)
            continue;
        const qsizetype n = current.size();
        const char16_t *chars = reinterpret_cast<const char16_t *>(current.constData());
        const auto isMarkerAt = [&](qsizetype at) {
            if (at + marker.count > n)
                return false;
            for (int k = 0; k < marker.count; ++k) {
                if (chars[at + k] != marker.ch)
                    return false;
            }
            return true;
        };

        qsizetype write = 0;
        qsizetype copied = 0;
        bool found = false;
        char16_t *out = nullptr;
        int *outFlags = nullptr;
        int *outPositions = nullptr;
        const auto keep = [&](qsizetype from, qsizetype to, int extra) {
            for (qsizetype i = from; i < to; ++i, ++write) {
                out[write] = out[i];
                outFlags[write] = outFlags[i] | extra;
                outPositions[write] = outPositions[i];
            }
        };

        qsizetype i = 0;
        while (i + 2 * marker.count <= n) {
            if (chars[i] != marker.ch || !isMarkerAt(i)) {
                ++i;
                continue;
            }
            qsizetype close = i + marker.count;
            while (close + marker.count <= n && chars[close] != u'\n' && !isMarkerAt(close))
                ++close;
            if (close + marker.count > n || chars[close] == u'\n') {
                ++i;
                continue;
            }
            if (!changed && !found) {
                flags.fill(0, n);
                positions.resize(n);
                for (qsizetype p = 0; p < n; ++p)
                    positions[p] = int(p);
            }
            if (!found) {
                out = reinterpret_cast<char16_t *>(current.data());
                chars = out;
                outFlags = flags.data();
                outPositions = positions.data();
            }
            found = true;
            keep(copied, i, 0);
            keep(i + marker.count, close, marker.flags);
            copied = close + marker.count;
            i = copied;
        }
        if (!found)
            continue;
        keep(copied, n, 0);
        current.truncate(write);
        flags.resize(write);
        positions.resize(write);
        changed = true;
    }

    if (!changed)
        return false;
    outText = current;
    outFlags = flags;
    outPositions = positions;
    return true;
}

} // namespace

bool Fountain::resolveEmphasis(
    const QString &text, QString &outText, QList<QTextLayout::FormatRange> &outFormats)
{
    QString current;
    QList<int> flags;
    QList<int> positions;
    if (!takeOutEmphasisMarkers(text, current, flags, positions))
        return false;

    QList<QTextLayout::FormatRange> ranges;
    qsizetype start = 0;
    while (start < current.size()) {
        qsizetype end = start + 1;
        while (end < current.size() && flags.at(end) == flags.at(start))
            ++end;
        QTextLayout::FormatRange range;
        range.start = int(start);
        range.length = int(end - start);
        range.format = emphasisFormat(flags.at(start));
        ranges.append(range);
        start = end;
    }

    outText = current;
    outFormats = ranges;
    return true;
}

QString Fountain::withoutEmphasisMarkers(const QString &text, QList<int> *positions)
{
    QString plain;
    QList<int> flags;
    QList<int> origins;
    if (takeOutEmphasisMarkers(text, plain, flags, origins)) {
        if (positions != nullptr)
            *positions = origins;
        return plain;
    }
    if (positions != nullptr) {
        positions->resize(text.size());
        for (qsizetype i = 0; i < text.size(); ++i)
            (*positions)[i] = int(i);
    }
    return text;
}

bool Fountain::emphasisMarkup(
    const QString &text, const QList<QTextLayout::FormatRange> &formats, QString &out)
{
    if (formats.isEmpty()) {
        out = text;
        return true;
    }

    // Later ranges merge over earlier ones, as they would in a text document.
    const qsizetype length = text.size();
    QList<QTextCharFormat> charFormats(length);
    for (const QTextLayout::FormatRange &range : formats) {
        const qsizetype from = qBound(qsizetype(0), qsizetype(range.start), length);
        const qsizetype to = qBound(from, qsizetype(range.start) + range.length, length);
        for (qsizetype i = from; i < to; ++i)
            charFormats[i].merge(range.format);
    }

    QList<int> flags(length);
    for (qsizetype i = 0; i < length; ++i)
        flags[i] = emphasisFlags(charFormats.at(i));

    QString result;
    qsizetype i = 0;
    while (i < length) {
        if (isEmphasisLineBreak(text.at(i))) {
            result += text.at(i++);
            continue;
        }

        qsizetype end = i + 1;
        while (end < length && flags.at(end) == flags.at(i) && !isEmphasisLineBreak(text.at(end)))
            ++end;

        QString run = text.mid(i, end - i);
        qsizetype kept = run.size();
        while (kept > 0 && run.at(kept - 1).isSpace())
            --kept;
        const QString tail = run.mid(kept);
        run.truncate(kept);

        if (!run.isEmpty()) {
            const int runFlags = flags.at(i);
            result += openingEmphasisMarkers(runFlags) + run + closingEmphasisMarkers(runFlags);
        }
        result += tail;
        i = end;
    }

    out = result;
    return true;
}
