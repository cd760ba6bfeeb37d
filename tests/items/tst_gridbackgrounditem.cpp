/*
 * Checks the scene graph nodes that GridBackgroundItem builds and the values its setters let
 * through. Most tests set up a TestGrid, render it without a window, and count or read the
 * vertices in the resulting tree. Children are found by position: a visible background comes
 * first, then minor lines, major lines and the border, so the indexes shift when the background or
 * the border is left out. The tests share no item, and the last one goes through a QML engine
 * instead.
 */
#include "items/gridbackgrounditem.h"

#include "../qmltesting.h"

#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <limits>
#include <memory>

namespace {

// Derived to reach the protected updatePaintNode(). Passing no old node makes each call build a
// new tree, and since no renderer takes it over, the unique_ptr owns the root and deletes the
// child nodes with it.
class TestGrid : public GridBackgroundItem
{
public:
    std::unique_ptr<QSGNode> render() { return std::unique_ptr<QSGNode>(updatePaintNode(nullptr, nullptr)); }
};

// The geometry of a line group (an opacity node holding one geometry node).
const QSGGeometry *lineGeometry(QSGNode *group)
{
    // Nothing is checked before the cast, so the argument must be a line group. The background is
    // itself a geometry node and must not be passed here.
    return static_cast<QSGGeometryNode *>(group->firstChild())->geometry();
}

// Reads the vertices in pairs, as DrawLines does, and keeps the x of each pair whose two ends
// share it. The result is in drawing order, so the tests also fix the order of the lines.
QList<float> verticalLinesAt(const QSGGeometry *geometry)
{
    QList<float> xs;
    const QSGGeometry::Point2D *v = geometry->vertexDataAsPoint2D();
    for (int i = 0; i + 1 < geometry->vertexCount(); i += 2) {
        if (v[i].x == v[i + 1].x)
            xs << v[i].x;
    }
    return xs;
}

} // namespace

class tst_GridBackgroundItem : public QObject
{
    Q_OBJECT

private slots:
    void linesAtDefaults();
    void strideBelowOneMakesEveryLineMajor();
    void clampsOnWrite_data();
    void clampsOnWrite();
    void unusableTickDistanceDrawsNoLines_data();
    void unusableTickDistanceDrawsNoLines();
    void tinyTickDistanceIsCapped();
    void backgroundAndVisibility();
    void declaredInQml();
};

void tst_GridBackgroundItem::linesAtDefaults()
{
    TestGrid grid;
    grid.setSize(QSizeF(100, 100));
    std::unique_ptr<QSGNode> root = grid.render();
    // No background (transparent), minor lines, major lines, border.
    QCOMPARE(root->childCount(), 3);

    const QSGGeometry *minor = lineGeometry(root->childAtIndex(0));
    const QSGGeometry *major = lineGeometry(root->childAtIndex(1));
    // Lines start one tick in from the edge: 10 to 90 are minor and the tenth, at 100, is major.
    // That makes 9 vertical and 9 horizontal minor lines with two vertices each, 36 in all.
    QCOMPARE(minor->vertexCount(), 2 * (9 + 9));
    QCOMPARE(major->vertexCount(), 2 * (1 + 1));
    QCOMPARE(int(minor->drawingMode()), int(QSGGeometry::DrawLines));
    QCOMPARE(minor->lineWidth(), 1.0f);
    QCOMPARE(major->lineWidth(), 2.0f);
    QCOMPARE(verticalLinesAt(minor),
             (QList<float>{ 10, 20, 30, 40, 50, 60, 70, 80, 90 }));
    QCOMPARE(verticalLinesAt(major), QList<float>{ 100 });

    const QSGGeometry *border = lineGeometry(root->childAtIndex(2));
    QCOMPARE(border->vertexCount(), 8);
    // The centre line of the border is inset by half its width: 100 - 2 / 2 = 99, so the stroke
    // ends at the item's edge.
    QCOMPARE(border->vertexDataAsPoint2D()[3].x, 99.0f);
    QCOMPARE(border->lineWidth(), 2.0f);
}

void tst_GridBackgroundItem::strideBelowOneMakesEveryLineMajor()
{
    TestGrid grid;
    grid.setSize(QSizeF(100, 50));
    grid.setMajorTickStride(0);
    std::unique_ptr<QSGNode> root = grid.render();
    // The minor group stays in the tree with no vertices, so the major group keeps index 1. It
    // holds 100 / 10 vertical and 50 / 10 horizontal lines.
    QCOMPARE(lineGeometry(root->childAtIndex(0))->vertexCount(), 0);
    QCOMPARE(lineGeometry(root->childAtIndex(1))->vertexCount(), 2 * (10 + 5));
}

void tst_GridBackgroundItem::clampsOnWrite_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<double>("written");
    QTest::addColumn<double>("read");

    QTest::newRow("opacity above 1") << QByteArray("tickColorOpacity") << 1.7 << 1.0;
    QTest::newRow("opacity below 0") << QByteArray("tickColorOpacity") << -0.2 << 0.0;
    QTest::newRow("border too wide") << QByteArray("border.width") << 25.0 << 10.0;
    QTest::newRow("border negative") << QByteArray("border.width") << -3.0 << 0.0;
}

void tst_GridBackgroundItem::clampsOnWrite()
{
    QFETCH(QByteArray, property);
    QFETCH(double, written);
    QFETCH(double, read);

    GridBackgroundItem grid;
    if (property == "border.width") {
        // QObject::setProperty() does not follow dotted names. It would store a dynamic property
        // and read back 25 unclamped.
        grid.border()->setWidth(written);
        QCOMPARE(grid.border()->width(), read);
    } else {
        grid.setProperty(property.constData(), written);
        QCOMPARE(grid.property(property.constData()).toDouble(), read);
    }
}

void tst_GridBackgroundItem::unusableTickDistanceDrawsNoLines_data()
{
    QTest::addColumn<double>("distance");
    QTest::newRow("zero") << 0.0;
    QTest::newRow("negative") << -10.0;
    // NaN fails every ordered comparison and infinity passes a test for being positive, so each
    // needs a row besides zero and negative.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity();
}

void tst_GridBackgroundItem::unusableTickDistanceDrawsNoLines()
{
    QFETCH(double, distance);
    TestGrid grid;
    grid.setSize(QSizeF(100, 100));
    grid.setTickDistance(distance);
    std::unique_ptr<QSGNode> root = grid.render();
    QCOMPARE(lineGeometry(root->childAtIndex(0))->vertexCount(), 0);
    QCOMPARE(lineGeometry(root->childAtIndex(1))->vertexCount(), 0);
}

void tst_GridBackgroundItem::tinyTickDistanceIsCapped()
{
    TestGrid grid;
    grid.setSize(QSizeF(1000, 1000));
    grid.setTickDistance(1e-9);
    std::unique_ptr<QSGNode> root = grid.render();
    const int lines = (lineGeometry(root->childAtIndex(0))->vertexCount()
                       + lineGeometry(root->childAtIndex(1))->vertexCount())
            / 2;
    // The cap holds for each direction, with minor and major lines counted together. Uncapped,
    // 1000 / 1e-9 would ask for 1e12 lines each way.
    QCOMPARE(lines, 2 * GridBackgroundItem::maximumLineCount());
}

void tst_GridBackgroundItem::backgroundAndVisibility()
{
    TestGrid grid;
    grid.setSize(QSizeF(100, 100));
    grid.setBackgroundColor(QColor(255, 0, 0, 128));
    grid.setOpacity(0.5);
    grid.setGridVisible(false);
    std::unique_ptr<QSGNode> root = grid.render();
    QCOMPARE(root->childCount(), 1);
    auto *background = static_cast<QSGGeometryNode *>(root->firstChild());
    QCOMPARE(background->geometry()->vertexCount(), 6);
    QCOMPARE(int(background->geometry()->drawingMode()), int(QSGGeometry::DrawTriangles));
    const QColor color = static_cast<QSGFlatColorMaterial *>(background->material())->color();
    QCOMPARE(color.red(), 255);
    // The item's opacity is multiplied into the colour: 128 / 255 * 0.5 is about 0.251.
    QVERIFY(qAbs(color.alphaF() - 0.25) < 0.01);

    grid.setGridVisible(true);
    grid.setTickColorOpacity(0);
    QCOMPARE(grid.render()->childCount(), 1);

    grid.setTickColorOpacity(0.5);
    grid.border()->setWidth(0);
    root = grid.render();
    // Background, minor and major lines remain, as a border of width 0 adds no node. The minor
    // lines are now at index 1, and their alpha is tick opacity 0.5 times item opacity 0.5.
    QCOMPARE(root->childCount(), 3);
    const QColor minor = static_cast<QSGFlatColorMaterial *>(
                                 static_cast<QSGGeometryNode *>(root->childAtIndex(1)->firstChild())
                                         ->material())
                                 ->color();
    QVERIFY(qAbs(minor.alphaF() - 0.25) < 0.01);
}

void tst_GridBackgroundItem::declaredInQml()
{
    QQmlEngine engine;
    std::unique_ptr<QObject> object = QmlTesting::create(engine, R"(
import QtQuick
import Quelda.App
GridBackground {
    tickDistance: 20
    border.color: "red"
    border.width: 25
}
)");
    auto *grid = qobject_cast<GridBackgroundItem *>(object.get());
    QVERIFY(grid);
    QCOMPARE(grid->tickDistance(), 20.0);
    QCOMPARE(grid->border()->color(), QColor(Qt::red));
    QCOMPARE(grid->border()->width(), 10.0);

    // Must be set up before the creation that triggers the warning. The test also fails if the
    // warning does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Instantiation from QML not allowed"));
    QVERIFY(!QmlTesting::create(engine, "import Quelda.App\nGridBackgroundItemBorder { }"));
}

QTEST_MAIN(tst_GridBackgroundItem)
#include "tst_gridbackgrounditem.moc"
