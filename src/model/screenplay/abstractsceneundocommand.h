#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QTextLayout>
#include <QUndoCommand>

class Scene;
class SceneElement;

// Base of every command that records an edit of a scene's content. A command
// names its scene by id and keeps a guarded pointer as a cache, so a scene
// that was deleted and made again is found through the document's structure.
// A command whose target cannot be found marks itself obsolete.
//
// Commands that follow from the edit a command records (the program's tidying of the text
// after the writer's edit) are made a part of its undo step as its children: undo undoes
// them, the last first, before the command's own change; redo redoes them after it.
class AbstractSceneUndoCommand : public QUndoCommand
{
public:
    // parent: the undo step the command becomes a part of (lastStepOf), or null.
    explicit AbstractSceneUndoCommand(Scene *scene, QUndoCommand *parent = nullptr);
    ~AbstractSceneUndoCommand() override;

    void undo() final;
    void redo() final;

    // The command applying values right now, null otherwise. Setters of
    // scenes, headings and paragraphs record nothing while it is set. Each
    // thread has its own, so copies of scenes built on a pool thread never
    // touch the GUI thread's (and record nothing: UndoHub::active() is null
    // there).
    static thread_local AbstractSceneUndoCommand *current;

    // The push rule: pushes command onto UndoHub::active() when allowed (no
    // scene command was applying when the change began), a stack is active
    // and the command is not obsolete; deletes it otherwise.
    static void pushOrDelete(QUndoCommand *command, bool allowed);
    // True when a change of scene made now would be recorded: no command is being applied
    // and an undo stack is active. A command that would only be deleted is not made at all
    // (an import makes thousands of changes with undo off); the scene's id is fixed all the
    // same, as a command does, since snapshots find their scene by it.
    static bool recording(const Scene *scene);
    // The last undo step of the active stack when it is an edit of scene (a scene command of
    // it, or a macro holding one) and the scene's state follows from it, so that a change that
    // follows from the edit can be made a part of it; null when nothing would be recorded now
    // (a command is being applied, no stack is active, the scene records no undo or has an
    // open capture, which takes the change in), when a macro is open and when the step is no
    // edit of the scene.
    static QUndoCommand *lastStepOf(Scene *scene);

    // Milliseconds since the epoch at which commands take their time; the
    // merge windows of text and whole-scene commands are measured with it.
    // Replaceable so that those windows can be tested without waiting.
    using Clock = qint64 (*)();
    static Clock clock;

    QString sceneId() const { return m_sceneId; }

protected:
    // The command's own change; the first redo runs when the command is pushed.
    virtual void undoChange() = 0;
    virtual void redoChange() = 0;
    // True once commands were made a part of this one: it merges no later edit then, whose
    // redo would run before theirs.
    bool hasFollowUps() const { return childCount() > 0; }

    Scene *scene();
    // Moves the structure's current card to the scene's card.
    void makeSceneCurrent();
    // True when the scene has an open undo capture, whose whole-scene
    // command records this change as well; the capture is then the only
    // undo step, so the command drops itself at its first redo.
    bool isCoveredByCapture();

    // Sets current to this command for the lifetime of the object.
    class Applying
    {
    public:
        explicit Applying(AbstractSceneUndoCommand *command);
        ~Applying();
        Q_DISABLE_COPY_MOVE(Applying)

    private:
        AbstractSceneUndoCommand *m_previous = nullptr;
    };

    QString m_sceneId;
    QPointer<Scene> m_scene;
};

// Base of the commands about one paragraph, found again by its id.
class AbstractSceneElementUndoCommand : public AbstractSceneUndoCommand
{
public:
    explicit AbstractSceneElementUndoCommand(SceneElement *element, QUndoCommand *parent = nullptr);
    AbstractSceneElementUndoCommand(Scene *scene, SceneElement *element);
    ~AbstractSceneElementUndoCommand() override;

    QString elementId() const { return m_elementId; }

protected:
    SceneElement *element();
    // The paragraph when it is found and belongs to the command's scene.
    SceneElement *paragraphInScene();

    QString m_elementId;
    QPointer<SceneElement> m_element;
    bool m_initialized = false;
};

// What a removed paragraph needs to be made again.
struct SceneElementState
{
    QString id;
    int type = 0;
    QString text;
    int alignment = 0;
    QList<QTextLayout::FormatRange> formats;

    static SceneElementState capture(SceneElement *element);
    // A new paragraph without parent, with the recorded id, type, text,
    // alignment and format ranges.
    SceneElement *createElement() const;
};
