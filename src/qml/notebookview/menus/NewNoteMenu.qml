import QtQuick
import QtQuick.Controls
import Quelda.App

// Adds a text, form or check-list note to notes. The new note is marked for its editor to
// take the focus and handed on through switchRequest, so that the notebook opens it.
QelMenu {
    id: root

    required property Notes notes

    signal switchRequest(var item)

    enabled: root.notes !== null && !Quelda.document.readOnly

    QtObject {
        id: _private

        function added(note: Note, chosen: color): void {
            if (note) {
                note.color = chosen
                Object.changeProperty(note, "objectName", "_newNote")
                root.switchRequest(note)
            }
            root.close()
        }
    }

    ColorMenu {
        title: "Text Note"
        onMenuItemClicked: (chosen) => _private.added(root.notes ? root.notes.addTextNote() : null, chosen)
    }

    FormMenu {
        title: "Form Note"
        notes: root.notes
        onNoteAdded: (note) => {
            root.switchRequest(note)
            root.close()
        }
    }

    ColorMenu {
        title: "Checklist Note"
        onMenuItemClicked: (chosen) => _private.added(root.notes ? root.notes.addCheckListNote() : null, chosen)
    }
}
