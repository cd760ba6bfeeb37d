#pragma once

#include "core/qobjectproperty.h"
#include "core/qobjectserializer.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Character;
class Notes;
Q_MOC_INCLUDE("model/notebook/notes.h")
Q_MOC_INCLUDE("model/structure/character.h")

// One half of a named relationship between two characters. Every relationship
// is a pair: one half is a child of each character ("of", its owner, fixed for
// life), each names the other character ("with"), and both carry the same
// name. The half owned by the character on which the relationship was made has
// direction OfWith, its partner WithOf; deleting either half deletes the
// other. The relationship's own notes are a child made by the constructor.
//
// In the document JSON "with" is the other character's name; the structure
// resolves it to the character once all characters exist. GUI thread only.
class Relationship : public QObject, public QObjectSerializer::Interface
{
    Q_OBJECT
    Q_INTERFACES(QObjectSerializer::Interface)
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    enum Direction { OfWith = 0, WithOf = 1 };
    Q_ENUM(Direction)

    Q_INVOKABLE explicit Relationship(QObject *parent = nullptr);
    // Announces aboutToDelete(this) first.
    ~Relationship() override;

    Q_PROPERTY(Direction direction READ direction WRITE setDirection NOTIFY directionChanged)
    void setDirection(Direction value);
    Direction direction() const { return m_direction; }

    // Stored title-cased; the partner half takes the same name.
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    void setName(const QString &value);
    QString name() const { return m_name; }

    // The other character; null once that character is destroyed.
    Q_PROPERTY(Character *withCharacter READ with WRITE setWith RESET resetWith NOTIFY withChanged
            STORED false)
    Q_PROPERTY(
        Character *with READ with WRITE setWith RESET resetWith NOTIFY withChanged STORED false)
    void setWith(Character *value);
    Character *with() const { return m_with; }
    void resetWith();

    // The owning character, the parent the relationship was made with.
    Q_PROPERTY(Character *ofCharacter READ of NOTIFY ofChanged STORED false)
    Q_PROPERTY(Character *of READ of NOTIFY ofChanged STORED false)
    Character *of() const { return m_of; }

    Q_PROPERTY(Notes *notes READ notes CONSTANT)
    Notes *notes() const { return m_notes; }

    // The other character's name as read from the document, until the
    // structure resolves it; empty afterwards.
    QString withName() const { return m_withName; }
    void clearWithName() { m_withName.clear(); }

    // Ties two halves together: deleting either deletes the other.
    static void tie(Relationship *a, Relationship *b);

    // "with" as the other character's name (the pending name while unresolved).
    void serializeToJson(QJsonObject &json) override;
    void deserializeFromJson(const QJsonObject &json) override;

signals:
    void aboutToDelete(Relationship *relationship);
    void directionChanged();
    void nameChanged();
    void withChanged();
    void ofChanged();
    void relationshipChanged();

private:
    friend class Character;

    // Called by a character that becomes the parent: the first character is
    // the owner, a later different one is refused. Plain objects get no
    // parent-change event of their own.
    void adoptOwner(QObject *parent);

    Direction m_direction = OfWith;
    QString m_name = QStringLiteral("Friend");
    QObjectProperty<Character> m_with { this, "with" };
    Character *m_of = nullptr;
    Notes *m_notes = nullptr;
    QString m_withName;
    bool m_beingDestroyed = false;
};
