pragma Singleton

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// Renames a location in every scene heading of the open document.
DialogLauncher {
    id: root

    // An empty location lets the user type the name to rename.
    function launch(location: string): var {
        return root.doLaunch({ location: location === undefined || location === null ? "" : location })
    }

    name: "RenameLocationDialog"
    singleInstanceOnly: true

    dialogComponent: QelDialog {
        id: dialog

        property string location

        title: "Rename Location: " + dialog.location
        width: Math.min(560, (Quelda.window ? Quelda.window.width : 640) - 80)
        height: dialog.contentImplicitHeight + 60

        content: Item {
            id: form

            readonly property var dialog: (form.parent as QelDialogContentLoader)?.dialog ?? null

            function rename(): void {
                const from = currentName.text.trim()
                const to = newName.text.trim()
                if (from === "" || to === "" || from === to || Quelda.document.readOnly)
                    return
                Runtime.undoMacro("Rename Location", () => Quelda.document.structure.renameLocation(from, to))
                dialog.close()
            }

            implicitHeight: column.implicitHeight + 40

            ActionHandler {
                action: form.dialog.acceptAction
                onTriggered: form.rename()
            }

            ColumnLayout {
                id: column

                x: 20
                y: 20
                width: parent.width - 40
                spacing: 10

                Label { text: "Current Name" }

                TextField {
                    id: currentName

                    objectName: "currentName"
                    Layout.fillWidth: true
                    text: form.dialog.location
                    readOnly: form.dialog.location !== ""
                }

                Label { text: "New Name" }

                TextField {
                    id: newName

                    objectName: "newName"
                    Layout.fillWidth: true
                    text: form.dialog.location
                    focus: true
                    selectByMouse: true
                    Component.onCompleted: selectAll()
                    onTextEdited: text = text.toUpperCase()
                }

                RowLayout {
                    Layout.alignment: Qt.AlignRight
                    spacing: 10

                    Button {
                        text: "Cancel"
                        onClicked: form.dialog.close()
                    }

                    Button {
                        objectName: "renameButton"
                        text: "Rename"
                        enabled: !Quelda.document.readOnly && newName.text.trim() !== ""
                                 && newName.text.trim() !== currentName.text.trim()
                        onClicked: form.rename()
                    }
                }
            }
        }
    }
}
