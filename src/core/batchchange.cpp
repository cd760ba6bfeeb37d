/*
 * Stores each differing input at once but publishes it only when the timer fires.
 */
#include "core/batchchange.h"

#include <QTimerEvent>

#include <algorithm>

BatchChange::BatchChange(QObject *parent)
    : QObject(parent)
{
}

BatchChange::~BatchChange()
{
    m_timer.stop();
}

void BatchChange::setTrackChangesOn(const QVariant &value)
{
    if (m_trackChangesOn == value)
        return;
    m_trackChangesOn = value;
    emit trackChangesOnChanged();
    // Writing an equal value returns earlier, so it does not prolong the quiet period.
    m_timer.start(m_delay, this);
}

void BatchChange::setDelay(int value)
{
    const int bounded = std::clamp(value, 10, 5000);
    if (m_delay == bounded)
        return;
    m_delay = bounded;
    emit delayChanged();
}

void BatchChange::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    // Stopped before the signal, so a period started by a handler survives.
    m_timer.stop();
    m_value = m_trackChangesOn;
    emit valueChanged();
}

#include "moc_batchchange.cpp"
