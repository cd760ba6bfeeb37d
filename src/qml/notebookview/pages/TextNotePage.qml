import QtQuick
import Quelda.App

// The page of a text note: its heading, its content and its attachments.
AbstractNotePage {
    id: root

    TextNoteView {
        anchors.fill: parent
        note: root.note
    }
}
