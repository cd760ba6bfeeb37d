/*
 * Measures what a screenplay or a single scene holds by walking its paragraphs afresh on each call
 * and adding them up in a Usage that starts at zero, so no total has to be kept up to date.
 */
#include "model/screenplay/screenplaybudget.h"

#include "core/utilsfile.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"

namespace ScreenplayBudget {

namespace {

void addScene(Usage &usage, const Scene *scene)
{
    for (int i = 0; i < scene->elementCount(); ++i) {
        usage.textSize += Utils::File::utf8Size(scene->elementAt(i)->text());
        ++usage.paragraphCount;
    }
}

} // namespace

Usage usage(const Screenplay *screenplay, const Scene *scene)
{
    Usage usage;
    if (screenplay == nullptr) {
        if (scene != nullptr)
            addScene(usage, scene);
        return usage;
    }
    // An entry without a scene adds nothing, and a scene shown by two entries counts twice.
    for (int i = 0; i < screenplay->elementCount(); ++i) {
        if (const Scene *each = screenplay->elementAt(i)->scene())
            addScene(usage, each);
    }
    return usage;
}

Usage sceneUsage(const Scene *scene)
{
    Usage usage;
    if (scene != nullptr)
        addScene(usage, scene);
    return usage;
}

} // namespace ScreenplayBudget
