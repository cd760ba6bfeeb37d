/*
 * Maintains one half of a relationship pair and keeps its partner in step. setName() passes a new
 * name to the partner, tie() links the lifetimes of both halves, and the constructor funnels the
 * property signals and those of the notes into relationshipChanged. JSON holds the other character
 * by name only, which waits in m_withName until it is resolved.
 */
#include "model/structure/relationship.h"

#include "core/smath.h"
#include "model/notebook/notes.h"
#include "model/structure/character.h"

#include <QJsonArray>
#include <QJsonObject>

Relationship::Relationship(QObject *parent)
    : QObject(parent)
{
    // Null for a parent that is no Character; adoptOwner() can fill it in later.
    m_of = qobject_cast<Character *>(parent);
    m_notes = new Notes(this);
    connect(this, &Relationship::ofChanged, this, &Relationship::relationshipChanged);
    connect(this, &Relationship::nameChanged, this, &Relationship::relationshipChanged);
    connect(this, &Relationship::withChanged, this, &Relationship::relationshipChanged);
    connect(this, &Relationship::directionChanged, this, &Relationship::relationshipChanged);
    connect(m_notes, &Notes::notesModified, this, &Relationship::relationshipChanged);
}

Relationship::~Relationship()
{
    m_beingDestroyed = true;
    // Sent from this body, while the object is still a whole Relationship for its listeners.
    emit aboutToDelete(this);
}

void Relationship::setDirection(Direction value)
{
    if (m_direction == value)
        return;
    m_direction = value;
    emit directionChanged();
}

void Relationship::setName(const QString &value)
{
    const QString name = Utils::SMath::titleCased(value);
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged();

    // Finds the partner through the other character. The partner's setName() looks back for this
    // half in the same way; the equality check above then ends the round, as m_name is already
    // set.
    Character *with = m_with;
    if (with == nullptr || m_of == nullptr || with == m_of)
        return;
    Relationship *partner = with->findRelationship(m_of);
    if (partner != nullptr && partner != this)
        partner->setName(name);
}

void Relationship::setWith(Character *value)
{
    if (m_with == value)
        return;
    m_with = value;
    emit withChanged();
}

void Relationship::resetWith()
{
    // The character may already be gone: never return early here.
    m_with = nullptr;
    emit withChanged();
}

void Relationship::tie(Relationship *a, Relationship *b)
{
    if (a == nullptr || b == nullptr || a == b)
        return;
    // deleteLater() lets the first half finish dying before its partner goes, and by then the
    // connection back has ended with it.
    connect(a, &Relationship::aboutToDelete, b, &QObject::deleteLater);
    connect(b, &Relationship::aboutToDelete, a, &QObject::deleteLater);
}

void Relationship::serializeToJson(QJsonObject &json)
{
    // An unresolved name is kept, so saving before the structure resolved it
    // loses nothing.
    const Character *with = m_with;
    // The character's current name wins, so a rename is saved.
    const QString name = with != nullptr ? with->name() : m_withName;
    if (!name.isEmpty())
        json.insert(QStringLiteral("with"), name);
}

void Relationship::deserializeFromJson(const QJsonObject &json)
{
    m_withName = json.value(QStringLiteral("with")).toString();
    const QJsonValue notes = json.value(QStringLiteral("notes"));
    // A value of another kind is left unread here.
    if (notes.isArray())
        m_notes->loadOldNotes(notes.toArray());
}

void Relationship::adoptOwner(QObject *parent)
{
    auto *character = qobject_cast<Character *>(parent);
    if (m_of == nullptr) {
        if (character == nullptr)
            return;
        m_of = character;
        emit ofChanged();
        return;
    }
    // The owner never changes; the character operations never move a half,
    // so reaching this is a programming error, reported without ending the
    // program and its unsaved work.
    if (parent != m_of)
        qCritical("Relationship of a character, once set, cannot be changed.");
}

#include "moc_relationship.cpp"
