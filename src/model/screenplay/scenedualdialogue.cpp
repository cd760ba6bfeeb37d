/*
 * Holds a pair of cues and works out which paragraphs form the left and right speech and whether
 * the two runs touch. The runs, m_adjacent and m_epoch are one cached measurement, current while
 * m_epoch equals the scene's epoch. Reading a run goes through refreshRuns() first: the scene then
 * measures its listed pairs together and can hand over results through setRuns(), or the cache is
 * emptied and the getter asks for its own run. Replacing a cue resets m_epoch, so the next read
 * measures again.
 */
#include "model/screenplay/scenedualdialogue.h"

#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"

#include <QUuid>

SceneDualDialogue::SceneDualDialogue(QObject *parent)
    : QObject(parent)
    , m_scene(qobject_cast<Scene *>(parent))
{
    connect(this, &SceneDualDialogue::leftCharacterChanged, this, &SceneDualDialogue::validChanged);
    connect(
        this, &SceneDualDialogue::rightCharacterChanged, this, &SceneDualDialogue::validChanged);
}

SceneDualDialogue::~SceneDualDialogue()
{
    emit aboutToDelete(this);
}

// An id is given once and then kept. As id() creates one when none is set, a stored id has to be
// set before the first call to id().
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

void SceneDualDialogue::refreshRuns() const
{
    if (m_scene == nullptr || m_epoch == m_scene->m_dualDialogueEpoch)
        return;
    if (m_listed) {
        // One pass over the paragraphs measures every pair of the scene.
        m_scene->refreshDualDialogueIndex();
        // The scene's pass may have left this pair out; its old runs must then be cleared below.
        if (m_epoch == m_scene->m_dualDialogueEpoch)
            return;
    }
    m_leftElements.clear();
    m_rightElements.clear();
    m_adjacent = false;
    m_epoch = m_scene->m_dualDialogueEpoch;
}

void SceneDualDialogue::setRuns(const QList<SceneElement *> &left,
    const QList<SceneElement *> &right, bool adjacent, quint64 epoch) const
{
    m_leftElements = left;
    m_rightElements = right;
    m_adjacent = adjacent;
    m_epoch = epoch;
}

QList<SceneElement *> SceneDualDialogue::leftElements() const
{
    refreshRuns();
    // An empty run is asked for again on each call, so words added later are found.
    if (m_leftElements.isEmpty() && m_leftCharacter != nullptr && m_scene != nullptr)
        m_leftElements = m_scene->characterDialogueRun(m_leftCharacter);
    return m_leftElements;
}

QList<SceneElement *> SceneDualDialogue::rightElements() const
{
    refreshRuns();
    if (m_rightElements.isEmpty() && m_rightCharacter != nullptr && m_scene != nullptr)
        m_rightElements = m_scene->characterDialogueRun(m_rightCharacter);
    return m_rightElements;
}

bool SceneDualDialogue::isSideBySide() const
{
    if (leftElements().isEmpty())
        return false;
    // With no right speech there is nothing to be out of place. Otherwise a left run ending at
    // index 5 needs a right run starting at 6.
    if (rightElements().isEmpty())
        return true;
    // A run that was empty when the scene measured it and has words again
    // now was not measured against its neighbour.
    if (m_scene != nullptr && !m_adjacent)
        m_adjacent = m_scene->indexOfElement(m_leftElements.last()) + 1
            == m_scene->indexOfElement(m_rightElements.first());
    return m_adjacent;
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
    // A cue belongs to the pair even while its run is empty.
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
    // Adjacency depends on both cues, so the right run is measured again too.
    m_epoch = 0;
    emit leftCharacterChanged();
}

void SceneDualDialogue::setRightCharacter(SceneElement *element)
{
    if (m_rightCharacter == element)
        return;
    m_rightCharacter = element;
    m_rightElements.clear();
    m_epoch = 0;
    emit rightCharacterChanged();
}

#include "moc_scenedualdialogue.cpp"
