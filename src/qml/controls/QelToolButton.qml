import QtQuick
import QtQuick.Controls
import Quelda.App

// A flat tool button with its icon beside a caption, its shortcut in brackets below the
// caption, a tool tip showing the shortcut as key caps, and the shortcut itself working
// anywhere in the window.
ToolButton {
    id: root

    property real suggestedWidth: root.display === AbstractButton.IconOnly || root.text === "" ? root.suggestedHeight : 120
    property real suggestedHeight: 55
    property string shortcut: ""
    property string shortcutText: root.shortcut
    // A button shows itself down while its menu is open: the tip would cover the menu.
    property bool toolTipVisible: root.hovered && !root.down
    property string toolTipText: root.shortcutText === "" ? root.text
                                                          : root.text + "\t(" + Gui.nativeShortcut(root.shortcutText) + ")"

    implicitWidth: root.suggestedWidth
    implicitHeight: root.suggestedHeight
    flat: true
    opacity: root.enabled ? 1 : 0.5
    display: AbstractButton.TextBesideIcon
    hoverEnabled: true
    font.pointSize: Runtime.idealFontMetrics.font.pointSize

    contentItem: Rectangle {
        color: Runtime.colors.primary.c10.background
        border.width: root.flat ? 0 : 1
        border.color: Runtime.colors.primary.borderColor

        Row {
            anchors.centerIn: parent
            spacing: 10

            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: root.icon.width
                height: root.icon.height
                // An icon its user already themed (a light one on a dark fill) stays as
                // chosen: theming it again for the other scheme would lose it.
                source: String(root.icon.source).startsWith("image://icon/") ? root.icon.source
                                                                              : Runtime.themedIcon(root.icon.source)
                smooth: true
                mipmap: true
                visible: status === Image.Ready
            }

            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 5

                QelText {
                    text: root.text
                    visible: root.display !== AbstractButton.IconOnly
                    font.family: root.font.family
                    font.pointSize: root.font.pointSize
                    font.bold: root.down

                    Behavior on color {
                        enabled: Runtime.applicationSettings.enableAnimations

                        ColorAnimation { duration: Runtime.stdAnimationDuration }
                    }
                }

                QelText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "[" + root.shortcutText + "]"
                    font.pixelSize: 9
                    visible: root.shortcutText !== ""
                }
            }
        }
    }

    // Not the button's own action: that would make the button take its text from it.
    Action {
        text: root.text
        shortcut: root.shortcut
        enabled: root.enabled && root.shortcut !== ""
        onTriggered: root.clicked()
    }

    ToolTipPopup {
        container: root
        text: root.toolTipText
        visible: root.toolTipText !== "" && root.toolTipVisible
    }
}
