#pragma once

#include "core/execlatertimer.h"
#include "core/qobjectproperty.h"
#include "model/structure/graphlayout.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

class Character;
class CharacterRelationshipGraph;
class QQuickItem;
Q_MOC_INCLUDE("model/structure/character.h")
Q_MOC_INCLUDE(<QQuickItem>)

// One character of a relationship graph: its rectangle on the canvas and the
// view's item for it. A node whose rectangle was stored or that has an item
// is placed: the layout leaves it where it is.
class CharacterRelationshipGraphNode : public QObject, public GraphLayout::AbstractNode
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    explicit CharacterRelationshipGraphNode(CharacterRelationshipGraph *graph);
    ~CharacterRelationshipGraphNode() override;

    Q_PROPERTY(Character *character READ character NOTIFY characterChanged RESET resetCharacter)
    Character *character() const { return m_character; }
    void setCharacter(Character *value);
    void resetCharacter();

    // The character is one of the shown scene's.
    Q_PROPERTY(bool marked READ isMarked WRITE setMarked NOTIFY markedChanged)
    void setMarked(bool value);
    bool isMarked() const { return m_marked; }

    Q_PROPERTY(QRectF rect READ rect NOTIFY rectChanged)
    QRectF rect() const { return m_rect; }
    void setRect(const QRectF &value);

    Q_PROPERTY(QQuickItem *item READ item WRITE setItem NOTIFY itemChanged RESET resetItem)
    void setItem(QQuickItem *value);
    QQuickItem *item() const { return m_item; }
    void resetItem();

    bool isPlaced() const { return m_placed; }
    void setPlaced(bool value) { m_placed = value; }

    // GraphLayout::AbstractNode
    bool canMove() const override { return !m_placed; }
    QSizeF size() const override { return m_rect.size(); }
    QObject *containerObject() override { return this; }
    const QObject *containerObject() const override { return this; }
    void move(const QPointF &centre) override;

signals:
    void characterChanged();
    void markedChanged();
    void rectChanged();
    void itemChanged();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QPointer<CharacterRelationshipGraph> m_graph;
    QObjectProperty<Character> m_character { this, "character" };
    QObjectProperty<QQuickItem> m_item { this, "item" };
    QList<QMetaObject::Connection> m_itemConnections;
    QRectF m_rect;
    bool m_marked = false;
    bool m_placed = false;
    ExecLaterTimer m_itemTimer;
};
