import QtQuick
import QtTest
import Quelda.App
import QueldaTest

TestCase {
    id: testCase

    name: "FloatingDocks"
    when: windowShown
    visible: true
    width: 1366
    height: 768

    Item {
        id: layerParent

        width: 1366
        height: 768
    }

    Component {
        id: dockComponent

        FloatingDock {
            width: 300
            height: 100
        }
    }

    Item {
        id: editorStandIn
    }

    SignalSpy {
        id: closeSpy

        signalName: "closeRequest"
    }

    function initTestCase() {
        // As at start-up, the hub exists before the layer.
        ActionHub.init(layerParent)
        FloatingDockLayer.init(layerParent)
    }

    function cleanup() {
        Runtime.screenplayEditor = null
        Runtime.screenplayEditorSettings.markupToolsDockVisible = false
        layerParent.width = 1366
    }

    function test_layerInsideTheParent() {
        verify(FloatingDockLayer.valid)
        compare(FloatingDockLayer.item.parent, layerParent)
        compare(FloatingDockLayer.item.objectName, "FloatingDockLayer")
    }

    function test_adjustedX_data() {
        return [
            { tag: "inside", layer: 1366, x: 300, expected: 300 },
            { tag: "beyond the right edge", layer: 1366, x: 5000, expected: 1366 - 300 - 20 },
            { tag: "left of the layer", layer: 1366, x: -100, expected: 20 },
            { tag: "too close to the left", layer: 1366, x: 5, expected: 20 },
            { tag: "layer narrower than the dock", layer: 310, x: 100, expected: 310 - 300 - 20 },
        ]
    }

    function test_adjustedX(data) {
        layerParent.width = data.layer
        const dock = createTemporaryObject(dockComponent, FloatingDockLayer.item)
        compare(dock.adjustedX(data.x), data.expected)
    }

    function test_closeButtonTurnsTheSettingOff() {
        const dock = FloatingMarkupToolsDock
        verify(!dock.visible)
        Runtime.screenplayEditor = editorStandIn
        verify(!dock.visible)
        Runtime.screenplayEditorSettings.markupToolsDockVisible = true
        verify(dock.visible)
        // Leaving the editor hides the dock without touching the setting.
        Runtime.screenplayEditor = null
        verify(!dock.visible)
        verify(Runtime.screenplayEditorSettings.markupToolsDockVisible)
        Runtime.screenplayEditor = editorStandIn
        verify(dock.visible)

        dock.closeRequest()
        compare(Runtime.screenplayEditorSettings.markupToolsDockVisible, false)
        verify(!dock.visible)
    }

    // Only the title bar raises a dock; the close button takes its own press, so it neither
    // raises nor drags, and the dock goes after its close request.
    function test_titleBarRaisesAndCloseButtonCloses() {
        const first = createTemporaryObject(dockComponent, FloatingDockLayer.item, { x: 40, y: 40 })
        const second = createTemporaryObject(dockComponent, FloatingDockLayer.item, { x: 80, y: 60 })
        closeSpy.target = second
        closeSpy.clear()
        mouseClick(first, 10, first.titleBarHeight / 2)
        compare(first.z, 1)
        compare(second.z, 0)

        const button = findChild(second, "closeButton")
        verify(button)
        mouseClick(button)
        compare(closeSpy.count, 1)
        compare(second.z, 0)
        compare(second.x, 80)
        tryCompare(second, "visible", false, 30000)
        verify(first.visible)
        closeSpy.target = null
    }

    // A narrower window pulls the dock in and stores where it now is, so the old position
    // does not come back when the window grows again.
    function test_shrinkingTheLayerStoresThePulledInPosition() {
        const dock = FloatingMarkupToolsDock
        Runtime.screenplayEditor = editorStandIn
        Runtime.screenplayEditorSettings.markupToolsDockVisible = true
        wait(0)
        dock.x = 300
        tryCompare(Runtime.markupToolsSettings, "contentX", 300, 30000)
        layerParent.width = dock.width + 100
        compare(dock.x, 80)
        tryCompare(Runtime.markupToolsSettings, "contentX", 80, 30000)
        layerParent.width = 1366
        compare(dock.x, 80)
    }

    function test_positionIsStoredRounded() {
        const dock = FloatingMarkupToolsDock
        Runtime.screenplayEditor = editorStandIn
        Runtime.screenplayEditorSettings.markupToolsDockVisible = true
        wait(0)
        dock.x = 300.6
        tryCompare(Runtime.markupToolsSettings, "contentX", 301, 30000)
        compare(dock.x, 301)
        tryVerify(() => TestSupport.settingsValue("Markup Tools/contentX") == 301, 30000)

        // A drop too close to the edge comes back to the margin.
        dock.x = 5
        tryCompare(Runtime.markupToolsSettings, "contentX", 20, 30000)
        compare(dock.x, 20)
    }
}
