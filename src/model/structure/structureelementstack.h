#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Screenplay;
class StructureElement;
Q_MOC_INCLUDE("model/screenplay/screenplay.h")
Q_MOC_INCLUDE("model/structure/structureelement.h")

// The index cards that share one non-empty stack id, in the structure's order until sorted.
// Built by StructureElementStacks; holds its cards through guarded pointers, so a card that
// dies drops out of the list. GUI thread only.
class StructureElementStack : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    StructureElementStack(const QString &stackId, const QList<StructureElement *> &elements,
        QObject *parent = nullptr);
    ~StructureElementStack() override;

    Q_PROPERTY(QString stackId READ stackId CONSTANT)
    QString stackId() const { return m_stackId; }

    Q_PROPERTY(int elementCount READ elementCount NOTIFY elementsChanged)
    int elementCount() const { return int(elements().size()); }

    // The living cards, in the stack's order.
    QList<StructureElement *> elements() const;
    Q_INVOKABLE StructureElement *elementAt(int index) const;
    Q_INVOKABLE int indexOf(StructureElement *element) const;

    // Orders the cards by the first screenplay row of their scenes (cards whose scene is not
    // in the screenplay first, in their present order) and makes the first card the stack
    // leader, every other card not.
    Q_INVOKABLE void sortByScreenplayOrder(Screenplay *screenplay);

    // Regroups cards: nothing for an empty list, no stack id for a single card, one new
    // common stack id for two or more.
    static void stackElements(const QList<StructureElement *> &elements);

signals:
    void elementsChanged();

private:
    QString m_stackId;
    QList<QPointer<StructureElement>> m_elements;
};
