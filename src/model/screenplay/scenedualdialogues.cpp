// The scene's dual-dialogue operations.

#include "model/screenplay/scene.h"

#include "model/screenplay/abstractsceneundocommand.h"
#include "model/screenplay/scenedualdialogue.h"
#include "model/screenplay/scenedualdialogueundocommands.h"

namespace {

bool isRunPart(const SceneElement *element)
{
    return element->type() == SceneElement::Dialogue
        || element->type() == SceneElement::Parenthetical;
}

} // namespace

QList<SceneElement *> Scene::characterDialogueRun(SceneElement *element) const
{
    const int index = indexOfElement(element);
    if (element == nullptr || index < 0)
        return {};
    if (element->type() != SceneElement::Character && !isRunPart(element))
        return {};

    int start = index;
    while (m_elements.at(start)->type() != SceneElement::Character) {
        if (!isRunPart(m_elements.at(start)) || start == 0)
            return {};
        --start;
    }
    if (m_elements.at(start)->type() != SceneElement::Character)
        return {};

    QList<SceneElement *> run { m_elements.at(start) };
    for (int i = start + 1; i < m_elements.size() && isRunPart(m_elements.at(i)); ++i)
        run.append(m_elements.at(i));

    const bool hasCue = !run.first()->text().trimmed().isEmpty();
    const bool hasDialogue = std::any_of(run.begin() + 1, run.end(), [](const SceneElement *e) {
        return e->type() == SceneElement::Dialogue && !e->text().trimmed().isEmpty();
    });
    return hasCue && hasDialogue ? run : QList<SceneElement *>();
}

SceneDualDialogue *Scene::findDualDialogue(SceneElement *element) const
{
    if (element == nullptr)
        return nullptr;
    for (SceneDualDialogue *dd : m_dualDialogues) {
        if (dd->contains(element))
            return dd;
    }
    return nullptr;
}

bool Scene::canCreateDualDialogue(SceneElement *element, QString *reason) const
{
    const auto refuse = [reason](const char *text) {
        if (reason != nullptr)
            *reason = QString::fromLatin1(text);
        return false;
    };

    if (element == nullptr)
        return refuse("No element selected.");
    if (element->scene() != this)
        return refuse("Element is not part of this scene.");
    if (findDualDialogue(element) != nullptr)
        return refuse("Element is already in a dual dialogue.");
    const QList<SceneElement *> run = characterDialogueRun(element);
    if (run.isEmpty())
        return refuse("Element must be part of a character dialogue run.");
    SceneElement *next = elementAt(indexOfElement(run.last()) + 1);
    if (next == nullptr || next->type() != SceneElement::Character
        || findDualDialogue(next) != nullptr || characterDialogueRun(next).isEmpty())
        return refuse("Next character must have non-empty dialogue content.");
    return true;
}

bool Scene::canToggleDualDialogue(SceneElement *element, QString *reason) const
{
    if (element != nullptr && element->scene() == this && findDualDialogue(element) != nullptr)
        return true;
    return canCreateDualDialogue(element, reason);
}

SceneDualDialogue *Scene::createDualDialogue(SceneElement *element)
{
    if (!canCreateDualDialogue(element))
        return nullptr;

    auto *command = new CreateDualDialogueCommand(element);
    const bool mayPush = AbstractSceneUndoCommand::current == nullptr;

    const QList<SceneElement *> run = characterDialogueRun(element);
    SceneElement *left = run.first();
    SceneElement *right = elementAt(indexOfElement(run.last()) + 1);

    auto *dd = new SceneDualDialogue(this);
    connect(dd, &SceneDualDialogue::aboutToDelete, this, &Scene::onDualDialogueAboutToDelete);
    dd->setLeftCharacter(left);
    dd->setRightCharacter(right);
    m_dualDialogues.append(dd);
    emit dualDialoguesChanged();

    AbstractSceneUndoCommand::pushOrDelete(command, mayPush);
    return dd;
}

bool Scene::dissolveDualDialogue(SceneElement *element)
{
    if (element == nullptr || element->scene() != this)
        return false;
    SceneDualDialogue *dd = findDualDialogue(element);
    if (dd == nullptr)
        return false;

    // Undo creates the pair again from its left cue: a paragraph of the right
    // run would start a pair of its own.
    auto *command = new DissolveDualDialogueCommand(dd->leftCharacter());
    const bool mayPush = AbstractSceneUndoCommand::current == nullptr;

    m_dualDialogues.removeOne(dd);
    dd->deleteLater();
    emit dualDialoguesChanged();

    AbstractSceneUndoCommand::pushOrDelete(command, mayPush);
    return true;
}

Scene::DualDialogueToggleResult Scene::toggleDualDialogue(SceneElement *element)
{
    DualDialogueToggleResult result;
    const bool inPair
        = element != nullptr && element->scene() == this && findDualDialogue(element) != nullptr;
    if (!inPair && !canCreateDualDialogue(element, &result.reason)) {
        result.kind = 3;
        return result;
    }
    if (dissolveDualDialogue(element)) {
        result.kind = 2;
        return result;
    }
    if (SceneDualDialogue *dd = createDualDialogue(element)) {
        result.kind = 1;
        result.dualDialogue = dd;
        return result;
    }
    result.kind = 3;
    result.reason = QStringLiteral("Unable to toggle dual-dialogue here.");
    return result;
}

void Scene::onDualDialogueAboutToDelete(SceneDualDialogue *dd)
{
    if (m_dualDialogues.removeOne(dd))
        emit dualDialoguesChanged();
}
