/*
 * Gives the two undo commands for dual dialogues one base, where a flag decides which of two
 * opposite operations redo runs and undo takes the other.
 */
#pragma once

#include "model/screenplay/abstractsceneundocommand.h"

class SceneElement;

// Records a dual dialogue being created or dissolved at a paragraph; undo does
// the other one.
class AbstractDualDialogueCommand : public AbstractSceneElementUndoCommand
{
protected:
    AbstractDualDialogueCommand(SceneElement *element, bool creates, const QString &text);
    void undoChange() override { apply(!m_creates); }
    void redoChange() override;

private:
    void apply(bool create);
    // True when the recorded change made a pair.
    const bool m_creates;
};

class CreateDualDialogueCommand : public AbstractDualDialogueCommand
{
public:
    explicit CreateDualDialogueCommand(SceneElement *element)
        : AbstractDualDialogueCommand(element, true, QStringLiteral("Create Dual Dialogue"))
    {
    }

    // Differs from the 116 of the dissolve command, because QUndoStack tries to merge commands
    // with equal ids.
    enum { Id = 115 };
    int id() const override { return Id; }
};

class DissolveDualDialogueCommand : public AbstractDualDialogueCommand
{
public:
    explicit DissolveDualDialogueCommand(SceneElement *element)
        : AbstractDualDialogueCommand(element, false, QStringLiteral("Dissolve Dual Dialogue"))
    {
    }

    enum { Id = 116 };
    int id() const override { return Id; }
};
