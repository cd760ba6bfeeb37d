pragma Singleton

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// Picks one font family. The callback gets the chosen family, or "" when the dialog closes
// without a choice; a launch while it is open does nothing.
DialogLauncher {
    id: root

    readonly property bool isOpen: _private.open

    function launchWithTitle(title: string, callback: var, initialFamily: string): var {
        if (root.isOpen)
            return null
        return root.doLaunch({ title: title, callback: callback, initialFamily: initialFamily })
    }

    name: "FontSelectionDialog"
    singleInstanceOnly: true

    dialogComponent: Component {
        QelDialog {
            id: dialog

            property var callback
            property string initialFamily
            property string chosenFamily: ""

            width: Math.min(Quelda.window ? Quelda.window.width - 80 : 480, 480)
            height: Math.min(Quelda.window ? Quelda.window.height - 80 : 600, 600)

            onAboutToShow: _private.open = true // qmllint disable unqualified
            onClosed: {
                _private.open = false // qmllint disable unqualified
                if (typeof dialog.callback === "function") // qmllint disable unqualified
                    dialog.callback(dialog.chosenFamily) // qmllint disable unqualified
            }

            content: ColumnLayout {
                id: form

                readonly property var families: Array.from(Qt.fontFamilies()).filter(family => family.toLowerCase().indexOf(searchField.text.toLowerCase()) >= 0)

                spacing: 10

                QelTextField {
                    id: searchField

                    Layout.fillWidth: true
                    Layout.margins: 10
                    placeholderText: "Search for a font"
                }

                ListView {
                    id: familyList

                    objectName: "familyList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    model: form.families // qmllint disable unqualified
                    currentIndex: form.families.indexOf(dialog.initialFamily) // qmllint disable unqualified
                    highlightMoveDuration: 0
                    highlight: Rectangle {
                        color: Runtime.colors.primary.highlight.background
                    }
                    ScrollBar.vertical: QelScrollBar { }

                    delegate: QelLabel {
                        required property int index
                        required property string modelData

                        width: ListView.view.width
                        padding: 8
                        text: modelData + (modelData === dialog.initialFamily ? " ✔" : "") // qmllint disable unqualified
                        font.family: modelData

                        MouseArea {
                            anchors.fill: parent
                            onClicked: familyList.currentIndex = parent.index // qmllint disable unqualified
                        }
                    }
                }

                QelButton {
                    Layout.alignment: Qt.AlignRight
                    Layout.margins: 10
                    text: "Select"
                    enabled: familyList.currentIndex >= 0 // qmllint disable unqualified
                    onClicked: {
                        dialog.chosenFamily = form.families[familyList.currentIndex] // qmllint disable unqualified
                        dialog.close() // qmllint disable unqualified
                    }
                }
            }
        }
    }

    QtObject {
        id: _private

        property bool open: false
    }
}
