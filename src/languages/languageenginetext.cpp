// The script-aware text functions of LanguageEngine.

#include "languages/languageengine.h"

#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Digits and symbols such as "+" are neither space nor punctuation, so "12" is no separator while
// ", " is. Empty text passes as one.
bool isSeparatorOnly(const QString &text)
{
    for (const QChar ch : text) {
        if (!ch.isSpace() && !ch.isPunct())
            return false;
    }
    return true;
}

ScriptBoundary makeBoundary(const QString &text, int start, int end)
{
    const QString part = text.mid(start, end - start);
    return ScriptBoundary(start, end, part, LanguageEngine::determineScript(part));
}

// Joins the run at index `from` up to the run at index `to` into the run at
// index `into` (one of the two), which keeps its script.
void joinRuns(QList<ScriptBoundary> &runs, const QString &text, int from, int to, int into)
{
    ScriptBoundary joined = runs.at(into);
    joined.setStart(runs.at(from).start());
    joined.setEnd(runs.at(to).end());
    joined.setText(text.mid(joined.start(), joined.end() - joined.start()));
    runs.remove(from, to - from + 1);
    runs.insert(from, joined);
}

// toHtmlEscaped() leaves the apostrophe alone, but formattedInHtml() puts the font family inside
// an attribute quoted with apostrophes, which a bare one would end early.
QString htmlEscaped(const QString &text)
{
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
    return escaped;
}

QTextCharFormat scriptRunFormat(QTextCharFormat format, QChar::Script script)
{
    format.setFontFamilies(QStringList { LanguageEngine::fontFamilyForScript(script) });
    return format;
}

} // namespace

// The first character with a script of its own decides for the whole text: "1. да" is Cyrillic,
// because digits, the full stop and the space are Script_Common. Text with no such character
// counts as Latin.
QChar::Script LanguageEngine::determineScript(const QString &text)
{
    // By code point, so that scripts outside the basic plane are found too.
    const qsizetype length = text.length();
    for (qsizetype i = 0; i < length; ++i) {
        char32_t codePoint = text.at(i).unicode();
        if (QChar::isHighSurrogate(codePoint) && i + 1 < length
            && text.at(i + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        const QChar::Script script = QChar::script(codePoint);
        if (script != QChar::Script_Common && script != QChar::Script_Inherited)
            return script;
    }
    return QChar::Script_Latin;
}

// The runs come back in order and cover the whole text without gaps. Words are collected first,
// then the gaps are filled, then runs are joined. For "Hello, мир" the words are 0-5 and 7-10; the
// gap 5-7 counts as Latin and joins "Hello", which leaves 0-7 Latin and 7-10 Cyrillic.
QList<ScriptBoundary> LanguageEngine::determineBoundaries(const QString &text)
{
    QList<ScriptBoundary> runs;
    if (text.isEmpty())
        return runs;

    const int length = int(text.length());

    // Words only; what lies between them is filled in below.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    qsizetype position = finder.position();
    while (position >= 0 && position < length) {
        if (finder.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem)) {
            const qsizetype end = finder.toNextBoundary();
            if (end < 0)
                break;
            const ScriptBoundary word = makeBoundary(text, int(position), int(end));
            if (!word.text().isEmpty())
                runs.append(word);
            position = end;
        } else {
            position = finder.toNextBoundary();
        }
    }

    // Text without a word in it, such as "...", still comes back as one run.
    if (runs.isEmpty())
        return { ScriptBoundary(0, length, text, determineScript(text)) };

    if (runs.first().start() > 0)
        runs.prepend(makeBoundary(text, 0, runs.first().start()));
    if (runs.last().end() < length)
        runs.append(makeBoundary(text, runs.last().end(), length));
    if (runs.size() == 1)
        return runs;

    // Fill the gaps between words.
    for (int i = int(runs.size()) - 2; i >= 0; --i) {
        // Going backwards, an insertion shifts only the pairs already checked.
        if (runs.at(i).end() != runs.at(i + 1).start())
            runs.insert(i + 1, makeBoundary(text, runs.at(i).end(), runs.at(i + 1).start()));
    }

    // Join neighbours of the same script.
    for (int i = int(runs.size()) - 2; i >= 0; --i) {
        if (runs.at(i).script() == runs.at(i + 1).script())
            joinRuns(runs, text, i, i + 1, i);
    }

    // Spaces and punctuation between two runs of one script join them.
    for (int i = 1; i < int(runs.size()) - 1;) {
        // In "да, нет" the gap counts as Latin between two Cyrillic words, so the joins above
        // could not take it in.
        if (isSeparatorOnly(runs.at(i).text())
            && runs.at(i - 1).script() == runs.at(i + 1).script()) {
            joinRuns(runs, text, i - 1, i + 1, i - 1);
            // The join moves the next run down to index i, so i stays where it is for that run to
            // be checked.
            continue;
        }
        ++i;
    }

    // Leading and trailing spaces and punctuation belong to their neighbour.
    if (runs.size() > 1 && isSeparatorOnly(runs.last().text()))
        joinRuns(runs, text, int(runs.size()) - 2, int(runs.size()) - 1, int(runs.size()) - 2);
    // The second run gives the script: the "(" of "(да)" counts as Latin by itself but ends up in
    // the Cyrillic run.
    if (runs.size() > 1 && isSeparatorOnly(runs.first().text()))
        joinRuns(runs, text, 0, 1, 1);

    return runs;
}

void LanguageEngine::determineBoundariesAndInsertText(QTextCursor &cursor, const QString &text)
{
    const QTextCharFormat format = cursor.charFormat();
    const QList<ScriptBoundary> runs = determineBoundaries(text);
    for (const ScriptBoundary &run : runs)
        cursor.insertText(run.text(), scriptRunFormat(format, run.script()));
}

// A scratch document does the splitting: the formats are applied to selections of a dummy text and
// read back as ranges that no longer overlap. With scripts at 0-6 and 6-11 and a bold range that
// starts at 4 with length 4, the result is 0-4, 4-6, 6-8 and 8-11.
QList<QTextLayout::FormatRange> LanguageEngine::mergeTextFormats(
    const QList<ScriptBoundary> &boundaries, const QList<QTextLayout::FormatRange> &formatRanges)
{
    // Ends are exclusive: the scratch line is exactly as long as the farthest end.
    int length = 0;
    for (const ScriptBoundary &boundary : boundaries)
        length = qMax(length, boundary.end());
    for (const QTextLayout::FormatRange &range : formatRanges)
        length = qMax(length, range.start + range.length);
    if (length <= 0)
        return {};

    QTextDocument scratch;
    QTextCursor cursor(&scratch);
    // Plain letters keep the dummy text in one block, so its positions equal the offsets in the
    // ranges and firstBlock() holds all of it.
    cursor.insertText(QString(length, QLatin1Char('X')));

    const auto select = [&cursor, length](int from, int to) {
        from = qBound(0, from, length);
        to = qBound(0, to, length);
        if (from >= to)
            return false;
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        return true;
    };

    // Wholly Latin text gets no script format; only the caller's ranges are applied to it.
    const bool singleLatinRun
        = boundaries.size() == 1 && boundaries.first().script() == QChar::Script_Latin;
    if (!singleLatinRun) {
        for (const ScriptBoundary &boundary : boundaries) {
            if (!select(boundary.start(), boundary.end()))
                continue;
            QTextCharFormat format = scriptRunFormat(QTextCharFormat(), boundary.script());
            format.setProperty(QTextFormat::UserProperty, int(boundary.script()));
            cursor.setCharFormat(format);
        }
    }

    // Merged after the scripts, so that a property set by both, such as the font family, takes the
    // caller's value.
    for (const QTextLayout::FormatRange &range : formatRanges) {
        if (select(range.start, range.start + range.length))
            cursor.mergeCharFormat(range.format);
    }

    return scratch.firstBlock().textFormats();
}

// Latin runs go in without a font of their own: "Hi мир" becomes the escaped "Hi " followed by one
// span around "мир".
QString LanguageEngine::formattedInHtml(const QString &text)
{
    QString html;
    const QList<ScriptBoundary> runs = determineBoundaries(text);
    for (const ScriptBoundary &run : runs) {
        if (run.script() == QChar::Script_Latin) {
            html += htmlEscaped(run.text());
            continue;
        }
        html += QStringLiteral("<span style='font-family: \"")
            + htmlEscaped(fontFamilyForScript(run.script())) + QStringLiteral("\";'>")
            + htmlEscaped(run.text()) + QStringLiteral("</span>");
    }
    return html;
}
