import QtQuick
import QtQuick.Controls
import Quelda.App

// A tool panel over the window content: dragged by its title bar, closed by the button in
// it. Subclasses bind x and y to adjustedX/adjustedY of their stored position, so a dock
// always comes back inside the window.
Item {
    id: root

    property string title: "Floating Dock"
    property Component content: Item { }
    readonly property real titleBarHeight: titleBar.height

    signal closeRequest()

    function open(): void {
        root.visible = true
    }

    function close(): void {
        root.visible = false
    }

    function toggle(): void {
        root.visible = !root.visible
    }

    function adjustedX(xVal: real): real {
        return _private.adjusted(xVal, _private.availableWidth(), root.width)
    }

    function adjustedY(yVal: real): real {
        return _private.adjusted(yVal, _private.availableHeight(), root.height)
    }

    parent: FloatingDockLayer.item
    x: 20
    y: 20
    width: 200
    height: 100

    BoxShadow {
        anchors.fill: parent
    }

    Rectangle {
        anchors.fill: parent
        color: Runtime.colors.primary.c100.background
    }

    Rectangle {
        id: titleBar

        width: root.width
        height: titleRow.height
        color: Runtime.colors.accent.c600.background

        MouseArea {
            anchors.fill: parent
            drag.target: root
            drag.axis: Drag.XAndYAxis
            onPressed: _private.raise()
        }

        Row {
            id: titleRow

            width: parent.width
            spacing: 2

            QelLabel {
                width: titleRow.width - closeButton.width - titleRow.spacing
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
                color: Runtime.colors.accent.c600.text
                padding: 4
                font.bold: true
                font.pointSize: Runtime.idealFontMetrics.font.pointSize
                elide: Text.ElideRight
            }

            Image {
                id: closeButton

                objectName: "closeButton"
                anchors.verticalCenter: parent.verticalCenter
                width: Runtime.idealFontMetrics.height + 2 * 4
                height: width
                source: Runtime.themedIcon("qrc:/icons/action/dialog_close_button.png")
                smooth: true
                mipmap: true

                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    onEntered: closeButton.scale = 1.2
                    onExited: closeButton.scale = 1
                    onClicked: {
                        root.closeRequest()
                        Qt.callLater(root.close) // qmllint disable
                    }
                }
            }
        }
    }

    Loader {
        y: titleBar.height
        width: root.width
        height: root.height - titleBar.height
        clip: true
        sourceComponent: root.content
        active: root.visible
    }

    QtObject {
        id: _private

        readonly property real margin: 20

        function availableWidth(): real {
            if (root.parent)
                return root.parent.width
            return Quelda.window ? Quelda.window.width : 0
        }

        function availableHeight(): real {
            if (root.parent)
                return root.parent.height
            return Quelda.window ? Quelda.window.height : 0
        }

        // At least the margin from the near edge; when the dock does not fit, the far
        // edge wins.
        function adjusted(value: real, available: real, size: real): real {
            return Math.min(Math.max(_private.margin, value), available - size - _private.margin)
        }

        function raise(): void {
            if (root.parent) {
                const docks = root.parent.children
                for (let i = 0; i < docks.length; ++i)
                    docks[i].z = 0
            }
            root.z = 1
        }
    }
}
