#include "model/notebook/notes.h"

#include "core/characternames.h"
#include "model/screenplay/scene.h"
#include "model/structure/structure.h"

#include <QUuid>

Notes::Notes(QObject *parent)
    : QObjectListModel<Note *>(parent)
{
    if (parent == nullptr) {
        m_ownerType = OtherOwner;
    } else if (qobject_cast<Structure *>(parent) != nullptr) {
        m_ownerType = StructureOwner;
    } else if (auto *scene = qobject_cast<Scene *>(parent)) {
        m_ownerType = SceneOwner;
        m_color = scene->color();
        connect(scene, &Scene::colorChanged, this, [this, scene] { setColor(scene->color()); });
    } else {
        m_ownerType = LocationOwner;
    }

    connect(this, &Notes::objectCountChanged, this, &Notes::noteCountChanged);
    connect(this, &Notes::noteCountChanged, this, &Notes::notesModified);
}

Notes::~Notes()
{
    emit aboutToDelete(this);
}

QString Notes::id() const
{
    if (m_id.isEmpty())
        m_id = QUuid::createUuid().toString();
    return m_id;
}

void Notes::setColor(const QColor &value)
{
    if (m_color == value)
        return;
    m_color = value;
    emit colorChanged();
    if (auto *scene = qobject_cast<Scene *>(parent());
        scene != nullptr && m_ownerType == SceneOwner)
        scene->setColor(value);
}

Note *Notes::addTextNote()
{
    auto *note = new Note(this);
    note->setType(Note::TextNoteType);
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

void Notes::addNote(Note *note)
{
    if (note == nullptr || contains(note))
        return;
    note->setParent(this);
    connect(note, &Note::aboutToDelete, this, &Notes::onNoteAboutToDelete);
    connect(note, &Note::noteModified, this, &Notes::notesModified);
    append(note);
}

void Notes::setNotes(const QList<Note *> &notes)
{
    if (!isEmpty())
        return;
    for (Note *note : notes) {
        note->setParent(this);
        connect(note, &Note::aboutToDelete, this, &Notes::onNoteAboutToDelete);
        connect(note, &Note::noteModified, this, &Notes::notesModified);
    }
    assign(notes);
}

void Notes::removeNote(Note *note)
{
    if (note == nullptr || !contains(note))
        return;
    remove(note);
    note->deleteLater();
}

void Notes::onNoteAboutToDelete(Note *note)
{
    if (!contains(note))
        return;
    remove(note);
}

void Notes::clearNotes()
{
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
    setNotes(notes);
}

void Notes::renameCharacter(const QString &from, const QString &to)
{
    for (Note *note : list()) {
        int count = 0;
        const QString title = Utils::replaceCharacterName(from, to, note->title(), &count);
        if (count > 0)
            note->setTitle(title);

        if (note->content().isString()) {
            count = 0;
            const QString content
                = Utils::replaceCharacterName(from, to, note->content().toString(), &count);
            if (count > 0)
                note->setContent(content);
        }

        QJsonObject formData = note->formData();
        bool changed = false;
        for (auto it = formData.begin(); it != formData.end(); ++it) {
            count = 0;
            const QString value
                = Utils::replaceCharacterName(from, to, it.value().toString(), &count);
            if (count > 0) {
                it.value() = value;
                changed = true;
            }
        }
        if (changed)
            note->setFormData(formData);
    }
}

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
    const QString storedId = json.value(QStringLiteral("id")).toString();
    if (m_id.isEmpty() && !storedId.isEmpty()) {
        m_id = storedId;
        emit idChanged();
    }

    QList<Note *> notes;
    QStringList ids;
    const QJsonArray data = json.value(QStringLiteral("#data")).toArray();
    for (const QJsonValue &value : data) {
        const QJsonObject item = value.toObject();
        const QString noteId = item.value(QStringLiteral("id")).toString();
        if (ids.contains(noteId))
            continue;
        ids.append(noteId);
        auto *note = new Note(this);
        if (!QObjectSerializer::fromJson(item, note)) {
            delete note;
            continue;
        }
        notes.append(note);
    }
    if (!notes.isEmpty())
        setNotes(notes);
}

#include "moc_notes.cpp"
