import QtQuick
import Quelda.App

// The annotations of the canvas: one delegate per annotation, at most one of them gripped,
// and the functions that create them. Above 100 annotations only those meeting the visible
// area get delegates.
Item {
    id: root

    required property real canvasScale
    required property Item canvasContextMenu
    required property bool canvasScrollMoving
    required property bool canvasScrollFlicking
    required property rect canvasScrollViewportRect
    required property BoundingBoxEvaluator canvasItemsBoundingBox

    readonly property AnnotationGrip grip: _gripLoader.item as AnnotationGrip
    readonly property var availableAnnotationKeys: AnnotationFactory.keys
    // Whether only the annotations in view have delegates.
    readonly property alias viewportFiltered: _filterModel.enabled

    signal canvasActiveFocusRequest()
    signal ensureAreaVisibleRequest(rect area)
    signal canvasScaleSettled()

    // A kind's annotation around (x, y) in canvas units, added to the structure.
    function createAnnotation(type: string, x: real, y: real): Annotation {
        if (Quelda.document.readOnly)
            return null
        return AnnotationFactory.create(type, x, y, root)
    }

    function dropRectangleAnnotation(x: real, y: real, w: real, h: real): Annotation {
        const annotation = root.createAnnotation("rectangle", x, y)
        if (annotation)
            annotation.place(x, y, w, h)
        return annotation
    }

    function dropImageAnnotation(x: real, y: real, imagePath: string): Annotation {
        const annotation = root.createAnnotation("image", x, y)
        if (!annotation)
            return null
        const name = annotation.addImage(imagePath)
        if (name !== "")
            annotation.setAttribute("image", name)
        return annotation
    }

    function snapAnnotationToGrid(annotation: Annotation): void {
        if (!annotation)
            return
        const structure = Quelda.document.structure
        const geometry = annotation.geometry
        annotation.geometry = Qt.rect(structure.snapToGrid(geometry.x), structure.snapToGrid(geometry.y),
                                      structure.snapToGrid(geometry.width), structure.snapToGrid(geometry.height))
    }

    function resetGrip(): void {
        root.snapAnnotationToGrid(_gripLoader.annotation)
        _gripLoader.annotation = null
        _gripLoader.annotationItem = null
    }

    // Whether a new container leaves its delegate to the builder (see below).
    function deferBuild(): bool {
        if (!_filterModel.enabled)
            return false
        if (!_builder.running)
            _builder.start()
        return true
    }

    onCanvasScaleChanged: _zoomSettleTimer.restart()

    MouseArea {
        objectName: "annotationLayerBackground"
        anchors.fill: parent
        enabled: _gripLoader.active
        acceptedButtons: Qt.LeftButton
        onClicked: root.resetGrip()
    }

    StructureCanvasViewportFilterModel {
        id: _filterModel

        type: StructureCanvasViewportFilterModel.AnnotationType
        structure: Quelda.document.structure
        viewportRect: root.canvasScrollViewportRect
        filterStrategy: StructureCanvasViewportFilterModel.IntersectsStrategy
        computeStrategy: StructureCanvasViewportFilterModel.PreComputeStrategy
        enabled: !Quelda.document.loading && Quelda.document.structure.annotationCount > 100
    }

    Timer {
        id: _zoomSettleTimer

        objectName: "zoomSettleTimer"
        interval: 300
        repeat: false
        onTriggered: root.canvasScaleSettled()
    }

    // Above 100 annotations a zoom step can bring dozens into view at once, and the next step
    // often takes most of them out again: their items are then made on the ticks of a
    // repeating timer, a few milliseconds' worth per tick, so that frames run between the
    // batches and a container dropped before its turn costs nothing. Fewer annotations get
    // their items at once.
    Timer {
        id: _builder

        // The view moved since the last tick: leave the frame more of its time.
        property bool held: false

        function containerAt(index: int): var {
            return _containers.itemAt(index)
        }

        interval: 16
        repeat: true
        onTriggered: {
            const until = Date.now() + (_builder.held ? 4 : 10)
            _builder.held = false
            for (let i = 0; i < _containers.count; ++i) {
                const container = _builder.containerAt(i)
                if (!container || !container.pending)
                    continue
                container.build()
                if (Date.now() >= until)
                    return
            }
            _builder.stop()
        }
    }

    onCanvasScrollViewportRectChanged: _builder.held = true

    Repeater {
        id: _containers

        objectName: "annotationContainers"
        model: _filterModel

        delegate: Item {
            id: container

            required property int index
            required property Annotation modelData

            readonly property int annotationIndex: container.index
            readonly property Annotation annotation: container.modelData
            property AbstractAnnotationDelegate delegate: null
            // Every row of the filter model meets the viewport, or the filter is off.
            property bool active: true
            // Waiting for the builder to make the delegate.
            property bool pending: false

            visible: container.active

            function build(): void {
                container.pending = false
                if (container.delegate) {
                    root.canvasScaleSettled.disconnect(container.delegate.canvasScaleSettled) // qmllint disable unqualified
                    container.delegate.destroy()
                    container.delegate = null
                }
                if (!container.active)
                    return
                const item = AnnotationFactory.createDelegate(container.annotation, container.annotationIndex, container)
                if (!item)
                    return
                item.currentAnnotationItem = Qt.binding(() => _gripLoader.annotationItem)
                item.canvasScrollMoving = Qt.binding(() => root.canvasScrollMoving)
                item.canvasScrollFlicking = Qt.binding(() => root.canvasScrollFlicking)
                item.canvasScale = Qt.binding(() => root.canvasScale)
                item.BoundingBoxItem.evaluator = root.canvasItemsBoundingBox
                item.BoundingBoxItem.livePreview = true
                item.gripRequest.connect(_gripLoader.grip)
                root.canvasScaleSettled.connect(item.canvasScaleSettled)
                Runtime.execLater(item, 0, () => item.canvasScaleSettled())
                container.delegate = item
                root.canvasItemsBoundingBox?.recomputeBoundingBox()
            }

            onActiveChanged: container.build()
            Component.onCompleted: {
                container.pending = root.deferBuild() // qmllint disable unqualified
                if (!container.pending)
                    container.build()
            }
            Component.onDestruction: {
                if (container.delegate)
                    root.canvasScaleSettled.disconnect(container.delegate.canvasScaleSettled) // qmllint disable unqualified
            }
        }
    }

    Loader {
        id: _gripLoader

        property Annotation annotation: null
        property Item annotationItem: null

        function grip(item: Item, annotation: Annotation): void {
            root.resetGrip()
            _gripLoader.annotationItem = item
            _gripLoader.annotation = annotation
        }

        active: _gripLoader.annotation !== null && _gripLoader.annotationItem !== null
        sourceComponent: AnnotationGrip {
            annotation: _gripLoader.annotation // qmllint disable unqualified
            annotationItem: _gripLoader.annotationItem // qmllint disable unqualified
            annotationContainer: root // qmllint disable unqualified
            structureCanvasScale: root.canvasScale // qmllint disable unqualified
            onResetRequest: root.resetGrip() // qmllint disable unqualified
            onSnapToGridRequest: root.snapAnnotationToGrid(_gripLoader.annotation) // qmllint disable unqualified
            onRequestCanvasFocus: root.canvasActiveFocusRequest() // qmllint disable unqualified
        }

        onAnnotationChanged: {
            AnnotationPropertyEditorDock.annotation = _gripLoader.annotation
            if (!_gripLoader.annotation)
                _gripLoader.annotationItem = null
        }

        Component.onDestruction: root.resetGrip()
    }

    Connections {
        target: Quelda.document.structure

        function onAnnotationCountChanged(): void {
            root.resetGrip()
        }

        function onCurrentElementIndexChanged(): void {
            if (Quelda.document.structure.currentElementIndex >= 0)
                root.resetGrip()
        }
    }

    Connections {
        target: Quelda.document.screenplay

        function onCurrentElementIndexChanged(): void {
            const screenplay = Quelda.document.screenplay
            const element = screenplay.elementAt(screenplay.currentElementIndex)
            if (!element)
                return
            const info = Quelda.document.structure.queryBreakElements(element)
            const indexes = info.indexes
            if (!Array.isArray(indexes) || indexes.length === 0)
                return
            const card = Quelda.document.structure.elementAt(indexes[0])
            if (!card)
                return
            const geometry = card.geometry
            const up = element.breakType === Screenplay.Episode ? 150 : 90
            root.ensureAreaVisibleRequest(Qt.rect(geometry.x - 50, geometry.y - up, geometry.width, geometry.height))
        }
    }
}
