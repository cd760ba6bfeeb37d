pragma Singleton

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// Makes the scene with the typed number current and hands the cursor to its text.
DialogLauncher {
    id: root

    function launch(screenplayAdapter: var): var {
        if (!screenplayAdapter) {
            MessageBox.information("Missing Screenplay", "No Screenplay was found to determine scene numbers.")
            return null
        }
        return root.doLaunch({ screenplayAdapter: screenplayAdapter })
    }

    name: "JumpToSceneNumberDialog"
    singleInstanceOnly: true

    dialogComponent: Component {
        QelDialog {
            id: dialog

            required property ScreenplayAdapter screenplayAdapter

            // The row of the scene whose number reads as the text, ignoring case; -1 when none.
            // (The parameter is untyped: with a string type the 6.4 linter crashes on this file.)
            function rowOfSceneNumber(number: var): int {
                const wanted = number.trim().toUpperCase()
                if (wanted === "" || !dialog.screenplayAdapter.screenplay)
                    return -1
                const screenplay = dialog.screenplayAdapter.screenplay
                for (let i = 0; i < screenplay.elementCount; ++i) {
                    const element = screenplay.elementAt(i)
                    if (element && element.scene && element.resolvedSceneNumber.toUpperCase() === wanted)
                        return i
                }
                return -1
            }

            function jump(numberText: string): void {
                const row = dialog.rowOfSceneNumber(numberText)
                if (row < 0)
                    return
                dialog.screenplayAdapter.currentIndex = row
                ActionHub.triggerLater(ActionHub.editOptions.find("editSceneContent"))
                dialog.close()
            }

            width: 400
            height: 200
            title: "Quick Jump"

            content: Item {
                id: dialogContent

                readonly property var dialog: (dialogContent.parent as QelDialogContentLoader)?.dialog ?? null

                implicitHeight: jumpRow.implicitHeight + 40

                RowLayout {
                    id: jumpRow

                    anchors.centerIn: parent
                    width: parent.width - 40
                    spacing: 10

                    Label {
                        text: "Scene Number"
                    }

                    TextField {
                        id: numberField

                        Layout.fillWidth: true
                        focus: true
                        placeholderText: "e.g. 12 or 12A"
                        onAccepted: dialogContent.dialog.jump(numberField.text)
                        Component.onCompleted: forceActiveFocus()
                    }

                    Button {
                        text: "Jump"
                        enabled: dialogContent.dialog.rowOfSceneNumber(numberField.text) >= 0
                        onClicked: dialogContent.dialog.jump(numberField.text)
                    }
                }
            }
        }
    }
}
