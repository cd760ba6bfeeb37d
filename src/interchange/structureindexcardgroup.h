#pragma once

#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QJsonObject>

class Structure;
class StructureElementStack;

// The items that draw what ties index cards together in the structure PDF
// export: stacks, connectors, episode boxes and act or story-beat boxes.
// Each reads the model once in its constructor and builds fixed children.
// Kept in one file as they are only ever built together.

// The paper edges of at most five cards showing to the lower right of a stack.
class StructureIndexCardStack : public QGraphicsItem
{
public:
    explicit StructureIndexCardStack(StructureElementStack *stack);
    ~StructureIndexCardStack() override;

    QRectF boundingRect() const override { return QRectF(0, 0, 1, 1); }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override { }
};

// The curved arrow from one card to the next, with its label in a badge.
class StructureIndexCardConnector : public QGraphicsPathItem
{
public:
    StructureIndexCardConnector(QGraphicsItem *from, QGraphicsItem *to, const QString &label);
    ~StructureIndexCardConnector() override;

    // Where the label is centred, in scene units.
    QPointF labelPosition() const { return m_labelPosition; }

private:
    QPointF m_labelPosition;
};

// The box around an episode's cards, with the episode's name and scene count.
class StructureEpisodeBox : public QGraphicsRectItem
{
public:
    StructureEpisodeBox(const QJsonObject &box, Structure *structure);
    ~StructureEpisodeBox() override;
};

// The box around an act's or a story beat's cards, with a tab holding its name.
class StructureIndexCardGroup : public QGraphicsRectItem
{
public:
    StructureIndexCardGroup(const QJsonObject &box, Structure *structure);
    ~StructureIndexCardGroup() override;
};

// The title of an episode or group box: bold name, then the scene count.
// Both are escaped, so a name prints as typed.
QString structureBoxTitleHtml(const QJsonObject &box);
