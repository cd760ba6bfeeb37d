/*
 * Two debouncers built on the same pattern: a setter stores the incoming value and restarts a
 * timer, and timerEvent() copies the latest stored value to the output. The attached object runs
 * whenever watch changes, while the item also needs to be enabled and restarts on a new delay or
 * on being enabled.
 */
#include "core/delayedproperty.h"

#include <QTimerEvent>

// DelayedPropertyAttached

DelayedPropertyAttached::DelayedPropertyAttached(QObject *parent)
    : QObject(parent)
{
}

DelayedPropertyAttached::~DelayedPropertyAttached() = default;

void DelayedPropertyAttached::setName(const QString &value)
{
    if (m_name == value)
        return;
    m_name = value;
    emit nameChanged();
}

void DelayedPropertyAttached::setWatch(const QVariant &value)
{
    if (m_watch == value)
        return;
    m_watch = value;
    emit watchChanged();

    // With initial 0, value 5 and a new watch of 6, value drops to 0 at once and becomes 6 after
    // the delay.
    if (m_initial.isValid() && m_value != m_initial) {
        m_value = m_initial;
        emit valueChanged();
    }
    // Starting a running timer replaces it, so each change begins the full wait again.
    m_timer.start(m_delay, this);
}

void DelayedPropertyAttached::setDelay(int value)
{
    if (m_delay == value)
        return;
    // A timer already running keeps its old interval; the new delay counts from the next
    // setWatch().
    m_delay = value;
    emit delayChanged();
}

void DelayedPropertyAttached::setInitial(const QVariant &value)
{
    if (m_initial == value)
        return;
    m_initial = value;
    emit initialChanged();
}

void DelayedPropertyAttached::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    // The timer repeats until stopped, and one delivery per change is wanted.
    m_timer.stop();
    if (m_value != m_watch) {
        m_value = m_watch;
        emit valueChanged();
    }
}

// DelayedProperty

DelayedProperty::DelayedProperty(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, false);
    setVisible(false);
    connect(this, &QQuickItem::enabledChanged, this, [this] {
        if (isEnabled())
            restartTimer();
    });
}

DelayedProperty::~DelayedProperty()
{
    m_timer.stop();
}

DelayedPropertyAttached *DelayedProperty::qmlAttachedProperties(QObject *object)
{
    return new DelayedPropertyAttached(object);
}

void DelayedProperty::restartTimer()
{
    m_timer.start(m_delay, this);
}

void DelayedProperty::setName(const QString &value)
{
    if (m_name == value)
        return;
    m_name = value;
    m_timer.setName(value.isEmpty() ? QStringLiteral("DelayedProperty.m_timer")
                                    : QStringLiteral("DelayedProperty.m_timer[%1]").arg(value));
    emit nameChanged();
}

void DelayedProperty::setSet(const QVariant &value)
{
    if (m_set == value)
        return;
    m_set = value;
    emit setChanged();
    if (isEnabled())
        restartTimer();
}

void DelayedProperty::setInitial(const QVariant &value)
{
    // initial can be set once.
    if (m_initial == value || m_initial.isValid())
        return;
    m_initial = value;
    emit initialChanged();
    if (m_get != value) {
        m_get = value;
        emit getChanged();
    }
}

void DelayedProperty::setDelay(int value)
{
    // Values outside the range are ignored and the old delay stays.
    if (m_delay == value || value < 0 || value > 9999)
        return;
    m_delay = value;
    emit delayChanged();
    if (isEnabled())
        restartTimer();
}

void DelayedProperty::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId())
        return;
    m_timer.stop();
    // Disabling does not stop a running timer, so its result is dropped here; enabling starts a
    // new wait.
    if (!isEnabled())
        return;
    if (m_get != m_set) {
        m_get = m_set;
        emit getChanged();
    }
}
#include "moc_delayedproperty.cpp"
