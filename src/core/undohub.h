#pragma once

#include <QUndoGroup>
#include <QUndoStack>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The one undo group of the application, the QML singleton "UndoHub". Each
// workspace tab owns an UndoStack that joins it; model classes push their
// commands onto the active stack through UndoHub::active(). GUI thread only.
class UndoHub : public QUndoGroup
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY _canUndoChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY _canRedoChanged)
    Q_PROPERTY(QUndoStack *active READ activeStack WRITE setActiveStack NOTIFY _activeStackChanged)
    Q_PROPERTY(int mergeTimeGap READ mergeTimeGap WRITE setMergeTimeGap NOTIFY mergeTimeGapChanged)

public:
    // Created on first call as a child of the application object; null once
    // it has been destroyed.
    static UndoHub *instance();
    // The process-wide instance for QML, kept in C++ ownership.
    static UndoHub *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    ~UndoHub() override;

    // While set, nothing is recorded: active() is null, macros are skipped and
    // property guards push nothing. Bulk operations set it for their duration
    // and restore the previous value afterwards.
    static bool undoDisabled;

    // The stack that receives commands: null off the GUI thread and while
    // undoDisabled is set, otherwise the group's active stack (which may be
    // null).
    static QUndoStack *active();
    // True on the thread of the application object.
    static bool isGuiThread();
    Q_INVOKABLE static void beginMacro(const QString &text);
    Q_INVOKABLE static void endMacro();
    // Clears every stack of the group, whether or not recording is disabled.
    Q_INVOKABLE static void clearAllStacks();

    // Milliseconds within which the scene editing commands merge.
    int mergeTimeGap() const { return m_mergeTimeGap; }
    void setMergeTimeGap(int value);

signals:
    void mergeTimeGapChanged();
    void _canUndoChanged();
    void _canRedoChanged();
    void _activeStackChanged();

private:
    explicit UndoHub(QObject *parent);

    int m_mergeTimeGap = 1000;
};
