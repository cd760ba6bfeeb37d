/*
 * Watches either the attached item itself or the whole application for context-menu requests, and
 * turns them into a signal in item coordinates. The filter target follows the mode, and install()
 * adds or removes the filter there according to the active flag. The target may be replaced only
 * after the filter has been taken off the old one.
 */
#include "core/contextmenuevent.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QQuickItem>

ContextMenuEvent::ContextMenuEvent(QObject *parent)
    : QObject(parent)
    , m_item(qobject_cast<QQuickItem *>(parent))
{
    // The cast gives null when the parent is not a QQuickItem; install() then does nothing and no
    // request is reported.
    m_filterTarget = m_item.data();
    install(m_active);
}

ContextMenuEvent::~ContextMenuEvent()
{
    install(false);
}

ContextMenuEvent *ContextMenuEvent::qmlAttachedProperties(QObject *object)
{
    // The attached object is a child of the object it is attached to and is destroyed with it.
    return new ContextMenuEvent(object);
}

void ContextMenuEvent::install(bool on)
{
    if (m_item.isNull() || m_filterTarget.isNull())
        return;
    if (on)
        m_filterTarget->installEventFilter(this);
    else
        m_filterTarget->removeEventFilter(this);
}

void ContextMenuEvent::setActive(bool value)
{
    if (m_active == value)
        return;
    m_active = value;
    install(value);
    emit activeChanged();
}

void ContextMenuEvent::setMode(Mode value)
{
    if (m_mode == value)
        return;
    // Must precede the change of target: afterwards install() would address the new one, and the
    // old would keep its filter.
    install(false);
    m_mode = value;
    if (value == ItemEventFilterMode)
        m_filterTarget = m_item.data();
    else
        m_filterTarget = QCoreApplication::instance();
    install(m_active);
    emit modeChanged();
}

bool ContextMenuEvent::eventFilter(QObject *watched, QEvent *event)
{
    QQuickItem *item = m_item;
    if (item == nullptr)
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::ContextMenu && type != QEvent::MouseButtonPress)
        return false;
    if (!item->isVisible() || !item->isEnabled())
        return false;

    // The cursor position is used for the keyboard request too, as both event types share this
    // path.
    const QPointF point = item->mapFromGlobal(QCursor::pos());
    // An event delivered to the item itself needs no hit test. Others count only inside its
    // rectangle: for an item 100 wide, a point at x = 120 is passed on.
    if (watched != item && !QRectF(0, 0, item->width(), item->height()).contains(point))
        return false;

    if (type == QEvent::ContextMenu
        || static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        emit popup(point);
        return true;
    }
    return false;
}

#include "moc_contextmenuevent.cpp"
