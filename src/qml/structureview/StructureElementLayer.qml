import QtQuick
import Quelda.App

// The cards of the canvas, one per structure element, and everything that belongs to them:
// episode and group boxes, connectors, stack tabs, the current card's shadow, the rubber
// band and the card selection. The boxes are evaluated again 250 ms after the model settles.
Item {
    id: root

    property bool canvasScrollMoving: false
    property bool canvasScrollFlicking: false
    property bool canvasHasActiveFocus: false
    property bool canvasHasAnnotationGrip: false
    property bool canvasPreviewIsUpdating: false
    property bool canvasScaleIsLessForEdit: false
    property bool canvasInInteractiveCreationMode: false
    property rect canvasScrollViewportRect
    property real canvasScale: 1
    // The zoom once it has settled; see StructureCanvas.settledScale.
    property real canvasSettledScale: 1
    property Item canvasScrollViewport: null
    property TabSequenceManager canvasTabSequence: null
    property BoundingBoxEvaluator canvasItemsBoundingBox: null

    readonly property alias selection: _selection
    readonly property alias rubberband: _rubberband
    property alias rubberbandSelectionMode: _rubberband.selectionMode
    readonly property bool rubberbandActive: _rubberband.active
    readonly property bool rubberbandSelecting: _rubberband.selecting
    readonly property var groupBoxes: _private.groupBoxes
    readonly property var episodeBoxes: _private.episodeBoxes
    readonly property int groupBoxCount: root.groupBoxes ? root.groupBoxes.length : 0
    readonly property int episodeBoxCount: root.episodeBoxes ? root.episodeBoxes.length : 0
    readonly property int elementItemCount: cards.count
    // Taken over one pass after the current index or the cards change.
    readonly property AbstractStructureElementUI currentElementItem: (_currentItem.get ?? null) as AbstractStructureElementUI
    property AbstractStructureElementUI editElementItem: null
    property AbstractStructureElementUI draggedElementItem: null
    // True while a group box is dragged: the boxes are then kept as they are.
    property bool groupsBeingMoved: false
    property string groupCategory: Quelda.document.structure.preferredGroupCategory

    signal zoomOneRequest()
    signal editorRequest()
    signal deleteElementsRequest(var elementList)
    signal deleteElementRequest(StructureElement element)
    // Delete element once the user agrees.
    signal confirmDeleteElementRequest(StructureElement element)
    signal zoomOneToItemRequest(Item item)
    signal selectionModeOffRequest()
    signal canvasActiveFocusRequest()
    signal denyCanvasPreviewRequest()
    signal allowCanvasPreviewRequest()
    signal resetAnnotationGripRequest()
    signal ensureItemVisibleRequest(Item item)
    signal rectangleAnnotationRequest(real x, real y, real w, real h)

    // A new card at (x, y), never left of 130 or above 50; null on a read-only document.
    function createElement(x: real, y: real, color: var): StructureElement {
        if (Quelda.document.readOnly)
            return null
        const structure = Quelda.document.structure
        const element = _newElement.createObject(structure, {
            "x": Math.max(structure.snapToGrid(x), 130),
            "y": Math.max(structure.snapToGrid(y), 50)
        }) as StructureElement
        if (!element)
            return null
        const scene = element.scene
        // A clear tint turns a colour name into a colour, which 6.4 cannot write from a var.
        scene.color = Qt.tint(color, "transparent")
        structure.addElement(element)
        structure.currentElementIndex = structure.elementCount - 1
        root.editorRequest()
        root.canvasActiveFocusRequest()
        scene.undoRedoEnabled = true
        return element
    }

    function selectAllElements(): void {
        _selection.clear()
        const box = root.canvasItemsBoundingBox ? root.canvasItemsBoundingBox.boundingBox : Qt.rect(0, 0, 0, 0)
        _selection.init(cards, box, true)
    }

    function layoutElementSelection(layout: int): void {
        _selection.layout(layout)
    }

    // A card that stops editing or dragging clears only its own entry.
    function follow(card: Item, property: string, on: bool): void {
        if (on)
            root[property] = card
        else if (root[property] === card)
            root[property] = null
    }

    // Both kinds of card follow the canvas and send the same requests.
    function connectCard(card: var): void {
        card.canvasScrollMoving = Qt.binding(() => root.canvasScrollMoving)
        card.canvasScrollFlicking = Qt.binding(() => root.canvasScrollFlicking)
        card.canvasScaleIsLessForEdit = Qt.binding(() => root.canvasScaleIsLessForEdit)
        card.canvasScrollViewport = Qt.binding(() => root.canvasScrollViewport)
        card.canvasTabSequence = Qt.binding(() => root.canvasTabSequence)
        card.canvasItemsBoundingBox = Qt.binding(() => root.canvasItemsBoundingBox)
        card.placedOnCanvas = true
        card.isEditingChanged.connect(() => root.follow(card, "editElementItem", card.isEditing))
        card.isBeingDraggedChanged.connect(() => root.follow(card, "draggedElementItem", card.isBeingDragged))
        card.editorRequest.connect(root.editorRequest)
        card.resetAnnotationGripRequest.connect(root.resetAnnotationGripRequest)
        card.zoomOneToItemRequest.connect(root.zoomOneToItemRequest)
        card.deleteElementRequest.connect(root.deleteElementRequest)
        card.canvasActiveFocusRequest.connect(root.canvasActiveFocusRequest)
        card.requestContextMenu.connect(element => {
            _elementContextMenu.element = element
            _elementContextMenu.popup()
        })
    }

    function elementItemAt(index: int): AbstractStructureElementUI {
        return index >= 0 && index < cards.count ? cards.itemAt(index) as AbstractStructureElementUI : null
    }

    function showCardKind(): void {
        const kind = Quelda.document.structure.canvasUIMode === Structure.IndexCardUI ? indexCard : synopsisBox
        if (cards.delegate === kind)
            return
        cards.model = null
        cards.delegate = kind
        cards.model = Qt.binding(() => Quelda.document.loading ? null : Quelda.document.structure.elementsModel)
    }

    function evaluateBoxes(): void {
        if (root.groupsBeingMoved)
            return
        const boxes = Quelda.document.structure.evaluateEpisodeAndGroupBoxes(Quelda.document.screenplay, root.groupCategory)
        _private.groupBoxes = boxes.groupBoxes
        _private.episodeBoxes = boxes.episodeBoxes
    }

    // A scene dropped on empty canvas leaves its stack.
    function dropOnCanvas(drop: var): void {
        const source = drop.source
        const scene = Object.typeOf(source) === "ScreenplayElement" ? source.scene : source
        // A read-only document is never saved: the change would be lost.
        if (Quelda.document.readOnly || !scene) {
            drop.accept(Qt.IgnoreAction)
            return
        }
        if (Quelda.document.screenplay.firstIndexOfScene(scene) < 0) {
            MessageBox.information("", "Scenes must be added to the timeline before they can be stacked.", null)
            drop.accept(Qt.IgnoreAction)
            return
        }
        const element = Quelda.document.structure.findElementBySceneID(scene.id)
        if (!element) {
            drop.accept(Qt.IgnoreAction)
            return
        }
        element.unstack()
        drop.acceptProposedAction()
    }

    Component.onCompleted: Runtime.execLater(root, 250, root.evaluateBoxes)
    onGroupCategoryChanged: Runtime.execLater(root, 250, root.evaluateBoxes)
    onCanvasScrollViewportRectChanged: _filler.held = true
    onCanvasScaleChanged: _filler.held = true

    Connections {
        target: Quelda.document.structure

        function onCanvasUIModeChanged(): void {
            root.showCardKind()
        }
    }

    Connections {
        target: Quelda.document

        function onStructureChanged(): void {
            root.showCardKind()
        }
    }

    QtObject {
        id: _private

        property var groupBoxes: []
        property var episodeBoxes: []

        // Picks the shown cards in boundary; cards that came into view a moment ago and wait
        // for their turn to be shown count too.
        function selectShownIn(boundary: var): void {
            if (root.canvasItemsBoundingBox)
                root.canvasItemsBoundingBox.revealAllHeldItems()
            _selection.init(cards, boundary, false)
        }
    }

    TrackerPack {
        delay: 250
        onTracked: root.evaluateBoxes()

        TrackProperty {
            target: cards
            property: "count"
        }

        TrackSignal {
            target: Quelda.document.screenplay
            signal: "elementsChanged()"
        }

        TrackSignal {
            target: Quelda.document.screenplay
            signal: "breakTitleChanged()"
        }

        TrackSignal {
            target: Quelda.document.screenplay
            signal: "elementSceneGroupsChanged(ScreenplayElement*)"
        }

        TrackSignal {
            target: Quelda.document.screenplay
            signal: "episodeCountChanged()"
        }

        TrackSignal {
            target: Quelda.document
            signal: "loadingChanged()"
        }

        TrackSignal {
            target: Quelda.document.structure
            signal: "structureChanged()"
        }
    }

    ActiveStructureElementBackdrop {
        id: backdrop

        objectName: "currentCardShadow"
        currentElementItem: root.currentElementItem
        enabled: !Quelda.document.readOnly
        visible: backdrop.currentElementItem !== null && backdrop.currentElementItem.visible
        opacity: root.canvasHasActiveFocus && !_selection.active ? 1 : 0.25
    }

    // The boxes, connectors and tabs read the layer's own ids; the 6.4 linter follows no ids into them.
    // qmllint disable unqualified
    Repeater {
        id: _episodeBoxes

        model: root.episodeBoxes

        StructureCanvasEpisodeBox {
            id: episodeBoxDelegate

            required property var modelData
            required property int index

            episodeBox: episodeBoxDelegate.modelData
            episodeBoxIndex: episodeBoxDelegate.index
            episodeBoxCount: root.episodeBoxCount
            canvasScrollViewport: root.canvasScrollViewport
            canvasScrollViewportRect: root.canvasScrollViewportRect
            canvasItemsBoundingBox: root.canvasItemsBoundingBox
            enabled: !root.canvasInInteractiveCreationMode && !backdrop.visible && !root.canvasHasAnnotationGrip
        }
    }

    Repeater {
        id: _groupBoxes

        model: root.groupBoxes

        StructureCanvasGroupBox {
            id: groupBoxDelegate

            required property var modelData
            required property int index

            groupBox: groupBoxDelegate.modelData
            groupBoxIndex: groupBoxDelegate.index
            groupBoxCount: root.groupBoxCount
            elementItems: cards
            canvasScrollViewport: root.canvasScrollViewport
            canvasScrollViewportRect: root.canvasScrollViewportRect
            canvasItemsBoundingBox: root.canvasItemsBoundingBox
            enabled: !root.canvasInInteractiveCreationMode && !root.canvasHasAnnotationGrip
            // The boxes are kept as they are while one of them is dragged.
            onDraggingChanged: root.groupsBeingMoved = groupBoxDelegate.dragging
            onSetSelectionRequest: items => _selection.set(items)
            onClearSelectionRequest: _selection.clear()
        }
    }

    Repeater {
        id: _connectors

        model: Quelda.document.loading ? null : Quelda.document.structureElementConnectors

        StructureElementConnectorDelegate {
            id: connector

            required property StructureElement connectorFromElement
            required property StructureElement connectorToElement
            required property string connectorLabel

            fromElement: connector.connectorFromElement
            toElement: connector.connectorToElement
            labelText: connector.connectorLabel
            canvasScale: root.canvasScale
            settledCanvasScale: root.canvasSettledScale
            canvasScrollViewport: root.canvasScrollViewport
            canvasItemsBoundingBox: root.canvasItemsBoundingBox
            labelVisible: !root.canvasPreviewIsUpdating
        }
    }

    // While a card is edited a click on empty canvas, a box or a connector ends the edit.
    MouseArea {
        id: _finishEditingMouseArea

        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        enabled: root.editElementItem !== null
        onClicked: {
            if (root.editElementItem)
                root.editElementItem.finishEditingRequest()
        }
    }

    Repeater {
        id: _stackTabBars

        model: Quelda.document.loading ? null : Quelda.document.structure.elementStacks

        StructureElementStackTabBar {
            id: stackTabBar

            required property StructureElementStack objectItem

            elementStack: stackTabBar.objectItem
            canvasScrollViewport: root.canvasScrollViewport
            canvasScrollViewportRect: root.canvasScrollViewportRect
            canvasItemsBoundingBox: root.canvasItemsBoundingBox
        }
    }
    // qmllint enable unqualified

    DropArea {
        id: _catchAllDropArea

        anchors.fill: parent
        keys: [Runtime.timelineViewSettings.dropAreaKey]
        onDropped: drop => root.dropOnCanvas(drop)
    }

    // The delegate changes with the model detached: a repeater given a new delegate makes
    // every card for it and then makes them all again.
    Repeater {
        id: cards

        objectName: "elementItems"

        onItemAdded: (index, item) => {
            root.connectCard(item)
            _filler.begin()
        }
        Component.onCompleted: root.showCardKind()
    }

    // Cards out of view are made without their text, which the first frame does not need; right
    // after it the cards are filled in on the ticks of a repeating timer, so that frames run
    // between the batches. While the view pans or zooms a tick fills cards for 5 ms at most, so as not to
    // slow those frames down (cards coming into view build their text themselves); otherwise it
    // fills them for up to 12 ms.
    Timer {
        id: _filler

        property int next: 0
        property bool held: false

        function begin(): void {
            _filler.next = 0
            _filler.restart()
        }

        interval: 16
        repeat: true
        onTriggered: {
            const until = Date.now() + (_filler.held ? 5 : 12)
            _filler.held = false
            do {
                const card = cards.itemAt(_filler.next) as AbstractStructureElementUI
                if (card)
                    card.fillIn = true
                _filler.next++
            } while (_filler.next < cards.count && Date.now() < until)
            if (_filler.next >= cards.count)
                _filler.stop()
        }
    }

    RubberBand {
        id: _rubberband

        anchors.fill: parent
        z: _rubberband.active ? 1000 : -1

        onTryStart: {
            root.forceActiveFocus()
            _rubberband.active = true
        }
        onSelect: rectangle => {
            _private.selectShownIn(rectangle)
            root.selectionModeOffRequest()
        }
    }

    // The cards picked by the rubber band, Select All, a group box or a layout.
    StructureElementsSelection {
        id: _selection

        objectName: "cardSelection"

        onZoomOneRequest: root.zoomOneRequest()
        onDeleteElementsRequest: elementList => root.deleteElementsRequest(elementList)
        onDenyCanvasPreviewRequest: root.denyCanvasPreviewRequest()
        onAllowCanvasPreviewRequest: root.allowCanvasPreviewRequest()
        onEnsureItemVisibleRequest: item => root.ensureItemVisibleRequest(item)
        onRectangleAnnotationRequest: (x, y, w, h) => root.rectangleAnnotationRequest(x, y, w, h)
        onInitiateSelectionInBoundaryRequest: boundary => _private.selectShownIn(boundary)
    }

    // The card's own menu, shared by all cards.
    StructureElementContextMenu {
        id: _elementContextMenu

        onRefitSelectionRequest: Runtime.execLater(_selection, 250, _selection.refit)
        onEnsureItemVisibleRequest: item => root.ensureItemVisibleRequest(item)
        onConfirmDeleteElementRequest: element => root.confirmDeleteElementRequest(element)
    }

    DelayedProperty {
        id: _currentItem

        set: cards.count > Quelda.document.structure.currentElementIndex
             ? root.elementItemAt(Quelda.document.structure.currentElementIndex) : null
        initial: null
        delay: 0
        onGetChanged: {
            if (_currentItem.get)
                root.ensureItemVisibleRequest(_currentItem.get as Item)
        }
    }

    Component {
        id: _newElement

        StructureElement {
            objectName: "newElement"
            scene: Scene {
                title: Quelda.document.structure.canvasUIMode === Structure.IndexCardUI ? "" : "New Scene"
                heading.locationType: "INT"
                heading.location: "SOMEWHERE"
                heading.moment: "DAY"
            }

            Component.onCompleted: {
                scene.undoRedoEnabled = true
                Quelda.document.structure.forceBeatBoardLayout = false
            }
        }
    }

    Component {
        id: indexCard

        StructureElementIndexCard { }
    }

    Component {
        id: synopsisBox

        StructureElementSynopsisBox { }
    }
}
