import QtQuick
import QtQuick.Controls
import Quelda.App

// The strip under the canvas: a summary of the canvas, or the notice that it is locked, and
// the wheel, preview and zoom controls. It serves the canvas's four zoom actions and asks its
// host to zoom.
Rectangle {
    id: root

    required property int canvasEpisodeBoxCount
    required property bool canvasPreviewVisible
    required property bool canvasScrollInteractive
    required property real canvasScale
    required property real canvasScrollMinimumScale
    required property real canvasScrollMaximumScale
    required property BoundingBoxEvaluator canvasItemsBoundingBox
    // What holds the canvas while it is not interactive: "card", "selection" or "preview".
    property string canvasScrollLockedBy: "card"

    readonly property string statusText: {
        if (!root.canvasScrollInteractive) {
            if (root.canvasScrollLockedBy === "selection")
                return "Canvas Locked While Index Cards Are Selected. Click Outside The Selection To Release It."
            if (root.canvasScrollLockedBy === "preview")
                return "Canvas Locked While The Preview Is Dragged."
            return "Canvas Locked While Index Card Has Focus. Hit ESC To Release Focus."
        }
        const structure = Quelda.document.structure
        let text = structure.elementCount + " Scenes"
        if (root.canvasEpisodeBoxCount > 0)
            text += ", " + root.canvasEpisodeBoxCount + " Episodes"
        if (structure.forceBeatBoardLayout)
            text += ", Scenes Not Movable"
        return text + "."
    }

    signal zoomInRequest()
    signal zoomOutRequest()
    signal zoomToRequest(real zoomValue)
    // The host fits the items it holds, wherever the view is.
    signal zoomFitRequest()
    signal zoomOneRequest()

    // Index and photo cards switch in place; the canvas mode only while no view exists.
    function switchCardStyle(mode: int, content: int): void {
        const structure = Quelda.document.structure
        if (mode === Structure.SynopsisEditorUI && structure.elementCount > 0) {
            MessageBox.information("Cannot Switch to Synopsis Cards",
                                   "Switching to Synopsis Cards is only possible when the structure canvas is empty.")
            return
        }
        if (structure.canvasUIMode === mode) {
            structure.indexCardContent = content
            return
        }
        Runtime.resetMainWindowUi(() => {
            structure.canvasUIMode = mode
            if (mode === Structure.IndexCardUI)
                structure.indexCardContent = content
        })
    }

    function shortcutOf(name: string): string {
        const action = ActionHub.structureCanvasOperations.find(name) as Action
        return action && action.shortcut ? "" + action.shortcut : ""
    }

    height: 30
    clip: true
    color: Runtime.colors.primary.windowColor
    border.width: 1
    border.color: Runtime.colors.primary.borderColor

    QelText {
        id: statusLabel

        objectName: "statusText"
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.right: controls.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        font.pixelSize: root.height / 2
        elide: Text.ElideRight
        text: root.statusText
    }

    Row {
        id: controls

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        height: root.height - 6
        spacing: 10

        FlatToolButton {
            id: cardStyleButton

            objectName: "cardStyleButton"
            suggestedWidth: controls.height
            suggestedHeight: controls.height
            iconSource: Runtime.themedIcon("qrc:/icons/content/view_options.png")
            toolTipText: "Toggle between index-card view options."
            down: cardStyleMenu.active
            onClicked: cardStyleMenu.show()

            MenuLoader {
                id: cardStyleMenu

                objectName: "cardStyleMenu"
                x: 0
                y: -(cardStyleMenu.item ? (cardStyleMenu.item as Item).height : 0)

                menu: QelMenu {
                    id: cardStyles

                    Instantiator {
                        model: [
                            { text: "Index Cards", mode: Structure.IndexCardUI, content: Structure.Synopsis },
                            { text: "Photo Cards", mode: Structure.IndexCardUI, content: Structure.FeaturedPhoto },
                            { text: "Synopsis Cards", mode: Structure.SynopsisEditorUI, content: Structure.Synopsis }
                        ]

                        delegate: QelMenuItem {
                            id: styleItem

                            required property var modelData

                            readonly property Structure structure: Quelda.document.structure
                            readonly property bool current: styleItem.structure.canvasUIMode === styleItem.modelData.mode
                                                            && (styleItem.modelData.mode === Structure.SynopsisEditorUI
                                                                || styleItem.structure.indexCardContent === styleItem.modelData.content)

                            text: styleItem.modelData.text
                            icon.source: Runtime.themedIcon(styleItem.current ? "qrc:/icons/navigation/check.png"
                                                                              : "qrc:/icons/content/blank.png")
                            onTriggered: {
                                if (!styleItem.current)
                                    root.switchCardStyle(styleItem.modelData.mode, styleItem.modelData.content) // qmllint disable unqualified
                            }
                        }

                        onObjectAdded: (index, object) => cardStyles.insertItem(index, object as Item)
                        onObjectRemoved: (index, object) => cardStyles.removeItem(object as Item)
                    }
                }
            }
        }

        FlatToolButton {
            suggestedWidth: controls.height
            suggestedHeight: controls.height
            iconSource: Runtime.themedIcon("qrc:/icons/hardware/mouse.png")
            checkable: true
            checked: Runtime.workspaceSettings.mouseWheelZoomsInStructureCanvas
            toolTipText: "Mouse wheel currently " + (checked ? "zooms" : "scrolls") + ". Click this button to make it "
                         + (checked ? "scroll" : "zoom") + "."
            onToggled: Runtime.workspaceSettings.mouseWheelZoomsInStructureCanvas = !Runtime.workspaceSettings.mouseWheelZoomsInStructureCanvas
        }

        FlatToolButton {
            suggestedWidth: controls.height
            suggestedHeight: controls.height
            iconSource: Runtime.themedIcon("qrc:/icons/action/thumbnail.png")
            checkable: true
            checked: root.canvasPreviewVisible
            down: root.canvasPreviewVisible
            toolTipText: "Preview"
            onToggled: Runtime.structureCanvasSettings.showPreview = !root.canvasPreviewVisible
        }

        Rectangle {
            width: 1
            height: controls.height
            color: Runtime.colors.primary.borderColor
        }

        FlatToolButton {
            id: zoomOneButton

            objectName: "zoomOneButton"
            suggestedWidth: controls.height
            suggestedHeight: controls.height
            enabled: root.canvasItemsBoundingBox !== null && root.canvasItemsBoundingBox.itemCount > 0
            iconSource: Runtime.themedIcon("qrc:/icons/navigation/zoom_one.png")
            toolTipText: Runtime.tooltipText("Zoom One", root.shortcutOf("zoomOne"))
            onClicked: root.zoomOneRequest()

            ActionHandler {
                action: ActionHub.structureCanvasOperations.find("zoomOne")
                onTriggered: zoomOneButton.clicked()
            }
        }

        FlatToolButton {
            id: zoomFitButton

            objectName: "zoomFitButton"
            suggestedWidth: controls.height
            suggestedHeight: controls.height
            enabled: root.canvasItemsBoundingBox !== null && root.canvasItemsBoundingBox.itemCount > 0
            iconSource: Runtime.themedIcon("qrc:/icons/navigation/zoom_fit.png")
            toolTipText: Runtime.tooltipText("Zoom Fit", root.shortcutOf("zoomFit"))
            onClicked: root.zoomFitRequest()

            ActionHandler {
                action: ActionHub.structureCanvasOperations.find("zoomFit")
                onTriggered: zoomFitButton.clicked()
            }
        }

        ZoomSlider {
            id: zoomSlider

            anchors.verticalCenter: parent.verticalCenter
            height: controls.height
            from: root.canvasScrollMinimumScale
            to: root.canvasScrollMaximumScale
            value: root.canvasScale
            stepSize: 0
            zoomInTooltip: Runtime.tooltipText("Zoom In", root.shortcutOf("zoomIn"))
            zoomOutTooltip: Runtime.tooltipText("Zoom Out", root.shortcutOf("zoomOut"))
            onZoomInRequest: root.zoomInRequest()
            onZoomOutRequest: root.zoomOutRequest()
            onSliderMoved: root.zoomToRequest(zoomSlider.zoomLevel)

            ActionHandler {
                action: ActionHub.structureCanvasOperations.find("zoomIn")
                enabled: zoomSlider.value < zoomSlider.to
                onTriggered: zoomSlider.zoomIn()
            }

            ActionHandler {
                action: ActionHub.structureCanvasOperations.find("zoomOut")
                enabled: zoomSlider.value > zoomSlider.from
                onTriggered: zoomSlider.zoomOut()
            }
        }
    }

    MouseArea {
        id: statusHover

        anchors.fill: statusLabel
        hoverEnabled: true
        enabled: statusLabel.truncated

        ToolTipPopup {
            text: root.statusText
            visible: statusHover.containsMouse
        }
    }
}
