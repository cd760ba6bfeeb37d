import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App

// The busy popup and the flashed texts over the window.
TestCase {
    id: testCase

    name: "Overlays"
    when: windowShown
    visible: true
    width: 800
    height: 800

    readonly property var reporterA: QtObject { }
    readonly property var reporterB: QtObject { }

    function initTestCase() {
        BusyOverlay.init(testCase)
    }

    function cleanup() {
        BusyOverlay.discard()
        Runtime.applicationSettings.enableAnimations = true
    }

    function messages() {
        const list = []
        for (let i = 0; i < BusyOverlay.messageStack.count; ++i)
            list.push(BusyOverlay.messageStack.get(i).message)
        return list
    }

    // Each step: [operation, message, source]; sources are named reporters or empty values.
    function test_busyStack_data() {
        return [
            { tag: "last reporter on top", steps: [["ref", "A", "a"], ["ref", "B", "b"]], stack: ["B", "A"] },
            { tag: "withdrawing the top shows the one below",
              steps: [["ref", "A", "a"], ["ref", "B", "b"], ["deref", "", "b"]], stack: ["A"] },
            { tag: "withdrawing from below keeps the top",
              steps: [["ref", "A", "a"], ["ref", "B", "b"], ["deref", "", "a"]], stack: ["B"] },
            { tag: "new message in place",
              steps: [["ref", "A", "a"], ["ref", "B", "b"], ["ref", "A2", "a"]], stack: ["B", "A2"] },
            { tag: "all withdrawn", steps: [["ref", "A", "a"], ["ref", "B", "b"], ["deref", "", "a"], ["deref", "", "b"]], stack: [] },
            { tag: "unknown source withdraws nothing", steps: [["ref", "A", "a"], ["deref", "", "b"]], stack: ["A"] },
            { tag: "string sources", steps: [["ref", "A", "tab"], ["ref", "A2", "tab"]], stack: ["A2"] },
            { tag: "null source always adds", steps: [["ref", "A", null], ["ref", "B", null], ["deref", "", null]], stack: ["B", "A"] },
            { tag: "undefined source always adds", steps: [["ref", "A", undefined], ["ref", "B", undefined]], stack: ["B", "A"] },
            { tag: "empty source always adds", steps: [["ref", "A", ""], ["ref", "B", ""], ["deref", "", ""]], stack: ["B", "A"] },
            { tag: "discard forgets all", steps: [["ref", "A", "a"], ["ref", "B", null], ["discard"]], stack: [] }
        ]
    }

    function test_busyStack(data) {
        const sources = { "a": testCase.reporterA, "b": testCase.reporterB }
        for (const step of data.steps) {
            const source = typeof step[2] === "string" && sources[step[2]] !== undefined ? sources[step[2]] : step[2]
            if (step[0] === "ref")
                BusyOverlay.ref(step[1], source)
            else if (step[0] === "deref")
                BusyOverlay.deref(source)
            else
                BusyOverlay.discard()
        }
        compare(messages(), data.stack)
        compare(BusyOverlay.message, data.stack.length > 0 ? data.stack[0] : "")
        const popup = busyPopup()
        tryCompare(popup, "opened", data.stack.length > 0, 30000)
        tryCompare(popup, "visible", data.stack.length > 0, 30000)
    }

    function busyPopup() {
        return BusyOverlay.__popup
    }

    function test_busyPopupStaysOpen() {
        BusyOverlay.ref("Saving", testCase.reporterA)
        const popup = busyPopup()
        tryCompare(popup, "opened", true, 30000)
        verify(popup.modal)
        keyClick(Qt.Key_Escape)
        mouseClick(testCase, 5, 5)
        wait(50)
        verify(popup.opened)
        BusyOverlay.deref(testCase.reporterA)
        tryCompare(popup, "visible", false, 30000)
    }

    function test_busyMessageLifecycle() {
        const first = createTemporaryObject(busyMessageComponent, testCase, { "visible": true, "message": "Loading" })
        compare(messages(), ["Loading"])

        const second = createTemporaryObject(busyMessageComponent, testCase, { "message": "Hidden" })
        second.message = "Still hidden"
        compare(messages(), ["Loading"])
        second.visible = true
        compare(messages(), ["Still hidden", "Loading"])
        second.message = "Counting pages"
        compare(messages(), ["Counting pages", "Loading"])

        first.message = "Loading again"
        compare(messages(), ["Counting pages", "Loading again"])
        second.visible = false
        compare(messages(), ["Loading again"])

        second.destroy()
        wait(0)
        compare(messages(), ["Loading again"])
        first.destroy()
        tryVerify(() => BusyOverlay.messageStack.count === 0, 30000)
    }

    function test_textOverlay_data() {
        return [
            { tag: "animated", animations: true, scale: 1.5, opacity: 0.25 },
            { tag: "still", animations: false, scale: 1.5, opacity: 0.8 }
        ]
    }

    function test_textOverlay(data) {
        OverlaysLayer.init(layerHost)
        verify(OverlaysLayer.valid)
        compare(OverlaysLayer.item.objectName, "OverlaysLayer")
        compare(OverlaysLayer.item.height, 800)

        Runtime.applicationSettings.enableAnimations = data.animations
        const overlay = AnimatedTextOverlay.show("Scene Copied")
        verify(overlay !== null)
        const text = overlay.children[0]
        compare(text.text, "Scene Copied")
        compare(text.font.pixelSize, 60)
        const done = createTemporaryObject(spyComponent, testCase, { "target": overlay, "signalName": "done" })
        let lastScale = 0
        let lastOpacity = 0
        overlay.done.connect(() => {
            lastScale = text.scale
            lastOpacity = text.opacity
        })
        done.wait(30000)
        fuzzyCompare(lastScale, data.scale, 0.01)
        fuzzyCompare(lastOpacity, data.opacity, 0.01)
        tryVerify(() => OverlaysLayer.item.children.length === 0, 30000)
    }

    function test_severalTextOverlaysAreIndependent() {
        OverlaysLayer.init(layerHost)
        const first = AnimatedTextOverlay.show("Scene Copied")
        const second = AnimatedTextOverlay.show("Annotation Copied")
        verify(first !== second)
        compare(OverlaysLayer.item.children.length, 2)
        tryVerify(() => OverlaysLayer.item.children.length === 0, 30000)
    }

    Item {
        id: layerHost

        width: 800
        height: 800
    }

    Component {
        id: busyMessageComponent

        BusyMessage { }
    }

    Component {
        id: spyComponent

        SignalSpy { }
    }
}
