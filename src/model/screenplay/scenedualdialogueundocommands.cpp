#include "model/screenplay/scenedualdialogueundocommands.h"

#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"

CreateDualDialogueCommand::CreateDualDialogueCommand(SceneElement *element)
    : AbstractSceneElementUndoCommand(element)
{
    setText(QStringLiteral("Create Dual Dialogue"));
}

CreateDualDialogueCommand::~CreateDualDialogueCommand() = default;

void CreateDualDialogueCommand::undo()
{
    if (!m_initialized) {
        setObsolete(true);
        return;
    }
    if (SceneElement *e = paragraphInScene()) {
        const Applying applying(this);
        e->scene()->dissolveDualDialogue(e);
    }
}

void CreateDualDialogueCommand::redo()
{
    if (!m_initialized) {
        m_initialized = true;
        if (isCoveredByCapture())
            setObsolete(true);
        return;
    }
    if (SceneElement *e = paragraphInScene()) {
        const Applying applying(this);
        e->scene()->createDualDialogue(e);
    }
}

DissolveDualDialogueCommand::DissolveDualDialogueCommand(SceneElement *element)
    : AbstractSceneElementUndoCommand(element)
{
    setText(QStringLiteral("Dissolve Dual Dialogue"));
}

DissolveDualDialogueCommand::~DissolveDualDialogueCommand() = default;

void DissolveDualDialogueCommand::undo()
{
    if (!m_initialized) {
        setObsolete(true);
        return;
    }
    if (SceneElement *e = paragraphInScene()) {
        const Applying applying(this);
        e->scene()->createDualDialogue(e);
    }
}

void DissolveDualDialogueCommand::redo()
{
    if (!m_initialized) {
        m_initialized = true;
        if (isCoveredByCapture())
            setObsolete(true);
        return;
    }
    if (SceneElement *e = paragraphInScene()) {
        const Applying applying(this);
        e->scene()->dissolveDualDialogue(e);
    }
}
