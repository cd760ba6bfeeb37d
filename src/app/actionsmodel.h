#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class ActionManager;
class QTimer;

// One flat list of the actions of several groups: the chosen ActionManagers one after the
// other, each action of a group in the group's own order. With no groups chosen it lists
// every group of the process, by sortOrder, then objectName. Changes in the groups' rows
// rebuild the whole list 500 ms after the last of them; until then a row whose action or
// group was destroyed reads null. Text and name changes update rows in place.
class ActionsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ActionsModel(QObject *parent = nullptr);
    ~ActionsModel() override;

    enum Roles {
        GroupNameRole = 0,
        ActionManagerRole = 1,
        QmlActionRole = 2,
        ShortcutIsEditableRole = 3,
    };
    Q_ENUM(Roles)

    Q_PROPERTY(int count READ count NOTIFY countChanged)
    int count() const { return int(m_rows.size()); }

    // Empty means every group of the process.
    Q_PROPERTY(QList<ActionManager *> actionManagers READ actionManagers WRITE setActionManagers
            NOTIFY actionManagersChanged)
    void setActionManagers(const QList<ActionManager *> &value);
    QList<ActionManager *> actionManagers() const;

    Q_INVOKABLE QString groupNameAt(int row) const;
    Q_INVOKABLE ActionManager *actionManagerAt(int row) const;
    Q_INVOKABLE QObject *actionAt(int row) const;
    Q_INVOKABLE int indexOfAction(QObject *action) const;

    // Searches every group of the process, not only the listed ones.
    Q_INVOKABLE QObject *findActionForShortcut(const QString &shortcut) const;
    Q_INVOKABLE bool restoreActionShortcut(QObject *action);
    Q_INVOKABLE bool isActionShortcutEditable(QObject *action) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    void actionManagersChanged();

private:
    void reload();
    void reloadLater();
    void refreshManagerRows();
    void forwardManagerDataChange(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void connectProcessList();
    void disconnectProcessList();
    QList<ActionManager *> listedManagers() const;

    QList<QPair<QPointer<ActionManager>, QPointer<QObject>>> m_rows;
    QTimer *m_reloadTimer = nullptr;
    // Guarded: a chosen group may be destroyed while it is listed.
    QList<QPointer<ActionManager>> m_actionManagers;
};
