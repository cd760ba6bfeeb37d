import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quelda.App

// One tool button standing for a whole action manager: it drops down the manager's menu.
// A manager that declares an iconSource shows as that icon, any other as its title.
ToolButton {
    id: root

    required property ActionManager actionManager
    // Untyped, because only some groups declare an iconSource.
    readonly property var __group: root.actionManager

    readonly property bool _iconOnly: root.actionManager !== null && typeof root.__group.iconSource === "string"
    readonly property alias menu: groupMenu

    text: root.actionManager ? root.actionManager.title : ""
    display: root._iconOnly ? AbstractButton.IconOnly : AbstractButton.TextOnly
    icon.source: root._iconOnly ? Runtime.themedIcon(root.__group.iconSource) : ""
    icon.color: "transparent"
    focusPolicy: Qt.NoFocus
    down: groupMenu.visible
    Material.background: "transparent"

    ToolTipPopup {
        container: root
        text: root.text
        // Down while the menu is open: the tip would cover its first entries.
        visible: root._iconOnly && root.hovered && !root.down
    }

    onClicked: groupMenu.open()

    // The menu hangs from the button's bottom edge, aligned with its left edge.
    Item {
        y: root.height
        width: groupMenu.width
        height: 1

        ActionManagerMenu {
            id: groupMenu

            actionManager: root.actionManager
            itemsWhenShown: true
        }
    }
}
