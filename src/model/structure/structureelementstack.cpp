#include "model/structure/structureelementstack.h"

#include "core/smath.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay.h"
#include "model/structure/structureelement.h"

#include <algorithm>

StructureElementStack::StructureElementStack(
    const QString &stackId, const QList<StructureElement *> &elements, QObject *parent)
    : QObject(parent)
    , m_stackId(stackId)
{
    for (StructureElement *element : elements)
        m_elements.append(element);
}

StructureElementStack::~StructureElementStack() = default;

QList<StructureElement *> StructureElementStack::elements() const
{
    QList<StructureElement *> list;
    list.reserve(m_elements.size());
    for (const QPointer<StructureElement> &element : m_elements) {
        if (!element.isNull())
            list.append(element.data());
    }
    return list;
}

StructureElement *StructureElementStack::elementAt(int index) const
{
    const QList<StructureElement *> list = elements();
    return index >= 0 && index < list.size() ? list.at(index) : nullptr;
}

int StructureElementStack::indexOf(StructureElement *element) const
{
    return element == nullptr ? -1 : int(elements().indexOf(element));
}

void StructureElementStack::sortByScreenplayOrder(Screenplay *screenplay)
{
    QList<StructureElement *> list = elements();
    if (screenplay != nullptr) {
        const auto row = [screenplay](const StructureElement *element) {
            return screenplay->firstIndexOfScene(element->scene());
        };
        std::stable_sort(
            list.begin(), list.end(), [&row](const StructureElement *a, const StructureElement *b) {
                return row(a) < row(b);
            });
    }

    m_elements.clear();
    for (int i = 0; i < list.size(); ++i) {
        m_elements.append(list.at(i));
        list.at(i)->setStackLeader(i == 0);
    }
    emit elementsChanged();
}

void StructureElementStack::stackElements(const QList<StructureElement *> &elements)
{
    if (elements.isEmpty())
        return;
    const QString id = elements.size() > 1 ? Utils::SMath::createUniqueId() : QString();
    for (StructureElement *element : elements) {
        if (element != nullptr)
            element->setStackId(id);
    }
}

#include "moc_structureelementstack.cpp"
