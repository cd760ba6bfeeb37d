/*
 * Keeps a single undo group for the process and hands out its active stack as the place to record
 * commands. Macros go through active(), so they vanish under the same conditions as single
 * commands, while clearing goes straight to the group.
 */
#include "core/undohub.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>
#include <QThread>

bool UndoHub::undoDisabled = false;

UndoHub *UndoHub::instance()
{
    // Kept apart from the pointer: once the application has destroyed the hub, the pointer reads
    // null and this flag stops a second hub from being made.
    static bool created = false;
    static QPointer<UndoHub> theInstance;
    if (!created) {
        created = true;
        theInstance = new UndoHub(QCoreApplication::instance());
    }
    return theInstance;
}

UndoHub *UndoHub::create(QQmlEngine *qmlEngine, QJSEngine *jsEngine)
{
    Q_UNUSED(qmlEngine)
    Q_UNUSED(jsEngine)
    UndoHub *hub = instance();
    // Without this the QML engine would take ownership of the singleton and could delete an object
    // that the application already owns.
    if (hub != nullptr)
        QJSEngine::setObjectOwnership(hub, QJSEngine::CppOwnership);
    return hub;
}

UndoHub::UndoHub(QObject *parent)
    : QUndoGroup(parent)
{
    connect(this, &QUndoGroup::canUndoChanged, this, &UndoHub::_canUndoChanged);
    connect(this, &QUndoGroup::canRedoChanged, this, &UndoHub::_canRedoChanged);
    connect(this, &QUndoGroup::activeStackChanged, this, &UndoHub::_activeStackChanged);
}

UndoHub::~UndoHub() = default;

bool UndoHub::isGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

QUndoStack *UndoHub::active()
{
    // Copies of model objects built on other threads record nothing.
    if (!isGuiThread() || undoDisabled)
        return nullptr;
    UndoHub *hub = instance();
    return hub != nullptr ? hub->activeStack() : nullptr;
}

void UndoHub::beginMacro(const QString &text)
{
    // The stack is looked up again in endMacro, so the active stack and undoDisabled must be the
    // same at both calls for the pair to match.
    if (QUndoStack *stack = active())
        stack->beginMacro(text);
}

void UndoHub::endMacro()
{
    if (QUndoStack *stack = active())
        stack->endMacro();
}

void UndoHub::clearAllStacks()
{
    UndoHub *hub = instance();
    if (hub == nullptr)
        return;
    const QList<QUndoStack *> stacks = hub->stacks();
    for (QUndoStack *stack : stacks)
        stack->clear();
}

void UndoHub::setMergeTimeGap(int value)
{
    if (m_mergeTimeGap == value)
        return;
    m_mergeTimeGap = value;
    emit mergeTimeGapChanged();
}

#include "moc_undohub.cpp"
