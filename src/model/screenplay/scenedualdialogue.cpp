#include "model/screenplay/scenedualdialogue.h"

#include "model/screenplay/abstractsceneundocommand.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/scenedualdialogueundocommands.h"
#include "model/screenplay/sceneelement.h"

#include <QUuid>

SceneDualDialogue::SceneDualDialogue(QObject *parent)
    : QObject(parent)
    , m_scene(qobject_cast<Scene *>(parent))
{
    connect(this, &SceneDualDialogue::leftCharacterChanged, this, &SceneDualDialogue::validChanged);
    connect(
        this, &SceneDualDialogue::rightCharacterChanged, this, &SceneDualDialogue::validChanged);
    if (m_scene != nullptr) {
        connect(m_scene, &Scene::aboutToRemoveSceneElement, this,
            &SceneDualDialogue::onAboutToRemoveSceneElement);
        connect(m_scene, &Scene::sceneElementChanged, this,
            [this](SceneElement *element, Scene::SceneElementChangeType kind) {
                onSceneElementChanged(element, kind);
            });
        connect(m_scene, &Scene::elementCountChanged, this, &SceneDualDialogue::clearCaches);
    }
}

SceneDualDialogue::~SceneDualDialogue()
{
    emit aboutToDelete(this);
}

void SceneDualDialogue::setId(const QString &value)
{
    if (!m_id.isEmpty() || m_id == value)
        return;
    m_id = value;
    emit idChanged();
}

QString SceneDualDialogue::id() const
{
    if (m_id.isEmpty())
        m_id = QUuid::createUuid().toString();
    return m_id;
}

QList<SceneElement *> SceneDualDialogue::leftElements() const
{
    if (m_leftElements.isEmpty() && m_leftCharacter != nullptr && m_scene != nullptr)
        m_leftElements = m_scene->characterDialogueRun(m_leftCharacter);
    return m_leftElements;
}

QList<SceneElement *> SceneDualDialogue::rightElements() const
{
    if (m_rightElements.isEmpty() && m_rightCharacter != nullptr && m_scene != nullptr)
        m_rightElements = m_scene->characterDialogueRun(m_rightCharacter);
    return m_rightElements;
}

SceneElement *SceneDualDialogue::lastElement() const
{
    const QList<SceneElement *> right = rightElements();
    if (!right.isEmpty())
        return right.last();
    const QList<SceneElement *> left = leftElements();
    return left.isEmpty() ? nullptr : left.last();
}

bool SceneDualDialogue::contains(SceneElement *element) const
{
    if (element == nullptr)
        return false;
    if (element == m_leftCharacter || element == m_rightCharacter)
        return true;
    return leftElements().contains(element) || rightElements().contains(element);
}

void SceneDualDialogue::setLeftCharacter(SceneElement *element)
{
    if (m_leftCharacter == element)
        return;
    m_leftCharacter = element;
    m_leftElements.clear();
    emit leftCharacterChanged();
}

void SceneDualDialogue::setRightCharacter(SceneElement *element)
{
    if (m_rightCharacter == element)
        return;
    m_rightCharacter = element;
    m_rightElements.clear();
    emit rightCharacterChanged();
}

void SceneDualDialogue::dissolve()
{
    if (m_scene != nullptr && m_leftCharacter != nullptr)
        m_scene->dissolveDualDialogue(m_leftCharacter);
    m_leftCharacter = nullptr;
    m_rightCharacter = nullptr;
    clearCaches();
}

void SceneDualDialogue::clearCaches()
{
    m_leftElements.clear();
    m_rightElements.clear();
}

void SceneDualDialogue::onAboutToRemoveSceneElement(SceneElement *element)
{
    if (element == nullptr || (m_leftCharacter == nullptr && m_rightCharacter == nullptr))
        return;
    if (element == m_leftCharacter || element == m_rightCharacter) {
        dissolve();
        return;
    }
    if (element->type() == SceneElement::Dialogue
        || element->type() == SceneElement::Parenthetical) {
        if (leftElements().size() < 2 || rightElements().size() < 2)
            dissolve();
    }
}

void SceneDualDialogue::onSceneElementChanged(SceneElement *element, int kind)
{
    if (kind != Scene::ElementTypeChange || element == nullptr
        || (m_leftCharacter == nullptr && m_rightCharacter == nullptr))
        return;
    if (element == m_leftCharacter || element == m_rightCharacter) {
        if (element->type() != SceneElement::Character)
            dissolve();
        return;
    }
    const QList<SceneElement *> left = leftElements();
    const QList<SceneElement *> right = rightElements();
    if (left.indexOf(element) > 0 || right.indexOf(element) > 0) {
        if (element->type() != SceneElement::Dialogue
            && element->type() != SceneElement::Parenthetical)
            dissolve();
        return;
    }
    clearCaches();
}

#include "moc_scenedualdialogue.cpp"
