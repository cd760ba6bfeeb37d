#pragma once

#include <QByteArray>

class ObjectPropertyUndoCommand;
class QObject;

// Scope guard that records one property change for undo. Open it before the
// assignment and the change signal; on closing it pushes the change onto the
// active stack of the UndoHub. Nothing is recorded when enabled is false,
// while UndoHub::undoDisabled is set, without an active stack (always so off
// the GUI thread), or when the property's record is locked.
//
//     ObjectPropertyInfo *info = ObjectPropertyInfo::get(this, "color");
//     std::unique_ptr<ObjectPropertyUndoGuard> guard;
//     if (info && !info->isLocked)
//         guard.reset(new ObjectPropertyUndoGuard(this, info->property, true));
class ObjectPropertyUndoGuard
{
public:
    ObjectPropertyUndoGuard(QObject *object, const QByteArray &property, bool enabled = true);
    ~ObjectPropertyUndoGuard();

private:
    Q_DISABLE_COPY_MOVE(ObjectPropertyUndoGuard)

    ObjectPropertyUndoCommand *m_command = nullptr;
};
