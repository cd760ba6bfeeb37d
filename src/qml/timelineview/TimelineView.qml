import QtQuick
import Quelda.App

// The timeline strip of the screenplay's scenes.
Rectangle {
    id: root

    readonly property real tracksHeight: 0
    property bool showCursor: false
    property bool showNotesIcon: false

    color: Runtime.colors.primary.c10.background
}
