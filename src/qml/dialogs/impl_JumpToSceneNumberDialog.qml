import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// The dialog that JumpToSceneNumberDialog opens, made from this file on its first launch.
QelDialog {
    id: dialog

    required property ScreenplayAdapter screenplayAdapter
    // Counts reorderings, which change no property the targets read.
    property int _elementsRevision: 0
    readonly property var availableTargets: {
        dialog._elementsRevision
        return JumpToSceneNumberDialog.targetsOf(dialog.screenplayAdapter.screenplay,
                                                 Runtime.sceneListPanelSettings.sceneTextMode)
    }

    // Jumps to the element the text names, if any, and closes in every case.
    function jumpTo(text: string): void {
        const screenplay = dialog.screenplayAdapter.screenplay
        const serialNumber = JumpToSceneNumberDialog.serialNumberIn(text)
        const index = screenplay && serialNumber >= 0 ? screenplay.indexOfSerialNumber(serialNumber) : -1
        if (index >= 0) {
            dialog.screenplayAdapter.currentIndex = index
            ActionHub.triggerLater(ActionHub.editOptions.find("editSceneContent"))
        }
        dialog.close()
    }

    width: Math.max(640, 0.5 * (Quelda.window ? Quelda.window.width : 0))
    height: 320
    title: "Quick Jump"

    Connections {
        target: dialog.screenplayAdapter.screenplay

        function onElementsChanged(): void {
            ++dialog._elementsRevision
        }
    }

    content: Item {
        id: dialogContent

        readonly property var dialog: (dialogContent.parent as QelDialogContentLoader)?.dialog ?? null

        // Once, however many ways ask for it in one turn.
        function scheduleJump(): void {
            Qt.callLater(dialogContent.jump) // qmllint disable type
        }

        function jump(): void {
            dialogContent.dialog.jumpTo(numberField.text)
        }

        Component.onCompleted: Qt.callLater(() => numberField.forceActiveFocus()) // qmllint disable type

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 20
            spacing: 20

            QelLabel {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: "Enter a scene, act or episode number to jump:"
            }

            QelTextField {
                id: numberField

                objectName: "number"
                Layout.fillWidth: true
                placeholderText: "1, 2, 2A, ACT 1"
                completionStrings: dialogContent.dialog.availableTargets
                maxCompletionItems: -1
                completionAcceptsEnglishStringsOnly: false
                completionFilterMode: Runtime.screenplayEditorSettings.jumpToSceneFilterMode
                completionIgnoreSuffixAfter: JumpToSceneNumberDialog.suffixMarker
                // The serial number stays out of sight.
                polishCompletionText: function(text) {
                    const at = text.lastIndexOf(JumpToSceneNumberDialog.suffixMarker)
                    return at < 0 ? text : text.substring(0, at)
                }
                includeSuggestion: function(suggestion) {
                    dialogContent.scheduleJump()
                    return suggestion
                }
                onReturnPressed: dialogContent.scheduleJump()
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 10

                QelLabel {
                    text: "Filter Mode: "
                }

                QelRadioButton {
                    objectName: "startsWith"
                    text: "Starts With"
                    focusPolicy: Qt.NoFocus
                    checked: numberField.completionFilterMode === CompletionModel.StartsWithPrefix
                    onClicked: Runtime.screenplayEditorSettings.jumpToSceneFilterMode = CompletionModel.StartsWithPrefix
                }

                QelRadioButton {
                    objectName: "contains"
                    text: "Contains"
                    focusPolicy: Qt.NoFocus
                    checked: numberField.completionFilterMode === CompletionModel.ContainsPrefix
                    onClicked: Runtime.screenplayEditorSettings.jumpToSceneFilterMode = CompletionModel.ContainsPrefix
                }

                Item {
                    Layout.fillWidth: true
                }

                QelButton {
                    objectName: "ok"
                    text: "Ok"
                    focusPolicy: Qt.NoFocus
                    onClicked: {
                        numberField.autoCompleteOrFocusNext(false)
                        dialogContent.scheduleJump()
                    }
                }
            }
        }
    }
}
