import QtQuick
import QtQuick.Layouts
import Quelda.App

// A grid of colour cells led by a no-colour cell; reports the clicked colour and leaves
// selectedColor to its receiver.
GridLayout {
    id: root

    property int cellSize: Runtime.iconImageSize
    property color selectedColor: Runtime.colors.transparent
    property alias colors: colorCells.model

    signal colorPicked(color newColor)

    columns: 7
    rowSpacing: 0
    columnSpacing: 0
    opacity: root.enabled ? 1 : 0.25

    Item {
        objectName: "noColorCell"
        Layout.preferredWidth: root.cellSize
        Layout.preferredHeight: root.cellSize

        Image {
            anchors.fill: parent
            anchors.margins: 5
            source: Runtime.themedIcon("qrc:/icons/navigation/close.png")
            mipmap: true
        }

        MouseArea {
            anchors.fill: parent
            onClicked: root.colorPicked(Runtime.colors.transparent)
        }
    }

    Repeater {
        id: colorCells

        model: Runtime.colors.forDocument

        delegate: Item {
            id: cell

            readonly property ColorPalette host: cell.parent as ColorPalette

            required property var modelData

            Layout.preferredWidth: cell.host.cellSize
            Layout.preferredHeight: cell.host.cellSize

            Rectangle {
                anchors.fill: parent
                anchors.margins: 3
                color: cell.modelData
                border.color: "black"
                border.width: Qt.colorEqual(cell.modelData, cell.host.selectedColor) ? 3 : 0.5
            }

            MouseArea {
                anchors.fill: parent
                onClicked: cell.host.colorPicked(cell.modelData)
            }
        }
    }
}
