/*
 * Copies what layout needs from a scene element or a heading into one SceneParagraph. Both
 * factories return a default-constructed value, whose type of -1 fails isValid(), when the source
 * is null or has no scene, so a caller can test the result instead of the pointers. Equality
 * compares every field, so a change in any of them makes two copies differ.
 */
#include "formatting/sceneparagraph.h"

#include "formatting/printedheading.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/scenedualdialogue.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneheading.h"

bool SceneParagraph::isValid() const
{
    // Only a heading may lack an element id; an Action with an empty elementId is invalid even
    // when its sceneId is set.
    return !sceneId.isEmpty() && type >= 0
        && (type == SceneElement::Heading || !elementId.isEmpty());
}

bool SceneParagraph::isHeading() const
{
    // The type alone does not decide: an element of Heading type with an id of its own is not the
    // scene's heading.
    return type == SceneElement::Heading && elementId.isEmpty();
}

bool SceneParagraph::operator==(const SceneParagraph &other) const
{
    return sceneId == other.sceneId && elementId == other.elementId && enabled == other.enabled
        && type == other.type && text == other.text && alignment == other.alignment
        && formats == other.formats && dualDialogueId == other.dualDialogueId
        && dualDialogueColumn == other.dualDialogueColumn;
}

SceneParagraph SceneParagraph::fromElement(SceneElement *element)
{
    SceneParagraph paragraph;
    if (element == nullptr || element->scene() == nullptr)
        return paragraph;

    Scene *scene = element->scene();
    paragraph.sceneId = scene->id();
    paragraph.elementId = element->id();
    paragraph.enabled = true;
    paragraph.type = element->type();
    paragraph.text = element->formattedText();
    paragraph.alignment = int(element->alignment());
    paragraph.formats = element->textFormats();

    // A paragraph of a pair that cannot stand side by side, or outside its
    // runs, is laid out as any other: no cue may vanish into a column.
    SceneDualDialogue *dualDialogue = scene->findDualDialogue(element);
    if (dualDialogue != nullptr && dualDialogue->isSideBySide()) {
        if (dualDialogue->leftElements().contains(element))
            paragraph.dualDialogueColumn = SceneDualDialogue::LeftColumn;
        else if (dualDialogue->rightElements().contains(element))
            paragraph.dualDialogueColumn = SceneDualDialogue::RightColumn;
        // Set only together with a column, so a paragraph in neither run keeps both defaults.
        if (paragraph.dualDialogueColumn != SceneDualDialogue::NoColumn)
            paragraph.dualDialogueId = dualDialogue->id();
    }
    return paragraph;
}

SceneParagraph SceneParagraph::fromHeading(SceneHeading *heading)
{
    SceneParagraph paragraph;
    if (heading == nullptr || heading->scene() == nullptr)
        return paragraph;

    // elementId stays empty here, which is what isHeading() tests.
    paragraph.sceneId = heading->scene()->id();
    paragraph.enabled = heading->isEnabled();
    paragraph.type = SceneElement::Heading;
    paragraph.text = PrintedHeading::text(heading);
    paragraph.alignment = int(Qt::AlignLeft);
    return paragraph;
}
