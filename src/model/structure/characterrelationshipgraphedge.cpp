/*
 * Computes the curved arrow between two graph nodes and publishes it with its label position. A
 * rectChanged from either node runs evaluateEdge(), which hands both rectangles to a worker
 * thread; the finished watcher then gives the curve to setPath() back on this object's thread.
 * While paths are off, or a node or the relationship is missing, no curve is requested and the
 * last one stays.
 */
#include "model/structure/characterrelationshipgraphedge.h"

#include "core/curvedarrowpath.h"
#include "core/painterpathtext.h"
#include "model/structure/characterrelationshipgraphnode.h"
#include "model/structure/relationship.h"

#include <QFutureWatcher>
#include <QtConcurrent>

CharacterRelationshipGraphEdge::CharacterRelationshipGraphEdge(
    CharacterRelationshipGraphNode *from, CharacterRelationshipGraphNode *to, QObject *parent)
    : QObject(parent)
    , m_node1(from)
    , m_node2(to)
{
    for (CharacterRelationshipGraphNode *node : { from, to }) {
        if (node != nullptr)
            connect(node, &CharacterRelationshipGraphNode::rectChanged, this,
                &CharacterRelationshipGraphEdge::evaluateEdge);
    }
}

CharacterRelationshipGraphEdge::~CharacterRelationshipGraphEdge() = default;

// Starts no curve itself: the new value is used by the next evaluateEdge().
void CharacterRelationshipGraphEdge::setRelationship(Relationship *value)
{
    if (m_relationship == value)
        return;
    m_relationship = value;
    emit relationshipChanged();
}

void CharacterRelationshipGraphEdge::resetRelationship()
{
    m_relationship = nullptr;
    m_path = QPainterPath();
    m_labelPosition = QPointF();
    emit pathChanged();
    emit relationshipChanged();
}

void CharacterRelationshipGraphEdge::setForwardLabel(const QString &value)
{
    if (m_forwardLabel == value)
        return;
    m_forwardLabel = value;
    emit forwardLabelChanged();
}

void CharacterRelationshipGraphEdge::setReverseLabel(const QString &value)
{
    if (m_reverseLabel == value)
        return;
    m_reverseLabel = value;
    emit reverseLabelChanged();
}

QString CharacterRelationshipGraphEdge::pathString() const
{
    return Utils::painterPathToString(m_path);
}

GraphLayout::AbstractNode *CharacterRelationshipGraphEdge::node1() const
{
    return m_node1.data();
}

GraphLayout::AbstractNode *CharacterRelationshipGraphEdge::node2() const
{
    return m_node2.data();
}

void CharacterRelationshipGraphEdge::evaluateEdge()
{
    if (!m_pathEnabled || m_node1.isNull() || m_node2.isNull() || m_relationship.isNull())
        return;

    QRectF first = m_node1->rect();
    QRectF second = m_node2->rect();
    // Swapping the rectangles turns the arrow round; node1() and node2() stay as they are.
    if (m_relationship->direction() == Relationship::WithOf)
        std::swap(first, second);

    const QString watcherName = QStringLiteral("curvedArrowFuture");
    if (auto *running
        = findChild<QFutureWatcher<QPainterPath> *>(watcherName, Qt::FindDirectChildrenOnly)) {
        // deleteLater() leaves the old watcher a child until the event loop runs, so it loses its
        // name lest findChild() pick it again. A curve already being computed is not stopped by
        // cancel(); the disconnect keeps its late result from replacing the newer path.
        running->setObjectName(QString());
        running->disconnect(this);
        running->cancel();
        running->deleteLater();
    }

    auto *watcher = new QFutureWatcher<QPainterPath>(this);
    watcher->setObjectName(watcherName);
    connect(watcher, &QFutureWatcher<QPainterPath>::finished, this, [this, watcher] {
        if (!watcher->isCanceled())
            setPath(watcher->result());
        watcher->deleteLater();
    });
    // Set after the connect, or a quick finish could be missed. The worker has copies of the
    // rectangles and does not touch the nodes.
    watcher->setFuture(
        QtConcurrent::run([first, second] {
            return Utils::curvedArrowPath(first, second, 5, false);
        }));
}

void CharacterRelationshipGraphEdge::setPath(const QPainterPath &path)
{
    if (m_path == path)
        return;
    m_path = path;
    // Set before pathChanged, which also announces labelPosition.
    m_labelPosition = path.isEmpty() ? QPointF() : path.pointAtPercent(0.5);
    emit pathChanged();
}
