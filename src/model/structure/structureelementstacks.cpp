#include "model/structure/structureelementstacks.h"

#include "model/structure/structure.h"
#include "model/structure/structureelement.h"
#include "model/structure/structureelementstack.h"

StructureElementStacks::StructureElementStacks(Structure *structure)
    : QObject(structure)
    , m_structure(structure)
{
    connect(
        structure, &Structure::elementStackingChanged, this, &StructureElementStacks::invalidate);
    connect(structure, &Structure::elementCountChanged, this, &StructureElementStacks::invalidate);
    connect(structure, &Structure::elementsChanged, this, &StructureElementStacks::invalidate);
}

StructureElementStacks::~StructureElementStacks() = default;

int StructureElementStacks::stackCount() const
{
    evaluate();
    return int(m_stacks.size());
}

StructureElementStack *StructureElementStacks::stackAt(int index) const
{
    evaluate();
    return index >= 0 && index < m_stacks.size() ? m_stacks.at(index) : nullptr;
}

StructureElementStack *StructureElementStacks::findStackById(const QString &id) const
{
    if (id.isEmpty())
        return nullptr;
    evaluate();
    for (StructureElementStack *stack : std::as_const(m_stacks)) {
        if (stack->stackId() == id)
            return stack;
    }
    return nullptr;
}

void StructureElementStacks::invalidate()
{
    if (!m_valid)
        return;
    m_valid = false;
    emit stacksChanged();
}

void StructureElementStacks::evaluate() const
{
    if (m_valid)
        return;
    m_valid = true;

    for (StructureElementStack *stack : std::as_const(m_stacks))
        stack->deleteLater();
    m_stacks.clear();
    if (m_structure.isNull())
        return;

    QStringList ids;
    QList<QList<StructureElement *>> groups;
    for (int i = 0; i < m_structure->elementCount(); ++i) {
        StructureElement *element = m_structure->elementAt(i);
        const QString id = element->stackId();
        if (id.isEmpty())
            continue;
        const qsizetype group = ids.indexOf(id);
        if (group < 0) {
            ids.append(id);
            groups.append({ element });
        } else {
            groups[group].append(element);
        }
    }

    auto *self = const_cast<StructureElementStacks *>(this);
    for (qsizetype i = 0; i < ids.size(); ++i)
        m_stacks.append(new StructureElementStack(ids.at(i), groups.at(i), self));
}

#include "moc_structureelementstacks.cpp"
