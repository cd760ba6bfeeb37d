import QtQuick
import QtQuick.Controls
import Quelda.App

// A check box that shows one key of a settings object and stores every toggle at once.
QelCheckBox {
    id: root

    required property QtObject settings
    required property string key
    property string toolTipText: ""

    objectName: root.key
    checked: root.settings[root.key]
    onToggled: root.settings[root.key] = root.checked
    ToolTip.visible: root.hovered && root.toolTipText !== ""
    ToolTip.text: root.toolTipText
}
