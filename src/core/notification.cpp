/*
 * Holds the state of one notification and carries it from shown to closed. setActive is the hub:
 * it lists the object in the manager or unlists it, drives the timer and emits the signals. Timer
 * expiry and clicks end in close, which is setActive(false), so they share one path. Native code
 * gets an object that is already active from post.
 */
#include "notification.h"

#include "notificationmanager.h"

#include <QTimerEvent>

Notification::Notification(QObject *parent)
    : QObject(parent)
{
}

// Unlisting here keeps a dangling pointer out of the manager's list. An active notification that
// is destroyed emits no dismissed.
Notification::~Notification()
{
    m_autoCloseTimer.stop();
    // No manager is made just to unlist a notification.
    if (NotificationManager *manager = NotificationManager::current())
        manager->removeNotification(this);
}

Notification *Notification::qmlAttachedProperties(QObject *object)
{
    return new Notification(object);
}

Notification *Notification::post(QObject *parent, const QString &title, const QString &text)
{
    auto *notification = new Notification(parent);
    // deleteLater waits for the event loop, so setActive can finish its work after emitting
    // dismissed; a direct delete would destroy the object in the middle of it.
    connect(notification, &Notification::dismissed, notification, &QObject::deleteLater);
    notification->setTitle(title);
    notification->setText(text);
    // Set before activation, so that setActive starts no timer.
    notification->setAutoClose(false);
    notification->setActive(true);
    return notification;
}

void Notification::setTitle(const QString &value)
{
    if (m_title == value)
        return;
    m_title = value;
    emit titleChanged();
}

void Notification::setText(const QString &value)
{
    if (m_text == value)
        return;
    m_text = value;
    emit textChanged();
}

void Notification::setColor(const QColor &value)
{
    if (m_color == value)
        return;
    m_color = value;
    emit colorChanged();
}

void Notification::setTextColor(const QColor &value)
{
    if (m_textColor == value)
        return;
    m_textColor = value;
    emit textColorChanged();
}

void Notification::setImage(const QUrl &value)
{
    if (m_image == value)
        return;
    m_image = value;
    emit imageChanged();
}

void Notification::setActive(bool value)
{
    if (m_active == value)
        return;
    // Stored before anything is listed or emitted: a handler that deactivates again returns at the
    // check above, so dismissed is not repeated.
    m_active = value;

    if (value) {
        NotificationManager::instance()->addNotification(this);
        if (m_autoClose && m_buttons.isEmpty())
            m_autoCloseTimer.start(m_autoCloseDelay, this);
    } else {
        if (NotificationManager *manager = NotificationManager::current())
            manager->removeNotification(this);
        emit dismissed();
        m_autoCloseTimer.stop();
    }

    emit activeChanged();
}

void Notification::setAutoClose(bool value)
{
    if (m_autoClose == value)
        return;
    m_autoClose = value;
    if (m_active)
        m_autoCloseTimer.start(m_autoCloseDelay, this);
    else
        m_autoCloseTimer.stop();
    emit autoCloseChanged();
}

void Notification::setAutoCloseDelay(int value)
{
    if (m_autoCloseDelay == value)
        return;
    m_autoCloseDelay = value;
    // With 1500 of 2000 ms gone, a new delay of 3000 closes it 3000 ms from now, not 1500.
    if (m_autoCloseTimer.isActive())
        m_autoCloseTimer.start(m_autoCloseDelay, this);
    emit autoCloseDelayChanged();
}

void Notification::setCloseOnButtonClick(bool value)
{
    if (m_closeOnButtonClick == value)
        return;
    m_closeOnButtonClick = value;
    emit closeOnButtonClickChanged();
}

// Leaves a running timer alone: activation is what looks at the buttons, so they must be set
// before it to hold off the auto-close.
void Notification::setButtons(const QStringList &value)
{
    if (m_buttons == value)
        return;
    m_buttons = value;
    emit buttonsChanged();
}

void Notification::notifyButtonClick(int index)
{
    if (!m_active || index < 0 || index >= m_buttons.size())
        return;
    // Announced before closing, so a handler still finds the notification active and listed.
    emit buttonClicked(index);
    // A handler may have closed it already.
    if (m_closeOnButtonClick && m_active)
        close();
}

void Notification::notifyImageClick()
{
    if (m_image.isEmpty())
        return;
    emit imageClicked();
    if (m_closeOnButtonClick && m_active)
        close();
}

void Notification::timerEvent(QTimerEvent *event)
{
    // A timer keeps its id after it fired, and a restart may be given that id again: an event
    // posted before the restart belongs to no running timer.
    if (event->timerId() != m_autoCloseTimer.timerId() || m_autoCloseTimer.isActive()) {
        QObject::timerEvent(event);
        return;
    }
    m_autoCloseTimer.stop();
    if (m_active && m_autoClose)
        close();
}

void Notification::close()
{
    setActive(false);
}

#include "moc_notification.cpp"
