/*
 * Reports the events of a target object as JSON and lets signal handlers stop them. An event first
 * has to match the type list in eventFilter(), is then turned into JSON by describe(), and goes
 * out through filter() with a result object whose two flags are read back once the handlers
 * return. Handlers must therefore run synchronously, as the result dies with the call. m_target is
 * the chosen object and m_filteredObject the one the filter is installed on; they differ while the
 * filter is inactive.
 */
#include "core/eventfilter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonObject>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMetaEnum>
#include <QMimeData>
#include <QMouseEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QWheelEvent>

#include <memory>

namespace {

// Integer points are accepted as well, through their conversion to QPointF; fractions are kept.
QJsonObject eventFilterPoint(const QPointF &point)
{
    return QJsonObject { { QStringLiteral("x"), point.x() }, { QStringLiteral("y"), point.y() } };
}

void eventFilterModifiers(QJsonObject &json, Qt::KeyboardModifiers modifiers)
{
    // The whole mask goes in as a number beside the three booleans, so a modifier without its own
    // entry, such as Meta, can still be read from it.
    json.insert(QStringLiteral("modifiers"), int(modifiers));
    json.insert(QStringLiteral("controlModifier"), modifiers.testFlag(Qt::ControlModifier));
    json.insert(QStringLiteral("shiftModifier"), modifiers.testFlag(Qt::ShiftModifier));
    json.insert(QStringLiteral("altModifier"), modifiers.testFlag(Qt::AltModifier));
}

} // namespace

// EventFilterResult

EventFilterResult::EventFilterResult(QObject *parent)
    : QObject(parent)
{
}

EventFilterResult::~EventFilterResult() = default;

// Both flags start out false, so an event that no handler answers goes on to the target.
void EventFilterResult::setFilter(bool value)
{
    if (m_filter == value)
        return;
    m_filter = value;
    emit filterChanged();
}

void EventFilterResult::setAcceptEvent(bool value)
{
    if (m_acceptEvent == value)
        return;
    m_acceptEvent = value;
    emit acceptEventChanged();
}

// EventFilter

EventFilter::EventFilter(QObject *parent)
    : QObject(parent)
{
    // m_active starts true, so the filter is installed right away. Without a parent there is no
    // target until setTarget() is called.
    if (parent != nullptr) {
        m_target = parent;
        parent->installEventFilter(this);
        m_filteredObject = parent;
    }
}

EventFilter::~EventFilter()
{
    // The guarded pointer is already null if the object died first.
    if (m_filteredObject != nullptr)
        m_filteredObject->removeEventFilter(this);
}

EventFilter *EventFilter::qmlAttachedProperties(QObject *object)
{
    // The carrier becomes the parent, which owns the filter, and through the constructor also the
    // first target.
    return new EventFilter(object);
}

void EventFilter::setActive(bool value)
{
    if (m_active == value)
        return;
    m_active = value;
    emit activeChanged();

    // Read after the signal, so a target changed by a handler is the one used. With no target only
    // the flag is kept, and setTarget() acts on it later.
    QObject *target = m_target;
    if (target == nullptr)
        return;
    if (value) {
        // If a handler has already caused the installation, Qt moves the existing entry instead of
        // adding a second one.
        target->installEventFilter(this);
        m_filteredObject = target;
    } else {
        target->removeEventFilter(this);
        m_filteredObject = nullptr;
    }
}

void EventFilter::setTarget(QObject *value)
{
    QObject *old = m_target;
    if (value == nullptr || value == old)
        return;
    // Taken off the old object first; otherwise the events of both would be reported. While
    // inactive, the new target is only remembered and waits for setActive(true).
    if (m_filteredObject != nullptr)
        m_filteredObject->removeEventFilter(this);
    m_filteredObject = nullptr;

    m_target = value;
    if (m_active) {
        value->installEventFilter(this);
        m_filteredObject = value;
    }
    emit targetChanged();
}

// Leaves m_active as it is, so a later setTarget() on an active filter starts filtering again at
// once.
void EventFilter::resetTarget()
{
    // Also runs when the target is destroyed; the guarded pointer is then already null.
    if (m_filteredObject != nullptr)
        m_filteredObject->removeEventFilter(this);
    m_filteredObject = nullptr;
    m_target = nullptr;
    emit targetChanged();
}

void EventFilter::setEvents(const QList<int> &value)
{
    if (m_events == value)
        return;
    m_events = value;
    emit eventsChanged();

    // Qt Quick does not deliver drags, hovers or button presses to items that have not opted in,
    // so the filter would not see them. Listing only HoverEnter (127) turns hover on and leaves
    // the drop flag and the button mask untouched.
    auto *item = qobject_cast<QQuickItem *>(m_target.data());
    if (item == nullptr)
        return;
    const auto listsAny = [&](std::initializer_list<int> types) {
        return std::any_of(types.begin(), types.end(),
            [&](int type) { return m_events.contains(type); });
    };
    if (listsAny({ DragEnter, DragLeave, DragMove, Drop }))
        item->setFlag(QQuickItem::ItemAcceptsDrops, true);
    if (listsAny({ HoverEnter, HoverMove, HoverLeave }))
        item->setAcceptHoverEvents(true);
    // Replaces the item's own button mask with all buttons. MouseMove is not among the types
    // checked, so listing it alone leaves the mask as it was.
    if (listsAny({ MouseButtonPress, MouseButtonRelease, MouseButtonDblClick }))
        item->setAcceptedMouseButtons(Qt::AllButtons);
}

void EventFilter::setAcceptHoverEvents(bool value)
{
    auto *item = qobject_cast<QQuickItem *>(m_target.data());
    if (item == nullptr)
        return;
    item->setAcceptHoverEvents(value);
    // The item itself holds the value; the signal goes out even if the value was already the same.
    emit acceptHoverEventsChanged();
}

bool EventFilter::acceptHoverEvents() const
{
    const auto *item = qobject_cast<const QQuickItem *>(m_target.data());
    return item != nullptr && item->acceptHoverEvents();
}

bool EventFilter::forwardEventTo(QObject *object)
{
    // The target is refused because the event would come straight back into this filter.
    // m_currentEvent is set only during a filter() emission, which ties forwarding to the time the
    // event is being handled.
    if (object == nullptr || object == m_target.data() || m_currentEvent == nullptr)
        return false;
    return QCoreApplication::sendEvent(object, m_currentEvent);
}

bool EventFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_events.isEmpty() && !m_events.contains(int(event->type())))
        return false;

    const std::unique_ptr<EventFilterResult> result = std::make_unique<EventFilterResult>();
    // Deleted here after the emission, never by a script engine's collector.
    QQmlEngine::setObjectOwnership(result.get(), QQmlEngine::CppOwnership);
    const QJsonObject description = describe(event);

    // Saved and restored because calls can nest. If a handler forwards a key press and that makes
    // another event reach the target, the inner call sets its own event, and the outer one must be
    // current again for the handlers still to run.
    QEvent *const previous = m_currentEvent;
    m_currentEvent = event;
    emit filter(watched, description, result.get());
    m_currentEvent = previous;

    // When filter is not set, the event's accepted flag is left alone and acceptEvent has no
    // effect.
    if (!result->filter())
        return false;

    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        // Drag enter and drag move events derive from QDropEvent, so one cast serves all three
        // types. A drag leave event does not, and must stay in the default branch.
        auto *drop = static_cast<QDropEvent *>(event);
        // acceptProposedAction() also sets the drop action, which setAccepted() alone would not
        // do.
        if (result->acceptEvent())
            drop->acceptProposedAction();
        else
            drop->ignore();
        break;
    }
    default:
        event->setAccepted(result->acceptEvent());
        break;
    }
    // Returning true ends delivery: neither the target nor filters installed on it earlier receive
    // the event.
    return true;
}

// Static and independent of any filter's state. A null event gives an empty object; otherwise
// type, typeName and spontaneous are present, and the switch adds what the event's class offers.
QJsonObject EventFilter::describe(QEvent *event)
{
    QJsonObject json;
    if (event == nullptr)
        return json;

    const int type = int(event->type());
    // A type without a name in the enum, such as the custom type 1001, is reported as
    // "1001-Event".
    const char *typeName = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
    json.insert(QStringLiteral("type"), type);
    json.insert(QStringLiteral("typeName"),
        typeName != nullptr ? QString::fromLatin1(typeName)
                            : QString::number(type) + QStringLiteral("-Event"));
    json.insert(QStringLiteral("spontaneous"), event->spontaneous());

    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        json.insert(QStringLiteral("button"), int(mouse->button()));
        json.insert(QStringLiteral("buttons"), int(mouse->buttons()));
        json.insert(QStringLiteral("flags"), int(mouse->flags()));
        json.insert(QStringLiteral("globalPos"), eventFilterPoint(mouse->globalPosition()));
        // localPos keeps fractions, while pos below rounds the same position: (10.6, 3.2) becomes
        // (11, 3).
        json.insert(QStringLiteral("localPos"), eventFilterPoint(mouse->position()));
        json.insert(QStringLiteral("screenPos"), eventFilterPoint(mouse->globalPosition()));
        json.insert(QStringLiteral("pos"), eventFilterPoint(mouse->position().toPoint()));
        json.insert(QStringLiteral("windowPos"), eventFilterPoint(mouse->scenePosition()));
        json.insert(QStringLiteral("source"), int(mouse->source()));
        eventFilterModifiers(json, mouse->modifiers());
        break;
    }
    // Shortcut overrides are delivered as QKeyEvent too, so the cast holds for all three types.
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride: {
        const auto *key = static_cast<const QKeyEvent *>(event);
        json.insert(QStringLiteral("count"), key->count());
        json.insert(QStringLiteral("isAutoRepeat"), key->isAutoRepeat());
        json.insert(QStringLiteral("key"), key->key());
        json.insert(QStringLiteral("text"), key->text());
        json.insert(QStringLiteral("hasText"), !key->text().isEmpty());
        eventFilterModifiers(json, key->modifiers());
        break;
    }
    case QEvent::Wheel: {
        const auto *wheel = static_cast<const QWheelEvent *>(event);
        const QPoint angle = wheel->angleDelta();
        json.insert(QStringLiteral("pixelDelta"), eventFilterPoint(wheel->pixelDelta()));
        json.insert(QStringLiteral("angleDelta"), eventFilterPoint(angle));
        // Both axes are summed: an angle of (0, 120) gives 120, and (30, -90) gives -60.
        json.insert(QStringLiteral("delta"), angle.x() + angle.y());
        json.insert(QStringLiteral("orientation"), angle.x() > 0 ? 1 : 2);
        json.insert(QStringLiteral("pos"), eventFilterPoint(wheel->position()));
        json.insert(QStringLiteral("globalPos"), eventFilterPoint(wheel->globalPosition()));
        json.insert(QStringLiteral("buttons"), int(wheel->buttons()));
        json.insert(QStringLiteral("phase"), int(wheel->phase()));
        json.insert(QStringLiteral("inverted"), wheel->inverted());
        json.insert(QStringLiteral("source"), int(wheel->source()));
        eventFilterModifiers(json, wheel->modifiers());
        break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        const auto *drop = static_cast<const QDropEvent *>(event);
        json.insert(QStringLiteral("pos"), eventFilterPoint(drop->position()));
        QJsonObject mimeData;
        if (const QMimeData *data = drop->mimeData()) {
            const QStringList formats = data->formats();
            // Each format's data is read in full and mapped one character per byte, so UTF-8 is
            // not decoded: a two-byte letter shows up as two characters. Without mime data the
            // entry is still present, but empty.
            for (const QString &format : formats)
                mimeData.insert(format, QString::fromLatin1(data->data(format)));
        }
        json.insert(QStringLiteral("mimeData"), mimeData);
        break;
    }
    case QEvent::Shortcut: {
        const auto *shortcut = static_cast<const QShortcutEvent *>(event);
        json.insert(QStringLiteral("isAmbiguous"), shortcut->isAmbiguous());
        // Portable text does not vary with platform or language, so handlers can compare it with a
        // fixed string such as "Ctrl+S".
        json.insert(QStringLiteral("key"), shortcut->key().toString(QKeySequence::PortableText));
        json.insert(QStringLiteral("shortcutId"), shortcut->shortcutId());
        break;
    }
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove: {
        const auto *hover = static_cast<const QHoverEvent *>(event);
        json.insert(QStringLiteral("pos"), eventFilterPoint(hover->position()));
        json.insert(QStringLiteral("oldPos"), eventFilterPoint(hover->oldPosF()));
        break;
    }
    // Other types, among them DragLeave and the focus events, carry just the three common fields.
    default:
        break;
    }
    return json;
}

#include "moc_eventfilter.cpp"
