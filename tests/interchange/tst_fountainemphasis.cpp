#include <QtTest>

#include "interchange/fountainemphasis.h"

#include <QFont>
#include <QTextCharFormat>

namespace {

// "b", "i", "u", "s" for the emphasis of a format, in that order.
QString flagsOf(const QTextCharFormat &format)
{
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
        if (!flags.isEmpty())
            ret.append(QStringLiteral("%1@%2+%3").arg(flags).arg(range.start).arg(range.length));
    }
    return ret;
}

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

} // namespace

class tst_FountainEmphasis : public QObject
{
    Q_OBJECT

private slots:
    void resolve_data();
    void resolve();
    void resolveCoversWholeText();
    void markup_data();
    void markup();
    void markupOfOtherWeights();
    void roundTrip_data();
    void roundTrip();
};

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
    QTest::newRow("strike-out alone is no markup") << "~~gone~~" << false << "" << QStringList();
    QTest::newRow("strike-out with a star")
        << "~~gone~~ *x*" << true << "gone x" << QStringList { "s@0+4", "i@5+1" };
    QTest::newRow("unpaired star") << "2 * 3" << false << "" << QStringList();
    QTest::newRow("nested underline in bold")
        << "_**BRICK & STEEL**_" << true << "BRICK & STEEL" << QStringList { "bu@0+13" };
    QTest::newRow("no marker") << "plain words" << false << "" << QStringList();
    QTest::newRow("markers do not pair across lines")
        << "*one\ntwo*" << false << "" << QStringList();
    // The text is never read as HTML.
    QTest::newRow("angle brackets survive")
        << "Press <ENTER> *now*" << true << "Press <ENTER> now" << QStringList { "i@14+3" };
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
    int covered = 0;
    for (const QTextLayout::FormatRange &r : formats) {
        QCOMPARE(r.start, covered);
        covered += r.length;
    }
    QCOMPARE(covered, int(text.size()));
}

void tst_FountainEmphasis::markup_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QTextLayout::FormatRange>>("formats");
    QTest::addColumn<QString>("expected");

    using Ranges = QList<QTextLayout::FormatRange>;
    QTest::newRow("no formats") << "as is **" << Ranges() << "as is **";
    QTest::newRow("bold italic") << "all" << Ranges { range(0, 3, "bi") } << "***all***";
    QTest::newRow("trailing blank outside")
        << "word here" << Ranges { range(0, 5, "b") } << "**word** here";
    QTest::newRow("leading blank inside") << "a b" << Ranges { range(1, 2, "i") } << "a* b*";
    QTest::newRow("closing mirrors opening")
        << "text" << Ranges { range(0, 4, "bs") } << "**~~text~~**";
    QTest::newRow("all four") << "x" << Ranges { range(0, 1, "bius") } << "***_~~x~~_***";
    QTest::newRow("later range merges over earlier")
        << "ab" << Ranges { range(0, 2, "b"), range(1, 1, "i") } << "**a*****b***";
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
    QVERIFY(Fountain::resolveEmphasis(marked, text, formats));
    QString again;
    Fountain::emphasisMarkup(text, formats, again);
    QCOMPARE(again, marked);
}

QTEST_GUILESS_MAIN(tst_FountainEmphasis)

#include "tst_fountainemphasis.moc"
