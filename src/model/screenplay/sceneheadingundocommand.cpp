/*
 * Moves a scene's heading between two captured states, one taken at construction and one at the
 * first redo. The command therefore has to be constructed before the heading changes and redone
 * for the first time after it, because that redo only reads the heading. Later undos and redos
 * write a whole state back.
 */
#include "model/screenplay/sceneheadingundocommand.h"

#include "model/screenplay/scene.h"
#include "model/screenplay/sceneheading.h"

SceneHeadingUndoCommand::SceneHeadingUndoCommand(SceneHeading *heading)
    : AbstractSceneUndoCommand(heading != nullptr ? heading->scene() : nullptr)
{
    if (heading != nullptr) {
        m_old = capture(heading);
        setText(QStringLiteral("Scene Heading"));
    }
}

SceneHeadingUndoCommand::~SceneHeadingUndoCommand() = default;

SceneHeadingUndoCommand::State SceneHeadingUndoCommand::capture(const SceneHeading *heading)
{
    State state;
    state.moment = heading->moment();
    state.location = heading->location();
    state.locationType = heading->locationType();
    state.enabled = heading->isEnabled();
    return state;
}

void SceneHeadingUndoCommand::undoChange()
{
    if (scene() == nullptr)
        return;
    // Before the first redo there is no second state to come back to, so the command gives itself
    // up instead of changing the heading.
    if (!m_initialized) {
        setObsolete(true);
        return;
    }
    apply(m_old);
}

void SceneHeadingUndoCommand::redoChange()
{
    Scene *s = scene();
    if (s == nullptr)
        return;
    if (!m_initialized) {
        m_new = capture(s->heading());
        m_initialized = true;
        // A capture's snapshots hold the heading's texts but not whether it
        // is shown, so only a change of that outlives an open capture.
        if (m_new.enabled == m_old.enabled && isCoveredByCapture())
            setObsolete(true);
        return;
    }
    apply(m_new);
}

bool SceneHeadingUndoCommand::mergeWith(const QUndoCommand *other)
{
    if (other->id() != Id || other->isObsolete() || hasFollowUps())
        return false;
    const auto *o = static_cast<const SceneHeadingUndoCommand *>(other);
    if (o->m_sceneId != m_sceneId)
        return false;
    // The older m_old stays: a change from DAY to NIGHT merged with one from NIGHT to DUSK undoes
    // straight to DAY.
    m_new = o->m_new;
    return true;
}

void SceneHeadingUndoCommand::apply(const State &state)
{
    const Applying applying(this);
    SceneHeading *heading = scene()->heading();
    heading->setEnabled(state.enabled);
    // The recorded texts as they were stored: the writers would upper-case
    // the mixed-case default location.
    heading->restoreTexts(state.locationType, state.location, state.moment);
    makeSceneCurrent();
}
