/*
 * Brackets a property change with an undo command: the constructor has it read the old values, the
 * destructor adds the new ones and hands it to the active stack.
 */
#include "core/objectpropertyundoguard.h"

#include "core/objectpropertyinfo.h"
#include "core/objectpropertyundocommand.h"
#include "core/undohub.h"

ObjectPropertyUndoGuard::ObjectPropertyUndoGuard(
    QObject *object, const QByteArray &property, bool enabled)
{
    if (enabled && !UndoHub::undoDisabled && UndoHub::active() != nullptr)
        m_command = new ObjectPropertyUndoCommand(object, property);
}

ObjectPropertyUndoGuard::~ObjectPropertyUndoGuard()
{
    if (m_command == nullptr)
        return;

    QUndoStack *stack = UndoHub::active();
    // Checked again because the object may have died or the stack changed since the guard opened;
    // push() takes ownership of the command.
    if (m_command->info() != nullptr && !UndoHub::undoDisabled && stack != nullptr) {
        m_command->setNewValue(m_command->info()->read());
        stack->push(m_command);
    } else {
        delete m_command;
    }
    m_command = nullptr;
}
