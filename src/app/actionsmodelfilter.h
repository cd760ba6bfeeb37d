#pragma once

#include <QQmlParserStatus>
#include <QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>

class ActionManager;
class ActionsModel;
class BooleanResult;

// Narrows an ActionsModel (its own, when none is set by the end of its creation) by fixed
// criteria, by text fragments and, in custom filter mode, by asking its user about each row
// through filterRequest. Only ActionsModel sources are accepted; the source order is kept.
class ActionsModelFilter : public QSortFilterProxyModel, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

public:
    explicit ActionsModelFilter(QObject *parent = nullptr);
    ~ActionsModelFilter() override;

    enum Filter {
        NoActions = -1,
        AllActions = 0,
        ActionsWithText = 1,
        ActionsWithShortcut = 2,
        ActionsWithDefaultShortcut = 4,
        ActionsWithObjectName = 8,
        VisibleActions = 16,
        EnabledActions = 32,
        HideCommandCenterActions = 64,
        ShortcutsEditorFilters = ActionsWithText | ActionsWithObjectName,
        CommandCenterFilters = ActionsWithText | EnabledActions | HideCommandCenterActions,
    };
    Q_DECLARE_FLAGS(Filters, Filter)
    Q_FLAG(Filters)

    // Filters the rows of a group whose title contains this, ignoring case (with
    // ActionsWithText only).
    Q_PROPERTY(QString actionManagerTitle READ actionManagerTitle WRITE setActionManagerTitle NOTIFY
            actionManagerTitleChanged)
    void setActionManagerTitle(const QString &value);
    QString actionManagerTitle() const { return m_actionManagerTitle; }

    // Filters the actions whose text contains this, ignoring case (with ActionsWithText only).
    Q_PROPERTY(QString actionText READ actionText WRITE setActionText NOTIFY actionTextChanged)
    void setActionText(const QString &value);
    QString actionText() const { return m_actionText; }

    Q_PROPERTY(Filters filters READ filters WRITE setFilters NOTIFY filtersChanged)
    void setFilters(Filters value);
    Filters filters() const { return m_filters; }

    // Switching it takes effect at the next filter() or change of another filter property.
    Q_PROPERTY(bool customFilterMode READ isCustomFilterMode WRITE setCustomFilterMode NOTIFY
            customFilterModeChanged)
    void setCustomFilterMode(bool value);
    bool isCustomFilterMode() const { return m_customFilterMode; }

    void setSourceModel(QAbstractItemModel *model) override;

    Q_INVOKABLE QObject *findActionForShortcut(const QString &shortcut) const;
    // False when the action's row is filtered out or it already has its default shortcut.
    Q_INVOKABLE bool restoreActionShortcut(QObject *action);
    // Restores every shown action; returns how many were restored.
    Q_INVOKABLE int restoreAllActionShortcuts();
    Q_INVOKABLE void filter();
    // Filters once when control returns to the event loop, however often it is asked before.
    Q_INVOKABLE void scheduleFilter();
    Q_INVOKABLE ActionManager *actionManagerOf(QObject *action) const;

    void classBegin() override { }
    void componentComplete() override;

signals:
    void actionManagerTitleChanged();
    void actionTextChanged();
    void filtersChanged();
    void customFilterModeChanged();
    // Asked in custom filter mode for each row that passed the fixed criteria; the row is
    // shown when a receiver sets result's value to true during the call.
    void filterRequest(QObject *qmlAction, ActionManager *actionManager, BooleanResult *result);
    void actionShortcutRestored(QObject *qmlAction);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    ActionsModel *actionsModel() const;
    bool acceptsAction(QObject *action, ActionManager *manager) const;

    bool m_customFilterMode = false;
    bool m_filterScheduled = false;
    Filters m_filters = AllActions;
    QString m_actionText;
    QString m_actionManagerTitle;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ActionsModelFilter::Filters)
