#include "items/painterpathitem.h"

#include <QImage>
#include <QPainterPath>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>
#include <QtMath>

#include <memory>

// Shapes drawn by the graphics back end the environment names, as a window shows them: the
// program runs with OpenGL where it has it and with the software renderer where it has not
// (or where the writer asks for it), and every outline must show on both.
class tst_ShapeRendering : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void outlineShows_data();
    void outlineShows();
    void clipsHoldTheShape_data();
    void clipsHoldTheShape();

private:
    std::unique_ptr<QQuickWindow> m_window;
};

namespace {

// The point at angle degrees on the ellipse inscribed in rect.
QPointF ellipsePoint(const QRectF &rect, qreal degrees)
{
    const qreal radians = qDegreesToRadians(degrees);
    return rect.center() + QPointF(rect.width() / 2 * qCos(radians), rect.height() / 2 * qSin(radians));
}

// Whether a pixel within a pixel of point is as dark as an outline drawn in black.
bool darkNear(const QImage &image, const QPointF &point)
{
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p = point.toPoint() + QPoint(dx, dy);
            if (image.rect().contains(p) && qGray(image.pixel(p)) < 96)
                return true;
        }
    }
    return false;
}

} // namespace

void tst_ShapeRendering::initTestCase()
{
    // The back end is the environment's: OpenGL unless QT_QUICK_BACKEND says "software".
    m_window = std::make_unique<QQuickWindow>();
    m_window->setColor(Qt::white);
    m_window->resize(700, 500);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    const bool software = qgetenv("QT_QUICK_BACKEND") == "software";
    QCOMPARE(m_window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software, software);
}

void tst_ShapeRendering::outlineShows_data()
{
    QTest::addColumn<int>("renderType");
    QTest::addColumn<qreal>("outlineWidth");
    QTest::addColumn<QRectF>("ellipse");

    // An oval annotation as made: filled white, its border 1 wide.
    QTest::newRow("filled, outline 1") << int(PainterPathItem::OutlineAndFill) << 1.0
                                       << QRectF(40, 40, 160, 100);
    QTest::newRow("unfilled, outline 1") << int(PainterPathItem::OutlineOnly) << 1.0
                                         << QRectF(40, 40, 160, 100);
    QTest::newRow("filled, outline 3") << int(PainterPathItem::OutlineAndFill) << 3.0
                                       << QRectF(40, 40, 160, 100);
    // A line across a whole canvas, as the relationship graph draws its edges: an item the
    // size of the canvas, the path far from its origin.
    QTest::newRow("far in a large item") << int(PainterPathItem::OutlineOnly) << 2.0
                                         << QRectF(300, 150, 360, 300);
}

void tst_ShapeRendering::outlineShows()
{
    QFETCH(int, renderType);
    QFETCH(qreal, outlineWidth);
    QFETCH(QRectF, ellipse);

    QPainterPath path;
    path.addEllipse(ellipse);
    auto item = std::make_unique<PainterPathItem>();
    item->setSize(m_window->size());
    item->setRenderingMechanism(PainterPathItem::UseOpenGL);
    item->setRenderType(PainterPathItem::RenderType(renderType));
    item->setFillColor(QColor(200, 230, 255));
    item->setOutlineColor(Qt::black);
    item->setOutlineWidth(outlineWidth);
    item->setPath(path);
    item->setParentItem(m_window->contentItem());

    QImage image;
    const auto drawn = [&] {
        image = m_window->grabWindow();
        for (int degrees = 0; degrees < 360; degrees += 15) {
            if (!darkNear(image, ellipsePoint(ellipse, degrees)))
                return false;
        }
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(drawn(), 30000);
    // The fill stays inside the outline, and outside the window's background shows.
    if (renderType & PainterPathItem::FillOnly)
        QCOMPARE(image.pixelColor(ellipse.center().toPoint()), QColor(200, 230, 255));
    QCOMPARE(image.pixelColor(10, 10), QColor(Qt::white));
}

// An item that clips holds the shape: only what lies inside it shows, and nothing when it
// has no size (the software renderer hands over an empty region then, as it does when no item
// clips at all).
void tst_ShapeRendering::clipsHoldTheShape_data()
{
    QTest::addColumn<QRectF>("clipRect");

    QTest::newRow("cut through") << QRectF(40, 40, 80, 200);
    QTest::newRow("no size") << QRectF(40, 40, 0, 0);
}

void tst_ShapeRendering::clipsHoldTheShape()
{
    QFETCH(QRectF, clipRect);

    const QRectF ellipse(40, 40, 160, 100);
    QPainterPath path;
    path.addEllipse(ellipse.translated(-clipRect.topLeft()));
    QQuickItem holder(m_window->contentItem());
    holder.setPosition(clipRect.topLeft());
    holder.setSize(clipRect.size());
    holder.setClip(true);
    auto *item = new PainterPathItem(&holder);
    item->setSize(QSizeF(m_window->size()));
    item->setRenderType(PainterPathItem::OutlineOnly);
    item->setOutlineColor(Qt::black);
    item->setOutlineWidth(2);
    item->setPath(path);

    // The left end of the ellipse lies inside a clip that has a size, the right end never.
    const QPointF left = ellipsePoint(ellipse, 180), right = ellipsePoint(ellipse, 0);
    QImage image;
    const auto settled = [&] {
        image = m_window->grabWindow();
        return darkNear(image, left) == !clipRect.isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(settled(), 30000);
    QVERIFY(!darkNear(image, right));
}

QTEST_MAIN(tst_ShapeRendering)

#include "tst_shaperendering.moc"
