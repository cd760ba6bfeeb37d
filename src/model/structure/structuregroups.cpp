/*
 * Sorts the structure's index cards into named groups, and turns those groups into JSON with a
 * rectangle for each. groupElements walks the screenplay from front to back and either fills one
 * group per act or, given a category, collects runs of neighbouring scenes that share a story
 * beat. Both branches end in one closing loop that drops empty groups and finishes the names.
 * evaluateEpisodeAndGroupBoxes builds on that result and adds a separate tally of cards per
 * episode.
 */
#include "model/structure/structure.h"

#include "core/smath.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/structure_p.h"
#include "model/structure/structureelement.h"

#include <QHash>
#include <QJsonArray>
#include <QMap>

#include <algorithm>

namespace {

const QString unusedScenesGroup = QStringLiteral("Unused Scenes");

// Where a scene stands in the screenplay, for runs of adjacent scenes.
struct StructureScenePlace
{
    int position = -1;
    int act = -1;
};

} // namespace

QList<Structure::ElementGroup> Structure::groupElements(
    Screenplay *screenplay, const QString &category) const
{
    QList<ElementGroup> groups;
    if (screenplay == nullptr)
        return groups;

    bool hasEpisodes = false;
    const QList<StructureElement *> &cards = m_elements->list();
    const QHash<const Scene *, int> sceneRows = this->sceneRows();
    // A scene without a card is looked up at row -1, so the callers below test the card for null
    // before they use it.
    const auto cardOf = [this, &sceneRows](const Scene *scene) {
        return elementAt(sceneRows.value(scene, -1));
    };

    if (category.isEmpty()) {
        // By acts: the cards of each act in screenplay order, a scene shown
        // twice counted twice.
        QList<StructureElement *> leftover = cards;
        // The list starts with one open group, so that groups.last() is valid even when no break
        // comes ahead of the first scene. If a break does come first, this group stays empty and
        // the closing loop drops it.
        groups.append(ElementGroup());
        for (int i = 0; i < screenplay->elementCount(); ++i) {
            const ScreenplayElement *element = screenplay->elementAt(i);
            if (element->elementType() == ScreenplayElement::BreakElementType) {
                if (element->breakType() == Screenplay::Episode)
                    hasEpisodes = true;
                // Every break opens a group, but only an act break brings a title. After an
                // episode break the title is empty, and the first scene with a card that follows
                // names the group by its act number.
                groups.append(ElementGroup(
                    element->breakType() == Screenplay::Act ? element->breakTitle() : QString(),
                    {}));
                continue;
            }
            Scene *scene = element->scene();
            StructureElement *card = scene != nullptr ? cardOf(scene) : nullptr;
            if (card == nullptr)
                continue;
            // Finds nothing to remove when the scene stands in the screenplay a second time; the
            // card then simply joins a group again.
            leftover.removeOne(card);
            ElementGroup &group = groups.last();
            group.second.append(card);
            // Scenes ahead of the first act break, a leading scene without a heading among
            // them, form the implied first act.
            if (group.first.isEmpty())
                group.first = QStringLiteral("ACT ") + QString::number(qMax(element->actIndex(), 0) + 1);
        }
        if (!leftover.isEmpty())
            groups.append(ElementGroup(unusedScenesGroup, leftover));
    } else {
        // By the category's story-beat groups: runs of adjacent scenes of one
        // act per group, the longest runs first.
        QHash<const Scene *, StructureScenePlace> places;
        QMap<QString, QList<StructureElement *>> byName;
        for (int i = 0; i < screenplay->elementCount(); ++i) {
            const ScreenplayElement *element = screenplay->elementAt(i);
            if (element->elementType() == ScreenplayElement::BreakElementType) {
                if (element->breakType() == Screenplay::Episode)
                    hasEpisodes = true;
                continue;
            }
            Scene *scene = element->scene();
            if (scene == nullptr)
                continue;
            QStringList names;
            for (const QString &group : scene->groups()) {
                // Group names have the form category/beat. With category BEATS, the entry
                // BEATS/OPENING gives the part after the slash; without a slash indexOf returns -1
                // and mid(0) keeps the whole name.
                if (group.startsWith(category, Qt::CaseInsensitive))
                    names.append(Utils::SMath::titleCased(group.mid(group.indexOf(u'/') + 1)));
            }
            if (names.isEmpty())
                continue;
            // One place is kept per scene, so for a scene that stands twice the later position and
            // act win.
            places.insert(scene, { element->elementIndex(), element->actIndex() });
            StructureElement *card = cardOf(scene);
            if (card == nullptr)
                continue;
            // A scene tagged with two beats puts its card under both names, so one card can end up
            // in several groups.
            for (const QString &name : std::as_const(names))
                byName[name].append(card);
        }

        const auto placeOf
            = [&places](const StructureElement *card) { return places.value(card->scene()); };
        for (auto it = byName.begin(); it != byName.end(); ++it) {
            QList<StructureElement *> &members = it.value();
            std::sort(members.begin(), members.end(),
                [&placeOf](const StructureElement *a, const StructureElement *b) {
                    return placeOf(a).position < placeOf(b).position;
                });
            ElementGroup run(it.key(), {});
            for (StructureElement *card : std::as_const(members)) {
                if (!run.second.isEmpty()) {
                    const StructureScenePlace last = placeOf(run.second.last());
                    const StructureScenePlace here = placeOf(card);
                    // Positions 3, 4 and 7 within one act make two runs: 3 with 4, then 7 alone. A
                    // change of act also ends a run, even where the positions follow on from each
                    // other.
                    if (here.position != last.position + 1 || here.act != last.act) {
                        groups.append(run);
                        run.second.clear();
                    }
                }
                run.second.append(card);
            }
            // The last run is still open when the loop ends. It holds at least one card, because a
            // name enters byName only together with a card.
            groups.append(run);
        }
        // The sort is stable, so runs of equal length stay in the order of their names, and within
        // one name in screenplay order.
        std::stable_sort(
            groups.begin(), groups.end(), [](const ElementGroup &a, const ElementGroup &b) {
                return a.second.size() > b.second.size();
            });

        // Collected after the sort, so that this group stays last however many cards it holds.
        QList<StructureElement *> unused;
        for (StructureElement *card : cards) {
            if (card->scene() != nullptr && !card->scene()->isAddedToScreenplay())
                unused.append(card);
        }
        if (!unused.isEmpty())
            groups.append(ElementGroup(unusedScenesGroup, unused));
    }

    // Runs from the back, since removeAt then shifts only groups that were already visited.
    for (qsizetype i = groups.size() - 1; i >= 0; --i) {
        ElementGroup &group = groups[i];
        if (group.second.isEmpty()) {
            groups.removeAt(i);
            continue;
        }
        // A card without a scene (one on its way out) starts no episode.
        const Scene *scene = group.second.first()->scene();
        // The first card speaks for the whole group. Episodes count from 1 in the name: index 0
        // gives EP 1, and a negative index is raised to 0 first.
        if (hasEpisodes && scene != nullptr)
            group.first = QStringLiteral("EP %1: %2")
                                  .arg(qMax(scene->episodeIndex(), 0) + 1)
                                  .arg(group.first);
        group.first = Utils::SMath::titleCased(group.first);
    }
    return groups;
}

QJsonObject Structure::evaluateEpisodeAndGroupBoxes(
    Screenplay *screenplay, const QString &category) const
{
    QJsonArray groupBoxes;
    const QList<ElementGroup> groups = groupElements(screenplay, category);
    for (const ElementGroup &group : groups) {
        QJsonArray indexes;
        // A null rectangle united with another gives the other one, so the union begins with the
        // first card's geometry and not at the origin.
        QRectF geometry;
        for (StructureElement *card : group.second) {
            indexes.append(indexOfElement(card));
            geometry |= card->geometry();
        }
        groupBoxes.append(QJsonObject { { QStringLiteral("name"), group.first },
            { QStringLiteral("sceneIndexes"), indexes },
            { QStringLiteral("sceneCount"), indexes.size() },
            { QStringLiteral("geometry"), structureRectJson(geometry) } });
    }

    QJsonArray episodeBoxes;
    if (screenplay != nullptr && screenplay->episodeCount() > 0) {
        // Keyed by the episode's name: the number counts its cards, the rectangle encloses them. A
        // QMap hands the episodes back sorted by name.
        QMap<QString, QPair<int, QRectF>> episodes;
        for (const StructureElement *card : m_elements->list()) {
            const Scene *scene = card->scene();
            if (scene == nullptr || scene->episode().isEmpty())
                continue;
            QPair<int, QRectF> &episode = episodes[scene->episode()];
            ++episode.first;
            episode.second |= card->geometry();
        }
        for (auto it = episodes.cbegin(); it != episodes.cend(); ++it) {
            episodeBoxes.append(QJsonObject { { QStringLiteral("name"), it.key() },
                { QStringLiteral("sceneCount"), it.value().first },
                { QStringLiteral("geometry"), structureRectJson(it.value().second) } });
        }
    }

    return QJsonObject { { QStringLiteral("groupBoxes"), groupBoxes },
        { QStringLiteral("episodeBoxes"), episodeBoxes } };
}
