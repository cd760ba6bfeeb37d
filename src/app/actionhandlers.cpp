#include "app/actionhandlers.h"

#include "app/actionhandler.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

ActionHandlers::ActionHandlers()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { m_quitting = true; });
}

ActionHandlers *ActionHandlers::instance()
{
    static ActionHandlers *const handlers = new ActionHandlers;
    return handlers;
}

void ActionHandlers::add(ActionHandler *handler)
{
    if (m_quitting || m_registrations.contains(handler))
        return;
    m_registrations.insert(handler, ++m_registrationCount);
    placeHandler(handler);

    if (handler->action() != nullptr)
        emit handlerAvailabilityChanged(handler->action(), handler);
    emit handlerCheckedChanged(handler->action(), handler);
    emit handlerDownChanged(handler->action(), handler);

    connect(handler, &ActionHandler::actionChanged, this,
        [this, handler] { announceAvailability(handler); });
    connect(handler, &ActionHandler::priorityChanged, this, [this, handler] {
        if (m_quitting)
            return;
        m_handlers.removeOne(handler);
        placeHandler(handler);
        announceAvailability(handler);
    });
    connect(handler, &QQuickItem::enabledChanged, this,
        [this, handler] { announceAvailability(handler); });
    connect(handler, &ActionHandler::actionAboutToChange, this, [this, handler] {
        QObject *outgoing = handler->action();
        if (m_quitting || outgoing == nullptr)
            return;
        // Delivered once the change is complete, when the outgoing action no longer has
        // this handler. The action is only compared by address, never used: it may be
        // going away right now.
        QMetaObject::invokeMethod(
            this,
            [this, outgoing, guarded = QPointer<ActionHandler>(handler)] {
                if (!m_quitting)
                    emit handlerAvailabilityChanged(outgoing, guarded.data());
            },
            Qt::QueuedConnection);
    });
    connect(handler, &ActionHandler::checkedChanged, this, [this, handler] {
        if (!m_quitting && handler->action() != nullptr)
            emit handlerCheckedChanged(handler->action(), handler);
    });
    connect(handler, &ActionHandler::downChanged, this, [this, handler] {
        if (!m_quitting && handler->action() != nullptr)
            emit handlerDownChanged(handler->action(), handler);
    });
}

void ActionHandlers::remove(ActionHandler *handler)
{
    if (!m_registrations.contains(handler))
        return;
    disconnect(handler, nullptr, this, nullptr);
    m_handlers.removeOne(handler);
    m_registrations.remove(handler);
    if (!m_quitting && handler->action() != nullptr)
        emit handlerAvailabilityChanged(handler->action(), handler);
}

ActionHandler *ActionHandlers::activeHandler(const QObject *action) const
{
    if (action == nullptr || m_quitting)
        return nullptr;
    for (ActionHandler *handler : m_handlers) {
        if (handler->action() == action && handler->isEnabled())
            return handler;
    }
    return nullptr;
}

QList<ActionHandler *> ActionHandlers::enabledHandlers(const QObject *action) const
{
    QList<ActionHandler *> handlers;
    if (action == nullptr || m_quitting)
        return handlers;
    for (ActionHandler *handler : m_handlers) {
        if (handler->action() == action && handler->isEnabled())
            handlers.append(handler);
    }
    return handlers;
}

void ActionHandlers::placeHandler(ActionHandler *handler)
{
    // Of handlers with the same priority the one made last is in charge: it belongs to the
    // view the user opened most recently. The list stays in that order, so a handler goes
    // straight to its place: a scrolling editor makes and drops thousands of them, and
    // sorting the whole list for each one cost seconds.
    const auto before = [this](const ActionHandler *a, const ActionHandler *b) {
        if (a->priority() != b->priority())
            return a->priority() > b->priority();
        return m_registrations.value(a) > m_registrations.value(b);
    };
    m_handlers.insert(std::lower_bound(m_handlers.begin(), m_handlers.end(), handler, before),
        handler);
}

void ActionHandlers::announceAvailability(ActionHandler *handler)
{
    if (!m_quitting && handler->action() != nullptr)
        emit handlerAvailabilityChanged(handler->action(), handler);
}

#include "moc_actionhandlers.cpp"
