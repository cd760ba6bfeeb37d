import QtQuick
import QtQuick.Controls
import Quelda.App

// Serves the canvas commands of the structure tab's tool bar and turns them into requests
// that the view carries out. While any dialog is open the commands are unavailable.
Item {
    id: root

    required property StructureCanvasScrollArea canvasScroll
    required property StructureCanvasPreview canvasPreview

    // The colour last picked for a coloured scene.
    property color activeColor: "white"
    readonly property color newSceneColor: root.activeColor
    property bool selectionMode: false

    readonly property Structure structure: Quelda.document.structure
    readonly property bool writable: !Quelda.document.readOnly
    readonly property bool selectionActive: root.canvasScroll.selection.active
    readonly property bool editing: root.canvasScroll.editElementItem !== null

    signal zoomOneRequest()
    signal newSceneRequest()
    signal newColoredSceneRequest(color sceneColor)
    signal newAnnotationRequest(string annotationType)
    signal selectAllRequest()
    signal groupCategoryRequest(string groupCategory)
    signal selectionLayoutRequest(int layout)
    signal deleteSelectionRequest()
    signal deleteElementRequest(StructureElement element)

    // By keyboard, delete, copy and paste act on the canvas only while it has the focus.
    function keyboardGuard(source: var): bool {
        return Object.isOfType(source, "QQuickAction") && !root.canvasScroll.canvas.hasFocus
    }

    enabled: Runtime.dialogs.objectCount === 0

    ActionHandler {
        action: ActionHub.structureCanvasOperations.find("newScene")
        enabled: root.writable
        down: newSceneMenu.visible
        onTriggered: newSceneMenu.popup()
    }

    ActionHandler {
        action: ActionHub.structureCanvasOperations.find("newAnnotation")
        enabled: root.writable
        down: annotationMenu.visible
        onTriggered: annotationMenu.popup()
    }

    ActionHandler {
        action: ActionHub.structureCanvasOperations.find("selectionMode")
        checked: root.selectionMode
        onToggled: root.selectionMode = !root.selectionMode
    }

    ActionHandler {
        action: ActionHub.structureCanvasOperations.find("selectAll")
        enabled: root.writable && root.structure.elementCount >= 2
        onTriggered: root.selectAllRequest()
    }

    ActionHandler {
        action: ActionHub.structureCanvasOperations.find("layout")
        enabled: root.writable && !root.structure.forceBeatBoardLayout
                 && (root.selectionActive ? root.canvasScroll.selection.canLayout : root.structure.elementCount >= 2)
        down: layoutMenu.visible
        onTriggered: layoutMenu.popup()
    }

    ActionHandler {
        action: ActionHub.structureCanvasOperations.find("delete")
        enabled: (root.selectionActive || root.structure.currentElementIndex >= 0) && root.writable && !root.editing
        onTriggered: source => { // qmllint disable
            if (root.keyboardGuard(source))
                return
            if (root.selectionActive)
                root.deleteSelectionRequest()
            else
                root.deleteElementRequest(root.structure.elementAt(root.structure.currentElementIndex))
        }
    }

    ActionHandler {
        action: ActionHub.structureCanvasOperations.find("copy")
        enabled: root.structure.currentElementIndex >= 0 && !root.editing
        onTriggered: source => { // qmllint disable
            if (!root.keyboardGuard(source))
                root.structure.copy(root.structure.elementAt(root.structure.currentElementIndex))
        }
    }

    ActionHandler {
        action: ActionHub.structureCanvasOperations.find("paste")
        enabled: root.writable && root.structure.canPaste && !root.editing
        onTriggered: source => { // qmllint disable
            if (!root.keyboardGuard(source))
                root.structure.paste()
        }
    }

    QelMenu {
        id: newSceneMenu

        QelMenuItem {
            text: "New Scene"
            enabled: root.writable
            onClicked: root.newSceneRequest()
        }

        ColorMenu {
            title: "Colored Scene"
            enabled: root.writable
            selectedColor: root.activeColor
            onMenuItemClicked: color => {
                root.activeColor = Qt.tint(color, "transparent")
                root.newColoredSceneRequest(root.activeColor)
            }
        }
    }

    QelMenu {
        id: annotationMenu

        Instantiator {
            model: root.canvasScroll.availableAnnotationKeys

            delegate: QelMenuItem {
                required property var modelData

                text: modelData.title
                enabled: root.writable && modelData.what !== "" // qmllint disable unqualified
                onClicked: root.newAnnotationRequest(modelData.what) // qmllint disable unqualified
            }

            onObjectAdded: (index, object) => annotationMenu.insertItem(index, object as Item)
            onObjectRemoved: (index, object) => annotationMenu.removeItem(object as Item)
        }
    }

    QelMenu {
        id: layoutMenu

        QelMenuItem {
            text: "Layout Horizontally"
            onClicked: root.selectionLayoutRequest(Structure.HorizontalLayout)
        }

        QelMenuItem {
            text: "Layout Vertically"
            onClicked: root.selectionLayoutRequest(Structure.VerticalLayout)
        }

        QelMenuItem {
            text: "Flow Horizontally"
            onClicked: root.selectionLayoutRequest(Structure.FlowHorizontalLayout)
        }

        QelMenuItem {
            text: "Flow Vertically"
            onClicked: root.selectionLayoutRequest(Structure.FlowVerticalLayout)
        }
    }
}
