import QtQuick
import QtQuick.Controls
import Quelda.App
import Quelda.App as App

// A scene as a synopsis box on the canvas: its title over the synopsis.
AbstractStructureElementUI {
    id: root

    readonly property bool isEditing: false
    readonly property bool isBeingDragged: dragArea.drag.active
    readonly property bool isCurrent: Quelda.document.structure.currentElementIndex === root.elementIndex
    readonly property Scene scene: root.element ? root.element.scene : null

    signal editorRequest()
    signal requestContextMenu(StructureElement element)
    signal resetAnnotationGripRequest()

    width: 300
    height: Math.max(120, content.implicitHeight + 36)

    Component.onCompleted: root.element.follow = root

    BoundingBoxItem.evaluator: root.canvasItemsBoundingBox
    BoundingBoxItem.viewportItem: root.canvasScrollViewport
    BoundingBoxItem.viewportRect: root.canvasScrollViewportRect
    BoundingBoxItem.livePreview: false
    BoundingBoxItem.previewFillColor: root.scene ? root.scene.color : "white"
    BoundingBoxItem.stackOrder: 3.0 + root.elementIndex / Math.max(1, Quelda.document.structure.elementCount)

    Rectangle {
        id: box

        anchors.fill: parent
        anchors.margins: 9
        radius: 4
        color: root.scene ? Runtime.colors.tintTx(root.scene.color, root.isCurrent ? Runtime.colors.selectedSceneControlTint
                                                                                   : Runtime.colors.sceneControlTint)
                          : Runtime.colors.primary.c10.background
        border.width: root.isCurrent ? 2 : 1
        // A light scene colour would leave the card without an edge.
        border.color: root.scene && !App.Color.isLight(root.scene.color) ? root.scene.color : Runtime.colors.primary.borderColor

        Column {
            id: content

            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 9
            spacing: 6

            QelLabel {
                width: parent.width
                text: root.scene && root.scene.title !== "" ? root.scene.title : "New Scene"
                font.bold: true
                font.pointSize: Runtime.idealFontMetrics.font.pointSize
                elide: Text.ElideRight
                color: App.Color.textColorFor(box.color)
            }

            QelLabel {
                width: parent.width
                text: root.scene ? root.scene.synopsis : ""
                visible: text !== ""
                wrapMode: Text.WordWrap
                maximumLineCount: 6
                elide: Text.ElideRight
                color: App.Color.textColorFor(box.color)
            }
        }

        MouseArea {
            id: dragArea

            anchors.fill: parent
            enabled: !Quelda.document.readOnly
            drag.target: root
            drag.threshold: 4
            onPressed: {
                Quelda.document.structure.currentElementIndex = root.elementIndex
                if (root.scene)
                    Quelda.document.screenplay.currentElementIndex = Quelda.document.screenplay.firstIndexOfScene(root.scene)
                root.canvasActiveFocusRequest()
            }
            onReleased: {
                if (root.element) {
                    root.element.x = Quelda.document.structure.snapToGrid(root.x)
                    root.element.y = Quelda.document.structure.snapToGrid(root.y)
                }
            }
        }
    }

    // The card follows its element on the next pass of the event loop.
    DelayedProperty {
        id: positionBinder

        set: root.element ? root.element.position : Qt.point(0, 0)
        initial: root.element ? Qt.point(root.element.x, root.element.y) : Qt.point(0, 0)
        onGetChanged: {
            const position = positionBinder.get
            if (root.isBeingDragged)
                return
            root.x = position.x
            root.y = position.y
        }
        Component.onCompleted: {
            root.x = root.element ? root.element.x : 0
            root.y = root.element ? root.element.y : 0
        }
    }
}
