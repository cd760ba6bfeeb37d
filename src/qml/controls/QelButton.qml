import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// A push button at least 120 px wide and never narrower than its text, with a tool tip.
Button {
    id: root

    property bool toolTipVisible: root.hovered
    property string toolTipText: ""

    font.pointSize: Runtime.idealFontMetrics.font.pointSize
    implicitWidth: Math.max(GMath.horizontalAdvance(root.text, root.font) + root.leftPadding + root.rightPadding + 20, 120)
    Layout.minimumWidth: root.implicitWidth

    ToolTipPopup {
        container: root
        text: root.toolTipText
        visible: root.toolTipText !== "" && root.toolTipVisible
    }
}
