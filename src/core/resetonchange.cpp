/*
 * An invisible item whose value rests at m_to, jumps to m_from when the tracked value changes, and
 * returns after m_delay milliseconds. A further change during the wait starts the delay again.
 */
#include "core/resetonchange.h"

#include <QTimerEvent>

ResetOnChange::ResetOnChange(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, false);
    setVisible(false);
}

ResetOnChange::~ResetOnChange()
{
    m_resetTimer.stop();
}

void ResetOnChange::setTrackChangesOn(const QVariant &value)
{
    if (m_trackChangesOn == value)
        return;
    // Must be read before the assignment below: the first valid value only sets the starting point
    // and causes no jump, while later changes do, if the item is enabled.
    const bool pulse = isEnabled() && m_trackChangesOn.isValid();
    m_trackChangesOn = value;
    emit trackChangesOnChanged();
    if (pulse)
        resetNow();
    else
        setValue(m_to);
}

void ResetOnChange::setFrom(const QVariant &value)
{
    if (m_from == value)
        return;
    m_from = value;
    emit fromChanged();
}

void ResetOnChange::setTo(const QVariant &value)
{
    if (m_to == value)
        return;
    m_to = value;
    m_value = value;
    emit toChanged();
    emit valueChanged();
}

void ResetOnChange::setDelay(int value)
{
    if (m_delay == value)
        return;
    m_delay = value;
    emit delayChanged();
}

void ResetOnChange::setValue(const QVariant &value)
{
    if (m_value == value)
        return;
    m_value = value;
    emit valueChanged();
}

void ResetOnChange::resetNow()
{
    emit aboutToReset();
    setValue(m_from);
    m_resetTimer.start(m_delay, this);
}

void ResetOnChange::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_resetTimer.timerId()) {
        QQuickItem::timerEvent(event);
        return;
    }
    // The timer would repeat, and stopping it before the signals lets a handler call resetNow()
    // without its new timer being cancelled here.
    m_resetTimer.stop();
    setValue(m_to);
    emit justReset();
}

#include "moc_resetonchange.cpp"
