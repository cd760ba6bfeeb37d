#include "items/hovershield.h"

#include <QHoverEvent>

HoverShield::HoverShield(QQuickItem *parent)
    : QQuickItem(parent)
{
    // Only so that update() schedules a frame: the window delivers hover again in frames
    // that change an item.
    setFlag(ItemHasContents);
}

HoverShield::~HoverShield() = default;

void HoverShield::setActive(bool value)
{
    if (m_active == value)
        return;
    m_active = value;
    setAcceptHoverEvents(value);
    update();
    emit activeChanged();
}

void HoverShield::hoverEnterEvent(QHoverEvent *event)
{
    event->setAccepted(m_active);
}

void HoverShield::hoverMoveEvent(QHoverEvent *event)
{
    event->setAccepted(m_active);
}

QSGNode *HoverShield::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    delete oldNode;
    return nullptr;
}
