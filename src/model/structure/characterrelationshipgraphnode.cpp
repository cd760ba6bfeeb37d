/*
 * Keeps one rectangle in step with the view's item and with the layout. The layout calls move(),
 * which goes through setRect(); a change of the item's x or y starts a zero timer whose event
 * reads the whole geometry into setRect() and, for a placed node, has the graph save it. Edges
 * listen to rectChanged to redraw their curves.
 */
#include "model/structure/characterrelationshipgraphnode.h"

#include "model/structure/character.h"
#include "model/structure/characterrelationshipgraph.h"

#include <QQuickItem>
#include <QTimerEvent>

CharacterRelationshipGraphNode::CharacterRelationshipGraphNode(CharacterRelationshipGraph *graph)
    : QObject(graph)
    , m_graph(graph)
{
    m_itemTimer.setObjectName(m_itemTimer.name());
}

CharacterRelationshipGraphNode::~CharacterRelationshipGraphNode() = default;

void CharacterRelationshipGraphNode::setCharacter(Character *value)
{
    if (m_character == value)
        return;
    m_character = value;
    emit characterChanged();
}

void CharacterRelationshipGraphNode::resetCharacter()
{
    m_character = nullptr;
    m_rect = QRectF();
    emit rectChanged();
    emit characterChanged();
}

void CharacterRelationshipGraphNode::setMarked(bool value)
{
    if (m_marked == value)
        return;
    m_marked = value;
    emit markedChanged();
}

// Updates position before rectChanged, so a listener sees centre and rectangle agree: QRectF(10,
// 20, 100, 50) gives (60, 45).
void CharacterRelationshipGraphNode::setRect(const QRectF &value)
{
    if (m_rect == value)
        return;
    m_rect = value;
    position = value.center();
    emit rectChanged();
}

void CharacterRelationshipGraphNode::move(const QPointF &centre)
{
    QRectF rect = m_rect;
    rect.moveCenter(centre);
    setRect(rect);
}

void CharacterRelationshipGraphNode::setItem(QQuickItem *value)
{
    if (m_item == value)
        return;
    // Without this the former item's moves would go on starting the timer for the new one.
    for (const QMetaObject::Connection &connection : std::as_const(m_itemConnections))
        disconnect(connection);
    m_itemConnections.clear();

    m_item = value;
    if (value != nullptr) {
        // x and y change one after the other; the timer lets both arrive and reads them once.
        const auto follow = [this] { m_itemTimer.start(0, this); };
        m_itemConnections << connect(value, &QQuickItem::xChanged, this, follow)
                          << connect(value, &QQuickItem::yChanged, this, follow);
        // From here canMove() is false.
        m_placed = true;
        if (m_graph != nullptr)
            m_graph->saveNodeRect(this);
    }
    emit itemChanged();
}

void CharacterRelationshipGraphNode::resetItem()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_itemConnections))
        disconnect(connection);
    m_itemConnections.clear();
    m_item = nullptr;
    emit itemChanged();
}

void CharacterRelationshipGraphNode::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_itemTimer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    m_itemTimer.stop();
    // The item may have been reset between the start of the timer and this event.
    if (m_item == nullptr)
        return;
    setRect(QRectF(m_item->x(), m_item->y(), m_item->width(), m_item->height()));
    if (m_placed && m_graph != nullptr)
        m_graph->saveNodeRect(this);
}
