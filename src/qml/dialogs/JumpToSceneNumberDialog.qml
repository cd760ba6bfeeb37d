pragma Singleton

import QtQuick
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

    dialogSource: Qt.resolvedUrl("impl_JumpToSceneNumberDialog.qml")
}
