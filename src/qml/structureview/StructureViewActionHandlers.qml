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
    readonly property AbstractStructureElementUI currentCard: root.canvasScroll.currentElementItem
    readonly property bool hasCards: root.selectionActive || root.currentCard !== null
    // The scene whose colour and type the tool bar shows.
    readonly property Scene sceneInView: {
        if (root.currentCard !== null)
            return root.currentCard.element.scene
        if (root.selectionActive)
            return root.canvasScroll.selection.items[0].element.scene
        return null
    }

    readonly property EnumerationModel sceneTypes: Object.typeEnumModel("Scene", "Type", root) as EnumerationModel

    readonly property var groupCategories: root.structure.groupCategories
    readonly property var groupingChoices: {
        let choices = ["{NONE}", ""]
        for (const category of root.groupCategories)
            choices.push(category)
        return choices
    }

    signal zoomOneRequest()
    signal newSceneRequest()
    signal newColoredSceneRequest(color sceneColor)
    signal newAnnotationRequest(string annotationType)
    signal selectAllRequest()
    signal groupCategoryRequest(string groupCategory)
    signal selectionLayoutRequest(int layout)
    signal deleteSelectionRequest()
    signal deleteElementRequest(StructureElement element)

    // The scenes a menu acts on: the selected cards' when a selection exists, else the
    // current card's.
    function targetScenes(): var {
        if (root.selectionActive)
            return root.canvasScroll.selection.items.map(item => item.element.scene)
        return root.currentCard !== null ? [root.currentCard.element.scene] : []
    }

    // At the tool-bar button that asked, else at the mouse cursor.
    function popupMenu(menu: Menu, source: var): void {
        if (Object.isOfType(source, "QQuickItem"))
            menu.popup(source)
        else
            menu.popup()
    }

    function placeInBeatBoard(): void {
        if (root.structure.forceBeatBoardLayout && root.structure.elementCount > 0)
            root.structure.placeElementsInBeatBoardLayout(Quelda.document.screenplay)
    }

    // By keyboard, delete, copy and paste act on the canvas only while it has the focus.
    function keyboardGuard(source: var): bool {
        return Object.isOfType(source, "QQuickAction") && !root.canvasScroll.canvas.hasFocus
    }

    // The canvas action that a shortcut event is sent to: the action itself, or a tool-bar
    // button or menu item that carries it; null for any other object.
    function canvasActionOf(object: var): var {
        const candidates = [object, object ? object.action : null] // qmllint disable
        for (const candidate of candidates) {
            if (Object.isOfType(candidate, "QQuickAction")
                    && ActionHub.structureCanvasOperations.find(candidate.objectName) === candidate)
                return candidate
        }
        return null
    }

    // Whether a key may fire the action now. A key typed into text is the text's, and delete,
    // copy and paste take keys only while the canvas has the focus, whichever of the action's
    // items the shortcut reaches.
    function keyMayTrigger(action: var): bool {
        if (root.canvasScroll.keyboardInText)
            return false
        if (["delete", "copy", "paste"].indexOf(action.objectName) >= 0)
            return root.canvasScroll.canvas.hasFocus
        return true
    }

    // The gripped annotation, else the current card.
    function copy(): void {
        const annotation = root.canvasScroll.currentAnnotation as Annotation
        if (annotation) {
            root.structure.copy(annotation)
            AnimatedTextOverlay.show("Annotation Copied")
            return
        }
        const element = root.structure.elementAt(root.structure.currentElementIndex)
        if (element) {
            root.structure.copy(element)
            AnimatedTextOverlay.show("Scene Copied")
        }
    }

    // Under the mouse cursor while it lies over the canvas, else where the structure puts it.
    function paste(): void {
        const cursor = MouseCursor.position()
        const scroll = root.canvasScroll
        const inView = scroll.mapFromGlobal(cursor.x, cursor.y)
        if (inView.x < 0 || inView.y < 0 || inView.x >= scroll.width || inView.y >= scroll.height) {
            root.structure.paste()
            return
        }
        root.structure.paste(scroll.canvas.mapFromGlobal(cursor.x, cursor.y))
    }

    enabled: Runtime.dialogs.objectCount === 0

    EventFilter.target: Quelda.app
    EventFilter.events: [EventFilter.Shortcut]
    EventFilter.onFilter: (object, event, result) => {
        const action = root.canvasActionOf(object)
        if (action !== null && !root.keyMayTrigger(action))
            result.filter = true
    }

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
        id: beatBoardHandler

        action: ActionHub.structureCanvasOperations.find("beatBoardLayout")
        enabled: root.writable
        checked: root.structure.forceBeatBoardLayout
        onToggled: {
            const preview = root.canvasPreview
            const allowed = preview.allowed
            preview.allowed = false
            root.structure.forceBeatBoardLayout = !beatBoardHandler.checked
            root.placeInBeatBoard()
            Runtime.execLater(preview, 1000, () => {
                root.zoomOneRequest()
                preview.allowed = allowed
            })
        }
    }

    ActionHandler {
        action: ActionHub.structureCanvasOperations.find("grouping")
        down: groupingMenu.visible
        onTriggered: source => root.popupMenu(groupingMenu, source) // qmllint disable
    }

    ActionHandler {
        action: ActionHub.structureCanvasOperations.find("tag")
        enabled: root.hasCards && root.structure.canvasUIMode === Structure.IndexCardUI
        down: tagMenu.visible
        onTriggered: source => root.popupMenu(tagMenu, source) // qmllint disable
    }

    // Colour and type change the document: a read-only one is never saved, so they are off.
    ActionHandler {
        action: ActionHub.structureCanvasOperations.find("sceneColor")
        enabled: root.hasCards && root.writable
        down: colorMenu.visible
        iconSource: root.sceneInView !== null ? "image://color/" + root.sceneInView.color + "/1" : "image://color/gray/1"
        onTriggered: source => root.popupMenu(colorMenu, source) // qmllint disable
    }

    ActionHandler {
        action: ActionHub.structureCanvasOperations.find("sceneType")
        enabled: root.hasCards && root.writable
        down: typeMenu.visible
        iconSource: {
            const type = root.sceneInView !== null ? root.sceneInView.type : Scene.Standard
            return type === Scene.Standard ? Runtime.themedIcon("qrc:/icons/content/standard_scene.png")
                                           : root.sceneTypes.valueToIcon(type)
        }
        onTriggered: source => root.popupMenu(typeMenu, source) // qmllint disable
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
        enabled: !root.selectionActive && (root.canvasScroll.currentAnnotation !== null || root.currentCard !== null)
                 && !root.editing
        onTriggered: source => { // qmllint disable
            if (!root.keyboardGuard(source))
                root.copy()
        }
    }

    ActionHandler {
        action: ActionHub.structureCanvasOperations.find("paste")
        enabled: root.writable && root.structure.canPaste && !root.editing
        onTriggered: source => { // qmllint disable
            if (!root.keyboardGuard(source))
                root.paste()
        }
    }

    ActionHandler {
        action: ActionHub.structureCanvasOperations.find("pdfExport")
        onTriggered: ExportConfigurationDialog.launch(root.structure.createExporterObject())
    }

    // The beat board follows the fields' height and the screenplay's order while it is on.
    Connections {
        target: root.structure

        function onIndexCardFieldsChanged(): void {
            Qt.callLater(root.placeInBeatBoard) // qmllint disable
        }
    }

    Connections {
        target: Quelda.document.screenplay
        enabled: root.structure.forceBeatBoardLayout

        function onElementRemoved(): void {
            Qt.callLater(root.placeInBeatBoard) // qmllint disable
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
        id: groupingMenu

        width: 350
        autoWidth: false

        Instantiator {
            model: root.groupingChoices

            delegate: QelMenuItem {
                required property string modelData

                text: modelData === "{NONE}" ? "None" : (modelData === "" ? "Acts" : SMath.titleCased(modelData)) // qmllint disable unqualified
                checkable: true
                checked: root.canvasScroll.groupCategory === modelData // qmllint disable unqualified
                onTriggered: root.groupCategoryRequest(modelData) // qmllint disable unqualified
            }

            onObjectAdded: (index, object) => groupingMenu.insertItem(index, object as Item)
            onObjectRemoved: (index, object) => groupingMenu.removeItem(object as Item)
        }

        MenuSeparator { }

        QelMenuItem {
            text: "Customise"
            onTriggered: StructureStoryBeatsDialog.launch()
        }
    }

    StructureGroupsMenu {
        id: tagMenu

        objectName: "tagMenu"
        sceneGroup: tagScenes
        innerTitle: {
            if (root.selectionActive)
                return "Tag the " + root.canvasScroll.selection.items.length + " selected index card(s)"
            return root.currentCard !== null ? "Tag the selected index card." : ""
        }
        onAboutToShow: {
            tagScenes.clearScenes()
            for (const scene of root.targetScenes())
                tagScenes.addScene(scene)
        }
        onClosed: tagScenes.clearScenes()
        onToggled: {
            const selection = root.canvasScroll.selection
            if (root.selectionActive && typeof selection.refit === "function")
                Runtime.execLater(selection, 250, selection.refit)
        }
    }

    SceneGroup {
        id: tagScenes

        structure: root.structure
    }

    ColorMenu {
        id: colorMenu

        objectName: "sceneColorMenu"
        title: "Scenes Color"
        onMenuItemClicked: color => {
            for (const scene of root.targetScenes())
                scene.color = color
            colorMenu.close()
        }
    }

    MarkSceneAsMenu {
        id: typeMenu

        objectName: "sceneTypeMenu"
        enableValidation: false
        onTriggered: type => {
            for (const scene of root.targetScenes())
                scene.type = type
            typeMenu.close()
        }
    }

    QelMenu {
        id: layoutMenu

        objectName: "layoutMenu"
        width: 250
        autoWidth: false

        QelMenuItem {
            text: "Layout Horizontally"
            icon.source: Runtime.themedIcon("qrc:/icons/action/layout_horizontally.png")
            onClicked: root.selectionLayoutRequest(Structure.HorizontalLayout)
        }

        QelMenuItem {
            text: "Layout Vertically"
            icon.source: Runtime.themedIcon("qrc:/icons/action/layout_vertically.png")
            onClicked: root.selectionLayoutRequest(Structure.VerticalLayout)
        }

        QelMenuItem {
            text: "Flow Horizontally"
            icon.source: Runtime.themedIcon("qrc:/icons/action/layout_flow_horizontally.png")
            onClicked: root.selectionLayoutRequest(Structure.FlowHorizontalLayout)
        }

        QelMenuItem {
            text: "Flow Vertically"
            icon.source: Runtime.themedIcon("qrc:/icons/action/layout_flow_vertically.png")
            onClicked: root.selectionLayoutRequest(Structure.FlowVerticalLayout)
        }
    }
}
