/*
 * Keeps the ordered notes of one owner and tells from its parent what kind of owner that is. A new
 * or loaded note is made as a child of the list, set up, and then connected and added, so its
 * setup is not reported as a change of the list. Removal disconnects the note, releases its form,
 * takes it off the list, records an undo step if undo is active and deletes the note later. A
 * registry shared by the lists maps ids to live lists.
 */
#include "model/notebook/notes.h"

#include "core/characternames.h"
#include "core/undohub.h"
#include "model/modeldocument.h"
#include "model/notebook/form.h"
#include "model/notebook/removenoteundocommand.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneheading.h"
#include "model/structure/character.h"
#include "model/structure/relationship.h"
#include "model/structure/structure.h"

#include <QHash>
#include <QSet>
#include <QUuid>

namespace {

QHash<QString, Notes *> &notesRegistry()
{
    static QHash<QString, Notes *> lists;
    return lists;
}

// Breaks are screenplay elements; they are recognised by class name so that
// notes do not depend on the screenplay's headers.
bool isBreakElement(const QObject *object)
{
    return object != nullptr && object->inherits("ScreenplayElement");
}

} // namespace

// The first matching type decides. A parent of none of the tested types makes a location list,
// while no parent at all makes the kind OtherOwner.
Notes::Notes(QObject *parent)
    : QObjectListModel<Note *>(parent)
{
    if (parent == nullptr) {
        m_ownerType = OtherOwner;
        m_compatibleFormType = Form::GeneralForm;
    } else if (qobject_cast<Structure *>(parent) != nullptr) {
        m_ownerType = StructureOwner;
        m_compatibleFormType = Form::StoryForm;
    } else if (isBreakElement(parent)) {
        m_ownerType = BreakOwner;
        m_compatibleFormType = Form::SceneForm;
    } else if (auto *scene = qobject_cast<Scene *>(parent)) {
        m_ownerType = SceneOwner;
        m_compatibleFormType = Form::SceneForm;
        m_color = scene->color();
        connect(scene, &Scene::colorChanged, this, [this, scene] { setColor(scene->color()); });
    } else if (auto *character = qobject_cast<Character *>(parent)) {
        m_ownerType = CharacterOwner;
        m_compatibleFormType = Form::CharacterForm;
        m_color = character->color();
        connect(character, &Character::colorChanged, this,
            [this, character] { setColor(character->color()); });
    } else if (qobject_cast<Relationship *>(parent) != nullptr) {
        m_ownerType = RelationshipOwner;
        m_compatibleFormType = Form::RelationshipForm;
    } else {
        m_ownerType = LocationOwner;
        m_compatibleFormType = Form::LocationForm;
    }

    connect(this, &Notes::objectCountChanged, this, &Notes::noteCountChanged);
    connect(this, &Notes::noteCountChanged, this, &Notes::notesModified);
}

Notes::~Notes()
{
    // An id inserted twice maps to the later list, so the entry is erased only while it still
    // points to this one.
    if (!m_id.isEmpty()) {
        auto it = notesRegistry().find(m_id);
        if (it != notesRegistry().end() && it.value() == this)
            notesRegistry().erase(it);
    }
    emit aboutToDelete(this);
}

Notes *Notes::findById(const QString &id)
{
    return notesRegistry().value(id, nullptr);
}

Structure *Notes::structure() const
{
    return qobject_cast<Structure *>(parent());
}

QObject *Notes::breakElement() const
{
    return isBreakElement(parent()) ? parent() : nullptr;
}

Scene *Notes::scene() const
{
    return qobject_cast<Scene *>(parent());
}

Character *Notes::character() const
{
    return qobject_cast<Character *>(parent());
}

Relationship *Notes::relationship() const
{
    return qobject_cast<Relationship *>(parent());
}

// A list whose id was neither loaded nor read is not in the registry, so findById() misses it. The
// const_cast lets this const getter register the list.
QString Notes::id() const
{
    if (m_id.isEmpty()) {
        m_id = QUuid::createUuid().toString(QUuid::WithBraces);
        notesRegistry().insert(m_id, const_cast<Notes *>(this));
    }
    return m_id;
}

// An id is kept once set. An empty value equals the empty m_id and is ignored, which leaves it to
// id() to create one.
void Notes::setId(const QString &value)
{
    if (value == m_id || !m_id.isEmpty())
        return;
    m_id = value;
    notesRegistry().insert(m_id, this);
    emit idChanged();
}

// List and owner pass colour changes to each other. m_color has to be assigned before the owner is
// told, so that the value coming back ends at the first test.
void Notes::setColor(const QColor &value)
{
    if (m_color == value)
        return;
    m_color = value;
    emit colorChanged();

    if (m_ownerType == SceneOwner) {
        if (Scene *owner = scene())
            owner->setColor(value);
    } else if (m_ownerType == CharacterOwner) {
        if (Character *owner = character())
            owner->setColor(value);
    }
}

Note *Notes::addTextNote()
{
    auto *note = new Note(this);
    note->setType(Note::TextNoteType);
    addNote(note);
    return note;
}

// Returns null when the id leads to no form; the note is then deleted before it was connected or
// listed, so the list is untouched.
Note *Notes::addFormNote(const QString &formId)
{
    auto *note = new Note(this);
    note->setType(Note::FormNoteType);
    note->setFormId(formId);
    if (note->form() == nullptr) {
        delete note;
        return nullptr;
    }
    addNote(note);
    return note;
}

Note *Notes::addCheckListNote()
{
    auto *note = new Note(this);
    note->setType(Note::CheckListNoteType);
    addNote(note);
    return note;
}

void Notes::connectNote(Note *note)
{
    // A note destroyed from elsewhere only leaves the list: there is nothing
    // left to record for undo or to delete.
    connect(note, &Note::aboutToDelete, this, [this](Note *ptr) {
        disconnect(ptr, nullptr, this, nullptr);
        // Runs from the note's destructor, while its Note members can still be read. The form is
        // released here because removeNote() did not do it.
        if (ptr->type() == Note::FormNoteType && ptr->form() != nullptr)
            ModelDocument::instance()->releaseForm(ptr->form());
        remove(ptr);
    });
    connect(note, &Note::noteModified, this, &Notes::notesModified);
}

// A note already in the list is left alone, which keeps it from being connected twice.
void Notes::addNote(Note *note)
{
    if (note == nullptr || contains(note))
        return;
    note->setParent(this);
    connectNote(note);
    append(note);
}

// Fills an empty list in one step. On a list that holds notes it does nothing, and the given notes
// stay with the caller.
void Notes::setNotes(const QList<Note *> &notes)
{
    if (!isEmpty())
        return;
    for (Note *note : notes) {
        note->setParent(this);
        connectNote(note);
    }
    assign(notes);
}

void Notes::removeNote(Note *note)
{
    if (note == nullptr || !contains(note))
        return;

    // Must come first: the note announces aboutToDelete when it is destroyed later, and the
    // handler from connectNote() would release the form a second time.
    disconnect(note, nullptr, this, nullptr);

    QJsonObject formJson;
    if (note->type() == Note::FormNoteType && note->form() != nullptr) {
        // Copied before the release, so the undo command has the form's data whatever becomes of
        // the form.
        formJson = QObjectSerializer::toJson(note->form());
        ModelDocument::instance()->releaseForm(note->form());
    }

    remove(note);

    // The note is off the list but still alive here, so the command can be built from it. A
    // removal that is itself a replay is not recorded again.
    if (UndoHub::active() != nullptr && !RemoveNoteUndoCommand::isReplaying(note))
        UndoHub::active()->push(new RemoveNoteUndoCommand(note, this, formJson));

    note->deleteLater();
}

void Notes::clearNotes()
{
    // Going through removeNote() releases forms and records undo steps note by note.
    while (!isEmpty())
        removeNote(first());
}

void Notes::loadOldNotes(const QJsonArray &array)
{
    if (array.isEmpty() || !isEmpty())
        return;

    QList<Note *> notes;
    for (const QJsonValue &value : array) {
        const QJsonObject item = value.toObject();
        auto *note = new Note(this);
        note->setType(Note::TextNoteType);
        note->setColor(QColor(item.value(QStringLiteral("color")).toString()));
        note->setTitle(item.value(QStringLiteral("heading")).toString());
        note->setContent(item.value(QStringLiteral("content")));
        notes.append(note);
    }

    adoptStoredNotes(notes);
}

void Notes::adoptStoredNotes(const QList<Note *> &notes)
{
    // A list that holds notes already keeps them and drops the stored ones.
    if (!isEmpty()) {
        for (Note *note : notes) {
            // These notes were not connected, so deleting them does not reach the handler in
            // connectNote() and their forms are released by hand.
            if (note->form() != nullptr)
                ModelDocument::instance()->releaseForm(note->form());
            delete note;
        }
        return;
    }
    setNotes(notes);
}

void Notes::moveNotesTo(Notes *other)
{
    if (other == nullptr || other == this || isEmpty())
        return;

    // Copied first because clear() empties the list. addNote() then makes the other list the
    // parent and appends in the old order.
    const QList<Note *> notes = list();
    clear();
    for (Note *note : notes)
        other->addNote(note);
}

// Writes the members directly and sends a change signal only where the name was found. Content
// that is an object or an array is left as it is.
void Notes::renameCharacter(const QString &from, const QString &to)
{
    const QList<Note *> notes = list();
    for (Note *note : notes) {
        int count = 0;
        const QString title = Utils::replaceCharacterName(from, to, note->m_title, &count);
        if (count > 0) {
            note->m_title = title;
            emit note->titleChanged();
        }

        if (note->m_content.isString()) {
            count = 0;
            const QString content
                = Utils::replaceCharacterName(from, to, note->m_content.toString(), &count);
            if (count > 0) {
                note->m_content = content;
                emit note->contentChanged();
            }
        }

        bool changed = false;
        for (auto it = note->m_formData.begin(); it != note->m_formData.end(); ++it) {
            count = 0;
            const QString value
                = Utils::replaceCharacterName(from, to, it.value().toString(), &count);
            if (count > 0) {
                it.value() = value;
                changed = true;
            }
        }
        if (changed)
            emit note->formDataChanged();
    }
}

QString Notes::title() const
{
    switch (m_ownerType) {
    case StructureOwner:
        return QStringLiteral("Story");
    case SceneOwner: {
        const Scene *owner = scene();
        if (owner == nullptr)
            break;
        const QList<int> rows = owner->screenplayElementIndexList();
        // Rows 4 and 9 give "[4]: " and the heading; a scene outside the screenplay gives -1.
        // Passing both texts to one arg() call keeps a "%1" in the heading from being replaced.
        const int row = rows.isEmpty() ? -1 : rows.first();
        return QStringLiteral("[%1]: %2").arg(QString::number(row), owner->heading()->text());
    }
    case BreakOwner: {
        const QObject *owner = breakElement();
        if (owner == nullptr)
            break;
        // Read by property name, since a break is known here only as a QObject.
        return owner->property("breakTitle").toString() + QStringLiteral(": ")
            + owner->property("breakSubtitle").toString();
    }
    case CharacterOwner:
        if (const Character *owner = character())
            return owner->name();
        break;
    default:
        break;
    }
    return QStringLiteral("Notes");
}

QString Notes::summary() const
{
    switch (m_ownerType) {
    case SceneOwner:
        if (const Scene *owner = scene())
            return owner->synopsis();
        break;
    case BreakOwner:
        if (const QObject *owner = breakElement())
            return owner->property("breakSummary").toString();
        break;
    case CharacterOwner:
        if (const Character *owner = character())
            return QStringList { owner->designation(), owner->gender(), owner->age() }.join(
                QStringLiteral(", "));
        break;
    default:
        break;
    }
    return QString();
}

// Calling id() creates the id if there is none, so a saved list has one. An empty list writes no
// "#data".
void Notes::serializeToJson(QJsonObject &json)
{
    json.insert(QStringLiteral("id"), id());
    if (isEmpty())
        return;
    QJsonArray data;
    for (Note *note : list())
        data.append(QObjectSerializer::toJson(note));
    json.insert(QStringLiteral("#data"), data);
}

void Notes::deserializeFromJson(const QJsonObject &json)
{
    setId(json.value(QStringLiteral("id")).toString());

    const QJsonArray data = json.value(QStringLiteral("#data")).toArray();
    if (data.isEmpty())
        return;

    QList<Note *> notes;
    QSet<QString> ids;
    for (const QJsonValue &value : data) {
        const QJsonObject item = value.toObject();
        const QString noteId = item.value(QStringLiteral("id")).toString();
        // The first entry with a given id wins, even if it fails to load below, because the id is
        // noted before the note is read.
        if (ids.contains(noteId))
            continue;
        ids.insert(noteId);

        auto *note = new Note(this);
        if (!QObjectSerializer::fromJson(item, note)) {
            delete note;
            continue;
        }
        notes.append(note);
    }

    adoptStoredNotes(notes);
}

#include "moc_notes.cpp"
