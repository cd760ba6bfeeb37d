import QtQuick
import Quelda.App

// The item of one annotation on the canvas: it sits at the annotation's geometry, draws fill,
// border and opacity from its attributes, and asks for the grip when clicked.
Rectangle {
    id: root

    required property int annotationIndex
    required property Annotation annotation
    property Item currentAnnotationItem: null
    property bool canvasScrollMoving: false
    property bool canvasScrollFlicking: false
    property real canvasScale: 1
    // Whether a new annotation of the kind is written in (a text box): its text then takes
    // the keyboard as soon as its properties show.
    property bool typedInWhenNew: false

    // The 6.4 linter knows no QJsonObject; the engine hands it over as an object.
    readonly property var attributes: root.annotation ? root.annotation.attributes : ({}) // qmllint disable type
    readonly property bool gripped: root.currentAnnotationItem === root

    signal gripRequest(Item delegate, Annotation annotation)
    signal canvasScaleSettled()

    // An attribute's value, or the fallback when it is not set.
    function attribute(key: string, fallback: var): var {
        const value = root.attributes[key]
        return value === undefined || value === null ? fallback : value
    }

    function horizontalAlignmentOf(value: string): int {
        return value === "left" ? Text.AlignLeft : (value === "right" ? Text.AlignRight : Text.AlignHCenter)
    }

    x: root.annotation.geometry.x
    y: root.annotation.geometry.y
    width: root.annotation.geometry.width
    height: root.annotation.geometry.height
    color: {
        if (root.attribute("fillBackground", false) !== true)
            return "transparent"
        const fill = root.attribute("color", "")
        return fill !== "" ? fill : root.attribute("backgroundColor", "transparent")
    }
    border.width: root.attribute("borderWidth", 0)
    border.color: {
        const value = root.attribute("borderColor", "")
        return value !== "" ? value : "transparent"
    }
    opacity: root.attribute("opacity", 100) / 100

    MouseArea {
        objectName: "annotationClickArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        enabled: !root.gripped
        onClicked: root.gripRequest(root, root.annotation)
        onDoubleClicked: {
            root.gripRequest(root, root.annotation)
            Runtime.structureCanvasSettings.displayAnnotationProperties = true
        }
    }

    // An annotation that a factory has just made is gripped once, when its item first shows;
    // one that is written in takes the writer's typing in its properties then.
    Component.onCompleted: {
        if (root.annotation.objectName !== "ica")
            return
        root.annotation.objectName = ""
        if (root.typedInWhenNew)
            AnnotationPropertyEditorDock.newTypedAnnotation = root.annotation
        Runtime.execLater(root, 0, () => root.gripRequest(root, root.annotation))
    }
}
