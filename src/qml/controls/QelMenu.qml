import QtQuick
import QtQuick.Controls
import Quelda.App

// A menu that takes the width of its widest entry shortly after it opens.
Menu {
    id: root

    property bool autoWidth: true

    // Waits for the entries to settle their implicit widths.
    function determineWidth(): void {
        if (root.autoWidth)
            Runtime.execLater(root, Runtime.stdAnimationDuration / 2, root.__determineWidth)
    }

    function __determineWidth(): void {
        if (!root.autoWidth)
            return
        let widest = 0
        for (let i = 0; i < root.count; ++i) {
            const entry = root.itemAt(i)
            if (entry)
                widest = Math.max(widest, entry.implicitWidth)
        }
        root.width = widest + root.leftPadding + root.rightPadding
    }

    font.pointSize: Runtime.idealFontMetrics.font.pointSize
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    // The linter of Qt 6.4 takes Qt.callLater for a property; its warning is false.
    onAboutToShow: Qt.callLater(root.determineWidth) // qmllint disable
}
