pragma Singleton

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// Adds keywords to, or removes them from, every scene of a scene group; each change is one
// undo step. Works on a copy of the group, which the dialog owns.
DialogLauncher {
    id: root

    function launch(sceneGroup: var): var {
        if (!sceneGroup || sceneGroup.sceneCount === 0) {
            MessageBox.information("No Scene Selected", "At least one scene should be selected for adding / remove keywords on it.")
            return null
        }
        return root.doLaunch({ sceneGroup: sceneGroup.clone() })
    }

    name: "SceneGroupKeywordsDialog"
    singleInstanceOnly: true

    dialogComponent: QelDialog {
        id: dialog

        required property SceneGroup sceneGroup

        title: dialog.sceneGroup.sceneCount === 1 ? "Scene Keywords" : "Scene Group Keywords"
        width: 540
        height: 320

        onClosed: dialog.sceneGroup.destroy()

        content: TextListInput {
            id: keywordsInput

            readonly property var dialog: (keywordsInput.parent as QelDialogContentLoader)?.dialog ?? null
            readonly property SceneGroup sceneGroup: keywordsInput.dialog ? keywordsInput.dialog.sceneGroup : null

            width: 500
            readOnly: Quelda.document.readOnly
            textList: keywordsInput.sceneGroup ? keywordsInput.sceneGroup.openTags : []
            completionStrings: Quelda.document.structure.sceneTags
            labelText: "Keywords"
            labelIconSource: ""
            addTextButtonTooltip: "Click here to add a keyword to all selected scenes."
            onNewTextRequest: (text) => Runtime.undoMacro("Add Keyword", () => keywordsInput.sceneGroup.addOpenTag(text))
            onTextCloseRequest: (text) => Runtime.undoMacro("Remove Keyword", () => keywordsInput.sceneGroup.removeOpenTag(text))
        }
    }
}
