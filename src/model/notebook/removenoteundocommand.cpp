/*
 * Keeps a removed note as JSON so that undo can build an equal one and redo can remove that one in
 * turn. Redo takes the snapshot just before the removal and undo reads it back, so undo relies on
 * an earlier redo.
 */
#include "model/notebook/removenoteundocommand.h"

#include "core/undohub.h"
#include "model/modeldocument.h"
#include "model/notebook/form.h"
#include "model/notebook/forms.h"
#include "model/notebook/note.h"
#include "model/notebook/notes.h"

namespace {

QPointer<Note> &replayingNote()
{
    static QPointer<Note> note;
    return note;
}

// Nothing that a replay changes may itself be recorded.
class UndoPause
{
public:
    UndoPause()
        : m_saved(UndoHub::undoDisabled)
    {
        UndoHub::undoDisabled = true;
    }
    // Restores the saved value rather than false, so undo that was already off stays off.
    ~UndoPause() { UndoHub::undoDisabled = m_saved; }

private:
    bool m_saved;
};

} // namespace

RemoveNoteUndoCommand::RemoveNoteUndoCommand(Note *note, Notes *notes, const QJsonObject &formJson)
    : m_note(note)
    , m_notes(notes)
    , m_formJson(formJson)
{
}

RemoveNoteUndoCommand::~RemoveNoteUndoCommand() = default;

bool RemoveNoteUndoCommand::isReplaying(const Note *note)
{
    return note != nullptr && replayingNote() == note;
}

void RemoveNoteUndoCommand::redo()
{
    if (m_note.isNull() || m_notes.isNull()) {
        setObsolete(true);
        return;
    }

    // Taken anew at each redo, as the note may have been edited since the last undo; form JSON,
    // once filled, is kept.
    m_noteJson = QObjectSerializer::toJson(m_note);
    if (m_note->form() != nullptr && m_formJson.isEmpty())
        m_formJson = QObjectSerializer::toJson(m_note->form());

    replayingNote() = m_note;
    m_notes->removeNote(m_note);
    replayingNote() = nullptr;
}

void RemoveNoteUndoCommand::undo()
{
    if (m_notes.isNull()) {
        setObsolete(true);
        return;
    }

    const UndoPause pause;

    // The removal may have taken the last use of a document form with it.
    const QString formId = m_noteJson.value(QStringLiteral("formId")).toString();
    // The form comes back before the note whose JSON names it by id.
    ModelDocument *document = ModelDocument::instance();
    if (!formId.isEmpty() && !m_formJson.isEmpty()
        && document->forms()->findForm(formId) == nullptr)
        document->forms()->addForm(m_formJson);

    auto *note = new Note(m_notes);
    QObjectSerializer::fromJson(m_noteJson, note);
    m_notes->addNote(note);
    // The next redo must remove this new note, not the one removed before.
    m_note = note;
}
