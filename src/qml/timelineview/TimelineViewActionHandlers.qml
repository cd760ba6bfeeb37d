import QtQuick
import Quelda.App

// The scene-list actions while the timeline is shown. They work on the view's scene group:
// the scenes of the selected elements, or the active scene alone.
Item {
    id: root

    required property SceneGroup sceneGroup
    readonly property bool writable: !Quelda.document.readOnly

    ActionHandler {
        action: ActionHub.sceneListPanelOptions.find("copy")
        onTriggered: Quelda.document.screenplay.copySelection()
    }

    ActionHandler {
        action: ActionHub.sceneListPanelOptions.find("paste")
        enabled: root.writable && Quelda.document.screenplay.canPaste
        onTriggered: Quelda.document.screenplay.pasteAfter(Quelda.document.screenplay.currentElementIndex)
    }

    // A selection is what the writer means to remove, whatever it holds; a handle press
    // selects a block without making it current.
    ActionHandler {
        action: ActionHub.sceneListPanelOptions.find("remove")
        enabled: root.writable
        onTriggered: {
            const screenplay = Quelda.document.screenplay
            if (screenplay.hasSelectedElements) {
                screenplay.removeSelectedElements()
                return
            }
            const element = screenplay.elementAt(screenplay.currentElementIndex)
            if (element)
                screenplay.removeElement(element)
        }
    }

    ActionHandler {
        action: ActionHub.sceneListPanelOptions.find("keywords")
        enabled: root.writable
        onTriggered: SceneGroupKeywordsDialog.launch(root.sceneGroup)
    }

    // Escape in a text field belongs to the field.
    ActionHandler {
        action: ActionHub.sceneListPanelOptions.find("clearSelection")
        enabled: Quelda.document.screenplay.hasSelectedElements && !_private.editingText
        onTriggered: Quelda.document.screenplay.clearSelection()
    }

    ActionHandler {
        action: ActionHub.sceneListPanelOptions.find("makeSequence")
        enabled: root.writable && root.sceneGroup.canBeStacked
        onTriggered: {
            if (!root.sceneGroup.stack())
                MessageBox.information("Make Sequence Error",
                                       "Couldn't stack these scenes to make a sequence. Please try doing this on the Structure Tab.")
        }
    }

    ActionHandler {
        action: ActionHub.sceneListPanelOptions.find("breakSequence")
        enabled: root.writable && root.sceneGroup.canBeUnstacked
        onTriggered: {
            if (!root.sceneGroup.unstack())
                MessageBox.information("Break Sequence Error",
                                       "Couldn't unstack these scenes to make a sequence. Please try doing this on the Structure Tab.")
        }
    }

    ActionHandler {
        readonly property bool omitted: Quelda.document.screenplay.selectedElementsOmitStatus !== Screenplay.NotOmitted
        readonly property string text: omitted ? "Include" : "Omit"

        objectName: "includeOmitHandler"
        action: ActionHub.sceneListPanelOptions.find("includeOmit")
        enabled: root.writable
        onTriggered: {
            if (omitted)
                Quelda.document.screenplay.includeSelectedElements()
            else
                Quelda.document.screenplay.omitSelectedElements()
        }
    }

    QtObject {
        id: _private

        readonly property Item focusItem: root.Window.activeFocusItem
        readonly property bool editingText: {
            const item = _private.focusItem
            if (!item || !(Object.isOfType(item, "QQuickTextInput") || Object.isOfType(item, "QQuickTextEdit")))
                return false
            return !item.readOnly // qmllint disable
        }
    }
}
