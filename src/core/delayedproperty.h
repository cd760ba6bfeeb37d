#pragma once

#include "core/execlatertimer.h"

#include <QBasicTimer>
#include <QObject>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The attached form, DelayedProperty.watch / DelayedProperty.value on any QML object: what
// is written to watch becomes value after delay milliseconds (100 by default) without a
// further change. While watch keeps changing, value shows initial when that is valid.
class DelayedPropertyAttached : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit DelayedPropertyAttached(QObject *parent = nullptr);
    ~DelayedPropertyAttached() override;

    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    void setName(const QString &value);
    QString name() const { return m_name; }

    // set is another name of watch.
    Q_PROPERTY(QVariant set READ watch WRITE setWatch NOTIFY watchChanged)
    Q_PROPERTY(QVariant watch READ watch WRITE setWatch NOTIFY watchChanged)
    void setWatch(const QVariant &value);
    QVariant watch() const { return m_watch; }

    Q_PROPERTY(int delay READ delay WRITE setDelay NOTIFY delayChanged)
    void setDelay(int value);
    int delay() const { return m_delay; }

    Q_PROPERTY(QVariant initial READ initial WRITE setInitial NOTIFY initialChanged)
    void setInitial(const QVariant &value);
    QVariant initial() const { return m_initial; }

    // get is another name of value.
    Q_PROPERTY(QVariant value READ value NOTIFY valueChanged)
    Q_PROPERTY(QVariant get READ value NOTIFY valueChanged)
    QVariant value() const { return m_value; }

signals:
    void nameChanged();
    void watchChanged();
    void delayChanged();
    void initialChanged();
    void valueChanged();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QString m_name;
    int m_delay = 100;
    QVariant m_watch;
    QVariant m_value;
    QVariant m_initial;
    QBasicTimer m_timer;
};

// An invisible item that passes a value on once it has settled: what is written to set
// becomes get after delay milliseconds (0..9999) without a further change, and only while
// the item is enabled; enabling it lets get catch up after the delay. initial, which can be
// set once, is what get starts with. GUI thread only.
class DelayedProperty : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    QML_ATTACHED(DelayedPropertyAttached)

public:
    explicit DelayedProperty(QQuickItem *parent = nullptr);
    ~DelayedProperty() override;

    static DelayedPropertyAttached *qmlAttachedProperties(QObject *object);

    // A label; it names the timer.
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    void setName(const QString &value);
    QString name() const { return m_name; }

    Q_PROPERTY(QVariant set READ set WRITE setSet NOTIFY setChanged)
    void setSet(const QVariant &value);
    QVariant set() const { return m_set; }

    Q_PROPERTY(QVariant get READ get NOTIFY getChanged)
    QVariant get() const { return m_get; }

    Q_PROPERTY(QVariant initial READ initial WRITE setInitial NOTIFY initialChanged)
    void setInitial(const QVariant &value);
    QVariant initial() const { return m_initial; }

    Q_PROPERTY(int delay READ delay WRITE setDelay NOTIFY delayChanged)
    void setDelay(int value);
    int delay() const { return m_delay; }

signals:
    void nameChanged();
    void setChanged();
    void getChanged();
    void initialChanged();
    void delayChanged();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void restartTimer();

    int m_delay = 0;
    QString m_name;
    QVariant m_set;
    QVariant m_get;
    QVariant m_initial;
    ExecLaterTimer m_timer { QStringLiteral("DelayedProperty.m_timer") };
};
