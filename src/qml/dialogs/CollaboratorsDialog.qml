pragma Singleton

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// Restricts the document to a list of collaborators, identified by e-mail address. Only the
// primary collaborator changes the list; each change is saved at once when the document has
// a file, so that the restriction never waits for a later save.
DialogLauncher {
    id: root

    function launch(): var {
        return root.doLaunch()
    }

    name: "CollaboratorsDialog"
    singleInstanceOnly: true

    dialogComponent: QelDialog {
        id: dialog

        function saveChange(): void {
            if (Quelda.document.fileName !== "")
                Quelda.document.save()
        }

        title: "Shield"
        width: 640
        height: 550

        content: Item {
            id: dialogContent

            readonly property var dialog: (dialogContent.parent as QelDialogContentLoader)?.dialog ?? null

            implicitWidth: 640
            implicitHeight: 500

            QueldaDocumentCollaborators {
                id: collaboratorsModel

                document: Quelda.document
            }

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 20
                spacing: 20

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10

                    Label {
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        textFormat: Text.RichText
                        text: Quelda.document.canModifyCollaborators
                              ? "Allow opening of this screenplay only on Quelda installations logged in with <strong>"
                                + (Quelda.document.hasCollaborators ? Quelda.document.primaryCollaborator : "your e-mail address")
                                + "</strong>. "
                                + (Quelda.document.hasCollaborators ? "You can optionally add emails of one or more collaborators to the list below." : "")
                              : "This screenplay has been marked for collaboration by <strong>"
                                + Quelda.document.primaryCollaborator + "</strong> with the emails listed below."
                    }

                    Switch {
                        checked: Quelda.document.hasCollaborators
                        enabled: Quelda.document.canModifyCollaborators
                        onToggled: {
                            if (checked)
                                Quelda.document.enableCollaboration()
                            else
                                Quelda.document.disableCollaboration()
                            dialogContent.dialog.saveChange()
                        }
                    }
                }

                Rectangle {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    color: Runtime.colors.primary.c100.background
                    border.width: 1
                    border.color: Runtime.colors.primary.c700.background
                    enabled: Quelda.document.hasCollaborators
                    opacity: enabled ? 1 : 0.5

                    ColumnLayout {
                        anchors.fill: parent
                        anchors.margins: 5
                        anchors.leftMargin: 10

                        RowLayout {
                            Layout.fillWidth: true
                            visible: Quelda.document.canModifyCollaborators

                            TextField {
                                id: emailField

                                function addCollaborator(): void {
                                    if (!emailField.acceptableInput)
                                        return
                                    Quelda.document.addCollaborator(emailField.text)
                                    emailField.clear()
                                    dialogContent.dialog.saveChange()
                                }

                                Layout.fillWidth: true
                                placeholderText: "Enter Email ID and hit Return"
                                selectByMouse: true
                                validator: RegularExpressionValidator {
                                    regularExpression: /^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}$/
                                }
                                onAccepted: emailField.addCollaborator()
                            }

                            Button {
                                text: "Add"
                                enabled: emailField.acceptableInput
                                onClicked: emailField.addCollaborator()
                            }
                        }

                        ListView {
                            id: collaboratorsView

                            // Rows are components of their own: they ask the list, not the dialog.
                            signal removeRequested(string email)

                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            clip: true
                            model: collaboratorsModel
                            ScrollBar.vertical: ScrollBar { }

                            onRemoveRequested: email => {
                                Quelda.document.removeCollaborator(email)
                                dialogContent.dialog.saveChange()
                            }

                            delegate: RowLayout {
                                id: collaboratorRow

                                required property string collaborator
                                required property string collaboratorName
                                required property string collaboratorEmail
                                // Untyped: the list's own signal is unknown to its type.
                                readonly property var list: ListView.view

                                width: ListView.view.width - 5
                                spacing: 5

                                Label {
                                    Layout.fillWidth: true
                                    wrapMode: Text.WordWrap
                                    text: collaboratorRow.collaborator
                                    font.italic: collaboratorRow.collaboratorName === ""
                                }

                                Button {
                                    text: "Remove"
                                    visible: Quelda.document.canModifyCollaborators
                                    onClicked: collaboratorRow.list.removeRequested(collaboratorRow.collaboratorEmail)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
