import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// The dialog that RenameLocationDialog opens, made from this file on its first launch.
QelDialog {
    id: dialog

    required property string location

    title: "Rename Location"
    width: 680
    height: 380

    content: Item {
        id: form

        readonly property var dialog: (form.parent as QelDialogContentLoader)?.dialog ?? null
        // Read once: the names the headings use as the dialog opens.
        readonly property var knownLocations: Quelda.document.structure.allLocations()

        function rename(): void {
            const renaming = form.dialog
            const oldName = locationField.text.toUpperCase()
            const newName = newNameField.text.toUpperCase()
            const count = Runtime.undoMacro("Rename Location",
                                            () => Quelda.document.structure.renameLocation(oldName, newName))
            if (count <= 0)
                return
            MessageBox.information("Rename Successful",
                                   locationField.text + " was changed to " + newName + " in " + count + " scene heading(s).",
                                   () => renaming.close())
        }

        Component.onCompleted: {
            const location = form.dialog.location
            if (location !== "") {
                locationField.text = location
                locationField.readOnly = true
                form.dialog.title = "Rename Location: " + location
                Qt.callLater(() => newNameField.forceActiveFocus())
            } else {
                Qt.callLater(() => locationField.forceActiveFocus())
            }
        }

        TabSequenceManager {
            id: tabSequence

            wrapAround: true
        }

        ActionHandler {
            action: form.dialog.acceptAction
            enabled: !Quelda.document.readOnly
                     && form.knownLocations.indexOf(locationField.text) >= 0
                     && newNameField.text !== ""
                     && newNameField.text.trim() !== locationField.text
                     && !locationField.completionHasSuggestions
                     && !newNameField.completionHasSuggestions
            onTriggered: form.rename()
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 20
            spacing: 20

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 5

                QelLabel {
                    text: "Original Name"
                }

                QelTextField {
                    id: locationField

                    objectName: "locationName"
                    Layout.fillWidth: true
                    font.capitalization: Font.AllUppercase
                    completionStrings: form.knownLocations
                    minimumCompletionPrefixLength: 0
                    TabSequenceItem.manager: tabSequence
                    TabSequenceItem.sequence: 0
                }
            }

            QelLabel {
                text: " - to - "
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 5

                QelLabel {
                    text: "New Name"
                }

                QelTextField {
                    id: newNameField

                    objectName: "newName"
                    Layout.fillWidth: true
                    font.capitalization: Font.AllUppercase
                    completionStrings: form.knownLocations
                    TabSequenceItem.manager: tabSequence
                    TabSequenceItem.sequence: 1
                }
            }

            Item {
                Layout.fillHeight: true
            }

            QelButton {
                objectName: "rename"
                Layout.alignment: Qt.AlignRight
                text: "Rename"
                enabled: form.dialog.acceptAction.enabled
                onClicked: form.dialog.acceptAction.trigger()
            }
        }
    }
}
