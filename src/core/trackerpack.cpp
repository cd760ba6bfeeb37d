/*
 * Merges the reports of several trackers into one delayed tracked signal. A tracker's own signal
 * leads to onTracked, which starts the timer, and the timer's end emits tracked. While the pack is
 * disabled, a flag remembers the report until setEnabled starts the timer.
 */
#include "core/trackerpack.h"

#include "core/abstractobjecttracker.h"

#include <QTimerEvent>

TrackerPack::TrackerPack(QObject *parent)
    : QObject(parent)
{
}

TrackerPack::~TrackerPack()
{
    m_timer.stop();
}

void TrackerPack::setDelay(int value)
{
    if (m_delay == value)
        return;
    m_delay = value;
    emit delayChanged();
}

void TrackerPack::setEnabled(bool value)
{
    if (m_enabled == value)
        return;
    m_enabled = value;
    emit enabledChanged();
    // However many reports came in while disabled, one timer start answers them.
    if (value && m_pendingTrack) {
        m_pendingTrack = false;
        m_timer.start(m_delay, this);
    }
}

QQmlListProperty<AbstractObjectTracker> TrackerPack::trackers()
{
    // The pack is passed as the list's object, from which the static callbacks get it back. They
    // go through addTracker and clearTrackers, so changes made from QML also keep the connections
    // and the count signal right.
    return QQmlListProperty<AbstractObjectTracker>(this, nullptr, &TrackerPack::appendTracker,
        &TrackerPack::countTrackers, &TrackerPack::trackerAtIndex,
        &TrackerPack::clearTrackerList);
}

void TrackerPack::addTracker(AbstractObjectTracker *tracker)
{
    // Adding a tracker twice would connect it twice, so a duplicate is ignored.
    if (tracker == nullptr || m_trackers.contains(tracker))
        return;
    connect(tracker, &AbstractObjectTracker::tracked, this, &TrackerPack::onTracked);
    connect(tracker, &QObject::destroyed, this, [this](QObject *object) {
        // Only the QObject part is left here: compare as QObjects.
        const qsizetype removed = m_trackers.removeIf(
            [object](AbstractObjectTracker *tracker) { return tracker == object; });
        if (removed > 0)
            emit trackerCountChanged();
    });
    m_trackers.append(tracker);
    emit trackerCountChanged();
}

void TrackerPack::removeTracker(AbstractObjectTracker *tracker)
{
    if (tracker == nullptr || !m_trackers.removeOne(tracker))
        return;
    // Cuts both the tracked and the destroyed connection; otherwise adding the tracker again would
    // double them.
    disconnect(tracker, nullptr, this, nullptr);
    emit trackerCountChanged();
}

AbstractObjectTracker *TrackerPack::trackerAt(int index) const
{
    return index >= 0 && index < m_trackers.size() ? m_trackers.at(index) : nullptr;
}

void TrackerPack::clearTrackers()
{
    // Removed singly so that each tracker loses its connections; three trackers give three
    // trackerCountChanged signals.
    while (!m_trackers.isEmpty())
        removeTracker(m_trackers.constFirst());
}

void TrackerPack::onTracked()
{
    if (m_enabled)
        m_timer.start(m_delay, this);
    else
        m_pendingTrack = true;
}

void TrackerPack::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    // Stopped before the signal, so that a new delay started by a handler of tracked is not
    // cancelled here.
    m_timer.stop();
    emit tracked();
}

void TrackerPack::appendTracker(
    QQmlListProperty<AbstractObjectTracker> *list, AbstractObjectTracker *tracker)
{
    static_cast<TrackerPack *>(list->object)->addTracker(tracker);
}

qsizetype TrackerPack::countTrackers(QQmlListProperty<AbstractObjectTracker> *list)
{
    return static_cast<TrackerPack *>(list->object)->trackerCount();
}

AbstractObjectTracker *TrackerPack::trackerAtIndex(
    QQmlListProperty<AbstractObjectTracker> *list, qsizetype index)
{
    return static_cast<TrackerPack *>(list->object)->trackerAt(int(index));
}

void TrackerPack::clearTrackerList(QQmlListProperty<AbstractObjectTracker> *list)
{
    static_cast<TrackerPack *>(list->object)->clearTrackers();
}

#include "moc_trackerpack.cpp"
