/*
 * Turns one parsed Fountain element into part of a scene. addToScene tries the heading case, then
 * the synopsis case, and returns from the first that fits; whatever is left becomes a paragraph
 * whose type comes from fountainParagraphType. A heading met once the scene has paragraphs
 * therefore ends up as an action paragraph.
 */
#include "interchange/fountainelement.h"

#include "interchange/trimmedtext.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplayelement.h"

namespace {

// Types without a case here, such as Lyrics or Section, fall back to Action, so their text is
// kept.
SceneElement::Type fountainParagraphType(Fountain::Element::Type type)
{
    switch (type) {
    case Fountain::Element::Character:
        return SceneElement::Character;
    case Fountain::Element::Dialogue:
        return SceneElement::Dialogue;
    case Fountain::Element::Parenthetical:
        return SceneElement::Parenthetical;
    case Fountain::Element::Shot:
        return SceneElement::Shot;
    case Fountain::Element::Transition:
        return SceneElement::Transition;
    default:
        break;
    }
    return SceneElement::Action;
}

} // namespace

namespace Fountain {

bool Element::addToScene(Scene *scene, ScreenplayElement *element) const
{
    if (scene == nullptr)
        return false;

    if (type == Heading && scene->elementCount() == 0) {
        scene->heading()->setEnabled(true);
        scene->heading()->parseFrom(text);
        if (element != nullptr && !sceneNumber.isEmpty())
            element->setUserSceneNumber(sceneNumber);
        return true;
    }

    if (type == Synopsis) {
        const QString old = scene->synopsis();
        scene->setSynopsis(old.isEmpty() ? text : old + QStringLiteral("\n\n") + text);
        return true;
    }

    // Text and ranges are trimmed together because range starts count from the first character:
    // with two leading blanks gone, a range at 5 must start at 3.
    QString paragraphText = text;
    QList<QTextLayout::FormatRange> paragraphFormats = formats;
    Interchange::trimWithFormats(paragraphText, paragraphFormats);

    auto *paragraph = new SceneElement(scene);
    paragraph->setText(paragraphText);
    paragraph->setTextFormats(paragraphFormats);
    if (isCentered)
        paragraph->setAlignment(Qt::AlignHCenter);
    paragraph->setType(fountainParagraphType(type));
    scene->addElement(paragraph);
    return true;
}

} // namespace Fountain
