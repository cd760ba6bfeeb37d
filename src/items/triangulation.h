#pragma once

#include <QList>
#include <QPointF>
#include <QPolygonF>

// Cuts filled polygons into triangles for scene-graph geometry. The result is a
// flat list of points: points 3k, 3k+1 and 3k+2 form triangle k. Each call owns
// all of its state, so both functions may run on any thread at the same time.
//
// Polygons arrive in path order (QPainterPath::toSubpathPolygons). Consecutive
// polygons whose bounding rectangles nest, in either direction, within the
// united rectangle of their group form one outline with holes; a group ends at
// the first polygon that neither contains nor lies inside the group's extent.
QList<QPointF> triangulatePolygons(const QList<QPolygonF> &polygons);

// One group: the ring whose bounding rectangle encloses the others is the
// outline, every other ring a hole of it, a ring inside a hole included.
// Degenerate rings (fewer than three points, repeated or collinear points,
// crossing edges) give a list of triangles, possibly empty, never a failure.
QList<QPointF> triangulateOutlineWithHoles(const QList<QPolygonF> &group);
