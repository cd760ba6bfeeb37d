pragma Singleton

import QtQuick
import Quelda.App

// Adds keywords to, or removes them from, every scene of a scene group; each change is one
// undo step. Works on a copy of the group, which the dialog owns.
DialogLauncher {
    id: root

    function launch(sceneGroup: var): var {
        if (!sceneGroup || !Object.isOfType(sceneGroup, "SceneGroup") || sceneGroup.sceneCount === 0) {
            MessageBox.information("No Scene Selected", "At least one scene should be selected for adding / remove keywords on it.")
            return null
        }
        const copy = sceneGroup.clone()
        const dialog = root.doLaunch({ sceneGroup: copy })
        if (!dialog) {
            copy.destroy()
            return null
        }
        // A second launch hands its copy to the open dialog, which then owns both.
        Object.reparent(copy, dialog)
        return dialog
    }

    name: "SceneGroupKeywordsDialog"
    singleInstanceOnly: true

    dialogSource: Qt.resolvedUrl("impl_SceneGroupKeywordsDialog.qml")
}
