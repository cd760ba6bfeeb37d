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
        const list = ["" + Qt.color(chosen), ...root.customColors]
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

            ColorGrid {
                id: colorGrid

                objectName: "colorGrid"
                width: parent.width
                minimumCellSize: root.minCellSize
                selectedColor: root.selectedColor
                colors: [...SceneColors.palette, ...root.customColors]
                onColorChosen: (chosen) => root.choose(chosen)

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
