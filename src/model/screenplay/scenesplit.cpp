// Making a scene out of a scene (splitting it at a paragraph, cloning it) and
// merging one into another.

#include "model/screenplay/scene.h"

#include "core/undohub.h"
#include "model/screenplay/abstractsceneundocommand.h"
#include "model/screenplay/scenedualdialogue.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/sceneundocommand.h"

#include <QHash>
#include <QScopedValueRollback>

namespace {

// Every letter an upper-case Latin letter; a text without letters qualifies.
bool isUpperCaseLatin(const QString &text)
{
    // Digits, spaces and punctuation are skipped, so "ROOM 12" passes and "Room 12" fails at its
    // first small letter. Letters of scripts without case fail as well, since they are not
    // upper-case.
    return std::all_of(text.begin(), text.end(), [](QChar ch) {
        return !ch.isLetter() || (ch.isUpper() && ch.script() == QChar::Script_Latin);
    });
}

} // namespace

// Copies type, alignment, text and formats but not the id, so source and copy stay distinct
// paragraphs. The copy starts without a parent, and the callers here insert it into a scene at
// once.
SceneElement *Scene::copyOfParagraph(const SceneElement *source)
{
    // A paragraph outside any scene has nothing to record.
    const QScopedValueRollback<bool> undoOff(UndoHub::undoDisabled, true);
    auto *copy = new SceneElement;
    copy->setType(source->type());
    copy->setAlignment(source->alignment());
    copy->setText(source->text());
    copy->setTextFormats(source->textFormats());
    return copy;
}

// Collects left cues in the order of the pair list, not of the paragraphs. An index of 0 takes in
// every valid pair.
QList<SceneElement *> Scene::dualDialogueStartsFrom(int index) const
{
    QList<SceneElement *> starts;
    for (const SceneDualDialogue *dd : m_dualDialogues) {
        if (dd->isValid() && indexOfElement(dd->leftCharacter()) >= index)
            starts.append(dd->leftCharacter());
    }
    return starts;
}

Scene *Scene::splitScene(SceneElement *element, int textPosition, QObject *parent)
{
    const int index = indexOfElement(element);
    if (element == nullptr || index < 0 || element->type() == SceneElement::Heading
        || element->type() == SceneElement::Parenthetical)
        return nullptr;

    // The command is made before the split so that it can capture the undivided scene, and the
    // same answer decides later whether it is pushed.
    const bool mayPush = AbstractSceneUndoCommand::recording(this);
    auto *command
        = mayPush ? new SceneUndoCommand(this, true, QStringLiteral("Split Scene")) : nullptr;
    Scene *scene = splitSceneQuietly(element, index, textPosition, parent);
    // The command's snapshots cover every paragraph that moved: one step.
    AbstractSceneUndoCommand::pushOrDelete(command, mayPush);
    return scene;
}

Scene *Scene::splitSceneQuietly(SceneElement *, int index, int textPosition, QObject *parent)
{
    const QScopedValueRollback<bool> undoOff(UndoHub::undoDisabled, true);

    emitSceneAboutToReset();

    // Decided once, before either synopsis is set. The new scene takes its text first, while
    // m_synopsis is still the original: "Chase" gives "2nd Part Of Chase" and then "1st Part Of
    // Chase". A blank synopsis gets no prefix.
    const bool hasSynopsis = !m_synopsis.trimmed().isEmpty();
    auto *scene = new Scene(parent);
    if (hasSynopsis)
        scene->setSynopsis(QStringLiteral("2nd Part Of ") + m_synopsis);
    scene->setColor(m_color);
    SceneHeading *heading = scene->heading();
    heading->setEnabled(m_heading->isEnabled());
    heading->setLocationType(m_heading->locationType());
    heading->setLocation(m_heading->location());
    heading->setMoment(QStringLiteral("LATER"));
    scene->id();
    if (hasSynopsis)
        setSynopsis(QStringLiteral("1st Part Of ") + m_synopsis);

    // Pairs whose two runs both move are made again in the new scene; the
    // removals below dissolve them here.
    const QList<SceneElement *> movingPairs = dualDialogueStartsFrom(index);
    // Maps each old paragraph to its copy. After the removals the old pointers serve only as
    // lookup keys.
    QHash<const SceneElement *, SceneElement *> moved;

    // Going backwards keeps the lower indexes valid while paragraphs are removed, and inserting
    // each copy at 0 restores the order: of five paragraphs split at index 3, number 4 goes first
    // and 3 lands before it.
    for (int i = elementCount() - 1; i >= index; --i) {
        SceneElement *paragraph = m_elements.at(i);
        if (i == index && paragraph->type() == SceneElement::Action) {
            const QString line = paragraph->text().trimmed();
            QString locationType, location, moment;
            // A full heading line at the split replaces the defaults set above: "INT. GARAGE -
            // NIGHT" supplies all three parts. The line is then removed without a copy, so it does
            // not appear twice.
            if (SceneHeading::parse(line, locationType, location, moment, true)) {
                heading->setEnabled(true);
                heading->setLocationType(locationType);
                heading->setLocation(location);
                heading->setMoment(moment);
                removeElement(paragraph);
                continue;
            }
            // A line in capitals such as "THE ROOF" supplies the location only. The type is taken
            // from this scene, and the moment is CONTINUOUS unless this scene's moment is empty.
            if (isUpperCaseLatin(line)) {
                heading->setEnabled(true);
                heading->setLocationType(m_heading->locationType());
                heading->setLocation(line);
                heading->setMoment(
                    m_heading->moment().isEmpty() ? QString() : QStringLiteral("CONTINUOUS"));
                removeElement(paragraph);
                continue;
            }
        }
        SceneElement *copy = copyOfParagraph(paragraph);
        moved.insert(paragraph, copy);
        scene->insertElementAt(copy, 0);
        removeElement(paragraph);
    }

    for (const SceneElement *left : movingPairs) {
        if (SceneElement *copy = moved.value(left))
            scene->createDualDialogue(copy);
    }

    emitSceneReset(textPosition, nullptr);

    // Later edits of the second part are recorded as those of the first.
    scene->setUndoRedoEnabled(m_undoRedoEnabled);
    return scene;
}

Scene *Scene::clone(QObject *parent) const
{
    // Building the copy is no edit of its own: whoever makes the copy
    // records it as one step.
    const QScopedValueRollback<bool> undoOff(UndoHub::undoDisabled, true);
    auto *scene = new Scene(parent);
    scene->setSynopsis(m_synopsis + QStringLiteral(" [Copy]"));
    scene->setColor(m_color);
    scene->setEnabled(m_enabled);

    SceneHeading *heading = scene->heading();
    heading->setMoment(m_heading->moment());
    heading->setLocation(m_heading->location());
    heading->setLocationType(m_heading->locationType());

    for (const SceneElement *paragraph : m_elements)
        scene->insertElementAt(copyOfParagraph(paragraph), scene->elementCount());

    if (scene->m_groups != m_groups)
        scene->setGroups(m_groups);
    if (scene->m_comments != m_comments)
        scene->setComments(m_comments);
    scene->setIndexCardFieldValues(m_indexCardFieldValues);
    scene->setCharacterRelationshipGraph(m_characterRelationshipGraph);

    const QStringList names = m_characterElementMap.characterNames();
    for (const QString &name : names) {
        if (isCharacterMute(name))
            scene->addMuteCharacter(name);
    }
    scene->setUndoRedoEnabled(m_undoRedoEnabled);
    return scene;
}

// Appends copies of this scene's paragraphs to previous behind a "--" line. This scene ends up
// without paragraphs but is not deleted here.
bool Scene::mergeInto(Scene *previous)
{
    if (previous == nullptr || previous == this)
        return false;

    previous->emitSceneAboutToReset();
    emitSceneAboutToReset();

    previous->appendElement(QStringLiteral("--"), SceneElement::Action);
    // Both numbers are taken after the "--" line and before the move. Their sum counts one break
    // per paragraph, which gives the start of the first moved one: paragraphs of 10 and 5
    // characters plus "--" make 3 + 17 = 20.
    const int count = previous->elementCount();
    int length = 0;
    for (const SceneElement *element : std::as_const(previous->m_elements))
        length += int(element->text().length());

    const QList<SceneElement *> movingPairs = dualDialogueStartsFrom(0);
    QHash<const SceneElement *, SceneElement *> moved;
    // Taking the first paragraph and appending its copy keeps the order; the loop ends because
    // each pass removes that paragraph here.
    while (!m_elements.isEmpty()) {
        SceneElement *paragraph = m_elements.first();
        SceneElement *copy = copyOfParagraph(paragraph);
        moved.insert(paragraph, copy);
        previous->insertElementAt(copy, previous->elementCount());
        removeElement(paragraph);
    }
    for (const SceneElement *left : movingPairs) {
        if (SceneElement *copy = moved.value(left))
            previous->createDualDialogue(copy);
    }

    previous->setCursorPosition(count + length);
    emitSceneReset(0);
    previous->emitSceneReset(count + length);
    return true;
}
