import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// The dialog that CollaboratorsDialog opens, made from this file on its first launch.
QelDialog {
    title: "Shield"
    width: 640
    height: 550

    content: Item {
        id: dialogContent

        // The list as last saved from here: a late signal of an earlier change must not
        // write the file again.
        property string savedCollaborators
        readonly property string explanation: {
            const document = Quelda.document
            if (document.canModifyCollaborators)
                return "Allow opening of this screenplay only on Quelda installations logged in with <strong>"
                       + Runtime.escapeHtml(document.currentUserEmail) + "</strong>. "
                       + (document.hasCollaborators ? "You can optionally add emails of one or more collaborators to the list below." : "")
            // No address is given on this installation, so nobody can own the list.
            if (!document.hasCollaborators)
                return "Allow opening of this screenplay only on Quelda installations logged in with your email. "
                       + "To protect it from here, first give your e-mail address as <strong>Your e-mail address</strong> in <strong>Settings > Application > Options</strong>."
            return "This screenplay has been marked for collaboration by <strong>"
                   + Runtime.escapeHtml(document.primaryCollaborator) + "</strong> with the emails listed below."
        }

        Component.onCompleted: dialogContent.savedCollaborators = JSON.stringify(Array.from(Quelda.document.collaborators))

        Connections {
            target: Quelda.document

            function onCollaboratorsChanged(): void {
                const now = JSON.stringify(Array.from(Quelda.document.collaborators))
                if (now === dialogContent.savedCollaborators)
                    return
                dialogContent.savedCollaborators = now
                Qt.callLater(CollaboratorsDialog.saveChange) // qmllint disable type
            }
        }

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

                QelLabel {
                    objectName: "explanation"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    wrapMode: Text.WordWrap
                    textFormat: Text.RichText
                    text: dialogContent.explanation
                }

                Switch {
                    objectName: "shieldSwitch"
                    Layout.alignment: Qt.AlignVCenter
                    checked: Quelda.document.hasCollaborators
                    enabled: Quelda.document.canModifyCollaborators
                    onToggled: {
                        if (checked)
                            Quelda.document.enableCollaboration()
                        else
                            Quelda.document.disableCollaboration()
                    }
                }
            }

            Rectangle {
                objectName: "collaboratorsArea"
                Layout.fillWidth: true
                Layout.fillHeight: true
                color: Runtime.colors.primary.c100.background
                border.width: 1
                border.color: Runtime.colors.primary.c700.background
                enabled: Quelda.document.hasCollaborators
                opacity: enabled ? 1 : 0.5

                ListView {
                    id: collaboratorsView

                    // Rows and the header are components of their own: they ask the list.
                    signal addRequested(string email)
                    signal removeRequested(string email)

                    readonly property bool overflowing: collaboratorsView.contentHeight > collaboratorsView.height

                    objectName: "collaborators"
                    anchors.fill: parent
                    anchors.margins: 5
                    anchors.leftMargin: 10
                    clip: true
                    model: collaboratorsModel
                    boundsBehavior: Flickable.StopAtBounds
                    header: Quelda.document.canModifyCollaborators ? addRow : null
                    FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor
                    ScrollBar.vertical: QelScrollBar {
                        flickable: collaboratorsView
                    }

                    onAddRequested: email => Quelda.document.addCollaborator(email)
                    onRemoveRequested: email => Quelda.document.removeCollaborator(email)

                    delegate: Item {
                        id: collaboratorRow

                        required property int index
                        required property string collaborator
                        required property string collaboratorName
                        required property string collaboratorEmail
                        // Untyped: the list's own members are unknown to its type.
                        readonly property var list: ListView.view

                        width: collaboratorRow.list.width - (collaboratorRow.list.overflowing ? 20 : 1)
                        height: collaboratorLayout.implicitHeight + 4

                        HoverHandler {
                            id: rowHover
                        }

                        RowLayout {
                            id: collaboratorLayout

                            anchors.centerIn: parent
                            width: parent.width - 5
                            spacing: 5

                            QelLabel {
                                Layout.fillWidth: true
                                wrapMode: Text.WordWrap
                                textFormat: Text.PlainText
                                text: collaboratorRow.collaborator
                                font.italic: collaboratorRow.collaboratorName === ""
                            }

                            FlatToolButton {
                                id: removeButton

                                objectName: "remove"
                                iconSource: Runtime.themedIcon("qrc:/icons/action/close.png")
                                enabled: Quelda.document.canModifyCollaborators
                                opacity: rowHover.hovered || removeButton.containsMouse ? (enabled ? 1 : 0.5) : 0
                                onClicked: collaboratorRow.list.removeRequested(collaboratorRow.collaboratorEmail)
                            }
                        }
                    }
                }

                Component {
                    id: addRow

                    RowLayout {
                        id: addLayout

                        // Untyped: the list's own members are unknown to its type.
                        readonly property var list: ListView.view

                        function add(): void {
                            if (!emailField.acceptableInput)
                                return
                            addLayout.list.addRequested(emailField.text)
                            emailField.clear()
                            emailField.forceActiveFocus()
                        }

                        width: addLayout.list ? addLayout.list.width - (addLayout.list.overflowing ? 20 : 1) : 0
                        spacing: 5

                        TextField {
                            id: emailField

                            selectionColor: Runtime.colors.selection.background
                            selectedTextColor: Runtime.colors.selection.text
                            placeholderTextColor: Runtime.colors.placeholderText
                            objectName: "email"
                            Layout.fillWidth: true
                            placeholderText: "Enter Email ID and hit Return"
                            font.pointSize: Runtime.idealFontMetrics.font.pointSize
                            selectByMouse: true
                            validator: RegularExpressionValidator {
                                regularExpression: CollaboratorsDialog.addressPattern
                            }
                            onAccepted: addLayout.add()
                        }

                        FlatToolButton {
                            objectName: "add"
                            iconSource: Runtime.themedIcon("qrc:/icons/content/add_box.png")
                            enabled: emailField.acceptableInput
                            onClicked: addLayout.add()
                        }
                    }
                }
            }
        }
    }
}
