/*
 * Checks the Fountain emphasis code in both directions: markers such as "**" taken out of a text
 * and turned into format ranges, and ranges written back as markers. Besides fixed rows, the
 * resolver is compared with a slow but simple reference built from regular expressions,
 * referenceTakeOut(), on a list of awkward texts, on all short texts over a small alphabet and on
 * longer random ones. disagreement() makes that comparison and returns a description of the first
 * difference, or an empty string. The round trip test joins both directions and expects the very
 * text it started from.
 */
#include <QtTest>

#include "interchange/fountainemphasis.h"

#include <QFont>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextCharFormat>

#include <functional>

namespace {

// "b", "i", "u", "s" for the emphasis of a format, in that order.
QString flagsOf(const QTextCharFormat &format)
{
    // Only a weight of exactly QFont::Bold counts as bold. The order of the letters matters
    // because runs are compared as strings: bold italic has to come out as "bi".
    QString ret;
    if (format.hasProperty(QTextFormat::FontWeight)
        && format.intProperty(QTextFormat::FontWeight) == QFont::Bold)
        ret += QLatin1Char('b');
    if (format.fontItalic())
        ret += QLatin1Char('i');
    if (format.fontUnderline())
        ret += QLatin1Char('u');
    if (format.fontStrikeOut())
        ret += QLatin1Char('s');
    return ret;
}

// The formatted runs as "flags@start+length", plain runs left out.
QStringList runsOf(const QList<QTextLayout::FormatRange> &formats)
{
    QStringList ret;
    for (const QTextLayout::FormatRange &range : formats) {
        const QString flags = flagsOf(range.format);
        // The resolver also returns ranges for plain text, as resolveCoversWholeText() requires.
        // Leaving them out keeps the expected rows short: "a *b* c" is listed as just "i@2+1".
        if (!flags.isEmpty())
            ret.append(QStringLiteral("%1@%2+%3").arg(flags).arg(range.start).arg(range.length));
    }
    return ret;
}

// Sets only the properties named in the flags and leaves the others unset, so laying one range
// over another adds emphasis without switching off what the earlier one set.
QTextLayout::FormatRange range(int start, int length, const QString &flags)
{
    QTextLayout::FormatRange r;
    r.start = start;
    r.length = length;
    if (flags.contains(QLatin1Char('b')))
        r.format.setFontWeight(QFont::Bold);
    if (flags.contains(QLatin1Char('i')))
        r.format.setFontItalic(true);
    if (flags.contains(QLatin1Char('u')))
        r.format.setFontUnderline(true);
    if (flags.contains(QLatin1Char('s')))
        r.format.setFontStrikeOut(true);
    return r;
}

// The markers taken out as a pass of expressions per marker would, "***" before "**" before
// "*", then "_" and "~~": what the resolver must agree with, character by character. False
// when the text has no "*" or "_", or no pair.
bool referenceTakeOut(const QString &text, QString &outText, QList<int> &outFlags,
    QList<int> &outPositions)
{
    // "~~" is not looked for here, so a text whose only markers are "~~" pairs is returned as
    // having no markup, while the same pair counts once a star or underscore is present.
    if (!text.contains(QLatin1Char('*')) && !text.contains(QLatin1Char('_')))
        return false;
    // The order is part of the rules: the longest run of stars is tried first, since the shorter
    // patterns would also match inside it. The lazy group ends at the nearest closing marker, and
    // "." does not match a line feed, so a pair cannot reach into the next line.
    static const QList<std::pair<QRegularExpression, int>> passes = {
        { QRegularExpression(QStringLiteral("\\*\\*\\*(.*?)\\*\\*\\*")), 1 | 2 },
        { QRegularExpression(QStringLiteral("\\*\\*(.*?)\\*\\*")), 1 },
        { QRegularExpression(QStringLiteral("\\*(.*?)\\*")), 2 },
        { QRegularExpression(QStringLiteral("_(.*?)_")), 4 },
        { QRegularExpression(QStringLiteral("~~(.*?)~~")), 8 },
    };
    // Three lists move in step, one entry per remaining character: the text, its flags and its
    // index in the input. A pass must rebuild all three together.
    QString current = text;
    QList<int> flags(text.size(), 0);
    QList<int> positions;
    for (int i = 0; i < text.size(); ++i)
        positions.append(i);
    bool changed = false;
    // Each pass works on what the previous one left. In "***a**b*" the first finds nothing, the
    // second takes "*a" as bold and leaves "*ab*", and the third makes both letters italic. The
    // result is "ab" with flags 3 and 2, from input positions 3 and 6.
    for (const auto &[pattern, passFlags] : passes) {
        QString nextText;
        QList<int> nextFlags;
        QList<int> nextPositions;
        qsizetype last = 0;
        // Adds the extra flags to those a character already has, so emphasis from nested pairs
        // builds up over the passes.
        const auto copy = [&](qsizetype from, qsizetype to, int extra) {
            for (qsizetype i = from; i < to; ++i) {
                nextText += current.at(i);
                nextFlags += flags.at(i) | extra;
                nextPositions += positions.at(i);
            }
        };
        QRegularExpressionMatchIterator it = pattern.globalMatch(current);
        bool matched = false;
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            // Copies the plain text since the last match, then the inside of the pair. The markers
            // themselves are in neither copy, which is how they disappear.
            copy(last, match.capturedStart(0), 0);
            copy(match.capturedStart(1), match.capturedEnd(1), passFlags);
            last = match.capturedEnd(0);
            matched = true;
        }
        // Without a match the new lists are empty, so they must not replace the current ones.
        if (!matched)
            continue;
        copy(last, current.size(), 0);
        current = nextText;
        flags = nextFlags;
        positions = nextPositions;
        // A pair with nothing in it also counts as a change: "****" becomes an empty text and the
        // function returns true.
        changed = true;
    }
    if (!changed)
        return false;
    outText = current;
    outFlags = flags;
    outPositions = positions;
    return true;
}

// The emphasis of each character of a resolved text as flags: 1 bold, 2 italic, 4
// underline, 8 strike-out.
QList<int> flagsPerCharacter(const QString &text, const QList<QTextLayout::FormatRange> &formats)
{
    // Characters start at -1, which no set of flags can equal. A character that no range covers
    // therefore shows up as a difference, even if it was meant to be plain, with flags 0.
    QList<int> ret(text.size(), -1);
    for (const QTextLayout::FormatRange &range : formats) {
        const QString letters = flagsOf(range.format);
        int flags = 0;
        for (QChar c : letters)
            flags |= c == QLatin1Char('b') ? 1 : c == QLatin1Char('i') ? 2
                : c == QLatin1Char('u')                         ? 4
                                                                : 8;
        // The check against the size keeps a range longer than the text from writing past the end
        // of the list.
        for (int i = range.start; i < range.start + range.length && i < ret.size(); ++i)
            ret[i] = flags;
    }
    return ret;
}

// Empty when the resolver agrees with the reference on text, else what differs.
QString disagreement(const QString &input)
{
    QString expectedText;
    QList<int> expectedFlags;
    QList<int> expectedPositions;
    const bool expected
        = referenceTakeOut(input, expectedText, expectedFlags, expectedPositions);

    QString text;
    QList<QTextLayout::FormatRange> formats;
    const bool resolved = Fountain::resolveEmphasis(input, text, formats);
    QList<int> positions;
    // The second function under test must give the same text as the resolver and, for each
    // character kept, its position in the input.
    const QString plain = Fountain::withoutEmphasisMarkers(input, &positions);

    // Where the reference finds no pair, the resolver must return false, and the other function
    // must hand back the input unchanged with positions 0, 1, 2 and so on.
    if (!expected) {
        QList<int> identity;
        for (int i = 0; i < input.size(); ++i)
            identity.append(i);
        if (resolved || plain != input || positions != identity)
            return QStringLiteral("resolved what has no pair");
        return QString();
    }
    if (!resolved)
        return QStringLiteral("missed the pairs");
    // The texts are compared before the flags and positions, as those lists have one entry per
    // character and mean little if the texts differ.
    if (text != expectedText || plain != expectedText)
        return QStringLiteral("text \"%1\" / \"%2\", expected \"%3\"")
            .arg(text, plain, expectedText);
    if (flagsPerCharacter(text, formats) != expectedFlags)
        return QStringLiteral("emphasis differs");
    if (positions != expectedPositions)
        return QStringLiteral("positions differ");
    return QString();
}

} // namespace

class tst_FountainEmphasis : public QObject
{
    Q_OBJECT

private slots:
    void resolve_data();
    void resolve();
    void resolveCoversWholeText();
    void resolveAgreesWithPatternPasses_data();
    void resolveAgreesWithPatternPasses();
    void resolveAgreesOnEveryShortText();
    void markup_data();
    void markup();
    void markupOfOtherWeights();
    void roundTrip_data();
    void roundTrip();
};

// Where resolved is false, the text and runs columns are not looked at, so they are left empty.
void tst_FountainEmphasis::resolve_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("resolved");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("runs");

    QTest::newRow("bold italic") << "***all***" << true << "all" << QStringList { "bi@0+3" };
    QTest::newRow("italic in the middle")
        << "a *b* c" << true << "a b c" << QStringList { "i@2+1" };
    QTest::newRow("bold") << "say **no** now" << true << "say no now" << QStringList { "b@4+2" };
    QTest::newRow("underline") << "_Permanently_." << true << "Permanently."
                               << QStringList { "u@0+11" };
    // These two rows belong together: "~~" is read as strike-out only when the text also has a
    // star or an underscore.
    QTest::newRow("strike-out alone is no markup") << "~~gone~~" << false << "" << QStringList();
    QTest::newRow("strike-out with a star")
        << "~~gone~~ *x*" << true << "gone x" << QStringList { "s@0+4", "i@5+1" };
    QTest::newRow("unpaired star") << "2 * 3" << false << "" << QStringList();
    // The two nested pairs end up as one range with both flags over the 13 characters, not as two
    // ranges.
    QTest::newRow("nested underline in bold")
        << "_**BRICK & STEEL**_" << true << "BRICK & STEEL" << QStringList { "bu@0+13" };
    QTest::newRow("no marker") << "plain words" << false << "" << QStringList();
    QTest::newRow("markers do not pair across lines")
        << "*one\ntwo*" << false << "" << QStringList();
    // The text is never read as HTML.
    QTest::newRow("angle brackets survive")
        << "Press <ENTER> *now*" << true << "Press <ENTER> now" << QStringList { "i@14+3" };
    // The entity stays as five separate characters, so "Jerry" starts at 4 + 5 + 1 = 10.
    QTest::newRow("entities survive")
        << "Tom &amp; *Jerry*" << true << "Tom &amp; Jerry" << QStringList { "i@10+5" };
    QTest::newRow("runs of blanks survive")
        << "a   *b*" << true << "a   b" << QStringList { "i@4+1" };
    QTest::newRow("text after a line break is kept")
        << "*one*\ntwo" << true << "one\ntwo" << QStringList { "i@0+3" };
}

void tst_FountainEmphasis::resolve()
{
    QFETCH(QString, input);
    QFETCH(bool, resolved);
    QFETCH(QString, text);
    QFETCH(QStringList, runs);

    // The marker text shows whether a call that finds nothing leaves the output arguments alone,
    // as callers may go on using what they passed in.
    QString outText = QStringLiteral("untouched");
    QList<QTextLayout::FormatRange> outFormats;
    QCOMPARE(Fountain::resolveEmphasis(input, outText, outFormats), resolved);
    if (!resolved) {
        QCOMPARE(outText, QStringLiteral("untouched"));
        QVERIFY(outFormats.isEmpty());
        return;
    }
    QCOMPARE(outText, text);
    QCOMPARE(runsOf(outFormats), runs);
}

void tst_FountainEmphasis::resolveCoversWholeText()
{
    QString text;
    QList<QTextLayout::FormatRange> formats;
    QVERIFY(Fountain::resolveEmphasis(QStringLiteral("a *b* c"), text, formats));
    // The ranges must start at 0 and follow each other without gap or overlap. The next start is
    // compared with the sum of the lengths so far, and the final sum with the text's 5 characters.
    int covered = 0;
    for (const QTextLayout::FormatRange &r : formats) {
        QCOMPARE(r.start, covered);
        covered += r.length;
    }
    QCOMPARE(covered, int(text.size()));
}

void tst_FountainEmphasis::resolveAgreesWithPatternPasses_data()
{
    QTest::addColumn<QString>("input");

    // Texts where markers overlap, touch or stay open. Five stars, for instance, lose an empty
    // "**" pair and leave one star, and seven lose an empty "***" pair and also leave one. The
    // rows with different line ends hold the resolver to what "." does at each of them.
    const char *const rows[] = {
        "****", "*****", "******", "*******", "a***b***c", "***a**b*", "**a*b**", "*a**b*",
        "**a***", "***a*", "*a_b*c_", "_a*b_c*", "__", "___a", "~*a*~", "~**~a~**~",
        "~~a~~ *b*", "~~~a~~~ _x_", "*a\nb* *c*", "_a\r\nb_", "*a\rb*", "*a\u2028b*",
        "\\*a\\*", "*(bored)*", "**CLOSE ON**:", "_**BRICK & STEEL**_",
        "*a* **b** ***c*** _d_ ~~e~~", "*unclosed **bold** and _under", "x*y*z*w",
    };
    for (const char *row : rows)
        QTest::newRow(row) << QString::fromUtf8(row);
}

void tst_FountainEmphasis::resolveAgreesWithPatternPasses()
{
    QFETCH(QString, input);
    // On failure the comparison prints the description of the difference, and the row's name is
    // the input itself.
    QCOMPARE(disagreement(input), QString());
}

void tst_FountainEmphasis::resolveAgreesOnEveryShortText()
{
    // Every text of up to six characters of markers, a letter and line ends, then longer
    // ones drawn from a fixed sequence.
    const QString alphabet = QStringLiteral("*_~a\n\r");
    // One string is shared by the whole recursion: each level appends a character and takes it off
    // again, so it is back as it was when the level returns.
    QString input;
    // A std::function is used so that the lambda can call itself by name. QVERIFY2 returns from
    // the current call only, which is why the loop asks after each step whether the test has
    // failed and then unwinds.
    const std::function<void(int)> every = [&](int depth) {
        const QString failure = disagreement(input);
        QVERIFY2(failure.isEmpty(), qPrintable(input + QStringLiteral(": ") + failure));
        if (depth == 0)
            return;
        for (QChar c : alphabet) {
            input.append(c);
            every(depth - 1);
            input.chop(1);
            if (QTest::currentTestFailed())
                return;
        }
    };
    // With six characters in the alphabet this checks 1 + 6 + 36 + ... + 46656 = 55987 texts, the
    // empty one included. Each further level would multiply the time by about six.
    every(6);

    const QString wide = QStringLiteral("*_~ ab\n\u2028\u00e9");
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    QRandomGenerator random(16);
    for (int round = 0; round < 2000 && !QTest::currentTestFailed(); ++round) {
        input.clear();
        // The upper bound is not included, so lengths run from 7 to 39, starting where the
        // complete search above ends.
        const int length = random.bounded(7, 40);
        for (int i = 0; i < length; ++i)
            input.append(wide.at(random.bounded(int(wide.size()))));
        const QString failure = disagreement(input);
        QVERIFY2(failure.isEmpty(), qPrintable(input + QStringLiteral(": ") + failure));
    }
}

void tst_FountainEmphasis::markup_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QTextLayout::FormatRange>>("formats");
    QTest::addColumn<QString>("expected");

    using Ranges = QList<QTextLayout::FormatRange>;
    // Without formats the text comes back as it is; stars that are already in it are not escaped.
    QTest::newRow("no formats") << "as is **" << Ranges() << "as is **";
    QTest::newRow("bold italic") << "all" << Ranges { range(0, 3, "bi") } << "***all***";
    // The range covers "word" and the blank after it, but the closing marker is put before the
    // blank. A leading blank, as in the next row, stays inside the markers.
    QTest::newRow("trailing blank outside")
        << "word here" << Ranges { range(0, 5, "b") } << "**word** here";
    QTest::newRow("leading blank inside") << "a b" << Ranges { range(1, 2, "i") } << "a* b*";
    QTest::newRow("closing mirrors opening")
        << "text" << Ranges { range(0, 4, "bs") } << "**~~text~~**";
    // Fixes the nesting order: stars outermost, then the underscore, then "~~", closed in reverse.
    QTest::newRow("all four") << "x" << Ranges { range(0, 1, "bius") } << "***_~~x~~_***";
    // The second character gets both flags, and the first run is closed completely before the next
    // one opens. So "**" and "***" meet as five stars.
    QTest::newRow("later range merges over earlier")
        << "ab" << Ranges { range(0, 2, "b"), range(1, 1, "i") } << "**a*****b***";
    // The single range over both lines is closed before the line break and opened again after it,
    // because the resolver does not pair markers across lines.
    QTest::newRow("text after a line break is kept")
        << "one\ntwo" << Ranges { range(0, 7, "u") } << "_one_\n_two_";
    QTest::newRow("range beyond the text is clipped")
        << "ab" << Ranges { range(1, 10, "i") } << "a*b*";
}

void tst_FountainEmphasis::markup()
{
    QFETCH(QString, text);
    QFETCH(QList<QTextLayout::FormatRange>, formats);
    QFETCH(QString, expected);

    QString out;
    QVERIFY(Fountain::emphasisMarkup(text, formats, out));
    QCOMPARE(out, expected);
}

void tst_FountainEmphasis::markupOfOtherWeights()
{
    // Weights on either side of bold, 600 and 800, must add no stars: only the exact bold weight
    // is written as "**".
    for (int weight : { 600, 800 }) {
        QTextLayout::FormatRange r;
        r.start = 0;
        r.length = 4;
        r.format.setFontWeight(weight);
        QString out;
        Fountain::emphasisMarkup(QStringLiteral("semi"), { r }, out);
        QCOMPARE(out, QStringLiteral("semi"));
    }
}

void tst_FountainEmphasis::roundTrip_data()
{
    // The rows must be spelled the way emphasisMarkup() writes them, with stars outside the
    // underscore and the underscore outside "~~". "_*both*_" would resolve just as well but come
    // back as "*_both_*" and fail the comparison.
    QTest::addColumn<QString>("marked");

    QTest::newRow("bold italic") << "***all***";
    QTest::newRow("mixed") << "He *really* **means** _it_ ~~now~~ *_both_*.";
    QTest::newRow("bold and struck out") << "**~~gone~~** done";
    QTest::newRow("two lines") << "*one*\n**two**";
}

void tst_FountainEmphasis::roundTrip()
{
    QFETCH(QString, marked);

    QString text;
    QList<QTextLayout::FormatRange> formats;
    // Every row needs a star or an underscore somewhere, or the "~~" pairs would not be resolved
    // and this check would fail.
    QVERIFY(Fountain::resolveEmphasis(marked, text, formats));
    QString again;
    Fountain::emphasisMarkup(text, formats, again);
    QCOMPARE(again, marked);
}

QTEST_GUILESS_MAIN(tst_FountainEmphasis)

#include "tst_fountainemphasis.moc"
