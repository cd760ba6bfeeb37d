/*
 * Moves the keyboard focus through a sorted list of members in answer to key presses seen by an
 * application-wide event filter. The filter finds the member that holds the focus, then step()
 * picks the target and lets it take the focus. Members enter and leave through TabSequenceItem,
 * and each such change asks for a deferred sort, so the list may be out of order until the timer
 * has fired. The list and m_currentItem are plain pointers, which is why a member must leave
 * before it dies.
 */
#include "core/tabsequencemanager.h"

#include "core/applicationservices.h"
#include "core/tabsequenceitem.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimerEvent>

#include <algorithm>

namespace {

// Whether the receiver of an event is the item or lies inside it, as its own or as shown.
bool isWithin(QObject *receiver, QQuickItem *item)
{
    for (QObject *o = receiver; o != nullptr; o = o->parent()) {
        if (o == item)
            return true;
    }
    // Some are only shown inside it, owned elsewhere: a web view's input item, which takes the
    // keys typed into its page, is no child object of the view.
    for (auto *o = qobject_cast<QQuickItem *>(receiver); o != nullptr; o = o->parentItem()) {
        if (o == item)
            return true;
    }
    return false;
}

} // namespace

TabSequenceManager::TabSequenceManager(QObject *parent)
    : QObject(parent)
{
    // Installed on the application, the filter sees a key press before its receiver does,
    // whichever window that is in.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

TabSequenceManager::~TabSequenceManager()
{
    m_sortTimer.stop();
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

// Turns off only the key handling; focusNext, focusPrevious and releaseFocus work as before.
void TabSequenceManager::setEnabled(bool value)
{
    if (m_enabled == value)
        return;
    m_enabled = value;
    emit enabledChanged();
}

void TabSequenceManager::setTabKey(int value)
{
    if (m_tabKey == value)
        return;
    m_tabKey = value;
    emit tabKeyChanged();
}

void TabSequenceManager::setBacktabKey(int value)
{
    if (m_backtabKey == value)
        return;
    m_backtabKey = value;
    emit backtabKeyChanged();
}

void TabSequenceManager::setTabKeyModifiers(int value)
{
    if (m_tabKeyModifiers == value)
        return;
    m_tabKeyModifiers = value;
    emit tabKeyModifiersChanged();
}

void TabSequenceManager::setBacktabKeyModifiers(int value)
{
    if (m_backtabKeyModifiers == value)
        return;
    m_backtabKeyModifiers = value;
    emit backtabKeyModifiersChanged();
}

void TabSequenceManager::setDisabledKeyModifier(int value)
{
    if (m_disabledKeyModifier == value)
        return;
    m_disabledKeyModifier = value;
    emit disabledKeyModifierChanged();
}

void TabSequenceManager::setReleaseFocusKey(int value)
{
    if (m_releaseFocusKey == value)
        return;
    m_releaseFocusKey = value;
    emit releaseFocusKeyChanged();
}

void TabSequenceManager::setReleaseFocusEnabled(bool value)
{
    if (m_releaseFocusEnabled == value)
        return;
    m_releaseFocusEnabled = value;
    emit releaseFocusEnabledChanged();
}

void TabSequenceManager::setWrapAround(bool value)
{
    if (m_wrapAround == value)
        return;
    m_wrapAround = value;
    emit wrapAroundChanged();
    sortLater();
}

void TabSequenceManager::setCurrentItem(TabSequenceItem *item)
{
    if (m_currentItem == item)
        return;
    m_currentItem = item;
    emit currentItemChanged();
}

void TabSequenceManager::join(TabSequenceItem *item)
{
    m_items.append(item);
    sortLater();
}

void TabSequenceManager::leave(TabSequenceItem *item)
{
    if (!m_items.removeOne(item))
        return;
    // m_currentItem would otherwise go on pointing at a member that may be in its destructor.
    if (m_currentItem == item)
        setCurrentItem(nullptr);
    sortLater();
}

void TabSequenceManager::sortLater()
{
    // The zero delay lets a run of joins and sequence changes finish first, so that one sort can
    // serve them all.
    m_sortTimer.start(0, this);
}

void TabSequenceManager::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_sortTimer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    m_sortTimer.stop();
    std::stable_sort(m_items.begin(), m_items.end(),
        [](const TabSequenceItem *a, const TabSequenceItem *b) {
            // Members with sequence/insertIndex 5/0, 1/2 and 1/1 end up as 1/1, 1/2, 5/0.
            if (a->sequence() != b->sequence())
                return a->sequence() < b->sequence();
            return a->insertIndex() < b->insertIndex();
        });
}

void TabSequenceManager::assumeFocusAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    // Only setFocus: no aboutToReceiveFocus goes out, and inside an inactive focus scope the item
    // waits until the scope gets active focus.
    if (QQuickItem *item = m_items.at(index)->item())
        item->setFocus(true);
}

void TabSequenceManager::releaseFocus()
{
    bool hadFocus = false;
    // Taking the focus away runs handlers that may change m_items, so the loop goes over a copy.
    const QList<TabSequenceItem *> items = m_items;
    for (TabSequenceItem *member : items) {
        QQuickItem *item = member->item();
        if (item == nullptr)
            continue;
        // Must be read before setFocus(false), after which the answer would be lost.
        hadFocus = hadFocus || member->hasFocus();
        item->setFocus(false);
    }
    if (hadFocus)
        emit focusWasReleased();
}

int TabSequenceManager::focusedMember() const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i)->hasFocus())
            return i;
    }
    return -1;
}

bool TabSequenceManager::focusNext()
{
    const int index = focusedMember();
    return index >= 0 && step(index, 1, true);
}

bool TabSequenceManager::focusPrevious()
{
    const int index = focusedMember();
    return index >= 0 && step(index, -1, true);
}

bool TabSequenceManager::step(int index, int step, bool skipDisabled)
{
    const int count = int(m_items.size());
    if (index < 0 || index >= count)
        return false;

    // With four members and index 1, a step of 1 passes a disabled member 2 and lands on 3. The
    // search ends at index at the latest, so it stops even when all the others are disabled.
    int j = index;
    do {
        j += step;
        if (j >= count)
            j = 0;
        else if (j < 0)
            j = count - 1;
    } while (j != index && skipDisabled && !m_items.at(j)->isEnabled());

    // Past an end, the target lies on the other side of the start: from 3 forward to 0, or from 0
    // back to 3. Without wrapAround the move is refused and the focus stays.
    const bool wrapped = step > 0 ? j < index : j > index;
    if (wrapped && !m_wrapAround)
        return false;
    return m_items.at(j)->assumeFocus();
}

bool TabSequenceManager::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_enabled || event->type() != QEvent::KeyPress)
        return false;
    const auto *keyEvent = static_cast<const QKeyEvent *>(event);
    const int key = keyEvent->key();
    if (key != m_tabKey && key != m_backtabKey && key != m_releaseFocusKey)
        return false;

    int index = -1;
    for (int i = 0; i < m_items.size() && index < 0; ++i) {
        QQuickItem *item = m_items.at(i)->item();
        // A press addressed to an object outside the item, such as the enclosing window, passes on
        // untouched.
        if (item != nullptr && m_items.at(i)->hasFocus() && isWithin(watched, item))
            index = i;
    }
    if (index < 0)
        return false;

    // Checked before the tab keys, so it wins when the same key is set for both.
    if (m_releaseFocusEnabled && key == m_releaseFocusKey) {
        releaseFocus();
        return true;
    }

    const int modifiers = int(keyEvent->modifiers());
    // With Control as the modifier, Tab skips disabled members and Ctrl+Tab stops at them.
    const bool skipDisabled
        = m_disabledKeyModifier != 0 && (modifiers & m_disabledKeyModifier) == 0;
    // A true result consumes the key; false, as at the last member without wrapAround, leaves it
    // to the receiver and Qt's own focus chain. When tabKey and backtabKey are the same key, the
    // modifiers decide the direction, forward being tried first.
    if (key == m_tabKey && (m_tabKeyModifiers == 0 || (modifiers & m_tabKeyModifiers) != 0))
        return step(index, 1, skipDisabled);
    if (key == m_backtabKey
        && (m_backtabKeyModifiers == 0 || (modifiers & m_backtabKeyModifiers) != 0))
        return step(index, -1, skipDisabled);
    return false;
}

#include "moc_tabsequencemanager.cpp"
