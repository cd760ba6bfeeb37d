import QtQuick
import QtTest
import Quelda.App
import QueldaTest
import EditorActionsTest

// Every kind of annotation beside the cards of a real screenplay, one of them gripped with
// the property dock open, saved for review.
TestCase {
    id: testCase

    name: "AnnotationPictures"
    when: windowShown
    visible: true
    width: 1366
    height: 768

    function initTestCase() {
        ActionHub.init(testCase)
        FloatingDockLayer.init(testCase)
        verify(Quelda.document.openOrImport(EditorActions.screenplayPath("the-last-birthday-card.fountain")))
        tryCompare(Quelda.document, "loading", false, 30000)
        Runtime.structureCanvasSettings.displayAnnotationProperties = true
    }

    function test_everyKind() {
        const view = createTemporaryObject(viewComponent, testCase, { width: testCase.width, height: testCase.height })
        const scroll = findChild(view, "canvasScroll")
        tryCompare(scroll, "animatePanAndZoom", true, 30000)
        const box = scroll.itemsBoundingBox
        const layer = scroll.annotationLayer
        const left = box.left
        const top = box.bottom + 150
        const photo = EditorActions.writePhoto("annotation-photo.png", 900, 600, "#5a8f7b")
        const text = layer.createAnnotation("text", left + 150, top)
        text.setAttribute("text", "Harbour, 1952")
        layer.createAnnotation("oval", left + 420, top)
        const image = layer.dropImageAnnotation(left + 650, top + 60, photo)
        image.setAttribute("caption", "The old pier")
        const rectangle = layer.createAnnotation("rectangle", left + 1000, top + 80)
        rectangle.setAttribute("color", "#ffe08a")
        const link = layer.createAnnotation("url", left + 1300, top - 100)
        link.setAttribute("url", "https://example.test/harbour")
        layer.createAnnotation("vline", left + 1500, top + 50)
        layer.createAnnotation("hline", left + 150, top + 200)
        // The last one made holds the grip, with the dock beside it.
        tryVerify(() => layer.grip !== null, 30000)
        scroll.zoomFit(Qt.rect(left - 50, top - 450, 1700, 800))
        tryCompare(AnnotationPropertyEditorDock, "visible", true, 30000)
        // The docks float above the view made after their layer.
        FloatingDockLayer.item.z = 1
        wait(2 * Runtime.stdAnimationDuration)
        TestSupport.waitForFrame(view)
        grabImage(testCase).save(TestSupport.artefactPath("annotations-every-kind.png"))
    }

    Component {
        id: viewComponent

        Rectangle {
            color: Runtime.colors.primary.windowColor

            StructureView {
                anchors.fill: parent
            }
        }
    }
}
