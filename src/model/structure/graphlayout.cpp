/*
 * Lays a graph out by simulating forces. layout() first refuses unsuitable graphs, sets the
 * movable nodes on a unit circle, then repeats rounds of repulsion between all pairs and
 * attraction along edges until nothing moves or a limit is reached. Last it scales the result to
 * canvas size and has the edges re-evaluated. AbstractNode::position carries the state between
 * rounds, and graphLayoutPlace() passes real changes on to move().
 */
#include "model/structure/graphlayout.h"

#include <QElapsedTimer>
#include <QLineF>
#include <QSet>
#include <QtMath>

namespace {

bool graphLayoutCoordinateDiffers(qreal a, qreal b)
{
    // qFuzzyCompare() is relative and useless against zero, so near zero the difference itself is
    // tested: 0 and 1e-13 count as equal, 0 and 0.001 do not.
    if (qFuzzyIsNull(a) || qFuzzyIsNull(b))
        return !qFuzzyIsNull(a - b);
    return !qFuzzyCompare(a, b);
}

bool graphLayoutPositionDiffers(const QPointF &a, const QPointF &b)
{
    return graphLayoutCoordinateDiffers(a.x(), b.x())
        || graphLayoutCoordinateDiffers(a.y(), b.y());
}

void graphLayoutPlace(GraphLayout::AbstractNode *node, const QPointF &position)
{
    if (!graphLayoutPositionDiffers(node->position, position))
        return;
    node->position = position;
    node->move(position);
}

// Two nodes on one point have no direction between them: they count as a
// tiny distance apart along a fixed nudge, so that repulsion stays finite.
constexpr qreal GraphLayoutTinyDistance = 1e-6;

} // namespace

namespace GraphLayout {

bool ForceDirectedLayout::layout(const Graph &graph)
{
    if (graph.nodes.isEmpty() || graph.edges.isEmpty())
        return false;

    const QSet<AbstractNode *> listed(graph.nodes.begin(), graph.nodes.end());
    QSet<AbstractNode *> connected;
    for (const AbstractEdge *edge : graph.edges) {
        AbstractNode *a = edge->node1();
        AbstractNode *b = edge->node2();
        // An edge whose node is gone yields null, which a list of real nodes does not hold, so the
        // graph is refused before anything has moved.
        if (!listed.contains(a) || !listed.contains(b))
            return false;
        connected.insert(a);
        connected.insert(b);
    }
    // Every node needs an edge, but the graph may fall into parts: pairs A-B and C-D pass, while
    // an extra lone E makes 4 against 5 and is refused.
    if (connected.size() != listed.size())
        return false;

    const int n = int(graph.nodes.size());
    qreal maxWidth = 0;
    qreal maxHeight = 0;
    for (int i = 0; i < n; ++i) {
        AbstractNode *node = graph.nodes.at(i);
        const qreal angle = qreal(i) * 2 * M_PI / n;
        // Even spacing keeps the starting points apart: four nodes start at 0, 90, 180 and 270
        // degrees. A node that cannot move starts from the position it has.
        if (node->canMove())
            graphLayoutPlace(node, QPointF(qCos(angle), qSin(angle)));
        const QSizeF size = node->size();
        maxWidth = qMax(maxWidth, size.width());
        maxHeight = qMax(maxHeight, size.height());
    }

    QList<int> nodeIndex; // edge ends as indexes into nodes
    nodeIndex.reserve(graph.edges.size() * 2);
    for (const AbstractEdge *edge : graph.edges) {
        nodeIndex.append(int(graph.nodes.indexOf(edge->node1())));
        nodeIndex.append(int(graph.nodes.indexOf(edge->node2())));
    }

    QElapsedTimer timer;
    timer.start();
    QList<QPointF> forces(n);
    int iterations = 0;
    while (timer.elapsed() < maxTime) {
        // Forces are summed for all nodes before any of them moves, so a round does not depend on
        // the order of the nodes.
        forces.fill(QPointF());

        for (int a = 0; a < n; ++a) {
            for (int b = a + 1; b < n; ++b) {
                const QPointF pa = graph.nodes.at(a)->position;
                const QPointF pb = graph.nodes.at(b)->position;
                qreal d = QLineF(pa, pb).length();
                qreal theta = qAtan2(pb.y() - pa.y(), pb.x() - pa.x());
                if (qFuzzyIsNull(d)) {
                    d = GraphLayoutTinyDistance;
                    theta = qreal(b - a); // a fixed, distinct nudge per pair
                }
                const qreal magnitude = 1e-4 / d;
                const QPointF force(magnitude * qCos(theta), magnitude * qSin(theta));
                forces[a] -= force;
                forces[b] += force;
            }
        }

        for (int e = 0; e < graph.edges.size(); ++e) {
            const int p = nodeIndex.at(e * 2);
            const int q = nodeIndex.at(e * 2 + 1);
            const QPointF pp = graph.nodes.at(p)->position;
            const QPointF pq = graph.nodes.at(q)->position;
            const qreal d = QLineF(pp, pq).length();
            const qreal theta = qAtan2(pq.y() - pp.y(), pq.x() - pp.x());
            // Attraction grows with d squared while repulsion falls with 1/d, so two joined nodes
            // balance at d = 1: at d = 2 the pull is 4e-4 against a push of 0.5e-4 and they close
            // in.
            const qreal magnitude = 1e-4 * d * d;
            const QPointF force(magnitude * qCos(theta), magnitude * qSin(theta));
            forces[p] += force;
            forces[q] -= force;
        }

        bool moved = false;
        for (int i = 0; i < n; ++i) {
            const QPointF force = forces.at(i);
            // A force this small counts as rest; a round in which every node rests ends the loop.
            if (qAbs(force.x()) <= 1e-12 && qAbs(force.y()) <= 1e-12)
                continue;
            AbstractNode *node = graph.nodes.at(i);
            graphLayoutPlace(node, node->position + force);
            moved = true;
        }

        ++iterations;
        if (!moved || (maxIterations > 0 && iterations >= maxIterations))
            break;
    }

    const qreal diagonal = qSqrt(maxWidth * maxWidth + maxHeight * maxHeight);
    qreal smallest = 240000;
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b)
            smallest = qMin(smallest,
                QLineF(graph.nodes.at(a)->position, graph.nodes.at(b)->position).length());
    // Nodes that ended on one point cannot be scaled apart; leave them be.
    if (smallest > 0) {
        // With a largest width of 300, a largest height of 400 and minimumEdgeLength 100, the
        // closest pair must end 600 apart; if it lies 0.8 apart now, all positions are multiplied
        // by 750.
        const qreal scale = (diagonal + minimumEdgeLength) / smallest;
        for (AbstractNode *node : graph.nodes)
            graphLayoutPlace(node, node->position * scale);
    }

    for (AbstractEdge *edge : graph.edges)
        edge->evaluateEdge();
    return true;
}

} // namespace GraphLayout
