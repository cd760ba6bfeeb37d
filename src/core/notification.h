#pragma once

#include "execlatertimer.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// An in-application notification, listed by the NotificationManager while it is active. QML
// items carry one as an attached object; native code posts one with post(), the raising
// object as parent.
//
// Every way of closing (active set to false, timer expiry with autoClose, a button or image
// click with closeOnButtonClick) unlists it and emits dismissed() once per activation.
// GUI thread only.
class Notification : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use as attached property.")
    QML_ATTACHED(Notification)

public:
    explicit Notification(QObject *parent = nullptr);
    ~Notification() override;

    static Notification *qmlAttachedProperties(QObject *object);

    // Shows title and text, child of parent, until the writer dismisses it; then it is
    // deleted.
    static Notification *post(QObject *parent, const QString &title, const QString &text);

    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    void setTitle(const QString &value);
    QString title() const { return m_title; }

    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    void setText(const QString &value);
    QString text() const { return m_text; }

    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    void setColor(const QColor &value);
    QColor color() const { return m_color; }

    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY textColorChanged)
    void setTextColor(const QColor &value);
    QColor textColor() const { return m_textColor; }

    Q_PROPERTY(QUrl image READ image WRITE setImage NOTIFY imageChanged)
    void setImage(const QUrl &value);
    QUrl image() const { return m_image; }

    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
    bool hasImage() const { return !m_image.isEmpty(); }

    // Listed in the manager while true. Activation starts the auto-close timer only for a
    // notification without buttons.
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    void setActive(bool value);
    bool isActive() const { return m_active; }

    // Changing it while active (re)starts the timer; expiry closes only while it is true.
    Q_PROPERTY(bool autoClose READ autoClose WRITE setAutoClose NOTIFY autoCloseChanged)
    void setAutoClose(bool value);
    bool autoClose() const { return m_autoClose; }

    // Milliseconds; a change restarts a running timer with the full new delay.
    Q_PROPERTY(
        int autoCloseDelay READ autoCloseDelay WRITE setAutoCloseDelay NOTIFY autoCloseDelayChanged)
    void setAutoCloseDelay(int value);
    int autoCloseDelay() const { return m_autoCloseDelay; }

    Q_PROPERTY(bool closeOnButtonClick READ closeOnButtonClick WRITE setCloseOnButtonClick NOTIFY
            closeOnButtonClickChanged)
    void setCloseOnButtonClick(bool value);
    bool closeOnButtonClick() const { return m_closeOnButtonClick; }

    // Button captions; a button's number is its index.
    Q_PROPERTY(QStringList buttons READ buttons WRITE setButtons NOTIFY buttonsChanged)
    void setButtons(const QStringList &value);
    QStringList buttons() const { return m_buttons; }

    Q_PROPERTY(bool hasButtons READ hasButtons NOTIFY buttonsChanged)
    bool hasButtons() const { return !m_buttons.isEmpty(); }

    // Called by the view. Clicks on an inactive notification or outside the buttons are
    // ignored; an image click is announced even while inactive.
    Q_INVOKABLE void notifyButtonClick(int index);
    Q_INVOKABLE void notifyImageClick();

signals:
    void titleChanged();
    void textChanged();
    void colorChanged();
    void textColorChanged();
    void imageChanged();
    void activeChanged();
    void autoCloseChanged();
    void autoCloseDelayChanged();
    void closeOnButtonClickChanged();
    void buttonsChanged();

    void dismissed();
    void buttonClicked(int index);
    void imageClicked();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void close();

    bool m_active = false;
    QUrl m_image;
    QColor m_color = Qt::white;
    QString m_text;
    QString m_title;
    bool m_autoClose = true;
    QColor m_textColor = Qt::black;
    int m_autoCloseDelay = 2000;
    QStringList m_buttons;
    bool m_closeOnButtonClick = true;
    ExecLaterTimer m_autoCloseTimer { QStringLiteral("Notification.m_autoCloseTimer") };
};
