pragma Singleton

import QtQuick
import Quelda.App

// Ovals: an ellipse inscribed in the annotation, inset by its border width.
AbstractAnnotationFactory {
    id: root

    function create(parent: var, x: real, y: real): Annotation {
        return root.add(parent, Qt.rect(x - 40, y - 20, 80, 80), null, null)
    }

    type: "oval"
    delegate: AbstractAnnotationDelegate {
        id: oval

        color: "transparent"
        border.width: 0
        border.color: "transparent"

        PainterPathItem {
            id: shape

            objectName: "ovalShape"
            anchors.fill: parent
            anchors.margins: oval.attribute("borderWidth", 0)
            fillColor: oval.attribute("color", "white")
            outlineColor: oval.attribute("borderColor", "black")
            outlineWidth: oval.attribute("borderWidth", 0)
            renderType: oval.attribute("fillBackground", false) === true ? PainterPathItem.OutlineAndFill : PainterPathItem.OutlineOnly
            renderingMechanism: PainterPathItem.UseOpenGL
            painterPath: PainterPath {
                MoveTo { x: shape.width; y: shape.height / 2 }
                ArcTo { rectangle: Qt.rect(0, 0, shape.width, shape.height); startAngle: 0; sweepLength: 360 }
            }
        }
    }
}
