/*
 * Builds a sorted list of character names from a structure, narrowed by a set of tags, and keeps a
 * separate list of selected names beside it. Changes to the tags, the structure or its character
 * names lead to reload(), which replaces the whole string list. The selection is not touched by a
 * reload, so a selected name can be absent from the rows currently listed. Without a structure the
 * rows, the available tags and the full name list are empty.
 */
#include "model/structure/characternamesmodel.h"

#include "model/structure/character.h"
#include "model/structure/structure.h"

namespace {

// Trims the entries and drops blank ones, keeping order, letter case and duplicates: {" a ", "",
// "A"} becomes {"a", "A"}.
QStringList characterNamesModelCleaned(const QStringList &list)
{
    QStringList result;
    result.reserve(list.size());
    for (const QString &entry : list) {
        const QString trimmed = entry.trimmed();
        if (!trimmed.isEmpty())
            result.append(trimmed);
    }
    return result;
}

} // namespace

CharacterNamesModel::CharacterNamesModel(QObject *parent)
    : QStringListModel(parent)
{
    // The tag methods only change m_tags and emit tagsChanged; this connection is what refilters
    // the rows.
    connect(this, &CharacterNamesModel::tagsChanged, this, &CharacterNamesModel::reload);
    connect(this, &CharacterNamesModel::structureChanged, this,
        &CharacterNamesModel::availableTagsChanged);
    connect(
        this, &CharacterNamesModel::structureChanged, this, &CharacterNamesModel::allNamesChanged);
    connect(this, &QAbstractItemModel::rowsInserted, this, &CharacterNamesModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &CharacterNamesModel::countChanged);
    // reload() works through setStringList(), which resets the model, so this is the connection
    // that reports its count changes. The signal can come with an unchanged count.
    connect(this, &QAbstractItemModel::modelReset, this, &CharacterNamesModel::countChanged);
}

CharacterNamesModel::~CharacterNamesModel()
{
    disconnectStructure();
}

void CharacterNamesModel::setStructure(Structure *value)
{
    if (m_structure == value)
        return;

    // Must come before the new pointer is stored, or the previous structure would go on triggering
    // reloads here.
    disconnectStructure();
    m_structure = value;
    if (value) {
        m_structureConnections << connect(value, &Structure::characterNamesChanged, this,
            &CharacterNamesModel::reload);
        m_structureConnections << connect(value, &Structure::characterNamesChanged, this,
            &CharacterNamesModel::allNamesChanged);
        m_structureConnections << connect(value, &Structure::characterTagsChanged, this,
            &CharacterNamesModel::availableTagsChanged);
        // Without the structure the model acts as without one.
        m_structureConnections << connect(value, &QObject::destroyed, this, [this] {
            // This drops only the stored handles; the connections themselves end with the sender.
            m_structureConnections.clear();
            // destroyed is emitted from the QObject destructor, when the Structure part is already
            // gone. The pointer has to be null before structureChanged, because listeners may read
            // availableTags() or allNames() at once, and reload() then takes its empty branch.
            m_structure = nullptr;
            emit structureChanged();
            reload();
        });
    }
    emit structureChanged();
    reload();
}

void CharacterNamesModel::disconnectStructure()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_structureConnections))
        disconnect(connection);
    m_structureConnections.clear();
}

void CharacterNamesModel::setTags(const QStringList &value)
{
    if (m_tags == value)
        return;
    m_tags = characterNamesModelCleaned(value);
    emit tagsChanged();
}

QStringList CharacterNamesModel::availableTags() const
{
    return m_structure ? m_structure->characterTags() : QStringList();
}

QStringList CharacterNamesModel::allNames() const
{
    return m_structure ? m_structure->allCharacterNames() : QStringList();
}

// Unlike addToSelection(), this accepts names that are not in the current rows.
void CharacterNamesModel::setSelectedCharacters(const QStringList &value)
{
    if (m_selectedCharacters == value)
        return;
    m_selectedCharacters = characterNamesModelCleaned(value);
    emit selectedCharactersChanged();
}

Character *CharacterNamesModel::findCharacter(const QString &name) const
{
    return m_structure ? m_structure->findCharacter(name) : nullptr;
}

// Duplicates are judged without regard to letter case: with "Hero" present, "hero" is ignored and
// nothing is emitted.
void CharacterNamesModel::addTag(const QString &tag)
{
    const QString value = tag.trimmed();
    if (value.isEmpty() || hasTag(value))
        return;
    m_tags.append(value);
    emit tagsChanged();
}

void CharacterNamesModel::removeTag(const QString &tag)
{
    const QString value = tag.trimmed();
    if (value.isEmpty() || !hasTag(value))
        return;
    const int index = int(m_tags.indexOf(value));
    if (index >= 0)
        m_tags.removeAt(index);
    emit tagsChanged();
}

void CharacterNamesModel::toggleTag(const QString &tag)
{
    if (hasTag(tag))
        removeTag(tag);
    else
        addTag(tag);
}

void CharacterNamesModel::clearTags()
{
    setTags(QStringList());
}

bool CharacterNamesModel::hasTag(const QString &tag) const
{
    const QString value = tag.trimmed();
    return !value.isEmpty() && m_tags.contains(value, Qt::CaseInsensitive);
}

// Only a name among the current rows can be added, so the tag filter limits what can be selected.
void CharacterNamesModel::addToSelection(const QString &name)
{
    const QString value = name.trimmed();
    if (value.isEmpty() || !stringList().contains(value, Qt::CaseInsensitive)
        || isInSelection(value))
        return;
    m_selectedCharacters.append(value);
    emit selectedCharactersChanged();
}

void CharacterNamesModel::removeFromSelection(const QString &name)
{
    const QString value = name.trimmed();
    if (value.isEmpty() || !isInSelection(value))
        return;
    const int index = int(m_selectedCharacters.indexOf(value));
    if (index >= 0)
        m_selectedCharacters.removeAt(index);
    emit selectedCharactersChanged();
}

bool CharacterNamesModel::isInSelection(const QString &name) const
{
    const QString value = name.trimmed();
    return !value.isEmpty() && m_selectedCharacters.contains(value, Qt::CaseInsensitive);
}

void CharacterNamesModel::clearSelection()
{
    setSelectedCharacters(QStringList());
}

void CharacterNamesModel::toggleSelection(const QString &name)
{
    if (isInSelection(name))
        removeFromSelection(name);
    else
        addToSelection(name);
}

// Adds the listed names to the existing selection, and selectedCharactersChanged is emitted once
// for each name newly added, not once at the end.
void CharacterNamesModel::selectAll()
{
    // A copy, so the loop stays steady even if a listener causes a reload midway.
    const QStringList names = stringList();
    for (const QString &name : names)
        addToSelection(name);
}

// Goes through the listed names only; names selected under a different filter stay selected,
// whereas clearSelection() empties the whole list.
void CharacterNamesModel::unselectAll()
{
    const QStringList names = stringList();
    for (const QString &name : names)
        removeFromSelection(name);
}

// Exposes the name to QML delegates as modelData, the one role offered.
QHash<int, QByteArray> CharacterNamesModel::roleNames() const
{
    return { { Qt::DisplayRole, QByteArrayLiteral("modelData") } };
}

void CharacterNamesModel::reload()
{
    if (!m_structure) {
        setStringList(QStringList());
        return;
    }

    QStringList names;
    if (m_tags.isEmpty()) {
        names = m_structure->allCharacterNames();
    } else {
        // With tags set, names come from the character objects, since only these carry tags. A
        // character qualifies when it has at least one of the tags, not all of them.
        const int count = m_structure->characterCount();
        for (int i = 0; i < count; ++i) {
            const Character *character = m_structure->characterAt(i);
            if (!character || names.contains(character->name()))
                continue;
            for (const QString &tag : std::as_const(m_tags)) {
                const QString trimmed = tag.trimmed();
                if (!trimmed.isEmpty() && character->hasTag(trimmed)) {
                    names.append(character->name());
                    // One match is enough; going on would append the name again for a character
                    // that has two of the tags.
                    break;
                }
            }
        }
    }
    setStringList(m_structure->sortCharacterNames(names));
}
