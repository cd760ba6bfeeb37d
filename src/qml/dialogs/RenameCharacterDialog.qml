pragma Singleton

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// Renames a character everywhere, or merges it into the character that already has the new
// name.
DialogLauncher {
    id: root

    // Opens nothing for anything but a character.
    function launch(character: var): var {
        if (!character || !Object.isOfType(character, "Character"))
            return null
        return root.doLaunch({ character: character })
    }

    name: "RenameCharacterDialog"
    singleInstanceOnly: true

    dialogComponent: QelDialog {
        id: dialog

        property Character character

        title: "Rename/Merge Character"
        width: Math.min(560, (Quelda.window ? Quelda.window.width : 640) - 80)
        height: dialog.contentImplicitHeight + 60

        onAboutToHide: {
            if (dialog.character)
                dialog.character.clearRenameError()
        }

        content: Item {
            id: form

            readonly property var dialog: (form.parent as QelDialogContentLoader)?.dialog ?? null

            function rename(): void {
                const character = form.dialog.character
                const name = newName.text.trim()
                if (!character || name === "" || name === character.name || Quelda.document.readOnly)
                    return
                if (!character.rename(name))
                    return
                dialog.close()
                // Where the notebook shows, it follows the character to its new name.
                const notebookShown = Runtime.mainWindowTab === Runtime.NotebookTab
                        || (Runtime.mainWindowTab === Runtime.StructureTab && Runtime.showNotebookInStructure)
                if (notebookShown) {
                    const notes = ActionHub.notebookOperations.find("characterNotes")
                    notes.characterName = name
                    notes.trigger()
                }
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

                Label {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: "Rename <b>" + (form.dialog.character ? form.dialog.character.name : "") + "</b> everywhere in the screenplay. "
                          + "A name that another character already has merges the two."
                    textFormat: Text.StyledText
                }

                TextField {
                    id: newName

                    objectName: "newName"
                    Layout.fillWidth: true
                    text: form.dialog.character ? form.dialog.character.name : ""
                    focus: true
                    selectByMouse: true
                    Component.onCompleted: selectAll()
                    onTextEdited: text = text.toUpperCase()
                }

                Label {
                    Layout.fillWidth: true
                    visible: text !== ""
                    wrapMode: Text.WordWrap
                    color: "red"
                    text: form.dialog.character ? form.dialog.character.renameError : ""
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
                        enabled: !Quelda.document.readOnly && form.dialog.character !== null
                                 && newName.text.trim() !== "" && newName.text.trim() !== dialog.character.name
                        onClicked: form.rename()
                    }
                }
            }
        }
    }
}
