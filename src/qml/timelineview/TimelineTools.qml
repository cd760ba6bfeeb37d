import QtQuick
import QtQuick.Controls
import Quelda.App

// The tool column at the left edge of the timeline: clear, zoom in, zoom out. It only asks;
// the view carries the requests out.
Rectangle {
    id: root

    readonly property real preferredHeight: _buttons.height
    property alias canZoomIn: _zoomIn.enabled
    property alias canZoomOut: _zoomOut.enabled
    default property alias content: _extras.data

    signal zoomInRequest()
    signal zoomOutRequest()
    signal clearRequest()

    function shortcutOf(name: string): string {
        const action = ActionHub.timelineOperations.find(name) as Action
        return action && action.shortcut ? "" + action.shortcut : ""
    }

    z: 1
    width: _buttons.width + 4
    color: Runtime.colors.accent.c100.background

    Flow {
        id: _buttons

        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        height: root.height - 5
        flow: Flow.TopToBottom
        layoutDirection: Qt.RightToLeft
        spacing: 1

        FlatToolButton {
            objectName: "clearButton"
            iconSource: Runtime.themedIcon("qrc:/icons/content/clear_all.png")
            toolTipText: "Clear the screenplay, while retaining the scenes."
            enabled: !Quelda.document.readOnly
            onClicked: root.clearRequest()
        }

        FlatToolButton {
            id: _zoomIn

            objectName: "zoomInButton"
            iconSource: Runtime.themedIcon("qrc:/icons/navigation/zoom_in.png")
            toolTipText: Runtime.tooltipText("Increase size of blocks in this view.", root.shortcutOf("zoomIn"))
            onClicked: root.zoomInRequest()

            ActionHandler {
                id: _zoomInHandler

                action: ActionHub.timelineOperations.find("zoomIn")
                onTriggered: root.zoomInRequest()
            }
        }

        FlatToolButton {
            id: _zoomOut

            objectName: "zoomOutButton"
            iconSource: Runtime.themedIcon("qrc:/icons/navigation/zoom_out.png")
            toolTipText: Runtime.tooltipText("Decrease size of blocks in this view.", root.shortcutOf("zoomOut"))
            onClicked: root.zoomOutRequest()

            ActionHandler {
                id: _zoomOutHandler

                action: ActionHub.timelineOperations.find("zoomOut")
                onTriggered: root.zoomOutRequest()
            }
        }
    }

    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: Runtime.colors.accent.borderColor
    }

    Item {
        id: _extras

        anchors.fill: parent
    }
}
