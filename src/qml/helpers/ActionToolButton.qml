import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quelda.App

// A tool button for one action. Enabled, checked, down, icon and tool tip follow the
// action live, including the optional visible, down and tooltip properties it may declare.
ToolButton {
    id: root

    // Untyped, because the optional properties read here are declared by each action.
    readonly property var __action: root.action

    readonly property bool _declaresDown: root.action !== null && typeof root.__action.down === "boolean"
    readonly property string _shortcutText: root.action ? Gui.portableShortcut(root.action.shortcut) : ""
    readonly property string _tooltipBase: root.action
                                           ? (typeof root.__action.tooltip === "string" ? root.__action.tooltip : root.action.text)
                                           : ""

    // Whether the popup of an action that opens one under its button (it declares popup) is open.
    readonly property bool _popupOpen: root.action !== null && typeof root.__action.popup === "object"
                                       && root.__action.popup !== null

    property string tooltip: root._shortcutText === "" ? root._tooltipBase
                                                       : root._tooltipBase + " (" + root._shortcutText + ")"

    flat: true
    focusPolicy: Qt.NoFocus
    Material.background: "transparent"

    // An action that declares down decides alone: pressing then shows nothing.
    down: root._declaresDown ? root.__action.down : (root.pressed || root.checked)
    display: root.action && String(root.action.icon.source) === "" && root.action.icon.name === ""
             ? AbstractButton.TextOnly : AbstractButton.IconOnly
    visible: root.action && typeof root.__action.visible === "boolean" ? root.__action.visible : true
    opacity: root.enabled ? 1 : 0.5
    font.pointSize: Runtime.idealFontMetrics.font.pointSize

    icon.source: root.action ? Runtime.themedIcon(root.action.icon.source) : ""
    icon.color: root.down ? Runtime.colors.buttonDownIconColor : (root.action ? root.action.icon.color : "transparent")

    ToolTipPopup {
        objectName: "actionToolTip"
        container: root
        text: root.tooltip
        // Not while the popup the action opened under the button is open: the tip would stand
        // over it.
        visible: root.tooltip !== "" && root.hovered && !root._popupOpen
    }
}
