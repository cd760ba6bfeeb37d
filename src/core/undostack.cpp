/*
 * Joins an undo stack to the hub's group while it lives and narrows the group's active-stack
 * signal to changes of this stack's own state.
 */
#include "core/undostack.h"

#include "core/undohub.h"

UndoStack::UndoStack(QObject *parent)
    : QUndoStack(parent)
{
    if (UndoHub *hub = UndoHub::instance()) {
        hub->addStack(this);
        connect(hub, &QUndoGroup::activeStackChanged, this, &UndoStack::onActiveStackChanged);
    }
    m_wasActive = isActive();
}

UndoStack::~UndoStack()
{
    if (UndoHub *hub = UndoHub::instance()) {
        // Disconnected first, because removing the active stack makes the group signal a change.
        disconnect(hub, nullptr, this, nullptr);
        hub->removeStack(this);
    }
}

void UndoStack::onActiveStackChanged()
{
    const bool active = isActive();
    // The group signals every switch, including those between two other stacks.
    if (active == m_wasActive)
        return;
    m_wasActive = active;
    emit activeChanged();
}

#include "moc_undostack.cpp"
