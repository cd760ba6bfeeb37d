import QtQuick
import QtQuick.Controls
import Quelda.App
import Quelda.App as App

// The drawing surface of the structure canvas: a grid as large as the structure's extent,
// scaled about its top-left corner by the zoom of its scroll area, holding the annotations
// beneath the cards. It sizes itself from the items on it, runs the click-to-place modes,
// opens the canvas menu and takes a dragged stacked scene out of its stack.
GridBackground {
    id: root

    required property bool canvasScrollMoving
    required property bool canvasScrollFlicking
    required property bool canvasScrollInteractive
    required property bool canvasPreviewUpdatingThumbnail
    required property real canvasScrollHeight
    required property real canvasScrollSuggestedScale
    required property rect canvasScrollViewportRect

    property color newSceneColor: "white"
    // "" (off), "element", or the key of an annotation kind.
    property string createItemMode: ""
    property alias rubberbandSelectionMode: _elementLayer.rubberbandSelectionMode
    readonly property bool scaleIsLessForEdit: Runtime.idealFontMetrics.height * root.scale < Runtime.minimumFontMetrics.height

    readonly property bool hasFocus: root.FocusTracker.hasFocus
    readonly property bool interactiveCreationMode: root.createItemMode !== ""
    readonly property var currentAnnotation: root.annotationOf(_annotationLayer.grip)
    readonly property alias itemsBoundingBox: _itemsBoundingBox
    // Whether the rectangle in view counts towards the items' bounding box. The scroll area
    // leaves it out until it has taken its first position: a rectangle in view before then
    // is where the view happened to start, not a place anyone looked at.
    property bool viewportInBoundingBox: true
    // The canvas takes its size from its cards a pass after they change it; until then a
    // position set on it is clamped to the smaller canvas. The canvas's own size is part of
    // the test: it follows the binders a moment after they agree.
    readonly property bool sizeSettled: widthBinder.get === widthBinder.set && heightBinder.get === heightBinder.set
                                        && root.width === widthBinder.get && root.height === heightBinder.get
    // A zoom step sets the scroll area's content size and position one after another; the
    // layers follow the rectangle a pass later, once it has settled, so that every card is
    // shown or hidden once per step instead of at each rectangle in between.
    readonly property rect settledViewportRect: _private.settledViewportRect
    // The zoom 300 ms after it last changed: what is painted at the zoom it is seen at is
    // painted again only then, and scaled from its last picture meanwhile.
    readonly property real settledScale: _private.settledScale
    readonly property alias tabSequence: _tabSequence
    readonly property alias elementLayer: _elementLayer
    readonly property alias annotationLayer: _annotationLayer
    readonly property Item annotationGrip: _annotationLayer.grip
    readonly property var availableAnnotationKeys: _annotationLayer.availableAnnotationKeys
    readonly property string groupCategory: _elementLayer.groupCategory
    readonly property var selection: _elementLayer.selection
    readonly property RubberBand rubberband: _elementLayer.rubberband
    readonly property int groupBoxCount: _elementLayer.groupBoxCount
    readonly property int episodeBoxCount: _elementLayer.episodeBoxCount
    readonly property AbstractStructureElementUI editElementItem: _elementLayer.editElementItem
    readonly property AbstractStructureElementUI currentElementItem: _elementLayer.currentElementItem
    readonly property AbstractStructureElementUI draggedElementItem: _elementLayer.draggedElementItem

    signal editorRequest()
    signal zoomOneRequest()
    signal zoomOneToItemRequest(Item item)
    signal deleteElementRequest(StructureElement element)
    signal confirmDeleteElementRequest(StructureElement element)
    signal deleteElementsRequest(var elementList)
    signal selectionModeOffRequest()
    signal denyCanvasPreviewRequest()
    signal allowCanvasPreviewRequest()
    signal ensureItemVisibleRequest(Item item)
    signal ensureAreaVisibleRequest(rect area)

    function settleViewportRect(): void {
        _private.settledViewportRect = root.canvasScrollViewportRect
    }

    // The annotation a grip holds; the grip's type comes with the annotation layer.
    function annotationOf(grip: var): var {
        return grip ? grip.annotation : null
    }

    function selectAllElements(): void {
        _elementLayer.selectAllElements()
    }

    function layoutElementSelection(layout: int): void {
        _elementLayer.layoutElementSelection(layout)
    }

    function elementItemAt(index: int): AbstractStructureElementUI {
        return _elementLayer.elementItemAt(index)
    }

    // The card of the scene a drag carries, when that card sits in a stack; else null. A
    // platform drag names the scene in its data; a drag within the window carries only its
    // keys, and its source stands for the scene (a timeline entry for its scene).
    function stackedElementOf(drag: var): StructureElement {
        let id = drag.getDataAsString(Runtime.timelineViewSettings.dropAreaKey)
        if (id === "" && drag.source)
            id = Object.isOfType(drag.source, "ScreenplayElement") ? (drag.source.scene ? drag.source.scene.id : "")
                                                                   : (Object.isOfType(drag.source, "Scene") ? drag.source.id : "")
        if (id === "")
            return null
        const element = Quelda.document.structure.findElementBySceneID(id)
        return element && element.stackId !== "" ? element : null
    }

    // Takes the dropped card out of its stack and, a moment later, puts its top-left corner at
    // the drop point and makes it current.
    function unstackDroppedElement(element: StructureElement, x: real, y: real): void {
        const structure = Quelda.document.structure
        element.stackId = ""
        Runtime.execLater(element, 250, () => {
            if (!structure.forceBeatBoardLayout) {
                element.x = x
                element.y = y
            }
            structure.currentElementIndex = structure.indexOfElement(element)
            Quelda.document.screenplay.currentElementIndex = Quelda.document.screenplay.firstIndexOfScene(element.scene)
        })
    }

    width: widthBinder.get
    height: heightBinder.get
    scale: root.canvasScrollSuggestedScale
    transformOrigin: Item.TopLeft
    antialiasing: false
    tickDistance: Quelda.document.structure.canvasGridSize
    gridIsVisible: Runtime.structureCanvasSettings.showGrid && root.canvasScrollInteractive
    majorTickColor: Runtime.structureCanvasSettings.gridLineColor
    minorTickColor: App.Color.translucent(Runtime.structureCanvasSettings.gridLineColor, 0.5)
    tickColorOpacity: 0.25 * root.scale
    majorTickLineWidth: 2 * Quelda.app.devicePixelRatio
    minorTickLineWidth: 1 * Quelda.app.devicePixelRatio
    border.width: 2
    border.color: Runtime.structureCanvasSettings.gridLineColor
    backgroundColor: root.canvasScrollInteractive ? Runtime.colors.primary.c10.background
                                                  : App.Color.translucent(Runtime.colors.primary.c300.background, 0.75)

    Behavior on backgroundColor {
        enabled: Runtime.applicationSettings.enableAnimations

        ColorAnimation {
            duration: Runtime.stdAnimationDuration
        }
    }

    FocusTracker.objectName: "StructureCanvas"
    FocusTracker.window: Quelda.window
    FocusTracker.evaluationMethod: FocusTracker.StandardFocusEvaluation

    onCanvasScrollViewportRectChanged: Qt.callLater(root.settleViewportRect) // qmllint disable type
    onScaleChanged: _scaleSettleTimer.restart()
    Component.onCompleted: {
        root.settleViewportRect()
        _private.settledScale = root.scale
    }

    onScaleIsLessForEditChanged: {
        if (root.scaleIsLessForEdit)
            _tabSequence.releaseFocus()
    }

    QtObject {
        id: _private

        property rect settledViewportRect
        property real settledScale: 1
        // The least the canvas measures each way.
        readonly property real minimumSize: 120000
        // The part of the view that counts towards the items' bounding box: within the
        // canvas, less the margin the box adds around it. A view wider than the canvas (at
        // the widest zoom) or flush with its far edge would otherwise widen the box past
        // the canvas, the canvas would grow to hold it, and the widest zoom with it, at
        // every step out.
        readonly property rect viewportWithinCanvas: {
            const margin = _itemsBoundingBox.margin
            const limit = Qt.rect(0, 0, Math.max(root.width, _private.minimumSize) - margin,
                                  Math.max(root.height, _private.minimumSize) - margin)
            return GMath.intersectedRectangle(root.canvasScrollViewportRect, limit)
        }
    }

    Timer {
        id: _scaleSettleTimer

        interval: 300
        repeat: false
        onTriggered: _private.settledScale = root.scale
    }

    // The drop target of last resort for a dragged scene whose card sits in a stack; cards
    // and the element layer take the drags made onto them. A read-only document takes none.
    DropArea {
        id: _sceneDropArea

        anchors.fill: parent
        keys: [Runtime.timelineViewSettings.dropAreaKey]
        onEntered: drag => drag.accepted = !Quelda.document.readOnly && root.stackedElementOf(drag) !== null
        onDropped: drop => {
            const element = Quelda.document.readOnly ? null : root.stackedElementOf(drop)
            if (!element) {
                drop.accepted = false
                return
            }
            drop.acceptProposedAction()
            root.unstackDroppedElement(element, drop.x, drop.y)
        }
    }

    MouseArea {
        id: _focusMonitor

        anchors.fill: parent
        enabled: !root.hasFocus
        onClicked: root.forceActiveFocus()
    }

    // Beneath the layers, so that a right click on a card or annotation reaches its own menu
    // and only one on the bare canvas opens the canvas's.
    MouseArea {
        id: _rightButtonArea

        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        enabled: _elementLayer.editElementItem === null && !_elementLayer.selection.active
        onPressed: mouse => _canvasContextMenu.popupAt(mouse.x, mouse.y)
    }

    AnnotationLayer {
        id: _annotationLayer

        anchors.fill: parent
        canvasScale: root.scale
        canvasContextMenu: _canvasContextMenu.contentItem
        canvasScrollMoving: root.canvasScrollMoving
        canvasScrollFlicking: root.canvasScrollFlicking
        // The rectangle as it is, not a pass later: the layer's filter takes it on a pass of
        // its own, and with the settled one it would make containers for the rectangle of
        // the step before, after that step's frame, only to drop most of them a step later.
        canvasScrollViewportRect: root.canvasScrollViewportRect
        canvasItemsBoundingBox: _itemsBoundingBox
        opacity: _elementLayer.rubberband.selectionMode || _elementLayer.rubberband.selecting ? 0.1 : 1
        enabled: !root.interactiveCreationMode && _annotationLayer.opacity === 1

        Behavior on opacity {
            enabled: Runtime.applicationSettings.enableAnimations

            NumberAnimation {
                duration: Runtime.stdAnimationDuration
            }
        }

        onCanvasActiveFocusRequest: root.forceActiveFocus()
        onEnsureAreaVisibleRequest: area => root.ensureAreaVisibleRequest(area)
        // The property dock reads positions relative to the canvas items' bounding box.
        Component.onCompleted: AnnotationPropertyEditorDock.canvasItemsBoundingBox = _itemsBoundingBox
    }

    StructureElementLayer {
        id: _elementLayer

        anchors.fill: parent
        canvasScrollMoving: root.canvasScrollMoving
        canvasScrollFlicking: root.canvasScrollFlicking
        canvasScrollViewportRect: root.settledViewportRect
        canvasScale: root.scale
        canvasSettledScale: root.settledScale
        canvasTabSequence: _tabSequence
        canvasScrollViewport: root
        canvasHasActiveFocus: root.activeFocus
        canvasItemsBoundingBox: _itemsBoundingBox
        canvasPreviewIsUpdating: root.canvasPreviewUpdatingThumbnail
        canvasHasAnnotationGrip: _annotationLayer.grip !== null
        canvasScaleIsLessForEdit: root.scaleIsLessForEdit
        canvasInInteractiveCreationMode: root.interactiveCreationMode
        enabled: !root.interactiveCreationMode

        onEditorRequest: root.editorRequest()
        onZoomOneRequest: root.zoomOneRequest()
        onZoomOneToItemRequest: item => root.zoomOneToItemRequest(item)
        onDeleteElementRequest: element => root.deleteElementRequest(element)
        onConfirmDeleteElementRequest: element => root.confirmDeleteElementRequest(element)
        onDeleteElementsRequest: elementList => root.deleteElementsRequest(elementList)
        onSelectionModeOffRequest: root.selectionModeOffRequest()
        onDenyCanvasPreviewRequest: root.denyCanvasPreviewRequest()
        onAllowCanvasPreviewRequest: root.allowCanvasPreviewRequest()
        onEnsureItemVisibleRequest: item => root.ensureItemVisibleRequest(item)
        onCanvasActiveFocusRequest: root.forceActiveFocus()
        onResetAnnotationGripRequest: _annotationLayer.resetGrip()
        onRectangleAnnotationRequest: (x, y, w, h) => _annotationLayer.dropRectangleAnnotation(x, y, w, h)
        onEditElementItemChanged: {
            if (_elementLayer.editElementItem)
                _annotationLayer.resetGrip()
        }
    }

    Loader {
        id: _createItemHandler

        anchors.fill: parent
        active: root.createItemMode !== ""
        visible: _createItemHandler.active
        enabled: _createItemHandler.active
        sourceComponent: root.createItemMode === "element" ? elementCreationMouseArea : annotationCreationMouseArea
        onActiveChanged: {
            if (_createItemHandler.active)
                _annotationLayer.resetGrip()
        }
    }

    StructureCanvasContextMenu {
        id: _canvasContextMenu

        coloredSceneColor: root.newSceneColor
        availableAnnotationKeys: _annotationLayer.availableAnnotationKeys
        onVisibleChanged: {
            if (_canvasContextMenu.visible)
                _annotationLayer.resetGrip()
        }
        onCreateElementRequest: (x, y, sceneColor) => _elementLayer.createElement(x, y, sceneColor)
        onCreateAnnotationRequest: (x, y, type) => _annotationLayer.createAnnotation(type, x, y)
    }

    // Once a new scene has its card, the card takes the keyboard.
    ActionHandler {
        action: ActionHub.screenplayOperations.find("newScene")
        enabled: Quelda.document.structure.canvasUIMode === Structure.IndexCardUI && root.hasFocus
        onTriggered: {
            const item = root.elementItemAt(Quelda.document.structure.currentElementIndex)
            if (item)
                item.forceActiveFocus()
        }
    }

    TabSequenceManager {
        id: _tabSequence

        wrapAround: true
    }

    BoundingBoxEvaluator {
        id: _itemsBoundingBox

        margin: 50
        initialRect: root.viewportInBoundingBox
                     ? GMath.uniteRectangles(Quelda.document.structure.annotationsBoundingBox, _private.viewportWithinCanvas)
                     : Quelda.document.structure.annotationsBoundingBox
        // Shows and hides every card and box in one pass per zoom or pan step.
        viewportRect: root.settledViewportRect
        // A step that brings most of the cards into view at once (the widest zoom) shows
        // them over a few frames instead of in one long one.
        revealLimit: 40
    }

    DelayedProperty {
        id: widthBinder

        objectName: "canvasWidthBinder"
        set: Math.max(Math.ceil(_itemsBoundingBox.right / 100) * 100, _private.minimumSize)
        initial: 1000
        onGetChanged: Quelda.document.structure.canvasWidth = widthBinder.get
    }

    DelayedProperty {
        id: heightBinder

        objectName: "canvasHeightBinder"
        set: Math.max(Math.ceil(_itemsBoundingBox.bottom / 100) * 100, _private.minimumSize)
        initial: 1000
        onGetChanged: Quelda.document.structure.canvasHeight = heightBinder.get
    }

    Component {
        id: elementCreationMouseArea

        CreateStructureElementMouseArea {
            id: elementArea

            // The loader, and the canvas around it.
            readonly property StructureCanvas canvas: (elementArea.parent?.parent ?? null) as StructureCanvas

            scale: elementArea.canvas?.scale ?? 1
            sceneColor: elementArea.canvas?.newSceneColor ?? "white"
            onDone: elementArea.canvas.createItemMode = ""
            onCreateElementRequest: (x, y, sceneColor) => elementArea.canvas.elementLayer.createElement(x, y, sceneColor)
        }
    }

    Component {
        id: annotationCreationMouseArea

        CreateAnnotationMouseArea {
            id: annotationArea

            // The loader, and the canvas around it.
            readonly property StructureCanvas canvas: (annotationArea.parent?.parent ?? null) as StructureCanvas

            scale: annotationArea.canvas?.scale ?? 1
            annotationType: annotationArea.canvas?.createItemMode ?? ""
            onDone: annotationArea.canvas.createItemMode = ""
            onCreateAnnotationRequest: (x, y, type) => annotationArea.canvas.annotationLayer.createAnnotation(type, x, y)
        }
    }
}
