import QtQuick
import Quelda.App

// Drags out a selection rectangle with the left button (Ctrl held, or in selection mode)
// and reports it. The owner accepts a start by setting active in its tryStart handler.
Item {
    id: root

    property bool selectionMode: false
    property bool active: false
    property bool selecting: false

    signal tryStart(point pos)
    signal select(rect rectangle)

    Item {
        id: band

        property point from: Qt.point(0, 0)
        property point to: Qt.point(0, 0)
        readonly property rect geometry: band.from.x === band.to.x && band.from.y === band.to.y
                                         ? Qt.rect(band.from.x, band.from.y, 1, 1)
                                         : Qt.rect(Math.min(band.from.x, band.to.x), Math.min(band.from.y, band.to.y),
                                                   Math.abs(band.from.x - band.to.x), Math.abs(band.from.y - band.to.y))

        x: band.geometry.x
        y: band.geometry.y
        width: band.geometry.width
        height: band.geometry.height
        visible: root.active

        Rectangle {
            anchors.fill: parent
            color: Color.translucent(Runtime.colors.palette.highlight, 0.2)
            border.width: 2
            border.color: Runtime.colors.palette.highlight
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        hoverEnabled: false

        onPressed: (mouse) => {
            if ((mouse.modifiers & Qt.ControlModifier) || root.selectionMode) {
                root.tryStart(Qt.point(mouse.x, mouse.y))
                if (root.active) {
                    band.from = Qt.point(mouse.x, mouse.y)
                    band.to = band.from
                    root.selecting = true
                    mouse.accepted = true
                    return
                }
                mouse.accepted = false
                return
            }
            root.active = false
            mouse.accepted = false
        }
        onPositionChanged: (mouse) => {
            if (root.active) {
                band.to = Qt.point(mouse.x, mouse.y)
                mouse.accepted = true
            } else {
                mouse.accepted = false
            }
        }
        onReleased: (mouse) => {
            if (!root.active) {
                mouse.accepted = false
                return
            }
            band.to = Qt.point(mouse.x, mouse.y)
            root.select(band.geometry)
            root.selecting = false
            root.active = false
            mouse.accepted = true
        }
    }
}
