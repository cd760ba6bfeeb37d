/*
 * Filters the events of the window the item is in, so that a wheel event reaches the target before
 * the window delivers it. itemChange moves the filter along with the item through watch;
 * eventFilter checks the state of shield and target, then the position and coveredAt, and sends
 * the target a translated copy. The original is consumed only if the target accepts that copy.
 */
#include "items/wheelshield.h"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QWheelEvent>

WheelShield::WheelShield(QQuickItem *parent)
    : QQuickItem(parent)
{
}

WheelShield::~WheelShield()
{
    watch(nullptr);
}

void WheelShield::setActive(bool value)
{
    if (m_active == value)
        return;
    m_active = value;
    emit activeChanged();
}

void WheelShield::setTarget(QQuickItem *value)
{
    if (m_target == value)
        return;
    m_target = value;
    emit targetChanged();
}

void WheelShield::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // The window is null when the item leaves its scene; watch then only removes the old filter.
    if (change == ItemSceneChange)
        watch(value.window);
}

void WheelShield::watch(QQuickWindow *window)
{
    if (m_window == window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

bool WheelShield::eventFilter(QObject *watched, QEvent *event)
{
    // A destroyed target reads as null here, and the event passes through. Both items must share a
    // window, because the position is mapped through its scene.
    if (event->type() != QEvent::Wheel || watched != m_window || !m_active || !m_target
            || !isVisible() || !m_target->isVisible() || !m_target->isEnabled()
            || m_target->window() != m_window)
        return QQuickItem::eventFilter(watched, event);
    auto *wheel = static_cast<QWheelEvent *>(event);
    const QPointF scenePosition = wheel->position();
    if (!contains(mapFromScene(scenePosition)) || coveredAt(scenePosition))
        return false;
    QWheelEvent local(m_target->mapFromScene(scenePosition), wheel->globalPosition(),
                      wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                      wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source(),
                      wheel->pointingDevice());
    // The constructor takes no timestamp, so it is copied separately.
    local.setTimestamp(wheel->timestamp());
    // Accepted unless the target ignores it, as the window hands events to items.
    QCoreApplication::sendEvent(m_target, &local);
    // Returning false lets the window deliver the untouched original.
    if (!local.isAccepted())
        return false;
    wheel->setAccepted(true);
    return true;
}

// Whether an item painted after the shield, or after one of its ancestors, is shown at the
// point. Only the items' own rectangles count: the popup layer spans the window whenever a
// popup or dialog is open.
bool WheelShield::coveredAt(const QPointF &scenePosition) const
{
    const QQuickItem *branch = this;
    // Climbs to the root, comparing at each level the siblings of the branch that holds the
    // shield. This finds a popup that is no sibling of the shield but of one of its ancestors.
    for (const QQuickItem *parent = parentItem(); parent; branch = parent, parent = parent->parentItem()) {
        const QList<QQuickItem *> siblings = parent->childItems();
        const qsizetype at = siblings.indexOf(const_cast<QQuickItem *>(branch));
        for (qsizetype i = 0; i < siblings.size(); ++i) {
            const QQuickItem *sibling = siblings.at(i);
            if (i == at || !sibling->isVisible())
                continue;
            // Siblings paint by ascending z, and those of equal z in child order.
            const bool inFront = sibling->z() > branch->z() || (sibling->z() == branch->z() && i > at);
            if (inFront && sibling->contains(sibling->mapFromScene(scenePosition)))
                return true;
        }
    }
    return false;
}
