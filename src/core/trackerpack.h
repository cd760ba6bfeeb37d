#pragma once

#include "core/execlatertimer.h"

#include <QList>
#include <QObject>
#include <QQmlListProperty>
#include <QtQml/qqmlregistration.h>

class AbstractObjectTracker;
Q_MOC_INCLUDE("core/abstractobjecttracker.h")

// Gathers trackers (declared inside it in QML) and turns any number of their events into one
// tracked() signal, delay milliseconds after the last of them. While disabled it remembers
// that something happened and fires once after it is enabled again. The pack owns none of
// its trackers and drops a tracker that is destroyed. GUI thread only.
class TrackerPack : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_CLASSINFO("DefaultProperty", "trackers")

public:
    explicit TrackerPack(QObject *parent = nullptr);
    ~TrackerPack() override;

    Q_PROPERTY(int delay READ delay WRITE setDelay NOTIFY delayChanged)
    void setDelay(int value);
    int delay() const { return m_delay; }

    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    void setEnabled(bool value);
    bool isEnabled() const { return m_enabled; }

    Q_PROPERTY(QQmlListProperty<AbstractObjectTracker> trackers READ trackers NOTIFY
            trackerCountChanged)
    QQmlListProperty<AbstractObjectTracker> trackers();

    Q_PROPERTY(int trackerCount READ trackerCount NOTIFY trackerCountChanged)
    int trackerCount() const { return int(m_trackers.size()); }

    // Null and trackers already listed are ignored.
    Q_INVOKABLE void addTracker(AbstractObjectTracker *tracker);
    Q_INVOKABLE void removeTracker(AbstractObjectTracker *tracker);
    // Null outside 0 .. trackerCount - 1.
    Q_INVOKABLE AbstractObjectTracker *trackerAt(int index) const;
    Q_INVOKABLE void clearTrackers();

signals:
    void delayChanged();
    void enabledChanged();
    void trackerCountChanged();
    void tracked();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void onTracked();

    static void appendTracker(QQmlListProperty<AbstractObjectTracker> *list,
        AbstractObjectTracker *tracker);
    static qsizetype countTrackers(QQmlListProperty<AbstractObjectTracker> *list);
    static AbstractObjectTracker *trackerAtIndex(
        QQmlListProperty<AbstractObjectTracker> *list, qsizetype index);
    static void clearTrackerList(QQmlListProperty<AbstractObjectTracker> *list);

    int m_delay = 0;
    bool m_enabled = true;
    ExecLaterTimer m_timer;
    bool m_pendingTrack = false;
    QList<AbstractObjectTracker *> m_trackers;
};
