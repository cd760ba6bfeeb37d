// The scene's dual-dialogue operations.

#include "model/screenplay/scene.h"

#include "model/screenplay/abstractsceneundocommand.h"
#include "model/screenplay/scenedualdialogue.h"
#include "model/screenplay/scenedualdialogueundocommands.h"

namespace {

// These two types carry a run on; a paragraph of another type, a Character included, ends it.
bool isRunPartType(SceneElement::Type type)
{
    return type == SceneElement::Dialogue || type == SceneElement::Parenthetical;
}

bool isRunPart(const SceneElement *element)
{
    return isRunPartType(element->type());
}

// Each paragraph's index in the list, for look-ups in one pass.
QHash<const SceneElement *, int> paragraphPositions(const QList<SceneElement *> &paragraphs)
{
    QHash<const SceneElement *, int> positions;
    positions.reserve(paragraphs.size());
    for (int i = 0; i < paragraphs.size(); ++i)
        positions.insert(paragraphs.at(i), i);
    return positions;
}

} // namespace

// Measures the run whose cue is at index, as if leaving were already out of the list and the types
// in override already applied. end receives the index after the run, even when the result is
// empty. For Character, Dialogue, Character and index 0, the loop stops at i = 2, so end is 2 and
// the run has two paragraphs. An index of -1 is allowed and gives an empty run.
QList<SceneElement *> Scene::dialogueRunAt(
    int index, const SceneElement *leaving, int *end, const TypeOverride *override) const
{
    const auto typeOf = [override](const SceneElement *element) {
        return override != nullptr ? override->typeOf(element) : element->type();
    };
    const int count = int(m_elements.size());
    int i = index + 1;
    QList<SceneElement *> run;
    if (index >= 0 && index < count && m_elements.at(index) != leaving
        && typeOf(m_elements.at(index)) == SceneElement::Character) {
        run.append(m_elements.at(index));
        for (; i < count; ++i) {
            SceneElement *next = m_elements.at(i);
            // Stepped over rather than taken as the end, so that the paragraphs behind it still
            // join the run.
            if (next == leaving)
                continue;
            if (!isRunPartType(typeOf(next)))
                break;
            run.append(next);
        }
    }
    // The loop above stops past leaving by itself. This step matters when no run was gathered and
    // i is still index + 1.
    if (end != nullptr) {
        while (i < count && m_elements.at(i) == leaving)
            ++i;
        *end = i;
    }

    // A run needs a cue with text and a Dialogue with text. "JOHN" followed by just "(quietly)"
    // therefore counts as no run.
    const bool hasCue = !run.isEmpty() && !run.first()->text().trimmed().isEmpty();
    // hasCue is tested first because begin() + 1 needs a run that is not empty.
    const bool hasDialogue
        = hasCue && std::any_of(run.begin() + 1, run.end(), [&typeOf](const SceneElement *e) {
              return typeOf(e) == SceneElement::Dialogue && !e->text().trimmed().isEmpty();
          });
    return hasDialogue ? run : QList<SceneElement *>();
}

// Accepts a paragraph anywhere in a run and walks back to the cue: with the cue at row 4 and its
// lines at rows 5 and 6, row 6 leads to 4. The result is empty for a paragraph outside the list,
// of another type or without a cue before it, and also when the run has no words.
QList<SceneElement *> Scene::characterDialogueRun(SceneElement *element) const
{
    const int index = indexOfElement(element);
    if (element == nullptr || index < 0)
        return {};
    if (element->type() != SceneElement::Character && !isRunPart(element))
        return {};

    int start = index;
    while (m_elements.at(start)->type() != SceneElement::Character) {
        // Row 0 is tested before the step back, so start cannot become -1.
        if (!isRunPart(m_elements.at(start)) || start == 0)
            return {};
        --start;
    }
    return dialogueRunAt(start);
}

// Returns the pair that holds the paragraph, or null. The index is rebuilt here, on the first
// look-up after dualDialogueParagraphsChanged(), so several edits in a row cost one rebuild.
SceneDualDialogue *Scene::findDualDialogue(SceneElement *element) const
{
    if (element == nullptr || m_dualDialogues.isEmpty())
        return nullptr;
    if (m_dualDialogueIndexStale)
        refreshDualDialogueIndex();
    if (SceneDualDialogue *dd = m_dualDialogueIndex.value(element))
        return dd;
    // A run that was empty when measured may have its words back.
    for (SceneDualDialogue *dd : std::as_const(m_dualDialoguesWithGaps)) {
        if (dd->contains(element))
            return dd;
    }
    return nullptr;
}

// Measures nothing itself. The new epoch tells the pairs that their cached runs are old, and the
// flag makes the next look-up rebuild the index.
void Scene::dualDialogueParagraphsChanged()
{
    ++m_dualDialogueEpoch;
    m_dualDialogueIndexStale = true;
}

// Measures both runs of each listed pair again, stores them in the pair with the current epoch and
// enters them in the index.
void Scene::refreshDualDialogueIndex() const
{
    m_dualDialogueIndex.clear();
    m_dualDialoguesWithGaps.clear();
    m_dualDialogueIndexStale = false;
    if (m_dualDialogues.isEmpty())
        return;

    // One pass over the paragraphs spares a list search for each cue. A cue that is not in the
    // list gets -1, which dialogueRunAt() answers with an empty run.
    const QHash<const SceneElement *, int> positions = paragraphPositions(m_elements);
    for (SceneDualDialogue *dd : m_dualDialogues) {
        int leftEnd = -1;
        const QList<SceneElement *> left
            = dialogueRunAt(positions.value(dd->leftCharacter(), -1), nullptr, &leftEnd);
        const int rightIndex = positions.value(dd->rightCharacter(), -1);
        const QList<SceneElement *> right = dialogueRunAt(rightIndex);
        // Comparing the rows alone is not enough: a missing left cue has index -1 and gives
        // leftEnd 0, which would match a right cue at row 0.
        const bool adjacent = !left.isEmpty() && !right.isEmpty() && leftEnd == rightIndex;
        dd->setRuns(left, right, adjacent, m_dualDialogueEpoch);
        indexDualDialogue(dd);
    }
}

// The cues are entered apart from the runs, because a run without words is measured as empty and
// would leave its cue out.
void Scene::indexDualDialogue(SceneDualDialogue *dd) const
{
    if (dd->leftCharacter() != nullptr)
        m_dualDialogueIndex.insert(dd->leftCharacter(), dd);
    if (dd->rightCharacter() != nullptr)
        m_dualDialogueIndex.insert(dd->rightCharacter(), dd);
    for (const QList<SceneElement *> *run : { &dd->m_leftElements, &dd->m_rightElements }) {
        for (const SceneElement *element : *run)
            m_dualDialogueIndex.insert(element, dd);
    }
    // Pairs with an empty run are set aside so that findDualDialogue() can ask them directly.
    if (dd->m_leftElements.isEmpty() || dd->m_rightElements.isEmpty())
        m_dualDialoguesWithGaps.append(dd);
}

// Needs the pair's cues and runs as keys, so call it before they are cleared.
void Scene::unindexDualDialogue(SceneDualDialogue *dd)
{
    const SceneElement *cues[] = { dd->leftCharacter(), dd->rightCharacter() };
    for (const SceneElement *cue : cues) {
        // An entry goes only if it still leads to this pair; the same paragraph may by now belong
        // to another.
        if (m_dualDialogueCues.value(cue) == dd)
            m_dualDialogueCues.remove(cue);
    }
    m_dualDialoguesWithGaps.removeOne(dd);
    // A stale index is rebuilt from the listed pairs before its next look-up, so its entries can
    // stay. The cue map is not covered by that flag and was cleaned above.
    if (m_dualDialogueIndexStale)
        return;
    for (const SceneElement *cue : cues) {
        if (m_dualDialogueIndex.value(cue) == dd)
            m_dualDialogueIndex.remove(cue);
    }
    for (const QList<SceneElement *> *run : { &dd->m_leftElements, &dd->m_rightElements }) {
        for (const SceneElement *element : *run) {
            if (m_dualDialogueIndex.value(element) == dd)
                m_dualDialogueIndex.remove(element);
        }
    }
}

// Judges the pair by the scene's paragraphs, not by its cached runs. leaving and override let a
// caller ask about a removal or a type change before it happens, and positions saves a row search
// when many pairs are checked.
bool Scene::isDualDialogueIntact(const SceneDualDialogue *dd, const SceneElement *leaving,
    const QHash<const SceneElement *, int> *positions, const TypeOverride *override) const
{
    const SceneElement *left = dd->leftCharacter();
    const SceneElement *right = dd->rightCharacter();
    if (left == nullptr || right == nullptr || left == leaving || right == leaving)
        return false;
    const auto indexOf = [this, positions](const SceneElement *element) {
        return positions != nullptr ? positions->value(element, -1) : rowOf(element);
    };
    int end = -1;
    if (dialogueRunAt(indexOf(left), leaving, &end, override).isEmpty())
        return false;
    // With the left run at rows 2 and 3, end is 4 and the right cue must be there. An Action in
    // between breaks the pair.
    if (end >= m_elements.size() || m_elements.at(end) != right)
        return false;
    return !dialogueRunAt(end, leaving, nullptr, override).isEmpty();
}

// Checks the pairs that a change at index can touch: the one with a cue there and the one with the
// nearest cue before it. It reads the cue map, so it does not need the index to be fresh.
void Scene::recheckDualDialoguesNear(int index, const SceneElement *leaving)
{
    if (m_dualDialogues.isEmpty() || index < 0 || index >= m_elements.size())
        return;

    QList<SceneDualDialogue *> candidates;
    if (SceneDualDialogue *dd = m_dualDialogueCues.value(m_elements.at(index)))
        candidates.append(dd);
    for (int i = index - 1; i >= 0; --i) {
        const SceneElement *element = m_elements.at(i);
        if (element == leaving || element->type() != SceneElement::Character)
            continue;
        // Both cues of a pair lead to the same object. When index is the right cue, the walk back
        // finds the pair again through the left one, and without this test it would be dissolved
        // twice.
        if (SceneDualDialogue *dd = m_dualDialogueCues.value(element);
            dd && !candidates.contains(dd))
            candidates.append(dd);
        // A Character ends the run before it, so cues further back do not reach index.
        break;
    }

    for (SceneDualDialogue *dd : std::as_const(candidates)) {
        if (!isDualDialogueIntact(dd, leaving))
            dissolvePair(dd, true);
    }
}

void Scene::recheckAllDualDialogues()
{
    if (m_dualDialogues.isEmpty())
        return;
    const QHash<const SceneElement *, int> positions = paragraphPositions(m_elements);
    // A copy, because dissolvePair() takes pairs out of m_dualDialogues during the loop.
    const QList<SceneDualDialogue *> pairs = m_dualDialogues;
    for (SceneDualDialogue *dd : pairs) {
        if (!isDualDialogueIntact(dd, nullptr, &positions))
            dissolvePair(dd, true);
    }
}

// The later tests build on the earlier ones: run.last() needs a run that is not empty. reason may
// be null and is written on refusal alone.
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
    // The paragraph right after the run has to be a cue with words of its own, outside any pair.
    // If the run ends at row 3, row 4 is examined, and an Action there refuses the pair.
    SceneElement *next = elementAt(indexOfElement(run.last()) + 1);
    if (next == nullptr || next->type() != SceneElement::Character
        || findDualDialogue(next) != nullptr || characterDialogueRun(next).isEmpty())
        return refuse("Next character must have non-empty dialogue content.");
    return true;
}

// A paragraph in a pair can be toggled because that dissolves the pair; reason then stays as it
// was.
bool Scene::canToggleDualDialogue(SceneElement *element, QString *reason) const
{
    if (element != nullptr && element->scene() == this && findDualDialogue(element) != nullptr)
        return true;
    return canCreateDualDialogue(element, reason);
}

// Takes any paragraph of the left run and pairs that run with the one right after it. Returns
// null, with nothing changed, when canCreateDualDialogue() refuses.
SceneDualDialogue *Scene::createDualDialogue(SceneElement *element)
{
    if (!canCreateDualDialogue(element))
        return nullptr;

    // The command is made before the change and pushed after it. The push runs its redo once,
    // which must not create the pair a second time.
    const bool mayPush = AbstractSceneUndoCommand::recording(this);
    auto *command = mayPush ? new CreateDualDialogueCommand(element) : nullptr;

    int leftEnd = -1;
    const QList<SceneElement *> run = characterDialogueRun(element);
    // Measured again from the cue to get leftEnd, the row where the right run starts. The check at
    // the top ensures that both runs have a first paragraph.
    const QList<SceneElement *> left
        = dialogueRunAt(indexOfElement(run.first()), nullptr, &leftEnd);
    const QList<SceneElement *> right = dialogueRunAt(leftEnd);

    auto *dd = new SceneDualDialogue(this);
    connect(dd, &SceneDualDialogue::aboutToDelete, this, &Scene::onDualDialogueAboutToDelete);
    dd->setLeftCharacter(left.first());
    dd->setRightCharacter(right.first());
    dd->setRuns(left, right, true, m_dualDialogueEpoch);
    // Goes together with membership in m_dualDialogues; onDualDialogueAboutToDelete() relies on
    // it.
    dd->m_listed = true;
    m_dualDialogueCues.insert(left.first(), dd);
    m_dualDialogueCues.insert(right.first(), dd);
    m_dualDialogues.append(dd);
    // A stale index picks the pair up from m_dualDialogues when it is rebuilt.
    if (!m_dualDialogueIndexStale)
        indexDualDialogue(dd);
    // The pairs are saved with the scene: making one is a change of the document.
    noteSceneChange();
    emit sceneRefreshed();
    emit dualDialoguesChanged();
    relayToEntries(ContentRelay);

    AbstractSceneUndoCommand::pushOrDelete(command, mayPush);
    return dd;
}

// A paragraph of either run will do. The pair is not broken here, so it keeps its cues and runs
// until it is deleted.
bool Scene::dissolveDualDialogue(SceneElement *element)
{
    if (element == nullptr || element->scene() != this)
        return false;
    SceneDualDialogue *dd = findDualDialogue(element);
    if (dd == nullptr)
        return false;
    dissolvePair(dd, false);
    return true;
}

// Removes a pair from the scene at once but leaves the object to deleteLater(), so receivers of
// the signals below can still hold a pointer to it.
void Scene::dissolvePair(SceneDualDialogue *dd, bool broken)
{
    // Undo creates the pair again from its left cue: a paragraph of the right
    // run would start a pair of its own.
    const bool mayPush = AbstractSceneUndoCommand::recording(this);
    auto *command = mayPush ? new DissolveDualDialogueCommand(dd->leftCharacter()) : nullptr;

    // Has to come before the cues and runs are cleared below, since they are the keys to remove.
    unindexDualDialogue(dd);
    m_dualDialogues.removeOne(dd);
    // Makes onDualDialogueAboutToDelete() return at once when the object goes later, so that the
    // change is not reported twice.
    dd->m_listed = false;
    dd->deleteLater();
    // The cues of a broken pair may be about to leave the scene. Letting go of them makes
    // isValid() false for whoever still holds the pair.
    if (broken) {
        dd->m_leftCharacter = nullptr;
        dd->m_rightCharacter = nullptr;
        dd->setRuns({}, {}, false, m_dualDialogueEpoch);
    }
    noteSceneChange();
    emit sceneRefreshed();
    emit dualDialoguesChanged();
    relayToEntries(ContentRelay);

    AbstractSceneUndoCommand::pushOrDelete(command, mayPush);
}

// kind is 1 for a pair created, 2 for one dissolved and 3 for a refusal, which comes with a
// reason.
Scene::DualDialogueToggleResult Scene::toggleDualDialogue(SceneElement *element)
{
    DualDialogueToggleResult result;
    const bool inPair
        = element != nullptr && element->scene() == this && findDualDialogue(element) != nullptr;
    if (!inPair && !canCreateDualDialogue(element, &result.reason)) {
        result.kind = 3;
        return result;
    }
    // Returns false without a change for a paragraph outside any pair, and control goes on to
    // create one.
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

// Tries a type change without making it. The paragraphs whose type would differ are gathered in a
// TypeOverride and applied together, then each pair holding one of them is measured. Turning the
// sole Dialogue of a run into a Parenthetical leaves the run without words, so the answer is
// false.
bool Scene::typeChangeKeepsDualDialogues(
    const QList<SceneElement *> &elements, SceneElement::Type type) const
{
    if (m_dualDialogues.isEmpty())
        return true;
    TypeOverride change;
    change.type = type;
    QList<SceneElement *> changing;
    for (SceneElement *element : elements) {
        // Null entries, paragraphs of other scenes, repeats and those already of that type drop
        // out.
        if (element != nullptr && element->scene() == this && element->type() != type
            && !change.elements.contains(element)) {
            change.elements.insert(element);
            changing.append(element);
        }
    }
    for (const SceneDualDialogue *dd : m_dualDialogues) {
        const bool touched = std::any_of(changing.cbegin(), changing.cend(),
            [dd](SceneElement *element) { return dd->contains(element); });
        if (touched && !isDualDialogueIntact(dd, nullptr, nullptr, &change))
            return false;
    }
    return true;
}

bool Scene::typeChangeKeepsDualDialogue(SceneElement *element, int type) const
{
    // Checked before the cast, so that a number outside the enum does not become a Type.
    if (type < SceneElement::Min || type > SceneElement::Max)
        return false;
    return typeChangeKeepsDualDialogues({ element }, SceneElement::Type(type));
}

// Covers a listed pair that is deleted without dissolvePair(). It reports the change to the scene
// but records no undo command.
void Scene::onDualDialogueAboutToDelete(SceneDualDialogue *dd)
{
    // A pair that was dissolved left the list and the indexes then.
    if (!dd->m_listed)
        return;
    dd->m_listed = false;
    unindexDualDialogue(dd);
    m_dualDialogues.removeOne(dd);
    noteSceneChange();
    emit sceneRefreshed();
    emit dualDialoguesChanged();
    relayToEntries(ContentRelay);
}
