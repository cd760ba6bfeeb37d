/*
 * Tests how LanguageEngine splits mixed text into runs of one script and what it builds from such
 * runs. After the checks of script detection and of the cuts, further tests insert text into a
 * QTextDocument with a font per run, merge runs with format ranges, and write HTML with font
 * spans. The run and merge tests compare through the describe helpers, which turn runs and ranges
 * into short strings that a table row can state. The expected font names rely on the families that
 * initTestCase checks first.
 */
#include <QtTest>

#include "languages/charscript.h"
#include "languages/languageengine.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Positions below count UTF-16 units: hello has 5, namaste and duniya 6 each, vanakkam 7 and
// ulagam 5, with vowel signs and viramas counted as units of their own.
const QString hello = QStringLiteral("Hello");
const QString namaste = QStringLiteral("\u0928\u092E\u0938\u094D\u0924\u0947"); // Devanagari
const QString duniya = QStringLiteral("\u0926\u0941\u0928\u093F\u092F\u093E"); // Devanagari
const QString vanakkam = QStringLiteral("\u0BB5\u0BA3\u0B95\u0BCD\u0B95\u0BAE\u0BCD"); // Tamil
const QString ulagam = QStringLiteral("\u0B89\u0BB2\u0B95\u0BAE\u0BCD"); // Tamil

// Gives for example "0-6 Latin [Hello ]", with the end exclusive. mid(7) drops the start of the
// key and leaves the bare script name. The last arg() call fills two places in one pass, so a
// percent sign in the run's text is not taken for a place marker.
QString describe(const ScriptBoundary &run)
{
    return QStringLiteral("%1-%2 %3 [%4]")
        .arg(run.start())
        .arg(run.end())
        .arg(CharScript::key(run.script()).mid(7), run.text());
}

QStringList describe(const QList<ScriptBoundary> &runs)
{
    QStringList result;
    for (const ScriptBoundary &run : runs)
        result += describe(run);
    return result;
}

// Writes start+length, not start-end, then only the properties that are set, in a fixed order:
// families, script number, bold, italic. A plain range gives just "2+3", a bold one "0+2 bold".
QString describe(const QTextLayout::FormatRange &range)
{
    QStringList parts { QStringLiteral("%1+%2").arg(range.start).arg(range.length) };
    const QStringList families = range.format.fontFamilies().toStringList();
    if (!families.isEmpty())
        parts += families.join(QLatin1Char(','));
    if (range.format.hasProperty(QTextFormat::UserProperty))
        parts
            += QStringLiteral("script=%1").arg(range.format.intProperty(QTextFormat::UserProperty));
    if (range.format.fontWeight() == QFont::Bold)
        parts += QStringLiteral("bold");
    if (range.format.fontItalic())
        parts += QStringLiteral("italic");
    return parts.join(QLatin1Char(' '));
}

QTextLayout::FormatRange formatRange(int start, int length, const QTextCharFormat &format)
{
    QTextLayout::FormatRange range;
    range.start = start;
    range.length = length;
    range.format = format;
    return range;
}

QTextCharFormat boldFormat()
{
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    return format;
}

QTextCharFormat italicFormat()
{
    QTextCharFormat format;
    format.setFontItalic(true);
    return format;
}

// The character format of the character at position in the document.
QTextCharFormat formatAt(QTextDocument &document, int position)
{
    QTextCursor cursor(&document);
    // QTextCursor::charFormat() reports the character before the cursor, so the cursor goes one
    // past the wanted position.
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

} // namespace

class tst_ScriptText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void determineScript_data();
    void determineScript();
    void determineBoundaries_data();
    void determineBoundaries();
    void boundariesCoverTheText();
    void insertTextWithScriptFonts();
    void insertTextAtCursorRanges();
    void mergeTextFormats_data();
    void mergeTextFormats();
    void formattedInHtml_data();
    void formattedInHtml();
};

// Fails before the other tests run if one of these scripts has another font, since the expected
// families and spans below name them.
void tst_ScriptText::initTestCase()
{
    QVERIFY(LanguageEngine::instance());
    QCOMPARE(
        LanguageEngine::fontFamilyForScript(QChar::Script_Latin), QStringLiteral("Courier Prime"));
    QCOMPARE(LanguageEngine::fontFamilyForScript(QChar::Script_Devanagari),
        QStringLiteral("Lohit Devanagari"));
    QCOMPARE(
        LanguageEngine::fontFamilyForScript(QChar::Script_Tamil), QStringLiteral("Lohit Tamil"));
}

void tst_ScriptText::determineScript_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("script");

    // Text with no character of a definite script counts as Latin, here and in the next row.
    QTest::newRow("empty") << QString() << int(QChar::Script_Latin);
    QTest::newRow("digits and punctuation")
        << QStringLiteral(" 12, 3.5!") << int(QChar::Script_Latin);
    // Devanagari digits belong to their script, unlike the ASCII digits of the row above, so they
    // decide before "abc" is reached.
    QTest::newRow("devanagari digit first")
        << QStringLiteral("\u0967\u0968 abc") << int(QChar::Script_Devanagari);
    QTest::newRow("punctuation then tamil")
        << (QStringLiteral("(\"") + vanakkam) << int(QChar::Script_Tamil);
    // U+0301 has the script Inherited and decides nothing; the letter after it does.
    QTest::newRow("combining mark skipped")
        << QStringLiteral("\u0301\u0928") << int(QChar::Script_Devanagari);
    // U+11013 takes a surrogate pair in a QString, so the pair must be read as one code point to
    // find its script.
    QTest::newRow("outside the basic plane")
        << QStringLiteral("\U00011013") << int(QChar::Script_Brahmi);
}

void tst_ScriptText::determineScript()
{
    QFETCH(QString, text);
    QFETCH(int, script);
    QCOMPARE(int(LanguageEngine::determineScript(text)), script);
}

// The rows fix where characters without a script of their own go. At the edges of the text they
// join the run beside them, and a space, hyphen, comma or opening bracket between two words of one
// script keeps both in one run. Next to Latin words they fall to the Latin run.
void tst_ScriptText::determineBoundaries_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("runs");

    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("spaces only") << QStringLiteral("   ") << QStringList { "0-3 Latin [   ]" };
    QTest::newRow("one tamil word among spaces")
        << (QStringLiteral("  ") + vanakkam + QStringLiteral("  "))
        << QStringList { "0-11 Tamil [  " + vanakkam + "  ]" };
    QTest::newRow("latin, space, devanagari")
        << (hello + QStringLiteral(" ") + namaste)
        << QStringList { "0-6 Latin [Hello ]", "6-12 Devanagari [" + namaste + "]" };
    QTest::newRow("english around hindi")
        << (QStringLiteral("Hello, ") + namaste + QStringLiteral(" World!"))
        << QStringList { "0-7 Latin [Hello, ]", "7-13 Devanagari [" + namaste + "]",
               "13-20 Latin [ World!]" };
    QTest::newRow("two hindi words")
        << (namaste + QStringLiteral(" ") + duniya)
        << QStringList { "0-13 Devanagari [" + namaste + " " + duniya + "]" };
    QTest::newRow("hindi in brackets") << (QStringLiteral("(") + namaste + QStringLiteral(")"))
                                       << QStringList { "0-8 Devanagari [(" + namaste + ")]" };
    QTest::newRow("tamil words joined by a hyphen")
        << (vanakkam + QStringLiteral("-") + ulagam)
        << QStringList { "0-13 Tamil [" + vanakkam + "-" + ulagam + "]" };
    QTest::newRow("tamil words joined by a comma and space")
        << (vanakkam + QStringLiteral(", ") + ulagam)
        << QStringList { "0-14 Tamil [" + vanakkam + ", " + ulagam + "]" };
    // Unlike the comma, a plus sign ends the Tamil run: the three characters from 7 to 10 become a
    // Latin run, and the second word starts a new Tamil run at 10.
    QTest::newRow("a plus sign separates tamil words")
        << (vanakkam + QStringLiteral(" + ") + ulagam)
        << QStringList { "0-7 Tamil [" + vanakkam + "]", "7-10 Latin [ + ]",
               "10-15 Tamil [" + ulagam + "]" };
    // The marks between Devanagari and Tamil become a Latin run of their own, 20-22, while the
    // bracket between the two Tamil words stays inside their run: 7 + 2 + 5 units give 22-36.
    QTest::newRow("latin, devanagari and tamil")
        << (QStringLiteral("Hello, ") + namaste + QStringLiteral(" ") + duniya
               + QStringLiteral("! ") + vanakkam + QStringLiteral(" (") + ulagam
               + QStringLiteral(") OK."))
        << QStringList { "0-7 Latin [Hello, ]", "7-20 Devanagari [" + namaste + " " + duniya + "]",
               "20-22 Latin [! ]", "22-36 Tamil [" + vanakkam + " (" + ulagam + "]",
               "36-41 Latin [) OK.]" };
}

void tst_ScriptText::determineBoundaries()
{
    QFETCH(QString, text);
    QFETCH(QStringList, runs);
    QCOMPARE(describe(LanguageEngine::determineBoundaries(text)), runs);
}

void tst_ScriptText::boundariesCoverTheText()
{
    // Whatever the mix, the runs follow each other without gaps or overlaps,
    // each run's text is its span of the text, and every run is valid.
    const QStringList texts {
        QStringLiteral("  ...  "),
        hello + namaste + vanakkam,
        QStringLiteral("'") + ulagam + QStringLiteral("' said ") + hello + QStringLiteral(" -- ")
            + namaste + QStringLiteral("?! 42"),
        QStringLiteral("\n") + vanakkam + QStringLiteral("\t\n"),
    };
    for (const QString &text : texts) {
        const QList<ScriptBoundary> runs = LanguageEngine::determineBoundaries(text);
        QVERIFY(!runs.isEmpty());
        // Carries the end of one run to the start check of the next, so a gap or an overlap fails
        // at the run where it occurs.
        int expectedStart = 0;
        for (const ScriptBoundary &run : runs) {
            QVERIFY2(run.isValid(), qPrintable(describe(run)));
            QCOMPARE(run.start(), expectedStart);
            QCOMPARE(run.text(), text.mid(run.start(), run.end() - run.start()));
            expectedStart = run.end();
        }
        // The last end must reach the end of the text; without this check a dropped tail would go
        // unnoticed.
        QCOMPARE(expectedStart, int(text.length()));
    }
}

void tst_ScriptText::insertTextWithScriptFonts()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat bold = boldFormat();
    // Sets the format for the text the cursor inserts next; the script fonts must be added to it,
    // not replace it.
    cursor.setCharFormat(bold);

    LanguageEngine::determineBoundariesAndInsertText(cursor, hello + QStringLiteral(" ") + namaste);
    QCOMPARE(document.toPlainText(), hello + QStringLiteral(" ") + namaste);
    QCOMPARE(formatAt(document, 0).fontFamilies().toStringList(), QStringList { "Courier Prime" });
    QCOMPARE(
        formatAt(document, 7).fontFamilies().toStringList(), QStringList { "Lohit Devanagari" });
    // The cursor's own format is kept on every run.
    QCOMPARE(formatAt(document, 0).fontWeight(), int(QFont::Bold));
    QCOMPARE(formatAt(document, 7).fontWeight(), int(QFont::Bold));

    // Through insertTextAtCursor, with script fonts and a link range.
    QTextDocument second;
    QTextCursor secondCursor(&second);
    // With two characters already in the document, positions in it run 2 ahead of those in the
    // inserted text.
    secondCursor.insertText(QStringLiteral("> "));
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("https://example.invalid/"));
    link.setForeground(Qt::red);
    // The text has 7 + 3 units, so the cursor ends at 2 + 10 = 12. The range (8, 2) counts from
    // the start of the inserted text and covers "go", at 10 and 11 in the document.
    LanguageEngine::insertTextAtCursor(
        secondCursor, vanakkam + QStringLiteral(" go"), { formatRange(8, 2, link) }, true);
    QCOMPARE(secondCursor.position(), 12);
    QCOMPARE(formatAt(second, 2).fontFamilies().toStringList(), QStringList { "Lohit Tamil" });
    const QTextCharFormat linked = formatAt(second, 10);
    QCOMPARE(linked.fontFamilies().toStringList(), QStringList { "Courier Prime" });
    QCOMPARE(linked.anchorHref(), QStringLiteral("https://example.invalid/"));
    // Links show blue and underlined whatever their own format says.
    QCOMPARE(linked.foreground().color(), QColor(Qt::blue));
    QVERIFY(linked.fontUnderline());
    QVERIFY(!formatAt(second, 9).isAnchor());
}

void tst_ScriptText::insertTextAtCursorRanges()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("ab"));
    cursor.setPosition(1);

    // Ranges are cut at the inserted text: neither the zero-length nor the
    // negative range reaches "a", and the long one stops before "b".
    LanguageEngine::insertTextAtCursor(cursor, QStringLiteral("XYZ"),
        { formatRange(0, 0, boldFormat()), formatRange(-1, 2, italicFormat()),
            formatRange(2, 10, boldFormat()) });
    // The range (-1, 2) ends before 1, so only X, at document position 1, turns italic. The range
    // (2, 10) starts at Z, document position 3, and would run over b if it were not cut at the
    // inserted length of 3.
    QCOMPARE(document.toPlainText(), QStringLiteral("aXYZb"));
    QCOMPARE(cursor.position(), 4);
    QCOMPARE(formatAt(document, 0).fontWeight(), int(QFont::Normal));
    QVERIFY(!formatAt(document, 0).fontItalic());
    QVERIFY(formatAt(document, 1).fontItalic());
    QCOMPARE(formatAt(document, 1).fontWeight(), int(QFont::Normal));
    QVERIFY(!formatAt(document, 2).fontItalic());
    QCOMPARE(formatAt(document, 3).fontWeight(), int(QFont::Bold));
    QCOMPARE(formatAt(document, 4).fontWeight(), int(QFont::Normal));
    // Without script fonts no family is set.
    QVERIFY(formatAt(document, 2).fontFamilies().isNull());
}

// The merged list is cut wherever a run or a range starts or ends. A piece carries the font and
// script of the run below it, if there is one, plus the format of the range over it.
void tst_ScriptText::mergeTextFormats_data()
{
    QTest::addColumn<QList<ScriptBoundary>>("boundaries");
    QTest::addColumn<QList<QTextLayout::FormatRange>>("ranges");
    QTest::addColumn<QStringList>("expected");

    const QString latin = QString::number(QChar::Script_Latin);
    const QString devanagari = QString::number(QChar::Script_Devanagari);
    const QString tamil = QString::number(QChar::Script_Tamil);

    QTest::newRow("nothing") << QList<ScriptBoundary>() << QList<QTextLayout::FormatRange>()
                             << QStringList();
    // A single Latin run gets neither a font nor a script property; the rows below show Latin with
    // both when another run stands beside it.
    QTest::newRow("one latin run")
        << QList<ScriptBoundary> { ScriptBoundary(0, 5, hello, QChar::Script_Latin) }
        << QList<QTextLayout::FormatRange>() << QStringList { "0+5" };
    QTest::newRow("one latin run with a bold range")
        << QList<ScriptBoundary> { ScriptBoundary(0, 5, hello, QChar::Script_Latin) }
        << QList<QTextLayout::FormatRange> { formatRange(0, 2, boldFormat()) }
        << QStringList { "0+2 bold", "2+3" };
    // ScriptBoundary takes a start and an end, FormatRange a start and a length: the run from 3 to
    // 5 becomes "3+2".
    QTest::newRow("ends are exclusive")
        << QList<ScriptBoundary> { ScriptBoundary(0, 3, "abc", QChar::Script_Tamil),
               ScriptBoundary(3, 5, "de", QChar::Script_Latin) }
        << QList<QTextLayout::FormatRange>()
        << QStringList { "0+3 Lohit Tamil script=" + tamil, "3+2 Courier Prime script=" + latin };
    // The bold range covers 3 to 9 and crosses the script change at 6, so the text is cut at 3, 6
    // and 9 into four pieces of three.
    QTest::newRow("bold across latin and devanagari")
        << QList<ScriptBoundary> { ScriptBoundary(0, 6, "Hello ", QChar::Script_Latin),
               ScriptBoundary(6, 12, namaste, QChar::Script_Devanagari) }
        << QList<QTextLayout::FormatRange> { formatRange(3, 6, boldFormat()) }
        << QStringList { "0+3 Courier Prime script=" + latin,
               "3+3 Courier Prime script=" + latin + " bold",
               "6+3 Lohit Devanagari script=" + devanagari + " bold",
               "9+3 Lohit Devanagari script=" + devanagari };
    // The range covers 2 to 8 while the run ends at 4; the part from 4 to 8 is kept with the
    // italic format alone.
    QTest::newRow("range beyond the runs")
        << QList<ScriptBoundary> { ScriptBoundary(0, 4, "abcd", QChar::Script_Devanagari) }
        << QList<QTextLayout::FormatRange> { formatRange(2, 6, italicFormat()) }
        << QStringList { "0+2 Lohit Devanagari script=" + devanagari,
               "2+2 Lohit Devanagari script=" + devanagari + " italic", "4+4 italic" };
    // The result starts at 0 even without a run there, so a plain piece fills the gap before the
    // range.
    QTest::newRow("ranges only") << QList<ScriptBoundary>()
                                 << QList<QTextLayout::FormatRange> { formatRange(
                                        1, 2, boldFormat()) }
                                 << QStringList { "0+1", "1+2 bold" };
}

void tst_ScriptText::mergeTextFormats()
{
    QFETCH(QList<ScriptBoundary>, boundaries);
    QFETCH(QList<QTextLayout::FormatRange>, ranges);
    QFETCH(QStringList, expected);

    QStringList actual;
    const QList<QTextLayout::FormatRange> merged
        = LanguageEngine::mergeTextFormats(boundaries, ranges);
    for (const QTextLayout::FormatRange &range : merged)
        actual += describe(range);
    QCOMPARE(actual, expected);
}

void tst_ScriptText::formattedInHtml_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");

    // The style attribute stands in single quotes because the family name inside it needs double
    // quotes.
    const QString devanagariSpan
        = QStringLiteral("<span style='font-family: \"Lohit Devanagari\";'>");
    const QString tamilSpan = QStringLiteral("<span style='font-family: \"Lohit Tamil\";'>");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("latin is escaped")
        << QStringLiteral("Tom & <Jerry>") << QStringLiteral("Tom &amp; &lt;Jerry&gt;");
    QTest::newRow("latin, devanagari and tamil")
        << (QStringLiteral("Hello, ") + namaste + QStringLiteral(" <b> ") + vanakkam)
        << (QStringLiteral("Hello, ") + devanagariSpan + namaste + QStringLiteral("</span>")
               + QStringLiteral(" &lt;b&gt; ") + tamilSpan + vanakkam + QStringLiteral("</span>"));
    // Both quote marks join the Devanagari run, so they stand inside its span, in escaped form.
    QTest::newRow("quotes inside a span")
        << (QStringLiteral("'") + namaste + QStringLiteral("\""))
        << (devanagariSpan + QStringLiteral("&#39;") + namaste + QStringLiteral("&quot;</span>"));
}

void tst_ScriptText::formattedInHtml()
{
    QFETCH(QString, text);
    QFETCH(QString, html);
    QCOMPARE(LanguageEngine::formattedInHtml(text), html);
}

QTEST_MAIN(tst_ScriptText)
#include "tst_scripttext.moc"
