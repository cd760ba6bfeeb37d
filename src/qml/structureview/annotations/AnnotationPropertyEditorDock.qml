pragma Singleton

import QtQuick
import Quelda.App

// The floating panel with the property editor of the gripped annotation. It shows while the
// user wants annotation properties, an annotation is gripped and the structure view exists,
// and remembers where it was dropped.
FloatingDock {
    id: root

    property Annotation annotation: null
    property BoundingBoxEvaluator canvasItemsBoundingBox: null
    // A text box just made: its text takes the keyboard once its editor shows here. Any other
    // annotation shown first drops the mark.
    property Annotation newTypedAnnotation: null

    title: "Annotation Properties"
    x: root.adjustedX(Runtime.structureCanvasSettings.annotationDockX)
    y: root.adjustedY(Runtime.structureCanvasSettings.annotationDockY)
    width: 375
    height: (Quelda.window ? Quelda.window.height : 600) * 0.6
    visible: _private.dockVisibility

    content: AnnotationPropertyEditor {
        annotation: root.annotation // qmllint disable unqualified
        canvasItemsBoundingBox: root.canvasItemsBoundingBox // qmllint disable unqualified
        takesTyping: root.annotation !== null && root.annotation === root.newTypedAnnotation // qmllint disable unqualified
        onTypingTaken: root.newTypedAnnotation = null // qmllint disable unqualified
    }

    onAnnotationChanged: {
        if (root.annotation !== null && root.annotation !== root.newTypedAnnotation)
            root.newTypedAnnotation = null
    }

    onCloseRequest: Runtime.structureCanvasSettings.displayAnnotationProperties = false
    onXChanged: _private.saveCoordinatesLater()
    onYChanged: _private.saveCoordinatesLater()

    Component.onCompleted: Qt.callLater(() => _private.enableSaveCoordinates = true) // qmllint disable

    QtObject {
        id: _private

        property bool enableSaveCoordinates: false
        readonly property bool dockVisibility: Runtime.structureCanvasSettings.displayAnnotationProperties
                                               && root.annotation !== null && Runtime.structureView !== null

        onDockVisibilityChanged: {
            if (_private.dockVisibility)
                root.open()
            else
                root.close()
        }

        function saveCoordinatesLater(): void {
            Qt.callLater(_private.saveCoordinates) // qmllint disable
        }

        function saveCoordinates(): void {
            if (!_private.enableSaveCoordinates)
                return
            Runtime.structureCanvasSettings.annotationDockX = Math.round(root.x)
            Runtime.structureCanvasSettings.annotationDockY = Math.round(root.y)
            // A drag assigns x and y; bind them to the stored position again, so the dock
            // comes back inside the window.
            root.x = Qt.binding(() => root.adjustedX(Runtime.structureCanvasSettings.annotationDockX))
            root.y = Qt.binding(() => root.adjustedY(Runtime.structureCanvasSettings.annotationDockY))
        }
    }
}
