#include "model/screenplay/scene.h"

#include "model/screenplay/sceneheading.h"

#include <QTextBoundaryFinder>

namespace {

QString firstSentence(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, text);
    finder.setPosition(0);
    const qsizetype end = finder.toNextBoundary();
    if (end < 0)
        return text.trimmed();
    return text.left(end).trimmed();
}

SceneElement *firstWithText(const Scene *scene, SceneElement::Type type)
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

    setSynopsisDirectly(QStringLiteral("Empty Scene"));

    if (m_elements.isEmpty()) {
        if (m_heading->isEnabled())
            setSynopsisDirectly(m_heading->text());
        return;
    }

    if (SceneElement *action = firstWithText(this, SceneElement::Action)) {
        setSynopsisDirectly(firstSentence(action->text()));
        return;
    }

    SceneElement *cue = firstWithText(this, SceneElement::Character);
    if (cue == nullptr)
        return;

    const QString speaker = cue->formattedText();
    if (SceneElement *dialogue = firstWithText(this, SceneElement::Dialogue))
        setSynopsisDirectly(speaker + QStringLiteral(": ") + firstSentence(dialogue->text()));
    else
        setSynopsisDirectly(speaker + QStringLiteral(" says something."));
}
