import QtQuick
import Quelda.App

// The frame over the gripped annotation: drag inside it to move, drag its handles to resize,
// arrows to nudge (Shift resizes, Ctrl takes five grid steps). Every change reaches the
// annotation after a short delay; snapping and ending the grip are left to the layer.
Item {
    id: root

    required property Item annotationItem
    required property Annotation annotation
    required property Item annotationContainer
    required property real structureCanvasScale

    signal requestCanvasFocus()
    signal snapToGridRequest()
    signal resetRequest()

    x: root.annotationItem.x
    y: root.annotationItem.y
    width: root.annotationItem.width
    height: root.annotationItem.height
    enabled: !Quelda.document.readOnly

    onXChanged: _private.geoUpdateTimer.start()
    onYChanged: _private.geoUpdateTimer.start()
    onWidthChanged: _private.geoUpdateTimer.start()
    onHeightChanged: _private.geoUpdateTimer.start()

    Component.onCompleted: root.requestCanvasFocus()

    component GripHandle: Rectangle {
        id: handle

        property int dragAxis: Drag.XAxis
        property int minimumDragDistance: 20
        property int geometryUpdateInterval: 50
        property real gripSize: 10
        property bool resizable: true

        readonly property alias pressed: handleArea.pressed

        signal gripPressed()
        signal gripHandleMoved()

        function gripHandleWasMoved(): void {
            Runtime.execLater(handle, handle.geometryUpdateInterval, () => handle.gripHandleMoved())
        }

        width: handle.gripSize
        height: handle.gripSize
        color: Runtime.colors.accent.a700.background
        visible: handle.resizable
        enabled: handle.visible

        MouseArea {
            id: handleArea

            anchors.fill: parent
            cursorShape: Qt.SizeHorCursor
            hoverEnabled: true
            drag.target: handle
            drag.axis: handle.dragAxis
            drag.minimumX: handle.minimumDragDistance
            drag.minimumY: handle.minimumDragDistance
            onPressed: handle.gripPressed()
        }
    }

    AnnotationToolBar {
        objectName: "annotationToolBar"
        x: _private.gripSize
        y: -height - _private.gripSize
        scale: 1 / root.structureCanvasScale
        annotation: root.annotation
        onResetRequest: root.resetRequest()
    }

    PainterPathItem {
        id: _focusIndicator

        objectName: "gripOutline"
        x: -_private.gripSize / 2
        y: -_private.gripSize / 2
        width: root.width + _private.gripSize
        height: root.height + _private.gripSize
        renderType: PainterPathItem.OutlineOnly
        renderingMechanism: PainterPathItem.UseQPainter
        outlineColor: Runtime.colors.accent.a700.background
        outlineStyle: PainterPathItem.DashDotDotLine
        outlineWidth: _private.onePxSize
        painterPath: PainterPath {
            MoveTo { x: _private.onePxSize; y: _private.onePxSize }
            LineTo { x: _focusIndicator.width - _private.onePxSize; y: _private.onePxSize }
            LineTo { x: _focusIndicator.width - _private.onePxSize; y: _focusIndicator.height - _private.onePxSize }
            LineTo { x: _private.onePxSize; y: _focusIndicator.height - _private.onePxSize }
            CloseSubpath { }
        }
    }

    MouseArea {
        id: _moveArea

        objectName: "gripMoveArea"
        anchors.fill: parent
        enabled: root.annotation?.movable ?? false
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        cursorShape: Qt.SizeAllCursor
        hoverEnabled: true
        propagateComposedEvents: true
        drag.target: root.annotationItem
        drag.axis: Drag.XAndYAxis
        drag.minimumX: 0
        drag.minimumY: 0
        // A right press goes on to the canvas beneath, whose menu lets the grip go: an
        // annotation has no menu of its own.
        onPressed: mouse => {
            if (mouse.button === Qt.RightButton) {
                mouse.accepted = false
                return
            }
            root.requestCanvasFocus()
        }
        // A click without a drag goes on to what lies beneath: a link, another annotation
        // or the empty canvas.
        onClicked: mouse => mouse.accepted = false
        onDoubleClicked: {
            if (!Runtime.structureCanvasSettings.displayAnnotationProperties)
                Runtime.structureCanvasSettings.displayAnnotationProperties = true
        }
        drag.onActiveChanged: {
            if (_moveArea.drag.active)
                return
            _private.endItemDrag()
            root.snapToGridRequest()
        }
    }

    GripHandle {
        id: _rightGrip

        gripSize: _private.gripSize
        geometryUpdateInterval: _private.geometryUpdateInterval
        resizable: root.annotation?.resizable ?? false
        objectName: "rightGrip"
        x: root.width - _private.gripSize / 2
        y: (root.height - _private.gripSize) / 2
        dragAxis: Drag.XAxis
        onXChanged: _rightGrip.gripHandleWasMoved()
        onGripPressed: root.requestCanvasFocus()
        onGripHandleMoved: {
            _private.updateGeometry(Qt.rect(root.x, root.y, _rightGrip.x + _private.gripSize / 2, root.height))
            if (!_rightGrip.pressed)
                _rightGrip.x = Qt.binding(() => root.width - _private.gripSize / 2)
        }
    }

    GripHandle {
        id: _bottomGrip

        gripSize: _private.gripSize
        geometryUpdateInterval: _private.geometryUpdateInterval
        resizable: root.annotation?.resizable ?? false
        objectName: "bottomGrip"
        x: (root.width - _private.gripSize) / 2
        y: root.height - _private.gripSize / 2
        dragAxis: Drag.YAxis
        onYChanged: _bottomGrip.gripHandleWasMoved()
        onGripPressed: root.requestCanvasFocus()
        onGripHandleMoved: {
            _private.updateGeometry(Qt.rect(root.x, root.y, root.width, _bottomGrip.y + _private.gripSize / 2))
            if (!_bottomGrip.pressed)
                _bottomGrip.y = Qt.binding(() => root.height - _private.gripSize / 2)
        }
    }

    GripHandle {
        id: _bottomRightGrip

        gripSize: _private.gripSize
        geometryUpdateInterval: _private.geometryUpdateInterval
        resizable: root.annotation?.resizable ?? false
        objectName: "bottomRightGrip"
        x: root.width - _private.gripSize / 2
        y: root.height - _private.gripSize / 2
        dragAxis: Drag.XAndYAxis
        onXChanged: _bottomRightGrip.gripHandleWasMoved()
        onYChanged: _bottomRightGrip.gripHandleWasMoved()
        onGripPressed: root.requestCanvasFocus()
        onGripHandleMoved: {
            _private.updateGeometry(Qt.rect(root.x, root.y, _bottomRightGrip.x + _private.gripSize / 2,
                                            _bottomRightGrip.y + _private.gripSize / 2))
            if (_bottomRightGrip.pressed)
                return
            _bottomRightGrip.x = Qt.binding(() => root.width - _private.gripSize / 2)
            _bottomRightGrip.y = Qt.binding(() => root.height - _private.gripSize / 2)
        }
    }

    EventFilter.target: Quelda.app
    EventFilter.active: root.enabled && root.visible && !AnnotationPropertyEditorDock.visible
    EventFilter.events: [EventFilter.KeyPress]
    EventFilter.onFilter: (object, event, result) => _private.filterEvent(event, result)

    QtObject {
        id: _private

        readonly property int geometryUpdateInterval: 50
        readonly property real onePxSize: Math.max(1, 1 / root.structureCanvasScale)
        readonly property real gripSize: 10 * _private.onePxSize
        readonly property Timer geoUpdateTimer: Timer {
            interval: _private.geometryUpdateInterval
            repeat: false
            onTriggered: {
                _private.updateGeometry(Qt.rect(root.x, root.y, root.width, root.height))
                _private.followItem()
            }
        }

        // Keys set the frame itself; once written, the frame follows the item again.
        function followItem(): void {
            root.x = Qt.binding(() => root.annotationItem.x)
            root.y = Qt.binding(() => root.annotationItem.y)
            root.width = Qt.binding(() => root.annotationItem.width)
            root.height = Qt.binding(() => root.annotationItem.height)
        }

        // A drag sets the item's position itself; once written, it follows the annotation again.
        function endItemDrag(): void {
            _private.geoUpdateTimer.stop()
            _private.updateGeometry(Qt.rect(root.annotationItem.x, root.annotationItem.y, root.width, root.height))
            const item = root.annotationItem
            const annotation = root.annotation
            item.x = Qt.binding(() => annotation.geometry.x)
            item.y = Qt.binding(() => annotation.geometry.y)
        }

        // The layer clears the annotation before it drops the grip: a late write goes nowhere.
        function updateGeometry(rect: rect): void {
            if (root.annotation)
                root.annotation.geometry = rect
        }

        function filterEvent(event: var, result: var): void {
            if (!root.annotation)
                return
            const step = Quelda.document.structure.canvasGridSize * (event.controlModifier ? 5 : 1)
            const resize = event.shiftModifier
            const movable = root.annotation.movable
            const resizable = root.annotation.resizable
            switch (event.key) {
            case Qt.Key_Left:
                if (resize && resizable)
                    root.width = Math.max(20, root.width - step)
                else if (!resize && movable)
                    root.x -= step
                break
            case Qt.Key_Right:
                if (resize && resizable)
                    root.width += step
                else if (!resize && movable)
                    root.x += step
                break
            case Qt.Key_Up:
                if (resize && resizable)
                    root.height = Math.max(20, root.height - step)
                else if (!resize && movable)
                    root.y -= step
                break
            case Qt.Key_Down:
                if (resize && resizable)
                    root.height += step
                else if (!resize && movable)
                    root.y += step
                break
            case Qt.Key_F2:
                if (!Runtime.structureCanvasSettings.displayAnnotationProperties) {
                    Runtime.structureCanvasSettings.displayAnnotationProperties = true
                    result.filter = true
                }
                return
            case Qt.Key_Escape:
                root.resetRequest()
                return
            default:
                return
            }
            result.filter = true
        }
    }
}
