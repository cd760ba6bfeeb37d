import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// A menu entry that shows its label and, as key caps, its shortcut: the action's, or the one
// written into the text in parentheses or after a tab.
MenuItem {
    id: root

    // [label] or [label, portable shortcut].
    readonly property var __parts: {
        if (root.action) {
            const shortcut = root.action.shortcut
            const text = typeof shortcut === "string" ? shortcut : Gui.portableShortcut(shortcut)
            return text === undefined || text === "" ? [root.action.text] : [root.action.text, text]
        }
        return Gui.splitLabelAndShortcut(root.text)
    }
    readonly property real __indicatorRoom: root.checkable && root.indicator ? root.indicator.width + root.spacing : 0
    readonly property real __arrowRoom: root.subMenu && root.arrow ? root.arrow.width + root.spacing : 0

    readonly property bool __hasShortcut: root.__parts.length > 1 && root.__parts[1] !== ""

    focusPolicy: Qt.NoFocus
    font.pointSize: Runtime.idealFontMetrics.font.pointSize

    contentItem: RowLayout {
        spacing: 20

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: root.mirrored ? root.__arrowRoom : root.__indicatorRoom
            Layout.rightMargin: root.__hasShortcut ? 0 : (root.mirrored ? root.__indicatorRoom : root.__arrowRoom)
            opacity: root.enabled ? 1 : 0.5

            Image {
                Layout.preferredWidth: _metrics.height
                Layout.preferredHeight: _metrics.height
                source: root.icon.source
                fillMode: Image.PreserveAspectFit
                visible: String(root.icon.source) !== "" && status === Image.Ready
            }

            QelLabel {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: root.__parts[0]
                font: root.font
                elide: Text.ElideRight
            }
        }

        ShortcutField {
            Layout.rightMargin: root.mirrored ? root.__indicatorRoom : root.__arrowRoom
            description: ""
            portableShortcut: root.__parts.length > 1 ? root.__parts[1] : ""
            placeholderText: ""
            readOnly: true
            visible: root.__hasShortcut
        }
    }

    // The label's line height, which the icon takes as its side.
    FontMetrics {
        id: _metrics

        font: root.font
    }
}
