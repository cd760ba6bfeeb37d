import QtQuick
import QtQuick.Controls
import Quelda.App

// The zoomable, pannable viewport of the structure canvas. It sets the zoom limits from the
// cards' extent, locks panning while cards are edited, dragged or selected, turns the
// canvas's requests into zooms and pans, removes cards outside the undo history, starts the
// click-to-place modes and settles the first zoom and position 250 ms after it is made.
ScrollArea {
    id: root

    required property bool canvasPreviewUpdatingThumbnail
    required property bool canvasPreviewInteracting

    property alias newSceneColor: _canvas.newSceneColor
    // The part of the canvas in view, in canvas coordinates.
    readonly property rect viewportRect: {
        const s = _canvas.scale
        return Qt.rect(root.visibleArea.xPosition * root.contentWidth / s, root.visibleArea.yPosition * root.contentHeight / s,
                       root.visibleArea.widthRatio * root.contentWidth / s, root.visibleArea.heightRatio * root.contentHeight / s)
    }

    readonly property alias canvas: _canvas
    readonly property var selection: _canvas.selection
    readonly property RubberBand rubberband: _canvas.rubberband
    readonly property real canvasScale: _canvas.scale
    readonly property TabSequenceManager tabSequence: _canvas.tabSequence
    readonly property StructureElementLayer elementLayer: _canvas.elementLayer
    readonly property string groupCategory: _canvas.groupCategory
    readonly property Item annotationGrip: _canvas.annotationGrip
    readonly property AnnotationLayer annotationLayer: _canvas.annotationLayer
    readonly property AbstractStructureElementUI editElementItem: _canvas.editElementItem
    readonly property BoundingBoxEvaluator itemsBoundingBox: _canvas.itemsBoundingBox
    readonly property var currentAnnotation: _canvas.currentAnnotation
    readonly property AbstractStructureElementUI currentElementItem: _canvas.currentElementItem
    readonly property AbstractStructureElementUI draggedElementItem: _canvas.draggedElementItem
    readonly property int canvasGroupBoxCount: _canvas.groupBoxCount
    readonly property int canvasEpisodeBoxCount: _canvas.episodeBoxCount
    readonly property bool interactiveCreationMode: _canvas.interactiveCreationMode
    readonly property var availableAnnotationKeys: _canvas.availableAnnotationKeys
    readonly property alias releaseFocusAction: _releaseFocusAction
    // Whether the keyboard is in text, a field's or the scene's: keys typed there are the
    // text's, never the canvas's.
    readonly property bool keyboardInText: {
        const item = root.Window.activeFocusItem
        return Object.isOfType(item, "QQuickTextInput") || Object.isOfType(item, "QQuickTextEdit")
    }
    // The canvas has taken its size from the cards and the content follows it. The canvas
    // grows in steps (binders, then its size, then the content size); a position set before
    // the last one is clamped to the smaller canvas.
    readonly property bool canvasSized: _canvas.sizeSettled && root.contentWidth === _canvas.width * _canvas.scale
                                        && root.contentHeight === _canvas.height * _canvas.scale
    // Initialised, waiting for the canvas's size to settle the first zoom and position.
    readonly property bool firstViewPending: _private.settlePending
    // What holds the canvas still: "card" (a card is edited or dragged), "selection" (cards
    // are selected or a rubber band is drawn), "preview" (the preview's rectangle is held), or
    // "" when it may be panned and zoomed.
    readonly property string lockedBy: {
        if (_canvas.editElementItem !== null || _canvas.draggedElementItem !== null)
            return "card"
        if (_canvas.rubberband.active || _canvas.selection.active)
            return "selection"
        return root.canvasPreviewInteracting ? "preview" : ""
    }

    signal editorRequest()
    signal releaseEditorRequest()
    signal selectionModeOffRequest()
    signal denyCanvasPreviewRequest()
    signal allowCanvasPreviewRequest()

    // sceneColor: a colour, or its name. A clear tint turns a name into a colour: in 6.4 a
    // name held in a var cannot be written to a colour property.
    function createNewScene(sceneColor: var): void {
        _canvas.newSceneColor = Qt.tint(sceneColor, "transparent")
        _canvas.createItemMode = "element"
    }

    function createNewAnnotation(annotationType: string): void {
        _canvas.newSceneColor = "white"
        _canvas.createItemMode = annotationType
    }

    function switchGroupCategory(groupCategory: string): void {
        Quelda.document.structure.preferredGroupCategory = groupCategory
    }

    function selectAllElements(): void {
        _canvas.selectAllElements()
    }

    function layoutElementSelection(layout: int): void {
        _canvas.layoutElementSelection(layout)
    }

    // An index card asks for itself; otherwise the question is asked here, since a scene is
    // lost for good once its card goes.
    function confirmAndDeleteElement(element: StructureElement): void {
        if (!element || Quelda.document.readOnly)
            return
        const item = element.follow as StructureElementIndexCard
        if (Quelda.document.structure.canvasUIMode === Structure.IndexCardUI && item) {
            item.confirmAndDeleteSelf()
            return
        }
        MessageBox.question("Delete Confirmation", "Are you sure you want to delete the selected scene?", ["Yes", "No"],
                            answer => {
            if (answer === "Yes")
                root.deleteElement(element)
        })
    }

    // Removes cards, and the scenes on them, outside the undo history.
    function deleteElement(element: StructureElement): void {
        if (element)
            root.deleteElements([element])
    }

    function deleteElements(elementList: var): void {
        if (!elementList || elementList.length === 0 || Quelda.document.readOnly)
            return
        const stack = UndoHub.active
        root.releaseEditorRequest()
        if (stack)
            stack.active = false
        Quelda.document.structure.removeElements(elementList)
        if (stack)
            stack.active = true
        root.editorRequest()
    }

    function enablePanAndZoomAnimation(delay: var): void {
        if (root.animatePanAndZoom)
            return
        if (delay === undefined || delay === null)
            root.animatePanAndZoom = true
        else
            Runtime.execLater(root, delay, () => root.animatePanAndZoom = true)
    }

    // Pans to the middle of the cards at the current zoom.
    function zoomOneMiddleArea(): void {
        const evaluator = _canvas.itemsBoundingBox
        const box = evaluator.boundingBox
        let area
        if (evaluator.itemCount > 0 && box.width < root.width && box.height < root.height)
            area = box
        else if (evaluator.itemCount > 0)
            area = Qt.rect(box.x + box.width / 2 - root.width / 4, box.y + box.height / 2 - root.height / 4,
                           root.width / 2, root.height / 2)
        else
            area = Qt.rect((_canvas.width - root.width) / 2, (_canvas.height - root.height) / 2, root.width, root.height)
        root.ensureAreaVisible(area, null, null)
    }

    // Zoom 100 % with the item in the middle of the view, or as near as keeps the view
    // inside the cards' extent.
    function zoomOneToItem(item: Item): void {
        if (!item)
            return
        const around = Qt.rect(item.x, item.y, item.width, item.height)
        root.zoomFit(GMath.querySubRectangle(_canvas.itemsBoundingBox.boundingBox, around, Qt.size(root.width, root.height)))
    }

    function zoomOneToCurrentItem(): void {
        let item = _canvas.currentElementItem
        if (!item)
            item = _canvas.elementItemAt(Quelda.document.structure.currentElementIndex)
        if (item)
            root.zoomOneToItem(item)
        else
            root.zoomOneMiddleArea()
    }

    // The cards and annotations with the evaluator's margin around them, wherever the view
    // is: a fit of the items together with the area in view would shrink at every press.
    function itemsExtent(): rect {
        const evaluator = _canvas.itemsBoundingBox
        const margin = evaluator.margin
        const annotations = Quelda.document.structure.annotationsBoundingBox
        if (annotations.width <= 0 || annotations.height <= 0)
            return evaluator.tightBoundingBox
        return GMath.uniteRectangles(evaluator.tightBoundingBox,
                                     GMath.adjustRectangle(annotations, -margin, -margin, margin, margin))
    }

    // Fits every item into the view; asked before the first view has settled, the fit is that
    // first view.
    function zoomFitItems(): void {
        if (!_private.settled) {
            _private.fitPending = true
            return
        }
        root.zoomFit(root.itemsExtent())
    }

    function initialize(): void {
        const structure = Quelda.document.structure
        if (structure.forceBeatBoardLayout)
            structure.placeElementsInBeatBoardLayout(Quelda.document.screenplay)
        _canvas.itemsBoundingBox.markPreviewDirty()
        _canvas.itemsBoundingBox.recomputeBoundingBox()
        if (root.canvasSized)
            root.settleFirstView()
        else
            _private.settlePending = true
    }

    function settleFirstViewIfPending(): void {
        if (_private.settlePending && root.canvasSized)
            root.settleFirstView()
    }

    // The first zoom and position, once the canvas has its size. The view's rectangle joins
    // the items' bounding box only afterwards.
    function settleFirstView(): void {
        _private.settlePending = false
        _private.settled = true
        _canvas.itemsBoundingBox.recomputeBoundingBox()
        if (_private.fitPending) {
            _private.fitPending = false
            root.zoomFit(root.itemsExtent())
        } else {
            root.zoomOneToCurrentItem()
        }
        _canvas.viewportInBoundingBox = true
        root.animatePanAndZoom = true
        // No card is left in editing when the view opens.
        if (FocusInspector.hasFocus(root) && Quelda.window && Quelda.window.activeFocusItem)
            Quelda.window.activeFocusItem.focus = false
    }

    clip: true
    contentWidth: _canvas.width * _canvas.scale
    contentHeight: _canvas.height * _canvas.scale
    initialContentWidth: _canvas.width
    initialContentHeight: _canvas.height
    interactive: root.lockedBy === ""
    minimumScale: {
        const evaluator = _canvas.itemsBoundingBox
        if (evaluator.itemCount <= 0 || evaluator.width <= 0 || evaluator.height <= 0)
            return 0.25
        return Math.min(0.25, root.width / evaluator.width, root.height / evaluator.height)
    }
    zoomOnScroll: Runtime.workspaceSettings.mouseWheelZoomsInStructureCanvas
    animatePanAndZoom: false
    showScrollBars: Quelda.document.structure.elementCount >= 1

    // A pan or zoom step, by whatever means, holds back the vault's copy of the document.
    onViewportRectChanged: Quelda.vault.postponeSave()
    // Zooming sets the content size itself; a canvas that grows afterwards is followed here.
    onInitialContentWidthChanged: root.contentWidth = root.initialContentWidth * _canvas.scale
    onInitialContentHeightChanged: root.contentHeight = root.initialContentHeight * _canvas.scale
    // A turn later: whoever else waits for the size (the view's first position) comes first.
    onCanvasSizedChanged: {
        if (root.canvasSized && _private.settlePending)
            Qt.callLater(root.settleFirstViewIfPending) // qmllint disable type
    }

    Component.onCompleted: Runtime.execLater(root, Runtime.stdAnimationDuration, () => root.initialize())

    // The canvas hangs on the area itself, in front of the empty content item and beneath
    // the scroll bars, and follows the scroll position instead of riding on the moving
    // content item: a zoom step then changes one transform (position and scale together)
    // instead of two nested ones, and the renderer walks the nodes in view once per step
    // instead of twice.
    StructureCanvas {
        id: _canvas

        parent: root
        x: -root.contentX
        y: -root.contentY
        canvasScrollMoving: root.moving
        canvasScrollFlicking: root.flicking
        canvasScrollHeight: root.height
        canvasScrollInteractive: root.interactive
        canvasScrollViewportRect: root.viewportRect
        canvasScrollSuggestedScale: root.suggestedScale
        canvasPreviewUpdatingThumbnail: root.canvasPreviewUpdatingThumbnail

        viewportInBoundingBox: false

        onZoomOneRequest: root.zoomOneToCurrentItem()
        onZoomOneToItemRequest: item => root.zoomOneToItem(item)
        onEnsureItemVisibleRequest: item => root.ensureItemVisible(item)
        onEnsureAreaVisibleRequest: area => root.ensureAreaVisible(area, root.suggestedScale, 0)
        // Requests of one kind within one turn collapse into the last.
        onDeleteElementRequest: element => Qt.callLater(root.deleteElement, element) // qmllint disable type
        onDeleteElementsRequest: elementList => Qt.callLater(root.deleteElements, elementList) // qmllint disable type
        onConfirmDeleteElementRequest: element => root.confirmAndDeleteElement(element)
        onEditorRequest: root.editorRequest()
        onSelectionModeOffRequest: root.selectionModeOffRequest()
        onDenyCanvasPreviewRequest: root.denyCanvasPreviewRequest()
        onAllowCanvasPreviewRequest: root.allowCanvasPreviewRequest()

        onScaleIsLessForEditChanged: {
            if (_canvas.scaleIsLessForEdit && _releaseFocusAction.enabled)
                _releaseFocusAction.trigger()
        }
        onEditElementItemChanged: {
            if (!_canvas.editElementItem || !_canvas.scaleIsLessForEdit
                    || !Runtime.structureCanvasSettings.zoomOneDuringEditFocus)
                return
            Runtime.execLater(root, 500, () => {
                if (_canvas.editElementItem)
                    root.zoomOneToItem(_canvas.editElementItem)
            })
        }
    }

    QtObject {
        id: _private

        property bool settlePending: false
        property bool settled: false
        // Zoom Fit was asked for before the first view settled.
        property bool fitPending: false
    }

    // Escape ends the editing of a card, which unlocks the canvas.
    Action {
        id: _releaseFocusAction

        shortcut: Gui.shortcut(Qt.Key_Escape)
        enabled: _canvas.editElementItem !== null
        onTriggered: {
            if (_canvas.editElementItem)
                _canvas.editElementItem.focus = false
        }
    }

    // Escape releases the selected cards too, as a press outside them does, unless the keyboard
    // is in text; popups and dialogs take their Escape first. Placing an item and a gripped
    // annotation end on the press itself, which a shortcut would take from them.
    Action {
        shortcut: Gui.shortcut(Qt.Key_Escape)
        enabled: _canvas.editElementItem === null && _canvas.selection.active && !root.keyboardInText
                 && !_canvas.interactiveCreationMode && _canvas.annotationGrip === null
        onTriggered: _canvas.selection.clear()
    }
}
