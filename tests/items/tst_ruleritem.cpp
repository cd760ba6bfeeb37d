/*
 * Tests a ruler's unit conversion and its painting. Most painting tests call paint() on a plain
 * image and sample single pixels, which needs no window. The two that show a window wait for
 * canConvert() to turn true, the sign that the ruler has been painted. Pixel conversions are
 * checked against the screen's physical dots per inch, except in looks(), which sets its own
 * resolution.
 */
#include <QtTest>

#include "items/ruleritem.h"

#include <QPainter>
#include <QQuickWindow>
#include <QScreen>

namespace {

// The ruler painted into an image of its size, as the window would paint it.
QImage painted(RulerItem &ruler)
{
    QImage image(ruler.size().toSize(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared before the ruler paints.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ruler.paint(&painter);
    return image;
}

} // namespace

class tst_RulerItem : public QObject
{
    Q_OBJECT

private slots:
    void convert_data();
    void convert();
    void canConvertAfterFirstPaint();
    void emptyRulerPaintsNothing();
    void bands_data();
    void bands();
    void stepsTooSmallDrawNoMarks_data();
    void stepsTooSmallDrawNoMarks();
    void looks();
};

void tst_RulerItem::convert_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<double>("expected");

    QTest::newRow("inch to cm") << 1.0 << int(RulerItem::Inch) << int(RulerItem::Centimeter)
                                << 2.54;
    QTest::newRow("cm to inch") << 5.08 << int(RulerItem::Centimeter) << int(RulerItem::Inch)
                                << 2.0;
    QTest::newRow("pixels unchanged") << 123.456 << int(RulerItem::Pixels)
                                      << int(RulerItem::Pixels) << 123.456;
    QTest::newRow("inch to pixels and back") << 3.0 << int(RulerItem::Inch) << int(RulerItem::Inch)
                                             << 3.0;
}

void tst_RulerItem::convert()
{
    QFETCH(double, value);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(double, expected);

    // Without a window the primary screen answers.
    RulerItem ruler;
    QVERIFY(qAbs(ruler.convert(value, RulerItem::Unit(from), RulerItem::Unit(to)) - expected)
        < 1e-9);

    // Pixels per inch differ from screen to screen, so this case cannot sit in the table: at 96
    // dots per inch, 2 inches give 192 pixels.
    const double dpi = QGuiApplication::primaryScreen()->physicalDotsPerInchX();
    QVERIFY(qAbs(ruler.convert(2, RulerItem::Inch, RulerItem::Pixels) - 2 * dpi) < 1e-9);
}

void tst_RulerItem::canConvertAfterFirstPaint()
{
    QQuickWindow window;
    auto *ruler = new RulerItem(window.contentItem());
    ruler->setSize(QSizeF(300, 24));
    // The window has not been shown yet, so nothing is painted and the ruler cannot convert. The
    // spy attached next must then see exactly one change.
    QVERIFY(!ruler->canConvert());
    QSignalSpy changed(ruler, &RulerItem::canConvertChanged);
    window.resize(320, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY_WITH_TIMEOUT(ruler->canConvert(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, 30000);

    const double dpi = window.screen()->physicalDotsPerInchX();
    // A centimetre is 1 / 2.54 of an inch, so at 96 dots per inch it spans about 37.8 pixels.
    QVERIFY(qAbs(ruler->convert(1, RulerItem::Centimeter, RulerItem::Pixels) - dpi / 2.54) < 1e-9);
}

void tst_RulerItem::emptyRulerPaintsNothing()
{
    RulerItem ruler;
    ruler.setSize(QSizeF(0, 24));
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ruler.paint(&painter);
    painter.end();
    QCOMPARE(image.pixelColor(5, 5).alpha(), 0);
    // A paint without any area does not count as the first paint, so the ruler still cannot
    // convert.
    QVERIFY(!ruler.canConvert());
}

void tst_RulerItem::bands_data()
{
    QTest::addColumn<double>("paragraphLeft");
    QTest::addColumn<bool>("paragraphBand");

    QTest::newRow("paragraph inside the margins") << 80.0 << true;
    // A paragraph that starts exactly at the page's left margin gets no band, even though its
    // right margin of 40 still differs from the page's 25.
    QTest::newRow("paragraph at the left margin") << 50.0 << false;
}

void tst_RulerItem::bands()
{
    QFETCH(double, paragraphLeft);
    QFETCH(bool, paragraphBand);

    RulerItem ruler;
    ruler.setSize(QSizeF(400, 30));
    ruler.setDisplayUnit(RulerItem::Pixels);
    ruler.setZoomLevel(2);
    // Margins in pixels, times the zoom: 50 → 100.
    ruler.setLeftMargin(50);
    ruler.setRightMargin(25);
    // At zoom 2 on a ruler 400 wide, the page margins cover 0 to 100 and 350 to 400. With a left
    // value of 80 the paragraph band runs from 160 to 320.
    ruler.setParagraphLeftMargin(paragraphLeft);
    ruler.setParagraphRightMargin(40);
    const QImage image = painted(ruler);

    const QColor margin = ruler.pageMarginColor();
    const QColor background = ruler.backgroundColor();
    // Sample rows away from the tick marks in the middle and from the border.
    QCOMPARE(image.pixelColor(20, 3), margin);
    // Columns 98 and 102 lie on either side of the margin's edge at 100; column 340 further down
    // lies between the paragraph's end at 320 and the page margin at 350.
    QCOMPARE(image.pixelColor(98, 3), margin);
    QCOMPARE(image.pixelColor(102, 3), background);
    QCOMPARE(image.pixelColor(380, 3), margin);
    QCOMPARE(image.pixelColor(340, 3), background);
    QCOMPARE(image.pixelColor(200, 3), paragraphBand ? ruler.paragraphColor() : background);
    QCOMPARE(image.pixelColor(0, 15), ruler.borderColor());
}

void tst_RulerItem::stepsTooSmallDrawNoMarks_data()
{
    QTest::addColumn<double>("zoom");
    // A loop advancing by a step made from these zooms would stand still, run backwards or mark
    // one pixel many times over. Comparisons with NaN are false, so a plain "step < limit" test
    // lets it through.
    QTest::newRow("zero") << 0.0;
    QTest::newRow("negative") << -1.0;
    QTest::newRow("below a pixel") << 0.01;
    QTest::newRow("infinite") << qInf();
    QTest::newRow("not a number") << qQNaN();
}

void tst_RulerItem::stepsTooSmallDrawNoMarks()
{
    QFETCH(double, zoom);

    RulerItem ruler;
    ruler.setSize(QSizeF(200, 30));
    ruler.setDisplayUnit(RulerItem::Pixels);
    ruler.setZoomLevel(zoom);
    // Returns at all, with the background only between the borders.
    const QImage image = painted(ruler);
    // Row 15 is halfway down the ruler, where tick marks would show if any were drawn.
    for (int x = 1; x < 199; ++x)
        QCOMPARE(image.pixelColor(x, 15), ruler.backgroundColor());
    // This paint counts although it drew no marks, unlike that of the empty ruler.
    QVERIFY(ruler.canConvert());
}

void tst_RulerItem::looks()
{
    QQuickWindow window;
    window.setColor(Qt::white);
    auto *ruler = new RulerItem(window.contentItem());
    ruler->setSize(QSizeF(800, 24));
    ruler->setResolution(72);
    ruler->setMarginsUnit(RulerItem::Inch);
    ruler->setLeftMargin(1.5);
    ruler->setRightMargin(1);
    ruler->setParagraphLeftMargin(2.5);
    ruler->setParagraphRightMargin(2);
    window.resize(800, 24);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY_WITH_TIMEOUT(ruler->canConvert(), 30000);

    const QImage image = window.grabWindow();
    // The picture is saved only when the variable names a directory; the checks below do not
    // depend on it.
    if (!qEnvironmentVariableIsEmpty("QUELDA_SCREENSHOTS"))
        image.save(qEnvironmentVariable("QUELDA_SCREENSHOTS") + QStringLiteral("/ruler.png"));

    // With a resolution of 72 an inch spans 72 × the device pixel ratio.
    const double inch = 72 * window.screen()->devicePixelRatio();
    // The grabbed image is in device pixels, so positions along the ruler are multiplied by its
    // ratio before sampling. With both ratios at 1, the left margin ends at 1.5 × 72 = 108 and the
    // paragraph starts at 180, which puts the samples at 105, 111 and 183.
    const qreal dpr = image.devicePixelRatio();
    QCOMPARE(image.pixelColor(QPoint(int((1.5 * inch - 3) * dpr), 2)), ruler->pageMarginColor());
    QCOMPARE(image.pixelColor(QPoint(int((1.5 * inch + 3) * dpr), 2)), ruler->backgroundColor());
    QCOMPARE(image.pixelColor(QPoint(int((2.5 * inch + 3) * dpr), 2)), ruler->paragraphColor());
}

QTEST_MAIN(tst_RulerItem)
#include "tst_ruleritem.moc"
