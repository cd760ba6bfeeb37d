/*
 * Checks the two tests that decide whether text can be laid out without shaping, one looking at
 * the characters and one at the font. The verdict on a font is compared with real layouts: the
 * same sample is laid out with and without shaping, and the glyphs and positions must agree for an
 * accepted font and differ for a refused one. The screenplay fonts have to be registered before
 * any font is requested by family name.
 */
#include "formatting/nominalshaping.h"
#include "languages/languageengine.h"

#include <QFont>
#include <QGlyphRun>
#include <QTextLayout>
#include <QtTest>

namespace {

// The glyphs and their places of text laid out on one line, shaped or not.
QList<QPair<QList<quint32>, QList<QPointF>>> laidOutGlyphs(QFont font, const QString &text, bool shaped)
{
    // Changes only this function's copy of the font, and comes before the layout is constructed
    // from it.
    font.setStyleStrategy(shaped ? QFont::PreferDefault : QFont::PreferNoShaping);
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Far wider than the sample needs. Only one line is created, so text that wrapped would be
    // missing from the result.
    line.setLineWidth(100000);
    layout.endLayout();
    QList<QPair<QList<quint32>, QList<QPointF>>> glyphs;
    // Keeps one entry per run, so comparing two results also compares how the text was split into
    // runs.
    for (const QGlyphRun &run : layout.glyphRuns())
        glyphs.append({ run.glyphIndexes(), run.positions() });
    return glyphs;
}

QFont screenplayFont(bool bold, bool italic)
{
    QFont font(QStringLiteral("Courier Prime"));
    font.setPointSize(12);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// Ligatures, punctuation, digits and every other printable ASCII character.
const QString SampleText = QStringLiteral(
    "office affluent fifty flick -- INT. HOUSE - DAY (V.O.) \"1/2\" 'a' ~`^_|\\{}[]<>@#$%&*+=;:?!,");

} // namespace

class tst_NominalShaping : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, ahead of all cases; without it the family might be replaced by whatever font the
    // system offers.
    void initTestCase() { LanguageEngine::registerScreenplayFonts(); }

    void printableAscii_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("printable");
        // With no character to object to, empty text counts as printable.
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("heading") << QStringLiteral("INT. HOUSE - DAY") << true;
        // Space (0x20) and tilde (0x7e) are the first and last printable characters; the delete
        // row tests 0x7f, just past the end.
        QTest::newRow("edges") << QStringLiteral(" ~") << true;
        QTest::newRow("tab") << QStringLiteral("a\tb") << false;
        QTest::newRow("line feed") << QStringLiteral("a\nb") << false;
        QTest::newRow("delete") << QString(QChar(0x7f)) << false;
        // Looks like a space but lies outside ASCII.
        QTest::newRow("no-break space") << QString(QChar(0xa0)) << false;
        QTest::newRow("accent") << QStringLiteral("caf\u00e9") << false;
        QTest::newRow("devanagari") << QStringLiteral("\u0928\u092e") << false;
        QTest::newRow("object") << QString(QChar::ObjectReplacementCharacter) << false;
    }

    void printableAscii()
    {
        QFETCH(QString, text);
        QFETCH(bool, printable);
        QCOMPARE(NominalShaping::isPrintableAscii(text), printable);
    }

    // A font taken as nominal lays printable ASCII out unshaped exactly as shaped; one whose
    // default substitutions touch ASCII (here ligatures) is refused, and there the two differ.
    void nominalFontsLayOutAlike_data()
    {
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("nominal");
        QTest::newRow("regular") << false << false << true;
        QTest::newRow("bold") << true << false << true;
        // Slant decides here, not weight: both italic faces are refused and both upright ones
        // accepted.
        QTest::newRow("italic") << false << true << false;
        QTest::newRow("bold italic") << true << true << false;
    }

    void nominalFontsLayOutAlike()
    {
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(bool, nominal);
        const QFont font = screenplayFont(bold, italic);
        QCOMPARE(NominalShaping::shapesAsciiNominally(font), nominal);
        const auto shaped = laidOutGlyphs(font, SampleText, true);
        const auto unshaped = laidOutGlyphs(font, SampleText, false);
        // Two empty results would compare equal and prove nothing.
        QVERIFY(!shaped.isEmpty());
        // Checking the refused fonts as well catches a verdict that is needlessly strict, not just
        // one that is too lenient.
        if (nominal)
            QCOMPARE(unshaped, shaped);
        else
            QVERIFY(unshaped != shaped);
    }
};

QTEST_MAIN(tst_NominalShaping)
#include "tst_nominalshaping.moc"
