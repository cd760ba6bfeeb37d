/*
 * Checks that a SegmentedRectangle looks like a plain Rectangle and that the pieces it is built
 * from keep to their rules. The first test grabs one scene twice, switching between the two items,
 * and compares the images whole. The second needs no window: it takes the list from the static
 * pieces() and checks heights, overlaps and the total area.
 */
#include "items/segmentedrectangleitem.h"

#include "../qmltesting.h"

#include <QImage>
#include <QSGRendererInterface>
#include <QTest>

namespace {

// A Rectangle or a SegmentedRectangle, as the test sets it, over stripes of every grey, so that
// a translucent fill blended twice, or a row or column off, shows.
const char SceneQml[] = R"(
import QtQuick
import Quelda.App

Item {
    id: scene

    property bool segmented: false
    property real boxX: 0
    property real boxY: 0
    property real boxWidth: 10
    property real boxHeight: 10
    property color fill: "white"
    property color borderColor: "black"
    property real borderWidth: 0

    width: 400
    height: 300

    Row {
        Repeater {
            model: 256

            Rectangle {
                required property int index

                width: 1.5625
                height: 300
                color: Qt.rgba(index / 255, (255 - index) / 255, (index * 7 % 256) / 255, 1)
            }
        }
    }

    Rectangle {
        x: scene.boxX
        y: scene.boxY
        width: scene.boxWidth
        height: scene.boxHeight
        visible: !scene.segmented
        color: scene.fill
        border.color: scene.borderColor
        border.width: scene.borderWidth
    }

    SegmentedRectangle {
        x: scene.boxX
        y: scene.boxY
        width: scene.boxWidth
        height: scene.boxHeight
        visible: scene.segmented
        color: scene.fill
        borderColor: scene.borderColor
        borderWidth: scene.borderWidth
    }
}
)";

} // namespace

class tst_SegmentedRectangleItem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void drawsAsARectangle_data();
    void drawsAsARectangle();
    void translucentPiecesAreLowBands_data();
    void translucentPiecesAreLowBands();
};

void tst_SegmentedRectangleItem::initTestCase()
{
    // The renderer has to be chosen before the first QQuickWindow is made; later calls have no
    // effect.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

void tst_SegmentedRectangleItem::drawsAsARectangle_data()
{
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("border");
    QTest::addColumn<qreal>("borderWidth");

    const QColor opaque(200, 120, 40);
    // With an alpha of 64 the border is about a quarter opaque, so a border pixel blended twice,
    // or blended over the wrong colour, differs from the Rectangle's.
    const QColor dark(0, 0, 0, 64);
    const QColor light(255, 255, 255, 64);
    QTest::newRow("whole pixels, thin border") << QRectF(10, 10, 120, 250) << opaque << dark << 1.0;
    QTest::newRow("whole pixels, thick border") << QRectF(10, 10, 120, 250) << opaque << light << 2.0;
    QTest::newRow("fractional place") << QRectF(10.5, 3.25, 120, 250) << opaque << dark << 1.0;
    QTest::newRow("fractional size") << QRectF(7.3, 20.6, 93.7, 201.45) << opaque << dark << 2.0;
    QTest::newRow("fractional border") << QRectF(7.3, 20.6, 93.7, 201.45) << opaque << light << 1.4;
    // Two borders of 2 need 4 pixels but the box is only 3 wide, so left and right borders meet
    // and no fill is left between them.
    QTest::newRow("border wider than half") << QRectF(30, 5, 3, 280) << opaque << dark << 2.0;
    QTest::newRow("no border") << QRectF(4.5, 4.5, 60, 280) << opaque << dark << 0.0;
    QTest::newRow("translucent fill") << QRectF(0.7, 1.2, 300, 290) << QColor(0, 90, 200, 100)
                                      << dark << 1.0;
    QTest::newRow("transparent border") << QRectF(20, 20, 50, 200) << opaque << QColor(Qt::transparent)
                                        << 2.0;
    QTest::newRow("translucent fill, no border") << QRectF(4.5, 4.5, 60, 280) << QColor(0, 90, 200, 100)
                                                << dark << 0.0;
    QTest::newRow("border narrower than half a pixel") << QRectF(4.5, 4.5, 60, 280) << opaque << dark
                                                       << 0.4;
    // This box is 60 high, where the other rows use heights from 200 to 290.
    QTest::newRow("low") << QRectF(20.2, 20.9, 150, 60) << opaque << dark << 1.0;
}

void tst_SegmentedRectangleItem::drawsAsARectangle()
{
    QFETCH(QRectF, box);
    QFETCH(QColor, fill);
    QFETCH(QColor, border);
    QFETCH(qreal, borderWidth);

    QmlTesting::Window view(SceneQml, 400, 300);
    QVERIFY(view.exposed());
    // An exact comparison is only meant for the software renderer, so a window that ended up with
    // another one fails here rather than at the pictures.
    QCOMPARE(view.window.rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
    QQuickItem *scene = view.root.get();
    // Both items are bound to these scene properties. Setting them all before the first grab
    // leaves the segmented flag as the only difference between the two pictures.
    scene->setProperty("boxX", box.x());
    scene->setProperty("boxY", box.y());
    scene->setProperty("boxWidth", box.width());
    scene->setProperty("boxHeight", box.height());
    scene->setProperty("fill", fill);
    scene->setProperty("borderColor", border);
    scene->setProperty("borderWidth", borderWidth);

    // The segmented flag starts out false, so this grab shows the plain Rectangle.
    const QImage rectangle = view.window.grabWindow();
    scene->setProperty("segmented", true);
    const QImage segmented = view.window.grabWindow();
    QVERIFY(!rectangle.isNull());
    QCOMPARE(segmented.size(), rectangle.size());
    // These marks apply to the next check and only in the rows they name. If such a row began to
    // match, it would be reported as an unexpected pass and fail. The row with a translucent fill
    // and no border is not named, so it has to match.
    QEXPECT_FAIL("no border", "an opaque Rectangle without a border is drawn another way", Abort);
    QEXPECT_FAIL("border narrower than half a pixel", "no border: the same", Abort);
    QVERIFY(segmented == rectangle);
}

void tst_SegmentedRectangleItem::translucentPiecesAreLowBands_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<qreal>("borderWidth");

    // The fill is opaque here but the border, passed with an alpha of 64, is not, so the tall left
    // and right borders still have to be cut into bands.
    QTest::newRow("tall, opaque fill") << QSizeF(80, 300.5) << QColor(Qt::red) << 2.0;
    QTest::newRow("tall, translucent fill") << QSizeF(80, 300.5) << QColor(255, 0, 0, 9) << 1.5;
    QTest::newRow("one band") << QSizeF(80, 64) << QColor(255, 0, 0, 9) << 1.0;
}

void tst_SegmentedRectangleItem::translucentPiecesAreLowBands()
{
    QFETCH(QSizeF, size);
    QFETCH(QColor, fill);
    QFETCH(qreal, borderWidth);

    // Asking for the list directly tests the splitting rule itself, which a picture cannot show
    // when the result looks right.
    const QList<SegmentedRectangleItem::Piece> pieces =
        SegmentedRectangleItem::pieces(size, fill, QColor(0, 0, 0, 64), borderWidth);
    QVERIFY(!pieces.isEmpty());
    // The pieces tile the whole-pixel rectangle once: areas add up, no two overlap.
    qreal area = 0;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QRectF &rect = pieces.at(i).rect;
        area += rect.width() * rect.height();
        // Only translucent pieces are held to the band height; an opaque piece may be taller.
        if (pieces.at(i).color.alpha() < 255)
            QVERIFY2(rect.height() <= SegmentedRectangleItem::maximumBandHeight(),
                     qPrintable(QStringLiteral("piece %1 is %2 rows high").arg(i).arg(rect.height())));
        // Starting at i + 1 compares each pair once. QRectF::intersects() is false for rectangles
        // that merely share an edge, so neighbouring pieces pass.
        for (qsizetype j = i + 1; j < pieces.size(); ++j)
            QVERIFY(!rect.intersects(pieces.at(j).rect));
    }
    // toAlignedRect() rounds outwards: 80 × 300.5 becomes 80 × 301, an area of 24080. The area
    // alone could hide a gap made up for by an overlap, which is why the loop rules out overlaps
    // first.
    const QRect whole = QRectF(QPointF(0, 0), size).toAlignedRect();
    QCOMPARE(area, qreal(whole.width()) * whole.height());
}

QTEST_MAIN(tst_SegmentedRectangleItem)
#include "tst_segmentedrectangleitem.moc"
