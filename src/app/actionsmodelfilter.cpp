/*
 * Decides which rows of an ActionsModel are shown and restores default shortcuts through the rows
 * that remain. Each row passes through filterAcceptsRow(), which settles the two special filter
 * values, then applies the flags in acceptsAction(), and in custom mode lets receivers of
 * filterRequest decide last. Changing the flags or a text fragment filters again at once, while
 * scheduleFilter() merges requests into one later pass. Lookups of actions by row go to the source
 * model, so most methods first check that there is one.
 */
#include "app/actionsmodelfilter.h"

#include "app/actionmanager.h"
#include "app/actionproperties.h"
#include "app/actionsmodel.h"
#include "app/shortcutoverrides.h"
#include "core/booleanresult.h"

#include <QKeySequence>
#include <QMetaProperty>
#include <QQmlEngine>

namespace {

// A missing property reads as an invalid QVariant, which converts to an empty sequence and so
// counts as no shortcut.
bool actionHasKeySequence(const QObject *action, const char *name)
{
    return !readActionProperty(action, name).value<QKeySequence>().isEmpty();
}

// Only a QML readonly property hides an action: a writable one may be bound to anything.
bool hiddenFromCommandCenter(const QObject *action)
{
    const QMetaProperty property
        = declaredActionProperty(action, ActionProperty::hideInCommandCenter);
    // An undeclared property is not writable either and passes this test; it then reads as an
    // invalid QVariant, whose toBool() is false, so the action is not hidden.
    if (property.isWritable())
        return false;
    return declaredActionBool(action, ActionProperty::hideInCommandCenter).toBool();
}

} // namespace

ActionsModelFilter::ActionsModelFilter(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(true);
}

ActionsModelFilter::~ActionsModelFilter() = default;

void ActionsModelFilter::setActionManagerTitle(const QString &value)
{
    if (m_actionManagerTitle == value)
        return;
    m_actionManagerTitle = value;
    emit actionManagerTitleChanged();
    filter();
}

void ActionsModelFilter::setActionText(const QString &value)
{
    if (m_actionText == value)
        return;
    m_actionText = value;
    emit actionTextChanged();
    filter();
}

void ActionsModelFilter::setFilters(Filters value)
{
    if (m_filters == value)
        return;
    m_filters = value;
    emit filtersChanged();
    filter();
}

void ActionsModelFilter::setCustomFilterMode(bool value)
{
    if (m_customFilterMode == value)
        return;
    m_customFilterMode = value;
    emit customFilterModeChanged();
}

void ActionsModelFilter::setSourceModel(QAbstractItemModel *model)
{
    // A null model fails the cast too, so a source once set can be replaced by another
    // ActionsModel but not removed this way.
    if (qobject_cast<ActionsModel *>(model) == nullptr)
        return;
    QSortFilterProxyModel::setSourceModel(model);
}

QObject *ActionsModelFilter::findActionForShortcut(const QString &shortcut) const
{
    if (actionsModel() == nullptr)
        return nullptr;
    return ActionManager::actionForShortcut(shortcut);
}

bool ActionsModelFilter::restoreActionShortcut(QObject *action)
{
    ActionsModel *model = actionsModel();
    if (model == nullptr)
        return false;
    // The action must be listed by the source and also pass the filter: mapFromSource() gives an
    // invalid index for a row that is filtered out. Both are checked before the shortcut is
    // touched.
    const int sourceRow = model->indexOfAction(action);
    if (sourceRow < 0)
        return false;
    const QModelIndex row = mapFromSource(model->index(sourceRow, 0));
    if (!row.isValid())
        return false;
    if (!::restoreActionShortcut(action))
        return false;
    emit dataChanged(row, row);
    emit actionShortcutRestored(action);
    return true;
}

int ActionsModelFilter::restoreAllActionShortcuts()
{
    int restored = 0;
    for (int row = 0; row < rowCount(); ++row) {
        // A row whose action was destroyed yields null, which is found in no row and therefore not
        // counted.
        QObject *action = data(index(row, 0), ActionsModel::QmlActionRole).value<QObject *>();
        if (restoreActionShortcut(action))
            ++restored;
    }
    return restored;
}

void ActionsModelFilter::filter()
{
    invalidateRowsFilter();
    invalidateColumnsFilter();
}

void ActionsModelFilter::scheduleFilter()
{
    if (m_filterScheduled)
        return;
    m_filterScheduled = true;
    // The queued call is tied to this object, so Qt drops it if the filter is destroyed first.
    QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before filtering, so that a request made during the pass, for instance
                // by a receiver of filterRequest, queues another one and is not lost.
                m_filterScheduled = false;
                filter();
            },
            Qt::QueuedConnection);
}

ActionManager *ActionsModelFilter::actionManagerOf(QObject *action) const
{
    return ActionManager::managerOf(action);
}

// The QML engine calls this after the initial properties are set, so a source given in QML takes
// precedence over the default one, which this filter owns as its parent.
void ActionsModelFilter::componentComplete()
{
    if (sourceModel() == nullptr)
        setSourceModel(new ActionsModel(this));
}

ActionsModel *ActionsModelFilter::actionsModel() const
{
    return qobject_cast<ActionsModel *>(sourceModel());
}

bool ActionsModelFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // NoActions is -1, which has every bit set, so it must be settled before any flag is tested.
    if (sourceParent.isValid() || m_filters == Filters(NoActions))
        return false;
    // Returns before the custom step: with AllActions filterRequest is not emitted, and rows with
    // a destroyed action or group stay.
    if (m_filters == Filters(AllActions))
        return true;
    ActionsModel *model = actionsModel();
    if (model == nullptr)
        return false;

    ActionManager *manager = model->actionManagerAt(sourceRow);
    QObject *action = model->actionAt(sourceRow);
    if (manager == nullptr || action == nullptr || !acceptsAction(action, manager))
        return false;
    if (!m_customFilterMode)
        return true;

    BooleanResult result;
    // Deleted here after the emission, never by a script engine's collector.
    QQmlEngine::setObjectOwnership(&result, QQmlEngine::CppOwnership);
    // The answer is read as soon as the emission returns, so receivers must be connected directly
    // and must not keep the pointer. The cast is needed because this method is const and the
    // signal is not.
    emit const_cast<ActionsModelFilter *>(this)->filterRequest(action, manager, &result);
    return result.value();
}

// Flags combine as a logical AND, and the first failed criterion rejects the row.
// CommandCenterFilters is 1 + 32 + 64 = 97: an enabled action with text passes unless it hides
// itself, while a disabled one is rejected by the last test.
bool ActionsModelFilter::acceptsAction(QObject *action, ActionManager *manager) const
{
    if (m_filters.testFlag(HideCommandCenterActions) && hiddenFromCommandCenter(action))
        return false;

    if (m_filters.testFlag(ActionsWithText)) {
        const QString text = readActionProperty(action, ActionProperty::text).toString();
        if (text.isEmpty())
            return false;
        if (!m_actionManagerTitle.isEmpty()
            && !manager->title().contains(m_actionManagerTitle, Qt::CaseInsensitive))
            return false;
        if (!m_actionText.isEmpty() && !text.contains(m_actionText, Qt::CaseInsensitive))
            return false;
    }
    if (m_filters.testFlag(ActionsWithShortcut)
        && !actionHasKeySequence(action, ActionProperty::shortcut))
        return false;
    if (m_filters.testFlag(ActionsWithDefaultShortcut)
        && !actionHasKeySequence(action, ActionProperty::defaultShortcut))
        return false;
    if (m_filters.testFlag(ActionsWithObjectName) && action->objectName().isEmpty())
        return false;
    if (m_filters.testFlag(VisibleActions)) {
        const QVariant visible = declaredActionBool(action, ActionProperty::visible);
        // Only a declared false rejects the action; one without the property counts as visible.
        // The enabled test below is stricter, as a value that cannot be read counts as false.
        if (visible.isValid() && !visible.toBool())
            return false;
    }
    if (m_filters.testFlag(EnabledActions)
        && !readActionProperty(action, ActionProperty::enabled).toBool())
        return false;
    return true;
}

#include "moc_actionsmodelfilter.cpp"
