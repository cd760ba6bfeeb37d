/*
 * Publishes the active notifications to views as a flat list model and keeps track of the current
 * manager. Notification calls addNotification and removeNotification as it turns active or
 * inactive; each change is bracketed by the begin and end calls views rely on, then followed by
 * countChanged.
 */
#include "notificationmanager.h"

#include "notification.h"

#include <QCoreApplication>

NotificationManager *NotificationManager::s_instance = nullptr;

NotificationManager *NotificationManager::instance()
{
    // The constructor stores the new object in s_instance, so the result of new is not needed
    // here.
    if (s_instance == nullptr)
        new NotificationManager(QCoreApplication::instance());
    return s_instance;
}

NotificationManager::NotificationManager(QObject *parent)
    : QAbstractListModel(parent)
{
    s_instance = this;
}

NotificationManager::~NotificationManager()
{
    // A later manager may have taken over; destroying the older one must not unset it.
    if (s_instance == this)
        s_instance = nullptr;
}

Notification *NotificationManager::notificationAt(int row) const
{
    return row >= 0 && row < m_notifications.size() ? m_notifications.at(row) : nullptr;
}

void NotificationManager::dismissNotification(int row)
{
    // Deactivation calls back into removeNotification, so later rows have moved up by one when
    // this returns.
    if (Notification *notification = notificationAt(row))
        notification->setActive(false);
}

int NotificationManager::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant NotificationManager::data(const QModelIndex &index, int role) const
{
    if (role != NotificationRole || !index.isValid() || index.row() >= m_notifications.size())
        return QVariant();
    return QVariant::fromValue<QObject *>(m_notifications.at(index.row()));
}

QHash<int, QByteArray> NotificationManager::roleNames() const
{
    return { { NotificationRole, QByteArrayLiteral("notificiation") } };
}

void NotificationManager::addNotification(Notification *notification)
{
    if (notification == nullptr || m_notifications.contains(notification))
        return;
    const int row = count();
    beginInsertRows(QModelIndex(), row, row);
    m_notifications.append(notification);
    endInsertRows();
    emit countChanged();
}

// Only compares the address, so a notification's destructor can call it; one no longer listed is
// ignored.
void NotificationManager::removeNotification(Notification *notification)
{
    const int row = int(m_notifications.indexOf(notification));
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_notifications.removeAt(row);
    endRemoveRows();
    emit countChanged();
}

#include "moc_notificationmanager.cpp"
