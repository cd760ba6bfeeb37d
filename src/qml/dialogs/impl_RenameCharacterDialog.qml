import QtQuick
import QtQuick.Layouts
import Quelda.App

// The dialog that RenameCharacterDialog opens, made from this file on its first launch.
QelDialog {
    id: dialog

    property Character character
    property string oldName: "<unknown>"
    property string newName: ""
    property bool renamed: false
    property var waitBox: null

    // The names follow each character handed over, also to an open dialog.
    onCharacterChanged: {
        dialog.oldName = dialog.character ? dialog.character.name : "<unknown>"
        dialog.newName = ""
    }

    title: "Rename/Merge Character: " + dialog.oldName
    width: 680
    height: 300
    handleLanguageShortcuts: true

    content: Item {
        id: form

        readonly property var dialog: (form.parent as QelDialogContentLoader)?.dialog ?? null
        // A read-only document is not saved: a rename there would be lost.
        readonly property bool renameEnabled: form.dialog !== null && form.dialog.character !== null && !Quelda.document.readOnly
                                              && understoodBox.checked && newNameField.text !== ""
                                              && newNameField.text.toUpperCase() !== form.dialog.character.name

        function closeLater(): void {
            const renaming = form.dialog
            Qt.callLater(() => renaming.close()) // qmllint disable type
        }

        function askToRename(): void {
            if (!form.renameEnabled)
                return
            const renaming = form.dialog
            renaming.newName = newNameField.text.toUpperCase()
            const structure = Quelda.document.structure
            if (structure.allCharacterNames().indexOf(renaming.newName) < 0) {
                form.runRename()
                return
            }
            const merged = structure.findCharacter(renaming.oldName)
            const counts = merged ? { notes: merged.notes.noteCount, attachments: merged.attachments.attachmentCount,
                                      photos: merged.photos.length, relationships: merged.relationshipCount } : null
            MessageBox.question("Merge Confirmation", RenameCharacterDialog.mergeQuestion(renaming.oldName, renaming.newName, counts),
                                ["Yes", "No", "Cancel"], (answer) => {
                if (answer === "Yes")
                    form.runRename()
                else if (answer === "Cancel")
                    form.closeLater()
            })
        }

        // The wait box shows before the work starts, and the views settle before it goes.
        function runRename(): void {
            const renaming = form.dialog
            renaming.waitBox = WaitDialog.launch("Renaming '" + renaming.oldName + "' to '" + renaming.newName + "' ...")
            Runtime.execLater(renaming, 200, () => {
                renaming.character.clearRenameError()
                renaming.renamed = renaming.character.rename(renaming.newName)
                Runtime.execLater(renaming, 200, () => form.finishRename(renaming))
            })
        }

        function finishRename(renaming: QelDialog): void {
            const box = renaming.waitBox
            renaming.waitBox = null
            if (box)
                Qt.callLater(() => box.close()) // qmllint disable type
            const character = renaming.character
            if (!renaming.renamed) {
                MessageBox.information("Rename Error", character.renameError, () => {
                    character.clearRenameError()
                    Qt.callLater(() => renaming.close()) // qmllint disable type
                })
                return
            }
            // Where the notebook shows, it follows the character to its new name.
            const notebookShown = Runtime.mainWindowTab === Runtime.NotebookTab
                    || (Runtime.mainWindowTab === Runtime.StructureTab && Runtime.showNotebookInStructure)
            if (notebookShown) {
                const notes = ActionHub.notebookOperations.find("characterNotes")
                notes.characterName = renaming.newName
                notes.trigger()
            }
            Qt.callLater(() => renaming.close()) // qmllint disable type
        }

        Component.onCompleted: Qt.callLater(() => newNameField.forceActiveFocus()) // qmllint disable type

        Connections {
            target: form.dialog

            function onCharacterChanged(): void {
                newNameField.clear()
            }
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 20
            spacing: 20

            QelTextField {
                id: newNameField

                objectName: "newName"
                Layout.fillWidth: true
                label: ""
                placeholderText: "New name"
                horizontalAlignment: Text.AlignHCenter
                font.pointSize: Runtime.idealFontMetrics.font.pointSize + 2
                font.capitalization: Font.AllUppercase
                tabItemUponReturn: false
                onReturnPressed: {
                    if (form.renameEnabled)
                        renameButton.clicked()
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 20

                QelCheckBox {
                    id: understoodBox

                    objectName: "understood"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignVCenter
                    padding: 0
                    text: "I understand that the rename operation cannot be undone."
                }

                QelButton {
                    id: renameButton

                    objectName: "renameButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignVCenter
                    text: "Rename"
                    enabled: form.renameEnabled
                    onClicked: form.askToRename()
                }
            }
        }
    }
}
