#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Structure;
class StructureElementStack;
Q_MOC_INCLUDE("model/structure/structureelementstack.h")

// The stacks of a structure's index cards: one per non-empty stack id, ordered by the
// structure row of their first card. Built on first use after the cards or their stack ids
// changed; stacks of an earlier build are deleted later, so a stack in hand stays valid
// during the current call. A child of its structure. GUI thread only.
class StructureElementStacks : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    explicit StructureElementStacks(Structure *structure);
    ~StructureElementStacks() override;

    Q_PROPERTY(int stackCount READ stackCount NOTIFY stacksChanged)
    int stackCount() const;

    Q_INVOKABLE StructureElementStack *stackAt(int index) const;
    // The stack with that id; null for an empty id or when no card carries it.
    Q_INVOKABLE StructureElementStack *findStackById(const QString &id) const;

signals:
    void stacksChanged();

private:
    void invalidate();
    void evaluate() const;

    QPointer<Structure> m_structure;
    mutable QList<StructureElementStack *> m_stacks;
    mutable bool m_valid = false;
};
