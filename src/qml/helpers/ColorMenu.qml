import QtQuick
import QtQuick.Controls
import Quelda.App
import Quelda.App as App

// A menu of the scene colours, the user's custom colours and a button that picks a new
// custom colour. Every choice is one undo step, whatever the receivers change.
QelMenu {
    id: root

    readonly property real minCellSize: 50
    property color selectedColor: "white"
    readonly property int customColorCount: root.customColors.length
    readonly property var customColors: Runtime.workspaceSettings.customColors ? Runtime.workspaceSettings.customColors : []

    signal menuItemClicked(string color)

    function choose(chosen: color): void {
        // A colour reads "#rrggbb" when opaque and "#aarrggbb" otherwise.
        const name = "" + chosen
        Runtime.undoMacro("Change Scene Color", () => root.menuItemClicked(name))
        root.close()
    }

    function pickCustomColor(): void {
        const chosen = App.Color.tryPick("white")
        // A cancelled dialog stores nothing and chooses nothing.
        if (chosen === undefined || chosen === null) {
            root.close()
            return
        }
        const list = ["" + Qt.color(chosen)].concat(root.customColors)
        if (list.length > 10)
            list.pop()
        Runtime.workspaceSettings.customColors = list
        root.choose(chosen)
    }

    width: root.minCellSize * 5 + 10
    height: root.minCellSize * (4 + Math.ceil((root.customColorCount + 1) / 4)) + 10
    // The grid takes the whole width: five cells at the menu's width.
    padding: 0

    QelMenuItem {
        id: colorsItem

        padding: 0
        width: root.width
        height: colorGrid.height
        implicitHeight: colorGrid.height
        background: Item { }
        contentItem: colorsItem._contentArea

        // Held outside the deferred contentItem: it names children that are referred to.
        readonly property Item _contentArea: Item {
            // The menu takes its width from this item once it shows.
            implicitWidth: root.minCellSize * 5 + 10
            implicitHeight: colorGrid.height

            Grid {
                id: colorGrid

                property int currentIndex: -1
                readonly property int columnCount: Math.max(1, Math.floor(colorGrid.width / root.minCellSize))
                readonly property real cellSize: colorGrid.width / colorGrid.columnCount

                objectName: "colorGrid"
                width: parent.width
                columns: colorGrid.columnCount

                Repeater {
                    model: SceneColors.palette.concat(root.customColors)

                    delegate: Rectangle {
                        id: cell

                        required property int index
                        required property var modelData
                        readonly property bool current: colorGrid.currentIndex === cell.index

                        width: colorGrid.cellSize
                        height: colorGrid.cellSize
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
                            onEntered: colorGrid.currentIndex = cell.index
                            onClicked: root.choose(cell.modelData)
                        }

                        Component.onCompleted: {
                            if (Qt.colorEqual(cell.modelData, root.selectedColor))
                                colorGrid.currentIndex = cell.index
                        }
                    }
                }

                QelToolButton {
                    objectName: "addCustomColorButton"
                    width: colorGrid.cellSize
                    height: colorGrid.cellSize
                    suggestedHeight: colorGrid.cellSize
                    display: AbstractButton.IconOnly
                    icon.source: Runtime.themedIcon("qrc:/icons/content/add_circle_outline.png")
                    toolTipText: "Pick a custom color"
                    onClicked: root.pickCustomColor()
                }
            }
        }
    }
}
