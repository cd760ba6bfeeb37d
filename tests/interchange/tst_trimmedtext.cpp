/*
 * Runs Interchange::trimWithFormats over a table of rows: a text with its format ranges goes in,
 * and both are edited in place and compared with the expected result. The ranges are turned into
 * strings such as "1+2" first, so a mismatch prints in readable form and only start and length
 * count, not the format itself.
 */
#include <QtTest>

#include "interchange/trimmedtext.h"

namespace {

QTextLayout::FormatRange range(int start, int length)
{
    QTextLayout::FormatRange r;
    r.start = start;
    r.length = length;
    r.format.setFontItalic(true);
    return r;
}

// The ranges as "start+length".
QStringList rangesOf(const QList<QTextLayout::FormatRange> &formats)
{
    QStringList ret;
    for (const QTextLayout::FormatRange &r : formats)
        ret.append(QStringLiteral("%1+%2").arg(r.start).arg(r.length));
    return ret;
}

} // namespace

class tst_TrimmedText : public QObject
{
    Q_OBJECT

private slots:
    void trimWithFormats_data();
    void trimWithFormats();
};

void tst_TrimmedText::trimWithFormats_data()
{
    using Ranges = QList<QTextLayout::FormatRange>;
    QTest::addColumn<QString>("text");
    QTest::addColumn<Ranges>("formats");
    QTest::addColumn<QString>("trimmed");
    QTest::addColumn<QStringList>("ranges");

    QTest::newRow("trimmed, no formats") << "He waits." << Ranges() << "He waits." << QStringList();
    QTest::newRow("blanks, no formats") << " \tHe waits. \n" << Ranges() << "He waits."
                                        << QStringList();
    QTest::newRow("only blanks") << "   " << Ranges() << "" << QStringList();
    // A range that points into an empty text has nothing left to cover and goes.
    QTest::newRow("empty") << "" << Ranges { range(0, 2) } << "" << QStringList();
    // In three characters, 1+5 is cut at the end to 1+2; 3+2 starts past the last character and
    // 0+0 covers nothing, so both are dropped.
    QTest::newRow("trimmed, ranges clipped and dropped")
        << "abc" << Ranges { range(1, 5), range(3, 2), range(0, 0) } << "abc"
        << QStringList { "1+2" };
    // Two leading blanks go, so 0+3 keeps only the "a" at index 2, now 0+1, and 4+3 keeps only the
    // "c", now 2+1.
    QTest::newRow("ranges shifted with the blanks")
        << "  abc  " << Ranges { range(0, 3), range(4, 3) } << "abc" << QStringList { "0+1", "2+1" };
}

void tst_TrimmedText::trimWithFormats()
{
    using Ranges = QList<QTextLayout::FormatRange>;
    QFETCH(QString, text);
    QFETCH(Ranges, formats);
    QFETCH(QString, trimmed);
    QFETCH(QStringList, ranges);

    Interchange::trimWithFormats(text, formats);
    QCOMPARE(text, trimmed);
    QCOMPARE(rangesOf(formats), ranges);
}

QTEST_GUILESS_MAIN(tst_TrimmedText)

#include "tst_trimmedtext.moc"
