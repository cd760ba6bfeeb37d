/*
 * Presents bookmarked notes lists, notes and characters as one list model and mirrors it in the
 * document as a JSON array of type and id pairs. Adding or removing an object updates its signal
 * connections, then the rows, then the stored array. Signals from the tracked objects refresh
 * their rows or, on deletion, drop them and save again. Loading turns the pairs back into live
 * objects, and the m_saving flag keeps the model from reloading in answer to its own save.
 */
#include "model/notebook/bookmarkednotes.h"

#include "model/modeldocument.h"
#include "model/notebook/note.h"
#include "model/notebook/notes.h"
#include "model/screenplay/scene.h"
#include "model/structure/character.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// The same three types are told apart in data(), track() and reload(), so a further type needs a
// branch in each of them.
bool isBookmarkable(QObject *object)
{
    return qobject_cast<Notes *>(object) || qobject_cast<Note *>(object)
        || qobject_cast<Character *>(object);
}

// The notes list of that id, made now when it belongs to a scene that has not made it yet.
Notes *findNotes(const ModelDocument *document, const QString &id)
{
    if (Notes *notes = Notes::findById(id))
        return notes;
    // The search stays empty when the document has no structure, and elements without a scene are
    // passed over.
    const Structure *structure = document->structure();
    for (int i = 0; structure != nullptr && i < structure->elementCount(); ++i) {
        const Scene *scene = structure->elementAt(i)->scene();
        if (Notes *notes = scene != nullptr ? scene->notesWithId(id) : nullptr)
            return notes;
    }
    return nullptr;
}

} // namespace

BookmarkedNotes::BookmarkedNotes(QObject *parent)
    : QObjectListModel<QObject *>(parent)
{
    reload();
}

BookmarkedNotes::~BookmarkedNotes() = default;

bool BookmarkedNotes::addToBookmark(QObject *object)
{
    if (!object || !isBookmarkable(object))
        return false;
    // track() must run once per object, or each signal would be handled twice; this test ensures
    // that. Adding an object that is already bookmarked still saves and returns true.
    if (!contains(object)) {
        track(object);
        append(object);
    }
    save();
    return true;
}

bool BookmarkedNotes::removeFromBookmark(QObject *object)
{
    if (!object || !contains(object) || !isBookmarkable(object))
        return false;
    untrack(object);
    remove(object);
    save();
    return true;
}

// Returns whether the change was made, not the new state: removing an existing bookmark also gives
// true.
bool BookmarkedNotes::toggleBookmark(QObject *object)
{
    return isBookmarked(object) ? removeFromBookmark(object) : addToBookmark(object);
}

bool BookmarkedNotes::isBookmarked(QObject *object) const
{
    return object && contains(object);
}

QVariant BookmarkedNotes::data(const QModelIndex &index, int role) const
{
    QObject *object = index.isValid() ? at(index.row()) : nullptr;
    if (!object)
        return QVariant();

    if (auto *notes = qobject_cast<Notes *>(object)) {
        switch (role) {
        case NoteTitleRole:
            return notes->title();
        case NoteSummaryRole:
            return notes->summary();
        case NoteObjectRole:
            // Wrapped as a plain QObject pointer in each branch, so the role has one type whatever
            // the row holds.
            return QVariant::fromValue<QObject *>(object);
        }
    } else if (auto *note = qobject_cast<Note *>(object)) {
        switch (role) {
        case NoteTitleRole:
            return note->title();
        case NoteSummaryRole:
            return note->summary();
        case NoteObjectRole:
            return QVariant::fromValue<QObject *>(object);
        }
    } else if (auto *character = qobject_cast<Character *>(object)) {
        switch (role) {
        case NoteTitleRole:
            return character->name();
        case NoteSummaryRole:
            // A designation "Doctor", gender "Female" and age "40" give "Doctor, Female, 40".
            // Empty parts are not skipped, so their separators remain.
            return QStringList({ character->designation(), character->gender(), character->age() })
                .join(QStringLiteral(", "));
        case NoteObjectRole:
            return QVariant::fromValue<QObject *>(object);
        }
    }
    return QVariant();
}

QHash<int, QByteArray> BookmarkedNotes::roleNames() const
{
    return { { NoteTitleRole, QByteArrayLiteral("noteTitle") },
        { NoteSummaryRole, QByteArrayLiteral("noteSummary") },
        { NoteObjectRole, QByteArrayLiteral("noteObject") } };
}

void BookmarkedNotes::track(QObject *object)
{
    if (auto *notes = qobject_cast<Notes *>(object)) {
        // Passing this as the context object ties the lambda to the model: the connection ends
        // with the model, and untrack() can find it by receiver.
        connect(notes, &Notes::aboutToDelete, this, [this, notes] { onAboutToDelete(notes); });
        connect(notes, &Notes::notesModified, this, [this, notes] { onObjectChanged(notes); });
    } else if (auto *note = qobject_cast<Note *>(object)) {
        connect(note, &Note::aboutToDelete, this, [this, note] { onAboutToDelete(note); });
        connect(note, &Note::noteModified, this, [this, note] { onObjectChanged(note); });
    } else if (auto *character = qobject_cast<Character *>(object)) {
        connect(character, &Character::aboutToDelete, this,
            [this, character] { onAboutToDelete(character); });
        connect(character, &Character::characterChanged, this,
            [this, character] { onObjectChanged(character); });
    }
}

void BookmarkedNotes::untrack(QObject *object)
{
    // The null signal and slot are wildcards, so this cuts every connection from the object to the
    // model, lambdas included.
    disconnect(object, nullptr, this, nullptr);
}

void BookmarkedNotes::onAboutToDelete(QObject *object)
{
    const int row = indexOf(object);
    untrack(object);
    // The row must go before save(), which reads the class name and id of each listed object and
    // must not meet one that is being destroyed.
    removeAt(row);
    save();
}

void BookmarkedNotes::onObjectChanged(QObject *object)
{
    const int row = indexOf(object);
    if (row < 0)
        return;
    const QModelIndex changed = index(row);
    // No roles are named, which tells views that all of the row's data may have changed.
    emit dataChanged(changed, changed);
}

void BookmarkedNotes::save()
{
    // The earlier value is restored at the end, so a nested save does not clear the flag for the
    // outer one.
    const bool wasSaving = m_saving;
    m_saving = true;

    QJsonArray array;
    for (QObject *object : list()) {
        QJsonObject entry;
        // The class name is the stored type, and reload() compares it with "Notes", "Note" and
        // "Character". Renaming one of these classes would leave existing entries unresolved.
        entry.insert(QStringLiteral("type"), QString::fromLatin1(object->metaObject()->className()));
        entry.insert(QStringLiteral("id"), object->property("id").toString());
        array.append(entry);
    }
    ModelDocument::instance()->setBookmarkedNotes(array);

    m_saving = wasSaving;
}

void BookmarkedNotes::reload()
{
    // A change signal raised by setBookmarkedNotes during save() ends here, because the list
    // already holds what is being written.
    if (m_saving)
        return;

    ModelDocument *document = ModelDocument::instance();
    // Detached while entries are resolved, so a change signal in between cannot re-enter this
    // method. Connecting again at the end also keeps it to a single connection; on the first call,
    // from the constructor, there is nothing to detach.
    disconnect(document, &ModelDocument::bookmarkedNotesChanged, this, &BookmarkedNotes::reload);

    const QJsonArray array = document->bookmarkedNotes();
    for (const QJsonValue &value : array) {
        const QJsonObject entry = value.toObject();
        const QString type = entry.value(QStringLiteral("type")).toString();
        const QString id = entry.value(QStringLiteral("id")).toString();
        QObject *object = nullptr;
        if (type == QLatin1String("Notes"))
            object = findNotes(document, id);
        else if (type == QLatin1String("Note"))
            object = Note::findById(id);
        else if (type == QLatin1String("Character") && document->structure())
            object = document->structure()->findCharacter(id);
        // Entries whose object is not found and repeated entries add no row. They stay in the
        // document's array until the next save() rewrites it from the list.
        if (object && !contains(object)) {
            track(object);
            append(object);
        }
    }

    connect(document, &ModelDocument::bookmarkedNotesChanged, this, &BookmarkedNotes::reload);
}
