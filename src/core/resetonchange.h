#pragma once

#include "core/execlatertimer.h"

#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// An invisible item that pulses its value whenever trackChangesOn changes: value becomes from
// at once and to again after delay milliseconds (aboutToReset, then justReset). The first
// value given to trackChangesOn, and any change while the item is disabled, set value to to
// without a pulse. GUI thread only.
class ResetOnChange : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ResetOnChange(QQuickItem *parent = nullptr);
    ~ResetOnChange() override;

    Q_PROPERTY(QVariant trackChangesOn READ trackChangesOn WRITE setTrackChangesOn NOTIFY
            trackChangesOnChanged)
    void setTrackChangesOn(const QVariant &value);
    QVariant trackChangesOn() const { return m_trackChangesOn; }

    Q_PROPERTY(QVariant from READ from WRITE setFrom NOTIFY fromChanged)
    void setFrom(const QVariant &value);
    QVariant from() const { return m_from; }

    Q_PROPERTY(QVariant to READ to WRITE setTo NOTIFY toChanged)
    void setTo(const QVariant &value);
    QVariant to() const { return m_to; }

    Q_PROPERTY(QVariant value READ value NOTIFY valueChanged)
    QVariant value() const { return m_value; }

    Q_PROPERTY(int delay READ delay WRITE setDelay NOTIFY delayChanged)
    void setDelay(int value);
    int delay() const { return m_delay; }

    // Starts a pulse now.
    Q_INVOKABLE void resetNow();

signals:
    void trackChangesOnChanged();
    void fromChanged();
    void toChanged();
    void valueChanged();
    void delayChanged();
    void aboutToReset();
    void justReset();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void setValue(const QVariant &value);

    int m_delay = 0;
    QVariant m_to = true;
    QVariant m_from = false;
    QVariant m_value = true;
    ExecLaterTimer m_resetTimer { QStringLiteral("ResetOnChange.m_timer") };
    QVariant m_trackChangesOn;
};
