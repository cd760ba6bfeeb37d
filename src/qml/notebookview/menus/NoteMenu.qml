import QtQuick
import QtQuick.Controls
import Quelda.App

// The menu of one note: its colour and its deletion, which is only asked for here (the host
// hands the request to the notebook, whose page confirms). A read-only document offers
// neither.
QelMenu {
    id: root

    required property Note note

    signal deleteNoteRequest()

    enabled: root.note !== null

    onAboutToHide: root.note = null

    ColorMenu {
        title: "Note Color"
        enabled: !Quelda.document.readOnly
        selectedColor: root.note ? root.note.color : "white"
        onMenuItemClicked: (chosen) => {
            if (root.note)
                root.note.color = chosen
            root.close()
        }
    }

    MenuSeparator { }

    QelMenuItem {
        text: "Delete Note"
        enabled: !Quelda.document.readOnly
        // Before the menu closes and lets its note go.
        onTriggered: {
            root.deleteNoteRequest()
            root.close()
        }
    }
}
