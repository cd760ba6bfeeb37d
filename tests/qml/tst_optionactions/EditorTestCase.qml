import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App

// A test case with a scene editor to open: a real binder over a scene in a text area that
// hands its binder to the hub while it has focus.
TestCase {
    id: testCase

    when: windowShown
    width: 800
    height: 600

    property var editor: null
    property Scene scene: null

    Component {
        id: sceneComponent

        Scene { }
    }

    Component {
        id: editorComponent

        SceneEditorFixture { }
    }

    function action(group: var, name: string): var {
        const found = group.find(name)
        verify(found, name + " exists")
        return found
    }

    function types(): var {
        let result = []
        for (let i = 0; i < scene.elementCount; ++i)
            result.push(scene.elementAt(i).type)
        return result
    }

    // Opens an editor with focus on a scene of these [type, text] paragraphs.
    function openScene(paragraphs: var): void {
        scene = createTemporaryObject(sceneComponent, testCase)
        for (const p of paragraphs)
            scene.appendElement(p[1], p[0])
        scene.undoRedoEnabled = true
        editor = createTemporaryObject(editorComponent, testCase, { scene: scene })
        tryVerify(() => editor.binder.documentLoadCount > 0 && editor.lineCount >= paragraphs.length, 30000)
        editor.forceActiveFocus()
        tryCompare(ActionHub, "binder", editor.binder, 30000)
    }

    function placeCursor(index: int, offset: int): void {
        editor.cursorPosition = editor.cursorAt(index, offset)
        tryCompare(editor.binder, "currentElement", scene.elementAt(index), 30000)
    }

    function selectParagraphs(first: int, last: int): void {
        editor.select(editor.cursorAt(first, 1), editor.cursorAt(last, 2))
        tryCompare(editor.binder, "selectedBlockCount", last - first + 1, 30000)
    }

    // A closing popup blocks the window's shortcuts until it has left the overlay.
    function waitForPopupsToLeave(): void {
        tryVerify(() => testCase.Overlay.overlay.children.length === 0, 30000, "closed popups leave the window")
    }

    function closeEditor(): void {
        waitForPopupsToLeave()
        ActionHub.setBinder(null)
        editor = null
        scene = null
    }

    readonly property var plainScene: [
        [SceneElement.Action, "Ravi walks in."],
        [SceneElement.Character, "RAVI"],
        [SceneElement.Dialogue, "Hello there."],
        [SceneElement.Action, "He sits down."]
    ]

    Component.onCompleted: {
        ActionHub.init(testCase)
        MessageBox.parent = testCase
    }
}
