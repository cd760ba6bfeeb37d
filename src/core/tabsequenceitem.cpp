/*
 * Keeps one item's membership in a focus order in step with its manager. Setting the manager
 * leaves the old list, takes a joining number and enters the new one. From then on, focus changes
 * of the item update the manager's currentItem, and focusNext and focusPrevious hand the move to
 * the manager's step(). m_joinedManager, not the manager property, tells which list holds the
 * member.
 */
#include "core/tabsequenceitem.h"

#include "core/applicationservices.h"
#include "core/tabsequencemanager.h"

#include <QQuickItem>
#include <QQuickWindow>

TabSequenceItem::TabSequenceItem(QObject *parent)
    : QObject(parent)
    , m_item(qobject_cast<QQuickItem *>(parent))
{
    if (QQuickItem *item = m_item) {
        connect(item, &QQuickItem::focusChanged, this, &TabSequenceItem::onFocusChanged);
        connect(item, &QQuickItem::activeFocusChanged, this, &TabSequenceItem::onFocusChanged);
    }
}

TabSequenceItem::~TabSequenceItem()
{
    // The manager's list holds plain pointers, so the member must be out of it before it is gone.
    leaveManager();
}

TabSequenceItem *TabSequenceItem::qmlAttachedProperties(QObject *object)
{
    return new TabSequenceItem(object);
}

void TabSequenceItem::setEnabled(bool value)
{
    if (m_enabled == value)
        return;
    m_enabled = value;
    emit enabledChanged();
}

void TabSequenceItem::setManager(TabSequenceManager *value)
{
    if (m_manager.data() == value)
        return;
    leaveManager();
    m_manager = value;
    if (value != nullptr && !value->m_items.contains(this)) {
        // The counter only grows, so a member that leaves and joins again goes behind its ties.
        m_insertIndex = value->m_insertCounter++;
        value->join(this);
        m_joinedManager = value;
    }
    emit managerChanged();
}

void TabSequenceItem::resetManager()
{
    // Runs also while the manager is being destroyed; an explicit reset leaves its list.
    leaveManager();
    m_manager = nullptr;
    emit managerChanged();
}

void TabSequenceItem::leaveManager()
{
    TabSequenceManager *manager = m_joinedManager;
    // Cleared before the call, as leave() may emit currentItemChanged and a handler could come
    // back here.
    m_joinedManager = nullptr;
    if (manager != nullptr)
        manager->leave(this);
}

void TabSequenceItem::setSequence(int value)
{
    if (m_sequence == value)
        return;
    m_sequence = value;
    emit sequenceChanged();
    if (TabSequenceManager *manager = m_joinedManager)
        manager->sortLater();
}

bool TabSequenceItem::hasFocus() const
{
    QQuickItem *item = m_item;
    return item != nullptr && ApplicationServices::hasActiveFocus(item->window(), item);
}

bool TabSequenceItem::focusNext()
{
    TabSequenceManager *manager = m_joinedManager;
    const int index = manager != nullptr ? manager->indexOf(this) : -1;
    return index >= 0 && manager->step(index, 1, true);
}

bool TabSequenceItem::focusPrevious()
{
    TabSequenceManager *manager = m_joinedManager;
    const int index = manager != nullptr ? manager->indexOf(this) : -1;
    return index >= 0 && manager->step(index, -1, true);
}

bool TabSequenceItem::assumeFocus()
{
    QQuickItem *item = m_item;
    if (item == nullptr)
        return false;
    emit aboutToReceiveFocus();
    item->setFocus(true);
    // setFocus acts within the item's focus scope; forceActiveFocus also brings the enclosing
    // scopes into focus.
    item->forceActiveFocus();
    return true;
}

void TabSequenceItem::onFocusChanged()
{
    emit hasFocusChanged();
    TabSequenceManager *manager = m_joinedManager;
    if (manager == nullptr)
        return;
    // When another member has already become current, the late loss of focus here must not clear
    // it.
    if (hasFocus())
        manager->setCurrentItem(this);
    else if (manager->currentItem() == this)
        manager->setCurrentItem(nullptr);
}

#include "moc_tabsequenceitem.cpp"
