import QtQuick
import QtQuick.Controls
import Quelda.App

// A radio button whose text wraps beside the indicator instead of being elided.
RadioButton {
    id: root

    font.pointSize: Runtime.idealFontMetrics.font.pointSize

    contentItem: QelLabel {
        readonly property real indicatorRoom: root.indicator ? root.indicator.width + root.spacing : 0

        text: root.text
        font: root.font
        wrapMode: Text.WordWrap
        verticalAlignment: Text.AlignVCenter
        opacity: root.enabled ? 1 : 0.5
        leftPadding: root.mirrored ? 0 : indicatorRoom
        rightPadding: root.mirrored ? indicatorRoom : 0
    }
}
