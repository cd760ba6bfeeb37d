#pragma once

#include "core/qobjectlistmodel.h"
#include "core/qobjectserializer.h"
#include "model/notebook/note.h"

#include <QColor>
#include <QJsonArray>
#include <QtQml/qqmlregistration.h>

class Character;
class Relationship;
class Scene;
class Structure;
class QTextCursor;
Q_MOC_INCLUDE("model/screenplay/scene.h")
Q_MOC_INCLUDE("model/structure/character.h")
Q_MOC_INCLUDE("model/structure/relationship.h")
Q_MOC_INCLUDE("model/structure/structure.h")

// The ordered notes of one owner (the structure, a scene, a break, a
// character, a relationship, ...), one row per note. The owner creates the
// list as its child; the kind of owner is fixed at construction from the
// parent's class. Removing a note is one undo step on the active undo stack;
// its undo appends an equal note (same id, type, form and content).
// A scene's or character's list shares its colour with the owner.
// findById() finds a live list by its id. GUI thread only.
#ifdef Q_MOC_RUN
class Notes : public AbstractQObjectListModel, public QObjectSerializer::Interface
#else
class Notes : public QObjectListModel<Note *>, public QObjectSerializer::Interface
#endif
{
    Q_OBJECT
    Q_INTERFACES(QObjectSerializer::Interface)
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    enum OwnerType {
        StructureOwner = 0,
        SceneOwner = 1,
        BreakOwner = 2,
        CharacterOwner = 3,
        RelationshipOwner = 4,
        LocationOwner = 5,
        PropOwner = 6,
        OtherOwner = 7
    };
    Q_ENUM(OwnerType)

    struct WriteOptions
    {
        bool includeTextNotes = true;
        bool includeFormNotes = true;
        bool includeCheckListNotes = true;
    };

    Q_INVOKABLE explicit Notes(QObject *parent = nullptr);
    // Gives up the id, then announces aboutToDelete(this).
    ~Notes() override;

    // The live list of that id, or null.
    static Notes *findById(const QString &id);

    Q_PROPERTY(OwnerType ownerType READ ownerType CONSTANT)
    OwnerType ownerType() const { return m_ownerType; }

    Q_PROPERTY(QObject *owner READ owner CONSTANT STORED false)
    QObject *owner() const { return parent(); }

    Q_PROPERTY(Structure *structure READ structure CONSTANT STORED false)
    Structure *structure() const;

    // The screenplay element of a break owner, else null.
    Q_PROPERTY(QObject *breakElement READ breakElement CONSTANT STORED false)
    QObject *breakElement() const;

    Q_PROPERTY(Scene *scene READ scene CONSTANT STORED false)
    Scene *scene() const;

    Q_PROPERTY(Character *character READ character CONSTANT STORED false)
    Character *character() const;

    Q_PROPERTY(Relationship *relationship READ relationship CONSTANT STORED false)
    Relationship *relationship() const;

    // A braced UUID is assigned on first read.
    Q_PROPERTY(QString id READ id NOTIFY idChanged)
    QString id() const;
    // For loading: taken only while the list has no id yet.
    void setId(const QString &value);

    // A scene's or character's colour, passed on to it when set here.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    void setColor(const QColor &value);
    QColor color() const { return m_color; }

    Q_PROPERTY(int noteCount READ noteCount NOTIFY noteCountChanged)
    int noteCount() const { return objectCount(); }

    // The Form::Type that suits the owner.
    Q_PROPERTY(int compatibleFormType READ compatibleFormType CONSTANT)
    int compatibleFormType() const { return m_compatibleFormType; }

    Q_INVOKABLE Note *addTextNote();
    // Null, adding nothing, when no form of that id is known.
    Q_INVOKABLE Note *addFormNote(const QString &formId);
    Q_INVOKABLE Note *addCheckListNote();
    // Removes the note as one undo step and deletes it later.
    Q_INVOKABLE void removeNote(Note *note);
    Q_INVOKABLE Note *noteAt(int row) const { return at(row); }
    Q_INVOKABLE Note *firstNote() const { return first(); }
    Q_INVOKABLE Note *lastNote() const { return last(); }
    // Removes every note, each as its own undo step.
    Q_INVOKABLE void clearNotes();

    // Converts the legacy array of {"heading", "color", "content"} objects
    // into text notes; nothing when the array is empty or notes exist.
    void loadOldNotes(const QJsonArray &array);

    // Moves every note, in order, to the end of other; this list ends empty.
    void moveNotesTo(Notes *other);

    // Replaces a character's name in every note's title, plain-text content
    // and form answers.
    void renameCharacter(const QString &from, const QString &to);

    // The owner's name for the notebook tree and bookmarks.
    Q_INVOKABLE QString title() const;
    // A one-line description of the owner.
    Q_INVOKABLE QString summary() const;

    // Writes the selected kinds of notes for a report at the cursor.
    void writeToTextCursor(QTextCursor &cursor, const WriteOptions &options) const;

    // QObjectSerializer::Interface: the id and the notes under "#data".
    void serializeToJson(QJsonObject &json) override;
    void deserializeFromJson(const QJsonObject &json) override;

signals:
    void aboutToDelete(Notes *notes);
    void idChanged();
    void colorChanged();
    void noteCountChanged();
    void notesModified();

private:
    friend class RemoveNoteUndoCommand;

    void addNote(Note *note);
    void connectNote(Note *note);
    void setNotes(const QList<Note *> &notes);
    // Takes notes read from a file, unless the list already holds notes.
    void adoptStoredNotes(const QList<Note *> &notes);

    mutable QString m_id;
    QColor m_color = Qt::white;
    OwnerType m_ownerType = OtherOwner;
    int m_compatibleFormType = 3;
};
