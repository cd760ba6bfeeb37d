import QtQuick
import Quelda.App
import Quelda.App as App

// A grid of colour cells, as many columns as cells of the least size fit. The current cell,
// first the selected colour's, follows the pointer; a click reports the cell's colour.
Grid {
    id: root

    property var colors: []
    property real minimumCellSize: 50
    property color selectedColor
    property int currentIndex: -1
    readonly property int columnCount: Math.max(1, Math.floor(root.width / root.minimumCellSize))
    readonly property real cellSize: root.width / root.columnCount

    signal colorChosen(color chosen)

    columns: root.columnCount

    Repeater {
        model: root.colors

        delegate: Rectangle {
            id: cell

            required property int index
            required property var modelData
            // The repeater parents its cells to the grid.
            readonly property ColorGrid grid: cell.parent as ColorGrid
            readonly property bool current: cell.grid.currentIndex === cell.index

            width: cell.grid.cellSize
            height: cell.grid.cellSize
            color: cell.current ? App.Color.translucent(Runtime.colors.palette.highlight, 0.25) : "transparent"

            Rectangle {
                anchors.fill: parent
                anchors.margins: 4
                color: cell.modelData
                border.color: Qt.darker(cell.modelData)
                border.width: cell.current ? 3 : 1
            }

            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                onEntered: cell.grid.currentIndex = cell.index
                onClicked: cell.grid.colorChosen(cell.modelData)
            }

            Component.onCompleted: {
                if (Qt.colorEqual(cell.modelData, cell.grid.selectedColor))
                    cell.grid.currentIndex = cell.index
            }
        }
    }
}
