/*
 * Copies screenplay entries into plain values that can be compared and kept apart from the live
 * objects. fromScreenplay() calls fromElement() for each row, which starts from an invalid content
 * and fills it only once it has found a break or a scene. Whatever fails isValid() is then left
 * out of the list.
 */
#include "formatting/scenecontent.h"

#include "model/screenplay/scene.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"

// A scene needs an id besides its type, while a break is valid by its type alone.
bool SceneContent::isValid() const
{
    return elementType >= 0
        && (elementType != ScreenplayElement::SceneElementType || !sceneId.isEmpty());
}

bool SceneContent::isScene() const
{
    return elementType == ScreenplayElement::SceneElementType && !sceneId.isEmpty();
}

bool SceneContent::isBreak() const
{
    return elementType == ScreenplayElement::BreakElementType;
}

// The paragraphs come last, so a difference in the plain fields settles the result before the
// lists are compared. A serial number moving from 4 to 5 is enough to make two contents unequal.
bool SceneContent::operator==(const SceneContent &other) const
{
    return elementType == other.elementType && breakType == other.breakType
        && serialNumber == other.serialNumber && omitted == other.omitted
        && sceneId == other.sceneId && paragraphs == other.paragraphs;
}

SceneContent SceneContent::fromElement(ScreenplayElement *element)
{
    SceneContent content;
    if (element == nullptr || element->screenplay() == nullptr)
        return content;

    if (element->elementType() == ScreenplayElement::BreakElementType) {
        content.elementType = ScreenplayElement::BreakElementType;
        content.serialNumber = element->serialNumber();
        content.breakType = element->breakType();
        return content;
    }

    // elementType is still -1 here, so an entry without a scene comes back invalid.
    Scene *scene = element->scene();
    if (scene == nullptr)
        return content;

    content.elementType = ScreenplayElement::SceneElementType;
    content.serialNumber = element->serialNumber();
    content.omitted = element->isOmitted();
    content.sceneId = scene->id();

    const int count = scene->elementCount();
    // The extra place is for the heading, which is appended separately.
    content.paragraphs.reserve(count + 1);
    if (scene->heading() != nullptr && scene->heading()->isEnabled()) {
        const SceneParagraph heading = SceneParagraph::fromHeading(scene->heading());
        if (heading.isValid())
            content.paragraphs.append(heading);
    }
    for (int i = 0; i < count; ++i) {
        const SceneParagraph paragraph = SceneParagraph::fromElement(scene->elementAt(i));
        if (paragraph.isValid())
            content.paragraphs.append(paragraph);
    }
    return content;
}

QList<SceneContent> SceneContent::fromScreenplay(Screenplay *screenplay)
{
    QList<SceneContent> contents;
    if (screenplay == nullptr)
        return contents;

    const int count = screenplay->elementCount();
    contents.reserve(count);
    // Skipped entries leave no gap, so an index into the result need not equal the screenplay row.
    for (int row = 0; row < count; ++row) {
        const SceneContent content = fromElement(screenplay->elementAt(row));
        if (content.isValid())
            contents.append(content);
    }
    return contents;
}
