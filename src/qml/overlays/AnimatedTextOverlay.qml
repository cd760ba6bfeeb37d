pragma Singleton

import QtQuick
import Quelda.App

// Flashes a large text in the middle of the window for a quarter of a second, as a
// confirmation that needs no answer.
QtObject {
    id: root

    readonly property Component overlayComponent: Component {
        Item {
            id: _overlay

            required property string text
            readonly property bool __animated: Runtime.applicationSettings.enableAnimations

            signal done()

            anchors.fill: parent

            onDone: _overlay.destroy()

            QelText {
                id: _text

                property real t: _overlay.__animated ? 0 : 1

                anchors.centerIn: parent
                text: _overlay.text
                font.pixelSize: Math.max(1, Math.floor(_overlay.height * 0.075))
                scale: 0.5 + _text.t
                opacity: _overlay.__animated ? 1.0 - 0.75 * _text.t : 0.8
            }

            SequentialAnimation {
                running: true

                NumberAnimation {
                    target: _text
                    property: "t"
                    from: 0
                    to: 1
                    easing.type: Easing.OutQuint
                    duration: _overlay.__animated ? Runtime.stdAnimationDuration : 0
                }
                PauseAnimation {
                    duration: _overlay.__animated ? 0 : Runtime.stdAnimationDuration
                }
                ScriptAction {
                    script: _overlay.done()
                }
            }
        }
    }

    // The overlay item, gone 250 ms later; null when nothing could be shown.
    function show(text: string): var {
        if (!OverlaysLayer.valid) {
            console.warn("Overlays layer not initialized. Cannot create AnimatedTextOverlay for '" + text + "'")
            return null
        }
        const overlay = root.overlayComponent.createObject(OverlaysLayer.item, { "text": text })
        if (!overlay) {
            console.warn("Could not create AnimatedTextOverlay for '" + text + "'")
            return null
        }
        overlay.visible = true
        return overlay
    }
}
