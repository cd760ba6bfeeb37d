#pragma once

#include "model/screenplay/abstractsceneundocommand.h"

#include <QString>

class SceneHeading;

// Records a change of a scene's heading: all four fields before the change
// and, at the first redo, after it. Consecutive heading commands of one scene
// merge, so a parsed heading line leaves one command.
class SceneHeadingUndoCommand : public AbstractSceneUndoCommand
{
public:
    explicit SceneHeadingUndoCommand(SceneHeading *heading);
    ~SceneHeadingUndoCommand() override;

    enum { Id = 109 };
    int id() const override { return Id; }
    bool mergeWith(const QUndoCommand *other) override;

protected:
    void undoChange() override;
    void redoChange() override;

private:
    struct State
    {
        QString moment;
        QString location;
        QString locationType;
        bool enabled = true;
    };
    static State capture(const SceneHeading *heading);
    void apply(const State &state);

    State m_old;
    State m_new;
    bool m_initialized = false;
};
