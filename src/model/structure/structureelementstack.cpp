/*
 * Holds the cards that carry one stack id and keeps their position, leader flag, groups and
 * topmost card in step. Cards join through the list model, whose insert hook wires up their
 * signals; evaluate() then drops cards whose id has changed, measures, sorts and lines up the
 * rest. After that the on...Changed() handlers carry a change of one card over to the others. They
 * and evaluate() lower m_ready while they write to cards, because each write may signal back into
 * the same handlers. StructureElementStacks raises m_ready after the first evaluation.
 */
#include "model/structure/structureelementstack.h"

#include "core/fuzzycompare.h"
#include "core/smath.h"
#include "model/modeldocument.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"
#include "model/structure/structureelementstacks.h"

#include <QScopedValueRollback>
#include <QSet>
#include <QTimerEvent>

#include <algorithm>

namespace {

constexpr qreal stackMinimumWidth = 350;
constexpr qreal stackMinimumHeight = 200;

// Compared with tolerance, so that rounding noise in a coordinate doesn't announce a new geometry.
bool stackGeometryEqual(const QRectF &a, const QRectF &b)
{
    return Utils::fuzzyEqual(a.x(), b.x()) && Utils::fuzzyEqual(a.y(), b.y())
        && Utils::fuzzyEqual(a.width(), b.width()) && Utils::fuzzyEqual(a.height(), b.height());
}

} // namespace

StructureElementStack::StructureElementStack(QObject *parent)
    : QObjectListModel<StructureElement *>(parent)
{
}

StructureElementStack::~StructureElementStack()
{
    // Sent from this destructor, while the list and the members still exist, so a receiver can
    // still look the stack up.
    emit aboutToDelete(this);
}

Structure *StructureElementStack::structure() const
{
    // Null for a stack whose parent is not a StructureElementStacks; callers have to check.
    const auto *stacks = qobject_cast<StructureElementStacks *>(parent());
    return stacks != nullptr ? stacks->structure() : nullptr;
}

StructureElement *StructureElementStack::stackLeader() const
{
    for (StructureElement *element : m_list) {
        if (element->isStackLeader())
            return element;
    }
    // Stands in while no card is flagged, as happens for a moment when sortByScreenplayOrder()
    // clears the flags.
    return first();
}

StructureElement *StructureElementStack::topmostElement() const
{
    return !m_topmost.isNull() ? m_topmost.data() : stackLeader();
}

int StructureElementStack::topmostElementIndex() const
{
    StructureElement *element = topmostElement();
    return element != nullptr ? indexOf(element) : -1;
}

void StructureElementStack::objectInserted(StructureElement *element)
{
    // The card is already in the list when this runs.
    if (m_list.size() == 1) {
        // The id has to be known as soon as the first card is in: StructureElementStacks compares
        // it to find the stack for the next card with the same id.
        m_stackId = element->stackId();
        emit stackIdChanged();
        const Scene *scene = element->scene();
        m_actIndex = scene != nullptr ? scene->actIndex() : -1;
        emit actIndexChanged();
    }

    connect(element, &StructureElement::aboutToDelete, this,
        [this](StructureElement *card) { remove(card); });
    connect(element, &StructureElement::stackLeaderChanged, this,
        [this, element] { onLeaderChanged(element); });
    connect(element, &StructureElement::geometryChanged, this,
        [this, element] { onGeometryChanged(element); });
    // Handled through the timer, so the stack is evaluated from the event loop and not in the
    // middle of the card's own notification.
    connect(element, &StructureElement::followChanged, this, [this] { m_timer.start(0, this); });
    if (Scene *scene = element->scene()) {
        connect(scene, &Scene::colorChanged, this, [this, element] { notifyRowChanged(element); });
        connect(scene, &Scene::groupsChanged, this, [this, element] { onGroupsChanged(element); });
    } else {
        connect(element, &StructureElement::elementChanged, this,
            [this, element] { notifyRowChanged(element); });
    }
}

void StructureElementStack::objectRemoved(StructureElement *element)
{
    // The list drops the card's own connections; the scene's are ours to cut.
    if (Scene *scene = element->scene())
        disconnect(scene, nullptr, this, nullptr);
    // A removed card may live on, and the QPointer clears itself only when the card is destroyed.
    // Without this the stack would go on showing a card that has left.
    if (m_topmost == element)
        m_topmost = nullptr;
}

void StructureElementStack::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObjectListModel<StructureElement *>::timerEvent(event);
        return;
    }
    m_timer.stop();
    evaluate();
}

void StructureElementStack::moveToStackId(const QString &stackID)
{
    if (stackID.isEmpty() || stackID == m_stackId)
        return;
    const auto *stacks = qobject_cast<StructureElementStacks *>(parent());
    if (stacks == nullptr)
        return;
    StructureElementStack *other = stacks->findStackById(stackID);
    if (other == nullptr || other == this)
        return;
    moveToStack(other);
}

void StructureElementStack::moveToStack(StructureElementStack *other)
{
    if (other == nullptr || other == this)
        return;
    const QString id = other->stackId();
    // Loops over a copy, since a new id may lead to cards being taken out of m_list. This only
    // changes the ids; evaluate() later drops the cards that no longer match.
    const QList<StructureElement *> cards = m_list;
    for (StructureElement *element : cards)
        element->setStackId(id);
}

void StructureElementStack::bringElementToTop(int index)
{
    Structure *owner = structure();
    StructureElement *element = at(index);
    if (owner == nullptr || element == nullptr)
        return;
    // The card is raised by a detour: the structure's index change reaches
    // onCurrentElementChanged(), which makes the card topmost.
    owner->setCurrentElementIndex(owner->indexOfElement(element));
}

void StructureElementStack::sortByScreenplayOrder(Screenplay *screenplay)
{
    // Needed because clearing the last leader flag would otherwise make onLeaderChanged() give it
    // back to the first card at once. The rollback restores the earlier value, so a call from
    // within evaluate() leaves the flag down.
    const QScopedValueRollback<bool> busy(m_ready, false);
    const StructureElement *leaderBefore = stackLeader();

    for (StructureElement *element : std::as_const(m_list))
        element->setStackLeader(false);

    bool reordered = false;
    if (screenplay != nullptr) {
        // Cards whose scenes have rows 4, -1 and 2 end up as -1, 2, 4, and the card with -1 leads.
        // Cards of equal row may change places, as std::sort keeps no order among them.
        std::sort(m_list.begin(), m_list.end(),
            [screenplay, &reordered](const StructureElement *a, const StructureElement *b) {
                const int rowA = screenplay->firstIndexOfScene(a->scene());
                const int rowB = screenplay->firstIndexOfScene(b->scene());
                if (rowA > rowB)
                    reordered = true;
                return rowA < rowB;
            });
    }

    if (StructureElement *leader = first())
        leader->setStackLeader(true);
    if (!m_topmost.isNull()) {
        // The raised card is forgotten so that the new leader shows; evaluate() raises the
        // structure's current card again afterwards if it is in this stack.
        m_topmost = nullptr;
        emit topmostElementChanged();
    }
    // The list was sorted in place, without any model signal, so views are told to read all rows
    // again.
    if (reordered && !m_list.isEmpty())
        emit dataChanged(index(0), index(int(m_list.size()) - 1));
    if (stackLeader() != leaderBefore)
        emit stackLeaderChanged();
}

void StructureElementStack::stackElements(const QList<StructureElement *> &elements)
{
    if (elements.isEmpty())
        return;
    // Made once before the loop, so that all cards get the same id.
    const QString id = elements.size() > 1 ? Utils::SMath::createUniqueId() : QString();
    for (StructureElement *element : elements) {
        if (element != nullptr)
            element->setStackId(id);
    }
}

// Brings the stack in line with its cards in a fixed order: drop and measure, give up if fewer
// than two are left, publish the geometry, sort, line up, then choose the leader and the topmost
// card. m_ready is down throughout, so the handlers ignore the writes made here.
void StructureElementStack::evaluate()
{
    const QScopedValueRollback<bool> busy(m_ready, false);
    Structure *owner = structure();
    Screenplay *screenplay
        = owner != nullptr ? owner->documentScreenplay() : ModelDocument::instance()->screenplay();

    qreal x = 0;
    qreal y = 0;
    qreal width = stackMinimumWidth;
    qreal height = stackMinimumHeight;
    StructureElement *leader = nullptr;
    QSet<QString> groups;
    // Goes backwards so that removeAt() doesn't shift the rows still to be visited. x and y are
    // overwritten at each step, so the stack ends up where the first remaining card stands.
    for (int row = int(m_list.size()) - 1; row >= 0; --row) {
        StructureElement *element = m_list.at(row);
        if (element->stackId() != m_stackId) {
            removeAt(row);
            continue;
        }
        x = element->x();
        y = element->y();
        // Cards of 300 x 150 and 420 x 180 give 420 x 200: the width comes from the larger card,
        // the height from the minimum.
        width = qMax(width, element->width());
        height = qMax(height, element->height());
        if (element->isStackLeader()) {
            if (leader == nullptr)
                leader = element;
            else
                element->setStackLeader(false);
        }
        if (const Scene *scene = element->scene()) {
            const QStringList sceneGroups = scene->groups();
            groups.unite(QSet<QString>(sceneGroups.begin(), sceneGroups.end()));
        }
    }

    // Checked after the loop, as cards may just have been dropped. The last card gives up its id
    // and so counts as unstacked from now on; with no card left, first() is null.
    if (m_list.size() < 2) {
        // A single card is no stack.
        if (StructureElement *element = first())
            element->setStackId(QString());
        retire();
        return;
    }

    const QRectF geometry(x, y, width, height);
    // The stored corner is also the base from which onGeometryChanged() measures the next drag.
    if (!stackGeometryEqual(geometry, m_geometry)) {
        m_geometry = geometry;
        emit geometryChanged();
    }

    if (screenplay != nullptr)
        sortByScreenplayOrder(screenplay);

    QStringList sharedGroups(groups.begin(), groups.end());
    // A QSet has no fixed order; sorting gives the scenes the same list for the same groups each
    // time. Scenes with groups {B} and {A, C} both get A, B, C.
    sharedGroups.sort();
    for (StructureElement *element : std::as_const(m_list)) {
        // x and y were read before the sort, so the stack stays in place even if another card has
        // come first.
        element->setX(x);
        element->setY(y);
        if (Scene *scene = element->scene())
            scene->setGroups(sharedGroups);
    }

    // Matters when there was no screenplay to sort by, since the sort flags a leader itself. At
    // least two cards are left here, so first() is not null.
    if (!std::any_of(m_list.begin(), m_list.end(),
            [](const StructureElement *card) { return card->isStackLeader(); }))
        first()->setStackLeader(true);
    onCurrentElementChanged();
}

// Keeps the flag on one card: a newly flagged card takes it from all others, and when the last
// flag is cleared the first card gets it.
void StructureElementStack::onLeaderChanged(StructureElement *element)
{
    if (!m_ready || m_list.isEmpty())
        return;
    const QScopedValueRollback<bool> busy(m_ready, false);

    if (element->isStackLeader()) {
        for (StructureElement *other : std::as_const(m_list)) {
            if (other != element)
                other->setStackLeader(false);
        }
    } else {
        const bool anyLeader = std::any_of(m_list.begin(), m_list.end(),
            [](const StructureElement *card) { return card->isStackLeader(); });
        if (anyLeader)
            return;
        first()->setStackLeader(true);
    }
    // With no card raised, topmostElement() answers with the leader, so a new leader is a new
    // topmost card too.
    if (m_topmost.isNull())
        emit topmostElementChanged();
}

void StructureElementStack::onGeometryChanged(StructureElement *element)
{
    // The geometry is invalid until the first evaluation, and without it there is no corner to
    // measure from.
    if (!m_ready || !m_geometry.isValid())
        return;
    const QScopedValueRollback<bool> busy(m_ready, false);

    // Dragging any card of the stack drags them all.
    const QPointF delta = element->position() - m_geometry.topLeft();
    for (StructureElement *other : std::as_const(m_list)) {
        if (other == element)
            continue;
        const QPointF target = other->position() + delta;
        if (!Utils::fuzzyEqual(other->x(), target.x()))
            other->setX(target.x());
        if (!Utils::fuzzyEqual(other->y(), target.y()))
            other->setY(target.y());
    }
    m_geometry.moveTopLeft(m_geometry.topLeft() + delta);
    // The size only grows here; evaluate() measures afresh and can shrink it.
    m_geometry.setWidth(qMax(m_geometry.width(), element->width()));
    m_geometry.setHeight(qMax(m_geometry.height(), element->height()));
    emit geometryChanged();
}

void StructureElementStack::onGroupsChanged(StructureElement *element)
{
    if (!m_ready)
        return;
    const QScopedValueRollback<bool> busy(m_ready, false);

    const Structure *owner = structure();
    const Scene *scene = element->scene();
    if (owner == nullptr || scene == nullptr)
        return;
    // Finds the card that the structure lists for this scene; the groups are passed on only if
    // that card is in this stack.
    StructureElement *holder = owner->elementAt(owner->indexOfScene(const_cast<Scene *>(scene)));
    if (holder == nullptr || !contains(holder))
        return;
    const QStringList groups = scene->groups();
    for (StructureElement *other : std::as_const(m_list)) {
        if (other != holder && other->scene() != nullptr)
            other->scene()->setGroups(groups);
    }
}

// StructureElementStacks connects each stack it makes to the structure's current index, so this
// runs in every one of them when the index changes.
void StructureElementStack::onCurrentElementChanged()
{
    if (qobject_cast<StructureElementStacks *>(parent()) == nullptr)
        return;

    const Structure *owner = structure();
    StructureElement *current
        = owner != nullptr ? owner->elementAt(owner->currentElementIndex()) : nullptr;
    const bool hasCurrent = current != nullptr && contains(current);
    if (hasCurrent != m_hasCurrentElement) {
        m_hasCurrentElement = hasCurrent;
        emit hasCurrentElementChanged();
    }
    // When the current card lies elsewhere, the stack keeps the card it raised last, as long as
    // that card is still in it.
    if (hasCurrent)
        setTopmost(current);
    else if (!m_topmost.isNull() && (owner == nullptr || !contains(m_topmost)))
        setTopmost(nullptr);
}

void StructureElementStack::setTopmost(StructureElement *element)
{
    if (m_topmost == element)
        return;
    m_topmost = element;
    emit topmostElementChanged();
}

void StructureElementStack::notifyRowChanged(StructureElement *element)
{
    const int row = indexOf(element);
    if (row >= 0)
        emit dataChanged(index(row), index(row));
}

// Can be called more than once; only the first call acts.
void StructureElementStack::retire()
{
    if (m_retired)
        return;
    m_retired = true;
    // Out of the list at once, so that nobody finds a stack on its way out.
    if (auto *stacks = qobject_cast<StructureElementStacks *>(parent()))
        stacks->remove(this);
    // Deletion has to wait: evaluate() may be the caller, and its rollback still writes m_ready on
    // the way out.
    deleteLater();
}

#include "moc_structureelementstack.cpp"
