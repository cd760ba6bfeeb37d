import QtQuick
import QtTest
import Quelda.App

TestCase {
    id: testCase

    name: "ScrollAreaAndRubberBand"
    when: windowShown
    // Hidden items load no content and take no input.
    visible: true
    width: 800
    height: 600

    Component {
        id: areaComponent

        ScrollArea {
            width: 800
            height: 600
            initialContentWidth: 5000
            initialContentHeight: 5000
            contentWidth: initialContentWidth * zoomScale
            contentHeight: initialContentHeight * zoomScale
            animatePanAndZoom: false
            zoomOnScroll: true
        }
    }

    function createArea() {
        const area = createTemporaryObject(areaComponent, testCase)
        verify(area)
        // The pointer stays off the area, so zooms keep the view's centre.
        mouseMove(testCase, -50, -50)
        return area
    }

    function test_zoomTo_data() {
        return [
            { tag: "NaN gives one", value: NaN, expected: 1 },
            { tag: "above the maximum", value: 100, expected: 4 },
            { tag: "below the minimum", value: 0.01, expected: 0.25 },
            { tag: "within bounds", value: 1.5, expected: 1.5 }
        ]
    }

    function test_zoomTo(data) {
        const area = createArea()
        area.zoomTo(data.value)
        compare(area.zoomScale, data.expected)
    }

    function test_zoomSteps_data() {
        return [
            { tag: "in by the default factor", factor: 0.35, step: "in", expected: 1.35 },
            { tag: "out by the default factor", factor: 0.35, step: "out", expected: 0.65 },
            { tag: "out by a factor of one", factor: 1.0, step: "out", expected: 0.25 },
            { tag: "one ignores bounds", factor: 0.35, step: "one", expected: 1 }
        ]
    }

    function test_zoomSteps(data) {
        const area = createArea()
        const oldFactor = Runtime.scrollAreaSettings.zoomFactor
        Runtime.scrollAreaSettings.zoomFactor = data.factor
        if (data.step === "in")
            area.zoomIn()
        else if (data.step === "out")
            area.zoomOut()
        else {
            area.minimumScale = 2
            area.zoomOne()
        }
        Runtime.scrollAreaSettings.zoomFactor = oldFactor
        fuzzyCompare(area.zoomScale, data.expected, 1e-9)
    }

    function test_zoomFit_data() {
        return [
            { tag: "area in the middle", area: Qt.rect(1000, 1000, 400, 300), zoom: 2, x: 2000, y: 2000 },
            { tag: "area near the origin clamps", area: Qt.rect(0, 0, 400, 300), zoom: 2, x: 0, y: 0 },
            { tag: "zero width changes nothing", area: Qt.rect(10, 10, 0, 300), zoom: 1, x: 0, y: 0 },
            { tag: "zero height changes nothing", area: Qt.rect(10, 10, 300, 0), zoom: 1, x: 0, y: 0 }
        ]
    }

    function test_zoomFit(data) {
        const area = createArea()
        area.zoomFit(data.area)
        fuzzyCompare(area.zoomScale, data.zoom, 1e-9)
        fuzzyCompare(area.contentX, data.x, 1e-6)
        fuzzyCompare(area.contentY, data.y, 1e-6)
    }

    function test_ensureItemVisible_data() {
        return [
            { tag: "in view with margins stays", item: Qt.rect(100, 100, 50, 50), zoom: 1, x: 0, y: 0 },
            { tag: "right and below scrolls", item: Qt.rect(1000, 900, 50, 50), zoom: 1, x: 1000 + 50 - 800 + 20, y: 900 + 50 - 600 + 20 },
            { tag: "too large zooms out, pans at the old zoom", item: Qt.rect(1000, 1000, 1560, 1160), zoom: 0.5, x: 1700, y: 1580 },
            { tag: "left edge too close", item: Qt.rect(10, 300, 50, 50), zoom: 1, x: 0, y: 0 }
        ]
    }

    function test_ensureItemVisible(data) {
        const area = createArea()
        const item = Qt.createQmlObject("import QtQuick; Item { }", area.contentItem)
        item.x = data.item.x
        item.y = data.item.y
        item.width = data.item.width
        item.height = data.item.height
        area.ensureItemVisible(item)
        fuzzyCompare(area.zoomScale, data.zoom, 1e-9)
        fuzzyCompare(area.contentX, data.x, 1e-6)
        fuzzyCompare(area.contentY, data.y, 1e-6)
        area.ensureItemVisible(null)
        item.destroy()
    }

    function test_ensureAreaVisible_data() {
        return [
            { tag: "inside by the margin stays", area: Qt.rect(100, 100, 100, 100), margin: undefined, x: 0, y: 0 },
            { tag: "touching an edge with no margin stays", area: Qt.rect(0, 0, 800, 600), margin: 0, x: 0, y: 0 },
            { tag: "touching an edge with the margin centres", area: Qt.rect(0, 0, 800, 600), margin: undefined, x: 0, y: 0 },
            { tag: "outside is centred", area: Qt.rect(2000, 3000, 200, 100), margin: undefined, x: 2100 - 400, y: 3050 - 300 },
            { tag: "empty area stays", area: Qt.rect(2000, 3000, 0, 100), margin: undefined, x: 0, y: 0 }
        ]
    }

    function test_ensureAreaVisible(data) {
        const area = createArea()
        area.ensureAreaVisible(data.area, undefined, data.margin)
        fuzzyCompare(area.contentX, data.x, 1e-6)
        fuzzyCompare(area.contentY, data.y, 1e-6)
    }

    function test_wheelZooms_data() {
        return [
            { tag: "zero delta zooms in", delta: 0, expected: 1.35 },
            { tag: "up zooms in", delta: 120, expected: 1.35 },
            { tag: "down zooms out", delta: -120, expected: 0.65 }
        ]
    }

    function test_wheelZooms(data) {
        const area = createArea()
        const spy = createTemporaryObject(spyComponent, testCase, { target: area, signalName: "zoomScaleChangedInteractively" })
        mouseWheel(area, 400, 300, 0, data.delta)
        fuzzyCompare(area.zoomScale, data.expected, 1e-9)
        compare(spy.count, 1)
    }

    function test_changingSettles() {
        const area = createArea()
        verify(!area.changing)
        area.contentX = 100
        verify(area.changing)
        tryVerify(() => !area.changing, 30000)
    }

    Component {
        id: spyComponent

        SignalSpy { }
    }

    // The rubber band over a plain item that records the presses it gets.
    Component {
        id: bandComponent

        Item {
            id: host

            property bool accept: true
            property int pressesBeneath: 0
            property var selected: null
            readonly property RubberBand band: band

            width: 400
            height: 400

            MouseArea {
                anchors.fill: parent
                onPressed: host.pressesBeneath++
            }

            RubberBand {
                id: band

                anchors.fill: parent
                onTryStart: band.active = host.accept
                onSelect: (rectangle) => host.selected = rectangle
            }
        }
    }

    function test_rubberBand_data() {
        return [
            { tag: "Ctrl-click gives one by one", accept: true, from: Qt.point(50, 60), to: Qt.point(50, 60),
              modifiers: Qt.ControlModifier, selection: false, expected: Qt.rect(50, 60, 1, 1), beneath: 0 },
            { tag: "up-left drag", accept: true, from: Qt.point(200, 200), to: Qt.point(120, 150),
              modifiers: Qt.ControlModifier, selection: false, expected: Qt.rect(120, 150, 80, 50), beneath: 0 },
            { tag: "selection mode needs no Ctrl", accept: true, from: Qt.point(10, 10), to: Qt.point(30, 40),
              modifiers: Qt.NoModifier, selection: true, expected: Qt.rect(10, 10, 20, 30), beneath: 0 },
            { tag: "refused press passes through", accept: false, from: Qt.point(10, 10), to: Qt.point(30, 40),
              modifiers: Qt.ControlModifier, selection: false, expected: null, beneath: 1 },
            { tag: "plain press passes through", accept: true, from: Qt.point(10, 10), to: Qt.point(30, 40),
              modifiers: Qt.NoModifier, selection: false, expected: null, beneath: 1 }
        ]
    }

    function test_rubberBand(data) {
        const host = createTemporaryObject(bandComponent, testCase, { accept: data.accept })
        host.band.selectionMode = data.selection
        mousePress(host, data.from.x, data.from.y, Qt.LeftButton, data.modifiers)
        compare(host.band.selecting, data.expected !== null)
        mouseMove(host, (data.from.x + data.to.x) / 2, (data.from.y + data.to.y) / 2, -1, Qt.LeftButton, data.modifiers)
        mouseMove(host, data.to.x, data.to.y, -1, Qt.LeftButton, data.modifiers)
        mouseRelease(host, data.to.x, data.to.y, Qt.LeftButton, data.modifiers)
        compare(host.pressesBeneath, data.beneath)
        verify(!host.band.active)
        verify(!host.band.selecting)
        if (data.expected === null)
            compare(host.selected, null)
        else
            compare(host.selected, data.expected)
    }
}
