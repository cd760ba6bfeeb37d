#include "interchange/fountainemphasis.h"

#include <QFont>
#include <QRegularExpression>
#include <QTextCharFormat>

namespace {

enum EmphasisFlag {
    EmphasisBold = 1,
    EmphasisItalic = 2,
    EmphasisUnderline = 4,
    EmphasisStrikeOut = 8
};

struct EmphasisMarkerPass
{
    QRegularExpression pattern;
    int flags;
};

// In this order, so that "***" is taken before "**" and "**" before "*".
// "." does not match line ends: a marker never pairs across lines.
const QList<EmphasisMarkerPass> &emphasisMarkerPasses()
{
    static const QList<EmphasisMarkerPass> passes = {
        { QRegularExpression(QStringLiteral("\\*\\*\\*(.*?)\\*\\*\\*")),
            EmphasisBold | EmphasisItalic },
        { QRegularExpression(QStringLiteral("\\*\\*(.*?)\\*\\*")), EmphasisBold },
        { QRegularExpression(QStringLiteral("\\*(.*?)\\*")), EmphasisItalic },
        { QRegularExpression(QStringLiteral("_(.*?)_")), EmphasisUnderline },
        { QRegularExpression(QStringLiteral("~~(.*?)~~")), EmphasisStrikeOut },
    };
    return passes;
}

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

// The text without the markers that pair up, each character with the
// emphasis flags of the pairs around it and its position in text. False when
// no marker pairs up.
bool takeOutEmphasisMarkers(
    const QString &text, QString &outText, QList<int> &outFlags, QList<int> &outPositions)
{
    // Most lines hold no marker at all.
    if (!text.contains(QLatin1Char('*')) && !text.contains(QLatin1Char('_')))
        return false;

    // Markers are dropped as their pairs are found.
    QString current = text;
    QList<int> flags(current.size(), 0);
    QList<int> positions(current.size());
    for (qsizetype i = 0; i < positions.size(); ++i)
        positions[i] = int(i);
    bool changed = false;

    for (const EmphasisMarkerPass &pass : emphasisMarkerPasses()) {
        QString nextText;
        QList<int> nextFlags;
        QList<int> nextPositions;
        nextText.reserve(current.size());
        nextFlags.reserve(current.size());
        nextPositions.reserve(current.size());
        qsizetype last = 0;
        auto copy = [&](qsizetype from, qsizetype to, int extra) {
            nextText += QStringView(current).mid(from, to - from);
            for (qsizetype i = from; i < to; ++i) {
                nextFlags += flags.at(i) | extra;
                nextPositions += positions.at(i);
            }
        };

        QRegularExpressionMatchIterator it = pass.pattern.globalMatch(current);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            copy(last, match.capturedStart(0), 0);
            copy(match.capturedStart(1), match.capturedEnd(1), pass.flags);
            last = match.capturedEnd(0);
            changed = true;
        }
        if (last == 0)
            continue;
        copy(last, current.size(), 0);
        current = nextText;
        flags = nextFlags;
        positions = nextPositions;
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
