import QtQuick
import QtTest
import Quelda.App

TestCase {
    id: testCase

    name: "TextEditCursorDelegate"
    when: windowShown
    // Hidden items load no content and take no input.
    visible: true
    width: 400
    height: 300

    Component {
        id: editorComponent

        Item {
            id: host

            property int flashTime: 1000
            readonly property TextEdit edit: edit
            // The editor parents its cursor to itself.
            readonly property Item cursor: {
                for (let i = 0; i < edit.children.length; i++) {
                    if (edit.children[i].objectName === "cursorDelegate")
                        return edit.children[i]
                }
                return null
            }

            width: 300
            height: 200

            TextEdit {
                id: edit

                width: 300
                height: 100
                text: "Some words to move through"
                cursorDelegate: Component {
                    TextEditCursorDelegate {
                        objectName: "cursorDelegate"
                        textEdit: edit
                        cursorFlashTime: host.flashTime
                    }
                }
            }

            Rectangle {
                id: other

                objectName: "other"
                y: 120
                width: 50
                height: 50
                focus: true
            }
        }
    }

    function named(item, name) {
        for (let i = 0; i < item.children.length; i++) {
            if (item.children[i].objectName === name)
                return item.children[i]
        }
        return null
    }

    function createEditor(flashTime) {
        const host = createTemporaryObject(editorComponent, testCase, { flashTime: flashTime })
        host.edit.forceActiveFocus()
        tryVerify(() => host.cursor !== null, 30000)
        return host
    }

    function test_barBlinksAndRestartsOnMove() {
        const host = createEditor(1000)
        const bar = named(host.cursor, "cursorBar")
        tryVerify(() => !bar.visible, 30000)
        keyClick(Qt.Key_Right)
        // Every move shows the bar at once.
        verify(bar.visible)
        tryVerify(() => !bar.visible, 30000)
        tryVerify(() => bar.visible, 30000)
    }

    function test_blinksOnlyWhileShown() {
        const host = createEditor(1000)
        let blink = null
        for (let i = 0; i < host.cursor.data.length; i++) {
            if (host.cursor.data[i].objectName === "cursorBlink")
                blink = host.cursor.data[i]
        }
        verify(blink !== null)
        verify(blink.running)
        // An editor keeps its cursor after losing focus; a hidden cursor must not keep the
        // window drawing.
        named(host, "other").forceActiveFocus()
        verify(!blink.running)
        host.edit.forceActiveFocus()
        verify(blink.running)
        verify(named(host.cursor, "cursorBar").visible)
        host.visible = false
        verify(!blink.running)
    }

    function test_noFlashTimeMeansASteadyBar() {
        const host = createEditor(0)
        const bar = named(host.cursor, "cursorBar")
        const pulse = named(host.cursor, "cursorPulse")
        let hidden = 0
        bar.visibleChanged.connect(() => { if (!bar.visible) hidden++ })
        host.cursor.highlight()
        verify(!pulse.visible)
        wait(300)
        verify(bar.visible)
        compare(hidden, 0)
    }

    function test_pulseOnlyWithFocus() {
        const host = createEditor(4000)
        const pulse = named(host.cursor, "cursorPulse")
        // Gaining focus pulses; its size and fade follow one value t.
        tryVerify(() => pulse.visible, 30000)
        tryVerify(() => pulse.t > 1.2, 30000)
        const t = pulse.t
        fuzzyCompare(pulse.width, host.edit.cursorRectangle.width * 5 * pulse.t, 1e-6)
        fuzzyCompare(pulse.height, host.edit.cursorRectangle.height * pulse.t, 1e-6)
        fuzzyCompare(pulse.opacity, 1 - (pulse.t - 1) * 0.5, 1e-6)
        // Losing focus stops it at once.
        named(host, "other").forceActiveFocus()
        verify(!pulse.visible)
        compare(pulse.t, 1)
        verify(!host.cursor.visible)
        host.cursor.highlight()
        verify(!pulse.visible)
        tryVerify(() => !pulse.visible, 100)
        host.edit.forceActiveFocus()
        tryVerify(() => pulse.visible, 30000)
        tryVerify(() => !pulse.visible, 30000)
    }

    function test_destroyedMidPulseWarnsNothing() {
        failOnWarning(/TextEditCursorDelegate/)
        const host = createEditor(4000)
        const pulse = named(host.cursor, "cursorPulse")
        tryVerify(() => pulse.visible, 30000)
        let gone = false
        host.Component.destruction.connect(() => gone = true)
        host.destroy()
        tryVerify(() => gone, 30000)
    }
}
