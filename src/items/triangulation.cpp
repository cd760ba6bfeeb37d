/*
 * Sorts polygons into groups of one outline with its holes and has the GLU tessellator cut each
 * group into triangles. triangulatePolygons collects consecutive polygons by bounding rectangle
 * and hands each finished group to triangulateOutlineWithHoles, which puts the outline first,
 * gives outline and holes opposite directions and feeds the rings to GLU. The callbacks receive a
 * TessellationRun as their user data and collect triangle corners and the error flag in it. A
 * group that fails adds nothing, while the other groups keep their triangles.
 */
#include "triangulation.h"

#include <QRectF>

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <memory>

namespace {

using TessVertex = std::array<GLdouble, 3>;

// Everything one tessellation touches. Vertex pointers handed to the
// tessellator must stay valid until the polygon ends, hence the deques.
struct TessellationRun
{
    std::deque<TessVertex> vertices;
    std::deque<TessVertex> combined;
    QList<QPointF> triangles;
    bool failed = false;
};

struct GluTessDeleter
{
    void operator()(GLUtesselator *tess) const { gluDeleteTess(tess); }
};

void GLAPIENTRY tessBegin(GLenum, void *) { }

// Registering an edge-flag callback makes the tessellator emit plain
// triangles only, never fans or strips.
void GLAPIENTRY tessEdgeFlag(GLboolean, void *) { }

// vertexData is the last argument of a gluTessVertex call or a vertex made by tessCombine, so both
// must point to a TessVertex. Three calls in a row give one triangle.
void GLAPIENTRY tessVertex(void *vertexData, void *runData)
{
    auto *run = static_cast<TessellationRun *>(runData);
    const auto *v = static_cast<const TessVertex *>(vertexData);
    run->triangles.append(QPointF((*v)[0], (*v)[1]));
}

void GLAPIENTRY tessEnd(void *) { }

// Crossing edges need a new vertex where they meet; the run owns it.
void GLAPIENTRY tessCombine(GLdouble coords[3], void *[4], GLfloat[4], void **outData,
                          void *runData)
{
    auto *run = static_cast<TessellationRun *>(runData);
    run->combined.push_back({ coords[0], coords[1], coords[2] });
    *outData = &run->combined.back();
}

void GLAPIENTRY tessError(GLenum, void *runData)
{
    static_cast<TessellationRun *>(runData)->failed = true;
}

// Shoelace formula; the sign tells the direction of the ring. The square (0,0), (1,0), (1,1),
// (0,1) sums to 2 and gives +1, the same points in reverse give -1. An empty ring gives 0.
double signedRingArea(const QPolygonF &ring)
{
    double area = 0;
    for (qsizetype i = 0, n = ring.size(); i < n; ++i) {
        const QPointF &a = ring.at(i);
        const QPointF &b = ring.at((i + 1) % n);
        area += a.x() * b.y() - b.x() * a.y();
    }
    return area / 2;
}

bool ringIsFinite(const QPolygonF &ring)
{
    for (const QPointF &p : ring) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return false;
    }
    return true;
}

} // namespace

QList<QPointF> triangulateOutlineWithHoles(const QList<QPolygonF> &group)
{
    if (group.isEmpty())
        return {};

    QList<QPolygonF> rings;
    QRectF outlineRect;
    for (const QPolygonF &polygon : group) {
        const QRectF r = polygon.boundingRect();
        QPolygonF ring = polygon;
        // GLU closes a contour by itself, so the repeated start point of a closed polygon would
        // only add an edge of no length.
        if (!ring.isEmpty() && ring.first() == ring.last())
            ring.removeFirst();
        // One infinite or NaN coordinate drops the whole group before GLU sees it.
        if (!ringIsFinite(ring))
            return {};
        // A ring not enclosed by the outline so far takes its place at index 0, and the former
        // outline becomes a hole. With rectangles of 4x4 and then 10x10 around it, the second ring
        // ends up first.
        if (outlineRect.isNull() || !outlineRect.contains(r)) {
            rings.prepend(ring);
            outlineRect = r;
        } else {
            rings.append(ring);
        }
    }

    // With positive winding, an outline turning one way and holes turning the
    // other leave every region inside a hole, or inside a ring in a hole, at a
    // winding number of zero or less: unfilled.
    for (qsizetype i = 0; i < rings.size(); ++i) {
        const double area = signedRingArea(rings.at(i));
        const bool wantPositive = i == 0;
        if ((wantPositive && area < 0) || (!wantPositive && area > 0))
            std::reverse(rings[i].begin(), rings[i].end());
    }

    std::unique_ptr<GLUtesselator, GluTessDeleter> tess(gluNewTess());
    if (!tess)
        return {};

    TessellationRun run;
    gluTessProperty(tess.get(), GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_POSITIVE);
    // With the normal fixed to +z, GLU counts winding in the same sense as signedRingArea. Left to
    // itself it would derive a normal from the points, and the directions set above could lose
    // their meaning.
    gluTessNormal(tess.get(), 0, 0, 1);
    gluTessCallback(tess.get(), GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(tessBegin));
    gluTessCallback(tess.get(), GLU_TESS_EDGE_FLAG_DATA,
                    reinterpret_cast<_GLUfuncptr>(tessEdgeFlag));
    gluTessCallback(tess.get(), GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(tessVertex));
    gluTessCallback(tess.get(), GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(tessEnd));
    gluTessCallback(tess.get(), GLU_TESS_COMBINE_DATA,
                    reinterpret_cast<_GLUfuncptr>(tessCombine));
    gluTessCallback(tess.get(), GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(tessError));

    gluTessBeginPolygon(tess.get(), &run);
    for (const QPolygonF &ring : std::as_const(rings)) {
        gluTessBeginContour(tess.get());
        for (const QPointF &p : ring) {
            run.vertices.push_back({ p.x(), p.y(), 0 });
            gluTessVertex(tess.get(), run.vertices.back().data(), &run.vertices.back());
        }
        gluTessEndContour(tess.get());
    }
    gluTessEndPolygon(tess.get());

    // After an error the list may hold only part of the shape, so all of it is discarded.
    if (run.failed || run.triangles.size() % 3 != 0)
        return {};
    return run.triangles;
}

QList<QPointF> triangulatePolygons(const QList<QPolygonF> &polygons)
{
    QList<QPointF> result;
    QList<QPolygonF> group;
    QRectF groupRect;
    for (const QPolygonF &polygon : polygons) {
        const QRectF r = polygon.boundingRect();
        // The rectangle grows with the group. Spans of 0 to 10, 2 to 4 and 20 to 30 on both axes
        // give two groups: the first two polygons, then the third.
        if (groupRect.isNull() || groupRect.contains(r) || r.contains(groupRect)) {
            group.append(polygon);
            groupRect = groupRect.united(r);
        } else {
            result += triangulateOutlineWithHoles(group);
            group = { polygon };
            groupRect = r;
        }
    }
    if (!group.isEmpty())
        result += triangulateOutlineWithHoles(group);
    return result;
}
