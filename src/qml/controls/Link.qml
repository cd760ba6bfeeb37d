import QtQuick
import Quelda.App

// Clickable, underlined text that takes the hover colour under the mouse.
QelLabel {
    id: root

    readonly property alias containsMouse: _mouseArea.containsMouse
    property color hoverColor: Runtime.colors.hoveredLinkColor
    property color defaultColor: Runtime.colors.defaultLinkColor

    signal clicked()

    color: root.containsMouse ? root.hoverColor : root.defaultColor
    font.underline: true

    MouseArea {
        id: _mouseArea

        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
