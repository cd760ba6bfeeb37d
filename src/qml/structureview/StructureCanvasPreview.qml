import QtQuick
import Quelda.App
import Quelda.App as App

// A thumbnail of every item on the canvas with the visible part marked; a click recentres
// the view at 100 % on that point, and dragging the mark pans the view.
Item {
    id: root

    required property StructureCanvasScrollArea canvasScroll

    readonly property bool interacting: panArea.pressed
    readonly property bool updatingThumbnail: thumbnail.isUpdatingPreview
    readonly property bool isContentOverflowing: {
        const f = 0.075
        const xf = thumbnail.width * f
        const yf = thumbnail.height * f
        const r = indicator.geometry
        return r.x >= xf || r.y >= yf || r.width < thumbnail.width - 2 * xf || r.height < thumbnail.height - 2 * yf
    }
    property bool allowed: true
    property size previewSize: {
        const box = root.evaluator
        const maxSide = Math.min(root.canvasScroll.width - 60, root.canvasScroll.height - 60,
                                 Runtime.structureCanvasSettings.previewSize)
        if (!box || box.width <= 0 || box.height <= 0)
            return Qt.size(10, 10)
        const s = Math.min(maxSide / box.width, maxSide / box.height)
        return Qt.size(box.width * s + 10, box.height * s + 10)
    }
    readonly property BoundingBoxEvaluator evaluator: root.canvasScroll.itemsBoundingBox

    width: root.previewSize.width
    height: root.previewSize.height

    onVisibleChanged: {
        if (root.visible && root.evaluator)
            root.evaluator.markPreviewDirty()
    }

    Connections {
        target: Runtime.structureCanvasSettings

        function onPreviewSizeChanged(): void {
            if (root.evaluator)
                root.evaluator.markPreviewDirty()
        }
    }

    BoxShadow {
        anchors.fill: parent
        opacity: 0.55 * thumbnail.opacity
    }

    BoundingBoxPreview {
        id: thumbnail

        anchors.fill: parent
        anchors.margins: 5
        evaluator: root.evaluator
        backgroundColor: Runtime.colors.primary.c100.background
        backgroundOpacity: 0.9

        MouseArea {
            anchors.fill: parent
            enabled: root.evaluator !== null && root.evaluator.itemCount > 0
            acceptedButtons: Qt.LeftButton
            onClicked: mouse => {
                const box = root.evaluator.boundingBox
                const k = box.width / thumbnail.width
                const area = Qt.rect(box.x + mouse.x * k - root.canvasScroll.width / 2,
                                     box.y + mouse.y * k - root.canvasScroll.height / 2,
                                     root.canvasScroll.width, root.canvasScroll.height)
                root.canvasScroll.zoomOne()
                root.canvasScroll.ensureAreaVisible(area, null, null)
            }
        }

        Rectangle {
            id: indicator

            readonly property rect geometry: indicatorDelay.get

            x: indicator.geometry.x
            y: indicator.geometry.y
            width: indicator.geometry.width
            height: indicator.geometry.height
            color: App.Color.translucent(Runtime.colors.tx(Runtime.colors.accent.highlight.background), 0.25)
            border.width: 2
            border.color: Runtime.colors.accent.borderColor

            // Only a drag pans; the indicator following the view does not.
            function panViewport(): void {
                if (!panArea.drag.active)
                    return
                const box = root.evaluator.boundingBox
                const k = thumbnail.width / Math.max(box.width, 500)
                const scale = root.canvasScroll.canvas.scale
                root.canvasScroll.contentX = (indicator.x / k + box.x) * scale
                root.canvasScroll.contentY = (indicator.y / k + box.y) * scale
            }

            onXChanged: indicator.panViewport()
            onYChanged: indicator.panViewport()

            MouseArea {
                id: panArea

                anchors.fill: parent
                enabled: indicator.width > 0 && indicator.height > 0
                cursorShape: panArea.drag.active ? Qt.ClosedHandCursor : Qt.OpenHandCursor
                drag.target: indicator
                drag.minimumX: 0
                drag.maximumX: thumbnail.width - indicator.width
                drag.minimumY: 0
                drag.maximumY: thumbnail.height - indicator.height
                hoverEnabled: panArea.drag.active
                drag.onActiveChanged: root.canvasScroll.animatePanAndZoom = !panArea.drag.active
                // The drag broke the bindings to the computed geometry.
                onReleased: {
                    indicator.x = Qt.binding(() => indicator.geometry.x)
                    indicator.y = Qt.binding(() => indicator.geometry.y)
                }
            }
        }

        DelayedProperty {
            id: indicatorDelay

            set: {
                const visible = root.canvasScroll.viewportRect
                const box = root.evaluator ? root.evaluator.boundingBox : Qt.rect(0, 0, 0, 0)
                if (GMath.isRectangleInRectangle(visible, box))
                    return Qt.rect(0, 0, 0, 0)
                const i = GMath.intersectedRectangle(visible, box)
                const k = thumbnail.width / Math.max(box.width, 500)
                return Qt.rect((i.x - box.x) * k, (i.y - box.y) * k, i.width * k, i.height * k)
            }
            initial: Qt.rect(0, 0, 0, 0)
            delay: 10
        }
    }
}
