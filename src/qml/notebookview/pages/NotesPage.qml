import QtQuick
import Quelda.App

// The page of a notes list that belongs to neither a scene nor a character: the story's
// notes and those of breaks and other owners.
AbstractNotebookPage {
    id: root

    signal switchRequest(var item)
    signal deleteNoteRequest(Note note)

    NotesTab {
        objectName: "notesTab"
        anchors.fill: parent
        notes: root.pageData && root.pageData.notebookItemObject ? root.pageData.notebookItemObject as Notes : null
        onSwitchRequest: (item) => root.switchRequest(item)
        onDeleteNoteRequest: (note) => root.deleteNoteRequest(note)
    }
}
