import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Quelda.App

ComboBox {
    id: root

    font.pointSize: Runtime.idealFontMetrics.font.pointSize

    // The software renderer draws no elevation effect, and with it would draw no background at
    // all: the list then has a border instead of a shadow.
    popup.background: Rectangle {
        readonly property bool software: root.GraphicsInfo.api === GraphicsInfo.Software

        radius: 2
        color: root.popup.Material.dialogColor
        border.width: software ? 1 : 0
        border.color: Runtime.colors.primary.borderColor
        layer.enabled: root.enabled && !software
        layer.effect: ElevationEffect {
            elevation: 8
        }
    }

    // The row under the pointer in the theme's highlight pair, the current one in the accent's
    // text colour: Material's own put the accent on its grey highlight, which reads too weakly.
    // The rows are a component; the 6.4 linter follows no ids into it.
    // qmllint disable unqualified
    delegate: MenuItem {
        id: _row

        required property int index

        width: ListView.view.width
        text: root.textAt(_row.index)
        highlighted: root.highlightedIndex === _row.index
        hoverEnabled: root.hoverEnabled
        Material.foreground: _row.highlighted ? Runtime.colors.selection.text
                                              : (root.currentIndex === _row.index ? Runtime.colors.accentText
                                                                                  : root.Material.foreground)

        background: Rectangle {
            color: _row.highlighted ? Runtime.colors.selection.background : Runtime.colors.transparent
        }
    }
    // qmllint enable unqualified
}
