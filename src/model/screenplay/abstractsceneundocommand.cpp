#include "model/screenplay/abstractsceneundocommand.h"

#include "core/undohub.h"
#include "model/modeldocument.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <QDateTime>

thread_local AbstractSceneUndoCommand *AbstractSceneUndoCommand::current = nullptr;
AbstractSceneUndoCommand::Clock AbstractSceneUndoCommand::clock
    = &QDateTime::currentMSecsSinceEpoch;

AbstractSceneUndoCommand::AbstractSceneUndoCommand(Scene *scene)
    : m_scene(scene)
{
    if (scene != nullptr)
        m_sceneId = scene->id();
}

AbstractSceneUndoCommand::~AbstractSceneUndoCommand() = default;

void AbstractSceneUndoCommand::pushOrDelete(QUndoCommand *command, bool allowed)
{
    if (command == nullptr)
        return;
    QUndoStack *stack = UndoHub::active();
    if (allowed && stack != nullptr && !command->isObsolete())
        stack->push(command);
    else
        delete command;
}

bool AbstractSceneUndoCommand::recording(const Scene *scene)
{
    if (scene != nullptr)
        scene->id();
    return current == nullptr && UndoHub::active() != nullptr;
}

Scene *AbstractSceneUndoCommand::scene()
{
    if (!m_scene.isNull())
        return m_scene;
    if (!m_sceneId.isEmpty()) {
        Structure *structure = ModelDocument::instance()->structure();
        StructureElement *card
            = structure != nullptr ? structure->findElementBySceneID(m_sceneId) : nullptr;
        if (card != nullptr && card->scene() != nullptr) {
            m_scene = card->scene();
            return m_scene;
        }
    }
    setObsolete(true);
    return nullptr;
}

void AbstractSceneUndoCommand::makeSceneCurrent()
{
    Scene *s = m_scene;
    StructureElement *card = s != nullptr ? s->structureElement() : nullptr;
    Structure *structure = card != nullptr ? card->structure() : nullptr;
    if (structure == nullptr)
        return;
    const int index = structure->indexOfElement(card);
    if (index >= 0)
        structure->setCurrentElementIndex(index);
}

bool AbstractSceneUndoCommand::isCoveredByCapture()
{
    Scene *s = scene();
    return s != nullptr && s->isInUndoCapture();
}

AbstractSceneUndoCommand::Applying::Applying(AbstractSceneUndoCommand *command)
    : m_previous(AbstractSceneUndoCommand::current)
{
    AbstractSceneUndoCommand::current = command;
}

AbstractSceneUndoCommand::Applying::~Applying()
{
    AbstractSceneUndoCommand::current = m_previous;
}

AbstractSceneElementUndoCommand::AbstractSceneElementUndoCommand(SceneElement *element)
    : AbstractSceneUndoCommand(element != nullptr ? element->scene() : nullptr)
    , m_element(element)
{
    if (element != nullptr)
        m_elementId = element->id();
}

AbstractSceneElementUndoCommand::AbstractSceneElementUndoCommand(
    Scene *scene, SceneElement *element)
    : AbstractSceneUndoCommand(scene)
    , m_element(element)
{
    if (element != nullptr)
        m_elementId = element->id();
}

AbstractSceneElementUndoCommand::~AbstractSceneElementUndoCommand() = default;

SceneElement *AbstractSceneElementUndoCommand::element()
{
    // A paragraph outside any scene is in no document: nothing to undo.
    if (m_sceneId.isEmpty()) {
        setObsolete(true);
        return nullptr;
    }
    // A paragraph that left its scene lingers until its deferred deletion;
    // the paragraph that stands in its place has its id.
    if (!m_element.isNull()) {
        Scene *owner = m_element->scene();
        if (owner != nullptr && owner->indexOfElement(m_element) >= 0)
            return m_element;
        m_element = nullptr;
    }
    Scene *s = scene();
    SceneElement *found = s != nullptr ? s->findElementById(m_elementId) : nullptr;
    if (found == nullptr) {
        setObsolete(true);
        return nullptr;
    }
    m_element = found;
    return found;
}

SceneElement *AbstractSceneElementUndoCommand::paragraphInScene()
{
    // element() may find the scene again by id, so it is asked first.
    SceneElement *e = element();
    Scene *s = e != nullptr ? scene() : nullptr;
    return s != nullptr && e->scene() == s ? e : nullptr;
}

SceneElementState SceneElementState::capture(SceneElement *element)
{
    SceneElementState state;
    if (element == nullptr)
        return state;
    state.id = element->id();
    state.type = element->type();
    state.text = element->text();
    state.alignment = int(element->alignment());
    state.formats = element->textFormats();
    return state;
}

SceneElement *SceneElementState::createElement() const
{
    auto *element = new SceneElement();
    element->setId(id);
    element->setType(SceneElement::Type(type));
    element->setText(text);
    element->setAlignment(Qt::Alignment(alignment));
    element->setTextFormats(formats);
    return element;
}
