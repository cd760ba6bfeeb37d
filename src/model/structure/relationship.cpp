#include "model/structure/relationship.h"

#include "core/smath.h"
#include "model/notebook/notes.h"

Relationship::Relationship(QObject *parent)
    : QObject(parent)
{
    m_notes = new Notes(this);
    connect(this, &Relationship::nameChanged, this, &Relationship::relationshipChanged);
    connect(m_notes, &Notes::notesModified, this, &Relationship::relationshipChanged);
}

Relationship::~Relationship() = default;

void Relationship::setName(const QString &value)
{
    const QString name = Utils::SMath::titleCased(value);
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged();
}

#include "moc_relationship.cpp"
