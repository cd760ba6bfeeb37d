/*
 * Flattens the actions of several groups into rows of a guarded group pointer and a guarded action
 * pointer. reload() rebuilds the rows from listedManagers() and connects to each listed group,
 * whose later signals either refresh rows in place or start the shared timer of reloadLater(). The
 * signals of the process-wide group list are followed only while no groups are chosen. The rows of
 * a group must stay next to each other and in the group's order, because the in-place updates
 * compute row ranges from that.
 */
#include "app/actionsmodel.h"

#include "app/actionmanager.h"
#include "app/shortcutoverrides.h"

#include <QTimer>

#include <algorithm>

ActionsModel::ActionsModel(QObject *parent)
    : QAbstractListModel(parent)
{
    // Connected before the first reload() so that its reset is announced too. The resets in
    // reload() are what change the count here.
    connect(this, &QAbstractItemModel::modelReset, this, &ActionsModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &ActionsModel::countChanged);
    connect(this, &QAbstractItemModel::rowsInserted, this, &ActionsModel::countChanged);
    reload();
    connectProcessList();
}

ActionsModel::~ActionsModel() = default;

void ActionsModel::setActionManagers(const QList<ActionManager *> &value)
{
    // Compares with the groups still alive, since actionManagers() leaves out destroyed ones.
    if (actionManagers() == value)
        return;
    // Disconnecting first keeps the process list from being connected twice, as
    // connectProcessList() does not ask for unique connections. When groups were chosen before,
    // there is nothing to disconnect and the call has no effect.
    disconnectProcessList();
    m_actionManagers.clear();
    for (ActionManager *manager : value)
        m_actionManagers.append(manager);
    if (m_actionManagers.isEmpty())
        connectProcessList();
    emit actionManagersChanged();
    // The old rows stay until the timer fires, so a receiver of actionManagersChanged still sees
    // the previous list.
    reloadLater();
}

QList<ActionManager *> ActionsModel::actionManagers() const
{
    QList<ActionManager *> managers;
    for (const QPointer<ActionManager> &manager : m_actionManagers) {
        if (manager)
            managers.append(manager);
    }
    return managers;
}

QString ActionsModel::groupNameAt(int row) const
{
    return data(index(row, 0), GroupNameRole).toString();
}

ActionManager *ActionsModel::actionManagerAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).first.data() : nullptr;
}

QObject *ActionsModel::actionAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).second.data() : nullptr;
}

int ActionsModel::indexOfAction(QObject *action) const
{
    // Rows of destroyed actions hold null, so a search for null would otherwise match one of them.
    if (action == nullptr)
        return -1;
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).second == action)
            return row;
    }
    return -1;
}

QObject *ActionsModel::findActionForShortcut(const QString &shortcut) const
{
    return ActionManager::actionForShortcut(shortcut);
}

bool ActionsModel::restoreActionShortcut(QObject *action)
{
    // The leading :: selects the free function; without it the method would call itself.
    return ::restoreActionShortcut(action);
}

bool ActionsModel::isActionShortcutEditable(QObject *action) const
{
    return ::isActionShortcutEditable(action);
}

int ActionsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ActionsModel::data(const QModelIndex &index, int role) const
{
    if (index.parent().isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return QVariant();
    const auto &row = m_rows.at(index.row());
    switch (role) {
    case GroupNameRole:
        return row.first ? row.first->title() : QString();
    case ActionManagerRole:
        return QVariant::fromValue<QObject *>(row.first.data());
    case QmlActionRole:
        return QVariant::fromValue<QObject *>(row.second.data());
    case ShortcutIsEditableRole:
        return ::isActionShortcutEditable(row.second.data());
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> ActionsModel::roleNames() const
{
    return { { GroupNameRole, QByteArrayLiteral("groupName") },
        { ActionManagerRole, QByteArrayLiteral("actionManager") },
        { QmlActionRole, QByteArrayLiteral("qmlAction") },
        { ShortcutIsEditableRole, QByteArrayLiteral("shortcutIsEditable") } };
}

QList<ActionManager *> ActionsModel::listedManagers() const
{
    // Tests the stored list and not the live groups: when every chosen group has been destroyed,
    // the result is empty and does not widen to the whole process.
    if (!m_actionManagers.isEmpty())
        return actionManagers();
    QList<ActionManager *> managers = ActionManager::managers()->list();
    // Groups with equal sortOrder and equal names keep their order from the process list. For
    // example, (1, "b"), (1, "a"), (0, "z") becomes z, a, b.
    std::stable_sort(
        managers.begin(), managers.end(), [](const ActionManager *a, const ActionManager *b) {
            if (a->sortOrder() != b->sortOrder())
                return a->sortOrder() < b->sortOrder();
            return a->objectName().localeAwareCompare(b->objectName()) < 0;
        });
    return managers;
}

void ActionsModel::reload()
{
    // Old rows are dropped in a reset of their own, so views see an empty list before the new one
    // and countChanged is emitted twice. Groups are disconnected while m_rows still names them;
    // one destroyed meanwhile reads null and is skipped.
    if (!m_rows.isEmpty()) {
        beginResetModel();
        for (const auto &row : std::as_const(m_rows)) {
            if (row.first)
                disconnect(row.first, nullptr, this, nullptr);
        }
        m_rows.clear();
        endResetModel();
    }

    beginResetModel();
    for (ActionManager *manager : listedManagers()) {
        // Unique connections matter for groups without actions: they have no row, so the loop
        // above does not disconnect them, and each reload would otherwise add another connection.
        connect(manager, &QObject::objectNameChanged, this, &ActionsModel::refreshManagerRows,
            Qt::UniqueConnection);
        connect(manager, &ActionManager::titleChanged, this, &ActionsModel::refreshManagerRows,
            Qt::UniqueConnection);
        connect(manager, &QAbstractItemModel::dataChanged, this,
            &ActionsModel::forwardManagerDataChange, Qt::UniqueConnection);
        connect(manager, &QAbstractItemModel::modelReset, this, &ActionsModel::reloadLater,
            Qt::UniqueConnection);
        // Works although the rows still exist at this signal, because the reload is delayed. A
        // direct reload() would list the rows about to go.
        connect(manager, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &ActionsModel::reloadLater, Qt::UniqueConnection);
        connect(manager, &QAbstractItemModel::rowsInserted, this, &ActionsModel::reloadLater,
            Qt::UniqueConnection);
        // A chosen group leaves no row in the process list to announce its end.
        connect(
            manager, &QObject::destroyed, this, &ActionsModel::reloadLater, Qt::UniqueConnection);
        // A group without actions adds no row but stays connected, so its first inserted action
        // brings it into the list.
        for (QObject *action : manager->actions())
            m_rows.append({ manager, action });
    }
    endResetModel();
}

void ActionsModel::reloadLater()
{
    if (m_reloadTimer == nullptr) {
        m_reloadTimer = new QTimer(this);
        m_reloadTimer->setInterval(500);
        m_reloadTimer->setSingleShot(true);
        connect(m_reloadTimer, &QTimer::timeout, this, &ActionsModel::reload);
    }
    // Starting a running timer restarts it: changes at 0, 300 and 600 ms lead to one reload at
    // 1100 ms.
    m_reloadTimer->start();
}

// Must run as a slot, since the group is taken from sender(). A group's rows are contiguous, so
// the scan stops at the first foreign row after them: with three rows of one group before two of
// another, a new title of the second refreshes rows 3 to 4. Rows are not sorted again here, even
// when the name changes.
void ActionsModel::refreshManagerRows()
{
    const QObject *manager = sender();
    int first = -1;
    int last = -1;
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).first == manager) {
            if (first < 0)
                first = row;
            last = row;
        } else if (first >= 0) {
            break;
        }
    }
    if (first >= 0)
        emit dataChanged(index(first, 0), index(last, 0));
}

void ActionsModel::forwardManagerDataChange(
    const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    auto *manager = qobject_cast<ActionManager *>(sender());
    if (manager == nullptr || !topLeft.isValid() || !bottomRight.isValid())
        return;

    // Checks that each changed row is already listed with the same action. If not, this list lags
    // behind the group, offsets into it would point at wrong rows, and a full reload is requested
    // instead.
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const QObject *action = manager->at(row);
        const bool listed = std::any_of(m_rows.cbegin(), m_rows.cend(),
            [&](const auto &r) { return r.first == manager && r.second == action; });
        if (!listed) {
            reloadLater();
            return;
        }
    }

    const auto firstRow = std::find_if(
        m_rows.cbegin(), m_rows.cend(), [&](const auto &r) { return r.first == manager; });
    if (firstRow == m_rows.cend()) {
        reloadLater();
        return;
    }
    // Turns group rows into list rows: for a group that starts at row 3, a change of its rows 1 to
    // 2 is announced as 4 to 5. No roles are passed, which tells views that any role may have
    // changed.
    const int base = int(firstRow - m_rows.cbegin());
    emit dataChanged(index(base + topLeft.row(), 0), index(base + bottomRight.row(), 0));
}

// Call it only while disconnected, as a second call would double each connection.
void ActionsModel::connectProcessList()
{
    auto *managers = ActionManager::managers();
    connect(managers, &QAbstractItemModel::modelReset, this, &ActionsModel::reloadLater);
    connect(managers, &QAbstractItemModel::rowsRemoved, this, &ActionsModel::reloadLater);
    connect(managers, &QAbstractItemModel::rowsInserted, this, &ActionsModel::reloadLater);
}

void ActionsModel::disconnectProcessList()
{
    auto *managers = ActionManager::managers();
    disconnect(managers, &QAbstractItemModel::modelReset, this, &ActionsModel::reloadLater);
    disconnect(managers, &QAbstractItemModel::rowsRemoved, this, &ActionsModel::reloadLater);
    disconnect(managers, &QAbstractItemModel::rowsInserted, this, &ActionsModel::reloadLater);
}

#include "moc_actionsmodel.cpp"
