/*
 * Writes a deceleration and a maximum velocity into a Flickable, each a default multiplied by a
 * factor. The setters store a value, signal it and end in apply(), which writes to the item. An
 * event filter on the same item switches the deceleration to a fixed high value while wheel events
 * arrive, and back at the next event of another kind.
 */
#include "core/flickscrollspeedcontrol.h"

#include "core/fuzzycompare.h"

#include <QEvent>
#include <QQmlProperty>

FlickScrollSpeedControl::FlickScrollSpeedControl(QObject *parent)
    : QObject(parent)
{
}

FlickScrollSpeedControl::~FlickScrollSpeedControl()
{
    if (QQuickItem *flickable = m_flickable)
        flickable->removeEventFilter(this);
}

FlickScrollSpeedControl *FlickScrollSpeedControl::qmlAttachedProperties(QObject *object)
{
    // Owned by the object it is attached to. On anything but a Flickable it writes nothing until
    // the flickable property is set.
    auto *control = new FlickScrollSpeedControl(object);
    if (object != nullptr && object->inherits("QQuickFlickable")) {
        // Stop at the bounds, and let the content follow the bounds behaviour.
        object->setProperty("boundsBehavior", 0);
        object->setProperty("boundsMovement", 0);
        control->setFlickable(qobject_cast<QQuickItem *>(object));
    }
    return control;
}

void FlickScrollSpeedControl::setFlickable(QQuickItem *value)
{
    if (m_flickable.data() == value)
        return;
    // The filter must leave the old item, or its events would go on switching m_wheelActive.
    if (QQuickItem *old = m_flickable)
        old->removeEventFilter(this);
    m_flickable = value;
    if (value != nullptr)
        value->installEventFilter(this);
    emit flickableChanged();
    apply();
}

void FlickScrollSpeedControl::setDefaultFlickDeceleration(qreal value)
{
    if (m_defaultFlickDeceleration == value)
        return;
    m_defaultFlickDeceleration = value;
    emit defaultFlickDecelerationChanged();
    apply();
}

void FlickScrollSpeedControl::setDefaultMaximumVelocity(qreal value)
{
    if (m_defaultMaximumVelocity == value)
        return;
    m_defaultMaximumVelocity = value;
    emit defaultMaximumVelocityChanged();
    apply();
}

void FlickScrollSpeedControl::setFlickDecelerationFactor(qreal value)
{
    if (Utils::fuzzyEqual(m_flickDecelerationFactor, value))
        return;
    m_flickDecelerationFactor = value;
    emit flickDecelerationFactorChanged();
    apply();
}

void FlickScrollSpeedControl::setMaximumVelocityFactor(qreal value)
{
    if (Utils::fuzzyEqual(m_maximumVelocityFactor, value))
        return;
    m_maximumVelocityFactor = value;
    emit maximumVelocityFactorChanged();
    apply();
}

void FlickScrollSpeedControl::setFactor(qreal value)
{
    if (Utils::fuzzyEqual(m_factor, value))
        return;
    m_factor = value;
    emit factorChanged();
    apply();
}

bool FlickScrollSpeedControl::eventFilter(QObject *watched, QEvent *event)
{
    Q_UNUSED(watched)
    const bool wheel = event->type() == QEvent::Wheel;
    // Only a change between wheel and other events writes to the item, not each event of a run.
    // The filter sees the event before the item does, so the deceleration is in place when the
    // item handles it.
    if (wheel != m_wheelActive) {
        m_wheelActive = wheel;
        apply();
    }
    // The event is only observed: true would keep it from the item.
    return false;
}

void FlickScrollSpeedControl::apply()
{
    QQuickItem *flickable = m_flickable;
    if (flickable == nullptr)
        return;
    if (m_wheelActive) {
        QQmlProperty::write(flickable, QStringLiteral("flickDeceleration"), 10000);
        return;
    }
    // With factor 2, flickDecelerationFactor -1 and maximumVelocityFactor 0.5, the defaults give a
    // deceleration of 2 * 1500 = 3000 and a velocity of 0.5 * 2500 = 1250.
    const qreal deceleration = m_flickDecelerationFactor < 0 ? m_factor : m_flickDecelerationFactor;
    const qreal velocity = m_maximumVelocityFactor < 0 ? m_factor : m_maximumVelocityFactor;
    QQmlProperty::write(
        flickable, QStringLiteral("flickDeceleration"), deceleration * m_defaultFlickDeceleration);
    QQmlProperty::write(
        flickable, QStringLiteral("maximumFlickVelocity"), velocity * m_defaultMaximumVelocity);
}

#include "moc_flickscrollspeedcontrol.cpp"
