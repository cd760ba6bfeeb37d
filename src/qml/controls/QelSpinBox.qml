import QtQuick
import QtQuick.Controls
import Quelda.App

// A spin box without a frame of its own, so that it sits flat in forms.
SpinBox {
    font.pointSize: Runtime.idealFontMetrics.font.pointSize
    spacing: 0

    background: Item { }
}
