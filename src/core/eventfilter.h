#pragma once

#include "core/qobjectproperty.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QEvent;

// The answer a filter handler gives about one event: filter stops the event there, and
// acceptEvent marks it accepted (a drag or drop then takes its proposed action). Lives only
// while the event is being reported; handlers must not keep it.
class EventFilterResult : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    explicit EventFilterResult(QObject *parent = nullptr);
    ~EventFilterResult() override;

    Q_PROPERTY(bool filter READ filter WRITE setFilter NOTIFY filterChanged)
    void setFilter(bool value);
    bool filter() const { return m_filter; }

    Q_PROPERTY(bool acceptEvent READ acceptEvent WRITE setAcceptEvent NOTIFY acceptEventChanged)
    void setAcceptEvent(bool value);
    bool acceptEvent() const { return m_acceptEvent; }

signals:
    void filterChanged();
    void acceptEventChanged();

private:
    bool m_filter = false;
    bool m_acceptEvent = false;
};

// Attached to a QML object: filters the events of its target (the carrier unless set, often
// the application object for global shortcuts), describes each event of the listed types as
// a JSON object and reports it through filter(), whose handler decides through the result
// whether the event stops there. GUI thread only.
class EventFilter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use as attached property.")
    QML_ATTACHED(EventFilter)

public:
    // The Qt event type numbers.
    enum Event {
        MouseButtonPress = 2,
        MouseButtonRelease = 3,
        MouseButtonDblClick = 4,
        MouseMove = 5,
        KeyPress = 6,
        KeyRelease = 7,
        Shortcut = 117,
        ShortcutOverride = 51,
        Wheel = 31,
        HoverEnter = 127,
        HoverLeave = 128,
        HoverMove = 129,
        DragEnter = 60,
        DragMove = 61,
        DragLeave = 62,
        Drop = 63,
        FocusIn = 8,
        FocusOut = 9
    };
    Q_ENUM(Event)

    // Filters the parent's events from the start.
    explicit EventFilter(QObject *parent = nullptr);
    ~EventFilter() override;

    static EventFilter *qmlAttachedProperties(QObject *object);

    // The description of an event, as filter() reports it.
    static QJsonObject describe(QEvent *event);

    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    void setActive(bool value);
    bool isActive() const { return m_active; }

    // A null target is ignored; resetting (or the target's destruction) stops filtering.
    Q_PROPERTY(QObject *target READ target WRITE setTarget RESET resetTarget NOTIFY targetChanged)
    void setTarget(QObject *value);
    QObject *target() const { return m_target; }
    void resetTarget();

    // Event types to report (values of Event or any QEvent::Type); empty reports every event.
    // On an item target, listing drag, hover or mouse-button types switches the item's
    // acceptance of them on (never off again).
    Q_PROPERTY(QList<int> events READ events WRITE setEvents NOTIFY eventsChanged)
    void setEvents(const QList<int> &value);
    QList<int> events() const { return m_events; }

    // The target item's own setting; false and unchangeable for other targets.
    Q_PROPERTY(bool acceptHoverEvents READ acceptHoverEvents WRITE setAcceptHoverEvents NOTIFY
            acceptHoverEventsChanged)
    void setAcceptHoverEvents(bool value);
    bool acceptHoverEvents() const;

    // Sends the event being reported to object and returns whether it was accepted there.
    // False, sending nothing, for a null object, the target itself, or outside a filter()
    // handler.
    Q_INVOKABLE bool forwardEventTo(QObject *object);

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void activeChanged();
    void targetChanged();
    void eventsChanged();
    void acceptHoverEventsChanged();
    void filter(QObject *object, const QJsonObject &event, EventFilterResult *result);

private:
    bool m_active = true;
    QList<int> m_events;
    QEvent *m_currentEvent = nullptr;
    QObjectProperty<QObject> m_target { this, "target" };
    QPointer<QObject> m_filteredObject; // the object this filter is installed on
};
