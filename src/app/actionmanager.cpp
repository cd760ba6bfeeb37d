/*
 * Keeps actions in groups that act as sorted list models, and turns key presses sent through the
 * application into the shortcuts of those actions. The groups enter themselves in one process-wide
 * list, which the static lookups walk in order. Joining a group wires the action's change signals
 * to it, so a new sort order leads to a deferred re-sort and other changes to dataChanged on the
 * action's row. Joining or renaming also restarts a delayed read of the shortcut override file.
 * Later edits are recorded in memory, and the destructor writes them out if that read has
 * happened.
 */
#include "app/actionmanager.h"

#include "app/actionproperties.h"
#include "app/textchordfilter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMap>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QTimer>

#include <algorithm>

namespace {

// An action that declares no readable sort order counts as 0, and so does a value that does not
// convert to an int.
int actionSortOrder(const QObject *action)
{
    const QMetaProperty property = declaredActionProperty(action, ActionProperty::sortOrder);
    if (!property.isValid() || !property.isReadable())
        return 0;
    return property.read(action).toInt();
}

// Stable: actions with equal sortOrder keep their relative order.
QList<QObject *> sortedBySortOrder(const QList<QObject *> &actions)
{
    // QMap iterates its keys in ascending order, so joining the buckets yields the sorted list,
    // and appending within a bucket keeps ties in place. Actions A, B, C, D with orders 2, 0, 2, 1
    // come out as B, D, A, C.
    QMap<int, QList<QObject *>> buckets;
    for (QObject *action : actions)
        buckets[actionSortOrder(action)].append(action);
    QList<QObject *> sorted;
    sorted.reserve(actions.size());
    for (const QList<QObject *> &bucket : std::as_const(buckets))
        sorted += bucket;
    return sorted;
}

// A property whose changes are worth following: any that announces them. A QML readonly
// property bound to live state changes as much as a writable one.
bool followsActionProperty(const QObject *action, const char *name)
{
    const QMetaProperty property = declaredActionProperty(action, name);
    return property.isValid() && property.isReadable() && !property.isConstant()
        && property.hasNotifySignal();
}

// Keys that only modify or lock, and keys Qt cannot name, are no shortcut on their own, so the
// event filter lets them through before doing any lookup.
bool actionFilterIgnoresKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_unknown:
        return true;
    default:
        return false;
    }
}

// The same keys with the other of the two Enter keys: a shortcut that names one is kept on the
// other too (laptops have no keypad Enter). Empty for any other key.
QString otherEnterShortcut(QKeyCombination combination)
{
    Qt::Key other;
    if (combination.key() == Qt::Key_Return)
        other = Qt::Key_Enter;
    else if (combination.key() == Qt::Key_Enter)
        other = Qt::Key_Return;
    else
        return QString();
    // The keypad Enter comes with the keypad modifier, which no shortcut names.
    const Qt::KeyboardModifiers modifiers
        = combination.keyboardModifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    // Portable text, the same form the event filter looks up first. Ctrl+Return comes back as
    // "Ctrl+Enter", and Ctrl with the keypad Enter as "Ctrl+Return".
    return QKeySequence(QKeyCombination(modifiers, other)).toString(QKeySequence::PortableText);
}

} // namespace

// On an object that is not an action m_action stays null. Setting target there still stores it and
// emits targetChanged, but add() refuses the null and no group changes.
ActionManagerAttached::ActionManagerAttached(QObject *parent)
    : QObject(parent)
    , m_action(isQuickAction(parent) ? parent : nullptr)
{
}

ActionManagerAttached::~ActionManagerAttached() = default;

// Leaves the old group before joining the new one, so the action is not in both at once. m_target
// is a QPointer: if the old group has been destroyed it reads as null and there is nothing to
// leave.
void ActionManagerAttached::setTarget(ActionManager *value)
{
    if (m_target == value)
        return;
    if (m_target)
        m_target->remove(m_action);
    m_target = value;
    if (m_target)
        m_target->add(m_action);
    emit targetChanged();
}

ActionManager *ActionManagerAttached::find(const QString &name) const
{
    return ActionManager::managerNamed(name);
}

QObject *ActionManagerAttached::findActionForShortcut(const QString &shortcut) const
{
    return ActionManager::actionForShortcut(shortcut);
}

// Takes the named groups out of the process list and puts them back together at the lowest row
// that one of them held. With X, C, B, A in the list and A, B, C asked for, that row is 1 and the
// result is X, A, B, C.
void ActionManagerAttached::arrange(const QList<QObject *> &groups) const
{
    QObjectListModel<ActionManager *> *all = ActionManager::managers();
    QList<ActionManager *> ordered;
    int at = all->size();
    for (QObject *object : groups) {
        auto *manager = qobject_cast<ActionManager *>(object);
        // Objects that are not in the process list and repeated groups are skipped, so each group
        // is removed and inserted once.
        const int index = all->indexOf(manager);
        if (index < 0 || ordered.contains(manager))
            continue;
        ordered.append(manager);
        at = qMin(at, index);
    }
    // Nothing before the first of them moves, so it keeps its row.
    for (ActionManager *manager : std::as_const(ordered))
        all->remove(manager);
    // The row is still valid after the removals, because no removed group stood before it.
    for (int i = 0; i < ordered.size(); ++i)
        all->insert(at + i, ordered.at(i));
}

// Construction alone makes the group known to the static lookups and starts its key filtering;
// without an application object it filters nothing.
ActionManager::ActionManager(QObject *parent)
    : QAbstractListModel(parent)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
    managers()->append(this);

    // The row count has no signal of its own in the model, so it is derived from the model's
    // signals. The two visible lists are chained to it in turn, as they depend on which actions
    // are present.
    connect(this, &QAbstractItemModel::modelReset, this, &ActionManager::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &ActionManager::countChanged);
    connect(this, &QAbstractItemModel::rowsInserted, this, &ActionManager::countChanged);
    connect(this, &ActionManager::countChanged, this, &ActionManager::visibleActionsChanged);
    connect(
        this, &ActionManager::countChanged, this, &ActionManager::nativelyVisibleActionsChanged);
    connect(this, &QObject::objectNameChanged, this, [this] {
        // Another name is another file, unread until the next load.
        m_overridesLoaded = false;
        loadShortcutOverridesLater();
    });
}

// Saving comes first, while the object name that gives the file path and the recorded overrides
// are still intact.
ActionManager::~ActionManager()
{
    // A group closed before its first load knows nothing of the file: keep it for next time.
    if (m_overridesLoaded)
        m_shortcutOverrides.save(shortcutOverridesFilePath());
    managers()->remove(this);
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
    // The actions are not owned and may outlive the group, so they are disconnected rather than
    // deleted. Destroyed ones have already left the list through remove(), which keeps these
    // pointers valid.
    for (QObject *action : std::as_const(m_actions))
        disconnect(action, nullptr, this, nullptr);
}

// The attached object is a child of the object it is attached to, which therefore deletes it.
ActionManagerAttached *ActionManager::qmlAttachedProperties(QObject *object)
{
    return new ActionManagerAttached(object);
}

QObjectListModel<ActionManager *> *ActionManager::managers()
{
    // Allocated once and never deleted, so a group destroyed late in shutdown can still take
    // itself out of the list.
    static QObjectListModel<ActionManager *> *const list = new QObjectListModel<ActionManager *>;
    return list;
}

ActionManager *ActionManager::managerOf(QObject *action)
{
    if (action == nullptr)
        return nullptr;
    for (ActionManager *manager : managers()->list()) {
        if (manager->contains(action))
            return manager;
    }
    return nullptr;
}

ActionManager *ActionManager::managerNamed(const QString &name)
{
    for (ActionManager *manager : managers()->list()) {
        if (manager->objectName() == name)
            return manager;
    }
    return nullptr;
}

// Process order decides between groups and list order within a group when several actions share a
// shortcut. Disabled actions are found too.
QObject *ActionManager::actionForShortcut(const QString &shortcut)
{
    if (shortcut.isEmpty())
        return nullptr;
    for (ActionManager *manager : managers()->list()) {
        if (QObject *action = manager->findByShortcut(shortcut))
            return action;
    }
    return nullptr;
}

// The comparison is of exact text, so "ctrl+s" does not match "Ctrl+S". Callers should pass text
// in the form that QKeySequence produces.
bool ActionManager::shortcutMatches(QObject *action, const QString &shortcut)
{
    if (shortcut.isEmpty())
        return false;
    const QVariant value = readActionProperty(action, ActionProperty::shortcut);
    if (!value.isValid())
        return false;
    if (value.canConvert<QString>())
        return value.toString() == shortcut;
    if (value.canConvert<QKeySequence>()) {
        const QKeySequence sequence = value.value<QKeySequence>();
        return sequence.toString(QKeySequence::PortableText) == shortcut
            || sequence.toString(QKeySequence::NativeText) == shortcut;
    }
    return false;
}

void ActionManager::setTitle(const QString &value)
{
    if (m_title == value)
        return;
    m_title = value;
    emit titleChanged();
}

void ActionManager::setSortOrder(int value)
{
    if (m_sortOrder == value)
        return;
    m_sortOrder = value;
    emit sortOrderChanged();
}

QList<QObject *> ActionManager::visibleActions() const
{
    QList<QObject *> visible;
    for (QObject *action : m_actions) {
        // An invalid variant means the action does not declare the property, which counts as
        // visible; only a declared false hides it.
        const QVariant declared = declaredActionBool(action, ActionProperty::visible);
        if (!declared.isValid() || declared.toBool())
            visible.append(action);
    }
    return visible;
}

QList<QObject *> ActionManager::nativelyVisibleActions() const
{
    QList<QObject *> visible;
    for (QObject *action : m_actions) {
        // The native setting wins over the general one when both are declared: an action with
        // visible false and nativeVisible true is listed here but not in visibleActions().
        QVariant declared = declaredActionBool(action, ActionProperty::nativeVisible);
        if (!declared.isValid())
            declared = declaredActionBool(action, ActionProperty::visible);
        if (!declared.isValid() || declared.toBool())
            visible.append(action);
    }
    return visible;
}

// Lets QML declare actions as children of the group. Appending goes through add(), so objects that
// are not actions and duplicates are dropped, and the count can be lower than the number declared.
QQmlListProperty<QObject> ActionManager::actionsList()
{
    return QQmlListProperty<QObject>(
        this, nullptr,
        [](QQmlListProperty<QObject> *list, QObject *action) {
            static_cast<ActionManager *>(list->object)->add(action);
        },
        [](QQmlListProperty<QObject> *list) -> qsizetype {
            return static_cast<ActionManager *>(list->object)->count();
        },
        [](QQmlListProperty<QObject> *list, qsizetype index) -> QObject * {
            return static_cast<ActionManager *>(list->object)->at(int(index));
        },
        [](QQmlListProperty<QObject> *list) {
            auto *manager = static_cast<ActionManager *>(list->object);
            // Goes through remove() one action at a time, so each is disconnected and its row
            // removal is announced to the views.
            while (!manager->m_actions.isEmpty())
                manager->remove(manager->m_actions.first());
        });
}

// The row has to be known before beginInsertRows, so the sorted list is built aside first. A new
// action goes behind those of equal order: joining actions with orders 0, 0, 5 with an order of 0
// gives row 2.
bool ActionManager::add(QObject *action)
{
    if (action == nullptr || m_actions.contains(action) || !isQuickAction(action))
        return false;

    // A destroyed action takes itself out of the list, so no dangling pointer stays in m_actions.
    connect(action, &QObject::destroyed, this, &ActionManager::remove);
    connectActionSignals(action);

    QList<QObject *> actions = m_actions;
    actions.append(action);
    actions = sortedBySortOrder(actions);
    const int row = int(actions.indexOf(action));

    beginInsertRows(QModelIndex(), row, row);
    m_actions = actions;
    endInsertRows();

    loadShortcutOverridesLater();
    return true;
}

// Optional properties are connected only where the action declares them with a change signal.
// Text, icon and shortcut belong to the Controls action type itself and are connected without that
// check.
void ActionManager::connectActionSignals(QObject *action)
{
    if (followsActionProperty(action, ActionProperty::sortOrder))
        connectActionSignal(action, "sortOrderChanged()", this, "onSortOrderChanged()");
    if (followsActionProperty(action, ActionProperty::visible)) {
        connectActionSignal(action, "visibleChanged()", this, "onActionDataChanged()");
        connectActionSignal(action, "visibleChanged()", this, "visibleActionsChanged()");
        // Native visibility falls back to this property when an action declares no native one, so
        // that list has to be announced as well.
        connectActionSignal(action, "visibleChanged()", this, "nativelyVisibleActionsChanged()");
    }
    if (followsActionProperty(action, ActionProperty::nativeVisible)) {
        connectActionSignal(action, "nativeVisibleChanged()", this, "onActionDataChanged()");
        connectActionSignal(
            action, "nativeVisibleChanged()", this, "nativelyVisibleActionsChanged()");
    }
    if (followsActionProperty(action, ActionProperty::tooltip))
        connectActionSignal(action, "tooltipChanged()", this, "onActionDataChanged()");
    if (followsActionProperty(action, ActionProperty::keywords))
        connectActionSignal(action, "keywordsChanged()", this, "onActionDataChanged()");

    connectActionSignal(action, "textChanged(QString)", this, "onActionDataChanged()");
    connectActionSignal(action, "iconChanged(QQuickIcon)", this, "onActionDataChanged()");
    connectActionSignal(
        action, "shortcutChanged(QKeySequence)", this, "onActionShortcutChanged(QKeySequence)");
}

bool ActionManager::remove(QObject *action)
{
    // Also reached from an action's destroyed(): compare addresses only.
    const int row = int(m_actions.indexOf(action));
    if (action == nullptr || row < 0)
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    m_actions.removeAt(row);
    // Drops all connections from the action to this group, destroyed() included, so that it can
    // later join another group without reporting here.
    disconnect(action, nullptr, this, nullptr);
    endRemoveRows();
    return true;
}

QObject *ActionManager::at(int index) const
{
    return index >= 0 && index < m_actions.size() ? m_actions.at(index) : nullptr;
}

QObject *ActionManager::find(const QString &actionName) const
{
    for (QObject *action : m_actions) {
        if (action->objectName() == actionName)
            return action;
    }
    return nullptr;
}

QObject *ActionManager::findByShortcut(const QString &shortcut) const
{
    if (shortcut.isEmpty())
        return nullptr;
    for (QObject *action : m_actions) {
        if (shortcutMatches(action, shortcut))
            return action;
    }
    return nullptr;
}

QString ActionManager::shortcutOverridesFilePath() const
{
    return ShortcutOverrides::filePath(objectName());
}

int ActionManager::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_actions.size());
}

QVariant ActionManager::data(const QModelIndex &index, int role) const
{
    if (role != QmlActionRole || index.parent().isValid() || index.row() < 0
        || index.row() >= m_actions.size())
        return QVariant();
    // The single role hands out the action itself, and delegates read text, icon and the rest from
    // it.
    return QVariant::fromValue<QObject *>(m_actions.at(index.row()));
}

QHash<int, QByteArray> ActionManager::roleNames() const
{
    return { { QmlActionRole, QByteArrayLiteral("qmlAction") } };
}

// Sees the key events of the whole application. Consuming ShortcutOverride keeps the focused item
// from claiming the key before Qt's shortcut handling gets it; consuming KeyPress keeps the item
// from acting on it. Returning false lets the event go on.
bool ActionManager::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QAbstractListModel::eventFilter(watched, event);
    if (m_actions.contains(watched) || isQuickAction(watched))
        return false;

    const auto *keyEvent = static_cast<QKeyEvent *>(event);
    const QKeyCombination combination = keyEvent->keyCombination();
    if (actionFilterIgnoresKey(combination.key()))
        return false;
    // An editing key that focused text takes for itself (deleting the word before the
    // cursor) goes on to it, whichever object the event is sent to first.
    if (TextChordFilter::focusClaimsKey(keyEvent))
        return false;
    // A plain key that types text belongs to the focused item, whatever an action claims.
    if ((combination.keyboardModifiers() & Qt::KeyboardModifierMask) == 0
        && !keyEvent->text().isEmpty())
        return false;

    // Shift and the keypad modifier count as modifiers in the test above. A plain X has already
    // gone to the focused item, while Ctrl+X, Shift+X and a plain F5, which types no text, get
    // here.
    const QString shortcut = QKeySequence(combination).toString(QKeySequence::PortableText);
    QObject *action = findByShortcut(shortcut);
    // No key map entry serves the other Enter key: its press triggers the action here.
    const bool otherEnter = action == nullptr;
    // For keys other than the two Enters the alternative text is empty, and findByShortcut()
    // returns null for it.
    if (otherEnter)
        action = findByShortcut(otherEnterShortcut(combination));
    // A disabled action does not consume the key, which then goes on to the focused item.
    if (action != nullptr && readActionProperty(action, ActionProperty::enabled).toBool()) {
        // One press can arrive as ShortcutOverride and then as KeyPress. Both are consumed, but
        // triggering on the second alone runs the action once.
        if (otherEnter && event->type() == QEvent::KeyPress)
            QMetaObject::invokeMethod(action, "trigger");
        return true;
    }
    return QAbstractListModel::eventFilter(watched, event);
}

// The zero-interval timer waits for the event loop, so a binding that changes the order of many
// actions in one go causes one sort instead of one per action.
void ActionManager::onSortOrderChanged()
{
    if (m_sortTimer == nullptr) {
        m_sortTimer = new QTimer(this);
        m_sortTimer->setInterval(0);
        m_sortTimer->setSingleShot(true);
        connect(m_sortTimer, &QTimer::timeout, this, &ActionManager::sortNow);
    }
    m_sortTimer->start();
}

void ActionManager::sortNow()
{
    // Rows may move anywhere, so the model is reset rather than reporting moves. The reset also
    // emits countChanged, and with it the visible list signals, whose order may have changed.
    beginResetModel();
    m_actions = sortedBySortOrder(m_actions);
    endResetModel();
}

void ActionManager::onActionDataChanged()
{
    // Relies on sender(), so it works only as a slot of an action's signal; in a direct call from
    // ordinary code there is no sender, no row is found and nothing is emitted.
    const int row = int(m_actions.indexOf(sender()));
    if (row < 0)
        return;
    const QModelIndex changed = index(row, 0);
    emit dataChanged(changed, changed);
}

void ActionManager::onActionShortcutChanged(const QKeySequence &newShortcut)
{
    QObject *action = sender();
    if (!m_actions.contains(action) || !isActionShortcutEditable(action))
        return;
    // Kept in memory here; the file is written by the destructor.
    m_shortcutOverrides.record(action, newShortcut);
}

// Each call restarts the 500 ms wait, so a group filled step by step reads its file once. Actions
// joining at 0, 200 and 400 ms lead to one load at about 900 ms.
void ActionManager::loadShortcutOverridesLater()
{
    if (m_overrideLoadTimer.isNull()) {
        m_overrideLoadTimer = new QTimer(this);
        m_overrideLoadTimer->setInterval(500);
        m_overrideLoadTimer->setSingleShot(true);
        // The lambda needs its own pointer, since the member is cleared before the timer is handed
        // to deleteLater().
        QTimer *timer = m_overrideLoadTimer;
        connect(timer, &QTimer::timeout, this, [this, timer] {
            // Forgotten at once: an action that joins before the deferred deletion needs a
            // load of its own, not a restart of a timer that is about to go.
            m_overrideLoadTimer.clear();
            timer->deleteLater();
            loadShortcutOverrides();
        });
    }
    m_overrideLoadTimer->start();
}

void ActionManager::loadShortcutOverrides()
{
    // Set whatever the file holds, and cleared again when the group is renamed.
    m_overridesLoaded = true;
    // A copy, so the list being applied stays the same even if changing a shortcut makes an action
    // join or leave the group.
    const QList<QObject *> actions = m_actions;
    ShortcutOverrides::apply(shortcutOverridesFilePath(), actions);
}

#include "moc_actionmanager.cpp"
