import QtQuick
import QtTest
import Quelda.App
import EditorActionsTest

// The canvas's Copy and Paste on a real screenplay: the gripped annotation before the current
// card, by keyboard only while the canvas has the focus, and pasted under the mouse cursor
// while it lies over the canvas.
TestCase {
    id: testCase

    name: "StructureClipboard"
    when: windowShown
    visible: true
    width: 1200
    height: 830

    property bool animations: true

    function initTestCase() {
        ActionHub.init(testCase)
        // Makes the test's window the program's, whose focus the canvas follows.
        testCase.Window.window.AppWindow.closeButtonVisible = true
        OverlaysLayer.init(testCase)
        testCase.animations = Runtime.applicationSettings.enableAnimations
        Runtime.applicationSettings.enableAnimations = false
    }

    function cleanupTestCase() {
        Runtime.applicationSettings.enableAnimations = testCase.animations
    }

    function init() {
        EditorActions.setDocumentReadOnly(false)
        verify(Quelda.document.openOrImport(EditorActions.screenplayPath("the-last-birthday-card.fountain")))
        tryCompare(Quelda.document, "loading", false, 30000)
        Quelda.document.structure.currentElementIndex = -1
        Clipboard.set("marker")
    }

    function action(name) {
        return ActionHub.structureCanvasOperations.find(name)
    }

    // A settled view, holding either a gripped oval in view or the third card as current.
    function makeView(what) {
        const view = createTemporaryObject(viewComponent, testCase)
        const scroll = findChild(view, "canvasScroll")
        tryCompare(scroll, "animatePanAndZoom", true, 30000)
        if (what === "annotation") {
            const area = scroll.viewportRect
            const oval = scroll.annotationLayer.createAnnotation("oval", area.x + area.width / 2, area.y + area.height / 2)
            tryVerify(() => scroll.currentAnnotation === oval, 30000)
        } else {
            Quelda.document.structure.currentElementIndex = 2
            tryVerify(() => scroll.currentElementItem !== null, 30000)
        }
        return scroll
    }

    function overlayTexts() {
        return Array.from(OverlaysLayer.item.children).map(overlay => overlay.text)
    }

    // By keyboard the shortcut fires the action itself; from the tool bar a button does.
    function trigger(name, keyboard) {
        const copy = action(name)
        tryVerify(() => copy.enabled, 30000, name + " is available")
        if (keyboard)
            keySequence(copy.shortcut)
        else
            copy.trigger(toolButton)
    }

    function test_copy_data() {
        return [
            { tag: "annotation from the tool bar", what: "annotation", keyboard: false, focused: false, copied: true },
            { tag: "annotation by keyboard on the canvas", what: "annotation", keyboard: true, focused: true, copied: true },
            { tag: "annotation by keyboard elsewhere", what: "annotation", keyboard: true, focused: false, copied: false },
            { tag: "card from the tool bar", what: "card", keyboard: false, focused: false, copied: true },
            { tag: "card by keyboard on the canvas", what: "card", keyboard: true, focused: true, copied: true },
            { tag: "card by keyboard elsewhere", what: "card", keyboard: true, focused: false, copied: false }
        ]
    }

    function test_copy(data) {
        const structure = Quelda.document.structure
        const scroll = makeView(data.what)
        if (data.focused)
            scroll.canvas.forceActiveFocus()
        else
            toolButton.forceActiveFocus()
        tryCompare(scroll.canvas, "hasFocus", data.focused, 30000)
        trigger("copy", data.keyboard)

        const notice = data.what === "annotation" ? "Annotation Copied" : "Scene Copied"
        compare(overlayTexts().indexOf(notice) >= 0, data.copied, JSON.stringify(overlayTexts()))
        compare(Clipboard.get() !== "marker", data.copied)
        if (!data.copied)
            return
        // What was copied comes back from the clipboard.
        const annotations = structure.annotationCount
        const elements = structure.elementCount
        structure.paste()
        if (data.what === "annotation") {
            compare(structure.annotationCount, annotations + 1)
            compare(structure.annotationAt(annotations).type, "oval")
        } else {
            compare(structure.elementCount, elements + 1)
            compare(structure.elementAt(elements).scene.heading.text, structure.elementAt(2).scene.heading.text)
        }
    }

    function test_pasteUnderTheCursor_data() {
        return [
            { tag: "annotation, cursor over the canvas", what: "annotation", overCanvas: true },
            { tag: "card, cursor over the canvas", what: "card", overCanvas: true },
            { tag: "annotation, cursor outside the canvas", what: "annotation", overCanvas: false },
            { tag: "card, cursor outside the canvas", what: "card", overCanvas: false }
        ]
    }

    function test_pasteUnderTheCursor(data) {
        const structure = Quelda.document.structure
        const scroll = makeView(data.what)
        const copied = data.what === "annotation" ? scroll.currentAnnotation : structure.elementAt(2)
        const original = data.what === "annotation" ? copied.geometry : Qt.rect(copied.x, copied.y, 0, 0)
        structure.copy(copied)
        const point = data.overCanvas ? Qt.point(300, 200) : Qt.point(-40, -40)
        verify(MouseCursor.moveTo(scroll.mapToGlobal(point.x, point.y)))
        const expected = scroll.canvas.mapFromItem(scroll, point.x, point.y)
        const annotations = structure.annotationCount
        const elements = structure.elementCount
        trigger("paste", false)

        if (data.what === "annotation") {
            compare(structure.annotationCount, annotations + 1)
            const pasted = structure.annotationAt(annotations).geometry
            const centre = Qt.point(pasted.x + pasted.width / 2, pasted.y + pasted.height / 2)
            const underCursor = Math.abs(centre.x - expected.x) < 1 && Math.abs(centre.y - expected.y) < 1
            compare(underCursor, data.overCanvas, JSON.stringify(pasted) + " " + JSON.stringify(expected))
        } else {
            compare(structure.elementCount, elements + 1)
            const pasted = structure.elementAt(elements)
            if (data.overCanvas) {
                fuzzyCompare(pasted.x, expected.x, 1)
                fuzzyCompare(pasted.y, expected.y, 1)
            } else {
                // Beside the copied card.
                compare(pasted.x, original.x + 50)
                compare(pasted.y, original.y + 50)
            }
        }
    }

    // Stands for a button of the tool bar, and takes the focus away from the canvas.
    TextInput {
        id: toolButton

        width: 10
        height: 10
    }

    Component {
        id: viewComponent

        StructureView {
            width: 1200
            height: 830
        }
    }
}
