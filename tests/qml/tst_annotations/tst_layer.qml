import QtQuick
import QtTest
import Quelda.App
import EditorActionsTest

// The annotation layer: when it filters by the viewport, how the grip moves, snaps and ends,
// the scroll to a break's first card, and one settle after a burst of zoom steps.
TestCase {
    id: testCase

    name: "AnnotationLayer"
    when: windowShown
    visible: true
    width: 1000
    height: 800

    property Item harness: null

    function init() {
        EditorActions.setDocumentReadOnly(false)
        Quelda.document.reset()
        testCase.harness = createTemporaryObject(harnessComponent, testCase)
    }

    // An annotation added as a loaded one is: not gripped on its own.
    function addQuietly(type, rect) {
        const annotation = Runtime.newAnnotation(testCase, type, rect, null)
        annotation.objectName = ""
        Quelda.document.structure.addAnnotation(annotation)
        return annotation
    }

    function gripped(annotation) {
        tryVerify(() => testCase.harness.delegateOf(annotation) !== null, 30000)
        mouseClick(testCase.harness.delegateOf(annotation), 5, 5)
        tryVerify(() => testCase.harness.annotationLayer.grip !== null && testCase.harness.annotationLayer.grip.annotation === annotation, 30000)
        return testCase.harness.annotationLayer.grip
    }

    function test_filtersAbove100() {
        for (let i = 0; i < 100; ++i)
            addQuietly("rectangle", Qt.rect(i * 10, 0, 20, 20))
        compare(testCase.harness.annotationLayer.viewportFiltered, false)
        addQuietly("rectangle", Qt.rect(5000, 5000, 20, 20))
        compare(testCase.harness.annotationLayer.viewportFiltered, true)
        // The one outside the viewport has no delegate.
        tryVerify(() => testCase.harness.delegateOf(Quelda.document.structure.annotationAt(100)) === null, 30000)
        verify(testCase.harness.delegateOf(Quelda.document.structure.annotationAt(0)))
    }

    // Above 100 annotations the layer makes their items a few at a time. Once it has caught
    // up, every annotation in view has one at its place that follows the zoom, and none is
    // left over for an annotation removed before its turn came.
    function test_filteredLayerCatchesUp() {
        const kept = []
        const removed = []
        for (let i = 0; i < 150; ++i) {
            const annotation = addQuietly(["rectangle", "text", "oval", "image"][i % 4],
                                          Qt.rect((i % 15) * 190, Math.floor(i / 15) * 290, 180, 100))
            ;(i % 5 === 0 ? removed : kept).push(annotation)
        }
        verify(testCase.harness.annotationLayer.viewportFiltered)
        for (const annotation of removed)
            Quelda.document.structure.removeAnnotation(annotation)
        tryVerify(() => kept.every(annotation => testCase.harness.delegateOf(annotation) !== null), 30000)
        const made = Array.prototype.filter.call(testCase.harness.annotationLayer.children,
                                                 child => child.annotation && child.delegate)
        compare(made.length, kept.length)
        testCase.harness.zoom = 1.5
        for (const annotation of kept) {
            const item = testCase.harness.delegateOf(annotation)
            compare([item.x, item.y, item.width, item.height],
                    [annotation.geometry.x, annotation.geometry.y, annotation.geometry.width, annotation.geometry.height])
            compare(item.canvasScale, 1.5)
        }
    }

    function test_snapsWhenTheGripMoves_data() {
        return [
            { tag: "x down", rect: [123, 40, 200, 100], snapped: [120, 40, 200, 100] },
            { tag: "half up", rect: [125, 40, 200, 100], snapped: [130, 40, 200, 100] },
            { tag: "width", rect: [100, 40, 205, 100], snapped: [100, 40, 210, 100] },
            { tag: "negative", rect: [-5, 40, 200, 100], snapped: [0, 40, 200, 100] }
        ]
    }

    function test_snapsWhenTheGripMoves(data) {
        const first = addQuietly("rectangle", Qt.rect(data.rect[0], data.rect[1], data.rect[2], data.rect[3]))
        const second = addQuietly("rectangle", Qt.rect(500, 500, 100, 100))
        gripped(first)
        compare(AnnotationPropertyEditorDock.annotation, first)
        gripped(second)
        const g = first.geometry
        compare([g.x, g.y, g.width, g.height], data.snapped)
        compare(AnnotationPropertyEditorDock.annotation, second)
    }

    function test_dragMovesAndSnaps() {
        const annotation = addQuietly("rectangle", Qt.rect(100, 100, 200, 100))
        gripped(annotation)
        // Points on the still harness: the grip moves under the pointer.
        // The drag threshold eats part of the way; what is left lands on the grid.
        mouseDrag(testCase.harness, 150, 150, 73, 36)
        tryVerify(() => annotation.geometry.x > 130 && annotation.geometry.y > 110, 30000)
        compare([annotation.geometry.x % 10, annotation.geometry.y % 10], [0, 0])
        verify(testCase.harness.annotationLayer.grip !== null)
        // The item follows its annotation again after the drag.
        annotation.geometry = Qt.rect(10, 20, 200, 100)
        compare(testCase.harness.delegateOf(annotation).x, 10)
    }

    function test_gripEnds_data() {
        return [
            { tag: "annotation added", end: () => testCase.addQuietly("oval", Qt.rect(0, 0, 50, 50)), ends: true },
            { tag: "card current", end: () => Quelda.document.structure.currentElementIndex = 0, ends: true },
            { tag: "no card current", end: () => Quelda.document.structure.currentElementIndex = -1, ends: false },
            { tag: "empty canvas clicked", end: () => mouseClick(testCase.harness, 900, 700), ends: true },
            { tag: "escape", end: () => keyClick(Qt.Key_Escape), ends: true }
        ]
    }

    function test_gripEnds(data) {
        Quelda.document.createNewScene()
        Quelda.document.structure.currentElementIndex = -1
        const annotation = addQuietly("rectangle", Qt.rect(100, 100, 200, 100))
        gripped(annotation)
        data.end()
        if (data.ends)
            tryCompare(testCase.harness.annotationLayer, "grip", null, 30000)
        else
            verify(testCase.harness.annotationLayer.grip !== null)
        compare(AnnotationPropertyEditorDock.annotation, data.ends ? null : annotation)
    }

    function test_breakNavigation_data() {
        return [
            { tag: "episode", type: Screenplay.Episode, area: [950, 1850, 300, 200] },
            { tag: "act", type: Screenplay.Act, area: [950, 1910, 300, 200] }
        ]
    }

    function test_breakNavigation(data) {
        const screenplay = Quelda.document.screenplay
        Quelda.document.createNewScene()
        screenplay.insertBreakElementI(data.type, 0)
        const card = Quelda.document.structure.elementAt(0)
        card.x = 1000
        card.y = 2000
        card.width = 300
        card.height = 200
        const requests = createTemporaryObject(spyComponent, testCase,
                                               { target: testCase.harness.annotationLayer, signalName: "ensureAreaVisibleRequest" })
        screenplay.currentElementIndex = screenplay.elementCount - 1
        compare(requests.count, 0)
        screenplay.currentElementIndex = 0
        compare(requests.count, 1)
        const area = requests.signalArguments[0][0]
        compare([area.x, area.y, area.width, area.height], data.area)
    }

    function test_oneSettleAfterZoomSteps() {
        const settled = createTemporaryObject(spyComponent, testCase,
                                              { target: testCase.harness.annotationLayer, signalName: "canvasScaleSettled" })
        for (let i = 1; i <= 10; ++i)
            testCase.harness.zoom = 1 + i / 10
        settled.wait(30000)
        compare(settled.count, 1)
        // The timer was only restarted while the steps ran: nothing else is due.
        wait(400)
        compare(settled.count, 1)
    }

    Component {
        id: harnessComponent

        LayerHarness { }
    }

    Component {
        id: spyComponent

        SignalSpy { }
    }
}
