/*
 * Undoes and redoes a scene edit by rebuilding the scene from byte snapshots. The constructor
 * takes the state before the edit; the first redoChange, which comes with the push onto the undo
 * stack, finds the edit already made and only takes the state after it. Later undo and redo calls
 * restore a snapshot through apply.
 */
#include "model/screenplay/sceneundocommand.h"

#include "core/undohub.h"
#include "model/screenplay/scene.h"

SceneUndoCommand::SceneUndoCommand(Scene *scene, bool allowMerging, const QString &text)
    : AbstractSceneUndoCommand(scene)
    , m_allowMerging(allowMerging)
    , m_time(QDateTime::fromMSecsSinceEpoch(clock()))
{
    if (scene != nullptr && scene->isUndoRedoEnabled() && !scene->isInUndoCapture()) {
        m_before = scene->toByteArray();
        setText(text);
        m_valid = true;
    }
}

SceneUndoCommand::~SceneUndoCommand() = default;

void SceneUndoCommand::undoChange()
{
    apply(m_before);
}

void SceneUndoCommand::redoChange()
{
    if (!m_initialized) {
        m_initialized = true;
        Scene *s = scene();
        if (s == nullptr)
            return;
        if (!m_valid) {
            setObsolete(true);
            return;
        }
        if (m_after.isEmpty())
            m_after = s->toByteArray();
        // A capture in which nothing changed is no undo step.
        if (m_after == m_before)
            setObsolete(true);
        return;
    }
    apply(m_after);
}

bool SceneUndoCommand::mergeWith(const QUndoCommand *other)
{
    if (!m_allowMerging || other->id() != Id || other->isObsolete() || hasFollowUps())
        return false;
    const auto *o = static_cast<const SceneUndoCommand *>(other);
    if (!o->m_allowMerging || o->m_sceneId != m_sceneId)
        return false;

    // Read once: later changes of the hub's gap do not affect running captures.
    static const int mergeTimeGap
        = UndoHub::instance() != nullptr ? UndoHub::instance()->mergeTimeGap() : 1000;
    // With a gap of 1000, times 999 ms apart merge and times 1000 ms apart do not.
    if (qAbs(m_time.msecsTo(o->m_time)) >= mergeTimeGap)
        return false;

    // m_before stays, so one undo spans both edits. Taking over the later time lets a chain of
    // captures run longer than the gap.
    m_after = o->m_after;
    m_time = o->m_time;
    return true;
}

void SceneUndoCommand::apply(const QByteArray &snapshot)
{
    const Applying applying(this);
    m_allowMerging = false;
    Scene *s = Scene::fromByteArray(snapshot);
    // The undo stack deletes a command that is obsolete after its undo or redo.
    if (s == nullptr) {
        setObsolete(true);
        return;
    }
    m_scene = s;
    makeSceneCurrent();
}
