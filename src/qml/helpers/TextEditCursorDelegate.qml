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
        property Animation focusAnimation: null

        function startPulse(): void {
            privateData.stopPulse()
            // Without a flash time a pulse would be an endless zero-length loop of nothing.
            if (!privateData.blinks)
                return
            const animation = pulseComponent.createObject(pulse, { pulse: pulse, flashTime: privateData.flashTime }) as SequentialAnimation
            animation.stopped.connect(() => {
                if (privateData.focusAnimation === animation)
                    privateData.stopPulse()
            })
            privateData.focusAnimation = animation
            animation.start()
        }

        function stopPulse(): void {
            if (privateData.focusAnimation) {
                const animation = privateData.focusAnimation
                privateData.focusAnimation = null
                animation.stop()
                animation.destroy()
            }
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

    SequentialAnimation {
        id: blinkAnimation

        running: privateData.blinks
        loops: Animation.Infinite

        PropertyAction { target: bar; property: "visible"; value: true }
        PauseAnimation { duration: privateData.flashTime / 2 }
        PropertyAction { target: bar; property: "visible"; value: false }
        PauseAnimation { duration: privateData.flashTime / 2 }
    }

    // Made for each pulse; what it animates is handed in, as a component sees no outer ids.
    Component {
        id: pulseComponent

        SequentialAnimation {
            id: pulseAnimation

            required property var pulse
            required property int flashTime

            ScriptAction {
                script: {
                    pulseAnimation.pulse.t = pulseAnimation.pulse.tMin
                    pulseAnimation.pulse.visible = true
                }
            }
            NumberAnimation {
                target: pulseAnimation.pulse
                property: "t"
                from: pulseAnimation.pulse.tMin
                to: pulseAnimation.pulse.tMax
                duration: pulseAnimation.flashTime / 4
            }
            NumberAnimation {
                target: pulseAnimation.pulse
                property: "t"
                from: pulseAnimation.pulse.tMax
                to: pulseAnimation.pulse.tMin
                duration: pulseAnimation.flashTime / 4
            }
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
