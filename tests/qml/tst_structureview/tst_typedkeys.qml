import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import EditorActionsTest

// Keys typed into text stay with the text: while a text field or the scene text holds the
// keyboard no shortcut of the canvas acts, whichever of the action's items (the action, its
// tool-bar button) the key reaches. The tool bar itself still acts by mouse.
TestCase {
    id: testCase

    name: "StructureTypedKeys"
    when: windowShown
    visible: true
    width: 1600
    height: 900

    property bool animations: true

    function initTestCase() {
        ActionHub.init(testCase)
        // Makes the test's window the program's, whose focus the canvas follows.
        testCase.Window.window.AppWindow.closeButtonVisible = true
        testCase.animations = Runtime.applicationSettings.enableAnimations
        Runtime.applicationSettings.enableAnimations = false
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active, 30000)
    }

    function cleanupTestCase() {
        Runtime.applicationSettings.enableAnimations = testCase.animations
    }

    function init() {
        EditorActions.setDocumentReadOnly(false)
        verify(Quelda.document.openOrImport(EditorActions.screenplayPath("the-last-birthday-card.fountain")))
        tryCompare(Quelda.document, "loading", false, 30000)
        tryCompare(Runtime.screenplayAdapter, "screenplay", Quelda.document.screenplay, 30000)
        Clipboard.set("marker")
    }

    function cleanup() {
        for (let i = Runtime.dialogs.objectCount - 1; i >= 0; --i)
            Runtime.dialogs.objectAt(i).close()
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
    }

    function action(name) {
        return ActionHub.structureCanvasOperations.find(name)
    }

    // The structure tab's parts: the canvas, its tool bar and the screenplay editor beside it,
    // with the third card current and a card on the clipboard, so that delete, copy and paste
    // are all available.
    function makeTab() {
        const tab = createTemporaryObject(tabComponent, testCase)
        verify(tab)
        const scroll = findChild(tab.view, "canvasScroll")
        tryCompare(scroll, "animatePanAndZoom", true, 30000)
        tryVerify(() => tab.editor.count === Runtime.screenplayAdapter.elementCount && tab.editor.contentHeight > 0, 30000)
        const structure = Quelda.document.structure
        structure.copy(structure.elementAt(2))
        Clipboard.set("marker")
        return tab
    }

    // Gives the keyboard to the scene text of the first scene or to a text field.
    function focusText(tab, what) {
        if (what === "field") {
            tab.field.forceActiveFocus()
            tryVerify(() => tab.field.activeFocus, 30000)
            return
        }
        const screenplay = Quelda.document.screenplay
        let row = 0
        while (!screenplay.elementAt(row).scene)
            row++
        tab.editor.positionViewAtIndex(row, ListView.Beginning)
        tryVerify(() => tab.editor.itemAtIndex(row) && tab.editor.itemAtIndex(row).item, 30000)
        tab.editor.itemAtIndex(row).item.focusIn(0)
        tryVerify(() => Object.isOfType(testCase.Window.activeFocusItem, "QQuickTextEdit")
                  && testCase.Window.activeFocusItem.objectName === "sceneTextArea", 30000)
    }

    function test_keysInTextLeaveTheCanvasAlone_data() {
        return [
            { tag: "scene text", focus: "scene" },
            { tag: "text field", focus: "field" }
        ]
    }

    function test_keysInTextLeaveTheCanvasAlone(data) {
        const structure = Quelda.document.structure
        const tab = makeTab()
        const scroll = findChild(tab.view, "canvasScroll")
        focusText(tab, data.focus)
        structure.currentElementIndex = 2
        const names = ["delete", "copy", "paste", "zoomIn", "zoomOut", "zoomOne", "zoomFit"]
        for (const name of names)
            tryVerify(() => action(name).enabled, 30000, name)
        const count = structure.elementCount
        const scale = scroll.suggestedScale
        // A shortcut that several items carry goes to each of them in turn.
        for (const name of names) {
            for (let i = 0; i < 3; i++)
                keySequence(action(name).shortcut)
        }
        wait(Runtime.stdAnimationDuration)
        compare(Runtime.dialogs.objectCount, 0)
        compare(structure.elementCount, count)
        compare(Clipboard.get(), "marker")
        compare(scroll.suggestedScale, scale)
        verify(Object.isOfType(testCase.Window.activeFocusItem, data.focus === "field" ? "QQuickTextInput" : "QQuickTextEdit"))

        // By mouse the tool bar acts while the text keeps the keyboard.
        const buttons = Array.from(tab.toolBar.contentItem.children)
        const button = buttons.find(item => item.action === action("delete"))
        verify(button)
        mouseClick(button)
        tryCompare(Runtime.dialogs, "objectCount", 1, 30000)
        compare(Runtime.dialogs.objectAt(0).title, "Delete Confirmation")
    }

    Component {
        id: tabComponent

        Row {
            property alias view: _view
            property alias toolBar: _toolBar
            property alias editor: _editor
            property alias field: _field

            ActionManagerToolBar {
                id: _toolBar

                actionManager: ActionHub.structureCanvasOperations
            }

            StructureView {
                id: _view

                width: 800
                height: 830
            }

            Column {
                TextField {
                    id: _field

                    width: 500
                }

                ScreenplayElementListView {
                    id: _editor

                    width: 600
                    height: 780
                    pageMargins: Runtime.margins(60, 0, 40, 0)
                    readOnly: false
                    showSceneComments: false
                    zoomLevel: 1
                    spaceAvailableOnTheLeft: 0
                    spaceAvailableOnTheRight: 0
                    screenplayAdapter: Runtime.screenplayAdapter
                }
            }
        }
    }
}
