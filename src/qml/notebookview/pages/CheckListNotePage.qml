import QtQuick
import QtQuick.Layouts
import Quelda.App

// The page of a check list: its items above its attachments. Files dropped anywhere on the
// page become attachments of the note.
AbstractNotePage {
    id: root

    ColumnLayout {
        anchors.fill: parent
        spacing: 5

        CheckListView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            note: root.note
        }

        AttachmentsView {
            Layout.fillWidth: true
            attachments: root.note ? root.note.attachments : null
        }
    }

    AttachmentsDropArea {
        anchors.fill: parent
        allowMultiple: true
        target: root.note ? root.note.attachments : null
    }
}
