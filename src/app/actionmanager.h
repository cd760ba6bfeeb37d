#pragma once

#include "app/shortcutoverrides.h"
#include "core/qobjectlistmodel.h"

#include <QAbstractListModel>
#include <QKeySequence>
#include <QPointer>
#include <QQmlListProperty>
#include <QtQml/qqmlregistration.h>

class ActionManager;
class QTimer;

// Attached to any QML object as ActionManager.*. On an action, setting target moves the
// action from its old group to the new one (how actions made by instantiators join a
// group); on any object it offers the process-wide lookups. Lives as long as the object.
class ActionManagerAttached : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit ActionManagerAttached(QObject *parent = nullptr);
    ~ActionManagerAttached() override;

    Q_PROPERTY(ActionManager *target READ target WRITE setTarget NOTIFY targetChanged)
    void setTarget(ActionManager *value);
    ActionManager *target() const { return m_target; }

    // The first group of the process with this objectName, or null.
    Q_INVOKABLE ActionManager *find(const QString &name) const;

    // The first action of any group whose shortcut is this text, or null.
    Q_INVOKABLE QObject *findActionForShortcut(const QString &shortcut) const;

    // Moves these groups, in this order, to where the first of them stands in the process
    // order. QML makes groups declared as property values in reverse, yet the order decides
    // which action a shortcut conflict names and how lists of groups read.
    Q_INVOKABLE void arrange(const QList<QObject *> &groups) const;

signals:
    void targetChanged();

private:
    QObject *m_action = nullptr;
    QPointer<ActionManager> m_target;
};

// One group of actions ("File", "Format"...): a list model of QtQuick Controls actions,
// ordered by their optional "sortOrder" property (stable, missing counts as 0). The group
// points to its actions and never owns them; a destroyed action leaves the group.
// Every group filters the application's key events so that an enabled action's shortcut wins
// over the focused item, and keeps the user's shortcut overrides of its actions in
// "shortcuts/<objectName>.json" beside the settings file. GUI thread only.
class ActionManager : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_ATTACHED(ActionManagerAttached)
    Q_CLASSINFO("DefaultProperty", "actions")

public:
    explicit ActionManager(QObject *parent = nullptr);
    ~ActionManager() override;

    static ActionManagerAttached *qmlAttachedProperties(QObject *object);

    // Every group of the process, in order of construction. Lives until the program ends.
    static QObjectListModel<ActionManager *> *managers();

    // The first group of the process holding the action; null when none does.
    static ActionManager *managerOf(QObject *action);
    // The first group of the process with this objectName; null when none.
    static ActionManager *managerNamed(const QString &name);
    // The first action, group by group in process order, whose shortcut is this text.
    static QObject *actionForShortcut(const QString &shortcut);
    // True when the action's shortcut reads as this (non-empty) text.
    static bool shortcutMatches(QObject *action, const QString &shortcut);

    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    void setTitle(const QString &value);
    QString title() const { return m_title; }

    Q_PROPERTY(int sortOrder READ sortOrder WRITE setSortOrder NOTIFY sortOrderChanged)
    void setSortOrder(int value);
    int sortOrder() const { return m_sortOrder; }

    Q_PROPERTY(int count READ count NOTIFY countChanged)
    int count() const { return int(m_actions.size()); }

    // The actions that do not declare "visible" false, in list order.
    Q_PROPERTY(QList<QObject *> visibleActions READ visibleActions NOTIFY visibleActionsChanged)
    QList<QObject *> visibleActions() const;

    // The actions shown by native menus: "nativeVisible" when declared, else "visible" when
    // declared, else all.
    Q_PROPERTY(QList<QObject *> nativelyVisibleActions READ nativelyVisibleActions NOTIFY
            nativelyVisibleActionsChanged)
    QList<QObject *> nativelyVisibleActions() const;

    Q_PROPERTY(QQmlListProperty<QObject> actions READ actionsList)
    QQmlListProperty<QObject> actionsList();

    Q_INVOKABLE ActionManager *findManager(QObject *action) const { return managerOf(action); }
    // False for null, a non-action or an action already in the group.
    Q_INVOKABLE bool add(QObject *action);
    Q_INVOKABLE bool remove(QObject *action);
    Q_INVOKABLE bool contains(QObject *action) const { return m_actions.contains(action); }
    Q_INVOKABLE QObject *at(int index) const;
    Q_INVOKABLE QObject *find(const QString &actionName) const;
    Q_INVOKABLE QObject *findByShortcut(const QString &shortcut) const;
    Q_INVOKABLE QList<QObject *> actions() const { return m_actions; }

    // Path of the group's shortcut override file; empty without an objectName.
    QString shortcutOverridesFilePath() const;

    enum Roles { QmlActionRole = Qt::UserRole };
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void onSortOrderChanged();
    void onActionDataChanged();
    void onActionShortcutChanged(const QKeySequence &newShortcut);

signals:
    void titleChanged();
    void sortOrderChanged();
    void countChanged();
    void visibleActionsChanged();
    void nativelyVisibleActionsChanged();

private:
    void connectActionSignals(QObject *action);
    void sortNow();
    void loadShortcutOverridesLater();
    void loadShortcutOverrides();

    int m_sortOrder = 0;
    QTimer *m_sortTimer = nullptr;
    QString m_title;
    QList<QObject *> m_actions;
    ShortcutOverrides m_shortcutOverrides;
    QPointer<QTimer> m_overrideLoadTimer;
    // True once the file of the current objectName has been read: only then may the
    // destructor rewrite or delete it.
    bool m_overridesLoaded = false;
};
