#include "model/screenplay/abstractsceneundocommand.h"

#include "core/undohub.h"
#include "model/modeldocument.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <QDateTime>

#include <typeinfo>

thread_local AbstractSceneUndoCommand *AbstractSceneUndoCommand::current = nullptr;
AbstractSceneUndoCommand::Clock AbstractSceneUndoCommand::clock
    = &QDateTime::currentMSecsSinceEpoch;

AbstractSceneUndoCommand::AbstractSceneUndoCommand(Scene *scene, QUndoCommand *parent)
    : QUndoCommand(parent)
    , m_scene(scene)
{
    if (scene != nullptr)
        m_sceneId = scene->id();
}

AbstractSceneUndoCommand::~AbstractSceneUndoCommand() = default;

void AbstractSceneUndoCommand::undo()
{
    QUndoCommand::undo();
    undoChange();
}

void AbstractSceneUndoCommand::redo()
{
    redoChange();
    QUndoCommand::redo();
}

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

namespace {

// True when command records an edit of the scene with the id, itself or through a command of
// its own, and runs the commands added to it as its children: a scene command, or a macro
// (a plain command, whose undo and redo run its children).
bool isEditOfScene(const QUndoCommand *command, const QString &sceneId)
{
    if (const auto *own = dynamic_cast<const AbstractSceneUndoCommand *>(command))
        return own->sceneId() == sceneId;
    if (typeid(*command) != typeid(QUndoCommand))
        return false;
    for (int i = 0; i < command->childCount(); ++i) {
        if (isEditOfScene(command->child(i), sceneId))
            return true;
    }
    return false;
}

} // namespace

QUndoCommand *AbstractSceneUndoCommand::lastStepOf(Scene *scene)
{
    QUndoStack *stack = UndoHub::active();
    // canUndo() is false while a macro is open, as at the bottom of the stack.
    if (scene == nullptr || current != nullptr || stack == nullptr || !stack->canUndo()
        || !scene->isUndoRedoEnabled() || scene->isInUndoCapture())
        return nullptr;
    const QUndoCommand *step = stack->command(stack->index() - 1);
    if (step == nullptr || !isEditOfScene(step, scene->id()))
        return nullptr;
    // The stack hands its commands out as const; the step only gains a child.
    return const_cast<QUndoCommand *>(step);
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

AbstractSceneElementUndoCommand::AbstractSceneElementUndoCommand(
    SceneElement *element, QUndoCommand *parent)
    : AbstractSceneUndoCommand(element != nullptr ? element->scene() : nullptr, parent)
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
