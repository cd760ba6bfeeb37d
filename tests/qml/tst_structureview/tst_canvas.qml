import QtQuick
import QtTest
import Quelda.App
import Quelda.App as App

// The structure canvas in its scroll area: its size, grid, zoom limits, when it may be
// panned and where zoom one puts the view.
TestCase {
    id: testCase

    name: "StructureCanvas"
    when: windowShown
    visible: true
    width: 1000
    height: 800

    property bool animations: true

    function initTestCase() {
        testCase.animations = Runtime.applicationSettings.enableAnimations
        Runtime.applicationSettings.enableAnimations = false
    }

    function cleanupTestCase() {
        Runtime.applicationSettings.enableAnimations = testCase.animations
    }

    // A canvas without cards, unless a test adds some.
    function init() {
        Quelda.document.reset()
        Quelda.document.structure.clearElements()
    }

    // A scroll area that has run its initialisation.
    function makeScrollArea() {
        const scroll = createTemporaryObject(scrollAreaComponent, testCase)
        verify(scroll)
        tryCompare(scroll, "animatePanAndZoom", true, 30000)
        return scroll
    }

    // A plain item standing for a card: it registers its rectangle with the canvas.
    function placeItem(scroll, x, y, w, h) {
        const item = createTemporaryObject(boxComponent, scroll.canvas,
                                           { x: x, y: y, width: w, height: h, evaluator: scroll.itemsBoundingBox })
        verify(item)
        return item
    }

    function settle(scroll) {
        scroll.itemsBoundingBox.recomputeBoundingBox()
        wait(0)
    }

    function test_sizeStartsSmallThenFollowsTheItems_data() {
        return [
            { tag: "nothing beyond the minimum", item: null, size: [120000, 120000] },
            { tag: "right edge past the minimum", item: [120000, 500, 300, 200], size: [120400, 120000] },
            { tag: "right edge on a step", item: [120550, 500, 300, 100], size: [120900, 120000] },
            { tag: "bottom edge past the minimum", item: [500, 119990, 300, 200], size: [120000, 120300] },
            { tag: "both edges past the minimum", item: [121000, 121000, 20, 20], size: [121100, 121100] }
        ]
    }

    function test_sizeStartsSmallThenFollowsTheItems(data) {
        const canvas = createTemporaryObject(canvasComponent, testCase)
        compare([canvas.width, canvas.height], [1000, 1000])
        if (data.item) {
            createTemporaryObject(boxComponent, canvas, { x: data.item[0], y: data.item[1], width: data.item[2],
                                                          height: data.item[3], evaluator: canvas.itemsBoundingBox })
        }
        tryCompare(canvas, "width", data.size[0], 30000)
        tryCompare(canvas, "height", data.size[1], 30000)
        compare(Quelda.document.structure.canvasWidth, data.size[0])
        compare(Quelda.document.structure.canvasHeight, data.size[1])
    }

    function test_emptyBoxHoldsTheView() {
        const canvas = createTemporaryObject(canvasComponent, testCase)
        canvas.itemsBoundingBox.recomputeBoundingBox()
        compare(canvas.itemsBoundingBox.boundingBox, Qt.rect(-50, -50, 1700, 1000))
        tryCompare(canvas, "width", 120000, 30000)
    }

    // The view counts towards the box only within the canvas and inside the box's margin:
    // a view reaching past the canvas (zoomed out wider than it) leaves its size alone.
    function test_viewPastTheCanvasKeepsItsSize_data() {
        return [
            { tag: "past the right edge", view: [100000, 0, 40000, 900], box: [99950, -50, 20050, 1000] },
            { tag: "past the bottom edge", view: [0, 110000, 1600, 20000], box: [-50, 109950, 1700, 10050] },
            { tag: "left of and above the canvas", view: [-500, -400, 1600, 900], box: [-50, -50, 1200, 600] }
        ]
    }

    function test_viewPastTheCanvasKeepsItsSize(data) {
        const canvas = createTemporaryObject(canvasComponent, testCase)
        tryCompare(canvas, "width", 120000, 30000)
        tryCompare(canvas, "height", 120000, 30000)
        canvas.canvasScrollViewportRect = Qt.rect(data.view[0], data.view[1], data.view[2], data.view[3])
        canvas.itemsBoundingBox.recomputeBoundingBox()
        const box = canvas.itemsBoundingBox.boundingBox
        compare([box.x, box.y, box.width, box.height], data.box)
    }

    function test_gridOpacityFollowsTheZoom_data() {
        return [
            { tag: "100 %", scale: 1, opacity: 0.25 },
            { tag: "400 %", scale: 4, opacity: 1 },
            { tag: "25 %", scale: 0.25, opacity: 0.0625 }
        ]
    }

    function test_gridOpacityFollowsTheZoom(data) {
        const canvas = createTemporaryObject(canvasComponent, testCase, { canvasScrollSuggestedScale: data.scale })
        compare(canvas.scale, data.scale)
        fuzzyCompare(canvas.tickColorOpacity, data.opacity, 1e-9)
    }

    function test_gridAndVeilWhileLocked() {
        const canvas = createTemporaryObject(canvasComponent, testCase)
        verify(canvas.gridIsVisible)
        verify(Qt.colorEqual(canvas.backgroundColor, Runtime.colors.primary.c10.background))
        canvas.canvasScrollInteractive = false
        verify(!canvas.gridIsVisible)
        verify(Qt.colorEqual(canvas.backgroundColor, App.Color.translucent(Runtime.colors.primary.c300.background, 0.75)))
    }

    function test_minimumScale_data() {
        return [
            { tag: "8000 x 4000", item: [1000, 1000, 7900, 3900], view: [1100, 1100], box: [8000, 4000], scale: 0.125 },
            { tag: "2000 x 1000", item: [1000, 1000, 1900, 900], view: [1100, 1100], box: [2000, 1000], scale: 0.25 },
            { tag: "no cards", item: null, view: [1100, 1100], box: null, scale: 0.25 }
        ]
    }

    function test_minimumScale(data) {
        const scroll = makeScrollArea()
        scroll.contentX = data.view[0]
        scroll.contentY = data.view[1]
        if (data.item)
            placeItem(scroll, data.item[0], data.item[1], data.item[2], data.item[3])
        settle(scroll)
        if (data.box)
            compare([scroll.itemsBoundingBox.width, scroll.itemsBoundingBox.height], data.box)
        tryCompare(scroll, "minimumScale", data.scale, 30000)
        compare(scroll.maximumScale, 4)
    }

    // Only the listed states lock the canvas; a gripped annotation or a current card do not.
    function test_lockRule_data() {
        return [
            { tag: "nothing", state: "", interactive: true },
            { tag: "rubber band drawn", state: "rubberband", interactive: false },
            { tag: "cards selected", state: "selection", interactive: false },
            { tag: "preview indicator held", state: "preview", interactive: false },
            { tag: "card edited", state: "edit", interactive: false },
            { tag: "card dragged", state: "drag", interactive: false },
            { tag: "current card", state: "current", interactive: true }
        ]
    }

    function test_lockRule(data) {
        const scene = Quelda.document.createNewScene(false)
        const scroll = makeScrollArea()
        const layer = scroll.elementLayer
        tryVerify(() => layer.elementItemAt(0) !== null, 30000)
        const card = layer.elementItemAt(0)
        Quelda.document.structure.currentElementIndex = data.state === "current" ? 0 : -1
        if (data.state === "rubberband")
            scroll.rubberband.active = true
        else if (data.state === "selection")
            scroll.selection.items = [card]
        else if (data.state === "preview")
            scroll.canvasPreviewInteracting = true
        else if (data.state === "edit")
            layer.editElementItem = card
        else if (data.state === "drag")
            layer.draggedElementItem = card
        compare(scroll.interactive, data.interactive)
        compare(scroll.canvas.gridIsVisible, data.interactive)
        layer.editElementItem = null
        layer.draggedElementItem = null
        scroll.selection.items = []
        scroll.rubberband.active = false
        verify(scene)
    }

    // At zoom 1 the card stands in the middle of the view, unless that puts the view beyond
    // the cards' extent; then the view is shifted inward.
    function test_zoomOneToItem_data() {
        return [
            { tag: "middle of the cluster", target: [10000, 10000, 300, 200], content: [9650, 9700] },
            { tag: "near the top-left corner", target: [1000, 1000, 300, 200], content: [950, 950] },
            { tag: "near the bottom-right corner", target: [19700, 19800, 300, 200], content: [19050, 19250] }
        ]
    }

    function test_zoomOneToItem(data) {
        const scroll = makeScrollArea()
        scroll.zoomTo(0.5)
        scroll.contentX = 4000
        scroll.contentY = 4000
        placeItem(scroll, 1000, 1000, 10, 10)
        placeItem(scroll, 19990, 19990, 10, 10)
        const target = placeItem(scroll, data.target[0], data.target[1], data.target[2], data.target[3])
        settle(scroll)
        scroll.zoomOneToItem(target)
        compare(scroll.zoomScale, 1)
        tryCompare(scroll, "contentX", data.content[0], 30000)
        tryCompare(scroll, "contentY", data.content[1], 30000)
    }

    function test_zoomOneMiddleAreaKeepsTheZoom() {
        const scroll = makeScrollArea()
        scroll.zoomTo(0.5)
        scroll.contentX = 0
        scroll.contentY = 0
        placeItem(scroll, 100, 100, 300, 200)
        settle(scroll)
        // Everything is already in view: nothing moves.
        scroll.zoomOneMiddleArea()
        compare(scroll.zoomScale, 0.5)
        compare([scroll.contentX, scroll.contentY], [0, 0])
    }

    // Whatever moves the view, a canvas point shows at its zoomed place less the scroll
    // position, and the move itself went the way the gesture asked.
    function test_canvasFollowsPanAndZoom_data() {
        return [
            { tag: "drag to the right", gesture: "drag", zoomOnScroll: true, dx: 300, dy: 0 },
            { tag: "drag down", gesture: "drag", zoomOnScroll: true, dx: 0, dy: 200 },
            { tag: "wheel zooms out", gesture: "wheel", zoomOnScroll: true, delta: -120 },
            { tag: "wheel zooms in", gesture: "wheel", zoomOnScroll: true, delta: 120 },
            { tag: "wheel scrolls down", gesture: "wheel", zoomOnScroll: false, delta: -120 }
        ]
    }

    function test_canvasFollowsPanAndZoom(data) {
        const setting = Runtime.workspaceSettings.mouseWheelZoomsInStructureCanvas
        Runtime.workspaceSettings.mouseWheelZoomsInStructureCanvas = data.zoomOnScroll
        const scroll = makeScrollArea()
        scroll.animatePanAndZoom = false
        placeItem(scroll, 2000, 2000, 3000, 2000)
        settle(scroll)
        scroll.zoomTo(0.8)
        scroll.panTo(1200, 1200)
        const before = { x: scroll.contentX, y: scroll.contentY, scale: scroll.zoomScale }
        if (data.gesture === "drag")
            mouseDrag(scroll, 500, 400, data.dx, data.dy, Qt.LeftButton, Qt.NoModifier, 10)
        else
            mouseWheel(scroll, 500, 400, 0, data.delta)
        // A wheel that scrolls flicks the content; the test reads it at rest.
        if (data.gesture === "wheel" && !data.zoomOnScroll)
            tryVerify(() => scroll.contentY > before.y, 30000, "contentY " + scroll.contentY)
        tryCompare(scroll, "moving", false, 30000)
        Runtime.workspaceSettings.mouseWheelZoomsInStructureCanvas = setting

        if (data.gesture === "drag") {
            compare(scroll.zoomScale, before.scale)
            verify(Math.sign(before.x - scroll.contentX) === Math.sign(data.dx), "contentX " + scroll.contentX)
            verify(Math.sign(before.y - scroll.contentY) === Math.sign(data.dy), "contentY " + scroll.contentY)
        } else if (data.zoomOnScroll) {
            verify(Math.sign(scroll.zoomScale - before.scale) === Math.sign(data.delta), "zoom " + scroll.zoomScale)
        } else {
            compare(scroll.zoomScale, before.scale)
            verify(scroll.contentY > before.y, "contentY " + scroll.contentY)
        }
        compare(scroll.canvasScale, scroll.zoomScale)
        for (const point of [[0, 0], [2500, 2300], [4800, 3900]]) {
            const shown = scroll.canvas.mapToItem(scroll, point[0], point[1])
            fuzzyCompare(shown.x, point[0] * scroll.zoomScale - scroll.contentX, 0.01)
            fuzzyCompare(shown.y, point[1] * scroll.zoomScale - scroll.contentY, 0.01)
        }
    }

    Component {
        id: scrollAreaComponent

        StructureCanvasScrollArea {
            width: 1000
            height: 800
            canvasPreviewUpdatingThumbnail: false
            canvasPreviewInteracting: false
        }
    }

    Component {
        id: canvasComponent

        StructureCanvas {
            canvasScrollMoving: false
            canvasScrollFlicking: false
            canvasScrollInteractive: true
            canvasPreviewUpdatingThumbnail: false
            canvasScrollHeight: 900
            canvasScrollSuggestedScale: 1
            canvasScrollViewportRect: Qt.rect(0, 0, 1600, 900)
        }
    }

    Component {
        id: boxComponent

        Item {
            id: box

            property BoundingBoxEvaluator evaluator

            BoundingBoxItem.evaluator: box.evaluator
            BoundingBoxItem.livePreview: false
        }
    }
}
