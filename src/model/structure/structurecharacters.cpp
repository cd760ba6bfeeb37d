/*
 * Keeps the structure's list of characters and the operations that look them up, sort them or
 * rename them. Additions end in addCharacter, which refuses a second character of the same name,
 * and removals in takeCharacter, which undoes the connections made there; both then ask for a
 * delayed rebuild of the derived lists. detectCharacters and scanForMuteCharacters read the names
 * that rebuild leaves in m_characterNames, so they see the state of the last one. A rename visits
 * cards, scenes and notes in turn.
 */
#include "model/structure/structure.h"

#include "core/characternames.h"
#include "core/garbagecollector.h"
#include "core/smath.h"
#include "core/undohub.h"
#include "model/modeldocument.h"
#include "model/notebook/notes.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneheading.h"
#include "model/structure/character.h"
#include "model/structure/structure_p.h"
#include "model/structure/structureelement.h"

#include <QJsonObject>

#include <algorithm>

namespace {

// Everything of a scene that a character rename may rewrite.
QStringList structureRenamableText(const Scene *scene)
{
    // The order is fixed, so renameCharacter can compare a list taken before with one taken after:
    // they are equal only if none of these texts changed.
    QStringList text = { scene->synopsis(), scene->comments(), scene->heading()->location() };
    for (int i = 0; i < scene->elementCount(); ++i)
        text.append(scene->elementAt(i)->text());
    return text;
}

} // namespace

QAbstractListModel *Structure::charactersModel() const
{
    return m_characters;
}

QQmlListProperty<Character> Structure::characters()
{
    // The structure travels as list->object, which the four static functions cast back, so no
    // separate data pointer is needed.
    return QQmlListProperty<Character>(this, nullptr, &Structure::charactersAppend,
        &Structure::charactersCount, &Structure::charactersAt, &Structure::charactersClear);
}

int Structure::characterCount() const
{
    return m_characters->size();
}

void Structure::charactersAppend(QQmlListProperty<Character> *list, Character *ptr)
{
    static_cast<Structure *>(list->object)->addCharacter(ptr);
}

qsizetype Structure::charactersCount(QQmlListProperty<Character> *list)
{
    return static_cast<Structure *>(list->object)->characterCount();
}

Character *Structure::charactersAt(QQmlListProperty<Character> *list, qsizetype index)
{
    return static_cast<Structure *>(list->object)->characterAt(int(index));
}

void Structure::charactersClear(QQmlListProperty<Character> *list)
{
    static_cast<Structure *>(list->object)->clearCharacters();
}

void Structure::addCharacter(Character *ptr)
{
    // A character already listed is left alone, else its signals would be connected twice.
    if (ptr == nullptr || m_characters->contains(ptr))
        return;

    // A refused character is discarded only if this structure is its parent; with another parent
    // it stays with its owner.
    if (ptr->name().isEmpty() || findCharacter(ptr->name()) != nullptr) {
        if (ptr->parent() == this)
            GarbageCollector::instance()->add(ptr);
        return;
    }

    // removeCharacter later tests this parent to decide whether it may discard the object.
    ptr->setParent(this);
    connect(ptr, &Character::aboutToDelete, this, &Structure::removeCharacter);
    connect(ptr, &Character::characterChanged, this, &Structure::structureChanged);
    m_characters->append(ptr);
    emit characterCountChanged();
    updateCharacterNamesShotsTransitionsAndTagsLater();
}

Character *Structure::addCharacter(const QString &name)
{
    // Inner spaces are collapsed here because findCharacter only trims and uppercases: " john
    // smith " becomes "JOHN SMITH".
    const QString normalised = name.toUpper().simplified();
    if (normalised.isEmpty())
        return nullptr;
    if (Character *existing = findCharacter(normalised))
        return existing;

    auto *character = new Character(this);
    character->setName(normalised);
    addCharacter(character);
    return character;
}

void Structure::addCharacters(const QStringList &names)
{
    for (const QString &name : names)
        addCharacter(name);
}

// Takes the character off the list but neither deletes it nor changes its parent. False means null
// or not listed, and then no signal is sent.
bool Structure::takeCharacter(Character *ptr)
{
    if (ptr == nullptr || !m_characters->contains(ptr))
        return false;
    m_characters->remove(ptr);
    disconnect(ptr, &Character::aboutToDelete, this, &Structure::removeCharacter);
    disconnect(ptr, &Character::characterChanged, this, &Structure::structureChanged);
    emit characterCountChanged();
    updateCharacterNamesShotsTransitionsAndTagsLater();
    return true;
}

void Structure::removeCharacter(Character *ptr)
{
    // Characters also arrive here through aboutToDelete; one already being destroyed must not be
    // handed over for a second deletion.
    if (takeCharacter(ptr) && ptr->parent() == this && !ptr->m_beingDestroyed)
        GarbageCollector::instance()->add(ptr);
}

Character *Structure::characterAt(int index) const
{
    return m_characters->at(index);
}

int Structure::indexOfCharacter(Character *ptr) const
{
    return ptr == nullptr ? -1 : m_characters->indexOf(ptr);
}

void Structure::clearCharacters()
{
    // Ends because removeCharacter takes the first entry out at once, even where the object itself
    // lives on.
    while (!m_characters->isEmpty())
        removeCharacter(m_characters->first());
}

Character *Structure::findCharacter(const QString &name) const
{
    // Only the argument is uppercased. A stored name has to be uppercase already to be found: "
    // Anna " finds "ANNA".
    const QString wanted = name.trimmed().toUpper();
    for (Character *character : m_characters->list()) {
        if (character->name() == wanted)
            return character;
    }
    return nullptr;
}

QList<Character *> Structure::findCharacters(const QStringList &names, bool keepNulls) const
{
    QList<Character *> found;
    for (const QString &name : names) {
        Character *character = findCharacter(name);
        // With keepNulls the result has the length and order of names, so a caller can match the
        // two by index.
        if (character != nullptr || keepNulls)
            found.append(character);
    }
    return found;
}

QList<Character *> Structure::sortedCharacters(
    const std::function<bool(const Character *, const Character *)> &lessThan) const
{
    QList<Character *> sorted = m_characters->list();
    // Sorts a copy, so the model keeps its order. lessThan must be a strict ordering, false for
    // equal characters, as std::sort requires.
    std::sort(sorted.begin(), sorted.end(), lessThan);
    return sorted;
}

QStringList Structure::sortCharacterNames(const QStringList &names) const
{
    if (names.size() < 2)
        return names;

    // Each name's priority once, not at every comparison: finding a character walks the list.
    struct Ranked
    {
        int priority;
        QString name;
    };
    QList<Ranked> ranked;
    ranked.reserve(names.size());
    for (const QString &name : names) {
        const Character *character = findCharacter(name);
        // A name without a character ranks as priority 0. ANNA with priority 2, BOB with 0 and an
        // unlisted AL come out as ANNA, AL, BOB.
        ranked.append({ character != nullptr ? character->priority() : 0, name });
    }
    std::sort(ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) {
        if (a.priority != b.priority)
            return a.priority > b.priority;
        return a.name < b.name;
    });
    QStringList sorted;
    sorted.reserve(ranked.size());
    for (Ranked &entry : ranked)
        sorted.append(std::move(entry.name));
    return sorted;
}

QJsonArray Structure::detectCharacters() const
{
    QJsonArray result;
    for (const QString &name : m_characterNames) {
        // m_characterNames also holds names that occur only in paragraphs; "added" is false for
        // those.
        result.append(QJsonObject { { QStringLiteral("name"), name },
            { QStringLiteral("added"), findCharacter(name) != nullptr } });
    }
    return result;
}

void Structure::scanForMuteCharacters()
{
    ModelDocument *document = queldaDocument();
    if (document != nullptr)
        document->setBusyMessage(QStringLiteral("Scanning for mute characters.."));

    // Local copies keep the loop steady should a scan change the scenes and, through them, the
    // structure's lists.
    const QStringList names = m_characterNames;
    const QList<StructureElement *> cards = m_elements->list();
    for (StructureElement *card : cards) {
        if (Scene *scene = card->scene())
            scene->scanForMuteCharacters(names);
    }

    if (document != nullptr)
        document->setBusyMessage(QString());
}

bool Structure::renameCharacter(const QString &from, const QString &to, QString *errorMessage)
{
    if (from.isEmpty() || to.isEmpty()) {
        if (errorMessage != nullptr)
            *errorMessage = QStringLiteral("Cannot rename empty character names.");
        return false;
    }
    // Equal names count as success before the check for existence, so this holds for an unknown
    // name too.
    if (from == to)
        return true;

    const QString oldName = Utils::SMath::titleCased(from.trimmed());
    const QString newName = Utils::SMath::titleCased(to.trimmed());

    // A name may be known from paragraphs only or from the list only; either is enough.
    // findCharacter uppercases, so the title-cased form still matches.
    if (!m_characterElementMap.containsCharacter(oldName) && findCharacter(oldName) == nullptr) {
        if (errorMessage != nullptr)
            *errorMessage = QStringLiteral("Character name '%1' doesn't exist.").arg(oldName);
        return false;
    }

    const QList<StructureElement *> cards = m_elements->list();
    for (StructureElement *card : cards) {
        if (card->nativeTitle().isEmpty())
            continue;
        int count = 0;
        const QString title
            = Utils::replaceCharacterName(oldName, newName, card->nativeTitle(), &count);
        if (count > 0)
            card->setTitle(title);
    }

    bool textChanged = false;
    for (StructureElement *card : cards) {
        Scene *scene = card->scene();
        if (scene == nullptr)
            continue;
        const QStringList before = structureRenamableText(scene);
        scene->renameCharacter(oldName, newName);
        // The rename stands on its own line above: inside this expression it would be skipped once
        // textChanged is true.
        textChanged = textChanged || structureRenamableText(scene) != before;
    }

    m_notes->renameCharacter(oldName, newName);

    // The rename is no undoable step: scene commands recorded before it would
    // put the old name back into single paragraphs.
    if (textChanged)
        UndoHub::clearAllStacks();
    return true;
}
