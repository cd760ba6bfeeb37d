#pragma once

#include <QByteArray>
#include <QMetaObject>
#include <QUndoCommand>
#include <QVariant>

struct ObjectPropertyInfo;

// Undoes and redoes a change of one property (and its linked properties).
// Constructed before the change: it reads the old values then. Whoever pushes
// it sets the new values first; the first redo(), which QUndoStack::push()
// makes, changes nothing. Consecutive commands of the same record merge, so
// undo restores the value from before the first change of the run. When the
// object dies the command turns obsolete and does nothing.
class ObjectPropertyUndoCommand : public QUndoCommand
{
public:
    ObjectPropertyUndoCommand(QObject *object, const QByteArray &property);
    ~ObjectPropertyUndoCommand() override;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

    // Null when the command is empty or its object died.
    ObjectPropertyInfo *info() const { return m_info; }
    QVariant oldValue() const { return m_oldValue; }
    QVariant newValue() const { return m_newValue; }
    void setNewValue(const QVariant &value) { m_newValue = value; }

private:
    QVariant m_oldValue;
    QVariant m_newValue;
    bool m_redone = false;
    ObjectPropertyInfo *m_info = nullptr;
    QMetaObject::Connection m_connection;
};
