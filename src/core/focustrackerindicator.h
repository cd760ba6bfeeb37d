#pragma once

#include "core/qobjectproperty.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class FocusTracker;

// Mirrors its tracker's hasFocus into a property of a target object: onValue while the
// tracked item has focus, offValue otherwise (a dynamic property when the target has none of
// that name). Given an UndoStack as target it defaults to switching the stack's "active"
// property, so that the focused editor's stack is the active one. Child of its tracker.
class FocusTrackerIndicator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    explicit FocusTrackerIndicator(FocusTracker *tracker);
    ~FocusTrackerIndicator() override;

    Q_PROPERTY(QObject *target READ target WRITE setTarget RESET resetTarget NOTIFY targetChanged)
    void setTarget(QObject *value);
    QObject *target() const { return m_target; }
    void resetTarget();

    Q_PROPERTY(QString property READ property WRITE setProperty NOTIFY propertyChanged)
    void setProperty(const QString &value);
    QString property() const { return m_property; }

    Q_PROPERTY(QVariant onValue READ onValue WRITE setOnValue NOTIFY onValueChanged)
    void setOnValue(const QVariant &value);
    QVariant onValue() const { return m_onValue; }

    Q_PROPERTY(QVariant offValue READ offValue WRITE setOffValue NOTIFY offValueChanged)
    void setOffValue(const QVariant &value);
    QVariant offValue() const { return m_offValue; }

    using QObject::property;
    using QObject::setProperty;

    // Writes onValue or offValue, as the tracker's focus says, when everything is set.
    void apply();

signals:
    void targetChanged();
    void propertyChanged();
    void onValueChanged();
    void offValueChanged();

private:
    QVariant m_onValue = true;
    QString m_property;
    QVariant m_offValue = false;
    FocusTracker *m_tracker = nullptr;
    QObjectProperty<QObject> m_target { this, "target" };
};
