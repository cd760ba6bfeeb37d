pragma Singleton

import QtQuick
import Quelda.App

// Lines: a bar of the line's width across the annotation, horizontal or vertical.
AbstractAnnotationFactory {
    id: root

    function create(parent: var, x: real, y: real, orientation: string): Annotation {
        if (orientation === "Vertical")
            return root.add(parent, Qt.rect(x - 10, y - 150, 20, 300), { "orientation": "Vertical" }, null)
        return root.add(parent, Qt.rect(x - 150, y - 10, 300, 20), { "orientation": "Horizontal" }, null)
    }

    type: "line"
    delegate: AbstractAnnotationDelegate {
        id: line

        readonly property string orientation: line.attribute("orientation", "Horizontal")

        color: "transparent"
        border.width: 0

        Rectangle {
            objectName: "lineBar"
            anchors.centerIn: parent
            width: line.orientation === "Horizontal" ? line.width : line.attribute("lineWidth", 4)
            height: line.orientation === "Vertical" ? line.height : line.attribute("lineWidth", 4)
            color: line.attribute("lineColor", "black")
        }
    }
}
