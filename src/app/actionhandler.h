#pragma once

#include <QList>
#include <QMetaProperty>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class ActionHandler;

// Attached to an action as ActionHandler.*: whether an enabled handler serves it and which
// one is in charge. Computed from the handler registry on every read.
class ActionHandlerAttached : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit ActionHandlerAttached(QObject *parent = nullptr);
    ~ActionHandlerAttached() override;

    Q_PROPERTY(bool canHandle READ canHandle NOTIFY canHandleChanged)
    bool canHandle() const { return active() != nullptr; }

    Q_PROPERTY(ActionHandler *active READ active NOTIFY canHandleChanged)
    ActionHandler *active() const;

    // Every enabled handler of the action, highest priority first.
    Q_PROPERTY(QList<ActionHandler *> all READ all NOTIFY canHandleChanged)
    QList<ActionHandler *> all() const;

    // The active handler emits triggered with the action as source; false when none.
    Q_INVOKABLE bool trigger();
    // Every enabled handler emits triggered with the action as source; false when none.
    Q_INVOKABLE bool triggerAll();

signals:
    void canHandleChanged();

private:
    QObject *m_action = nullptr;
};

// Serves one action for the view that declares it: forwards the action's triggered and
// toggled signals when the item is enabled, as the action's triggerMethod asks (all
// handlers, only the active one, none). Among the enabled handlers of an action the one of
// highest priority is active. A count left in the action's "triggerCount" by triggers that
// came before the handler existed is reported once through triggerCountChanged. Draws
// nothing.
class ActionHandler : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    QML_ATTACHED(ActionHandlerAttached)

public:
    explicit ActionHandler(QQuickItem *parent = nullptr);
    ~ActionHandler() override;

    static ActionHandlerAttached *qmlAttachedProperties(QObject *object);

    enum TriggerMethod { TriggerNone = 0, TriggerAll = 1, TriggerFirst = 2 };
    Q_ENUM(TriggerMethod)

    Q_PROPERTY(int priority READ priority WRITE setPriority NOTIFY priorityChanged)
    void setPriority(int value);
    int priority() const { return m_priority; }

    Q_PROPERTY(bool checked READ isChecked WRITE setChecked NOTIFY checkedChanged)
    void setChecked(bool value);
    bool isChecked() const { return m_checked; }

    Q_PROPERTY(bool down READ isDown WRITE setDown NOTIFY downChanged)
    void setDown(bool value);
    bool isDown() const { return m_down; }

    Q_PROPERTY(QString iconSource READ iconSource WRITE setIconSource NOTIFY iconSourceChanged)
    void setIconSource(const QString &value);
    QString iconSource() const { return m_iconSource; }

    Q_PROPERTY(QString tooltip READ tooltip WRITE setTooltip NOTIFY tooltipChanged)
    void setTooltip(const QString &value);
    QString tooltip() const { return m_tooltip; }

    // Only actions are kept; anything else is stored as null.
    Q_PROPERTY(QObject *action READ action WRITE setAction NOTIFY actionChanged)
    void setAction(QObject *value);
    QObject *action() const { return m_action; }

    // The action of that name in the group of that name; null when either is missing.
    Q_INVOKABLE static QObject *findAction(const QString &managerName, const QString &actionName);

public slots:
    void onToggled(QObject *source = nullptr);
    void onTriggered(QObject *source = nullptr);
    void checkTriggerCount();

signals:
    void priorityChanged();
    void checkedChanged();
    void downChanged();
    void iconSourceChanged();
    void tooltipChanged();
    void actionChanged();
    void actionAboutToChange();
    void toggled(QObject *source = nullptr);
    void triggered(QObject *source = nullptr);
    void triggerCountChanged(int count);

protected:
    void componentComplete() override;

private:
    bool forwards() const;
    void onActionDestroyed(QObject *action);

    int m_priority = 0;
    bool m_down = false;
    bool m_checked = false;
    QString m_iconSource;
    QString m_tooltip;
    QObject *m_action = nullptr;
    QMetaProperty m_triggerMethod;
};
