import QtQuick
import Quelda.App

// A small square icon button without any control style. It never toggles checked or sets
// down itself: its user binds them.
Rectangle {
    id: root

    property bool checked: false
    property bool down: false
    readonly property alias containsMouse: _mouseArea.containsMouse
    property alias hoverEnabled: _mouseArea.hoverEnabled
    // Drawn in the variant of the scheme in force.
    property url iconSource
    readonly property alias pressed: _mouseArea.pressed

    signal clicked()

    implicitWidth: 36
    implicitHeight: 36
    radius: 4
    opacity: root.enabled ? 1 : 0.5
    color: root.pressed || root.down ? Runtime.colors.primary.button.background
                                     : (root.checked ? Runtime.colors.primary.highlight.background : "transparent")

    Image {
        id: _icon

        objectName: "icon"
        anchors.fill: parent
        anchors.margins: 4
        mipmap: true
        source: Runtime.themedIcon(root.iconSource)
    }

    MouseArea {
        id: _mouseArea

        anchors.fill: parent
        hoverEnabled: false
        onClicked: root.clicked()
    }
}
