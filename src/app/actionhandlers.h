#pragma once

#include <QHash>
#include <QList>
#include <QObject>

class ActionHandler;

// Every live ActionHandler of the process, highest priority first (handlers of equal
// priority latest registered first). Created by the first handler, kept until the
// program ends. Once the application is about to quit it registers nothing, emits nothing
// and reports no handler for any action, so handlers destroyed at shutdown cost nothing.
// GUI thread only.
class ActionHandlers : public QObject
{
    Q_OBJECT

public:
    static ActionHandlers *instance();

    bool isQuitting() const { return m_quitting; }

    void add(ActionHandler *handler);
    void remove(ActionHandler *handler);

    // The first enabled handler of the action; null for a null action or while quitting.
    ActionHandler *activeHandler(const QObject *action) const;
    // Every enabled handler of the action, in registry order; empty while quitting.
    QList<ActionHandler *> enabledHandlers(const QObject *action) const;

signals:
    void handlerAvailabilityChanged(QObject *action, ActionHandler *handler);
    void handlerCheckedChanged(QObject *action, ActionHandler *handler);
    void handlerDownChanged(QObject *action, ActionHandler *handler);

private:
    ActionHandlers();
    // Inserts handler where the order puts it.
    void placeHandler(ActionHandler *handler);
    void announceAvailability(ActionHandler *handler);

    bool m_quitting = false;
    QList<ActionHandler *> m_handlers;
    QHash<const ActionHandler *, quint64> m_registrations;
    quint64 m_registrationCount = 0;
};
