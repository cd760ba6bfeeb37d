/*
 * Ties QML items to quick actions in both directions. Each handler enters the shared
 * ActionHandlers registry when constructed and leaves it when destroyed; in between it repeats its
 * action's toggled and triggered signals, subject to forwards(). The attached object works from
 * the action's side: it asks the registry for handlers and emits their signal itself. Triggers
 * counted on the action are a third path, which a handler takes over once it is complete and
 * enabled.
 */
#include "app/actionhandler.h"

#include "app/actionhandlers.h"
#include "app/actionmanager.h"
#include "app/actionproperties.h"

#include <QMetaEnum>

// On a parent that is not a quick action m_action stays null and nothing is connected, so
// canHandleChanged() is never emitted from here.
ActionHandlerAttached::ActionHandlerAttached(QObject *parent)
    : QObject(parent)
    , m_action(isQuickAction(parent) ? parent : nullptr)
{
    if (m_action == nullptr)
        return;
    connect(ActionHandlers::instance(), &ActionHandlers::handlerAvailabilityChanged, this,
        [this](QObject *action) {
            if (action == m_action)
                emit canHandleChanged();
        });
}

ActionHandlerAttached::~ActionHandlerAttached() = default;

ActionHandler *ActionHandlerAttached::active() const
{
    return ActionHandlers::instance()->activeHandler(m_action);
}

QList<ActionHandler *> ActionHandlerAttached::all() const
{
    return ActionHandlers::instance()->enabledHandlers(m_action);
}

bool ActionHandlerAttached::trigger()
{
    ActionHandler *handler = active();
    if (handler == nullptr)
        return false;
    // Emitted on the handler directly, not through onTriggered(), so the action's trigger method
    // has no say: TriggerNone does not hold this back.
    emit handler->triggered(m_action);
    return true;
}

bool ActionHandlerAttached::triggerAll()
{
    const QList<ActionHandler *> handlers = all();
    for (ActionHandler *handler : handlers)
        emit handler->triggered(m_action);
    return !handlers.isEmpty();
}

ActionHandler::ActionHandler(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(QQuickItem::ItemHasContents, false);
    // A count left on the action while the handler was disabled is picked up as soon as it is
    // enabled.
    connect(this, &QQuickItem::enabledChanged, this, &ActionHandler::checkTriggerCount);
    ActionHandlers::instance()->add(this);
}

ActionHandler::~ActionHandler()
{
    // The item's own destructor may still report a change of enabled state.
    disconnect(this, &QQuickItem::enabledChanged, this, &ActionHandler::checkTriggerCount);
    ActionHandlers::instance()->remove(this);
}

ActionHandlerAttached *ActionHandler::qmlAttachedProperties(QObject *object)
{
    return new ActionHandlerAttached(object);
}

void ActionHandler::setPriority(int value)
{
    if (m_priority == value)
        return;
    m_priority = value;
    emit priorityChanged();
}

void ActionHandler::setChecked(bool value)
{
    if (m_checked == value)
        return;
    m_checked = value;
    emit checkedChanged();
}

void ActionHandler::setDown(bool value)
{
    if (m_down == value)
        return;
    m_down = value;
    emit downChanged();
}

void ActionHandler::setIconSource(const QString &value)
{
    if (m_iconSource == value)
        return;
    m_iconSource = value;
    emit iconSourceChanged();
}

void ActionHandler::setTooltip(const QString &value)
{
    if (m_tooltip == value)
        return;
    m_tooltip = value;
    emit tooltipChanged();
}

void ActionHandler::setAction(QObject *value)
{
    if (m_action == value)
        return;

    if (m_action != nullptr) {
        // Announced while m_action still points to the old action, so receivers can let go of it.
        emit actionAboutToChange();
        disconnect(m_action, nullptr, this, nullptr);
    }

    // The cached property belongs to the old action's class and must not be read from another
    // object.
    m_triggerMethod = QMetaProperty();
    m_action = isQuickAction(value) ? value : nullptr;

    if (m_action != nullptr) {
        connect(m_action, &QObject::destroyed, this, &ActionHandler::onActionDestroyed);
        connectActionSignal(m_action, "toggled(QObject*)", this, "onToggled(QObject*)");
        connectActionSignal(m_action, "triggered(QObject*)", this, "onTriggered(QObject*)");
        if (declaresReadableActionProperty(m_action, ActionProperty::triggerCount, QMetaType::Int))
            connectActionSignal(m_action, "triggerCountChanged()", this, "checkTriggerCount()");
        if (declaresReadableActionProperty(m_action, ActionProperty::triggerMethod, QMetaType::Int))
            m_triggerMethod = declaredActionProperty(m_action, ActionProperty::triggerMethod);
    }

    emit actionChanged();
}

void ActionHandler::onActionDestroyed(QObject *action)
{
    // QObject's destructor emits destroyed(), when the action's own class is already gone, so the
    // pointer is only compared and cleared here.
    if (action != m_action)
        return;
    emit actionAboutToChange();
    m_action = nullptr;
    m_triggerMethod = QMetaProperty();
    emit actionChanged();
}

QObject *ActionHandler::findAction(const QString &managerName, const QString &actionName)
{
    ActionManager *manager = ActionManager::managerNamed(managerName);
    return manager != nullptr ? manager->find(actionName) : nullptr;
}

void ActionHandler::onToggled(QObject *source)
{
    if (forwards())
        emit toggled(source);
}

void ActionHandler::onTriggered(QObject *source)
{
    if (forwards())
        emit triggered(source);
}

bool ActionHandler::forwards() const
{
    if (!isEnabled())
        return false;

    // Without a readable method, or with a number that is no TriggerMethod key, every enabled
    // handler forwards.
    int method = TriggerAll;
    if (m_action != nullptr && m_triggerMethod.isValid()) {
        method = m_triggerMethod.read(m_action).toInt();
        if (!QMetaEnum::fromType<TriggerMethod>().valueToKey(method))
            method = TriggerAll;
    }

    switch (method) {
    case TriggerNone:
        return false;
    case TriggerFirst:
        // All handlers of the action receive its signal; the registry's choice lets just one of
        // them repeat it.
        return ActionHandlers::instance()->activeHandler(m_action) == this;
    default:
        return true;
    }
}

void ActionHandler::checkTriggerCount()
{
    if (m_action == nullptr || !isComponentComplete() || !isEnabled())
        return;
    const QVariant count = readActionProperty(m_action, ActionProperty::triggerCount);
    if (count.typeId() != QMetaType::Int || count.toInt() <= 0)
        return;
    emit triggerCountChanged(count.toInt());
    // A count of 3 gives one triggerCountChanged(3), then becomes 0. If this write calls the
    // method again, it reads 0 and stops, as does another handler that looks later.
    writeActionProperty(m_action, ActionProperty::triggerCount, 0);
}

void ActionHandler::componentComplete()
{
    // The base call must come first: until it has run isComponentComplete() is false and
    // checkTriggerCount() would return without delivering.
    QQuickItem::componentComplete();
    if (declaresReadableActionProperty(m_action, ActionProperty::triggerCount, QMetaType::Int))
        checkTriggerCount();
}

#include "moc_actionhandler.cpp"
