// Splitting a scene of the screenplay in two and merging a scene into the one
// shown before it, each as one undo step.

#include "model/screenplay/screenplay.h"

#include "core/notification.h"
#include "core/undohub.h"
#include "core/utilsfile.h"
#include "model/modeldocument.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplaybudget.h"
#include "model/screenplay/screenplay_p.h"
#include "model/screenplay/screenplayundocommands.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <memory>

using ScreenplayPrivate::UndoSwitchOff;

// Divides a scene at a text position, or joins one to the scene before it, changing the structure
// and the rows of the screenplay together. Both operations check their input first, make the
// change with the finer undo records switched off, and then push one command that covers it all.
// The command is created before the change and completed after it, so that order must stay.
// mergeTarget alone decides where a merge goes, for the query and for the operation.
ScreenplayElement *Screenplay::splitElement(
    ScreenplayElement *ptr, SceneElement *element, int textPosition)
{
    // Held by a unique_ptr so that each early return below frees it; only a finished split hands
    // it to the stack.
    auto command = std::make_unique<SplitElementUndoCommand>(ptr);
    ScreenplayElement *result = nullptr;
    Scene *newScene = nullptr;
    {
        // The structure's and the screenplay's own records would each undo
        // only a part of the split.
        const UndoSwitchOff undoOff;
        Scene *scene = ptr != nullptr ? ptr->scene() : nullptr;
        if (scene == nullptr || indexOfElement(ptr) < 0
            || ptr->elementType() == ScreenplayElement::BreakElementType)
            return nullptr;

        const ModelDocument *document = ModelDocument::instance();
        Structure *structure = document != nullptr ? document->structure() : nullptr;
        if (structure == nullptr)
            return nullptr;
        // Has to run while the scene is still whole, ahead of the structure's split.
        command->prepare(this, structure, scene);
        StructureElement *card = structure->findElementBySceneID(scene->id());
        if (card == nullptr)
            return nullptr;
        StructureElement *newCard = structure->splitElement(card, element, textPosition);
        if (newCard == nullptr)
            return nullptr;
        newScene = newCard->scene();

        // Each entry that shows the scene gets an entry for the new half right after it. Going
        // from the last row up keeps the rows still to visit in place: for rows 1 and 4 the
        // insertions are at 5, then at 2. The entry after ptr is the result.
        for (int row = elementCount() - 1; row >= 0; --row) {
            ScreenplayElement *shown = m_elements.at(row);
            if (shown->scene() != scene)
                continue;
            auto *entry = new ScreenplayElement(this);
            entry->setScene(newScene);
            insertElementAt(entry, row + 1);
            if (shown == ptr)
                result = entry;
        }
        // Looked up after the loop, since insertions at lower rows move the result down.
        setCurrentElementIndex(indexOfElement(result));
        ptr->setHeightHint(0);
    }

    if (QUndoStack *stack = UndoHub::active(); stack != nullptr && result != nullptr) {
        // When complete refuses, the command is destroyed and the split stays without an undo
        // step. push takes ownership and calls redo at once, on a screenplay already split.
        if (command->complete(newScene))
            stack->push(command.release());
    }

    // Lettered numbers are rewritten too, since the new entries shift the letters of those behind
    // them.
    evaluateSceneNumbers(true);
    return result;
}

// The entry whose scene would take the paragraphs of ptr, or null if there is none. With A, an
// omitted B and C, merging C goes to A.
ScreenplayElement *Screenplay::mergeTarget(ScreenplayElement *ptr) const
{
    const Scene *scene = ptr != nullptr ? ptr->scene() : nullptr;
    const int row = indexOfElement(ptr);
    if (scene == nullptr || row < 0)
        return nullptr;

    // An omitted scene is hidden from the writer: the paragraphs go to the nearest one shown.
    ScreenplayElement *receiving = nullptr;
    for (int i = row - 1; i >= 0 && receiving == nullptr; --i) {
        if (m_elements.at(i)->scene() != nullptr && !m_elements.at(i)->isOmitted())
            receiving = m_elements.at(i);
    }
    // A scene shown twice in a row cannot take its own paragraphs.
    if (receiving == nullptr || receiving->scene() == scene)
        return nullptr;
    return receiving;
}

// Does not look at sizes: a merge allowed here can still be refused for its length.
bool Screenplay::canMergeElementWithPrevious(ScreenplayElement *ptr) const
{
    return mergeTarget(ptr) != nullptr;
}

ScreenplayElement *Screenplay::mergeElementWithPrevious(ScreenplayElement *ptr)
{
    ScreenplayElement *receiving = mergeTarget(ptr);
    if (receiving == nullptr)
        return nullptr;
    Scene *scene = ptr->scene();

    // The receiving scene takes a separating paragraph and all of the other's; together they
    // must stay within what one scene may hold.
    using namespace ScreenplayBudget;
    const Usage receivingHeld = sceneUsage(receiving->scene());
    const Usage moving = sceneUsage(scene);
    // Checked before anything is touched. Scenes of 3 and 4 paragraphs need 3 + 4 + 1 = 8; the
    // message repeats the same sums.
    if (passes(receivingHeld.textSize, moving.textSize + 2, maximumSceneTextSize)
        || passes(receivingHeld.paragraphCount, moving.paragraphCount + 1,
            maximumSceneParagraphCount)) {
        Notification::post(this, tr("The scenes cannot be joined."),
            tr("The scenes would hold %1 in %2 paragraphs together; a scene holds at most %3 in "
               "%4 paragraphs.")
                .arg(Utils::File::sizeText(receivingHeld.textSize + moving.textSize + 2))
                .arg(receivingHeld.paragraphCount + moving.paragraphCount + 1)
                .arg(Utils::File::sizeText(maximumSceneTextSize))
                .arg(maximumSceneParagraphCount));
        return nullptr;
    }

    // Built while both entries and their scenes are still as they were.
    auto command = std::make_unique<MergeElementUndoCommand>(this, ptr, receiving);
    {
        const UndoSwitchOff undoOff;
        Scene *receivingScene = receiving->scene();
        // The paragraphs move first, then the emptied entry goes. The cursor hint is read after
        // the move, so it holds the position in the joined scene.
        scene->mergeInto(receivingScene);
        receiving->setHeightHint(0);
        receiving->setCursorPositionHint(receivingScene->cursorPosition());
        removeElement(ptr);
        setCurrentElementIndex(indexOfElement(receiving));
    }

    if (QUndoStack *stack = UndoHub::active()) {
        command->complete();
        stack->push(command.release());
    }
    return receiving;
}
