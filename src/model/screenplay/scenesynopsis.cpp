/*
 * Fills in an empty synopsis from the scene's own content, trying the first action paragraph with
 * text, then the first character cue with its dialogue, while a scene without paragraphs takes the
 * text of its enabled heading.
 */
#include "model/screenplay/scene.h"

#include "model/screenplay/sceneheading.h"

#include <QTextBoundaryFinder>

namespace {

QString synopsisFirstSentence(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, text);
    finder.setPosition(0);
    // toNextBoundary gives -1 when no boundary follows, as with empty text.
    const qsizetype end = finder.toNextBoundary();
    if (end < 0)
        return text.trimmed();
    return text.left(end).trimmed();
}

SceneElement *firstParagraphWithText(const Scene *scene, SceneElement::Type type)
{
    for (int i = 0; i < scene->elementCount(); ++i) {
        SceneElement *element = scene->elementAt(i);
        if (element->type() == type && !element->text().isEmpty())
            return element;
    }
    return nullptr;
}

} // namespace

void Scene::inferSynopsis()
{
    if (!m_synopsis.isEmpty())
        return;

    // Set first so that it stays when no branch below finds a text to use.
    setSynopsisDirectly(QStringLiteral("Empty Scene"));

    if (m_elements.isEmpty()) {
        if (m_heading->isEnabled())
            setSynopsisDirectly(m_heading->text());
        return;
    }

    if (SceneElement *action = firstParagraphWithText(this, SceneElement::Action)) {
        setSynopsisDirectly(synopsisFirstSentence(action->text()));
        return;
    }

    SceneElement *cue = firstParagraphWithText(this, SceneElement::Character);
    if (cue == nullptr)
        return;

    const QString speaker = cue->formattedText();
    // A cue formatted as ANNA and a dialogue "Hi. Wait!" give "ANNA: Hi."
    if (SceneElement *dialogue = firstParagraphWithText(this, SceneElement::Dialogue))
        setSynopsisDirectly(
            speaker + QStringLiteral(": ") + synopsisFirstSentence(dialogue->text()));
    else
        setSynopsisDirectly(speaker + QStringLiteral(" says something."));
}
