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
    height: 240

    content: Item {
        id: form

        readonly property var dialog: (form.parent as QelDialogContentLoader)?.dialog ?? null
        readonly property bool canAccept: linkField.text !== "" && linkField.text !== form.dialog.existingLink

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

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 20
            spacing: 20

            QelLabel {
                objectName: "prompt"
                Layout.fillWidth: true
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
                Layout.fillWidth: true
                text: form.dialog.existingLink
            }

            Item {
                Layout.fillHeight: true
            }

            RowLayout {
                Layout.fillWidth: true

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
}
