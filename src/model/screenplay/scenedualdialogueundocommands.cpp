#include "model/screenplay/scenedualdialogueundocommands.h"

#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"

namespace {

// The paragraph when it still belongs to the command's scene, else null.
SceneElement *inScene(SceneElement *element, Scene *scene)
{
    return element != nullptr && scene != nullptr && element->scene() == scene ? element : nullptr;
}

} // namespace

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
    SceneElement *e = inScene(element(), m_scene);
    if (e == nullptr)
        return;
    const Applying applying(this);
    m_scene->dissolveDualDialogue(e);
}

void CreateDualDialogueCommand::redo()
{
    if (!m_initialized) {
        m_initialized = true;
        return;
    }
    SceneElement *e = inScene(element(), m_scene);
    if (e == nullptr)
        return;
    const Applying applying(this);
    m_scene->createDualDialogue(e);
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
    SceneElement *e = inScene(element(), m_scene);
    if (e == nullptr)
        return;
    const Applying applying(this);
    m_scene->createDualDialogue(e);
}

void DissolveDualDialogueCommand::redo()
{
    if (!m_initialized) {
        m_initialized = true;
        return;
    }
    SceneElement *e = inScene(element(), m_scene);
    if (e == nullptr)
        return;
    const Applying applying(this);
    m_scene->dissolveDualDialogue(e);
}
