#pragma once

#include "core/qobjectproperty.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class TabSequenceManager;
Q_MOC_INCLUDE(<QQuickItem>)
Q_MOC_INCLUDE("core/tabsequencemanager.h")

// Attached to an item: makes it a member of a TabSequenceManager's keyboard focus order, at
// its sequence number (ties in the order of joining). An attached object whose carrier is no
// Quick item never takes focus. GUI thread only.
class TabSequenceItem : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use as attached property.")
    QML_ATTACHED(TabSequenceItem)

public:
    explicit TabSequenceItem(QObject *parent = nullptr);
    ~TabSequenceItem() override;

    static TabSequenceItem *qmlAttachedProperties(QObject *object);

    Q_PROPERTY(QQuickItem *item READ item CONSTANT)
    QQuickItem *item() const { return m_item; }

    // A disabled member is reached only with the manager's disabledKeyModifier held.
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    void setEnabled(bool value);
    bool isEnabled() const { return m_enabled; }

    // Joining appends the member to the manager's list; null (or resetting) leaves it.
    Q_PROPERTY(TabSequenceManager *manager READ manager WRITE setManager RESET resetManager NOTIFY
            managerChanged)
    void setManager(TabSequenceManager *value);
    TabSequenceManager *manager() const { return m_manager; }
    void resetManager();

    Q_PROPERTY(int sequence READ sequence WRITE setSequence NOTIFY sequenceChanged)
    void setSequence(int value);
    int sequence() const { return m_sequence; }

    // True while the item, or something inside it, has active focus.
    Q_PROPERTY(bool hasFocus READ hasFocus NOTIFY hasFocusChanged)
    bool hasFocus() const;

    // The order of joining its manager; -1 before joining.
    int insertIndex() const { return m_insertIndex; }

    Q_INVOKABLE bool focusNext();
    Q_INVOKABLE bool focusPrevious();
    // Emits aboutToReceiveFocus and gives the item active focus; false without an item.
    Q_INVOKABLE bool assumeFocus();

signals:
    void enabledChanged();
    void managerChanged();
    void sequenceChanged();
    void hasFocusChanged();
    void aboutToReceiveFocus();

private:
    friend class TabSequenceManager;
    void onFocusChanged();
    void leaveManager();

    bool m_enabled = true;
    int m_sequence = 0;
    int m_insertIndex = -1;
    QPointer<QQuickItem> m_item;
    QObjectProperty<TabSequenceManager> m_manager { this, "manager" };
    QPointer<TabSequenceManager> m_joinedManager; // the manager whose list holds this member
};
