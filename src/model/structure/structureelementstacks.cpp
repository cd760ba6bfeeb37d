/*
 * Sorts the structure's cards into stacks by stack id and act, and makes, fills and retires the
 * stack objects. The work is done in evaluateStacks(), which runs from one timer that
 * evaluateStacksLater() starts. It first settles the ids, then puts each card into the stack of
 * its id, and at last lets each stack evaluate itself and marks it ready. Look-ups in between only
 * read the result of the last pass.
 */
#include "model/structure/structureelementstacks.h"

#include "core/smath.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"
#include "model/structure/structureelementstack.h"

#include <QMap>
#include <QTimer>
#include <QTimerEvent>

StructureElementStacks::StructureElementStacks(QObject *parent)
    : QObjectListModel<StructureElementStack *>(parent)
{
}

StructureElementStacks::~StructureElementStacks()
{
    // The stacks die with the list; none of them may reach back into it.
    for (StructureElementStack *stack : std::as_const(m_list))
        disconnect(stack, nullptr, this, nullptr);
}

void StructureElementStacks::setStructure(Structure *structure)
{
    // The first structure stays; later calls do nothing while it is set.
    if (!m_structure.isNull() || structure == nullptr)
        return;
    m_structure = structure;
}

StructureElementStack *StructureElementStacks::findStackById(const QString &id) const
{
    // Cards outside any stack carry an empty id, so it must not match a stack that has no card
    // yet.
    if (id.isEmpty())
        return nullptr;
    for (StructureElementStack *stack : m_list) {
        if (stack->stackId() == id)
            return stack;
    }
    return nullptr;
}

StructureElementStack *StructureElementStacks::findStackByElement(StructureElement *element) const
{
    return element != nullptr ? findStackById(element->stackId()) : nullptr;
}

// The look-ups answer from the stacks as last evaluated: evaluating here
// could move cards in the middle of a caller's notification. Evaluation runs
// on the timer only.
int StructureElementStacks::stackCount() const
{
    return size();
}

StructureElementStack *StructureElementStacks::stackAt(int index) const
{
    return at(index);
}

void StructureElementStacks::evaluateStacksLater(int delay)
{
    // One timer serves all requests, so a burst of changes leads to a single pass.
    m_timer.start(delay, this);
}

void StructureElementStacks::objectInserted(StructureElementStack *stack)
{
    connect(stack, &StructureElementStack::aboutToDelete, this,
        [this](StructureElementStack *dying) { objectDestroyed(dying); });
    const auto rowChanged = [this, stack] {
        // The row is looked up when the signal comes, as it may have shifted since the stack was
        // added.
        const int row = indexOf(stack);
        if (row >= 0)
            emit dataChanged(index(row), index(row));
    };
    connect(stack, &StructureElementStack::stackLeaderChanged, this, rowChanged);
    connect(stack, &StructureElementStack::geometryChanged, this, rowChanged);
}

void StructureElementStacks::objectRemoved(StructureElementStack *stack)
{
    Q_UNUSED(stack)
}

void StructureElementStacks::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObjectListModel<StructureElementStack *>::timerEvent(event);
        return;
    }
    m_timer.stop();
    evaluateStacks();
}

void StructureElementStacks::evaluateStacks()
{
    Structure *structure = m_structure;
    if (structure == nullptr)
        return;

    if (structure->canvasUIMode() != Structure::IndexCardUI) {
        m_timer.stop();
        // retire() takes the stack out of m_list, so the loop needs a copy.
        const QList<StructureElementStack *> stacks = m_list;
        for (StructureElementStack *stack : stacks)
            stack->retire();
        return;
    }

    // The stacked cards by stack id, then by act.
    QList<StructureElement *> stacked;
    QMap<QString, QMap<int, QList<StructureElement *>>> byId;
    for (int i = 0; i < structure->elementCount(); ++i) {
        StructureElement *element = structure->elementAt(i);
        if (element->stackId().isEmpty())
            continue;
        const Scene *scene = element->scene();
        stacked.append(element);
        // A card without a scene is filed under act -1, which sorts before the other acts.
        byId[element->stackId()][scene != nullptr ? scene->actIndex() : -1].append(element);
    }

    // A stack never spans acts: the cards of each further act get an id of their own.
    for (const QMap<int, QList<StructureElement *>> &acts : std::as_const(byId)) {
        // The lowest act keeps the id. If the cards of one id lie in acts 0 and 2, those of act 0
        // stay and those of act 2 get a new common id. Each inner map holds at least one act, so
        // std::next() is in range.
        for (auto act = std::next(acts.begin()); act != acts.end(); ++act) {
            const QString id = Utils::SMath::createUniqueId();
            for (StructureElement *element : act.value())
                element->setStackId(id);
        }
    }

    // This pass covers the id changes just made.
    m_timer.stop();

    for (StructureElementStack *stack : std::as_const(m_list))
        stack->m_ready = false;

    for (StructureElement *element : std::as_const(stacked)) {
        // Read again from the card, since the loop above may have given it a new id.
        const QString id = element->stackId();
        if (id.isEmpty())
            continue;
        StructureElementStack *stack = nullptr;
        for (StructureElementStack *candidate : std::as_const(m_list)) {
            if (candidate->stackId() == id) {
                stack = candidate;
                break;
            }
        }
        if (stack == nullptr) {
            // The parent matters beyond ownership: the stack reaches its structure and this list
            // through it.
            stack = new StructureElementStack(this);
            connect(structure, &Structure::currentElementIndexChanged, stack,
                &StructureElementStack::onCurrentElementChanged);
            // The stack has no id yet; it takes over that of the card appended next, and the
            // search above then finds it for further cards.
            append(stack);
        }
        stack->append(element);
    }

    // Copied because evaluate() may retire a stack and so remove it from m_list.
    const QList<StructureElementStack *> stacks = m_list;
    for (StructureElementStack *stack : stacks) {
        if (stack->isEmpty()) {
            stack->retire();
            continue;
        }
        // A card that got a new id in this pass may still sit in its old stack as well; evaluating
        // the old stack drops it there.
        stack->evaluate();
        stack->m_ready = true;
    }

    if (structure->isForceBeatBoardLayout()) {
        // The structure is the context object, so the call is dropped if it is destroyed within
        // the 100 ms.
        QTimer::singleShot(100, structure, [structure] {
            structure->placeElementsInBeatBoardLayout(structure->documentScreenplay());
        });
    }
}

#include "moc_structureelementstacks.cpp"
