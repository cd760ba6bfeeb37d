import QtQuick
import QtQuick.Controls
import Quelda.App

// The menu of the selected cards: every entry acts on the scenes of all of them, in
// selection order. Entries that change the document are off while it is read-only, since a
// read-only document is never saved.
QelMenu {
    id: root

    required property AbstractSelection selection

    readonly property bool writable: !Quelda.document.readOnly
    readonly property var scenes: root.selection.items.map(item => item.element.scene)

    signal deleteSelectionRequest()
    signal ensureItemVisibleRequest(Item item)
    signal rectangleAnnotationRequest(real x, real y, real w, real h)

    function canLayout(): bool {
        const structure = Quelda.document.structure
        if (!root.writable || structure.forceBeatBoardLayout)
            return false
        return root.selection.hasItems ? root.selection.canLayout : structure.elementCount >= 2
    }

    function layout(type: int): void {
        (root.selection as StructureElementsSelection).layout(type)
    }

    objectName: "selectionContextMenu"
    width: 250

    onAboutToShow: {
        _sceneGroup.clearScenes()
        for (const scene of root.scenes)
            _sceneGroup.addScene(scene)
    }
    onClosed: _sceneGroup.clearScenes()

    SceneGroup {
        id: _sceneGroup

        structure: Quelda.document.structure
    }

    ColorMenu {
        objectName: "selectionColorMenu"
        title: "Scenes Color"
        enabled: root.writable
        onMenuItemClicked: color => {
            for (const scene of root.scenes)
                scene.color = color
            root.close()
        }
    }

    MarkSceneAsMenu {
        objectName: "selectionTypeMenu"
        title: "Mark Scenes As"
        enableValidation: false
        enabled: root.writable
        onTriggered: type => {
            for (const scene of root.scenes)
                scene.type = type
            root.close()
        }
    }

    QelMenu {
        objectName: "selectionLayoutMenu"
        title: "Layout"
        enabled: root.canLayout()

        QelMenuItem {
            text: "Layout Horizontally"
            icon.source: Runtime.themedIcon("qrc:/icons/action/layout_horizontally.png")
            onClicked: root.layout(Structure.HorizontalLayout)
        }

        QelMenuItem {
            text: "Layout Vertically"
            icon.source: Runtime.themedIcon("qrc:/icons/action/layout_vertically.png")
            onClicked: root.layout(Structure.VerticalLayout)
        }

        QelMenuItem {
            text: "Flow Horizontally"
            icon.source: Runtime.themedIcon("qrc:/icons/action/layout_flow_horizontally.png")
            onClicked: root.layout(Structure.FlowHorizontalLayout)
        }

        QelMenuItem {
            text: "Flow Vertically"
            icon.source: Runtime.themedIcon("qrc:/icons/action/layout_flow_vertically.png")
            onClicked: root.layout(Structure.FlowVerticalLayout)
        }
    }

    QelMenuItem {
        objectName: "selectionAnnotate"
        text: "Annotate With Rectangle"
        enabled: root.writable
        onClicked: {
            const frame = root.selection.rect
            root.rectangleAnnotationRequest(frame.x - 10, frame.y - 10, frame.width + 20, frame.height + 20)
            root.selection.clear()
        }
    }

    QelMenuItem {
        objectName: "selectionStack"
        text: "Stack"
        // Offered for any two index cards: when their scenes cannot share a stack, the click
        // says why instead of a greyed entry that says nothing.
        enabled: root.writable && _sceneGroup.sceneCount >= 2
                 && Quelda.document.structure.canvasUIMode === Structure.IndexCardUI
        // The stack shows one card of the selection: the others hide, and the frame would
        // hold the canvas for cards no one sees.
        onClicked: {
            const refusal = _sceneGroup.stackRefusal()
            if (refusal !== "") {
                MessageBox.information("", refusal, null)
                return
            }
            _sceneGroup.stack()
            root.selection.clear()
        }
    }

    QelMenuItem {
        objectName: "selectionAddToTimeline"
        text: "Add To Timeline"
        enabled: root.writable
        onClicked: {
            if (!Quelda.document.screenplay.canTakeScenes(root.scenes))
                return
            for (const scene of root.scenes)
                Quelda.document.screenplay.addScene(scene)
        }
    }

    QelMenuItem {
        objectName: "selectionRemoveFromTimeline"
        text: "Remove From Timeline"
        enabled: root.writable && root.scenes.length > 0 && root.scenes.every(scene => scene.addedToScreenplay)
        onClicked: {
            const first = root.selection.items[0]
            for (const scene of root.scenes)
                Quelda.document.screenplay.removeSceneElements(scene)
            root.selection.clear()
            root.ensureItemVisibleRequest(first)
        }
    }

    StructureGroupsMenu {
        objectName: "selectionTagMenu"
        sceneGroup: _sceneGroup
        onToggled: {
            const selection = root.selection
            Runtime.execLater(selection, 250, selection.refit)
        }
    }

    QelMenuItem {
        objectName: "selectionKeywords"
        text: "Keywords"
        enabled: root.writable
        onClicked: SceneGroupKeywordsDialog.launch(_sceneGroup)
    }

    QelMenuItem {
        objectName: "selectionDelete"
        text: "Delete"
        enabled: root.writable
        onClicked: root.deleteSelectionRequest()
    }
}
