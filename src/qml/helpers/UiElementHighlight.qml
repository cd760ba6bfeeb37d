import QtQuick
import QtQuick.Controls
import Quelda.App

// Points at one element of the interface with a coloured tip, optionally boxing it and
// making it grow and shrink back once. Emits done on a click or after 4 s; its creator
// destroys it then.
Item {
    id: root

    property int descriptionPosition: Item.Right
    property string description: ""
    property bool uiElementBoxVisible: false
    property bool highlightAnimationEnabled: true
    property Item uiElement: null

    signal done()
    signal scaleAnimationDone()

    ItemPositionMapper {
        id: mapper

        from: root.uiElement
        to: root
    }

    Item {
        id: overlay

        objectName: "overlay"
        x: mapper.mappedPosition.x
        y: mapper.mappedPosition.y
        width: root.uiElement ? root.uiElement.width * root.uiElement.scale : 0
        height: root.uiElement ? root.uiElement.height * root.uiElement.scale : 0
    }

    Rectangle {
        objectName: "box"
        x: overlay.x - 2.5
        y: overlay.y - 2.5
        width: overlay.width + 5
        height: overlay.height + 5
        color: "transparent"
        border.width: 2
        border.color: Runtime.colors.accent.highlight.background
        visible: root.uiElementBoxVisible
    }

    Rectangle {
        id: tip

        objectName: "tip"
        width: tipLabel.width
        height: tipLabel.height
        color: Runtime.colors.accent.highlight.background
        border.width: 1
        border.color: Runtime.colors.accent.borderColor

        QelLabel {
            id: tipLabel

            readonly property real s: Runtime.idealFontMetrics.height
            readonly property int pos: root.descriptionPosition

            text: root.description
            font.bold: true
            font.pointSize: Runtime.idealFontMetrics.font.pointSize + 2
            color: Runtime.colors.accent.highlight.text
            topPadding: pos === Item.Top || pos === Item.Bottom ? s : 10
            bottomPadding: pos === Item.Top || pos === Item.Bottom ? s : 10
            leftPadding: pos === Item.Right ? s + 5 : (pos === Item.Top || pos === Item.Bottom ? 25 : 5)
            rightPadding: pos === Item.Left ? s + 5 : (pos === Item.Top || pos === Item.Bottom ? 25 : 5)

            Image {
                id: arrow

                objectName: "arrow"
                width: tipLabel.s
                height: tipLabel.s
                smooth: true
                source: {
                    switch (tipLabel.pos) {
                    case Item.Right:
                        return "image://icon/dark/qrc:/icons/navigation/arrow_left.png"
                    case Item.Left:
                        return "image://icon/dark/qrc:/icons/navigation/arrow_right.png"
                    case Item.Top:
                    case Item.TopLeft:
                    case Item.TopRight:
                        return "image://icon/dark/qrc:/icons/navigation/arrow_down.png"
                    case Item.Bottom:
                    case Item.BottomLeft:
                    case Item.BottomRight:
                        return "image://icon/dark/qrc:/icons/navigation/arrow_up.png"
                    }
                    return ""
                }
            }
        }

        // Placed once: later changes of the position change only paddings and arrow.
        Component.onCompleted: {
            switch (root.descriptionPosition) {
            case Item.Right:
                tip.anchors.verticalCenter = overlay.verticalCenter
                tip.anchors.left = overlay.right
                arrow.anchors.verticalCenter = tipLabel.verticalCenter
                arrow.anchors.left = tipLabel.left
                break
            case Item.Left:
                tip.anchors.verticalCenter = overlay.verticalCenter
                tip.anchors.right = overlay.left
                arrow.anchors.verticalCenter = tipLabel.verticalCenter
                arrow.anchors.right = tipLabel.right
                break
            case Item.Top:
                tip.anchors.horizontalCenter = overlay.horizontalCenter
                tip.anchors.bottom = overlay.top
                arrow.anchors.horizontalCenter = tipLabel.horizontalCenter
                arrow.anchors.bottom = tipLabel.bottom
                break
            case Item.TopRight:
                tip.anchors.left = overlay.left
                tip.anchors.leftMargin = tipLabel.leftPadding
                tip.anchors.bottom = overlay.top
                arrow.anchors.left = tipLabel.left
                arrow.anchors.leftMargin = 5
                arrow.anchors.bottom = tipLabel.bottom
                break
            case Item.TopLeft:
                tip.anchors.right = overlay.right
                tip.anchors.rightMargin = tipLabel.rightPadding
                tip.anchors.bottom = overlay.top
                arrow.anchors.right = tipLabel.right
                arrow.anchors.rightMargin = 5
                arrow.anchors.bottom = tipLabel.bottom
                break
            case Item.Bottom:
                tip.anchors.horizontalCenter = overlay.horizontalCenter
                tip.anchors.top = overlay.bottom
                arrow.anchors.horizontalCenter = tipLabel.horizontalCenter
                arrow.anchors.top = tipLabel.top
                break
            case Item.BottomRight:
                tip.anchors.left = overlay.left
                tip.anchors.leftMargin = tipLabel.leftPadding
                tip.anchors.top = overlay.bottom
                arrow.anchors.left = tipLabel.left
                arrow.anchors.leftMargin = 5
                arrow.anchors.top = tipLabel.top
                break
            case Item.BottomLeft:
                tip.anchors.right = overlay.right
                tip.anchors.rightMargin = tipLabel.rightPadding
                tip.anchors.top = overlay.bottom
                arrow.anchors.right = tipLabel.right
                arrow.anchors.rightMargin = 5
                arrow.anchors.top = tipLabel.top
                break
            default:
                tip.x = Qt.binding(() => overlay.x)
                tip.y = Qt.binding(() => overlay.y)
                break
            }
        }
    }

    BoxShadow {
        z: -1
        anchors.fill: tip
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.done()
    }

    SequentialAnimation {
        id: scaleAnimation

        running: true

        NumberAnimation {
            target: root.uiElement
            property: "scale"
            from: 1
            to: root.highlightAnimationEnabled ? 2 : 1
            duration: 500
        }
        PauseAnimation {
            duration: 250
        }
        NumberAnimation {
            target: root.uiElement
            property: "scale"
            from: root.highlightAnimationEnabled ? 2 : 1
            to: 1
            duration: 500
        }
        ScriptAction {
            script: root.scaleAnimationDone()
        }
    }

    Timer {
        running: true
        interval: 4000
        repeat: false
        onTriggered: root.done()
    }
}
