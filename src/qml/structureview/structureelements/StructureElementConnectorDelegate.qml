import QtQuick
import Quelda.App
import Quelda.App as App

// The curved arrow from one card to the next card of the screenplay, with its running number
// in a circle just before the arrow head. Its line keeps a steady width on screen at every
// zoom it settles at, within bounds.
StructureElementConnector {
    id: root

    required property string labelText
    required property real canvasScale
    required property Item canvasScrollViewport
    required property BoundingBoxEvaluator canvasItemsBoundingBox
    property bool labelVisible: true
    // The part of the canvas in view, when no evaluator hands it over.
    property rect canvasScrollViewportRect
    // The zoom the line is painted for; the canvas hands it over once a zoom settles, so
    // that the lines are not painted again at every step of it. Their width follows it too:
    // a new width is a new picture of every line.
    property real settledCanvasScale: root.canvasScale

    lineType: StructureElementConnector.CurvedLine
    outlineWidth: Quelda.app.devicePixelRatio
                  * Runtime.bounded(1, Math.round(root.settledCanvasScale * Runtime.structureCanvasSettings.connectorLineWidth), 5)
    arrowAndLabelSpacing: _label.width
    // Painted at the size it is seen: painted finer and shrunk on screen, a line keeps only
    // some of its pixels, and one running straight along a row or column may lose them all.
    textureScale: Math.min(1, root.settledCanvasScale)
    // Visible while it meets the part of the canvas in view, which the evaluator hands to
    // every connector at each step of a zoom or pan.
    viewportSource: root.canvasItemsBoundingBox
    viewportRect: root.canvasScrollViewportRect

    Rectangle {
        id: _label

        readonly property real diameter: Math.max(_labelText.width, _labelText.height) + 20

        objectName: "connectorLabel"
        x: root.suggestedLabelPosition.x - root.x - _label.diameter / 2
        y: root.suggestedLabelPosition.y - root.y - _label.diameter / 2
        width: _label.diameter
        height: _label.diameter
        radius: _label.diameter / 2
        visible: root.labelVisible
        color: Runtime.colors.tintTx(root.outlineColor, Runtime.colors.sceneControlTint)
        border.width: 1
        border.color: Runtime.colors.primary.borderColor

        QelText {
            id: _labelText

            anchors.centerIn: parent
            text: root.labelText
            font.pixelSize: 12
            color: App.Color.textColorFor(_label.color)
        }
    }
}
