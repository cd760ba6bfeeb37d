#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

class Notification;

// The application-wide list of the notifications that are active, in the order in which they
// became active (role "notificiation"). It does not own them: a notification lists and
// unlists itself, also when destroyed. A child of the application object. GUI thread only.
class NotificationManager : public QAbstractListModel
{
    Q_OBJECT
    QML_NAMED_ELEMENT(QueldaNotifications)
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    // The current manager, made as a child of the application object when there is none.
    static NotificationManager *instance();

    // Becomes the current manager until it is destroyed.
    explicit NotificationManager(QObject *parent = nullptr);
    ~NotificationManager() override;

    enum Roles { NotificationRole = Qt::UserRole };

    Q_PROPERTY(int count READ count NOTIFY countChanged)
    int count() const { return int(m_notifications.size()); }

    // Null outside 0..count-1.
    Q_INVOKABLE Notification *notificationAt(int row) const;
    // Deactivates the notification of that row; nothing outside 0..count-1.
    Q_INVOKABLE void dismissNotification(int row);

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    friend class Notification;

    // The current manager without making one.
    static NotificationManager *current() { return s_instance; }
    void addNotification(Notification *notification);
    void removeNotification(Notification *notification);

    QList<Notification *> m_notifications;
    static NotificationManager *s_instance;
};
