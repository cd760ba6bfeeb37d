#include <QtTest>

#include "formatting/sceneelementformat.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypagelayout.h"

#include <QAbstractItemModelTester>

Q_GUI_EXPORT int qt_defaultDpi();

class tst_ScreenplayFormat : public QObject
{
    Q_OBJECT

private slots:
    void elementFormatByType_data();
    void elementFormatByType();
    void factoryMargins();
    void clampedSetters();
    void backgroundColour();
    void blockFormatForPageWidth();
    void dualDialogueCell();
    void pageLayoutRects();
    void listModel();
};

void tst_ScreenplayFormat::elementFormatByType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("expected");

    QTest::newRow("heading") << 6 << int(SceneElement::Heading);
    QTest::newRow("seven wraps to action") << 7 << int(SceneElement::Action);
    QTest::newRow("nine is dialogue") << 9 << int(SceneElement::Dialogue);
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
}

void tst_ScreenplayFormat::factoryMargins()
{
    ScreenplayFormat format;
    SceneElementFormat *character = format.elementFormat(SceneElement::Character);
    QVERIFY(qAbs(character->leftMargin() - 0.332795) < 1e-6);
    QVERIFY(qAbs(character->rightMargin() - 0.045234) < 1e-6);
    QCOMPARE(character->fontCapitalization(), QFont::AllUppercase);
    QCOMPARE(character->lineSpacingBefore(), 1.0);
    QCOMPARE(character->lineHeight(), 0.85);

    SceneElementFormat *transition = format.elementFormat(SceneElement::Transition);
    QCOMPARE(transition->textAlignment(), Qt::Alignment(Qt::AlignRight));
    QCOMPARE(format.elementFormat(SceneElement::Dialogue)->lineSpacingBefore(), 0.0);

    character->setLeftMargin(0.5);
    format.resetToFactoryDefaults();
    QVERIFY(qAbs(character->leftMargin() - 0.332795) < 1e-6);
}

void tst_ScreenplayFormat::clampedSetters()
{
    ScreenplayFormat format;
    SceneElementFormat *action = format.elementFormat(SceneElement::Action);
    QSignalSpy formatSpy(&format, &ScreenplayFormat::formatChanged);
    action->setLineHeight(0);
    QCOMPARE(action->lineHeight(), 0.1);
    action->setLineHeight(5);
    QCOMPARE(action->lineHeight(), 2.0);
    action->setTextIndent(150);
    QCOMPARE(action->textIndent(), 100.0);
    action->setLeftMargin(-1);
    QCOMPARE(action->leftMargin(), 0.0);
    QCOMPARE(formatSpy.count(), 3);
}

void tst_ScreenplayFormat::backgroundColour()
{
    ScreenplayFormat format;
    SceneElementFormat *action = format.elementFormat(SceneElement::Action);
    action->setBackgroundColor(QColor(255, 255, 255, 20));
    QCOMPARE(action->backgroundColor(), QColor(Qt::transparent));
    action->setBackgroundColor(QColor(Qt::red));
    QColor expected(Qt::red);
    expected.setAlphaF(0.25);
    QCOMPARE(action->backgroundColor(), expected);
}

void tst_ScreenplayFormat::blockFormatForPageWidth()
{
    ScreenplayFormat format;
    SceneElementFormat *dialogue = format.elementFormat(SceneElement::Dialogue);
    const qreal width = 600;
    const QTextBlockFormat block = dialogue->createQTextBlockFormat(0, &width);
    QCOMPARE(block.leftMargin(), width * dialogue->leftMargin());
    QCOMPARE(block.rightMargin(), width * dialogue->rightMargin());
    QCOMPARE(block.lineHeight(), 85.0);
    QCOMPARE(block.alignment(), Qt::Alignment(Qt::AlignLeft));

    const QTextBlockFormat centred = dialogue->createQTextBlockFormat(Qt::AlignHCenter, &width);
    QCOMPARE(centred.alignment(), Qt::Alignment(Qt::AlignHCenter));

    // A change drops the cached format.
    dialogue->setLeftMargin(0.5);
    QCOMPARE(dialogue->createQTextBlockFormat(0, &width).leftMargin(), 300.0);

    const QTextCharFormat chars
        = format.elementFormat(SceneElement::Character)->createQTextCharFormat(&width);
    QCOMPARE(chars.fontCapitalization(), QFont::AllUppercase);
}

void tst_ScreenplayFormat::dualDialogueCell()
{
    ScreenplayFormat format;
    const qreal width = 600;
    const QTextBlockFormat cue
        = format.elementFormat(SceneElement::Character)->createQTextBlockFormat(0, &width, true);
    QCOMPARE(cue.alignment(), Qt::Alignment(Qt::AlignHCenter));
    QCOMPARE(cue.leftMargin(), 0.0);
    QCOMPARE(cue.rightMargin(), 0.0);
}

void tst_ScreenplayFormat::pageLayoutRects()
{
    ScreenplayFormat format;
    ScreenplayPageLayout *layout = format.pageLayout();
    layout->setPaperSize(ScreenplayPageLayout::Letter);
    QSignalSpy rects(layout, &ScreenplayPageLayout::rectsChanged);
    layout->evaluateRectsNow();
    QCOMPARE(rects.count(), 1);
    layout->evaluateRectsNow();
    QCOMPARE(rects.count(), 1);

    const int dpi = qt_defaultDpi();
    QCOMPARE(layout->resolution(), qreal(dpi));
    QVERIFY(qAbs(layout->contentWidth() - 6.19 * dpi) <= 1.0);
    QVERIFY(qAbs(layout->paperRect().width() - 8.5 * dpi) <= 1.0);
    QCOMPARE(layout->headerRect().bottom(), layout->paintRect().top());
    QCOMPARE(layout->footerRect().top(), layout->paintRect().bottom());
}

void tst_ScreenplayFormat::listModel()
{
    ScreenplayFormat format;
    QAbstractItemModelTester tester(
        &format, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(format.rowCount(), 7);
    QCOMPARE(format.data(format.index(2), Qt::UserRole).value<QObject *>(),
        format.elementFormat(SceneElement::Dialogue));
    QVERIFY(!format.data(format.index(2), Qt::DisplayRole).isValid());
}

QTEST_MAIN(tst_ScreenplayFormat)
#include "tst_screenplayformat.moc"
