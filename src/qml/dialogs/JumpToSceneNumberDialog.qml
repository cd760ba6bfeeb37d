pragma Singleton

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// "Quick Jump": makes the element the user finds by its number, heading, summary, group or
// keyword current. Each element offers texts that end in a hidden marker and its serial
// number; the accepted text names the element to jump to.
DialogLauncher {
    id: root

    readonly property string suffixMarker: " %"

    function launch(screenplayAdapter: var): var {
        if (!screenplayAdapter) {
            MessageBox.information("Missing Screenplay", "No Screenplay was found to determine scene numbers.")
            return null
        }
        return root.doLaunch({ screenplayAdapter: screenplayAdapter })
    }

    // The targets of every element of screenplay, in screenplay order; sceneTextMode is
    // "HEADING" or another value, which describes scenes by their summary first.
    function targetsOf(screenplay: var, sceneTextMode: string): var {
        const targets = []
        if (!screenplay)
            return targets
        let lastBreak = ""
        let lastEpisode = ""
        for (let i = 0; i < screenplay.elementCount; ++i) {
            const element = screenplay.elementAt(i)
            if (!element)
                continue
            const suffix = root.suffixMarker + element.serialNumber
            let description = ""
            if (element.elementType === ScreenplayElement.BreakElementType) {
                if (element.breakType !== Screenplay.Episode && lastEpisode !== "")
                    description = lastEpisode + ", "
                description += element.breakTitle
                if (element.breakSubtitle !== "")
                    description += ": " + element.breakSubtitle
                if (element.breakType === Screenplay.Episode)
                    lastEpisode = description
                lastBreak = description
            } else {
                const scene = element.scene
                description = root.sceneDescription(element, scene, sceneTextMode)
                if (lastBreak !== "")
                    targets.push(lastBreak + " - " + description + suffix)
                if (scene) {
                    for (const group of scene.groups)
                        targets.push(SMath.titleCased(group) + " - " + description + suffix)
                    for (const tag of scene.tags)
                        targets.push(tag + " - " + description + suffix)
                }
            }
            targets.push(description + suffix)
        }
        return targets
    }

    function sceneDescription(element: var, scene: var, sceneTextMode: string): string {
        const card = scene ? scene.structureElement : null
        const summary = card && card.hasNativeTitle ? card.nativeTitle : (scene ? scene.summary : "")
        const heading = scene && scene.heading.enabled ? scene.heading.displayText : null
        if (sceneTextMode === "HEADING") {
            if (heading !== null)
                return element.resolvedSceneNumber + ": " + heading
            if (summary !== "")
                return summary.length > 55 ? summary.substring(0, 50) + "..." : summary
        } else {
            if (summary !== "")
                return element.resolvedSceneNumber + ": " + summary
            if (heading !== null)
                return element.resolvedSceneNumber + ": " + heading
        }
        return "NO SCENE HEADING"
    }

    // The serial number after the last marker of text; -1 when there is none.
    function serialNumberIn(text: string): int {
        const at = text.lastIndexOf(root.suffixMarker)
        if (at < 0)
            return -1
        const digits = /^[0-9]+/.exec(text.substring(at + root.suffixMarker.length))
        return digits ? parseInt(digits[0], 10) : -1
    }

    name: "JumpToSceneNumberDialog"
    singleInstanceOnly: true

    dialogComponent: QelDialog {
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
}
