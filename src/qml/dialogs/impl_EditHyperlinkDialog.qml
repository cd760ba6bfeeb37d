import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// The dialog that EditHyperlinkDialog opens, made from this file on its first launch.
QelDialog {
    id: dialog

    property string selectedText
    property string existingLink
    property bool _answered: false

    signal updateLinkRequest(string newLink)

    function answer(newLink: string): void {
        if (dialog._answered)
            return
        dialog._answered = true
        dialog.updateLinkRequest(newLink)
        Qt.callLater(() => dialog.close()) // qmllint disable type
    }

    title: "Edit Hyperlink"
    width: 480
    // Tall enough for a prompt of up to three lines, the field and the buttons.
    height: Math.max(240, dialog.contentImplicitHeight + (dialog.header ? dialog.header.height : 0))

    content: Item {
        id: form

        readonly property var dialog: (form.parent as QelDialogContentLoader)?.dialog ?? null
        readonly property bool canAccept: linkField.text !== "" && linkField.text !== form.dialog.existingLink

        implicitHeight: fields.height + buttons.height + 60

        // A dialog answered already leaves the focus where its answer put it.
        Component.onCompleted: Qt.callLater(() => { // qmllint disable type
            if (!form.dialog._answered)
                linkField.forceActiveFocus()
        })

        ActionHandler {
            action: form.dialog.acceptAction
            enabled: form.canAccept
            onTriggered: acceptButton.clicked()
        }

        Column {
            id: fields

            x: 20
            y: 20
            width: form.width - 40
            spacing: 20

            QelLabel {
                objectName: "prompt"
                width: fields.width
                wrapMode: Text.WordWrap
                maximumLineCount: 3
                elide: Text.ElideRight
                textFormat: Text.StyledText
                text: (form.dialog.existingLink === "" ? "Add hyperlink for " : "Edit hyper link to ")
                      + "<b>" + Runtime.escapeHtml(form.dialog.selectedText) + "</b>"
            }

            QelTextField {
                id: linkField

                objectName: "link"
                width: fields.width
                text: form.dialog.existingLink
            }
        }

        // At the bottom, whatever room the prompt leaves.
        RowLayout {
            id: buttons

            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 20

            QelButton {
                objectName: "remove"
                text: "Remove Link"
                visible: form.dialog.existingLink !== ""
                onClicked: form.dialog.answer("")
            }

            Item {
                Layout.fillWidth: true
            }

            QelButton {
                id: acceptButton

                objectName: "accept"
                text: form.dialog.existingLink === "" ? "Insert Link" : "Update Link"
                enabled: form.canAccept
                onClicked: form.dialog.answer(linkField.text)
            }
        }
    }
}
