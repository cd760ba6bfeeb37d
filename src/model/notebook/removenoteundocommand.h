#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QUndoCommand>

class Note;
class Notes;

// Undoes the removal of a note from its list: undo appends a new note made
// from the removed note's JSON (same id, type, form and content), redo
// removes that note again. When the note was the last user of a document
// form, undo brings the form back from its JSON, so no answers are orphaned.
// Turns obsolete when its list is gone. Never merges.
class RemoveNoteUndoCommand : public QUndoCommand
{
public:
    // formJson: the JSON of the note's form, kept to restore the form.
    RemoveNoteUndoCommand(Note *note, Notes *notes, const QJsonObject &formJson);
    ~RemoveNoteUndoCommand() override;

    int id() const override { return 102; }
    void undo() override;
    void redo() override;

    // Whether a redo is removing this note right now.
    static bool isReplaying(const Note *note);

private:
    QPointer<Note> m_note;
    QPointer<Notes> m_notes;
    QJsonObject m_noteJson;
    QJsonObject m_formJson;
};
