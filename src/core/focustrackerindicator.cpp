/*
 * Writes one of two values into a named property of a target object, as the tracker's focus says.
 * Each setter ends in apply(), which waits until target, property name and both values are there,
 * so they can be set in whatever order. The tracker calls apply() too, whenever its focus changes.
 */
#include "core/focustrackerindicator.h"

#include "core/focustracker.h"
#include "core/undostack.h"

FocusTrackerIndicator::FocusTrackerIndicator(FocusTracker *tracker)
    : QObject(tracker)
    , m_tracker(tracker)
{
}

FocusTrackerIndicator::~FocusTrackerIndicator() = default;

void FocusTrackerIndicator::setTarget(QObject *value)
{
    if (m_target.data() == value)
        return;
    m_target = value;
    emit targetChanged();

    // Only what is still missing is filled in, so a property name or value chosen earlier stays.
    if (qobject_cast<UndoStack *>(value) != nullptr) {
        if (m_property.isEmpty())
            setProperty(QStringLiteral("active"));
        if (!m_onValue.isValid())
            setOnValue(true);
        if (!m_offValue.isValid())
            setOffValue(false);
    }
    // Needed even after the defaults: if none was missing, no setter above has written to the new
    // target.
    apply();
}

void FocusTrackerIndicator::resetTarget()
{
    m_target = nullptr;
    emit targetChanged();
}

void FocusTrackerIndicator::setProperty(const QString &value)
{
    if (m_property == value)
        return;
    // The property given up gets the off value first, while m_property still names it; otherwise
    // it could stay on for good.
    QObject *target = m_target;
    if (!m_property.isEmpty() && target != nullptr)
        target->setProperty(m_property.toLocal8Bit().constData(), m_offValue);
    m_property = value;
    emit propertyChanged();
    apply();
}

void FocusTrackerIndicator::setOnValue(const QVariant &value)
{
    if (m_onValue == value)
        return;
    m_onValue = value;
    emit onValueChanged();
    apply();
}

void FocusTrackerIndicator::setOffValue(const QVariant &value)
{
    if (m_offValue == value)
        return;
    m_offValue = value;
    emit offValueChanged();
    apply();
}

void FocusTrackerIndicator::apply()
{
    QObject *target = m_target;
    if (target == nullptr || m_property.isEmpty() || !m_onValue.isValid()
        || !m_offValue.isValid())
        return;
    const bool focused = m_tracker != nullptr && m_tracker->hasFocus();
    target->setProperty(m_property.toLocal8Bit().constData(), focused ? m_onValue : m_offValue);
}

#include "moc_focustrackerindicator.cpp"
