#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>

class QObject;

// A small graph layout, independent of any model: node, edge and layout
// interfaces, the record that hands a graph to a layout, and a
// force-directed layout. Positions are node centres in canvas units.
namespace GraphLayout {

class AbstractNode
{
public:
    // Whether the layout may give the node its initial place.
    virtual bool canMove() const = 0;
    virtual QSizeF size() const = 0;
    virtual QObject *containerObject() = 0;
    virtual const QObject *containerObject() const = 0;
    // Moves the node so that its centre is at the point.
    virtual void move(const QPointF &centre) = 0;

    // The layout's current place of the node's centre.
    QPointF position;
};

class AbstractEdge
{
public:
    virtual AbstractNode *node1() const = 0;
    virtual AbstractNode *node2() const = 0;
    // Recomputes what depends on the ends; called after a layout.
    virtual void evaluateEdge() = 0;
    virtual QObject *containerObject() = 0;
    virtual const QObject *containerObject() const = 0;
};

struct Graph
{
    QList<AbstractNode *> nodes;
    QList<AbstractEdge *> edges;
};

class AbstractLayout
{
public:
    // True when the layout was performed.
    virtual bool layout(const Graph &graph) = 0;
};

// Spreads a connected graph by attraction along edges and repulsion between
// all nodes, then scales it so that the closest two centres are the largest
// node diagonal plus minimumEdgeLength apart. Refuses (moving nothing) a
// graph without nodes or edges, with an edge whose end is not listed, or
// with a node that is no edge's end.
class ForceDirectedLayout : public AbstractLayout
{
public:
    bool layout(const Graph &graph) override;

    // Time budget of the iterations, in milliseconds.
    int maxTime = 1000;
    // 0 or less: no limit.
    int maxIterations = -1;
    qreal minimumEdgeLength = 0;
};

} // namespace GraphLayout
