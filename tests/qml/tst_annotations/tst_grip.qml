import QtQuick
import QtTest
import Quelda.App
import EditorActionsTest

// The grip over an annotation: its size at a zoom, the keys it takes from the whole
// application, and the smallest size its handles leave.
TestCase {
    id: testCase

    name: "AnnotationGrip"
    when: windowShown
    visible: true
    width: 1000
    height: 800

    property Item harness: null
    property bool showDock: true

    function initTestCase() {
        testCase.showDock = Runtime.structureCanvasSettings.displayAnnotationProperties
    }

    function cleanupTestCase() {
        Runtime.structureCanvasSettings.displayAnnotationProperties = testCase.showDock
    }

    function init() {
        EditorActions.setDocumentReadOnly(false)
        Quelda.document.reset()
        Runtime.structureCanvasSettings.displayAnnotationProperties = false
        testCase.harness = createTemporaryObject(harnessComponent, testCase)
    }

    function grip(rect, zoom) {
        testCase.harness.zoom = zoom ?? 1
        const annotation = Runtime.newAnnotation(testCase, "rectangle", rect, null)
        Quelda.document.structure.addAnnotation(annotation)
        tryVerify(() => testCase.harness.annotationLayer.grip !== null, 30000)
        return testCase.harness.annotationLayer.grip
    }

    function rectOf(annotation) {
        const g = annotation.geometry
        return [g.x, g.y, g.width, g.height]
    }

    function test_sizesAtZoom_data() {
        return [
            { tag: "zoom 0.5", zoom: 0.5, handle: 20, toolBarScale: 2 },
            { tag: "zoom 2", zoom: 2, handle: 10, toolBarScale: 0.5 }
        ]
    }

    function test_sizesAtZoom(data) {
        const g = grip(Qt.rect(100, 100, 200, 100), data.zoom)
        const handle = findChild(g, "rightGrip")
        compare([handle.width, handle.height], [data.handle, data.handle])
        compare([handle.x, handle.y], [200 - data.handle / 2, (100 - data.handle) / 2])
        const toolBar = findChild(g, "annotationToolBar")
        compare(toolBar.scale, data.toolBarScale)
        compare(toolBar.x, data.handle)
        compare(toolBar.y, -toolBar.height - data.handle)
        compare(findChild(g, "gripOutline").outlineWidth, data.handle / 10)
    }

    function test_keys_data() {
        return [
            { tag: "Right", key: Qt.Key_Right, rect: [100, 100, 200, 100], after: [110, 100, 200, 100] },
            { tag: "Ctrl+Right", key: Qt.Key_Right, mods: Qt.ControlModifier, rect: [100, 100, 200, 100], after: [150, 100, 200, 100] },
            { tag: "Ctrl+Shift+Down", key: Qt.Key_Down, mods: Qt.ControlModifier | Qt.ShiftModifier, rect: [100, 100, 200, 100],
              after: [100, 100, 200, 150] },
            { tag: "Up", key: Qt.Key_Up, rect: [100, 100, 200, 100], after: [100, 90, 200, 100] },
            { tag: "Shift+Left stops at 20", key: Qt.Key_Left, mods: Qt.ShiftModifier, rect: [100, 100, 25, 100], after: [100, 100, 20, 100] },
            { tag: "Left at 0", key: Qt.Key_Left, rect: [0, 100, 200, 100], after: [-10, 100, 200, 100], released: [0, 100, 200, 100] }
        ]
    }

    function test_keys(data) {
        const focused = createTemporaryObject(keyCatcherComponent, testCase)
        focused.forceActiveFocus()
        const g = grip(Qt.rect(data.rect[0], data.rect[1], data.rect[2], data.rect[3]))
        keyClick(data.key, data.mods ?? Qt.NoModifier)
        tryVerify(() => String(rectOf(g.annotation)) === String(data.after), 30000, String(rectOf(g.annotation)))
        // The grip took the key: the focused item never saw it.
        compare(focused.keys, [])
        if (data.released) {
            const annotation = g.annotation
            testCase.harness.annotationLayer.resetGrip()
            compare(rectOf(annotation), data.released)
        }
    }

    function test_f2OpensTheDock() {
        const focused = createTemporaryObject(keyCatcherComponent, testCase)
        focused.forceActiveFocus()
        grip(Qt.rect(100, 100, 200, 100))
        keyClick(Qt.Key_F2)
        compare(Runtime.structureCanvasSettings.displayAnnotationProperties, true)
        compare(focused.keys, [])
        // Once on, F2 goes its normal way.
        keyClick(Qt.Key_F2)
        compare(focused.keys, [Qt.Key_F2])
    }

    function test_escapeEndsTheGripAndPassesOn() {
        const focused = createTemporaryObject(keyCatcherComponent, testCase)
        focused.forceActiveFocus()
        grip(Qt.rect(100, 100, 200, 100))
        keyClick(Qt.Key_Escape)
        tryCompare(testCase.harness.annotationLayer, "grip", null, 30000)
        compare(focused.keys, [Qt.Key_Escape])
    }

    function test_handleLeavesAtLeast25() {
        const g = grip(Qt.rect(100, 100, 200, 100))
        const handle = findChild(g, "rightGrip")
        mouseDrag(handle, 5, 5, -400, 0)
        tryCompare(g.annotation.geometry, "width", 25, 30000)
        compare(g.annotation.geometry.height, 100)
    }

    function test_unresizableShowsNoHandles() {
        const g = grip(Qt.rect(100, 100, 200, 100))
        g.annotation.resizable = false
        compare(findChild(g, "rightGrip").visible, false)
        keyClick(Qt.Key_Right, Qt.ShiftModifier)
        wait(0)
        compare(rectOf(g.annotation), [100, 100, 200, 100])
    }

    Component {
        id: harnessComponent

        LayerHarness { }
    }

    Component {
        id: keyCatcherComponent

        Item {
            property var keys: []

            // Modifier presses go their way; only the keys they modify matter here.
            Keys.onPressed: event => {
                if (event.key !== Qt.Key_Control && event.key !== Qt.Key_Shift)
                    keys = keys.concat([event.key])
            }
        }
    }
}
