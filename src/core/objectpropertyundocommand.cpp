/*
 * Holds the value lists from before and after a change and applies them through the property's
 * record. A null m_info marks a command that does nothing: undo() and redo() write nothing then,
 * and id() gives -1, which QUndoStack never merges.
 */
#include "core/objectpropertyundocommand.h"

#include "core/objectpropertyinfo.h"

#include <QObject>

ObjectPropertyUndoCommand::ObjectPropertyUndoCommand(QObject *object, const QByteArray &property)
{
    if (object == nullptr)
        return;

    m_info = ObjectPropertyInfo::get(object, property);
    if (m_info == nullptr)
        return;
    if (m_info->isLocked) {
        m_info = nullptr;
        return;
    }

    m_oldValue = m_info->read();
    setText(QStringLiteral("%1.%2").arg(
        QString::fromLatin1(object->metaObject()->className()), QString::fromLatin1(property)));
    // The lambda captures this, so the destructor must cut the connection: the object may outlive
    // the command.
    m_connection = QObject::connect(object, &QObject::destroyed, object, [this]() {
        m_info = nullptr;
        setObsolete(true);
    });
}

ObjectPropertyUndoCommand::~ObjectPropertyUndoCommand()
{
    QObject::disconnect(m_connection);
}

void ObjectPropertyUndoCommand::undo()
{
    if (m_info != nullptr)
        m_info->write(m_oldValue);
}

void ObjectPropertyUndoCommand::redo()
{
    if (!m_redone) {
        m_redone = true;
        return;
    }
    if (m_info != nullptr)
        m_info->write(m_newValue);
}

int ObjectPropertyUndoCommand::id() const
{
    return m_info != nullptr ? m_info->id : -1;
}

bool ObjectPropertyUndoCommand::mergeWith(const QUndoCommand *other)
{
    if (m_info == nullptr || other->id() != m_info->id)
        return false;
    // The old value stays, so a change from 1 to 2 merged with one from 2 to 3 undoes to 1 and
    // redoes to 3.
    m_newValue = static_cast<const ObjectPropertyUndoCommand *>(other)->m_newValue;
    return true;
}
