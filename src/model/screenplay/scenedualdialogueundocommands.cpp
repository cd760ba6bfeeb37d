/*
 * Replays the making or dissolving of a pair through the scene's own operation on the recorded
 * paragraph, so a pair created again is a new object.
 */
#include "model/screenplay/scenedualdialogueundocommands.h"

#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"

AbstractDualDialogueCommand::AbstractDualDialogueCommand(
    SceneElement *element, bool creates, const QString &text)
    : AbstractSceneElementUndoCommand(element), m_creates(creates)
{
    setText(text);
}

void AbstractDualDialogueCommand::redoChange()
{
    // The push runs the first redo after the change itself has happened.
    if (!m_initialized) {
        m_initialized = true;
        if (isCoveredByCapture())
            setObsolete(true);
        return;
    }
    apply(m_creates);
}

void AbstractDualDialogueCommand::apply(bool create)
{
    // Until the first redo has run there is no recorded change to turn back.
    if (!m_initialized) {
        setObsolete(true);
        return;
    }
    // Without the paragraph in a scene, the step changes nothing.
    if (SceneElement *e = paragraphInScene()) {
        const Applying applying(this);
        if (create)
            e->scene()->createDualDialogue(e);
        else
            e->scene()->dissolveDualDialogue(e);
    }
}
