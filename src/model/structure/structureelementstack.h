#pragma once

#include "core/execlatertimer.h"
#include "core/qobjectlistmodel.h"

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Screenplay;
class Structure;
class StructureElement;
Q_MOC_INCLUDE("model/screenplay/screenplay.h")
Q_MOC_INCLUDE("model/structure/structureelement.h")

// The index cards that share one stack id: a pile of cards at one spot of
// the canvas, one of them on top, the others shown as tabs. A list model of
// the cards in display order (screenplay order after an evaluation), made
// and kept by StructureElementStacks, its parent.
//
// While ready, the stack follows its cards: dragging one moves them all, the
// leader flag stays on one card, the scenes share their story-beat groups,
// and the structure's current card becomes the topmost one. A stack that
// falls to one card or none takes itself away. GUI thread only.
#ifdef Q_MOC_RUN
class StructureElementStack : public AbstractQObjectListModel
#else
class StructureElementStack : public QObjectListModel<StructureElement *>
#endif
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    explicit StructureElementStack(QObject *parent = nullptr);
    // Announces aboutToDelete(this) first.
    ~StructureElementStack() override;

    // Taken from the first card that joined.
    Q_PROPERTY(QString stackId READ stackId NOTIFY stackIdChanged)
    QString stackId() const { return m_stackId; }

    // The act of the first card's scene; -1 when unknown.
    Q_PROPERTY(int actIndex READ actIndex NOTIFY actIndexChanged)
    int actIndex() const { return m_actIndex; }

    // The first flagged card, else the first card; null when empty.
    Q_PROPERTY(StructureElement *stackLeader READ stackLeader NOTIFY stackLeaderChanged)
    StructureElement *stackLeader() const;

    Q_PROPERTY(int topmostElementIndex READ topmostElementIndex NOTIFY topmostElementChanged)
    int topmostElementIndex() const;

    // The card raised last (the structure's current card when it is here), else the leader.
    Q_PROPERTY(StructureElement *topmostElement READ topmostElement NOTIFY topmostElementChanged)
    StructureElement *topmostElement() const;

    Q_PROPERTY(bool hasCurrentElement READ hasCurrentElement NOTIFY hasCurrentElementChanged)
    bool hasCurrentElement() const { return m_hasCurrentElement; }

    // Where the stack stands and how large its largest card is, at least 350 x 200.
    Q_PROPERTY(QRectF geometry READ geometry NOTIFY geometryChanged)
    QRectF geometry() const { return m_geometry; }

    // The cards, in display order.
    QList<StructureElement *> elements() const { return list(); }

    // Give every card of the stack the other stack's id; the stacks are
    // evaluated again later.
    Q_INVOKABLE void moveToStackId(const QString &stackID);
    Q_INVOKABLE void moveToStack(StructureElementStack *other);
    // Makes the card at index the structure's current card, which raises it.
    Q_INVOKABLE void bringElementToTop(int index);

    // Orders the cards by the first screenplay row of their scenes (cards not
    // in the screenplay first) and makes the first one the leader.
    void sortByScreenplayOrder(Screenplay *screenplay);

    // Regroups cards: nothing for an empty list, no stack id for a single
    // card, one new common stack id for two or more.
    static void stackElements(const QList<StructureElement *> &elements);

protected:
    void objectInserted(StructureElement *element) override;
    void objectRemoved(StructureElement *element) override;
    void timerEvent(QTimerEvent *event) override;

signals:
    void aboutToDelete(StructureElementStack *stack);
    void stackIdChanged();
    void actIndexChanged();
    void stackLeaderChanged();
    void topmostElementIndexChanged();
    void topmostElementChanged();
    void hasCurrentElementChanged();
    void geometryChanged();

private:
    friend class StructureElementStacks;

    Structure *structure() const;
    // Drops cards that left, sizes and places the stack and lines its cards up.
    void evaluate();
    void onLeaderChanged(StructureElement *element);
    void onGeometryChanged(StructureElement *element);
    void onGroupsChanged(StructureElement *element);
    void onCurrentElementChanged();
    void notifyRowChanged(StructureElement *element);
    void setTopmost(StructureElement *element);
    // Leaves the stacks list and is deleted later.
    void retire();

    QString m_stackId;
    int m_actIndex = -1;
    QRectF m_geometry;
    bool m_ready = false;
    bool m_hasCurrentElement = false;
    bool m_retired = false;
    ExecLaterTimer m_timer;
    QPointer<StructureElement> m_topmost;
};
