/*
 * Takes a structure through a load, from the reset of its load state to the steps that need the
 * complete data. prepareForDeserialization sets m_loadPhase to 1, and while that holds
 * setForceBeatBoardLayout ignores what it is given. Cards and characters come in as whole lists
 * through setPropertyFromObjectList. deserializeFromJson has to run after them, since it links
 * relationships by character name and so needs every character in place.
 */
#include "model/structure/structure.h"

#include "core/garbagecollector.h"
#include "model/notebook/notes.h"
#include "model/structure/character.h"
#include "model/structure/relationship.h"
#include "model/structure/structure_p.h"
#include "model/structure/structureelement.h"
#include "model/structure/structureelementstacks.h"

#include <QJsonArray>

void Structure::prepareForDeserialization()
{
    // The phase is 1 while properties are written back, 0 during the closing step of
    // deserializeFromJson and -1 once the load is over. setForceBeatBoardLayout reads it to ignore
    // a call or to choose its delay.
    m_loadPhase = 1;
    m_indexCardFields = QJsonArray();
}

bool Structure::canSetPropertyFromObjectList(const QString &propertyName)
{
    // The cards read replace any there are (a reset leaves the empty scene's card), as
    // clearing the list and appending them would; all at once spares a notice per card.
    if (propertyName == QStringLiteral("elements"))
        return true;
    // Unlike the cards, characters already present are not replaced: a list is accepted only while
    // there are none.
    if (propertyName == QStringLiteral("characters"))
        return m_characters->isEmpty();
    return false;
}

void Structure::setPropertyFromObjectList(
    const QString &propertyName, const QList<QObject *> &objects)
{
    if (propertyName == QStringLiteral("elements")) {
        QList<StructureElement *> elements;
        for (QObject *object : objects) {
            // Objects of another type have no place in the list and are deleted; null entries are
            // passed over.
            if (auto *element = qobject_cast<StructureElement *>(object))
                elements.append(element);
            else if (object != nullptr)
                object->deleteLater();
        }

        // The cards there were leave first, as they would from the list's own clear; the
        // current index then stays where that leaves it.
        const bool replacing = !m_elements->isEmpty();
        if (replacing)
            clearElements();

        // Tested again after clearElements, so that the new cards are only ever assigned to an
        // empty list.
        if (m_elements->isEmpty() && !elements.isEmpty()) {
            // Wiring comes before the assignment, so that no card is in the list unwired.
            for (StructureElement *element : std::as_const(elements))
                wireElement(element);
            m_elements->assign(elements);
            if (!replacing && m_currentElementIndex != 0) {
                m_currentElementIndex = 0;
                emit currentElementIndexChanged();
            }
            emit elementCountChanged();
            emit elementsChanged();
            updateCharacterNamesShotsTransitionsAndTagsLater();
        }
        // Requested even when no card was taken in. The half second lets further requests collapse
        // into this one.
        m_elementStacks->evaluateStacksLater(500);
        return;
    }

    if (propertyName == QStringLiteral("characters")) {
        QList<Character *> loaded;
        for (QObject *object : objects) {
            if (auto *character = qobject_cast<Character *>(object))
                loaded.append(character);
            else if (object != nullptr)
                object->deleteLater();
        }
        if (!m_characters->isEmpty() || loaded.isEmpty())
            return;

        QList<Character *> characters;
        for (Character *character : std::as_const(loaded)) {
            // A nameless character goes to the garbage collector before it gets a parent or a
            // connection here, and so never enters the list.
            if (character->name().isEmpty()) {
                GarbageCollector::instance()->add(character);
                continue;
            }
            // The parent matters beyond ownership: resolveRelationships looks at the parent of a
            // relationship's character to learn which structure to search for the partner.
            character->setParent(this);
            connect(character, &Character::aboutToDelete, this, &Structure::removeCharacter);
            connect(character, &Character::characterChanged, this, &Structure::structureChanged);
            characters.append(character);
        }
        m_characters->assign(characters);
        emit characterCountChanged();
        updateCharacterNamesShotsTransitionsAndTagsLater();
    }
}

// Works in two passes: the first turns stored partner names into pointers, the second pairs the
// halves. They cannot be merged, because a mirror is recognised by its with(), which may still be
// unset while its own character has not been visited.
void Structure::resolveRelationships()
{
    const QList<Character *> characters = m_characters->list();
    for (Character *character : characters) {
        for (int i = 0; i < character->relationshipCount(); ++i) {
            Relationship *relationship = character->relationshipAt(i);
            const QString name = relationship->withName();
            if (name.isEmpty())
                continue;
            const Character *of = relationship->of();
            const Structure *home = of != nullptr ? qobject_cast<Structure *>(of->parent()) : nullptr;
            if (home == nullptr)
                home = this;
            Character *partner = home->findCharacter(name);
            // With the name cleared, a later run skips this relationship at the empty-name test
            // above.
            relationship->clearWithName();
            // deleteLater waits for the event loop, so a relationship without a partner still
            // exists while the loop goes on by index.
            if (partner != nullptr)
                relationship->setWith(partner);
            else
                relationship->deleteLater();
        }
    }

    // Each relationship is stored twice, once by each character: an OfWith
    // half and its WithOf mirror. Anything else is dropped.
    for (Character *character : characters) {
        for (int i = 0; i < character->relationshipCount(); ++i) {
            Relationship *relationship = character->relationshipAt(i);
            Character *partner = relationship->with();
            // Only the OfWith half starts a search, so a pair is tied from one end and not again
            // from the other.
            if (relationship->direction() != Relationship::OfWith || partner == nullptr)
                continue;
            if (partner == character) {
                relationship->deleteLater();
                continue;
            }
            Relationship *mirror = nullptr;
            for (int j = 0; j < partner->relationshipCount() && mirror == nullptr; ++j) {
                Relationship *candidate = partner->relationshipAt(j);
                if (candidate->with() == character)
                    mirror = candidate;
            }
            if (mirror == nullptr) {
                relationship->deleteLater();
            } else if (mirror->direction() == Relationship::WithOf) {
                Relationship::tie(relationship, mirror);
            } else {
                // Neither half is a WithOf mirror, so both go. The partner's own turn in the outer
                // loop may ask for the same deletion again, which deleteLater allows.
                relationship->deleteLater();
                mirror->deleteLater();
            }
        }
    }
}

void Structure::deserializeFromJson(const QJsonObject &json)
{
    resolveRelationships();

    const QJsonValue category = json.value(QStringLiteral("preferredGroupCategory"));
    // The category is stored as an array of which only the first entry is used; an empty array
    // leaves the present category alone.
    if (category.isArray() && !category.toArray().isEmpty())
        setPreferredGroupCategory(category.toArray().first().toString());

    const QJsonValue notes = json.value(QStringLiteral("notes"));
    if (notes.isArray())
        m_notes->loadOldNotes(notes.toArray());

    updateCharacterNamesShotsTransitionsAndTagsLater();

    // The phase has to leave 1 before the setter is called, or the setter would return at once. At
    // 0 it picks the delay of 1000 milliseconds instead of 250.
    m_loadPhase = 0;
    if (json.value(QStringLiteral("forceBeatBoardLayout")).toBool() && !m_forceBeatBoardLayout)
        setForceBeatBoardLayout(true);
    m_loadPhase = -1;
}
