import QtQuick
import QtQuick.Controls
import Quelda.App

// A group box whose title stands on a coloured strip at its left edge, one text line above
// the content.
GroupBox {
    id: root

    property color labelBackground: Runtime.colors.accent.c500.background
    property color labelText: Runtime.colors.accent.c500.text

    topPadding: (root.label ? root.label.height : 0) + Runtime.idealFontMetrics.height

    label: QelLabel {
        x: 0
        width: Math.min(implicitWidth, root.availableWidth)
        padding: 5
        text: root.title
        font.bold: true
        color: root.labelText
        elide: Text.ElideRight

        background: Rectangle {
            color: root.labelBackground
        }
    }
}
