import QtQuick
import QtQuick.Controls
import Quelda.App

// A scroll bar that is shown all the time while its flickable's content overflows and never
// otherwise. It appears once the overflow has lasted 100 ms, so that content which grows and
// shrinks back at once does not flash it, and goes at once.
ScrollBar {
    id: root

    property Flickable flickable: null
    readonly property bool needed: root.DelayedProperty.value === true

    readonly property bool __overflows: {
        if (!root.flickable)
            return false
        return root.orientation === Qt.Vertical ? root.flickable.contentHeight > root.flickable.height
                                                : root.flickable.contentWidth > root.flickable.width
    }

    DelayedProperty.watch: root.__overflows
    DelayedProperty.initial: false

    policy: root.needed ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    minimumSize: 0.1
    opacity: root.active ? 1 : 0.4
    palette.mid: Qt.rgba(0, 0, 0, 0.25)
    palette.dark: Qt.rgba(0, 0, 0, 0.75)

    Behavior on opacity {
        enabled: Runtime.applicationSettings.enableAnimations

        NumberAnimation { duration: Runtime.stdAnimationDuration }
    }

    Component.onCompleted: {
        if (!root.flickable)
            root.flickable = Object.firstParentByType(root, "QQuickFlickable")
    }
}
