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
class AbstractSceneUndoCommand : public QUndoCommand
{
public:
    explicit AbstractSceneUndoCommand(Scene *scene);
    ~AbstractSceneUndoCommand() override;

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

    // Milliseconds since the epoch at which commands take their time; the
    // merge windows of text and whole-scene commands are measured with it.
    // Replaceable so that those windows can be tested without waiting.
    using Clock = qint64 (*)();
    static Clock clock;

    QString sceneId() const { return m_sceneId; }

protected:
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
    explicit AbstractSceneElementUndoCommand(SceneElement *element);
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
