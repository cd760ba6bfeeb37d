#pragma once

#include "core/execlatertimer.h"
#include "core/qobjectlistmodel.h"

#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Structure;
class StructureElement;
class StructureElementStack;
Q_MOC_INCLUDE("model/structure/structure.h")
Q_MOC_INCLUDE("model/structure/structureelement.h")
Q_MOC_INCLUDE("model/structure/structureelementstack.h")

// The stacks of a structure's index cards: one per stack id that two or more
// cards of one act share, rebuilt at the next turn of the event loop after
// the cards' stack ids or the screenplay's order changed. Stacks exist only
// on the index-card canvas; an evaluation in any other mode removes them all.
// A member of its structure. GUI thread only.
#ifdef Q_MOC_RUN
class StructureElementStacks : public AbstractQObjectListModel
#else
class StructureElementStacks : public QObjectListModel<StructureElementStack *>
#endif
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    explicit StructureElementStacks(QObject *parent = nullptr);
    ~StructureElementStacks() override;

    // Set once by the structure that makes the stacks.
    Q_PROPERTY(Structure *structure READ structure CONSTANT)
    Structure *structure() const { return m_structure; }
    void setStructure(Structure *structure);

    // The stack of that id; null for an empty id or when none has it. The
    // answer comes from the stacks as last evaluated: ids changed since are
    // taken up by the pending evaluation on its timer.
    Q_INVOKABLE StructureElementStack *findStackById(const QString &id) const;
    Q_INVOKABLE StructureElementStack *findStackByElement(StructureElement *element) const;
    int stackCount() const;
    StructureElementStack *stackAt(int index) const;

    // Evaluates the stacks at the next turn of the event loop (or after delay
    // milliseconds); requests in between collapse into one.
    void evaluateStacksLater(int delay = 0);

protected:
    void objectInserted(StructureElementStack *stack) override;
    void objectRemoved(StructureElementStack *stack) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void evaluateStacks();

    QPointer<Structure> m_structure;
    ExecLaterTimer m_timer;
};
