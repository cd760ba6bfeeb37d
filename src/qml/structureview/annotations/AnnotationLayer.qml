import QtQuick
import Quelda.App

// The free annotations of the canvas, drawn as their frames, and the functions that create
// them. Nothing is created on a read-only document.
Item {
    id: root

    property real canvasScale: 1
    property Item canvasContextMenu: null
    property bool canvasScrollMoving: false
    property bool canvasScrollFlicking: false
    property rect canvasScrollViewportRect
    property BoundingBoxEvaluator canvasItemsBoundingBox: null

    // The gripped annotation's grip; none is gripped in this layer yet.
    readonly property Item grip: null
    readonly property var availableAnnotationKeys: [
        { "title": "Text", "what": "text" },
        { "title": "Oval", "what": "oval" },
        { "title": "Image", "what": "image" },
        { "title": "Rectangle", "what": "rectangle" },
        { "title": "Website Link", "what": "url" },
        { "title": "Vertical Line", "what": "vline" },
        { "title": "Horizontal Line", "what": "hline" }
    ]

    signal canvasActiveFocusRequest()
    signal ensureAreaVisibleRequest(rect area)

    // A kind's annotation centred on (x, y) in canvas units, added to the structure.
    function createAnnotation(type: string, x: real, y: real): Annotation {
        if (Quelda.document.readOnly)
            return null
        const sizes = { "text": [200, 50], "oval": [200, 200], "image": [300, 200], "rectangle": [200, 200],
                        "url": [300, 350], "vline": [20, 300], "hline": [300, 20] }
        const size = sizes[type]
        if (size === undefined)
            return null
        const structure = Quelda.document.structure
        const geometry = Qt.rect(structure.snapToGrid(x - size[0] / 2), structure.snapToGrid(y - size[1] / 2), size[0], size[1])
        const isLine = type === "vline" || type === "hline"
        const annotation = Runtime.newAnnotation(structure, isLine ? "line" : type, geometry,
                                                 isLine ? { "orientation": type === "vline" ? "Vertical" : "Horizontal" } : null)
        if (!annotation)
            return null
        structure.addAnnotation(annotation)
        return annotation
    }

    function dropRectangleAnnotation(x: real, y: real, w: real, h: real): Annotation {
        const annotation = root.createAnnotation("rectangle", x, y)
        if (annotation)
            annotation.place(x, y, w, h)
        return annotation
    }

    function dropImageAnnotation(x: real, y: real, imagePath: string): Annotation {
        const annotation = root.createAnnotation("image", x, y)
        if (annotation)
            annotation.setAttribute("image", annotation.addImage(imagePath))
        return annotation
    }

    function resetGrip(): void {
    }

    Repeater {
        model: Quelda.document.structure.annotationsModel

        delegate: Rectangle {
            id: frame

            required property Annotation modelData
            // The repeater places its frames in the layer.
            readonly property AnnotationLayer owner: frame.parent as AnnotationLayer

            x: frame.modelData.geometry.x
            y: frame.modelData.geometry.y
            width: frame.modelData.geometry.width
            height: frame.modelData.geometry.height
            radius: frame.modelData.type === "oval" ? Math.min(width, height) / 2 : 0
            color: "transparent"
            border.width: 2
            border.color: Runtime.colors.accent.c400.background

            BoundingBoxItem.evaluator: frame.owner?.canvasItemsBoundingBox ?? null
            BoundingBoxItem.stackOrder: 4.0
            BoundingBoxItem.livePreview: false
        }
    }
}
