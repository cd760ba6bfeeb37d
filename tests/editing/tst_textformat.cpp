/*
 * Checks TextFormat, an object holding character formatting that converts to and from
 * QTextCharFormat. Its setters emit formatChanged with the list of QTextFormat property ids they
 * affect, while loading from an existing format does not emit it. Most tests attach a QSignalSpy,
 * change the object and compare both the number of signals and the ids carried. The rest pin down
 * which properties are written out and what counts as bold or as having a colour.
 */
#include "editing/textformat.h"

#include <QSignalSpy>
#include <QtTest>

class tst_TextFormat : public QObject
{
    Q_OBJECT

private slots:
    void settersAnnounceTheirProperties_data();
    void settersAnnounceTheirProperties();
    void resetAnnouncesEverything();
    void toFormat_data();
    void toFormat();
    void updateFromFormatIsQuiet();
    void boldIsWeight700Only();
    void colourPresence();
};

using Setter = std::function<void(TextFormat &)>;
// Lets a setter call be stored in a test data column, so one test body can serve every property.
Q_DECLARE_METATYPE(Setter)

void tst_TextFormat::settersAnnounceTheirProperties_data()
{
    QTest::addColumn<Setter>("setter");
    QTest::addColumn<QList<int>>("properties");

    QTest::newRow("bold") << Setter([](TextFormat &f) { f.setBold(true); })
                          << QList<int> { QTextFormat::FontWeight };
    QTest::newRow("italics") << Setter([](TextFormat &f) { f.setItalics(true); })
                             << QList<int> { QTextFormat::FontItalic };
    // Underlining is the one setter here that announces two ids, because Qt keeps both an
    // underline flag and an underline style.
    QTest::newRow("underline") << Setter([](TextFormat &f) { f.setUnderline(true); })
                               << QList<int> { QTextFormat::FontUnderline,
                                      QTextFormat::TextUnderlineStyle };
    QTest::newRow("strikeout") << Setter([](TextFormat &f) { f.setStrikeout(true); })
                               << QList<int> { QTextFormat::FontStrikeOut };
    QTest::newRow("text colour") << Setter([](TextFormat &f) { f.setTextColor(Qt::red); })
                                 << QList<int> { QTextFormat::ForegroundBrush };
    QTest::newRow("background") << Setter([](TextFormat &f) { f.setBackgroundColor(Qt::yellow); })
                                << QList<int> { QTextFormat::BackgroundBrush };
    QTest::newRow("link") << Setter([](TextFormat &f) { f.setLink("https://example.org"); })
                          << QList<int> { QTextFormat::AnchorHref };
}

void tst_TextFormat::settersAnnounceTheirProperties()
{
    QFETCH(Setter, setter);
    QFETCH(QList<int>, properties);

    TextFormat format;
    QSignalSpy changed(&format, &TextFormat::formatChanged);
    setter(format);
    QCOMPARE(changed.count(), 1);
    // The signal's first argument is the id list. Lists compare element by element, so the order
    // of ids matters too.
    QCOMPARE(changed.first().first().value<QList<int>>(), properties);

    // Setting the same value again announces nothing.
    changed.clear();
    setter(format);
    QCOMPARE(changed.count(), 0);
}

void tst_TextFormat::resetAnnouncesEverything()
{
    TextFormat format;
    QSignalSpy changed(&format, &TextFormat::formatChanged);
    QSignalSpy strikeout(&format, &TextFormat::strikeoutChanged);

    // Even on a fresh object, where no value differs, reset emits formatChanged once with the full
    // list.
    format.reset();
    QCOMPARE(changed.count(), 1);
    const QList<int> all { QTextFormat::ForegroundBrush, QTextFormat::BackgroundBrush,
        QTextFormat::FontWeight, QTextFormat::FontItalic, QTextFormat::FontUnderline,
        QTextFormat::FontStrikeOut, QTextFormat::TextUnderlineStyle, QTextFormat::AnchorHref };
    QCOMPARE(changed.first().first().value<QList<int>>(), all);

    format.setStrikeout(true);
    format.setLink(QStringLiteral("x"));
    changed.clear();
    strikeout.clear();
    // Several values are now set, yet reset must still emit a single formatChanged instead of one
    // per property. The strikeout signal also fires just once.
    format.reset();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(strikeout.count(), 1);
    QVERIFY(!format.isStrikeout());
    QVERIFY(format.link().isEmpty());
}

void tst_TextFormat::toFormat_data()
{
    // The columns are the bold state, the ids passed to toFormat, and the ids expected in the
    // result.
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QList<int>>("properties");
    QTest::addColumn<QList<int>>("written");

    // Every property is requested, but only those with a value are written: italics, strikeout and
    // background stay out because the test never sets them. The link adds IsAnchor beside its
    // address.
    QTest::newRow("empty list means all")
        << true << QList<int>()
        << QList<int> { QTextFormat::FontWeight, QTextFormat::FontUnderline,
               QTextFormat::TextUnderlineStyle,
               QTextFormat::ForegroundBrush, QTextFormat::IsAnchor, QTextFormat::AnchorHref };
    // Underline, colour and link are set as well, but must be left out because they were not
    // requested.
    QTest::newRow("only the listed properties")
        << true << QList<int> { QTextFormat::FontWeight }
        << QList<int> { QTextFormat::FontWeight };
    // Asking for the weight while bold is off yields an empty format, not one with a normal
    // weight.
    QTest::newRow("bold off writes no weight")
        << false << QList<int> { QTextFormat::FontWeight } << QList<int>();
}

void tst_TextFormat::toFormat()
{
    QFETCH(bool, bold);
    QFETCH(QList<int>, properties);
    QFETCH(QList<int>, written);

    TextFormat format;
    format.setBold(bold);
    format.setUnderline(true);
    format.setTextColor(Qt::red);
    format.setLink(QStringLiteral("https://example.org"));

    const QTextCharFormat result = format.toFormat(properties);
    QList<int> keys = result.properties().keys();
    // Both lists are sorted so that the comparison depends on which properties are present and not
    // on the order in which a row lists them.
    std::sort(keys.begin(), keys.end());
    std::sort(written.begin(), written.end());
    QCOMPARE(keys, written);
    if (bold && written.contains(QTextFormat::FontWeight))
        QCOMPARE(result.intProperty(QTextFormat::FontWeight), 700);
}

void tst_TextFormat::updateFromFormatIsQuiet()
{
    QTextCharFormat source;
    source.setFontWeight(700);
    source.setFontItalic(true);
    source.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    source.setForeground(QColor(Qt::blue));
    source.setAnchor(true);
    source.setAnchorHref(QStringLiteral("https://example.org"));

    TextFormat format;
    QSignalSpy changed(&format, &TextFormat::formatChanged);
    QSignalSpy bold(&format, &TextFormat::boldChanged);
    // Loading must not emit formatChanged, so its listeners do not mistake a load for an edit. The
    // signal of a single property, such as boldChanged, still fires, so bindings stay current.
    format.updateFromFormat(source);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(bold.count(), 1);
    QVERIFY(format.isBold() && format.isItalics() && format.isUnderline());
    QCOMPARE(format.textColor(), QColor(Qt::blue));
    QCOMPARE(format.link(), QStringLiteral("https://example.org"));

    // Loading an empty format clears everything, still without announcing.
    format.updateFromFormat(QTextCharFormat());
    QCOMPARE(changed.count(), 0);
    QVERIFY(!format.isBold() && !format.isItalics() && !format.isUnderline());
    // Transparent is the value for no colour, so a cleared format reads as transparent and not as
    // black.
    QCOMPARE(format.textColor(), QColor(Qt::transparent));
    QVERIFY(format.link().isEmpty());
}

void tst_TextFormat::boldIsWeight700Only()
{
    TextFormat format;
    // A weight of 600 is heavier than normal but must not read as bold, whereas 700 must. This
    // matches toFormat, which writes 700 for bold.
    QTextCharFormat semiBold;
    semiBold.setFontWeight(600);
    format.updateFromFormat(semiBold);
    QVERIFY(!format.isBold());
    QTextCharFormat bold;
    bold.setFontWeight(700);
    format.updateFromFormat(bold);
    QVERIFY(format.isBold());
}

void tst_TextFormat::colourPresence()
{
    TextFormat format;
    QVERIFY(!format.hasTextColor());
    // Presence depends on alpha alone: full red with alpha 0 counts as no colour, while alpha 10
    // is enough to count as one.
    format.setTextColor(QColor(255, 0, 0, 0));
    QVERIFY(!format.hasTextColor());
    format.setTextColor(QColor(255, 0, 0, 10));
    QVERIFY(format.hasTextColor());
    format.resetBackgroundColor();
    QVERIFY(!format.hasBackgroundColor());
}

QTEST_MAIN(tst_TextFormat)
#include "tst_textformat.moc"
