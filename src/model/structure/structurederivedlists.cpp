/*
 * Maintains what the structure derives from its scenes and characters: names, shots, transitions,
 * tags and a map from locations to scene headings. Paragraphs enter and leave three indexes
 * through includeSceneElement and withdrawSceneElement, and a change there starts a timer of zero
 * length, so that many changes share one rebuild. The rebuilt lists are compared with the stored
 * ones and announced only if they differ. Scene tags and the location map are read straight from
 * the cards and have timers of their own.
 */
#include "model/structure/structure.h"

#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneheading.h"
#include "model/structure/character.h"
#include "model/structure/structure_p.h"
#include "model/structure/structureelement.h"

#include <QSet>

#include <algorithm>

namespace {

// Each string once, in the set's own order.
QStringList structureUniqueList(const QSet<QString> &set)
{
    return QStringList(set.begin(), set.end());
}

// The defaults and the indexed names, each once, by UTF-16 code units.
QStringList structureMergedNames(const QStringList &defaults, const QStringList &indexed)
{
    // Defaults AIR and WIDE with the indexed names WIDE and CRANE give AIR, CRANE, WIDE. The
    // comparison is exact, so another spelling counts as another name.
    QStringList names = defaults;
    for (const QString &name : indexed) {
        if (!names.contains(name))
            names.append(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// A pending update runs on the next turn of the event loop anyway: it is not
// restarted, as every cue of an import asks for one and a restart re-registers the timer.
void Structure::updateLocationHeadingMapLater()
{
    if (!m_locationHeadingsMapTimer.isActive())
        m_locationHeadingsMapTimer.start(0, this);
}

void Structure::updateSceneTagsLater()
{
    if (!m_sceneTagsTimer.isActive())
        m_sceneTagsTimer.start(0, this);
}

void Structure::updateCharacterNamesShotsTransitionsAndTagsLater()
{
    if (!m_updateCharacterNamesShotsTransitionsAndTagsTimer.isActive())
        m_updateCharacterNamesShotsTransitionsAndTagsTimer.start(0, this);
}

void Structure::updateCharacterNamesShotsTransitionsAndTagsNow()
{
    // The paragraph indexes follow change signals that scenes may still hold back.
    for (int i = 0; i < elementCount(); ++i) {
        // The results of includeSceneElement are ignored because the lists are rebuilt below in
        // any case.
        if (const Scene *scene = elementAt(i)->scene()) {
            for (int j = 0; j < scene->elementCount(); ++j)
                includeSceneElement(scene->elementAt(j));
        }
    }
    // A pending update would only repeat the work done here.
    m_updateCharacterNamesShotsTransitionsAndTagsTimer.stop();
    updateCharacterNamesShotsTransitionsAndTags();
}

void Structure::onStructureElementSceneChanged(StructureElement *element)
{
    // A null card or a card without a scene contributes nothing.
    Scene *scene = element != nullptr ? element->scene() : nullptr;
    if (scene == nullptr)
        return;

    // The scene tells of each paragraph's change itself (Scene::announceElementChange): a
    // feature film has thousands of paragraph changes.
    // A scene is listed and connected once, together: a card reports its scene more than
    // once, and a unique connection looks through all of the scene's connections.
    if (!scene->m_structures.contains(this)) {
        // The entry also marks that the connections below exist. Adding this structure to the list
        // elsewhere without making them would leave the scene unconnected.
        scene->m_structures.append(this);
        connect(scene, &Scene::aboutToRemoveSceneElement, this,
            &Structure::onAboutToRemoveSceneElement, Qt::UniqueConnection);
        connect(scene, &Scene::tagsChanged, this, &Structure::updateSceneTagsLater,
            Qt::UniqueConnection);
        // A scene that dies with its paragraphs announces no paragraph removal.
        connect(
            scene, &Scene::aboutToDelete, this, &Structure::withdrawScene, Qt::UniqueConnection);
    }

    // The lists are updated once for all of the scene's paragraphs.
    for (int i = 0; i < scene->elementCount(); ++i)
        includeSceneElement(scene->elementAt(i));

    // The scene's heading is in none of the paragraph indexes, so the location map is asked for
    // whatever they reported.
    updateLocationHeadingMapLater();
    updateCharacterNamesShotsTransitionsAndTagsLater();
}

bool Structure::includeSceneElement(SceneElement *element)
{
    // A paragraph is normally held by the one index of its type; an index
    // that changed ends the offer.
    return m_characterElementMap.include(element) || m_transitionElementMap.include(element)
        || m_shotElementMap.include(element);
}

bool Structure::withdrawSceneElement(SceneElement *element)
{
    // Each index is asked in a statement of its own. Joined directly with ||, the first one to
    // hold the paragraph would keep it from being removed from the others.
    const bool character = m_characterElementMap.remove(element);
    const bool transition = m_transitionElementMap.remove(element);
    const bool shot = m_shotElementMap.remove(element);
    return character || transition || shot;
}

void Structure::withdrawScene(Scene *scene)
{
    if (scene == nullptr)
        return;
    bool changed = false;
    // Collects the paragraphs as QObject children of the scene, at any depth, not by their rows in
    // it.
    const QList<SceneElement *> elements = scene->findChildren<SceneElement *>();
    // The withdrawal stands left of || in the loop so that it runs for each paragraph, even after
    // changed is true.
    for (SceneElement *element : elements)
        changed = withdrawSceneElement(element) || changed;
    if (changed)
        updateCharacterNamesShotsTransitionsAndTagsLater();
}

void Structure::onSceneElementChanged(SceneElement *element)
{
    // When no index changed, the derived lists cannot differ on account of this paragraph, and the
    // rebuild is spared.
    if (includeSceneElement(element))
        updateCharacterNamesShotsTransitionsAndTagsLater();
}

void Structure::onAboutToRemoveSceneElement(SceneElement *element)
{
    if (withdrawSceneElement(element))
        updateCharacterNamesShotsTransitionsAndTagsLater();
}

void Structure::updateLocationHeadingMap()
{
    // Filled from scratch and then swapped in whole, so headings of scenes that have left the
    // structure drop out. The headings are only pointed to, not owned.
    QMap<QString, QList<SceneHeading *>> map;
    for (const StructureElement *element : m_elements->list()) {
        const Scene *scene = element->scene();
        if (scene == nullptr)
            continue;
        SceneHeading *heading = scene->heading();
        // A disabled heading is left out, and so is one with an empty location; renameLocation
        // therefore does not reach them.
        if (heading == nullptr || !heading->isEnabled())
            continue;
        const QString location = heading->location();
        if (!location.isEmpty())
            map[location].append(heading);
    }
    m_locationHeadingsMap = map;
}

void Structure::updateCharacterNamesShotsTransitionsAndTags()
{
    // Begins with the names found in paragraphs. Listed characters that occur in none of them are
    // added next, so a character shows up before its first line.
    QStringList names = m_characterElementMap.characterNames();
    QSet<QString> tags;
    for (const Character *character : m_characters->list()) {
        if (!names.contains(character->name()))
            names.append(character->name());
        for (const QString &tag : character->tags())
            tags.insert(tag);
    }
    // Sorted before the comparison, as the order is part of it: a changed priority that moves a
    // name is announced even if the set of names is the same.
    names = sortCharacterNames(names);
    if (names != m_characterNames) {
        // Stored before the signal, so a slot that reads the names back gets the new ones. The
        // lists below follow the same order.
        m_characterNames = names;
        emit characterNamesChanged();
    }

    const QStringList characterTags = structureUniqueList(tags);
    if (characterTags != m_characterTags) {
        m_characterTags = characterTags;
        emit characterTagsChanged();
    }

    // characterNames here returns the entries of the shot index, not names of characters. The
    // defaults are merged in, so the list is never empty.
    const QStringList shots
        = structureMergedNames(Structure::defaultShots(), m_shotElementMap.characterNames());
    if (shots != m_shots) {
        m_shots = shots;
        emit shotsChanged();
    }

    // Built like the shots, from the transition index.
    const QStringList transitions = structureMergedNames(
        Structure::defaultTransitions(), m_transitionElementMap.characterNames());
    if (transitions != m_transitions) {
        m_transitions = transitions;
        emit transitionsChanged();
    }
}

void Structure::updateSceneTags()
{
    QSet<QString> tags;
    // Scenes may share a tag, and the set keeps it once. Cards without a scene are passed over.
    for (const StructureElement *element : m_elements->list()) {
        if (const Scene *scene = element->scene()) {
            for (const QString &tag : scene->tags())
                tags.insert(tag);
        }
    }
    const QStringList sceneTags = structureUniqueList(tags);
    if (sceneTags != m_sceneTags) {
        m_sceneTags = sceneTags;
        emit sceneTagsChanged();
    }
}

QStringList Structure::defaultTransitions()
{
    // The order here carries no weight, as structureMergedNames sorts the result. An entry has to
    // be spelled as the index spells it, else both forms would be listed.
    return { QStringLiteral("CUT TO"), QStringLiteral("DISSOLVE TO"), QStringLiteral("FADE IN"),
        QStringLiteral("FADE OUT"), QStringLiteral("FADE TO"), QStringLiteral("FLASHBACK"),
        QStringLiteral("FLASH CUT TO"), QStringLiteral("FREEZE FRAME"), QStringLiteral("IRIS IN"),
        QStringLiteral("IRIS OUT"), QStringLiteral("JUMP CUT TO"), QStringLiteral("MATCH CUT TO"),
        QStringLiteral("MATCH DISSOLVE TO"), QStringLiteral("SMASH CUT TO"),
        QStringLiteral("STOCK SHOT"), QStringLiteral("TIME CUT"), QStringLiteral("WIPE TO") };
}

QStringList Structure::defaultShots()
{
    return { QStringLiteral("AIR"), QStringLiteral("CLOSE ON"), QStringLiteral("CLOSER ON"),
        QStringLiteral("CLOSEUP"), QStringLiteral("ESTABLISHING"),
        QStringLiteral("EXTREME CLOSEUP"), QStringLiteral("INSERT"), QStringLiteral("POV"),
        QStringLiteral("SURFACE"), QStringLiteral("THREE SHOT"), QStringLiteral("TWO SHOT"),
        QStringLiteral("UNDERWATER"), QStringLiteral("WIDE"), QStringLiteral("WIDE ON"),
        QStringLiteral("WIDER ANGLE") };
}

QStringList Structure::standardLocationTypes()
{
    // Built at the first call and kept; callers get a copy that shares its data until one of them
    // changes it.
    static const QStringList types
        = { QStringLiteral("INT"), QStringLiteral("EXT"), QStringLiteral("I/E") };
    return types;
}

QStringList Structure::standardMoments()
{
    static const QStringList moments = { QStringLiteral("DAY"), QStringLiteral("NIGHT"),
        QStringLiteral("MORNING"), QStringLiteral("AFTERNOON"), QStringLiteral("EVENING"),
        QStringLiteral("LATER"), QStringLiteral("MOMENTS LATER"), QStringLiteral("CONTINUOUS"),
        QStringLiteral("THE NEXT DAY"), QStringLiteral("EARLIER"),
        QStringLiteral("MOMENTS EARLIER"), QStringLiteral("THE PREVIOUS DAY"),
        QStringLiteral("DAWN"), QStringLiteral("DUSK") };
    return moments;
}

int Structure::renameLocation(const QString &location, const QString &newLocation)
{
    // Never from a stale index.
    updateLocationHeadingMap();

    // Only the new name is trimmed and uppercased. The old one is used as the map's key unchanged,
    // so it must match a heading's location exactly.
    const QString renamed = newLocation.trimmed().toUpper();
    // A copy of the list, so the loop stays valid if a heading's change leads to a new map. An
    // unknown location gives an empty list and a result of 0.
    const QList<SceneHeading *> headings = m_locationHeadingsMap.value(location);
    for (SceneHeading *heading : headings)
        heading->setLocation(renamed);
    // Counts the headings found under the old location, including those where the new name is the
    // same.
    return int(headings.size());
}
