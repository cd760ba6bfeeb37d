#pragma once

#include "core/execlatertimer.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// Turns a burst of changes into one: what is written to trackChangesOn becomes value after
// delay milliseconds (10..5000, 35 by default) without a further change. value is published,
// with valueChanged, at the end of every quiet period, even when it did not change.
// GUI thread only.
class BatchChange : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit BatchChange(QObject *parent = nullptr);
    ~BatchChange() override;

    Q_PROPERTY(QVariant trackChangesOn READ trackChangesOn WRITE setTrackChangesOn NOTIFY
            trackChangesOnChanged)
    void setTrackChangesOn(const QVariant &value);
    QVariant trackChangesOn() const { return m_trackChangesOn; }

    // A running quiet period keeps the delay it started with.
    Q_PROPERTY(int delay READ delay WRITE setDelay NOTIFY delayChanged)
    void setDelay(int value);
    int delay() const { return m_delay; }

    Q_PROPERTY(QVariant value READ value NOTIFY valueChanged)
    QVariant value() const { return m_value; }

signals:
    void trackChangesOnChanged();
    void delayChanged();
    void valueChanged();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    int m_delay = 35;
    QVariant m_value;
    QVariant m_trackChangesOn;
    ExecLaterTimer m_timer;
};
