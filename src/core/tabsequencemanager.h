#pragma once

#include "core/execlatertimer.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class TabSequenceItem;
Q_MOC_INCLUDE("core/tabsequenceitem.h")

// An explicit keyboard focus order for a group of items, independent of Qt Quick's own
// focus chain. Members carry the attached TabSequenceItem naming this manager. The manager
// watches every key press of the application: when the focus lies inside a member, tabKey
// and backtabKey move it along the order (sequence, then order of joining), and the release
// key, when enabled, takes the focus from every member. GUI thread only.
class TabSequenceManager : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit TabSequenceManager(QObject *parent = nullptr);
    ~TabSequenceManager() override;

    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    void setEnabled(bool value);
    bool isEnabled() const { return m_enabled; }

    Q_PROPERTY(int tabKey READ tabKey WRITE setTabKey NOTIFY tabKeyChanged)
    void setTabKey(int value);
    int tabKey() const { return m_tabKey; }

    Q_PROPERTY(int backtabKey READ backtabKey WRITE setBacktabKey NOTIFY backtabKeyChanged)
    void setBacktabKey(int value);
    int backtabKey() const { return m_backtabKey; }

    // Modifier bits that must accompany the keys (any one of them); 0 requires none.
    Q_PROPERTY(int tabKeyModifiers READ tabKeyModifiers WRITE setTabKeyModifiers NOTIFY
            tabKeyModifiersChanged)
    void setTabKeyModifiers(int value);
    int tabKeyModifiers() const { return m_tabKeyModifiers; }

    Q_PROPERTY(int backtabKeyModifiers READ backtabKeyModifiers WRITE setBacktabKeyModifiers NOTIFY
            backtabKeyModifiersChanged)
    void setBacktabKeyModifiers(int value);
    int backtabKeyModifiers() const { return m_backtabKeyModifiers; }

    // Held with the keys, it makes disabled members reachable; 0 never skips them.
    Q_PROPERTY(int disabledKeyModifier READ disabledKeyModifier WRITE setDisabledKeyModifier NOTIFY
            disabledKeyModifierChanged)
    void setDisabledKeyModifier(int value);
    int disabledKeyModifier() const { return m_disabledKeyModifier; }

    Q_PROPERTY(int releaseFocusKey READ releaseFocusKey WRITE setReleaseFocusKey NOTIFY
            releaseFocusKeyChanged)
    void setReleaseFocusKey(int value);
    int releaseFocusKey() const { return m_releaseFocusKey; }

    Q_PROPERTY(bool releaseFocusEnabled READ isReleaseFocusEnabled WRITE setReleaseFocusEnabled
            NOTIFY releaseFocusEnabledChanged)
    void setReleaseFocusEnabled(bool value);
    bool isReleaseFocusEnabled() const { return m_releaseFocusEnabled; }

    // Moving past either end continues at the other end.
    Q_PROPERTY(bool wrapAround READ wrapAround WRITE setWrapAround NOTIFY wrapAroundChanged)
    void setWrapAround(bool value);
    bool wrapAround() const { return m_wrapAround; }

    // The member whose item has active focus; null when none has, or when it left.
    Q_PROPERTY(TabSequenceItem *currentItem READ currentItem NOTIFY currentItemChanged)
    TabSequenceItem *currentItem() const { return m_currentItem; }

    // Members in focus order (after the pending re-sort, which runs on the next pass).
    QList<TabSequenceItem *> items() const { return m_items; }
    int indexOf(TabSequenceItem *item) const { return int(m_items.indexOf(item)); }

    Q_INVOKABLE void assumeFocus() { assumeFocusAt(0); }
    Q_INVOKABLE void assumeFocusAt(int index);
    Q_INVOKABLE void releaseFocus();
    Q_INVOKABLE bool focusNext();
    Q_INVOKABLE bool focusPrevious();

    // From member index, moves the focus by step (+1 or -1); false when nothing moved.
    bool step(int index, int step, bool skipDisabled);

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void enabledChanged();
    void tabKeyChanged();
    void backtabKeyChanged();
    void tabKeyModifiersChanged();
    void backtabKeyModifiersChanged();
    void disabledKeyModifierChanged();
    void releaseFocusKeyChanged();
    void releaseFocusEnabledChanged();
    void wrapAroundChanged();
    void currentItemChanged();
    void focusWasReleased();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    friend class TabSequenceItem;
    void join(TabSequenceItem *item);
    void leave(TabSequenceItem *item);
    void setCurrentItem(TabSequenceItem *item);
    void sortLater();
    int focusedMember() const;

    bool m_enabled = true;
    bool m_wrapAround = false;
    int m_insertCounter = 0;
    ExecLaterTimer m_sortTimer;
    int m_tabKey = Qt::Key_Tab;
    int m_backtabKey = Qt::Key_Backtab;
    int m_tabKeyModifiers = 0;
    int m_backtabKeyModifiers = 0;
    int m_disabledKeyModifier = Qt::ControlModifier;
    QList<TabSequenceItem *> m_items;
    int m_releaseFocusKey = Qt::Key_Escape;
    bool m_releaseFocusEnabled = false;
    TabSequenceItem *m_currentItem = nullptr;
};
