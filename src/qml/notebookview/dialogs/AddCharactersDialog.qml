pragma Singleton

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// Gives notebook pages to several characters of the screenplay at once: every name without
// a page, each with a check box.
DialogLauncher {
    id: root

    function launch(): var {
        return root.doLaunch()
    }

    name: "AddCharactersDialog"
    singleInstanceOnly: true

    // The dialog is made by its launcher; the 6.4 linter cannot tell the context of its content.
    // qmllint disable unqualified
    dialogComponent: QelDialog {
        id: dialog

        title: "Add Existing Characters"
        width: Math.min(750, (Quelda.window ? Quelda.window.width : 940) * 0.8)
        height: Math.min(600, (Quelda.window ? Quelda.window.height : 670) * 0.9)

        content: Item {
            id: _form

            // The content is a component of its own: it reaches its dialog through its loader.
            readonly property var owner: (_form.parent as QelDialogContentLoader)?.dialog ?? null

            // "A total of one character was added." or "... 2 characters were added."
            function resultMessage(count: int): string {
                return "A total of " + (count > 1 ? count + " characters were" : "one character was") + " added."
            }

            function setAllChecked(checked: bool): void {
                for (let i = 0; i < _names.count; i++)
                    (_names.itemAt(i) as QelCheckBox).checked = checked
            }

            function addSelected(): void {
                const structure = Quelda.document.structure
                let count = 0
                for (let i = 0; i < _names.count; i++) {
                    const box = _names.itemAt(i) as QelCheckBox
                    if (box.checked && structure.addCharacter(box.text))
                        ++count
                }
                const close = () => _form.owner.close()
                if (count > 0)
                    MessageBox.information("Characters Added", _form.resultMessage(count), close)
                else
                    MessageBox.information("No Characters Added", "No characters were added.", close)
                const notebookView = ObjectRegistry.find("notebookView")
                if (notebookView)
                    notebookView.scheduleSwitchTo("Characters")
            }

            function reportAllCharactersAlreadyAdded(): void {
                MessageBox.information("No characters to add", "All existing characters have already been added to the notebook.",
                                       () => Runtime.execLater(_form, 0, () => _form.owner.close()))
            }

            enabled: !Quelda.document.readOnly

            GenericArrayModel {
                id: _model
            }

            Component.onCompleted: {
                const structure = Quelda.document.structure
                _model.array = structure.allCharacterNames().filter(name => structure.findCharacter(name) === null)
                if (_model.count === 0)
                    Runtime.execLater(_form, 0, _form.reportAllCharactersAlreadyAdded)
            }

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 20
                spacing: 10

                QelLabel {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: "Here are characters in your screenplay who don't already have a page in the Notebook."
                }

                Rectangle {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    color: Runtime.colors.primary.c100.background
                    border.width: 1
                    border.color: Runtime.colors.primary.borderColor

                    Flickable {
                        id: _flick

                        anchors.fill: parent
                        anchors.margins: 1
                        clip: _flick.contentHeight > _flick.height
                        contentWidth: _flick.width
                        contentHeight: _grid.height
                        ScrollBar.vertical: QelScrollBar {
                            flickable: _flick
                        }

                        Grid {
                            id: _grid

                            width: _flick.width - (_flick.contentHeight > _flick.height ? 20 : 0)
                            columns: 2
                            rowSpacing: 10
                            columnSpacing: 10

                            Repeater {
                                id: _names

                                model: _model

                                delegate: QelCheckBox {
                                    required property var arrayItem

                                    objectName: "characterName"
                                    width: (_grid.width - _grid.columnSpacing) / 2
                                    text: "" + arrayItem
                                }
                            }
                        }
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 20

                    QelButton {
                        objectName: "selectAllButton"
                        text: "Select All"
                        enabled: _names.count > 0
                        onClicked: _form.setAllChecked(true)
                    }

                    QelButton {
                        objectName: "unselectAllButton"
                        text: "Unselect All"
                        enabled: _names.count > 0
                        onClicked: _form.setAllChecked(false)
                    }

                    Item {
                        Layout.fillWidth: true
                    }

                    QelButton {
                        objectName: "addSelectedButton"
                        text: "Add Selected"
                        enabled: _names.count > 0
                        onClicked: _form.addSelected()
                    }
                }
            }
        }
    }
    // qmllint enable unqualified
}
