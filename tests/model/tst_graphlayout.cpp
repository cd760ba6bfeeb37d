#include "model/structure/graphlayout.h"

#include <QObject>
#include <QtTest>

#include <memory>
#include <vector>

using namespace GraphLayout;

namespace {

// Counts calls to move() and keeps the last point given. It leaves the inherited position alone,
// so comparing moved with position shows whether the last call carried the final position.
class TestNode : public QObject, public AbstractNode
{
public:
    explicit TestNode(const QSizeF &size = QSizeF(100, 50), bool movable = true)
        : m_size(size)
        , m_movable(movable)
    {
    }
    bool canMove() const override { return m_movable; }
    QSizeF size() const override { return m_size; }
    QObject *containerObject() override { return this; }
    const QObject *containerObject() const override { return this; }
    void move(const QPointF &centre) override
    {
        ++moves;
        moved = centre;
    }

    int moves = 0;
    QPointF moved;

private:
    QSizeF m_size;
    bool m_movable;
};

// Counts evaluateEdge() calls and holds its two ends without owning them.
class TestEdge : public QObject, public AbstractEdge
{
public:
    TestEdge(AbstractNode *a, AbstractNode *b)
        : m_a(a)
        , m_b(b)
    {
    }
    AbstractNode *node1() const override { return m_a; }
    AbstractNode *node2() const override { return m_b; }
    void evaluateEdge() override { ++evaluations; }
    QObject *containerObject() override { return this; }
    const QObject *containerObject() const override { return this; }

    int evaluations = 0;

private:
    AbstractNode *m_a;
    AbstractNode *m_b;
};

qreal distance(const AbstractNode *a, const AbstractNode *b)
{
    return QLineF(a->position, b->position).length();
}

} // namespace

class tst_GraphLayout : public QObject
{
    Q_OBJECT

private slots:
    void refusesGraphsItCannotLayOut_data();
    void refusesGraphsItCannotLayOut();
    void twoNodesEndTheirDiagonalPlusMinimumApart();
    void oneIterationRunsOneForceStep();
    void pinnedNodeKeepsItsStartButFollowsForces();
    void nodesOnOnePointStayFinite();
    void groupOfManyNodesSpreadsApart();
};

// A graph needs at least one edge, edges whose ends are both listed, and an edge at every node. In
// the last row nodes 0 and 1 are joined, and node 2 alone makes the layout refuse.
void tst_GraphLayout::refusesGraphsItCannotLayOut_data()
{
    QTest::addColumn<int>("nodeCount");
    QTest::addColumn<QList<int>>("edgeEnds"); // pairs; -1 is a node not in the graph

    QTest::newRow("no nodes") << 0 << QList<int>();
    QTest::newRow("one node, no edges") << 1 << QList<int>();
    QTest::newRow("nodes without edges") << 3 << QList<int>();
    QTest::newRow("edge to an unlisted node") << 2 << QList<int> { 0, -1 };
    QTest::newRow("a node without an edge") << 3 << QList<int> { 0, 1 };
}

void tst_GraphLayout::refusesGraphsItCannotLayOut()
{
    QFETCH(int, nodeCount);
    QFETCH(QList<int>, edgeEnds);

    // The pointers own the nodes on the heap, so the addresses stored in the graph stay valid
    // while the vector grows.
    std::vector<std::unique_ptr<TestNode>> nodes;
    // Never added to the graph; an end of -1 refers to it.
    TestNode outsider;
    Graph graph;
    for (int i = 0; i < nodeCount; ++i) {
        nodes.push_back(std::make_unique<TestNode>());
        // Gives each node its own starting point, so that a refused layout which still moved
        // something would show.
        nodes.back()->position = QPointF(i * 7, 3);
        graph.nodes.append(nodes.back().get());
    }
    std::vector<std::unique_ptr<TestEdge>> edges;
    // Takes the ends two at a time: { 0, -1 } makes one edge from node 0 to the outsider, and an
    // empty list makes none.
    for (int i = 0; i + 1 < edgeEnds.size(); i += 2) {
        auto end = [&](int k) -> AbstractNode * {
            return k < 0 ? static_cast<AbstractNode *>(&outsider) : nodes.at(k).get();
        };
        edges.push_back(std::make_unique<TestEdge>(end(edgeEnds.at(i)), end(edgeEnds.at(i + 1))));
        graph.edges.append(edges.back().get());
    }

    ForceDirectedLayout layout;
    QVERIFY(!layout.layout(graph));
    for (int i = 0; i < nodeCount; ++i) {
        QCOMPARE(nodes.at(i)->moves, 0);
        QCOMPARE(nodes.at(i)->position, QPointF(i * 7, 3));
    }
    for (const auto &edge : edges)
        QCOMPARE(edge->evaluations, 0);
}

// The result is scaled so that the closest nodes are the largest diagonal plus minimumEdgeLength
// apart. The diagonals are 50 and 100, so the distance is 100 + 25 = 125.
void tst_GraphLayout::twoNodesEndTheirDiagonalPlusMinimumApart()
{
    TestNode a(QSizeF(30, 40));
    TestNode b(QSizeF(60, 80)); // diagonal 100
    TestEdge edge(&a, &b);
    ForceDirectedLayout layout;
    layout.minimumEdgeLength = 25;
    layout.maxTime = 5000;
    layout.maxIterations = 200;
    QVERIFY(layout.layout({ { &a, &b }, { &edge } }));

    QVERIFY(qAbs(distance(&a, &b) - 125) < 1e-6);
    QCOMPARE(a.moved, a.position);
    QCOMPARE(b.moved, b.position);
    // The edge is evaluated once for the whole layout, not once per iteration.
    QCOMPARE(edge.evaluations, 1);
    // They started on opposite sides of the origin and stay symmetric.
    QVERIFY(qAbs(a.position.x() + b.position.x()) < 1e-6);
    QVERIFY(a.position.x() > 0);
}

void tst_GraphLayout::oneIterationRunsOneForceStep()
{
    TestNode a(QSizeF(3, 4));
    TestNode b(QSizeF(3, 4));
    TestEdge edge(&a, &b);
    ForceDirectedLayout layout;
    layout.maxIterations = 1;
    QVERIFY(layout.layout({ { &a, &b }, { &edge } }));

    // Placed on the unit circle, one force step, then scaled to the diagonal 5:
    // three moves each.
    QCOMPARE(a.moves, 3);
    QCOMPARE(b.moves, 3);
    // A 3 by 4 node has a diagonal of 5. The two nodes share that distance evenly around the
    // origin, which puts them at 2.5 and -2.5.
    QVERIFY(qAbs(a.position.x() - 2.5) < 1e-9);
    QVERIFY(qAbs(b.position.x() + 2.5) < 1e-9);
    QCOMPARE(edge.evaluations, 1);
}

// A node that may not move is only spared the initial placement. The force steps and the final
// scaling still move it, so it does not end at (5, 5).
void tst_GraphLayout::pinnedNodeKeepsItsStartButFollowsForces()
{
    TestNode pinned(QSizeF(10, 10), false);
    pinned.position = QPointF(5, 5);
    TestNode free;
    TestEdge edge(&pinned, &free);
    ForceDirectedLayout layout;
    layout.maxIterations = 1;
    QVERIFY(layout.layout({ { &pinned, &free }, { &edge } }));

    QVERIFY(pinned.moves >= 1);
    QVERIFY(pinned.position != QPointF(5, 5));
    QCOMPARE(pinned.moved, pinned.position);
}

// With both nodes on one point the distance is zero and gives no direction to push in. The layout
// has to separate them without producing infinite or undefined coordinates.
void tst_GraphLayout::nodesOnOnePointStayFinite()
{
    // Neither node may move at first, so both start on one point.
    TestNode a(QSizeF(10, 10), false);
    TestNode b(QSizeF(10, 10), false);
    TestEdge edge(&a, &b);
    ForceDirectedLayout layout;
    layout.maxIterations = 5;
    QVERIFY(layout.layout({ { &a, &b }, { &edge } }));

    for (const TestNode *node : { &a, &b }) {
        QVERIFY(qIsFinite(node->position.x()));
        QVERIFY(qIsFinite(node->position.y()));
    }
    QVERIFY(distance(&a, &b) > 0);
}

void tst_GraphLayout::groupOfManyNodesSpreadsApart()
{
    std::vector<std::unique_ptr<TestNode>> nodes;
    std::vector<std::unique_ptr<TestEdge>> edges;
    Graph graph;
    for (int i = 0; i < 6; ++i) {
        nodes.push_back(std::make_unique<TestNode>(QSizeF(30, 40)));
        graph.nodes.append(nodes.back().get());
    }
    // Joins node 0 to each of the others. That gives all six nodes an edge, without which the
    // graph would be refused.
    for (int i = 1; i < 6; ++i) {
        edges.push_back(std::make_unique<TestEdge>(nodes.at(0).get(), nodes.at(i).get()));
        graph.edges.append(edges.back().get());
    }
    ForceDirectedLayout layout;
    layout.maxIterations = 50;
    layout.minimumEdgeLength = 10;
    QVERIFY(layout.layout(graph));

    // Starts above any real distance, so the first pair replaces it; the loops then visit each
    // pair once.
    qreal smallest = 1e300;
    for (int a = 0; a < 6; ++a)
        for (int b = a + 1; b < 6; ++b)
            smallest = qMin(smallest, distance(nodes.at(a).get(), nodes.at(b).get()));
    // The diagonal of 30 by 40 is 50, plus the minimum of 10 makes 60. Only the closest pair is
    // exactly that far apart; others may be farther.
    QVERIFY(qAbs(smallest - 60) < 1e-6);
    for (const auto &edge : edges)
        QCOMPARE(edge->evaluations, 1);
}

QTEST_GUILESS_MAIN(tst_GraphLayout)
#include "tst_graphlayout.moc"
