import QtQuick
import QtQuick.Controls
import Quelda.App

// The dialog that ViewLicenseDialog opens, made from this file on its first launch.
QelDialog {
    id: dialog

    title: "License"
    width: Math.min(880, 0.85 * (Quelda.window ? Quelda.window.width : 1035))
    height: Math.min(680, 0.85 * (Quelda.window ? Quelda.window.height : 800))

    content: Item {
        ScrollView {
            id: licenseView

            anchors.fill: parent
            anchors.margins: 16
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            TextArea {
                selectionColor: Runtime.colors.selection.background
                selectedTextColor: Runtime.colors.selection.text
                placeholderTextColor: Runtime.colors.placeholderText
                objectName: "licenseText"
                text: Quelda.licenseText()
                readOnly: true
                wrapMode: TextArea.NoWrap
                verticalAlignment: TextArea.AlignTop
                selectByMouse: true
                font.family: "Courier Prime"
                font.pointSize: Runtime.idealFontMetrics.font.pointSize
                color: Runtime.colors.primary.c100.text
                background: Item { }
            }
        }
    }
}
