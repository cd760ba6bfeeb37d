#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

// Watches one thing of a target object and emits tracked() when it happens (only while
// enabled). Trackers made by QML connect once their component is complete; later changes of
// the target or of what is watched reconnect at once. GUI thread only.
class AbstractObjectTracker : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    explicit AbstractObjectTracker(QObject *parent = nullptr);
    ~AbstractObjectTracker() override;

    // Connects what the tracker watches on the current target.
    virtual void track() = 0;

    Q_PROPERTY(QObject *target READ target WRITE setTarget RESET resetTarget NOTIFY targetChanged)
    void setTarget(QObject *value);
    QObject *target() const { return m_target; }
    void resetTarget();

    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    void setEnabled(bool value);
    bool isEnabled() const { return m_enabled; }

    // QQmlParserStatus
    void classBegin() override;
    void componentComplete() override;

signals:
    void targetChanged();
    void enabledChanged();
    void tracked();
    // What the watched signal is connected to; becomes tracked() while enabled.
    void emitTracked();

protected:
    bool isComplete() const { return m_componentComplete; }
    // Drops every connection from the target to this tracker.
    void disconnectTarget();

private:
    bool m_enabled = true;
    bool m_componentComplete = true;
    // Guarded, not only told of its end: a target may drop all its connections while it is
    // destroyed (a media player does), so destroyed() never reaches the tracker.
    QPointer<QObject> m_target;
    bool m_hasTarget = false; // still true while a destroyed target is being reset
};

// Fires when the named property of the target notifies a change. A property without a
// notify signal leaves the tracker silent.
class TrackProperty : public AbstractObjectTracker
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit TrackProperty(QObject *parent = nullptr);
    ~TrackProperty() override;

    using QObject::property;
    using QObject::setProperty;

    Q_PROPERTY(QString property READ property WRITE setProperty NOTIFY propertyChanged)
    void setProperty(const QString &value);
    QString property() const { return m_property; }

    void track() override;

signals:
    void propertyChanged();

private:
    QString m_property;
};

// Fires when the target emits the named signal, given as a full signature such as
// "objectCountChanged()".
class TrackSignal : public AbstractObjectTracker
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit TrackSignal(QObject *parent = nullptr);
    ~TrackSignal() override;

    Q_PROPERTY(QString signal READ signal WRITE setSignal NOTIFY signalChanged)
    void setSignal(const QString &value);
    QString signal() const { return m_signal; }

    void track() override;

signals:
    void signalChanged();

private:
    QString m_signal;
};
