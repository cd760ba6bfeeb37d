import QtQuick
import Quelda.App

// An annotation layer on a plain canvas of 3000 square, as the structure canvas hosts it.
Item {
    id: harness

    readonly property alias annotationLayer: _layer
    readonly property alias boundingBox: evaluator
    property real zoom: 1

    // The delegate that shows the annotation, or null.
    function delegateOf(annotation: var): var {
        const containers = _layer.children
        for (let i = 0; i < containers.length; ++i) {
            const container = containers[i]
            if (container.annotation === annotation)
                return container.delegate
        }
        return null
    }

    width: 3000
    height: 3000

    BoundingBoxEvaluator {
        id: evaluator
    }

    AnnotationLayer {
        id: _layer

        anchors.fill: parent
        canvasScale: harness.zoom
        canvasContextMenu: null
        canvasScrollMoving: false
        canvasScrollFlicking: false
        canvasScrollViewportRect: Qt.rect(0, 0, 3000, 3000)
        canvasItemsBoundingBox: evaluator
    }
}
