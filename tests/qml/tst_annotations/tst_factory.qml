import QtQuick
import QtTest
import Quelda.App
import EditorActionsTest

// Creating annotations by kind: where each lands, what the line kinds make, and that a new
// annotation is gripped once, right after it shows.
TestCase {
    id: testCase

    name: "AnnotationFactory"
    when: windowShown
    visible: true
    width: 1000
    height: 800

    function init() {
        EditorActions.setDocumentReadOnly(false)
        Quelda.document.reset()
    }

    function cleanup() {
        EditorActions.setDocumentReadOnly(false)
    }

    function makeHarness() {
        const harness = createTemporaryObject(harnessComponent, testCase)
        verify(harness)
        return harness
    }

    function rectOf(annotation) {
        const g = annotation.geometry
        return [g.x, g.y, g.width, g.height]
    }

    function test_createsAroundThePoint_data() {
        return [
            { tag: "text", type: "text", rect: [400, 480, 200, 40] },
            { tag: "oval", type: "oval", rect: [460, 480, 80, 80] },
            { tag: "image", type: "image", rect: [350, 420, 300, 160] },
            { tag: "rectangle", type: "rectangle", rect: [400, 400, 200, 200] },
            { tag: "url", type: "url", rect: [350, 480, 300, 350], resizable: false },
            { tag: "vline", type: "line", rect: [490, 350, 20, 300], orientation: "Vertical", kind: "vline" },
            { tag: "hline", type: "line", rect: [350, 490, 300, 20], orientation: "Horizontal", kind: "hline" }
        ]
    }

    function test_createsAroundThePoint(data) {
        const harness = makeHarness()
        const annotation = harness.annotationLayer.createAnnotation(data.kind ?? data.type, 500, 500)
        verify(annotation)
        compare(annotation.type, data.type)
        compare(rectOf(annotation), data.rect)
        compare(annotation.resizable, data.resizable ?? true)
        if (data.orientation)
            compare(annotation.attributes.orientation, data.orientation)
        compare(Quelda.document.structure.annotationCount, 1)
        verify(harness.delegateOf(annotation))
    }

    function test_unlistedKindsMakeNothing_data() {
        return [{ tag: "line", type: "line" }, { tag: "unknown", type: "arrow" }, { tag: "empty", type: "" }]
    }

    function test_unlistedKindsMakeNothing(data) {
        const harness = makeHarness()
        compare(harness.annotationLayer.createAnnotation(data.type, 500, 500), null)
        compare(Quelda.document.structure.annotationCount, 0)
    }

    function test_delegatesByType() {
        verify(AnnotationFactory.delegateFor("line"))
        compare(AnnotationFactory.delegateFor("hline"), null)
        compare(AnnotationFactory.delegateFor("vline"), null)
        compare(AnnotationFactory.keys.map(key => key.what), ["text", "oval", "image", "rectangle", "url", "vline", "hline"])
    }

    function test_rectangleSizes() {
        makeHarness()
        compare(rectOf(RectangleAnnotationFactory.create(testCase, 50, 60, 300, 120)), [50, 60, 300, 120])
        compare(rectOf(RectangleAnnotationFactory.create(testCase, 50, 60, 300, 0)), [-100, -40, 300, 200])
    }

    function test_readOnlyCreatesNothing() {
        const harness = makeHarness()
        const photo = EditorActions.writePhoto("readonly.png", 40, 30, "red")
        EditorActions.setDocumentReadOnly(true)
        for (const key of AnnotationFactory.keys)
            compare(harness.annotationLayer.createAnnotation(key.what, 500, 500), null, key.what)
        compare(harness.annotationLayer.dropRectangleAnnotation(100, 100, 400, 300), null)
        compare(harness.annotationLayer.dropImageAnnotation(100, 100, photo), null)
        compare(Quelda.document.structure.annotationCount, 0)
    }

    function test_newAnnotationIsGrippedOnceNotAfterReload() {
        const harness = makeHarness()
        const annotation = harness.annotationLayer.dropRectangleAnnotation(100, 100, 400, 300)
        compare(rectOf(annotation), [100, 100, 400, 300])
        tryVerify(() => harness.annotationLayer.grip !== null, 30000)
        compare(harness.annotationLayer.grip.annotation, annotation)
        compare(harness.annotationLayer.grip.annotationItem, harness.delegateOf(annotation))

        const path = EditorActions.freshFolder("reload") + "/annotated.quelda"
        Quelda.document.saveAs(path)
        tryCompare(Quelda.document, "fileName", path, 30000)
        harness.annotationLayer.resetGrip()
        Quelda.document.reset()
        verify(Quelda.document.open(path))
        tryCompare(Quelda.document.structure, "annotationCount", 1, 30000)
        const loaded = Quelda.document.structure.annotationAt(0)
        tryVerify(() => harness.delegateOf(loaded) !== null, 30000)
        wait(0)
        wait(0)
        compare(harness.annotationLayer.grip, null)
    }

    Component {
        id: harnessComponent

        LayerHarness { }
    }
}
