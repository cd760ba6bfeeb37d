pragma Singleton

import QtQuick
import QtQuick.Layouts
import Quelda.App

// Renames a character everywhere, or merges it into the character that already has the new
// name. Neither can be undone, so the writer confirms that first, and a merge is spelt out.
DialogLauncher {
    id: root

    // Opens nothing for anything but a character.
    function launch(character: var): var {
        if (!character || !Object.isOfType(character, "Character")) {
            console.log("Couldn't launch " + root.name + ": invalid character specified.")
            return null
        }
        return root.doLaunch({ character: character })
    }

    // The question asked before merging oldName into newName; counts holds the number of
    // notes, attachments, photos and relationships that move (null: nothing is known).
    function mergeQuestion(oldName: string, newName: string, counts: var): string {
        const words = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"]
        const spelt = (count) => count <= 10 ? words[count] : "" + count
        const points = []
        if (counts) {
            const kinds = [["notes", " note(s)"], ["attachments", " attachment(s)"], ["photos", " photo(s)"],
                           ["relationships", " relationship(s)"]]
            for (const kind of kinds) {
                const count = counts[kind[0]] ? counts[kind[0]] : 0
                if (count > 0)
                    points.push(spelt(count) + kind[1])
            }
        }
        let question = "Merging " + oldName + " with <b>" + newName + "</b>"
        if (points.length === 0) {
            question += ".<br/>"
        } else if (points.length === 1) {
            question += ", along with " + points[0] + ".<br/>"
        } else {
            question += ", along with <br/><ul>"
            for (let i = 0; i < points.length; i++) {
                const ending = i === points.length - 1 ? "." : (i === points.length - 2 ? ", and" : ",")
                question += "<li>" + points[i] + ending + "</li>"
            }
            question += "</ul>"
        }
        return question + "<br/>Are you sure you want to do this?"
    }

    name: "RenameCharacterDialog"
    singleInstanceOnly: true

    dialogComponent: QelDialog {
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
                MessageBox.question("Merge Confirmation", root.mergeQuestion(renaming.oldName, renaming.newName, counts),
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
}
