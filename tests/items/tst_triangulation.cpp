/*
 * Checks triangulatePolygons() by what its triangles cover, not by which triangles it picks. The
 * result is a flat list with three points to a triangle; the helpers sum its area and tell whether
 * a point lies in it. Well-formed shapes are held to an exact area and to sample points inside and
 * outside, while broken input is held to an upper bound on the area.
 */
#include "items/triangulation.h"

#include <QPainterPath>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Half the absolute cross product of two edges, so the turning direction does not matter: (0,0),
// (10,0), (0,10) gives |10 × 10 - 0| / 2 = 50.
double triangleArea(const QPointF &a, const QPointF &b, const QPointF &c)
{
    return std::abs((b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y())) / 2;
}

// Overlapping triangles count twice, so an area that matches the expected one also speaks against
// overlaps.
double coveredArea(const QList<QPointF> &points)
{
    double area = 0;
    for (qsizetype i = 0; i + 2 < points.size(); i += 3)
        area += triangleArea(points.at(i), points.at(i + 1), points.at(i + 2));
    return area;
}

// A point inside a triangle splits it into three parts whose areas add up to the whole; from
// outside they add up to more. A point on an edge counts as covered.
bool covers(const QList<QPointF> &points, const QPointF &p)
{
    for (qsizetype i = 0; i + 2 < points.size(); i += 3) {
        const QPointF &a = points.at(i), &b = points.at(i + 1), &c = points.at(i + 2);
        const double whole = triangleArea(a, b, c);
        const double parts = triangleArea(p, b, c) + triangleArea(a, p, c) + triangleArea(a, b, p);
        // Triangles without area are skipped, as a point in line with them would give 0 = 0. The
        // tolerance is relative above an area of 1 and absolute below it.
        if (whole > 0 && std::abs(parts - whole) < 1e-6 * std::max(1.0, whole))
            return true;
    }
    return false;
}

// The first corner is repeated at the end, so the ring is closed with five points; reversing it
// keeps it closed and flips its turning direction.
QPolygonF ring(const QRectF &r, bool clockwise = false)
{
    QPolygonF p;
    p << r.topLeft() << r.topRight() << r.bottomRight() << r.bottomLeft() << r.topLeft();
    if (clockwise)
        std::reverse(p.begin(), p.end());
    return p;
}

} // namespace

class tst_Triangulation : public QObject
{
    Q_OBJECT

private slots:
    void coverage_data();
    void coverage();
    void rectangleGivesTwoTriangles();
    void curvedLetterKeepsItsHole();
    void degenerateRings_data();
    void degenerateRings();
};

void tst_Triangulation::coverage_data()
{
    QTest::addColumn<QList<QPolygonF>>("polygons");
    QTest::addColumn<double>("area");
    QTest::addColumn<QList<QPointF>>("inside");
    QTest::addColumn<QList<QPointF>>("outside");

    // The ring between the two squares covers 100 × 100 - 50 × 50 = 7500.
    const QRectF outer(0, 0, 100, 100), inner(25, 25, 50, 50);
    QTest::newRow("empty") << QList<QPolygonF>() << 0.0 << QList<QPointF>()
                           << QList<QPointF>{ { 50, 50 } };
    QTest::newRow("O") << QList<QPolygonF>{ ring(outer), ring(inner) } << 7500.0
                       << QList<QPointF>{ { 10, 10 }, { 90, 50 } }
                       << QList<QPointF>{ { 50, 50 }, { 110, 50 } };
    QTest::newRow("O, hole turning the other way")
            << QList<QPolygonF>{ ring(outer), ring(inner, true) } << 7500.0
            << QList<QPointF>{ { 10, 10 } } << QList<QPointF>{ { 50, 50 } };
    QTest::newRow("hole given first") << QList<QPolygonF>{ ring(inner), ring(outer) } << 7500.0
                                      << QList<QPointF>{ { 10, 10 }, { 90, 90 } }
                                      << QList<QPointF>{ { 50, 50 } };
    // Two separate letters, 2 × 7500; the point (150, 50) lies in the gap between them.
    QTest::newRow("o o") << QList<QPolygonF>{ ring(outer), ring(inner),
                                              ring(outer.translated(200, 0)),
                                              ring(inner.translated(200, 0)) }
                         << 15000.0 << QList<QPointF>{ { 10, 10 }, { 210, 10 } }
                         << QList<QPointF>{ { 50, 50 }, { 250, 50 }, { 150, 50 } };
    // 100 × 100 - 60 × 60 = 6400: the innermost ring adds nothing back. Filling by the even-odd
    // rule would give 6800 and cover (50, 50).
    QTest::newRow("three nested rings")
            << QList<QPolygonF>{ ring(outer), ring(QRectF(20, 20, 60, 60)),
                                 ring(QRectF(40, 40, 20, 20)) }
            << 6400.0 << QList<QPointF>{ { 10, 10 } }
            << QList<QPointF>{ { 30, 30 }, { 50, 50 } };
}

void tst_Triangulation::coverage()
{
    QFETCH(QList<QPolygonF>, polygons);
    QFETCH(double, area);
    QFETCH(QList<QPointF>, inside);
    QFETCH(QList<QPointF>, outside);

    const QList<QPointF> triangles = triangulatePolygons(polygons);
    QCOMPARE(triangles.size() % 3, 0);
    QVERIFY2(std::abs(coveredArea(triangles) - area) < 1e-6,
             qPrintable(QString::number(coveredArea(triangles))));
    for (const QPointF &p : inside)
        QVERIFY2(covers(triangles, p), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    for (const QPointF &p : outside)
        QVERIFY2(!covers(triangles, p), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
}

void tst_Triangulation::rectangleGivesTwoTriangles()
{
    QPainterPath path;
    path.addRect(10, 20, 30, 40);
    const QList<QPointF> triangles = triangulatePolygons(path.toSubpathPolygons());
    QCOMPARE(triangles.size(), 6);
    QCOMPARE(coveredArea(triangles), 1200.0);
}

void tst_Triangulation::curvedLetterKeepsItsHole()
{
    QPainterPath path;
    path.addEllipse(QPointF(50, 50), 50, 50);
    path.addEllipse(QPointF(50, 50), 30, 30);
    const QList<QPointF> triangles = triangulatePolygons(path.toSubpathPolygons());
    // The area between the circles is about 5026.5. Their curves arrive as polygons with straight
    // edges, hence the tolerance of 2 percent, about 100.
    const double expected = M_PI * (50 * 50 - 30 * 30);
    QVERIFY(std::abs(coveredArea(triangles) - expected) < expected * 0.02);
    QVERIFY(!covers(triangles, QPointF(50, 50)));
    // (50, 10) is 40 from the centre, between the radii 30 and 50.
    QVERIFY(covers(triangles, QPointF(50, 10)));
}

void tst_Triangulation::degenerateRings_data()
{
    QTest::addColumn<QList<QPolygonF>>("polygons");
    // An upper bound, not the expected area: input with no single right answer may give fewer
    // triangles or none.
    QTest::addColumn<double>("maximumArea");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("empty ring") << QList<QPolygonF>{ QPolygonF() } << 0.0;
    QTest::newRow("one point") << QList<QPolygonF>{ QPolygonF{ { 5, 5 } } } << 0.0;
    QTest::newRow("straight line")
            << QList<QPolygonF>{ QPolygonF{ { 0, 0 }, { 100, 0 } } } << 0.0;
    QTest::newRow("collinear") << QList<QPolygonF>{ QPolygonF{ { 0, 0 }, { 50, 0 }, { 100, 0 } } }
                               << 0.0;
    QTest::newRow("repeated points")
            << QList<QPolygonF>{ QPolygonF{
                       { 0, 0 }, { 0, 0 }, { 10, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } } }
            << 100.0;
    QTest::newRow("crossing edges")
            << QList<QPolygonF>{ QPolygonF{ { 0, 0 }, { 10, 10 }, { 10, 0 }, { 0, 10 } } }
            << 100.0;
    // The bound is the sum of both rings, 10 × 10 + 2 × 20 = 140.
    QTest::newRow("crossing rings")
            << QList<QPolygonF>{ ring(QRectF(0, 0, 10, 10)), ring(QRectF(5, -5, 2, 20)) }
            << 140.0;
    QTest::newRow("hole crossing itself")
            << QList<QPolygonF>{ ring(QRectF(0, 0, 100, 100)),
                                 QPolygonF{ { 20, 20 }, { 80, 80 }, { 80, 20 }, { 20, 80 } } }
            << 10000.0;
    // A triangle that used the NaN point would have a NaN area and fail the finite check.
    QTest::newRow("not a number")
            << QList<QPolygonF>{ QPolygonF{ { 0, 0 }, { nan, 10 }, { 10, 0 } } } << 0.0;
    // 1e300 × 1e300 overflows to infinity in triangleArea(), so handing this very triangle back
    // fails the finite check.
    QTest::newRow("huge coordinates")
            << QList<QPolygonF>{ QPolygonF{ { 0, 0 }, { 1e300, 0 }, { 0, 1e300 } } } << 1e300;
}

void tst_Triangulation::degenerateRings()
{
    QFETCH(QList<QPolygonF>, polygons);
    QFETCH(double, maximumArea);

    const QList<QPointF> triangles = triangulatePolygons(polygons);
    QCOMPARE(triangles.size() % 3, 0);
    const double area = coveredArea(triangles);
    QVERIFY(std::isfinite(area) || triangles.isEmpty());
    // The slack is relative, so with a bound of 0 the area has to be exactly 0.
    QVERIFY(area <= maximumArea * (1 + 1e-9));
}

// Only a QCoreApplication is made; paths and polygons need no display.
QTEST_GUILESS_MAIN(tst_Triangulation)
#include "tst_triangulation.moc"
