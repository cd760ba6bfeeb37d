#pragma once

#include "core/qobjectlistmodel.h"
#include "core/qobjectserializer.h"
#include "model/notebook/note.h"

#include <QColor>
#include <QJsonArray>
#include <QtQml/qqmlregistration.h>

// The ordered notes of one owner (the structure, a scene, a break, a
// character, ...), one row per note. The owner creates the list as its child.
// This first form adds, removes, loads and renames; undoable removal, forms
// and report writing join it with the notebook. GUI thread only.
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

    Q_INVOKABLE explicit Notes(QObject *parent = nullptr);
    ~Notes() override;

    Q_PROPERTY(OwnerType ownerType READ ownerType CONSTANT)
    OwnerType ownerType() const { return m_ownerType; }

    Q_PROPERTY(QObject *owner READ owner CONSTANT STORED false)
    QObject *owner() const { return parent(); }

    Q_PROPERTY(QString id READ id NOTIFY idChanged)
    QString id() const;

    // For a scene owner, follows the scene's colour.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    void setColor(const QColor &value);
    QColor color() const { return m_color; }

    Q_PROPERTY(int noteCount READ noteCount NOTIFY noteCountChanged)
    int noteCount() const { return objectCount(); }

    Q_INVOKABLE Note *addTextNote();
    Q_INVOKABLE Note *addCheckListNote();
    Q_INVOKABLE void removeNote(Note *note);
    Q_INVOKABLE Note *noteAt(int row) const { return at(row); }
    Q_INVOKABLE void clearNotes();

    // Converts the legacy array of {"heading", "color", "content"} objects
    // into text notes; nothing when the array is empty or notes exist.
    void loadOldNotes(const QJsonArray &array);

    // Replaces a character's name in every note's title, plain-text content
    // and form answers.
    void renameCharacter(const QString &from, const QString &to);

    // QObjectSerializer::Interface
    void serializeToJson(QJsonObject &json) override;
    void deserializeFromJson(const QJsonObject &json) override;

signals:
    void aboutToDelete(Notes *notes);
    void idChanged();
    void colorChanged();
    void noteCountChanged();
    void notesModified();

private:
    void addNote(Note *note);
    void setNotes(const QList<Note *> &notes);
    void onNoteAboutToDelete(Note *note);

    mutable QString m_id;
    QColor m_color = Qt::white;
    OwnerType m_ownerType = OtherOwner;
};
