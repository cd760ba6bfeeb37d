/*
 * Connects a signal looked up by name at run time to a tracker's own emitTracked(), which passes
 * it on as tracked(). The base class looks after the target, the enabled flag and QML completion,
 * while the subclasses' track() resolves a name to a signal and connects it. track() runs after
 * each change of target or name and simply returns while something is still missing, so properties
 * may be set in any order.
 */
#include "core/abstractobjecttracker.h"

#include <QMetaMethod>
#include <QMetaProperty>

AbstractObjectTracker::AbstractObjectTracker(QObject *parent)
    : QObject(parent)
{
    // The flag is tested at each emission, so switching enabled needs no reconnecting. Signals
    // that arrive while it is off are dropped, not replayed later.
    connect(this, &AbstractObjectTracker::emitTracked, this, [this] {
        if (m_enabled)
            emit tracked();
    });
}

AbstractObjectTracker::~AbstractObjectTracker() = default;

void AbstractObjectTracker::setTarget(QObject *value)
{
    // A destroyed target already reads as null here. The flag tells that case from having had no
    // target, so setTarget(nullptr) still clears up and notifies.
    if (m_target.data() == value && m_hasTarget == (value != nullptr))
        return;
    disconnectTarget();
    m_target = value;
    m_hasTarget = value != nullptr;
    if (value != nullptr)
        connect(value, &QObject::destroyed, this, &AbstractObjectTracker::resetTarget);
    emit targetChanged();
    track();
}

void AbstractObjectTracker::resetTarget()
{
    if (!m_hasTarget)
        return;
    disconnectTarget();
    m_target = nullptr;
    m_hasTarget = false;
    emit targetChanged();
    track();
}

void AbstractObjectTracker::disconnectTarget()
{
    if (QObject *target = m_target)
        disconnect(target, nullptr, this, nullptr);
}

void AbstractObjectTracker::setEnabled(bool value)
{
    if (m_enabled == value)
        return;
    m_enabled = value;
    emit enabledChanged();
}

void AbstractObjectTracker::classBegin()
{
    // Holds track() back while QML assigns the properties. A tracker made in C++ never gets this
    // call and counts as complete from the start.
    m_componentComplete = false;
}

void AbstractObjectTracker::componentComplete()
{
    m_componentComplete = true;
    track();
}

// TrackProperty

TrackProperty::TrackProperty(QObject *parent)
    : AbstractObjectTracker(parent)
{
}

TrackProperty::~TrackProperty() = default;

void TrackProperty::setProperty(const QString &value)
{
    if (m_property == value)
        return;
    disconnectTarget();
    m_property = value;
    emit propertyChanged();
    track();
}

void TrackProperty::track()
{
    QObject *object = target();
    if (object == nullptr || m_property.isEmpty() || !isComplete())
        return;
    const QMetaObject *metaObject = object->metaObject();
    const int index = metaObject->indexOfProperty(m_property.toLocal8Bit().constData());
    if (index < 0)
        return;
    const QMetaProperty property = metaObject->property(index);
    if (!property.hasNotifySignal())
        return;
    const QMetaMethod emitTracked = QMetaMethod::fromSignal(&AbstractObjectTracker::emitTracked);
    // The unique connection keeps a repeated track() on the same target from firing twice for one
    // change.
    connect(object, property.notifySignal(), this, emitTracked, Qt::UniqueConnection);
}

// TrackSignal

TrackSignal::TrackSignal(QObject *parent)
    : AbstractObjectTracker(parent)
{
}

TrackSignal::~TrackSignal() = default;

void TrackSignal::setSignal(const QString &value)
{
    if (m_signal == value)
        return;
    disconnectTarget();
    m_signal = value;
    emit signalChanged();
    track();
}

void TrackSignal::track()
{
    QObject *object = target();
    if (object == nullptr || m_signal.isEmpty() || !isComplete())
        return;
    const QMetaObject *metaObject = object->metaObject();
    // Signatures are stored normalized, so "moved( int, int )" must become "moved(int,int)" before
    // the lookup. An unknown signal leaves the tracker silent.
    const int index = metaObject->indexOfSignal(
        QMetaObject::normalizedSignature(m_signal.toLocal8Bit().constData()).constData());
    if (index < 0)
        return;
    const QMetaMethod signal = metaObject->method(index);
    if (signal.methodType() != QMetaMethod::Signal)
        return;
    const QMetaMethod emitTracked = QMetaMethod::fromSignal(&AbstractObjectTracker::emitTracked);
    connect(object, signal, this, emitTracked, Qt::UniqueConnection);
}

#include "moc_abstractobjecttracker.cpp"
