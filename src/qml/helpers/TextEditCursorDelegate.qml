import QtQuick
import Quelda.App

// The text cursor of the application's editors: a bar that blinks at the platform's flash
// rate and restarts on every move, and a pulse that helps the eye find it when the editor
// takes focus or on highlight(). A flash time of 0 or less means a steady bar.
Item {
    id: root

    required property TextEdit textEdit
    property alias cursorFlashTime: privateData.flashTime
    property color color: Runtime.colors.primary.c100.text

    function highlight(): void {
        if (root.textEdit && root.textEdit.activeFocus)
            privateData.startPulse()
    }

    x: privateData.cursorRectangle.x
    y: privateData.cursorRectangle.y
    width: privateData.cursorRectangle.width
    height: privateData.cursorRectangle.height
    visible: root.textEdit ? root.textEdit.activeFocus : false

    QtObject {
        id: privateData

        property int flashTime: Quelda.app.styleHints.cursorFlashTime
        readonly property bool blinks: privateData.flashTime > 0
        readonly property rect cursorRectangle: root.textEdit ? root.textEdit.cursorRectangle : Qt.rect(0, 0, 0, 0)

        function startPulse(): void {
            privateData.stopPulse()
            // Without a flash time a pulse would be an endless zero-length loop of nothing.
            if (privateData.blinks)
                pulseAnimation.start()
        }

        function showPulse(): void {
            pulse.t = pulse.tMin
            pulse.visible = true
        }

        function stopPulse(): void {
            pulseAnimation.stop()
            pulse.t = pulse.tMin
            pulse.visible = false
        }

        onCursorRectangleChanged: {
            if (blinkAnimation.running)
                blinkAnimation.restart()
            bar.visible = true
        }
    }

    Rectangle {
        id: bar

        objectName: "cursorBar"
        anchors.fill: parent
        color: root.color
    }

    Rectangle {
        id: pulse

        readonly property real tMin: 1
        readonly property real tMax: 2
        readonly property real minOpacity: 0.5
        readonly property real maxOpacity: 1
        property real t: 1

        objectName: "cursorPulse"
        anchors.centerIn: parent
        width: privateData.cursorRectangle.width * 5 * pulse.t
        height: privateData.cursorRectangle.height * pulse.t
        opacity: pulse.maxOpacity - (pulse.t - pulse.tMin) * (pulse.maxOpacity - pulse.minOpacity) / (pulse.tMax - pulse.tMin)
        color: root.color
        visible: false
    }

    // Blinks only while shown: a running animation makes the window draw frame after frame,
    // and every editor keeps its cursor after losing focus.
    SequentialAnimation {
        id: blinkAnimation

        objectName: "cursorBlink"
        running: privateData.blinks && root.visible
        loops: Animation.Infinite

        PropertyAction { target: bar; property: "visible"; value: true }
        PauseAnimation { duration: privateData.flashTime / 2 }
        PropertyAction { target: bar; property: "visible"; value: false }
        PauseAnimation { duration: privateData.flashTime / 2 }
    }

    // Declared rather than made per pulse: a handler connected by hand to a made animation
    // outlived this item's context and ran with its ids gone when the item was destroyed
    // mid-pulse.
    SequentialAnimation {
        id: pulseAnimation

        onFinished: privateData.stopPulse()

        ScriptAction {
            script: privateData.showPulse()
        }
        NumberAnimation {
            target: pulse
            property: "t"
            from: pulse.tMin
            to: pulse.tMax
            duration: privateData.flashTime / 4
        }
        NumberAnimation {
            target: pulse
            property: "t"
            from: pulse.tMax
            to: pulse.tMin
            duration: privateData.flashTime / 4
        }
    }

    Connections {
        target: root.textEdit

        function onActiveFocusChanged() {
            if (root.textEdit.activeFocus)
                privateData.startPulse()
            else
                privateData.stopPulse()
        }
    }

    onCursorFlashTimeChanged: bar.visible = true
}
