/*
 * Holds a notebook note's texts, colour, attachments and optional form with its answers, and keeps
 * a registry that finds living notes by id. Setters signal real changes, and most content signals
 * are forwarded to noteModified. A form is attached by id: setFormId requests it from the
 * document, which counts uses, and setForm releases the previous one and fills the note's blanks
 * from the new one. Here only the id, the type and a form note's form id are written to JSON.
 */
#include "model/notebook/note.h"

#include "core/objectpropertyinfo.h"
#include "core/objectpropertyundoguard.h"
#include "model/modeldocument.h"
#include "model/notebook/attachments.h"
#include "model/notebook/form.h"
#include "model/notebook/notes.h"

#include <QHash>
#include <QMetaEnum>
#include <QUuid>

#include <memory>

namespace {

// Maps ids to notes without owning them. A later note with the same id replaces the entry, so the
// destructor compares pointers before erasing.
QHash<QString, Note *> &noteRegistry()
{
    static QHash<QString, Note *> notes;
    return notes;
}

} // namespace

Note::Note(QObject *parent)
    : QObject(parent)
{
    m_attachments = new Attachments(this);

    connect(this, &Note::typeChanged, this, &Note::noteModified);
    connect(this, &Note::titleChanged, this, &Note::noteModified);
    connect(this, &Note::summaryChanged, this, &Note::noteModified);
    connect(this, &Note::contentChanged, this, &Note::noteModified);
    connect(this, &Note::formDataChanged, this, &Note::noteModified);
    connect(m_attachments, &Attachments::attachmentsModified, this, &Note::noteModified);
}

Note::~Note()
{
    // A restored note may have taken over the id: leave its entry alone.
    if (!m_id.isEmpty()) {
        auto it = noteRegistry().find(m_id);
        if (it != noteRegistry().end() && it.value() == this)
            noteRegistry().erase(it);
    }
    // Comes after the registry entry is gone, so a receiver calling findById no longer gets this
    // dying note.
    emit aboutToDelete(this);
    m_form = nullptr;
}

Note *Note::findById(const QString &id)
{
    return noteRegistry().value(id, nullptr);
}

Notes *Note::notes() const
{
    return qobject_cast<Notes *>(parent());
}

QString Note::id() const
{
    // The id is made on first use, even through a const note, and without idChanged. From then on
    // setId has no effect, so a stored id must be set before anything reads this one.
    if (m_id.isEmpty()) {
        m_id = QUuid::createUuid().toString(QUuid::WithBraces);
        noteRegistry().insert(m_id, const_cast<Note *>(this));
    }
    return m_id;
}

void Note::setId(const QString &value)
{
    // An empty value on a note without an id also stops here, leaving id() to generate one later.
    if (value == m_id || !m_id.isEmpty())
        return;
    m_id = value;
    noteRegistry().insert(m_id, this);
    emit idChanged();
}

void Note::setType(Type value)
{
    if (m_type == value)
        return;
    m_type = value;
    emit typeChanged();
}

void Note::setTitle(const QString &value)
{
    if (m_title == value)
        return;
    m_title = value;
    emit titleChanged();
}

void Note::setSummary(const QString &value)
{
    if (m_summary == value)
        return;
    m_summary = value;
    // Text set from outside no longer counts as generated. Setting the identical text returns
    // earlier and leaves the flag alone.
    m_autoSummary = false;
    emit summaryChanged();
}

void Note::setContent(const QJsonValue &value)
{
    if (m_content == value)
        return;
    m_content = value;
    emit contentChanged();
}

void Note::setColor(const QColor &value)
{
    if (m_color == value)
        return;

    // The guard is created before the colour changes and lives to the end of the method, so it
    // spans both the assignment and the signal. With no property info, or a locked one, the colour
    // changes without a guard.
    std::unique_ptr<ObjectPropertyUndoGuard> guard;
    ObjectPropertyInfo *info = ObjectPropertyInfo::get(this, "color");
    if (info != nullptr && !info->isLocked)
        guard = std::make_unique<ObjectPropertyUndoGuard>(this, info->property, true);

    m_color = value;
    emit colorChanged();
}

void Note::setFormData(const QJsonObject &value)
{
    if (m_formData == value)
        return;
    m_formData = value;
    emit formDataChanged();
}

void Note::setFormData(const QString &key, const QJsonValue &value)
{
    m_formData.insert(key, value);
    emit formDataChanged();
}

QJsonValue Note::getFormData(const QString &key) const
{
    return m_formData.value(key);
}

void Note::setFormId(const QString &value)
{
    ModelDocument *document = ModelDocument::instance();
    Form *form = document->requestForm(value);
    // An id the document cannot resolve is stored as empty, and setForm(nullptr) then clears the
    // answers.
    const QString id = form != nullptr ? value : QString();
    if (id == m_formId) {
        // The request counted one more use that this note does not add.
        if (form != nullptr && form == m_form)
            document->releaseForm(form);
        return;
    }

    m_formId = id;
    // Listeners still see the previous form here, as m_form changes only in setForm.
    emit formIdChanged();
    setForm(form);
}

void Note::setForm(Form *form)
{
    if (m_form == form)
        return;

    if (!m_form.isNull())
        ModelDocument::instance()->releaseForm(m_form);
    m_form = form;

    if (form != nullptr) {
        // Only blanks are filled, so what the writer entered survives. Answers to a previous form
        // also stay, until prepareForSerialization drops the keys the new form lacks.
        if (m_title.isEmpty())
            setTitle(form->title());
        if (m_summary.isEmpty() && !form->subtitle().isEmpty()) {
            m_summary = form->subtitle();
            m_autoSummary = false;
            emit summaryChanged();
        }
        if (m_formData.isEmpty()) {
            m_formData = form->formDataTemplate();
            emit formDataChanged();
        }
        // Reached with an empty summary only if the form has no subtitle: 12 questions give "Form
        // with 12 question(s). ", flagged as generated.
        if (m_summary.isEmpty()) {
            m_summary = QStringLiteral("Form with %1 question(s). ").arg(form->questionCount());
            m_autoSummary = true;
            emit summaryChanged();
        }
    } else if (!m_formData.isEmpty()) {
        m_formData = QJsonObject();
        emit formDataChanged();
    }

    emit formChanged();
}

// Drops just the pointer: the form id and the answers stay, and the document is not asked to
// release a use.
void Note::resetForm()
{
    m_form = nullptr;
    emit formChanged();
}

// Trims the answers in place without formDataChanged, so saving does not mark the note as
// modified. Without a form the data is left as it is.
void Note::prepareForSerialization()
{
    if (!m_form.isNull())
        m_form->validateFormData(m_formData);
}

void Note::serializeToJson(QJsonObject &json)
{
    // Calling id() rather than reading m_id gives a note its id at the latest when it is saved.
    json.insert(QStringLiteral("id"), id());
    json.insert(QStringLiteral("type"),
        QString::fromLatin1(QMetaEnum::fromType<Type>().valueToKey(m_type)));
    if (m_type == FormNoteType)
        json.insert(QStringLiteral("formId"), m_formId);
}

void Note::deserializeFromJson(const QJsonObject &json)
{
    setId(json.value(QStringLiteral("id")).toString());

    // Both spellings are accepted: "Text" becomes "TextNoteType", which itself passes unchanged.
    // An unknown name falls back to TextNoteType.
    QString typeName = json.value(QStringLiteral("type")).toString();
    if (!typeName.endsWith(QStringLiteral("NoteType")))
        typeName += QStringLiteral("NoteType");
    bool ok = false;
    const int type = QMetaEnum::fromType<Type>().keyToValue(typeName.toLatin1().constData(), &ok);
    setType(ok ? Type(type) : TextNoteType);

    // Needs the type set above; for other types a stored form id is ignored and no form is
    // requested.
    if (m_type == FormNoteType)
        setFormId(json.value(QStringLiteral("formId")).toString());
}

#include "moc_note.cpp"
