#pragma once

#include "model/screenplay/abstractsceneundocommand.h"

class SceneElement;

// Records the creation of a dual dialogue at a paragraph; undo dissolves it.
class CreateDualDialogueCommand : public AbstractSceneElementUndoCommand
{
public:
    explicit CreateDualDialogueCommand(SceneElement *element);
    ~CreateDualDialogueCommand() override;

    enum { Id = 115 };
    int id() const override { return Id; }
    void undo() override;
    void redo() override;
};

// Records the dissolution of the dual dialogue holding a paragraph; undo
// creates it again.
class DissolveDualDialogueCommand : public AbstractSceneElementUndoCommand
{
public:
    explicit DissolveDualDialogueCommand(SceneElement *element);
    ~DissolveDualDialogueCommand() override;

    enum { Id = 116 };
    int id() const override { return Id; }
    void undo() override;
    void redo() override;
};
