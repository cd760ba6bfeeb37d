#pragma once

#include "model/screenplay/abstractsceneundocommand.h"

#include <QByteArray>
#include <QDateTime>

// Records a compound edit of one scene as snapshots before and after it
// (undo captures, scene splits). Captures of one scene that follow each other
// within the undo hub's merge time gap merge, until one was undone or redone.
// A command whose snapshots are equal drops itself at its first redo.
class SceneUndoCommand : public AbstractSceneUndoCommand
{
public:
    // Takes the before snapshot when the scene records undo and has no open
    // capture; otherwise the command is invalid and drops itself at its first redo.
    SceneUndoCommand(Scene *scene, bool allowMerging, const QString &text);
    ~SceneUndoCommand() override;

    enum { Id = 100 };
    int id() const override { return Id; }
    bool mergeWith(const QUndoCommand *other) override;

    bool isValid() const { return m_valid; }

protected:
    void undoChange() override;
    void redoChange() override;

private:
    void apply(const QByteArray &snapshot);

    bool m_allowMerging = true;
    bool m_valid = false;
    bool m_initialized = false;
    QByteArray m_after;
    QByteArray m_before;
    QDateTime m_time;
};
