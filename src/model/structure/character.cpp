/*
 * Keeps a character's sheet: its descriptive fields, tags, photos, notes, attachments and
 * relationships. Setters send their own signal, and the constructor gathers most of these into
 * characterChanged. Photos are held as absolute paths in memory and written as container-relative
 * ones, and a change of the list also settles which one is the key photo. A relationship is a pair
 * of halves, one in each character's list, so it is made through the call that builds both.
 * Renaming goes through the structure first and may end with this character merged into another
 * and removed.
 */
#include "model/structure/character.h"

#include "core/characternames.h"
#include "core/garbagecollector.h"
#include "core/qobjectlistmodel.h"
#include "core/smath.h"
#include "core/utilsmousecursor.h"
#include "core/documentfilesystem.h"
#include "model/modeldocument.h"
#include "model/notebook/attachments.h"
#include "model/notebook/note.h"
#include "model/notebook/notes.h"
#include "model/structure/relationship.h"
#include "model/structure/structure.h"

#include <QChildEvent>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUuid>

// A character's relationship halves, in the order they were added.
class RelationshipList : public QObjectListModel<Relationship *>
{
public:
    using QObjectListModel<Relationship *>::QObjectListModel;
};

namespace {

// Unlike an annotation, a character does not fall back to the current document: without a
// structure the result is null, and the photo methods leave their list as it is.
DocumentFileSystem *characterFileSystem(const Character *character)
{
    const Structure *structure = character->structure();
    ModelDocument *document = structure != nullptr ? structure->queldaDocument() : nullptr;
    return document != nullptr ? document->fileSystem() : nullptr;
}

// Ends in a slash so that it serves both for building names and as a prefix test that matches only
// this folder.
const QString characterPhotoFolder = QStringLiteral("characters/");

// Tags are compared without regard to case, but stored as they were typed.
bool characterHasTag(const QStringList &tags, const QString &tag)
{
    return tags.contains(tag, Qt::CaseInsensitive);
}

} // namespace

Character::Character(QObject *parent)
    : QObject(parent)
{
    // The three helpers are made before the connections below, which use two of them as senders.
    // As children they are deleted together with the character.
    m_notes = new Notes(this);
    m_attachments = new Attachments(this);
    m_relationships = new RelationshipList(this);

    // A new property marks the character as changed only if its signal is connected here. The
    // signals for notebook visibility, the rename error and the key photo index are not.
    connect(this, &Character::nameChanged, this, &Character::characterChanged);
    connect(this, &Character::typeChanged, this, &Character::characterChanged);
    connect(this, &Character::designationChanged, this, &Character::characterChanged);
    connect(this, &Character::genderChanged, this, &Character::characterChanged);
    connect(this, &Character::ageChanged, this, &Character::characterChanged);
    connect(this, &Character::heightChanged, this, &Character::characterChanged);
    connect(this, &Character::weightChanged, this, &Character::characterChanged);
    connect(this, &Character::bodyTypeChanged, this, &Character::characterChanged);
    connect(this, &Character::aliasesChanged, this, &Character::characterChanged);
    connect(this, &Character::tagsChanged, this, &Character::characterChanged);
    connect(this, &Character::priorityChanged, this, &Character::characterChanged);
    connect(this, &Character::colorChanged, this, &Character::characterChanged);
    connect(this, &Character::summaryChanged, this, &Character::characterChanged);
    connect(this, &Character::photosChanged, this, &Character::characterChanged);
    connect(this, &Character::keyPhotoChanged, this, &Character::characterChanged);
    connect(this, &Character::relationshipCountChanged, this, &Character::characterChanged);
    connect(
        this, &Character::characterRelationshipGraphChanged, this, &Character::characterChanged);
    connect(m_notes, &Notes::notesModified, this, &Character::characterChanged);
    connect(m_attachments, &Attachments::attachmentsModified, this, &Character::characterChanged);

    // Any change of the photos keeps a key photo while there are photos.
    connect(this, &Character::photosChanged, this,
        [this] { applyKeyPhotoIndex(m_photos.isEmpty() ? -1 : qMax(m_keyPhotoIndex, 0)); });

    // The container offers a path together with a counter, and claimPhoto() raises the counter if
    // the photo is in use here.
    connect(ModelDocument::instance()->fileSystem(), &DocumentFileSystem::auction, this,
        &Character::claimPhoto);

    // The base constructor has already set the parent, so a character made inside a structure is
    // hooked up at once; with no structure this does nothing.
    connectStructure(structure());
}

Character::~Character()
{
    // A character deleted by anyone must leave its structure's list at once.
    m_beingDestroyed = true;
    // Slots still find whole members and children here, since QObject deletes the children only
    // after this body has ended. The flag is set first so that they can tell the object is going
    // away.
    emit aboutToDelete(this);
}

Structure *Character::structure() const
{
    // The parent is the only record of the owner, so there is no second pointer to keep in step;
    // the result is null outside a structure.
    return qobject_cast<Structure *>(parent());
}

// Works only while there is no name yet, and stores " maya " as "MAYA". A later change has to go
// through rename(), which also updates the structure and the notes.
void Character::setName(const QString &value)
{
    if (!m_name.isEmpty() || value.isEmpty() || value == m_name)
        return;
    m_name = value.toUpper().trimmed();
    emit nameChanged();
}

void Character::setVisibleOnNotebook(bool value)
{
    if (m_visibleOnNotebook == value)
        return;
    m_visibleOnNotebook = value;
    emit visibleOnNotebookChanged();
}

void Character::setType(const QString &value)
{
    // As in the setters that follow, an unchanged value sends nothing, which keeps
    // characterChanged from marking a character that is the same as before.
    if (m_type == value)
        return;
    m_type = value;
    emit typeChanged();
}

void Character::setDesignation(const QString &value)
{
    if (m_designation == value)
        return;
    m_designation = value;
    emit designationChanged();
}

void Character::setGender(const QString &value)
{
    if (m_gender == value)
        return;
    m_gender = value;
    emit genderChanged();
}

void Character::setAge(const QString &value)
{
    if (m_age == value)
        return;
    m_age = value;
    emit ageChanged();
}

void Character::setHeight(const QString &value)
{
    if (m_height == value)
        return;
    m_height = value;
    emit heightChanged();
}

void Character::setWeight(const QString &value)
{
    if (m_weight == value)
        return;
    m_weight = value;
    emit weightChanged();
}

void Character::setBodyType(const QString &value)
{
    if (m_bodyType == value)
        return;
    m_bodyType = value;
    emit bodyTypeChanged();
}

void Character::setAliases(const QStringList &value)
{
    QStringList aliases;
    aliases.reserve(value.size());
    // Trimmed before the comparison, so a list that differs only in outer spaces counts as
    // unchanged.
    for (const QString &alias : value)
        aliases.append(alias.trimmed());
    if (m_aliases == aliases)
        return;
    m_aliases = aliases;
    emit aliasesChanged();
}

void Character::setColor(const QColor &value)
{
    if (m_color == value)
        return;
    m_color = value;
    emit colorChanged();
}

void Character::setSummary(const QJsonValue &value)
{
    if (m_summary == value)
        return;
    m_summary = value;
    emit summaryChanged();
}

void Character::setPriority(int value)
{
    // Clamped before the comparison: 250 is stored as 100, and setting 250 once more sends no
    // signal.
    value = qBound(-100, value, 100);
    if (m_priority == value)
        return;
    m_priority = value;
    emit priorityChanged();
}

void Character::setCharacterRelationshipGraph(const QJsonObject &value)
{
    if (m_characterRelationshipGraph == value)
        return;
    m_characterRelationshipGraph = value;
    emit characterRelationshipGraphChanged();
}

void Character::setRenameError(const QString &value)
{
    if (m_renameError == value)
        return;
    m_renameError = value;
    emit renameErrorChanged();
}

void Character::clearRenameError()
{
    setRenameError(QString());
}

// Photos

void Character::setPhotos(const QStringList &value)
{
    // Fills an empty list only. Once there are photos, they change through addPhoto(),
    // removePhoto() or loading.
    if (value == m_photos || !m_photos.isEmpty())
        return;
    DocumentFileSystem *container = characterFileSystem(this);
    if (container == nullptr)
        return;

    for (const QString &photo : value) {
        // Takes names as the container knows them, drops those it does not hold and keeps the rest
        // as absolute paths.
        if (container->contains(photo))
            m_photos.append(container->absolutePath(photo));
    }
    emit photosChanged();
}

void Character::setKeyPhotoIndex(int value)
{
    applyKeyPhotoIndex(value);
}

// Clamps the index to the list, with -1 for no photo. With three photos and index 2, removing the
// last gives min(1, 2) = 1. Also called after each change of the list, so it must cope with an
// index that no longer fits.
void Character::applyKeyPhotoIndex(int value)
{
    const int index = qMax(-1, qMin(int(m_photos.size()) - 1, value));
    if (index != m_keyPhotoIndex) {
        m_keyPhotoIndex = index;
        emit keyPhotoIndexChanged();
    }
    const QString photo = index >= 0 ? m_photos.at(index) : QString();
    // Compared apart from the index, because the same index can come to mean another photo: when
    // photo 0 is removed, index 0 stays but names the next one.
    if (photo != m_keyPhoto) {
        m_keyPhoto = photo;
        emit keyPhotoChanged();
    }
}

void Character::addPhoto(const QString &photoPath)
{
    DocumentFileSystem *container = characterFileSystem(this);
    if (container == nullptr)
        return;

    // A fresh name per photo: two photos added in one millisecond must not
    // overwrite each other, and an existing file is never replaced.
    QString name;
    do {
        name = characterPhotoFolder + QUuid::createUuid().toString(QUuid::WithoutBraces)
            + QStringLiteral(".jpg");
    } while (QFileInfo::exists(container->absolutePath(name)));

    const QString stored = container->addImage(photoPath, name, QSize(512, 512), false);
    // Nothing was stored, so the list must not gain an entry without a file.
    if (stored.isEmpty())
        return;
    const QString absolute = container->absolutePath(stored);
    if (absolute.isEmpty())
        return;
    m_photos.append(absolute);
    // For a first photo, the handler connected in the constructor moves the key index from -1 to
    // 0.
    emit photosChanged();
}

void Character::removePhoto(int index)
{
    if (index < 0 || index >= m_photos.size())
        return;
    DocumentFileSystem *container = characterFileSystem(this);
    if (container == nullptr)
        return;
    const QString relative = container->relativePath(m_photos.at(index));
    // The file goes first, and the list changes only if that worked, so a photo whose file could
    // not be removed stays listed.
    if (relative.isEmpty() || !container->remove(relative))
        return;
    m_photos.removeAt(index);
    emit photosChanged();
}

// Expects the path in the form held in m_photos, which is absolute. An unknown path is ignored,
// and the deletion itself is left to the index version.
void Character::removePhoto(const QString &photoPath)
{
    DocumentFileSystem *container = characterFileSystem(this);
    if (container == nullptr || container->absolutePath(photoPath).isEmpty())
        return;
    const qsizetype index = m_photos.indexOf(photoPath);
    if (index >= 0)
        removePhoto(int(index));
}

void Character::claimPhoto(const QString &path, int *claims)
{
    if (claims == nullptr || m_photos.isEmpty() || !path.startsWith(characterPhotoFolder))
        return;
    DocumentFileSystem *container = characterFileSystem(this);
    // The offered path is relative to the container while the list holds absolute paths, so it is
    // converted before the lookup. A character adds at most one claim per path, even if the photo
    // is listed twice.
    if (container != nullptr && m_photos.contains(container->absolutePath(path)))
        ++*claims;
}

// Tags

bool Character::addTag(const QString &tag)
{
    const QString trimmed = tag.trimmed();
    // Refuses a tag that is already there in another case, so "Hero" is not added beside "hero".
    if (trimmed.isEmpty() || characterHasTag(m_tags, trimmed))
        return false;
    m_tags.append(trimmed);
    emit tagsChanged();
    return true;
}

bool Character::removeTag(const QString &tag)
{
    const QString trimmed = tag.trimmed();
    if (trimmed.isEmpty())
        return false;
    // Takes out one match and returns at once, so the index is not used again after the list has
    // shifted.
    for (qsizetype i = m_tags.size() - 1; i >= 0; --i) {
        if (m_tags.at(i).compare(trimmed, Qt::CaseInsensitive) == 0) {
            m_tags.removeAt(i);
            emit tagsChanged();
            return true;
        }
    }
    return false;
}

bool Character::hasTag(const QString &tag) const
{
    const QString trimmed = tag.trimmed();
    return !trimmed.isEmpty() && characterHasTag(m_tags, trimmed);
}

void Character::setTags(const QStringList &value)
{
    if (m_tags == value)
        return;
    QStringList tags;
    for (const QString &tag : value) {
        const QString trimmed = tag.trimmed();
        // Blank entries are dropped, in line with addTag(), which refuses them.
        if (!trimmed.isEmpty())
            tags.append(trimmed);
    }
    m_tags = tags;
    emit tagsChanged();
}

// Relationships

QAbstractListModel *Character::relationshipsModel() const
{
    return m_relationships;
}

int Character::relationshipCount() const
{
    return m_relationships->size();
}

QQmlListProperty<Relationship> Character::relationships()
{
    // QML appends and clears through the same methods as C++ code, so a half declared in QML also
    // gets its parent, owner and connections.
    return QQmlListProperty<Relationship>(this, nullptr, &Character::relationshipsAppend,
        &Character::relationshipsCount, &Character::relationshipsAt,
        &Character::relationshipsClear);
}

void Character::relationshipsAppend(QQmlListProperty<Relationship> *list, Relationship *ptr)
{
    static_cast<Character *>(list->object)->addRelationship(ptr);
}

qsizetype Character::relationshipsCount(QQmlListProperty<Relationship> *list)
{
    return static_cast<Character *>(list->object)->relationshipCount();
}

Relationship *Character::relationshipsAt(QQmlListProperty<Relationship> *list, qsizetype index)
{
    return static_cast<Character *>(list->object)->relationshipAt(int(index));
}

void Character::relationshipsClear(QQmlListProperty<Relationship> *list)
{
    static_cast<Character *>(list->object)->clearRelationships();
}

void Character::addRelationship(Relationship *ptr)
{
    // A half already in the list is passed over, which keeps its signals from being connected
    // twice.
    if (ptr == nullptr || m_relationships->contains(ptr))
        return;
    // A half belongs to its character for life; moving it would break its pair.
    if (ptr->of() != nullptr && ptr->of() != this) {
        qWarning("A relationship of character %s cannot be added to character %s.",
            qUtf8Printable(ptr->of()->name()), qUtf8Printable(m_name));
        return;
    }
    ptr->setParent(this);
    // Needed besides event(): a half created with its parent in the constructor sends ChildAdded
    // while it is still a bare QObject, so the cast there fails, and setting the same parent again
    // sends no event.
    ptr->adoptOwner(this);
    connectRelationship(ptr);
    m_relationships->append(ptr);
    // Sent last, so that a slot finds the half owned, connected and in the list.
    emit relationshipCountChanged();
}

void Character::connectRelationship(Relationship *ptr)
{
    // Ties the list to the half's lifetime: a half deleted elsewhere takes itself out before the
    // pointer goes stale. Each connection made here has its counterpart in removeRelationship().
    connect(ptr, &Relationship::aboutToDelete, this, &Character::removeRelationship);
    connect(ptr, &Relationship::relationshipChanged, this, &Character::characterChanged);
}

void Character::removeRelationship(Relationship *ptr)
{
    // Also reached from the half's own aboutToDelete signal. The list test makes a repeated call
    // do nothing.
    if (ptr == nullptr || !m_relationships->contains(ptr))
        return;
    m_relationships->remove(ptr);
    // A half that is already being destroyed must not be handed over for deletion again, and one
    // that has moved to another parent is no longer this character's to delete.
    if (ptr->parent() == this && !ptr->m_beingDestroyed)
        GarbageCollector::instance()->add(ptr);
    disconnect(ptr, &Relationship::aboutToDelete, this, &Character::removeRelationship);
    disconnect(ptr, &Relationship::relationshipChanged, this, &Character::characterChanged);
    emit relationshipCountChanged();
}

void Character::clearRelationships()
{
    // Each call shortens the list by one, so taking the first entry until none is left is enough;
    // an index loop would skip entries.
    while (!m_relationships->isEmpty())
        removeRelationship(m_relationships->first());
}

Relationship *Character::relationshipAt(int index) const
{
    return m_relationships->at(index);
}

// Builds both halves of a pair. For A calling this with B, A's half points to B with direction
// OfWith, and B's half points back to A with WithOf. Returns A's half, or null for a null partner
// or the character itself.
Relationship *Character::addRelationship(const QString &name, Character *with)
{
    if (with == nullptr || with == this)
        return nullptr;

    // Two characters have at most one pair made through this call; asking again only renames this
    // side's half and returns it.
    if (Relationship *existing = findRelationship(with)) {
        existing->setName(name);
        return existing;
    }

    auto *theirs = new Relationship(with);
    theirs->setName(name);
    theirs->setWith(this);
    theirs->setDirection(Relationship::WithOf);
    with->addRelationship(theirs);

    auto *ours = new Relationship(this);
    ours->setName(name);
    ours->setWith(with);
    ours->setDirection(Relationship::OfWith);
    addRelationship(ours);

    // Done once both halves have their owner and are in their lists.
    Relationship::tie(ours, theirs);
    return ours;
}

Relationship *Character::findRelationship(Character *with) const
{
    if (with == nullptr || with == this)
        return nullptr;
    // Looks at direct relationships only; isRelatedTo() is the one that follows chains.
    for (Relationship *relationship : m_relationships->list()) {
        if (relationship->with() == with)
            return relationship;
    }
    return nullptr;
}

Relationship *Character::findRelationshipWith(const QString &with) const
{
    // Names are stored in upper case, so the wanted name is raised too and "maya" finds MAYA.
    const QString name = with.toUpper().simplified();
    if (name == m_name)
        return nullptr;
    for (Relationship *relationship : m_relationships->list()) {
        const Character *other = relationship->with();
        // A half may have no partner, and is then passed over.
        if (other != nullptr && other->name() == name)
            return relationship;
    }
    return nullptr;
}

bool Character::hasRelationshipWith(const QString &with) const
{
    return findRelationshipWith(with) != nullptr;
}

bool Character::isDirectlyRelatedTo(Character *with) const
{
    return findRelationship(with) != nullptr;
}

bool Character::isRelatedTo(Character *with) const
{
    if (with == nullptr || with == this)
        return false;
    // Every character is entered once, so a search costs no more than the
    // characters and relationships it reaches.
    QSet<const Character *> visited { this };
    // An explicit stack instead of recursion, so a long chain cannot exhaust the call stack. If A
    // knows B and B knows C, the search from A takes A, enters B, then takes B and meets C.
    QList<const Character *> pending { this };
    while (!pending.isEmpty()) {
        const Character *from = pending.takeLast();
        for (int i = 0; i < from->relationshipCount(); ++i) {
            const Character *next = from->relationshipAt(i)->with();
            // Tested before the visited check, so the search ends as soon as the target is seen
            // and not when it would be taken from the stack.
            if (next == with)
                return true;
            if (next != nullptr && !visited.contains(next)) {
                visited.insert(next);
                pending.append(next);
            }
        }
    }
    return false;
}

// Matches the relationship's own name, not the partner's, and raises it to title case before
// comparing. Several halves may carry the same name, hence a list.
QList<Relationship *> Character::findRelationshipsWith(const QString &name) const
{
    const QString wanted = Utils::SMath::titleCased(name);
    QList<Relationship *> found;
    for (Relationship *relationship : m_relationships->list()) {
        if (relationship->name() == wanted)
            found.append(relationship);
    }
    return found;
}

QStringList Character::unrelatedCharacterNames() const
{
    const Structure *owner = structure();
    if (owner == nullptr)
        return QStringList();
    QStringList names;
    const QStringList all = owner->allCharacterNames();
    for (const QString &name : all) {
        // Leaves out this character itself as well as its direct partners; those related only
        // through others stay in the list.
        if (name != m_name && findRelationshipWith(name) == nullptr)
            names.append(name);
    }
    return names;
}

bool Character::nameLessThan(const Character *a, const Character *b)
{
    // Compares by the rules of the user's locale, so accented names sort where a reader expects
    // them.
    return QString::localeAwareCompare(a->name(), b->name()) < 0;
}

// Rename and merge

bool Character::rename(const QString &name)
{
    // The structure carries out the rename in the document, so a character without one cannot be
    // renamed.
    Structure *owner = structure();
    if (owner == nullptr)
        return false;

    // Copied, because m_name changes further down while the old name is still needed for the
    // notes, the summary and the merge.
    const QString oldName = m_name;
    const QString newName = name.trimmed().toUpper();
    const QString titledName = Utils::SMath::titleCased(newName);

    Utils::MouseCursor::setShape(Qt::WaitCursor);
    // An attempt that brings no message thus ends without an error left over from the one before.
    clearRenameError();

    QString message;
    const bool renamed = owner->renameCharacter(oldName, newName, &message);
    // Typing "maya" for MAYA gives the same name once it is in upper case, so the steps below are
    // skipped even when the structure reports success.
    if (renamed && oldName != newName) {
        m_notes->renameCharacter(oldName, titledName);

        int count = 0;
        // Works on a summary held as a JSON object; other kinds enter as an empty object. The
        // result is kept only if at least one name was replaced, so an untouched summary sends no
        // signal.
        const QJsonObject summary
            = Utils::replaceCharacterNameInDelta(oldName, titledName, m_summary.toObject(), &count);
        if (count > 0) {
            m_summary = summary;
            emit summaryChanged();
        }

        // A name that only scene text uses is taken over in place; a name
        // that has a character sheet of its own gets this one merged into it.
        Character *other = owner->findCharacter(newName);
        if (other != nullptr && other != this) {
            mergeInto(other, oldName);
            // Removal waits until this method has returned, as it still uses the object. With the
            // structure as context and a guarded pointer, nothing happens if either is gone by
            // then.
            QTimer::singleShot(100, owner, [owner, self = QPointer<Character>(this)] {
                if (!self.isNull())
                    owner->removeCharacter(self);
            });
        }

        // The stored graphs of both the character and the structure are emptied, so neither
        // outlives the rename.
        setCharacterRelationshipGraph(QJsonObject());
        owner->setCharacterRelationshipGraph(QJsonObject());
        // Set directly, because setName() ignores a character that already has a name. After a
        // merge, both characters carry the new name until the delayed removal.
        m_name = newName;
        emit nameChanged();
    }

    // The message is shown whatever the outcome, so a successful rename can carry one too.
    if (!message.isEmpty())
        setRenameError(message);

    Utils::MouseCursor::unsetShape();
    return renamed;
}

// Moves or copies this character's content to the other one without overwriting the other's
// fields: values that could clash are written into notes there. Runs before m_name changes, so the
// old name is passed in for the note titles.
void Character::mergeInto(Character *other, const QString &oldName)
{
    m_notes->moveNotesTo(other->notes());
    other->attachments()->includeAttachments(m_attachments);
    if (!m_photos.isEmpty()) {
        // Only the paths are added; the files stay where they are. The signal below makes the
        // other character choose a key photo if it had none.
        other->m_photos.append(m_photos);
        emit other->photosChanged();
    }

    QString fields;
    // Adds one line per filled field, such as "Age: 30", and skips empty ones, so a blank sheet
    // leaves the text empty and no note is made.
    const auto addField = [&fields](const QString &label, const QString &value) {
        if (!value.isEmpty())
            fields += label + value + QLatin1Char('\n');
    };
    addField(QStringLiteral("Type: "), m_type);
    addField(QStringLiteral("Designation: "), m_designation);
    addField(QStringLiteral("Gender: "), m_gender);
    addField(QStringLiteral("Age: "), m_age);
    addField(QStringLiteral("Height: "), m_height);
    addField(QStringLiteral("Weight: "), m_weight);
    addField(QStringLiteral("Body Type: "), m_bodyType);
    if (!m_aliases.isEmpty())
        addField(QStringLiteral("Aliases: "), m_aliases.join(QStringLiteral(", ")));
    if (!fields.isEmpty()) {
        Note *note = other->notes()->addTextNote();
        note->setTitle(QStringLiteral("Meta data merged from ") + oldName);
        note->setContent(fields);
    }

    if (!m_summary.isUndefined()) {
        Note *note = other->notes()->addTextNote();
        note->setTitle(QStringLiteral("Summary merged from ") + oldName);
        note->setContent(m_summary);
    }

    // Pairs are built anew instead of moved, since a half that belongs to one character is refused
    // by another.
    const QList<Relationship *> relationships = m_relationships->list();
    for (const Relationship *relationship : relationships) {
        Character *with = relationship->with();
        if (with == nullptr)
            continue;
        // The call is made on the side the relationship runs from, which keeps its direction. If
        // the partner is the other character itself, the call returns null and that relationship
        // ends with the merge.
        if (relationship->direction() == Relationship::OfWith)
            other->addRelationship(relationship->name(), with);
        else
            with->addRelationship(relationship->name(), other);
    }
}

// Structure hook-up and persistence

void Character::connectStructure(Structure *owner)
{
    // Drops the links to the former structure first, so the method can be called again with a new
    // owner, or with null to let go, without doubled or stale updates.
    for (const QMetaObject::Connection &connection : std::as_const(m_structureConnections))
        disconnect(connection);
    m_structureConnections.clear();
    if (owner == nullptr)
        return;
    // Name, tags and priority are the properties whose changes make the structure refresh its
    // lists.
    m_structureConnections << connect(this, &Character::nameChanged, owner,
        &Structure::updateCharacterNamesShotsTransitionsAndTagsLater)
                           << connect(this, &Character::tagsChanged, owner,
                                  &Structure::updateCharacterNamesShotsTransitionsAndTagsLater)
                           << connect(this, &Character::priorityChanged, owner,
                                  &Structure::updateCharacterNamesShotsTransitionsAndTagsLater);
}

bool Character::event(QEvent *event)
{
    // Relationship halves learn of their owner here: plain QObjects get no
    // parent-change event of their own.
    if (event->type() == QEvent::ChildAdded) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        // Other children, such as the notes and attachments, also arrive here and are passed over
        // by the cast.
        if (auto *relationship = qobject_cast<Relationship *>(child))
            relationship->adoptOwner(this);
    }
    return QObject::event(event);
}

void Character::serializeToJson(QJsonObject &json)
{
    DocumentFileSystem *container = characterFileSystem(this);
    QJsonArray photos;
    for (const QString &photo : std::as_const(m_photos))
        photos.append(container != nullptr ? container->relativePath(photo) : photo);
    json.insert(QStringLiteral("photos"), photos);
}

void Character::deserializeFromJson(const QJsonObject &json)
{
    DocumentFileSystem *container = characterFileSystem(this);
    if (container != nullptr) {
        QStringList photos;
        const QJsonArray array = json.value(QStringLiteral("photos")).toArray();
        for (const QJsonValue &value : array) {
            const QString path = value.toString();
            // An absolute path would point outside the container, so it is skipped along with
            // empty entries.
            if (path.isEmpty() || !QDir::isRelativePath(path))
                continue;
            const QString absolute = container->absolutePath(path);
            // The image is decoded in full to see that it can be shown; a file that is missing or
            // unreadable is left out of the list.
            if (!absolute.isEmpty() && QFileInfo::exists(absolute) && !QImage(absolute).isNull())
                photos.append(absolute);
        }
        if (photos != m_photos) {
            // Assigned directly, because setPhotos() refuses to replace a list that already has
            // photos.
            m_photos = photos;
            emit photosChanged();
        }
    }

    // Written back before the photos existed, the index was clamped to -1.
    if (json.contains(QStringLiteral("keyPhotoIndex")))
        setKeyPhotoIndex(json.value(QStringLiteral("keyPhotoIndex")).toInt());

    const QJsonValue notes = json.value(QStringLiteral("notes"));
    // Notes found as a plain array are handed to the loader for that older form; any other value
    // is left alone.
    if (notes.isArray())
        m_notes->loadOldNotes(notes.toArray());
}

bool Character::canSetPropertyFromObjectList(const QString &propertyName)
{
    // Relationships can be filled in this way only once, while the list is still empty.
    return propertyName == QStringLiteral("relationships") && m_relationships->isEmpty();
}

void Character::setPropertyFromObjectList(
    const QString &propertyName, const QList<QObject *> &objects)
{
    if (propertyName != QStringLiteral("relationships"))
        return;

    // Sorts out the objects first: those of another type are released, since nothing else here
    // takes them.
    QList<Relationship *> relationships;
    for (QObject *object : objects) {
        if (auto *relationship = qobject_cast<Relationship *>(object))
            relationships.append(relationship);
        else if (object != nullptr)
            object->deleteLater();
    }
    if (!m_relationships->isEmpty() || relationships.isEmpty())
        return;

    for (Relationship *relationship : std::as_const(relationships)) {
        // The same three steps as in addRelationship(), done for the whole batch so that
        // relationshipCountChanged is sent once and not per half.
        relationship->setParent(this);
        relationship->adoptOwner(this);
        connectRelationship(relationship);
    }
    m_relationships->assign(relationships);
    emit relationshipCountChanged();
}

#include "moc_character.cpp"
