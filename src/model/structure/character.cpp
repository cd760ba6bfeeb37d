#include "model/structure/character.h"

#include "model/notebook/attachments.h"
#include "model/notebook/notes.h"
#include "model/structure/structure.h"

Character::Character(QObject *parent)
    : QObject(parent)
{
    m_notes = new Notes(this);
    m_attachments = new Attachments(this);

    connect(this, &Character::nameChanged, this, &Character::characterChanged);
    connect(this, &Character::designationChanged, this, &Character::characterChanged);
    connect(this, &Character::genderChanged, this, &Character::characterChanged);
    connect(this, &Character::ageChanged, this, &Character::characterChanged);
    connect(this, &Character::colorChanged, this, &Character::characterChanged);
    connect(m_notes, &Notes::notesModified, this, &Character::characterChanged);
    connect(m_attachments, &Attachments::attachmentsModified, this, &Character::characterChanged);
}

Character::~Character() = default;

Structure *Character::structure() const
{
    return qobject_cast<Structure *>(parent());
}

void Character::setName(const QString &value)
{
    if (!m_name.isEmpty() || value.isEmpty() || value == m_name)
        return;
    m_name = value.toUpper().trimmed();
    emit nameChanged();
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

void Character::setColor(const QColor &value)
{
    if (m_color == value)
        return;
    m_color = value;
    emit colorChanged();
}

#include "moc_character.cpp"
