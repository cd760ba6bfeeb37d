/*
 * Checks the formatting of screenplay paragraphs: a ScreenplayFormat owns one SceneElementFormat
 * per paragraph type, and each of those turns its settings into block and character formats for a
 * QTextDocument. Each test builds a format of its own, changes it through setters and then looks
 * at stored values, emitted signals, generated text formats or JSON, so tests share nothing but
 * the home directory. The same numbers return in several places, such as the factory margins, the
 * line height of 0.85 and the 12 point default font, so a change to the factory values touches
 * many tests. Fonts, zoom and screens need a running GUI application, which the macro at the end
 * provides.
 */
#include <QtTest>

#include "core/defaultdpi.h"
#include "core/qobjectserializer.h"
#include "formatting/sceneelementformat.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypagelayout.h"

#include <QAbstractItemModelTester>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QWindow>

// QtTest runs the private slots in the order of their declaration. A slot ending in _data is no
// test itself: it fills the table for the slot of the same name, which then runs once for each
// row.
class tst_ScreenplayFormat : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void elementFormatByType_data();
    void elementFormatByType();
    void factoryRows_data();
    void factoryRows();
    void clampedSetters_data();
    void clampedSetters();
    void backgroundColour_data();
    void backgroundColour();
    void setterSignals();
    void screenplayFontFaces();
    void paragraphLanguageFallsBackToFormat();
    void blockFormatForPageWidth();
    void blockFormatBeforeEventLoop();
    void charFormat();
    void dualDialogueCell_data();
    void dualDialogueCell();
    void dualDialogueTable();
    void applyToAll();
    void transactions();
    void jsonKeys();
    void jsonRoundTrip();
    void zoomLevels();
    void screenFromWindow();
    void listModel();

private:
    // Lives as long as the test object, so the path put into HOME stays valid for the whole run.
    // The directory is removed with its content when the object is destroyed.
    QTemporaryDir m_home;
};

// QtTest calls this before each test function and again before each data row, so HOME is set
// before a test constructs its ScreenplayFormat.
void tst_ScreenplayFormat::init()
{
    // Saved defaults of another test must not leak in.
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toLocal8Bit());
}

// The lookup wraps over the seven element types, which run from Action at 0 to Heading at 6. So 7
// - 7 = 0 gives Action and 9 - 7 = 2 gives Dialogue. An index out of range therefore still yields
// a format and not null.
void tst_ScreenplayFormat::elementFormatByType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("expected");

    QTest::newRow("heading") << 6 << int(SceneElement::Heading);
    QTest::newRow("seven wraps to action") << 7 << int(SceneElement::Action);
    QTest::newRow("nine is dialogue") << 9 << int(SceneElement::Dialogue);
    QTest::newRow("all counts back to heading")
        << int(SceneElement::All) << int(SceneElement::Heading);
}

void tst_ScreenplayFormat::elementFormatByType()
{
    QFETCH(int, type);
    QFETCH(int, expected);

    ScreenplayFormat format;
    SceneElementFormat *elementFormat = format.elementFormat(type);
    QVERIFY(elementFormat != nullptr);
    QCOMPARE(int(elementFormat->elementType()), expected);
    QCOMPARE(elementFormat->format(), &format);
    // The format is the QObject parent of its element formats and deletes them with itself. That
    // is why the tests hold plain pointers and never delete them, and why such a pointer must not
    // outlive its format.
    QCOMPARE(elementFormat->parent(), &format);
}

// Margins are fractions of the content width, not lengths, and the space before is counted in
// lines. Dialogue with 0.171244 on the left and 0.252019 on the right leaves 1 - 0.423263 =
// 0.576737 of the width for text.
void tst_ScreenplayFormat::factoryRows_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<qreal>("left");
    QTest::addColumn<qreal>("right");
    QTest::addColumn<qreal>("spaceBefore");
    QTest::addColumn<QFont::Capitalization>("capitalization");
    QTest::addColumn<Qt::Alignment>("alignment");

    const auto upper = QFont::AllUppercase;
    const auto mixed = QFont::MixedCase;
    const Qt::Alignment left(Qt::AlignLeft);
    QTest::newRow("action") << 0 << 0.0 << 0.0 << 1.0 << mixed << left;
    QTest::newRow("character") << 1 << 0.332795 << 0.045234 << 1.0 << upper << left;
    QTest::newRow("dialogue") << 2 << 0.171244 << 0.252019 << 0.0 << mixed << left;
    QTest::newRow("parenthetical") << 3 << 0.252019 << 0.332795 << 0.0 << mixed << left;
    QTest::newRow("shot") << 4 << 0.0 << 0.0 << 1.0 << upper << left;
    QTest::newRow("transition") << 5 << 0.667205 << 0.071082 << 1.0 << upper
                                << Qt::Alignment(Qt::AlignRight);
    QTest::newRow("heading") << 6 << 0.0 << 0.0 << 1.0 << upper << left;
}

void tst_ScreenplayFormat::factoryRows()
{
    QFETCH(int, type);
    QFETCH(qreal, left);
    QFETCH(qreal, right);
    QFETCH(qreal, spaceBefore);
    QFETCH(QFont::Capitalization, capitalization);
    QFETCH(Qt::Alignment, alignment);

    ScreenplayFormat format;
    SceneElementFormat *element = format.elementFormat(type);
    // The rows give the margins to six decimals, so the check allows a small difference and does
    // not ask for equality.
    QVERIFY(qAbs(element->leftMargin() - left) < 1e-6);
    QVERIFY(qAbs(element->rightMargin() - right) < 1e-6);
    QCOMPARE(element->lineSpacingBefore(), spaceBefore);
    QCOMPARE(element->fontCapitalization(), capitalization);
    QCOMPARE(element->textAlignment(), alignment);
    QCOMPARE(element->lineHeight(), 0.85);
    // Here -1 stands for "no value of its own": the element then follows the point size and the
    // language of the whole format.
    QCOMPARE(element->fontPointSize(), -1);
    QCOMPARE(element->defaultLanguageCode(), -1);

    // A reset brings back what was changed.
    element->setLeftMargin(0.5);
    // The changed values lie within the ranges the setters accept and differ from the factory
    // value in each row, so a reset that did nothing could not pass.
    element->setLineHeight(1.5);
    element->setFontBold(SceneElementFormat::Set);
    format.resetToFactoryDefaults();
    QVERIFY(qAbs(element->leftMargin() - left) < 1e-6);
    QCOMPARE(element->lineHeight(), 0.85);
    QCOMPARE(element->fontBold(), SceneElementFormat::Auto);
}

// Each row pushes a property past one end of its range and names the bound it must stop at: line
// height at 0.1 and 2.0, text indent at 0 and 100, a margin at 0 or 1, space before at 2.
void tst_ScreenplayFormat::clampedSetters_data()
{
    // The property is addressed by name through the meta object, so one test body can serve all of
    // these setters.
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<qreal>("value");
    QTest::addColumn<qreal>("stored");

    QTest::newRow("line height 0") << QByteArray("lineHeight") << 0.0 << 0.1;
    QTest::newRow("line height 5") << QByteArray("lineHeight") << 5.0 << 2.0;
    QTest::newRow("indent 150") << QByteArray("textIndent") << 150.0 << 100.0;
    QTest::newRow("indent -3") << QByteArray("textIndent") << -3.0 << 0.0;
    QTest::newRow("left margin -1") << QByteArray("leftMargin") << -1.0 << 0.0;
    QTest::newRow("right margin 1.5") << QByteArray("rightMargin") << 1.5 << 1.0;
    QTest::newRow("space before 4") << QByteArray("lineSpacingBefore") << 4.0 << 2.0;
}

void tst_ScreenplayFormat::clampedSetters()
{
    QFETCH(QByteArray, property);
    QFETCH(qreal, value);
    QFETCH(qreal, stored);

    ScreenplayFormat format;
    // Every value starts away from the bound it is pushed past.
    SceneElementFormat *element = format.elementFormat(SceneElement::Parenthetical);
    // Parenthetical has factory margins above 0 and below 1, so those rows need no preparation.
    // Its space before starts at 0, and both values set here lie between their bounds.
    element->setTextIndent(50);
    element->setLineSpacingBefore(1);
    // setProperty() returns true only for a property declared on the class. A misspelt name would
    // create a dynamic property and return false, and the test would stop here.
    QVERIFY(element->setProperty(property.constData(), value));
    QCOMPARE(element->property(property.constData()).toReal(), stored);

    // Setting the same (clamped) value again emits nothing.
    QSignalSpy changes(element, &SceneElementFormat::elementFormatChanged);
    // The setter has to clamp before it compares with the stored value. A line height of 5.0
    // becomes 2.0, equals what is stored and stays silent; comparing first would see 5.0 against
    // 2.0 and emit on each call.
    element->setProperty(property.constData(), value);
    element->setProperty(property.constData(), stored);
    QCOMPARE(changes.count(), 0);
}

// Black and white in these rows end as transparent whatever their alpha, while red is stored with
// an alpha of 0.25, whether it comes in opaque or nearly invisible. What a caller reads back is
// thus often not the colour it set.
void tst_ScreenplayFormat::backgroundColour_data()
{
    QTest::addColumn<QColor>("given");
    QTest::addColumn<QColor>("stored");

    QColor quarterRed(Qt::red);
    quarterRed.setAlphaF(0.25);
    QTest::newRow("opaque black") << QColor(Qt::black) << QColor(Qt::transparent);
    QTest::newRow("opaque white") << QColor(Qt::white) << QColor(Qt::transparent);
    QTest::newRow("faint white") << QColor(255, 255, 255, 20) << QColor(Qt::transparent);
    QTest::newRow("half black") << QColor(0, 0, 0, 128) << QColor(Qt::transparent);
    QTest::newRow("opaque red") << QColor(Qt::red) << quarterRed;
    QTest::newRow("faint red") << QColor(255, 0, 0, 10) << quarterRed;
}

void tst_ScreenplayFormat::backgroundColour()
{
    QFETCH(QColor, given);
    QFETCH(QColor, stored);

    ScreenplayFormat format;
    SceneElementFormat *action = format.elementFormat(SceneElement::Action);
    // Starting from green makes the transparent rows a real change; otherwise a setter that
    // ignored black or white could pass on an untouched value.
    action->setBackgroundColor(QColor(Qt::green));
    action->setBackgroundColor(given);
    QCOMPARE(action->backgroundColor(), stored);

    const qreal width = 600;
    const QTextBlockFormat block = action->createQTextBlockFormat(0, &width);
    // A transparent background must leave the brush property out of the block format altogether,
    // not add a brush that paints nothing.
    QCOMPARE(block.hasProperty(QTextFormat::BackgroundBrush), stored.alpha() > 0);
}

// Follows which signals a setter sends. A font property reaches fontChanged, font2Changed and
// elementFormatChanged, and the last of these is passed on as the format's formatChanged, which
// goes with a step of the modification counter.
void tst_ScreenplayFormat::setterSignals()
{
    ScreenplayFormat format;
    SceneElementFormat *dialogue = format.elementFormat(SceneElement::Dialogue);
    QSignalSpy font(dialogue, &SceneElementFormat::fontChanged);
    QSignalSpy font2(dialogue, &SceneElementFormat::font2Changed);
    QSignalSpy element(dialogue, &SceneElementFormat::elementFormatChanged);
    QSignalSpy formatChanged(&format, &ScreenplayFormat::formatChanged);
    // Read before the first change, so the check below does not depend on the value that
    // construction leaves behind.
    const int counter = format.modificationCounter();

    dialogue->setFontItalics(SceneElementFormat::Set);
    QCOMPARE(font.count(), 1);
    QCOMPARE(font2.count(), 1);
    QCOMPARE(element.count(), 1);
    QCOMPARE(formatChanged.count(), 1);
    QCOMPARE(format.modificationCounter(), counter + 1);

    // Colours do not feed the font.
    dialogue->setTextColor(Qt::blue);
    QCOMPARE(font.count(), 1);
    QCOMPARE(element.count(), 2);

    // The language feeds the font but is no element format change.
    QSignalSpy language(dialogue, &SceneElementFormat::defaultLanguageCodeChanged);
    dialogue->setDefaultLanguageCode(QLocale::Hindi);
    QCOMPARE(language.count(), 1);
    QCOMPARE(font.count(), 2);
    QCOMPARE(element.count(), 2);

    QSignalSpy seconds(&format, &ScreenplayFormat::secondsPerPageChanged);
    format.setSecondsPerPage(50);
    format.setSecondsPerPage(50);
    QCOMPARE(seconds.count(), 1);
    // The three are the italics, the text colour and the seconds per page. The paragraph language
    // adds none, and the second call with 50 changes nothing.
    QCOMPARE(formatChanged.count(), 3);
}

// QFontInfo describes the font that is really used, not the one asked for. If Courier Prime or its
// bold italic face were not available, a substitute would show up here, while QFont::family()
// would still return the requested name.
void tst_ScreenplayFormat::screenplayFontFaces()
{
    ScreenplayFormat format;
    QCOMPARE(QFontInfo(format.defaultFont()).family(), QStringLiteral("Courier Prime"));
    QCOMPARE(format.defaultFont().pointSize(), 12);

    SceneElementFormat *action = format.elementFormat(SceneElement::Action);
    action->setFontBold(SceneElementFormat::Set);
    action->setFontItalics(SceneElementFormat::Set);
    const QFontInfo info(action->font());
    QCOMPARE(info.family(), QStringLiteral("Courier Prime"));
    QCOMPARE(info.styleName(), QStringLiteral("Bold Italic"));

    // Only the italics go; the bold setting made before must survive, so the face falls back from
    // Bold Italic to Bold and not to the regular one.
    action->setFontItalics(SceneElementFormat::Unset);
    QCOMPARE(QFontInfo(action->font()).styleName(), QStringLiteral("Bold"));
}

void tst_ScreenplayFormat::paragraphLanguageFallsBackToFormat()
{
    ScreenplayFormat format;
    SceneElementFormat *action = format.elementFormat(SceneElement::Action);
    QCOMPARE(format.defaultLanguageCode(), int(QLocale::English));
    QCOMPARE(action->font().family(), format.defaultFont().family());

    action->setFontPointSize(20);
    QCOMPARE(action->font().pointSize(), 20);
    // A size of 0 counts as no size of its own, so the effective size goes from 20 back to the 12
    // points of the default font.
    action->setFontPointSize(0);
    QCOMPARE(action->font().pointSize(), format.defaultFont().pointSize());

    // Activation is asked for the format's active language; no input method
    // serves any language yet, so the active language stays.
    format.setActiveLanguageCode(QLocale::Tamil);
    action->activateDefaultLanguage();
    QCOMPARE(format.activeLanguageCode(), int(QLocale::Tamil));
}

// Passing a pointer to the width makes the result independent of the page layout. With 600 and the
// factory left margin of dialogue the block gets 600 * 0.171244 = 102.7464.
void tst_ScreenplayFormat::blockFormatForPageWidth()
{
    ScreenplayFormat format;
    SceneElementFormat *dialogue = format.elementFormat(SceneElement::Dialogue);
    const qreal width = 600;
    const QTextBlockFormat block = dialogue->createQTextBlockFormat(0, &width);
    QCOMPARE(block.leftMargin(), width * dialogue->leftMargin());
    QCOMPARE(block.rightMargin(), width * dialogue->rightMargin());
    // Proportional line height is a percentage in Qt, so the stored factor of 0.85 has to arrive
    // as 85. Passing on 0.85 itself would squeeze the lines to under one percent of their height.
    QCOMPARE(block.lineHeight(), 85.0);
    QCOMPARE(block.lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    QCOMPARE(block.alignment(), Qt::Alignment(Qt::AlignLeft));
    QCOMPARE(block.topMargin(), 0.0);
    // An indent of 0 is left out of the format, not written as 0.
    QVERIFY(!block.hasProperty(QTextFormat::TextIndent));

    // An alignment given by the caller wins over the element's own; 0, as used above, means the
    // element decides.
    const QTextBlockFormat centred = dialogue->createQTextBlockFormat(Qt::AlignHCenter, &width);
    QCOMPARE(centred.alignment(), Qt::Alignment(Qt::AlignHCenter));

    // A change drops the cached format.
    dialogue->setLeftMargin(0.5);
    dialogue->setTextIndent(12);
    const QTextBlockFormat changed = dialogue->createQTextBlockFormat(0, &width);
    QCOMPARE(changed.leftMargin(), 300.0);
    QCOMPARE(changed.textIndent(), 12.0);

    // Space before is in lines of the default font.
    SceneElementFormat *action = format.elementFormat(SceneElement::Action);
    // The gap is the line spacing of the default font times the lines before, 1.0 for action,
    // times the line height, 0.85. With a line spacing of 20 that would be 17, so changing the
    // line height of an element also changes the space above it.
    const QFontMetrics metrics(format.defaultFont());
    QCOMPARE(
        action->createQTextBlockFormat(0, &width).topMargin(), metrics.lineSpacing() * 1.0 * 0.85);
}

void tst_ScreenplayFormat::blockFormatBeforeEventLoop()
{
    // Right after construction, before any event is processed, a block made
    // for the content width still gets the real margins.
    ScreenplayFormat format;
    SceneElementFormat *character = format.elementFormat(SceneElement::Character);
    // Without a width pointer the format takes the content width of the page layout. The block is
    // made before the test reads contentWidth(), so the test does not touch the layout first and
    // cannot hide a width that is still unset.
    const QTextBlockFormat block = character->createQTextBlockFormat();
    const qreal contentWidth = format.pageLayout()->contentWidth();
    QVERIFY(contentWidth > 0);
    QCOMPARE(block.leftMargin(), contentWidth * character->leftMargin());
}

// Settings left at Auto and colours that are not set must stay out of the character format as
// properties.
void tst_ScreenplayFormat::charFormat()
{
    ScreenplayFormat format;
    SceneElementFormat *character = format.elementFormat(SceneElement::Character);
    const qreal width = 600;

    QTextCharFormat chars = character->createQTextCharFormat(&width);
    QCOMPARE(chars.fontCapitalization(), QFont::AllUppercase);
    QCOMPARE(chars.fontFamilies().toStringList(), QStringList { QStringLiteral("Courier Prime") });
    QCOMPARE(chars.fontPointSize(), 12.0);
    QVERIFY(!chars.hasProperty(QTextFormat::FontWeight));
    QVERIFY(!chars.hasProperty(QTextFormat::ForegroundBrush));
    QVERIFY(!chars.fontItalic());

    character->setFontBold(SceneElementFormat::Set);
    character->setFontUnderline(SceneElementFormat::Set);
    character->setTextColor(Qt::darkGreen);
    // The character format is a value, so it has to be fetched again after the setters; this also
    // shows that they invalidate whatever was prepared for the first call.
    chars = character->createQTextCharFormat(&width);
    QCOMPARE(chars.fontWeight(), int(QFont::Bold));
    QCOMPARE(chars.underlineStyle(), QTextCharFormat::SingleUnderline);
    QCOMPARE(chars.foreground().color(), QColor(Qt::darkGreen));
}

void tst_ScreenplayFormat::dualDialogueCell_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<Qt::Alignment>("alignment");

    QTest::newRow("character") << int(SceneElement::Character) << Qt::Alignment(Qt::AlignHCenter);
    QTest::newRow("dialogue") << int(SceneElement::Dialogue) << Qt::Alignment(Qt::AlignLeft);
    QTest::newRow("parenthetical")
        << int(SceneElement::Parenthetical) << Qt::Alignment(Qt::AlignHCenter);
    QTest::newRow("action") << int(SceneElement::Action) << Qt::Alignment(Qt::AlignLeft);
}

// With a width of 600, the margins of 0.4 and 0.1 are 240 and 60 in a plain block. In a cell,
// dialogue and parenthetical get a left margin of 240 * 0.25 = 60 and a right one of (60 - 240) *
// 0.75 + 60 = -75, so the right margin turns negative when the left one is much wider. A character
// name gets no margins and is centred, and action keeps its plain format.
void tst_ScreenplayFormat::dualDialogueCell()
{
    QFETCH(int, type);
    QFETCH(Qt::Alignment, alignment);

    ScreenplayFormat format;
    SceneElementFormat *element = format.elementFormat(type);
    // Character and action need margins above 0 here: otherwise the zero margins of a character
    // cell, or the unchanged ones of an action cell, would prove nothing.
    element->setLeftMargin(0.4);
    element->setRightMargin(0.1);
    const qreal width = 600;
    const QTextBlockFormat plain = element->createQTextBlockFormat(0, &width);
    const QTextBlockFormat cell = element->createQTextBlockFormat(0, &width, true);
    QCOMPARE(cell.alignment(), alignment);

    switch (type) {
    case SceneElement::Character:
        QCOMPARE(cell.leftMargin(), 0.0);
        QCOMPARE(cell.rightMargin(), 0.0);
        break;
    case SceneElement::Dialogue:
    case SceneElement::Parenthetical: {
        const qreal left = plain.leftMargin() * 0.25;
        QCOMPARE(cell.leftMargin(), left);
        QCOMPARE(cell.rightMargin(), (plain.rightMargin() - plain.leftMargin()) * 0.75 + left);
        break;
    }
    default:
        QCOMPARE(cell, plain);
        break;
    }

    // The cached format is not changed by the cell adjustment.
    QCOMPARE(element->createQTextBlockFormat(0, &width), plain);
}

// Two helpers handle the space above a dual dialogue. polishDualDialogueTable() lifts it from the
// paragraphs in the cells to the table, and moveDualDialogueSpacingBefore() passes it on from the
// table to the empty paragraph in front.
void tst_ScreenplayFormat::dualDialogueTable()
{
    const QTextTableFormat tableFormat = ScreenplayFormat::dualDialogueTableFormat();
    QCOMPARE(tableFormat.columns(), 2);
    QCOMPARE(tableFormat.border(), 0.0);
    QCOMPARE(tableFormat.cellPadding(), 0.0);
    QCOMPARE(tableFormat.columnWidthConstraints().size(), 2);
    QCOMPARE(tableFormat.columnWidthConstraints().first(),
        QTextLength(QTextLength::PercentageLength, 50));

    QTextDocument document;
    QTextCursor cursor(&document);
    QTextTable *table = cursor.insertTable(1, 2, tableFormat);
    for (int column = 0; column < 2; ++column) {
        QTextCursor cell = table->cellAt(0, column).firstCursorPosition();
        QTextBlockFormat block;
        // The cells start with 17 and 11. After the polish the table has 17 and both cells have 0,
        // so the two columns begin at the same height.
        block.setTopMargin(column == 0 ? 17 : 11);
        cell.setBlockFormat(block);
    }

    ScreenplayFormat::polishDualDialogueTable(table);
    QCOMPARE(table->format().topMargin(), 17.0);
    QCOMPARE(table->cellAt(0, 0).firstCursorPosition().blockFormat().topMargin(), 0.0);
    QCOMPARE(table->cellAt(0, 1).firstCursorPosition().blockFormat().topMargin(), 0.0);

    // A table that has a top margin already is left alone.
    QTextCursor left = table->cellAt(0, 0).firstCursorPosition();
    QTextBlockFormat block = left.blockFormat();
    // The 5 marks the cell. If a repeated polish did its work again, it would clear this value and
    // overwrite the 17 of the table.
    block.setTopMargin(5);
    left.setBlockFormat(block);
    ScreenplayFormat::polishDualDialogueTable(table);
    QCOMPARE(table->format().topMargin(), 17.0);
    QCOMPARE(table->cellAt(0, 0).firstCursorPosition().blockFormat().topMargin(), 5.0);

    // The space moves on to the empty paragraph before the table, where it
    // counts once; a paragraph with text before the table keeps its own.
    QTextDocument spaced;
    QTextCursor writer(&spaced);
    writer.insertText(QStringLiteral("Before."));
    writer.insertBlock(QTextBlockFormat());
    QTextTable *second = writer.insertTable(1, 2, tableFormat);
    // format() returns a copy, so the margin has to be written back with setFormat() to have an
    // effect on the table.
    QTextTableFormat marginFormat = second->format();
    marginFormat.setTopMargin(17);
    second->setFormat(marginFormat);
    ScreenplayFormat::moveDualDialogueSpacingBefore(second);
    QCOMPARE(second->format().topMargin(), 0.0);
    // firstPosition() lies inside the first cell, so one position earlier belongs to the paragraph
    // right before the table, here the empty one added after the text.
    const QTextBlock before = spaced.findBlock(second->firstPosition() - 1);
    QVERIFY(before.text().isEmpty());
    QCOMPARE(before.blockFormat().topMargin(), 17.0);
    QCOMPARE(spaced.firstBlock().blockFormat().topMargin(), 0.0);
}

// Copies groups of properties from one element to the others. The font style group holds bold,
// italics and underline; the line height of 1.2 set on the source must not travel with it.
void tst_ScreenplayFormat::applyToAll()
{
    ScreenplayFormat format;
    SceneElementFormat *source = format.elementFormat(SceneElement::Action);
    source->setFontBold(SceneElementFormat::Set);
    // Unset is a choice of its own, different from Auto, and has to arrive in the other elements
    // as Unset.
    source->setFontItalics(SceneElementFormat::Unset);
    source->setFontUnderline(SceneElementFormat::Set);
    source->setLineHeight(1.2);
    const qreal sourceLeft = source->leftMargin();

    source->applyToAll(SceneElementFormat::FontStyle);
    for (int type = SceneElement::Min; type <= SceneElement::Max; ++type) {
        SceneElementFormat *other = format.elementFormat(type);
        QCOMPARE(other->fontBold(), SceneElementFormat::Set);
        QCOMPARE(other->fontItalics(), SceneElementFormat::Unset);
        QCOMPARE(other->fontUnderline(), SceneElementFormat::Set);
        if (other != source)
            QCOMPARE(other->lineHeight(), 0.85);
    }
    QCOMPARE(source->leftMargin(), sourceLeft);

    // The font size copied is the effective one, also when the source has none of its own.
    source->applyToAll(SceneElementFormat::FontSize);
    // From now on the other elements have a size of their own and no longer follow the default
    // font, while the source still does.
    QCOMPARE(format.elementFormat(SceneElement::Dialogue)->fontPointSize(), 12);
    QCOMPARE(source->fontPointSize(), -1);

    source->setTextColor(Qt::red);
    source->setBackgroundColor(Qt::yellow);
    source->setTextAlignment(Qt::AlignRight);
    source->applyToAll(SceneElementFormat::AllProperties);
    SceneElementFormat *heading = format.elementFormat(SceneElement::Heading);
    QCOMPARE(heading->lineHeight(), 1.2);
    QCOMPARE(heading->textColor(), QColor(Qt::red));
    // Compared with the source and not with Qt::yellow, because the setter stores a background
    // colour with a reduced alpha.
    QCOMPARE(heading->backgroundColor(), source->backgroundColor());
    QCOMPARE(heading->textAlignment(), Qt::Alignment(Qt::AlignRight));
    QCOMPARE(heading->lineSpacingBefore(), source->lineSpacingBefore());
    // Margins are no group.
    QCOMPARE(heading->leftMargin(), 0.0);
    // The source's left margin is 0, just like that of the heading, so it takes the character
    // element to notice a copied margin: its 0.332795 would have become 0.
    QVERIFY(format.elementFormat(SceneElement::Character)->leftMargin() > 0.3);
}

// A transaction on the format opens one on its elements as well. It does not hold signals back:
// each setter still emits at once, and a commit adds one more signal if something has changed
// since the beginning.
void tst_ScreenplayFormat::transactions()
{
    ScreenplayFormat format;
    SceneElementFormat *dialogue = format.elementFormat(SceneElement::Dialogue);
    QSignalSpy formatChanged(&format, &ScreenplayFormat::formatChanged);
    QSignalSpy elementChanged(dialogue, &SceneElementFormat::elementFormatChanged);

    // Nothing changed: the commit is silent.
    format.beginTransaction();
    QVERIFY(format.isInTransaction());
    QVERIFY(dialogue->isInTransaction());
    format.commitTransaction();
    QVERIFY(!format.isInTransaction());
    QVERIFY(!dialogue->isInTransaction());
    QCOMPARE(formatChanged.count(), 0);
    QCOMPARE(elementChanged.count(), 0);

    format.beginTransaction();
    // Both values differ from the factory settings, since a setter that changes nothing emits
    // nothing and would spoil the counts below.
    dialogue->setLineHeight(1.0);
    dialogue->setTextIndent(4);
    QCOMPARE(elementChanged.count(), 2);
    QVERIFY(dialogue->hasChangesToCommit());
    QVERIFY(format.hasChangesToCommit());
    format.commitTransaction();
    QCOMPARE(elementChanged.count(), 3);
    QVERIFY(!dialogue->hasChangesToCommit());
    QVERIFY(!format.hasChangesToCommit());
    // Two changes, the element's commit, and the format's own commit.
    QCOMPARE(formatChanged.count(), 4);

    // An element transaction alone.
    SceneElementFormat *action = format.elementFormat(SceneElement::Action);
    QSignalSpy inTransaction(action, &SceneElementFormat::inTransactionChanged);
    action->beginTransaction();
    action->beginTransaction();
    action->commitTransaction();
    action->commitTransaction();
    // Four calls make two changes of state, one into the transaction and one out of it; the
    // repeated begin and one of the two commits are silent.
    QCOMPARE(inTransaction.count(), 2);
}

void tst_ScreenplayFormat::jsonKeys()
{
    ScreenplayFormat format;
    // This object is a snapshot. The link colour set further down does not appear in it, and the
    // later checks on the language and the element formats still read this first state.
    const QJsonObject json = QObjectSerializer::toJson(&format);
    QStringList keys = json.keys();
    keys.sort();
    // No link colour is set: none is written.
    QCOMPARE(keys, QStringList({ "defaultLanguage", "elementFormats", "secondsPerPage" }));
    format.setHyperlinkTextColor(Qt::blue);
    QVERIFY(QObjectSerializer::toJson(&format).contains("hyperlinkTextColor"));
    // The literal pins the number written for QLocale::English. The language is stored as a code
    // together with a readable name, not as the code alone.
    QCOMPARE(json.value("defaultLanguage").toObject(),
        QJsonObject({ { "code", 75 }, { "name", "English" } }));

    const QJsonArray formats = json.value("elementFormats").toArray();
    QCOMPARE(formats.size(), 7);
    // The array is in the order of the element types, so entry 1 is the character element. The
    // position matters when reading, because an entry is assigned to a type by its index.
    const QJsonObject character = formats.at(1).toObject();
    QStringList elementKeys = character.keys();
    elementKeys.sort();
    // The list has neither the margins nor the space before, so these do not travel with the JSON.
    // Enum values are written by name.
    QCOMPARE(elementKeys,
        QStringList({ "#kind", "backgroundColor", "defaultLanguage", "fontBold",
            "fontCapitalization", "fontItalics", "fontPointSize", "fontUnderline", "lineHeight",
            "textAlignment", "textColor", "textIndent" }));
    QCOMPARE(character.value("#kind").toString(), QStringLiteral("Character"));
    QCOMPARE(character.value("fontBold").toString(), QStringLiteral("Auto"));
    QCOMPARE(character.value("fontCapitalization").toString(), QStringLiteral("AllUppercase"));
    QCOMPARE(character.value("defaultLanguage").toObject(),
        QJsonObject({ { "code", -1 }, { "name", "Default" } }));
}

void tst_ScreenplayFormat::jsonRoundTrip()
{
    ScreenplayFormat source;
    source.setSecondsPerPage(45);
    source.setHyperlinkTextColor(Qt::darkBlue);
    source.setDefaultLanguageCode(QLocale::Hindi);
    SceneElementFormat *dialogue = source.elementFormat(SceneElement::Dialogue);
    dialogue->setFontItalics(SceneElementFormat::Set);
    dialogue->setFontPointSize(14);
    dialogue->setLineHeight(1.25);
    dialogue->setTextIndent(8);
    // Two flags at once show that an alignment is saved as a combination and not only as a single
    // named value.
    dialogue->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    dialogue->setBackgroundColor(Qt::red);
    dialogue->setDefaultLanguageCode(QLocale::Tamil);
    // Far from the factory margin on purpose: the target must still show 0.171244 after reading,
    // which proves that this value was not carried over.
    dialogue->setLeftMargin(0.9);
    const QJsonObject json = QObjectSerializer::toJson(&source);

    ScreenplayFormat target;
    QVERIFY(QObjectSerializer::fromJson(json, &target));
    QCOMPARE(target.secondsPerPage(), 45);
    QCOMPARE(target.hyperlinkTextColor(), QColor(Qt::darkBlue));
    QCOMPARE(target.defaultLanguageCode(), int(QLocale::Hindi));
    SceneElementFormat *read = target.elementFormat(SceneElement::Dialogue);
    QCOMPARE(read->fontItalics(), SceneElementFormat::Set);
    QCOMPARE(read->fontPointSize(), 14);
    QCOMPARE(read->lineHeight(), 1.25);
    QCOMPARE(read->textIndent(), 8.0);
    QCOMPARE(read->textAlignment(), Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(read->backgroundColor(), dialogue->backgroundColor());
    QCOMPARE(read->defaultLanguageCode(), int(QLocale::Tamil));
    // Margins are not part of the JSON.
    QVERIFY(qAbs(read->leftMargin() - 0.171244) < 1e-6);
    // Entry j goes to the format of type j.
    QCOMPARE(target.elementFormat(SceneElement::Action)->fontPointSize(), -1);

    // An unset link colour stays unset.
    ScreenplayFormat plain;
    ScreenplayFormat plainCopy;
    QVERIFY(QObjectSerializer::fromJson(QObjectSerializer::toJson(&plain), &plainCopy));
    QVERIFY(!plainCopy.hyperlinkTextColor().isValid());

    // A paragraph language without a code reads as 0; no entry as -1.
    QJsonObject partial;
    partial.insert("defaultLanguage", QJsonObject({ { "name", "Somewhere" } }));
    read->deserializeFromJson(partial);
    QCOMPARE(read->defaultLanguageCode(), 0);
    read->deserializeFromJson(QJsonObject());
    QCOMPARE(read->defaultLanguageCode(), -1);
}

// Zoom levels depend on a screen. Without one the index is -1, the size delta is 0, the pixel
// ratio is 1.0, and setting a level is ignored.
void tst_ScreenplayFormat::zoomLevels()
{
    ScreenplayFormat format;
    QCOMPARE(format.fontZoomLevelIndex(), -1);
    QCOMPARE(format.fontPointSizeDelta(), 0);
    QCOMPARE(format.devicePixelRatio(), 1.0);
    format.setFontZoomLevelIndex(3);
    QCOMPARE(format.fontZoomLevelIndex(), -1);

    QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen != nullptr);
    QSignalSpy screenChanged(&format, &ScreenplayFormat::screenChanged);
    format.setScreen(screen);
    QCOMPARE(format.screen(), screen);
    QCOMPARE(screenChanged.count(), 1);

    const QVariantList levels = format.fontZoomLevels();
    QVERIFY(levels.size() > 1);
    // The base is the level with a factor of exactly 1.0, where fonts keep their nominal size. Its
    // position is read from the format, as levels may come before it.
    const int base = format.fontZoomLevelIndex();
    QVERIFY(base >= 0);
    QCOMPARE(levels.at(base).toDouble(), 1.0);
    for (int i = 1; i < levels.size(); ++i)
        QVERIFY(levels.at(i).toDouble() > levels.at(i - 1).toDouble());
    QCOMPARE(format.fontPointSizeDelta(), 0);
    QCOMPARE(format.devicePixelRatio(), screen->devicePixelRatio());

    // One level up: larger fonts and a larger ratio.
    SceneElementFormat *action = format.elementFormat(SceneElement::Action);
    QSignalSpy font2(action, &SceneElementFormat::font2Changed);
    QSignalSpy delta(&format, &ScreenplayFormat::fontPointSizeDeltaChanged);
    format.setFontZoomLevelIndex(base + 1);
    QCOMPARE(delta.count(), 1);
    QVERIFY(font2.count() >= 1);
    QVERIFY(format.fontPointSizeDelta() > 0);
    // The action element has no size of its own, so its zoomed font is the default 12 points plus
    // the delta, the same as the zoomed default font.
    QCOMPARE(action->font2().pointSize(), 12 + format.fontPointSizeDelta());
    QCOMPARE(format.defaultFont2().pointSize(), 12 + format.fontPointSizeDelta());
    QVERIFY(format.devicePixelRatio() > 1.0);

    // Indices are limited to the levels.
    format.setFontZoomLevelIndex(1000);
    QCOMPARE(format.fontZoomLevelIndex(), int(levels.size()) - 1);
    // With a screen set, a negative index is raised to 0, the smallest level. The -1 seen at the
    // start is only reported and cannot be chosen.
    format.setFontZoomLevelIndex(-5);
    QCOMPARE(format.fontZoomLevelIndex(), 0);

    // The factory reset returns to the base size while a screen is set.
    format.resetToFactoryDefaults();
    QCOMPARE(format.fontZoomLevelIndex(), base);
    QCOMPARE(format.fontPointSizeDelta(), 0);

    // Null does not clear a screen; only the reset does.
    format.setScreen(nullptr);
    QCOMPARE(format.screen(), screen);
    QCOMPARE(screenChanged.count(), 1);
    format.resetScreen();
    QCOMPARE(format.screen(), nullptr);
    QCOMPARE(screenChanged.count(), 2);
}

void tst_ScreenplayFormat::screenFromWindow()
{
    ScreenplayFormat format;
    QObject notAWindow;
    format.setSreeenFromWindow(&notAWindow);
    QCOMPARE(format.screen(), nullptr);

    // Settles the layout before the spy starts counting. Otherwise an evaluation still due from
    // construction could be counted as the one caused by the new screen.
    format.pageLayout()->evaluateRectsNow();
    QSignalSpy rects(format.pageLayout(), &ScreenplayPageLayout::rectsChanged);
    QWindow window;
    QSignalSpy screenChanged(&format, &ScreenplayFormat::screenChanged);
    // The window's screen is taken over at once, but the page layout follows later from the event
    // loop, so its signal has to be waited for.
    format.setSreeenFromWindow(&window);
    QCOMPARE(format.screen(), window.screen());
    QCOMPARE(screenChanged.count(), 1);
    QVERIFY(!format.fontZoomLevels().isEmpty());

    // The page layout evaluates again for the new screen.
    QTRY_COMPARE_WITH_TIMEOUT(rects.count(), 1, 30000);

    // Asking again changes nothing.
    format.setSreeenFromWindow(&window);
    QCOMPARE(screenChanged.count(), 1);
}

void tst_ScreenplayFormat::listModel()
{
    ScreenplayFormat format;
    // The tester checks the model for consistency when it is attached and again whenever the model
    // signals a change; in this mode a violation is reported as a failure of the running test.
    QAbstractItemModelTester tester(
        &format, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(format.rowCount(), 7);
    // A valid index has no child rows, which makes this a flat list of the seven element formats.
    QCOMPARE(format.rowCount(format.index(0)), 0);
    // The row number is the element type, so row 2 holds dialogue. The value is stored as a
    // QObject pointer under the one role the model serves here, and asking for the display role
    // yields an invalid variant.
    QCOMPARE(format.data(format.index(2), Qt::UserRole).value<QObject *>(),
        format.elementFormat(SceneElement::Dialogue));
    QVERIFY(!format.data(format.index(2), Qt::DisplayRole).isValid());
    QCOMPARE(format.roleNames().value(Qt::UserRole), QByteArray("sceneElementFormat"));
}

// Creates the application object before the tests run, which fonts, screens and windows depend on.
// The include after it brings in the generated meta object code, needed because the Q_OBJECT class
// is declared in a source file and not in a header.
QTEST_MAIN(tst_ScreenplayFormat)
#include "tst_screenplayformat.moc"
