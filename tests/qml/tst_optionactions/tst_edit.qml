import QtQuick
import QtTest
import Quelda.App

// The scene editor's commands: declarations, undo and redo, the jump dialog and the cursor
// placement slot.
EditorTestCase {
    id: editTest

    name: "Edit"

    property int fieldUndos: 0
    property int fieldRedos: 0

    property UndoStack undoStack: null

    Component {
        id: undoStackComponent

        UndoStack {
            isActive: true
        }
    }

    Component {
        id: fieldHandlers

        Item {
            property bool handlerEnabled: true
            property bool disableOnUndo: false

            ActionHandler {
                action: ActionHub.editOptions.find("undo")
                enabled: parent.handlerEnabled
                onTriggered: {
                    editTest.fieldUndos++
                    if (parent.disableOnUndo)
                        parent.handlerEnabled = false
                }
            }

            ActionHandler {
                action: ActionHub.editOptions.find("redo")
                enabled: parent.handlerEnabled
                onTriggered: editTest.fieldRedos++
            }
        }
    }

    Component {
        id: jumpHandler

        ActionHandler {
            property int count: 0

            action: ActionHub.editOptions.find("jumpToSceneNumber")
            onTriggered: count++
        }
    }

    QtObject {
        id: fakeDialog
    }

    Component.onCompleted: JumpToSceneNumberDialog.parent = editTest

    function init() {
        fieldUndos = 0
        fieldRedos = 0
        undoStack = createTemporaryObject(undoStackComponent, editTest)
    }

    function cleanup() {
        Runtime.dialogs.exclude(fakeDialog)
        JumpToSceneNumberDialog.closeSingleInstance()
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
        closeEditor()
    }

    function test_actions_data() {
        const mac = Platform.isMacOSDesktop
        return [
            { tag: "cut", text: "Cut", shortcut: "Ctrl+X", editable: false, visible: undefined },
            { tag: "copy", text: "Copy", shortcut: "Ctrl+C", editable: false },
            { tag: "paste", text: "Paste", shortcut: "Ctrl+V", editable: false },
            { tag: "undo", text: "Undo", shortcut: "Ctrl+Z", editable: false },
            { tag: "redo", text: "Redo", shortcut: Gui.standardShortcut(StandardKey.Redo), editable: false },
            { tag: "selectAll", text: "Select All", shortcut: "Ctrl+A", editable: false, visible: false },
            { tag: "reload", text: "Reload", shortcut: "F5", editable: true },
            { tag: "find", text: "Find", shortcut: "Ctrl+F", editable: true },
            { tag: "replace", text: "Replace", shortcut: "Ctrl+H", editable: true, visible: false },
            { tag: "showCursor", text: "", shortcut: "", editable: true },
            { tag: "smileysAndSymbols", text: "Symbols & Smileys", shortcut: "F3", editable: true, visible: false },
            { tag: "splitScene", text: "Split Scene", shortcut: "Ctrl+Shift+Enter", editable: true },
            { tag: "mergeScene", text: "Join Previous Scene", shortcut: "Ctrl+Shift+Backspace", editable: true },
            { tag: "translateToActiveLanguage", text: "Translate to Active Language", shortcut: "Shift+Alt+V", editable: true, visible: false },
            { tag: "toggleCommentsPanel", text: "Show/Hide Comments Panel", shortcut: "Alt+,", editable: true, visible: false },
            { tag: "cycleCommentsPanelTab", text: "Cycle Comments Panel Tab", shortcut: "Alt+.", editable: true, visible: false },
            { tag: "editSceneContent", text: "Edit Scene Content", shortcut: "Ctrl+`", editable: true, visible: false },
            { tag: "addMuteCharacter", text: "Add Mute Character", shortcut: "Ctrl+7", editable: true, visible: false },
            { tag: "addOpenTag", text: "Add Keyword / Open Tag", shortcut: "Ctrl+Shift+7", editable: true, visible: false },
            { tag: "editSceneSynopsis", text: "Edit Scene Synopsis", shortcut: "Ctrl+8", editable: true, visible: false },
            { tag: "editSceneNumber", text: "Edit Scene Number", shortcut: "Ctrl+Alt+0", editable: true, visible: false },
            { tag: "jumpFirstScene", text: "First Scene", shortcut: "Ctrl+Alt+Up", editable: true, visible: false },
            { tag: "jumpLastScene", text: "Last Scene", shortcut: "Ctrl+Alt+Down", editable: true, visible: false },
            { tag: "jumpPreviousScene", text: "Previous Scene", shortcut: "Ctrl+Up", editable: true, visible: false },
            { tag: "jumpNextScene", text: "Next Scene", shortcut: "Ctrl+Down", editable: true, visible: false },
            { tag: "scrollPreviousScene", text: "", shortcut: "", editable: false, visible: false },
            { tag: "scrollNextScene", text: "", shortcut: "", editable: false, visible: false },
            { tag: "pageUp", text: "Page Up", shortcut: "PgUp", editable: true, visible: false },
            { tag: "pageDown", text: "Page Down", shortcut: "PgDown", editable: true, visible: false },
            { tag: "jumpToSceneNumber", text: "Jump to Scene Number", shortcut: "Ctrl+G", editable: true, visible: false },
            { tag: "focusCursorPosition", text: "", shortcut: "", editable: false, visible: false }
        ]
    }

    function test_actions(data) {
        const group = ActionHub.editOptions
        compare(group.count, 31)
        const row = test_actions_data().findIndex(r => r.tag === data.tag)
        const a = group.at(row)
        compare(a.objectName, data.tag, "declared in this order")
        compare(a.text, data.text)
        compare(Gui.portableShortcut(a.shortcut), Gui.portableShortcut(data.shortcut))
        compare(a.defaultShortcut !== undefined || a.allowShortcut === true, data.editable, "editable")
        if (data.visible === false)
            compare(a.visible, false)
        // Served actions wait for a view; undo, redo and the jump work without one.
        const selfServed = ["undo", "redo", "jumpToSceneNumber"].includes(data.tag)
        compare(a.enabled, selfServed)
    }

    function test_undoReachesFieldOrUndoHub_data() {
        return [
            { tag: "no field: the undo stack", handler: false, disableOnUndo: false, fieldUndos: 0, type: SceneElement.Character },
            { tag: "a serving field", handler: true, disableOnUndo: false, fieldUndos: 1, type: SceneElement.Shot },
            { tag: "a field that can undo no further", handler: true, disableOnUndo: true, fieldUndos: 1, type: SceneElement.Shot }
        ]
    }

    function test_undoReachesFieldOrUndoHub(data) {
        openScene(plainScene)
        scene.elementAt(0).type = SceneElement.Shot
        scene.elementAt(1).type = SceneElement.Shot
        tryVerify(() => undoStack.canUndo, 30000)
        if (data.handler)
            createTemporaryObject(fieldHandlers, editTest, { disableOnUndo: data.disableOnUndo })
        const undo = ActionHub.editOptions.find("undo")
        compare(undo.visible, data.handler, "menus show it only while a field serves it")
        undo.trigger()
        compare(fieldUndos, data.fieldUndos)
        // One trigger undoes one step at most: the second change, or nothing.
        tryCompare(scene.elementAt(1), "type", data.type, 30000)
        compare(scene.elementAt(0).type, SceneElement.Shot)
    }

    function test_redoReachesFieldOrUndoHub() {
        openScene(plainScene)
        scene.elementAt(0).type = SceneElement.Shot
        tryVerify(() => undoStack.canUndo, 30000)
        keySequence("Ctrl+Z")
        tryCompare(scene.elementAt(0), "type", SceneElement.Action, 30000)
        const handlers = createTemporaryObject(fieldHandlers, editTest)
        keySequence(Gui.standardShortcut(StandardKey.Redo))
        compare(fieldRedos, 1)
        compare(scene.elementAt(0).type, SceneElement.Action)
        handlers.handlerEnabled = false
        keySequence(Gui.standardShortcut(StandardKey.Redo))
        compare(fieldRedos, 1)
        tryCompare(scene.elementAt(0), "type", SceneElement.Shot, 30000)
    }

    function test_nothingWhileDialogOpen() {
        openScene(plainScene)
        scene.elementAt(0).type = SceneElement.Shot
        createTemporaryObject(fieldHandlers, editTest)
        Runtime.dialogs.include(fakeDialog)
        for (const name of ["undo", "redo", "jumpToSceneNumber"])
            verify(!ActionHub.editOptions.find(name).enabled, name)
        keySequence("Ctrl+Z")
        ActionHub.editOptions.find("undo").trigger()
        compare(fieldUndos, 0)
        compare(scene.elementAt(0).type, SceneElement.Shot)
        Runtime.dialogs.exclude(fakeDialog)
        verify(ActionHub.editOptions.find("undo").enabled)
    }

    function test_jumpToSceneNumber() {
        const handler = createTemporaryObject(jumpHandler, editTest)
        keySequence("Ctrl+G")
        compare(handler.count, 1)
        compare(Runtime.dialogs.objectCount, 0, "the list opens the dialog itself")
        handler.enabled = false
        keySequence("Ctrl+G")
        compare(handler.count, 1)
        tryCompare(Runtime.dialogs, "objectCount", 1, 30000)
    }

    function test_focusCursorPosition_data() {
        return [
            { tag: "other index", set: [3, 0], gets: [[5, -2], [3, 0], [3, -2]] },
            { tag: "end of text", set: [2, -1], gets: [[2, -1], [2, -2]] },
            { tag: "later set wins", set: [1, 4], set2: [6, 9], gets: [[1, -2], [6, 9]] }
        ]
    }

    function test_focusCursorPosition(data) {
        const slot = ActionHub.editOptions.find("focusCursorPosition")
        verify(!slot.enabled)
        compare(slot.visible, false)
        compare(slot.get(0), -2, "nothing pending")
        slot.set(data.set[0], data.set[1])
        if (data.set2)
            slot.set(data.set2[0], data.set2[1])
        for (const g of data.gets)
            compare(slot.get(g[0]), g[1], "get(" + g[0] + ")")
    }
}
