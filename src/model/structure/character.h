#pragma once

#include "core/qobjectserializer.h"

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QQmlListProperty>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class Attachments;
class Notes;
class QTextCursor;
class QAbstractListModel;
class Relationship;
class RelationshipList;
class Structure;
Q_MOC_INCLUDE("model/notebook/attachments.h")
Q_MOC_INCLUDE("model/notebook/notes.h")
Q_MOC_INCLUDE("model/structure/relationship.h")
Q_MOC_INCLUDE("model/structure/structure.h")
Q_MOC_INCLUDE(<QAbstractListModel>)

// One character of the story: a character sheet with descriptive fields,
// photos, tags, a priority, notes, attachments, a summary and the
// relationships to other characters. The structure owns its characters as
// children; the notes, the attachments and the owned halves of the
// relationships are children of the character.
//
// Photos are image files in the document container ("characters/…"),
// listed here by their absolute paths and claimed again before every save.
// GUI thread only.
class Character : public QObject, public QObjectSerializer::Interface
{
    Q_OBJECT
    Q_INTERFACES(QObjectSerializer::Interface)
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")

public:
    Q_INVOKABLE explicit Character(QObject *parent = nullptr);
    // Announces aboutToDelete(this) first.
    ~Character() override;

    // The parent when it is a structure.
    Q_PROPERTY(Structure *structure READ structure CONSTANT STORED false)
    Structure *structure() const;

    Q_PROPERTY(bool valid READ isValid NOTIFY nameChanged)
    bool isValid() const { return !m_name.isEmpty(); }

    Q_PROPERTY(QString id READ id NOTIFY nameChanged)
    QString id() const { return m_name; }

    // Set once: stored upper-cased and trimmed; empty values are ignored.
    // Later changes go through rename().
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    void setName(const QString &value);
    QString name() const { return m_name; }

    // The message of the last failed rename.
    Q_PROPERTY(QString renameError READ renameError NOTIFY renameErrorChanged)
    QString renameError() const { return m_renameError; }

    Q_PROPERTY(bool visibleOnNotebook READ isVisibleOnNotebook WRITE setVisibleOnNotebook NOTIFY
            visibleOnNotebookChanged)
    void setVisibleOnNotebook(bool value);
    bool isVisibleOnNotebook() const { return m_visibleOnNotebook; }

    Q_PROPERTY(Notes *notes READ notes CONSTANT)
    Notes *notes() const { return m_notes; }

    // Absolute paths inside the document container. Written as a whole only
    // while there are no photos; entries outside the container are dropped.
    Q_PROPERTY(QStringList photos READ photos WRITE setPhotos NOTIFY photosChanged STORED false)
    void setPhotos(const QStringList &value);
    QStringList photos() const { return m_photos; }

    Q_PROPERTY(QString keyPhoto READ keyPhoto NOTIFY keyPhotoChanged)
    QString keyPhoto() const { return m_keyPhoto; }

    // Clamped to -1 .. photo count - 1; -1 (or less) means no key photo.
    // Any change of the photos makes a photo the key photo when one exists.
    Q_PROPERTY(
        int keyPhotoIndex READ keyPhotoIndex WRITE setKeyPhotoIndex NOTIFY keyPhotoIndexChanged)
    void setKeyPhotoIndex(int value);
    int keyPhotoIndex() const { return m_keyPhotoIndex; }

    Q_PROPERTY(bool hasKeyPhoto READ hasKeyPhoto NOTIFY keyPhotoChanged)
    bool hasKeyPhoto() const { return !m_keyPhoto.isEmpty(); }

    Q_PROPERTY(QString type READ type WRITE setType NOTIFY typeChanged)
    void setType(const QString &value);
    QString type() const { return m_type; }

    Q_PROPERTY(QString designation READ designation WRITE setDesignation NOTIFY designationChanged)
    void setDesignation(const QString &value);
    QString designation() const { return m_designation; }

    Q_PROPERTY(QString gender READ gender WRITE setGender NOTIFY genderChanged)
    void setGender(const QString &value);
    QString gender() const { return m_gender; }

    Q_PROPERTY(QString age READ age WRITE setAge NOTIFY ageChanged)
    void setAge(const QString &value);
    QString age() const { return m_age; }

    Q_PROPERTY(QString height READ height WRITE setHeight NOTIFY heightChanged)
    void setHeight(const QString &value);
    QString height() const { return m_height; }

    Q_PROPERTY(QString weight READ weight WRITE setWeight NOTIFY weightChanged)
    void setWeight(const QString &value);
    QString weight() const { return m_weight; }

    Q_PROPERTY(QString bodyType READ bodyType WRITE setBodyType NOTIFY bodyTypeChanged)
    void setBodyType(const QString &value);
    QString bodyType() const { return m_bodyType; }

    // Each entry trimmed; empty entries are kept.
    Q_PROPERTY(QStringList aliases READ aliases WRITE setAliases NOTIFY aliasesChanged)
    void setAliases(const QStringList &value);
    QStringList aliases() const { return m_aliases; }

    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    void setColor(const QColor &value);
    QColor color() const { return m_color; }

    // A plain text or a rich-text delta object.
    Q_PROPERTY(QJsonValue summary READ summary WRITE setSummary NOTIFY summaryChanged)
    void setSummary(const QJsonValue &value);
    QJsonValue summary() const { return m_summary; }

    // Compared without regard to letter case; stored trimmed, without empty entries.
    Q_PROPERTY(QStringList tags READ tags WRITE setTags NOTIFY tagsChanged)
    void setTags(const QStringList &value);
    QStringList tags() const { return m_tags; }

    Q_PROPERTY(bool hasTags READ hasTags NOTIFY tagsChanged)
    bool hasTags() const { return !m_tags.isEmpty(); }

    // Clamped to -100 .. 100; higher priorities list first.
    Q_PROPERTY(int priority READ priority WRITE setPriority NOTIFY priorityChanged)
    void setPriority(int value);
    int priority() const { return m_priority; }

    Q_PROPERTY(QAbstractListModel *relationshipsModel READ relationshipsModel CONSTANT STORED false)
    QAbstractListModel *relationshipsModel() const;

    Q_PROPERTY(QQmlListProperty<Relationship> relationships READ relationships NOTIFY
            relationshipCountChanged)
    QQmlListProperty<Relationship> relationships();

    Q_PROPERTY(int relationshipCount READ relationshipCount NOTIFY relationshipCountChanged)
    int relationshipCount() const;

    // The stored node layout of this character's relationship graph.
    Q_PROPERTY(QJsonObject characterRelationshipGraph READ characterRelationshipGraph WRITE
            setCharacterRelationshipGraph NOTIFY characterRelationshipGraphChanged)
    void setCharacterRelationshipGraph(const QJsonObject &value);
    QJsonObject characterRelationshipGraph() const { return m_characterRelationshipGraph; }

    Q_PROPERTY(Attachments *attachments READ attachments CONSTANT)
    Attachments *attachments() const { return m_attachments; }

    // Renames the character in every card, scene and note of the structure
    // (Structure::renameCharacter) and here. When another character sheet
    // already has the new name, this one is merged into it (notes,
    // attachments, photos, fields as a note, relationships) and leaves the
    // structure 100 ms later. False, with renameError set, on failure.
    Q_INVOKABLE bool rename(const QString &name);
    Q_INVOKABLE void clearRenameError();

    // Stores a copy of the image, scaled down to fit 512 x 512, under a new
    // unique name; nothing when it cannot be stored.
    Q_INVOKABLE void addPhoto(const QString &photoPath);
    // Deletes the stored file and drops the entry; nothing when the file
    // cannot be deleted.
    Q_INVOKABLE void removePhoto(int index);
    Q_INVOKABLE void removePhoto(const QString &photoPath);

    Q_INVOKABLE bool addTag(const QString &tag);
    Q_INVOKABLE bool removeTag(const QString &tag);
    Q_INVOKABLE bool hasTag(const QString &tag) const;

    // Lists a relationship half of this character. A half that another
    // character owns is refused with a warning.
    Q_INVOKABLE void addRelationship(Relationship *ptr);
    // Drops the half; one owned here is deleted later, which deletes its partner.
    Q_INVOKABLE void removeRelationship(Relationship *ptr);
    Q_INVOKABLE void clearRelationships();
    Q_INVOKABLE Relationship *relationshipAt(int index) const;

    // Makes (or renames) the pair with the other character and returns this
    // character's half (OfWith); null for null or this character.
    Q_INVOKABLE Relationship *addRelationship(const QString &name, Character *with);
    Q_INVOKABLE Relationship *findRelationshipWith(const QString &with) const;
    Q_INVOKABLE Relationship *findRelationship(Character *with) const;
    Q_INVOKABLE bool hasRelationshipWith(const QString &with) const;
    Q_INVOKABLE bool isDirectlyRelatedTo(Character *with) const;
    // Whether a chain of relationships leads to the other character.
    Q_INVOKABLE bool isRelatedTo(Character *with) const;
    Q_INVOKABLE QList<Relationship *> findRelationshipsWith(const QString &name = QString()) const;
    // The structure's character names less this one and those related to it.
    Q_INVOKABLE QStringList unrelatedCharacterNames() const;

    struct WriteOptions
    {
        // Of the name; the "Summary" heading is one level deeper.
        int headingLevel = 0;
        bool includeSummary = true;
        bool includeTextNotes = true;
        bool includeFormNotes = true;
    };

    // Writes the profile for a report at the cursor: the name as a heading,
    // a table of the key photo and the descriptive fields, then optionally
    // the summary and the notes. The key photo is registered with the
    // cursor's document under photoResourceName(the index in the structure).
    void writeToTextCursor(QTextCursor &cursor, const WriteOptions &options) const;
    // "character://" + the hex of the name's Latin-1 bytes + "/" + index.
    QString photoResourceName(int index) const;

    // Locale-aware order of names, for reports.
    static bool nameLessThan(const Character *a, const Character *b);

    // "photos" as container-relative paths.
    void serializeToJson(QJsonObject &json) override;
    void deserializeFromJson(const QJsonObject &json) override;
    bool canSetPropertyFromObjectList(const QString &propertyName) override;
    void setPropertyFromObjectList(
        const QString &propertyName, const QList<QObject *> &objects) override;

protected:
    bool event(QEvent *event) override;

signals:
    void aboutToDelete(Character *character);
    void nameChanged();
    void renameErrorChanged();
    void visibleOnNotebookChanged();
    void photosChanged();
    void keyPhotoChanged();
    void keyPhotoIndexChanged();
    void typeChanged();
    void designationChanged();
    void genderChanged();
    void ageChanged();
    void heightChanged();
    void weightChanged();
    void bodyTypeChanged();
    void aliasesChanged();
    void colorChanged();
    void summaryChanged();
    void tagsChanged();
    void priorityChanged();
    void relationshipCountChanged();
    void characterRelationshipGraphChanged();
    void characterChanged();

private:
    friend class Structure;

    // Follows the structure's names refresh; null only drops the connections.
    void connectStructure(Structure *owner);
    void connectRelationship(Relationship *ptr);
    void applyKeyPhotoIndex(int value);
    void claimPhoto(const QString &path, int *claims);
    void mergeInto(Character *other, const QString &oldName);
    void setRenameError(const QString &value);

    static void relationshipsAppend(QQmlListProperty<Relationship> *list, Relationship *ptr);
    static qsizetype relationshipsCount(QQmlListProperty<Relationship> *list);
    static Relationship *relationshipsAt(QQmlListProperty<Relationship> *list, qsizetype index);
    static void relationshipsClear(QQmlListProperty<Relationship> *list);

    QString m_name;
    QString m_renameError;
    bool m_visibleOnNotebook = true;
    QStringList m_photos;
    QString m_keyPhoto;
    int m_keyPhotoIndex = -1;
    QString m_type = QStringLiteral("Human");
    QString m_designation;
    QString m_gender;
    QString m_age;
    QString m_height;
    QString m_weight;
    QString m_bodyType;
    QStringList m_aliases;
    QColor m_color = Qt::transparent;
    QJsonValue m_summary;
    QStringList m_tags;
    int m_priority = 0;
    QJsonObject m_characterRelationshipGraph;
    Notes *m_notes = nullptr;
    Attachments *m_attachments = nullptr;
    RelationshipList *m_relationships = nullptr;
    QList<QMetaObject::Connection> m_structureConnections;
    bool m_beingDestroyed = false;
};
