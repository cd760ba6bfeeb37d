/*
 * Tests how a shape item turns its path into a picture, by two routes. In the first, the tests
 * drive polish and node update by hand and inspect the returned scene graph tree: its two groups,
 * their geometry, their colours, and whether a change keeps or rebuilds the tree. In the second,
 * the item paints through QPainter, either into an image or in a real window whose grabbed picture
 * is probed at chosen pixels. The helper shapes take their outline from a plain path member, so a
 * test changes the path and then asks for the next frame or shape update itself.
 */
#include "items/abstractshapeitem.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <QSGOpacityNode>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Returns whatever path the test has stored and opens up the frame steps, so that trees can be
// built without a window. Assigning to path notifies nobody; the change is noticed at the next
// render() or updateShape().
class TestShape : public AbstractShapeItem
{
public:
    QPainterPath path;
    QPainterPath shape() const override { return path; }
    using AbstractShapeItem::updatePolish;

    // What the scene graph does for one frame: polish on the GUI thread, then sync.
    QSGNode *render(QSGNode *oldNode)
    {
        updatePolish();
        // The result takes the place of oldNode, as in the scene graph: after the call the caller
        // owns only the returned node and must not use the old pointer unless it is the same one.
        return updatePaintNode(oldNode, nullptr);
    }
};

// Follows its shape and counts the pictures painted of it.
class CountingShape : public TestShape
{
public:
    CountingShape() { setFollowsShape(true); }
    using AbstractShapeItem::updateShape;
    int paints = 0;
    void paint(QPainter *painter) override
    {
        // Counted before the base class paints, so a call that draws nothing counts too.
        ++paints;
        AbstractShapeItem::paint(painter);
    }
};

QPainterPath squarePath()
{
    QPainterPath path;
    path.addRect(0, 0, 100, 100);
    return path;
}

// The tests read index 0 as the fill group and index 1 as the outline group. The cast is
// unchecked, so the root must have a child at that index and it must be an opacity node.
QSGOpacityNode *group(QSGNode *root, int index)
{
    return static_cast<QSGOpacityNode *>(root->childAtIndex(index));
}

QSGGeometryNode *geometryNode(QSGNode *node)
{
    return static_cast<QSGGeometryNode *>(node);
}

// The node must exist and carry a flat colour material, since neither cast is checked. Look only
// into a group that is expected to have a child.
QColor materialColor(QSGNode *node)
{
    return static_cast<QSGFlatColorMaterial *>(geometryNode(node)->material())->color();
}

// Adds half the absolute cross product of two edges for each three vertices, so the winding does
// not matter. The corners (0,0), (100,0), (100,100) give |100*100 - 100*0| / 2 = 5000, and the two
// halves of the square give 10000. Overlapping triangles would be counted twice, so a match also
// shows that they do not overlap. The vertices must be plain 2D points without an index list.
double triangleGeometryArea(const QSGGeometry *geometry)
{
    const QSGGeometry::Point2D *v = geometry->vertexDataAsPoint2D();
    double area = 0;
    for (int i = 0; i + 2 < geometry->vertexCount(); i += 3)
        area += std::abs((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y)
                         - (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y))
                / 2;
    return area;
}

} // namespace

class tst_AbstractShapeItem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void nodeGroups_data();
    void nodeGroups();
    void nodesKeptOrRebuilt_data();
    void nodesKeptOrRebuilt();
    void emptyPathHasNoNode();
    void switchingMechanismRebuilds();
    void paintingFillsThePath_data();
    void paintingFillsThePath();
    void paintingDrawsTheOutlineStyle();
    void softwareBackEndPaintsOnlyThePath();
    void shiftedShapeMovesWithoutPainting();
};

// The graphics API has to be chosen before the first QQuickWindow exists; Qt Test runs this
// function ahead of the tests. Software rendering makes the grabbed pictures independent of a
// graphics driver.
void tst_AbstractShapeItem::initTestCase()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

// A fillVertices of -1 means that no fill node is expected. Where outlineNodes is 0, the mode and
// area columns are placeholders, because the test returns before reading them.
void tst_AbstractShapeItem::nodeGroups_data()
{
    QTest::addColumn<int>("renderType");
    QTest::addColumn<double>("outlineWidth");
    QTest::addColumn<int>("fillVertices");
    QTest::addColumn<int>("outlineNodes");
    QTest::addColumn<int>("outlineMode");
    QTest::addColumn<double>("strokeArea");

    // No line loops: the graphics back ends of Qt 6 draw none.
    const int strip = QSGGeometry::DrawLineStrip, triangles = QSGGeometry::DrawTriangles;
    QTest::newRow("outline and fill, width 1")
            << int(AbstractShapeItem::OutlineAndFill) << 1.0 << 6 << 1 << strip << 0.0;
    QTest::newRow("outline only is a strip")
            << int(AbstractShapeItem::OutlineOnly) << 1.0 << -1 << 1 << strip << 0.0;
    QTest::newRow("fill only") << int(AbstractShapeItem::FillOnly) << 1.0 << 6 << 0 << 0 << 0.0;
    QTest::newRow("width 0 draws no outline")
            << int(AbstractShapeItem::OutlineAndFill) << 0.0 << 6 << 0 << 0 << 0.0;
    // The width is off by only 1e-13, as rounding may leave it, and must still give the thin line
    // strip instead of stroke triangles.
    QTest::newRow("nearly 1 counts as 1")
            << int(AbstractShapeItem::OutlineAndFill) << 1.0000000000001 << 6 << 1 << strip << 0.0;
    // A closed 100 x 100 ring stroked 4 wide: 104² − 96².
    QTest::newRow("width 4 is a stroke of triangles")
            << int(AbstractShapeItem::OutlineAndFill) << 4.0 << 6 << 1 << triangles << 1600.0;
}

void tst_AbstractShapeItem::nodeGroups()
{
    QFETCH(int, renderType);
    QFETCH(double, outlineWidth);
    QFETCH(int, fillVertices);
    QFETCH(int, outlineNodes);
    QFETCH(int, outlineMode);
    QFETCH(double, strokeArea);

    TestShape shape;
    shape.path = squarePath();
    shape.setRenderType(AbstractShapeItem::RenderType(renderType));
    shape.setOutlineWidth(outlineWidth);
    std::unique_ptr<QSGNode> root(shape.render(nullptr));
    QVERIFY(root);
    // Both groups are there whatever the render type, so their indexes stay fixed even when one of
    // them is empty.
    QCOMPARE(root->childCount(), 2);

    QSGOpacityNode *fill = group(root.get(), 0);
    // The render types work as bits: OutlineAndFill passes this test and the one for the outline
    // below. Opacity follows the type alone, while the child count follows the width as well: at
    // width 0 the outline group has opacity 1 and no child.
    QCOMPARE(fill->opacity(), renderType & AbstractShapeItem::FillOnly ? 1.0 : 0.0);
    if (fillVertices < 0) {
        QCOMPARE(fill->childCount(), 0);
    } else {
        QCOMPARE(fill->childCount(), 1);
        const QSGGeometry *geometry = geometryNode(fill->firstChild())->geometry();
        QCOMPARE(geometry->vertexCount(), fillVertices);
        QCOMPARE(int(geometry->drawingMode()), int(QSGGeometry::DrawTriangles));
        QCOMPARE(triangleGeometryArea(geometry), 10000.0);
    }

    QSGOpacityNode *outline = group(root.get(), 1);
    QCOMPARE(outline->opacity(), renderType & AbstractShapeItem::OutlineOnly ? 1.0 : 0.0);
    QCOMPARE(outline->childCount(), outlineNodes);
    if (outlineNodes == 0)
        return;
    const QSGGeometry *geometry = geometryNode(outline->firstChild())->geometry();
    QCOMPARE(int(geometry->drawingMode()), outlineMode);
    if (outlineMode == QSGGeometry::DrawTriangles) {
        // The corners of the stroke are stored as floats, so the sum is compared with a tolerance
        // instead of exactly.
        QVERIFY(qAbs(triangleGeometryArea(geometry) - strokeArea) < 1e-3);
    } else {
        // Point by point as the polygon lists them: the closing point included.
        QCOMPARE(geometry->vertexCount(), 5);
        QCOMPARE(geometry->lineWidth(), 1.0f);
    }
}

// The change column names a branch in the test; "path" is taken by the final else there, as would
// be a misspelt name.
void tst_AbstractShapeItem::nodesKeptOrRebuilt_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("rebuilt");

    QTest::newRow("opacity") << "opacity" << false;
    QTest::newRow("fill colour") << "fillColor" << false;
    QTest::newRow("outline colour") << "outlineColor" << false;
    QTest::newRow("render type") << "renderType" << true;
    QTest::newRow("outline width") << "outlineWidth" << true;
    QTest::newRow("outline style") << "outlineStyle" << true;
    QTest::newRow("path") << "path" << true;
}

// Renders once, makes one change, renders again with the old tree and looks whether the same root
// came back. A colour or opacity change must be written into the existing materials, whereas a
// change of type, width, style or path needs new geometry.
void tst_AbstractShapeItem::nodesKeptOrRebuilt()
{
    QFETCH(QString, change);
    QFETCH(bool, rebuilt);

    TestShape shape;
    shape.path = squarePath();
    shape.setFillColor(QColor(0, 0, 255));
    QSGNode *root = shape.render(nullptr);
    QVERIFY(root);
    // Marks the tree so that a kept tree can be told from a new one.
    root->setFlag(QSGNode::UsePreprocess);

    // Created after the first render, so the content rect change from that render is not counted.
    // Afterwards one signal is expected for each rebuild, even for a new outline style, and none
    // for a kept tree.
    QSignalSpy contentRectChanges(&shape, &AbstractShapeItem::contentRectChanged);
    if (change == "opacity") {
        shape.setOpacity(0.5);
    } else if (change == "fillColor") {
        shape.setFillColor(QColor(255, 0, 0));
    } else if (change == "outlineColor") {
        shape.setOutlineColor(QColor(0, 255, 0));
    } else if (change == "renderType") {
        shape.setRenderType(AbstractShapeItem::FillOnly);
    } else if (change == "outlineWidth") {
        shape.setOutlineWidth(3);
    } else if (change == "outlineStyle") {
        shape.setOutlineStyle(AbstractShapeItem::DashLine);
    } else {
        shape.path = QPainterPath();
        shape.path.addRect(0, 0, 50, 50);
    }
    // Ownership is taken only after this call, since the old root may have been replaced in it.
    // Holding it in a smart pointer earlier could delete it twice.
    root = shape.render(root);
    std::unique_ptr<QSGNode> owner(root);
    QVERIFY(root);
    QCOMPARE(root->flags().testFlag(QSGNode::UsePreprocess), !rebuilt);
    QCOMPARE(contentRectChanges.count(), rebuilt ? 1 : 0);

    // The item's opacity is expected inside the material colour: an opaque fill at opacity 0.5
    // must show up with alpha 0.5. The same goes for the outline.
    QColor fill = shape.fillColor();
    fill.setAlphaF(fill.alphaF() * shape.opacity());
    QColor outline = shape.outlineColor();
    outline.setAlphaF(outline.alphaF() * shape.opacity());
    if (shape.renderType() & AbstractShapeItem::FillOnly)
        QCOMPARE(materialColor(group(root, 0)->firstChild()), fill);
    // Once the type is FillOnly the outline group has no child, so its material must not be read.
    if (shape.renderType() & AbstractShapeItem::OutlineOnly)
        QCOMPARE(materialColor(group(root, 1)->firstChild()), outline);
}

// The same item goes from no node to a node: an empty path yields null and an empty content rect,
// and setting a path afterwards must build the tree from nothing.
void tst_AbstractShapeItem::emptyPathHasNoNode()
{
    TestShape shape;
    QVERIFY(!shape.render(nullptr));
    QVERIFY(shape.contentRect().isEmpty());

    shape.path = squarePath();
    QSignalSpy contentRectChanges(&shape, &AbstractShapeItem::contentRectChanged);
    std::unique_ptr<QSGNode> root(shape.render(nullptr));
    QVERIFY(root);
    QCOMPARE(contentRectChanges.count(), 1);
    QCOMPARE(shape.contentRect(), QRectF(0, 0, 100, 100));
}

void tst_AbstractShapeItem::switchingMechanismRebuilds()
{
    TestShape shape;
    shape.path = squarePath();
    QSGNode *root = shape.render(nullptr);
    QVERIFY(root);
    root->setFlag(QSGNode::UsePreprocess);

    // Without a size the painted-item base has nothing to paint and no node.
    shape.setRenderingMechanism(AbstractShapeItem::UseQPainter);
    // A null result tells the scene graph that the item has no node any more. The old root is
    // handed over with this call and not touched again, and the next render starts from null.
    QVERIFY(!shape.render(root));

    shape.setRenderingMechanism(AbstractShapeItem::UseOpenGL);
    std::unique_ptr<QSGNode> rebuilt(shape.render(nullptr));
    QVERIFY(rebuilt);
    // The mark set on the first tree is missing, which shows that new nodes were built instead of
    // the earlier ones being reused.
    QVERIFY(!rebuilt->flags().testFlag(QSGNode::UsePreprocess));
}

// The background colour wins over the fill colour unless it is transparent, and with OutlineOnly
// neither of them reaches the inside.
void tst_AbstractShapeItem::paintingFillsThePath_data()
{
    QTest::addColumn<QColor>("backgroundColor");
    QTest::addColumn<QColor>("fillColor");
    QTest::addColumn<int>("renderType");
    QTest::addColumn<QColor>("inside");

    const QColor red(255, 0, 0), blue(0, 0, 255), none(Qt::transparent);
    QTest::newRow("background colour") << red << blue << int(AbstractShapeItem::OutlineAndFill)
                                       << red;
    QTest::newRow("fill colour when no background")
            << none << blue << int(AbstractShapeItem::OutlineAndFill) << blue;
    QTest::newRow("outline only") << red << blue << int(AbstractShapeItem::OutlineOnly) << none;
}

void tst_AbstractShapeItem::paintingFillsThePath()
{
    QFETCH(QColor, backgroundColor);
    QFETCH(QColor, fillColor);
    QFETCH(int, renderType);
    QFETCH(QColor, inside);

    TestShape shape;
    shape.path.addRect(20, 20, 60, 60);
    shape.setBackgroundColor(backgroundColor);
    shape.setFillColor(fillColor);
    shape.setRenderType(AbstractShapeItem::RenderType(renderType));
    shape.setOutlineColor(Qt::black);
    shape.setOutlineWidth(2);
    shape.setRenderingMechanism(AbstractShapeItem::UseQPainter);
    // No window drives this item, so the polish step that would come before painting in a frame is
    // called by hand.
    shape.updatePolish();

    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    shape.paint(&painter);
    painter.end();

    QCOMPARE(image.pixelColor(50, 50), inside);
    QCOMPARE(image.pixelColor(5, 5), QColor(Qt::transparent));
    // The outline is centred on the edge: 2 wide at x = 20 it covers 19 to 21, so pixel 20 is
    // fully black. The other two probes lie well inside and well outside the path.
    QCOMPARE(image.pixelColor(20, 50), QColor(Qt::black));
}

// Counts the inked pixels along a horizontal line, once solid and once dashed.
void tst_AbstractShapeItem::paintingDrawsTheOutlineStyle()
{
    TestShape shape;
    shape.path.moveTo(0, 5);
    shape.path.lineTo(200, 5);
    shape.setRenderType(AbstractShapeItem::OutlineOnly);
    shape.setOutlineWidth(2);
    shape.setRenderingMechanism(AbstractShapeItem::UseQPainter);

    const auto inkAlongLine = [&shape] {
        shape.updatePolish();
        QImage image(200, 10, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        shape.paint(&painter);
        painter.end();
        int ink = 0;
        // Leaves out 10 pixels at either end, so line caps play no part. That leaves 180 samples,
        // and a solid line must ink them all.
        for (int x = 10; x < 190; ++x)
            ink += image.pixelColor(x, 5).alpha() > 0 ? 1 : 0;
        return ink;
    };
    QCOMPARE(inkAlongLine(), 180);
    shape.setOutlineStyle(AbstractShapeItem::DashLine);
    const int dashed = inkAlongLine();
    // The exact count depends on dash pattern, caps and antialiasing, so the bounds only demand
    // clear gaps and clear dashes.
    QVERIFY2(dashed > 60 && dashed < 170, qPrintable(QString::number(dashed)));
}

void tst_AbstractShapeItem::softwareBackEndPaintsOnlyThePath()
{
    QQuickWindow window;
    window.setColor(Qt::white);
    window.resize(200, 200);
    TestShape shape;
    shape.path.addEllipse(QRectF(20, 20, 160, 160));
    shape.setSize(QSizeF(200, 200));
    shape.setFillColor(QColor(0, 0, 255));
    shape.setOutlineColor(QColor(255, 0, 0));
    shape.setOutlineWidth(6);
    // The shape is declared after the window and therefore destroyed before it, while its parent
    // item still exists.
    shape.setParentItem(window.contentItem());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QImage picture = window.grabWindow();
    // Setting the variable, even to an empty value, writes the picture to the working directory
    // for a look by eye.
    if (qEnvironmentVariableIsSet("QUELDA_SAVE_PICTURES"))
        picture.save(QStringLiteral("shapeitem.png"));
    QCOMPARE(picture.pixelColor(100, 100), QColor(0, 0, 255));
    QCOMPARE(picture.pixelColor(5, 5), QColor(Qt::white));
    // This pixel is inside the 200 x 200 item but outside the ellipse, so it would be coloured if
    // the whole item rectangle were filled. The probe at (100, 20) sits on the top of the ellipse,
    // where the 6 wide outline covers y from 17 to 23.
    QCOMPARE(picture.pixelColor(195, 195), QColor(Qt::white));
    QCOMPARE(picture.pixelColor(100, 20), QColor(255, 0, 0));
}

// A path shifted whole keeps its picture and only moves the item; a new shape is painted anew.
void tst_AbstractShapeItem::shiftedShapeMovesWithoutPainting()
{
    QQuickWindow window;
    window.setColor(Qt::white);
    window.resize(300, 200);
    CountingShape shape;
    shape.path.addRect(20, 20, 60, 60);
    shape.setRenderType(AbstractShapeItem::FillOnly);
    shape.setFillColor(QColor(0, 0, 255));
    shape.setParentItem(window.contentItem());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QImage picture = window.grabWindow();
    QCOMPARE(picture.pixelColor(50, 50), QColor(0, 0, 255));
    // Showing and grabbing the window may paint more than once, so later counts are compared with
    // this one and not with a fixed number.
    const int painted = shape.paints;
    QVERIFY(painted > 0);

    // The square moves from x 20..80 to 170..230. Its new place must be blue and its old one white
    // although paint() was not called again.
    shape.path.translate(150, 0);
    shape.updateShape();
    picture = window.grabWindow();
    QCOMPARE(shape.paints, painted);
    QCOMPARE(picture.pixelColor(200, 50), QColor(0, 0, 255));
    QCOMPARE(picture.pixelColor(50, 50), QColor(Qt::white));

    shape.path = QPainterPath();
    // The left edge stays at 170 but the width shrinks from 60 to 30, so this is no mere shift and
    // costs exactly one paint. Pixel 220 was blue before and must be white now.
    shape.path.addRect(170, 20, 30, 60);
    shape.updateShape();
    picture = window.grabWindow();
    QCOMPARE(shape.paints, painted + 1);
    QCOMPARE(picture.pixelColor(185, 50), QColor(0, 0, 255));
    QCOMPARE(picture.pixelColor(220, 50), QColor(Qt::white));
}

QTEST_MAIN(tst_AbstractShapeItem)
#include "tst_abstractshapeitem.moc"
