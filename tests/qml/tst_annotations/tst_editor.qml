import QtQuick
import QtTest
import Quelda.App
import QueldaTest
import EditorActionsTest

// The tool bar over a gripped annotation, the property editor and its dock: every applied
// change is one undo step and becomes the type's default; pictures survive replace and undo.
TestCase {
    id: testCase

    name: "AnnotationEditing"
    when: windowShown
    visible: true
    width: 1000
    height: 800

    property Item harness: null
    property bool showDock: true
    property var undoStack: null

    function initTestCase() {
        testCase.showDock = Runtime.structureCanvasSettings.displayAnnotationProperties
        FloatingDockLayer.init(testCase)
    }

    function cleanupTestCase() {
        Runtime.structureCanvasSettings.displayAnnotationProperties = testCase.showDock
        Runtime.structureView = null
    }

    function init() {
        EditorActions.setDocumentReadOnly(false)
        Quelda.document.reset()
        Runtime.structureCanvasSettings.displayAnnotationProperties = false
        Runtime.structureView = null
        testCase.harness = createTemporaryObject(harnessComponent, testCase)
        testCase.undoStack = createTemporaryObject(undoStackComponent, testCase)
    }

    function add(type, rect) {
        const annotation = Runtime.newAnnotation(testCase, type, rect, null)
        Quelda.document.structure.addAnnotation(annotation)
        tryVerify(() => testCase.harness.annotationLayer.grip !== null && testCase.harness.annotationLayer.grip.annotation === annotation, 30000)
        return annotation
    }

    function makeEditor(annotation) {
        const editor = createTemporaryObject(editorComponent, testCase, { annotation: annotation })
        verify(editor)
        // Columns place their children when polished: click only once they are laid out.
        waitForRendering(editor, 30000)
        return editor
    }

    function editorOf(editor, name) {
        const found = findChild(editor, "editor_" + name)
        verify(found, name)
        return found
    }

    function test_toolBarButtons_data() {
        return [
            { tag: "bring to front", button: "bringToFrontButton", gripped: 0, order: [1, 0] },
            { tag: "send to back", button: "sendToBackButton", gripped: 1, order: [1, 0] },
            { tag: "delete", button: "deleteAnnotationButton", gripped: 1, order: [0] }
        ]
    }

    function test_toolBarButtons(data) {
        const annotations = [add("rectangle", Qt.rect(100, 100, 100, 100)), add("oval", Qt.rect(400, 100, 100, 100))]
        testCase.harness.annotationLayer.resetGrip()
        mouseClick(testCase.harness.delegateOf(annotations[data.gripped]), 5, 50)
        tryVerify(() => testCase.harness.annotationLayer.grip?.annotation === annotations[data.gripped], 30000)
        const button = findChild(testCase.harness.annotationLayer.grip, data.button)
        verify(button.enabled)
        mouseClick(button)
        tryCompare(testCase.harness.annotationLayer, "grip", null, 30000)
        const structure = Quelda.document.structure
        compare(structure.annotationCount, data.order.length)
        for (let i = 0; i < data.order.length; ++i)
            compare(structure.annotationAt(i), annotations[data.order[i]])
    }

    function test_orderButtonsOfALoneAnnotation() {
        add("rectangle", Qt.rect(100, 100, 100, 100))
        const grip = testCase.harness.annotationLayer.grip
        compare(findChild(grip, "bringToFrontButton").enabled, false)
        compare(findChild(grip, "sendToBackButton").enabled, false)
        compare(findChild(grip, "deleteAnnotationButton").enabled, true)
        mouseClick(findChild(grip, "editAnnotationButton"))
        compare(Runtime.structureCanvasSettings.displayAnnotationProperties, true)
        verify(testCase.harness.annotationLayer.grip !== null)
    }

    function test_oneChangeIsOneUndoStepAndTheNewDefault() {
        const annotation = add("rectangle", Qt.rect(100, 100, 100, 100))
        const editor = makeEditor(annotation)
        editorOf(editor, "borderWidth").changeRequest(3)
        compare(annotation.attributes.borderWidth, 3)
        verify(testCase.undoStack.canUndo)
        testCase.undoStack.undo()
        compare(annotation.attributes.borderWidth, 1)
        verify(!testCase.undoStack.canUndo)
        testCase.undoStack.redo()
        compare(annotation.attributes.borderWidth, 3)
        // Later rectangles start with it.
        const later = testCase.harness.annotationLayer.createAnnotation("rectangle", 800, 800)
        compare(later.attributes.borderWidth, 3)
        editorOf(editor, "borderWidth").changeRequest(1)
    }

    function test_headerAndHiddenBlocks() {
        const annotation = add("line", Qt.rect(100.4, 200.6, 300, 20))
        const editor = makeEditor(annotation)
        compare(findChild(editor, "annotationTypeLabel").text, "LINE")
        compare(findChild(editor, "annotationGeometryLabel").text, "<b>Position:</b> 100, 201. <b>Size:</b> 300 x 20")
        compare(findChild(editor, "property_orientation").visible, false)
        compare(findChild(editor, "editor_orientation"), null)
    }

    function test_styleOrder() {
        const annotation = add("text", Qt.rect(100, 100, 200, 40))
        const editor = makeEditor(annotation)
        const styles = editorOf(editor, "fontStyle")
        mouseClick(findChild(styles, "style_italic"))
        mouseClick(findChild(styles, "style_bold"))
        compare(annotation.attributes.fontStyle, ["italic", "bold"])
        mouseClick(findChild(styles, "style_italic"))
        compare(annotation.attributes.fontStyle, ["bold"])
        mouseClick(findChild(styles, "style_bold"))
    }

    // The family's name reads in the interface's font, whatever the family draws: one this
    // machine lacks falls back to any font, symbols included.
    function test_fontFamilyNameReadsInTheInterfaceFont_data() {
        return [
            { tag: "missing family", family: "Impact" },
            { tag: "installed family", family: "Courier Prime" }
        ]
    }

    function test_fontFamilyNameReadsInTheInterfaceFont(data) {
        const annotation = add("text", Qt.rect(100, 100, 200, 40))
        const editor = makeEditor(annotation)
        editorOf(editor, "fontFamily").changeRequest(data.family)
        const button = findChild(editorOf(editor, "fontFamily"), "fontFamilyButton")
        compare(button.text, data.family)
        compare(button.font.family, createTemporaryObject(plainButtonComponent, testCase).font.family)
    }

    function test_urlIsSetOnEnterOnly() {
        const annotation = add("url", Qt.rect(100, 100, 300, 350))
        const editor = makeEditor(annotation)
        const url = editorOf(editor, "url")
        const field = findChild(url, "urlField")
        field.forceActiveFocus()
        keySequence("e")
        keySequence("x")
        compare(annotation.attributes.url, "")
        verify(findChild(url, "urlHint").visible)
        keyClick(Qt.Key_Return)
        compare(annotation.attributes.url, "ex")
        compare(findChild(url, "urlHint").visible, false)
    }

    // Changes of one annotation's attributes in a row merge into one undo step: each step
    // here gets a stack of its own.
    function test_imageReplacedRemovedUndone() {
        const annotation = add("image", Qt.rect(100, 100, 300, 160))
        const editor = makeEditor(annotation)
        const image = editorOf(editor, "image")
        image.setImage(Qt.url("file://" + EditorActions.writePhoto("first.png", 40, 30, "red")))
        const first = annotation.attributes.image
        verify(first.startsWith("annotation/"), first)

        const replaced = createTemporaryObject(undoStackComponent, testCase)
        image.setImage(Qt.url("file://" + EditorActions.writePhoto("second.png", 60, 30, "blue")))
        const second = annotation.attributes.image
        verify(second !== first && second.startsWith("annotation/"), second)
        // A copy that fails keeps the picture there is.
        image.setImage(Qt.url("file:///nowhere/missing.png"))
        compare(annotation.attributes.image, second)

        const removed = createTemporaryObject(undoStackComponent, testCase)
        mouseClick(findChild(editor, "removeImageLink"))
        compare(annotation.attributes.image, "")
        removed.undo()
        compare(annotation.attributes.image, second)
        replaced.undo()
        compare(annotation.attributes.image, first)
        // The replaced picture is still stored: undo brought back a name with its file.
        compare(annotation.estimateImageSize(first).width, 40)
        compare(annotation.estimateImageSize(second).width, 60)
    }

    function test_dockFollowsItsSetting() {
        Runtime.structureView = testCase.harness
        add("rectangle", Qt.rect(100, 100, 100, 100))
        compare(AnnotationPropertyEditorDock.visible, false)
        Runtime.structureCanvasSettings.displayAnnotationProperties = true
        tryCompare(AnnotationPropertyEditorDock, "visible", true, 30000)
        testCase.harness.annotationLayer.resetGrip()
        tryCompare(AnnotationPropertyEditorDock, "visible", false, 30000)
    }

    // A text box just made takes the keyboard in its properties, so that typing replaces its
    // text; gripping one again later leaves the keyboard where it is.
    function test_newTextBoxTakesTyping_data() {
        return [
            { tag: "new text box", again: false },
            { tag: "text box gripped again", again: true }
        ]
    }

    function test_newTextBoxTakesTyping(data) {
        Runtime.structureView = testCase.harness
        Runtime.structureCanvasSettings.displayAnnotationProperties = true
        const annotation = add("text", Qt.rect(100, 100, 200, 40))
        tryCompare(AnnotationPropertyEditorDock, "visible", true, 30000)
        let area = null
        if (data.again) {
            tryVerify(() => (area = findChild(AnnotationPropertyEditorDock, "textArea")) !== null && area.activeFocus, 30000)
            testCase.harness.annotationLayer.resetGrip()
            tryCompare(AnnotationPropertyEditorDock, "visible", false, 30000)
            testCase.forceActiveFocus()
            const item = testCase.harness.delegateOf(annotation)
            item.gripRequest(item, annotation)
            tryCompare(AnnotationPropertyEditorDock, "visible", true, 30000)
            tryVerify(() => (area = findChild(AnnotationPropertyEditorDock, "textArea")) !== null, 30000)
            wait(0)
            verify(!area.activeFocus)
            return
        }
        tryVerify(() => (area = findChild(AnnotationPropertyEditorDock, "textArea")) !== null && area.activeFocus, 30000)
        keyClick("H")
        keyClick("i")
        tryVerify(() => annotation.attributes.text === "Hi", 30000)
    }

    function test_dockPositionStored_data() {
        return [
            { tag: "rounded", x: 100.6, y: 150.2, stored: [101, 150] },
            { tag: "kept 20 from the edges", x: 5, y: -40, stored: [20, 20] }
        ]
    }

    function test_dockPositionStored(data) {
        const dock = AnnotationPropertyEditorDock
        wait(0)
        dock.x = data.x
        dock.y = data.y
        tryVerify(() => Runtime.structureCanvasSettings.annotationDockX === data.stored[0]
                  && Runtime.structureCanvasSettings.annotationDockY === data.stored[1], 30000)
        compare([dock.x, dock.y], data.stored)
    }

    Component {
        id: harnessComponent

        LayerHarness { }
    }

    Component {
        id: editorComponent

        AnnotationPropertyEditor {
            width: 375
            height: 600
            canvasItemsBoundingBox: null
        }
    }

    Component {
        id: plainButtonComponent

        QelButton { }
    }

    Component {
        id: undoStackComponent

        UndoStack {
            isActive: true
        }
    }
}
