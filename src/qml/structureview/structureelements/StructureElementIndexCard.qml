import QtQuick
import QtQuick.Controls
import Quelda.App
import Quelda.App as App

// A scene's index card on the canvas: its heading, a drag band and the synopsis, which is
// typed in place.
AbstractStructureElementUI {
    id: root

    readonly property bool isEditing: synopsisField.activeFocus
    readonly property bool isBeingDragged: dragArea.drag.active
    readonly property bool isCurrent: Quelda.document.structure.currentElementIndex === root.elementIndex
    readonly property Scene scene: root.element ? root.element.scene : null

    signal editorRequest()
    signal requestContextMenu(StructureElement element)
    signal resetAnnotationGripRequest()

    function confirmAndDeleteSelf(): void {
        MessageBox.question("Delete Confirmation", "Are you sure you want to delete the selelected index card?",
                            ["Yes", "No"], answer => {
            if (answer === "Yes")
                root.deleteElementRequest(root.element)
        })
    }

    function makeCurrent(): void {
        Quelda.document.structure.currentElementIndex = root.elementIndex
        if (root.scene)
            Quelda.document.screenplay.currentElementIndex = Quelda.document.screenplay.firstIndexOfScene(root.scene)
    }

    width: 350
    height: 260
    // Only the topmost card of a stack shows.
    visible: !root.element || root.element.stackId === "" || root.element.stackLeader

    Component.onCompleted: root.element.follow = root

    onFinishEditingRequest: root.canvasActiveFocusRequest()

    BoundingBoxItem.evaluator: root.canvasItemsBoundingBox
    BoundingBoxItem.viewportItem: root.canvasScrollViewport
    BoundingBoxItem.viewportRect: root.canvasScrollViewportRect
    BoundingBoxItem.livePreview: false
    BoundingBoxItem.previewFillColor: root.scene ? root.scene.color : "white"
    BoundingBoxItem.stackOrder: 3.0 + root.elementIndex / Math.max(1, Quelda.document.structure.elementCount)

    // The visible card sits inside the item's bounds, so the current card's shadow shows
    // round it.
    Rectangle {
        id: card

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
            anchors.fill: parent
            anchors.margins: 8
            spacing: 6

            Rectangle {
                id: headingBand

                width: parent.width
                height: headingLabel.height + 8
                radius: 2
                color: root.scene ? App.Color.translucent(root.scene.color, 0.25) : "transparent"

                QelLabel {
                    id: headingLabel

                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.margins: 4
                    text: root.scene && root.scene.heading.enabled ? root.scene.heading.displayText : "NO SCENE HEADING"
                    font.bold: true
                    font.pointSize: Runtime.idealFontMetrics.font.pointSize
                    elide: Text.ElideRight
                    color: App.Color.textColorFor(card.color)
                }

                MouseArea {
                    id: dragArea

                    anchors.fill: parent
                    enabled: !Quelda.document.readOnly
                    cursorShape: Qt.SizeAllCursor
                    drag.target: root
                    drag.threshold: 4
                    onPressed: root.makeCurrent()
                    onReleased: {
                        if (root.element) {
                            root.element.x = Quelda.document.structure.snapToGrid(root.x)
                            root.element.y = Quelda.document.structure.snapToGrid(root.y)
                        }
                    }
                }
            }

            Flickable {
                id: synopsisView

                width: parent.width
                height: parent.height - y
                clip: true
                contentHeight: synopsisField.height
                interactive: synopsisField.activeFocus

                TextEdit {
                    id: synopsisField

                    objectName: "synopsisField"
                    width: synopsisView.width
                    text: root.scene ? root.scene.synopsis : ""
                    wrapMode: TextEdit.WordWrap
                    readOnly: Quelda.document.readOnly
                    selectByMouse: true
                    font.pointSize: Runtime.idealFontMetrics.font.pointSize
                    color: App.Color.textColorFor(card.color)
                    selectionColor: Runtime.colors.accent.a700.background
                    onTextChanged: {
                        if (root.scene && synopsisField.activeFocus && root.scene.synopsis !== synopsisField.text)
                            root.scene.synopsis = synopsisField.text
                    }
                    onActiveFocusChanged: {
                        if (synopsisField.activeFocus) {
                            root.makeCurrent()
                            root.resetAnnotationGripRequest()
                        }
                    }

                    QelLabel {
                        anchors.fill: parent
                        text: "Describe what happens in this scene."
                        visible: synopsisField.text === "" && !synopsisField.activeFocus
                        opacity: 0.5
                        wrapMode: Text.WordWrap
                        color: App.Color.textColorFor(card.color)
                    }
                }
            }
        }

        // A click anywhere else on the card makes it current.
        MouseArea {
            anchors.fill: parent
            z: -1
            onClicked: {
                root.makeCurrent()
                root.canvasActiveFocusRequest()
            }
            onDoubleClicked: synopsisField.forceActiveFocus()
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
