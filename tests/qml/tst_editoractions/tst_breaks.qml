import QtQuick
import QtTest
import Quelda.App
import EditorActionsTest

// New scenes and breaks land where the writer is, judged by the focus when the command runs.
TestCase {
    id: testCase

    name: "Breaks"
    when: windowShown
    width: 400
    height: 200

    readonly property var screenplay: Quelda.document.screenplay

    function action(name) {
        return ActionHub.screenplayOperations.find(name)
    }

    function initTestCase() {
        ActionHub.init(testCase)
        Runtime.screenplayEditor = editor
    }

    function cleanupTestCase() {
        Runtime.screenplayEditor = null
        EditorActions.setDocumentReadOnly(false)
        Quelda.document.reset()
    }

    // A real screenplay of eight scenes, with an act and an episode break behind the first:
    // scene (current), act, episode, scene, ...
    function init() {
        EditorActions.setDocumentReadOnly(false)
        Quelda.document.reset()
        verify(Quelda.document.openOrImport(EditorActions.screenplayPath("brick-and-steel.fountain")))
        compare(screenplay.elementCount, 8)
        screenplay.insertBreakElementI(Screenplay.Act, 1)
        screenplay.insertBreakElementI(Screenplay.Episode, 2)
        screenplay.currentElementIndex = 0
        Runtime.mainWindowTab = Runtime.ScreenplayTab
        canvas.forceActiveFocus()
    }

    function focusOn(where) {
        if (where === "editor")
            editorText.forceActiveFocus()
        else
            canvas.forceActiveFocus()
    }

    function isBreak(row, type) {
        const element = screenplay.elementAt(row)
        return element !== null && element.elementType === ScreenplayElement.BreakElementType
                && element.breakType === type
    }

    function test_declarations_data() {
        return [
            { tag: "titlePage", text: "Configure Title Page", icon: "qrc:/icons/action/edit_title_page.png", shortcut: "Ctrl+Shift+T", shown: true },
            { tag: "newScene", text: "Add/Insert New Scene", icon: "qrc:/icons/action/add_scene.png", shortcut: "Ctrl+Shift+N", shown: true },
            { tag: "actBreak", text: "Add/Insert Act Break", icon: "qrc:/icons/action/add_act.png", shortcut: "Ctrl+Shift+B", shown: true },
            { tag: "episodeBreak", text: "Add/Insert Episode Break", icon: "qrc:/icons/action/add_episode.png", shortcut: "Ctrl+Shift+P", shown: true },
            { tag: "intervalBreak", text: "Add/Insert Interval Break", icon: "", shortcut: "Ctrl+Shift+L", shown: false },
            { tag: "pageSetup", text: "Page Setup & Watermark", icon: "", shortcut: undefined, shown: false }
        ]
    }

    function test_declarations(data) {
        const group = ActionHub.screenplayOperations
        compare(group.title, "Screenplay")
        const names = ["titlePage", "newScene", "actBreak", "episodeBreak", "intervalBreak", "pageSetup"]
        compare(group.at(names.indexOf(data.tag)), action(data.tag))
        const declared = action(data.tag)
        compare(declared.text, data.text)
        compare(String(declared.icon.source), data.icon)
        compare(declared.defaultShortcut, data.shortcut)
        compare(group.visibleActions.indexOf(declared) >= 0, data.shown)
        verify(!declared.checkable)
    }

    function test_breakLandsWhereTheWriterIs_data() {
        return [
            { tag: "screenplay tab: after the breaks behind the scene",
              tab: Runtime.ScreenplayTab, current: 0, focusFirst: "canvas", focusAtCommand: "canvas", row: 3 },
            { tag: "structure tab, canvas focused: right behind the scene",
              tab: Runtime.StructureTab, current: 0, focusFirst: "canvas", focusAtCommand: "canvas", row: 1 },
            { tag: "structure tab, editor focused: after the breaks",
              tab: Runtime.StructureTab, current: 0, focusFirst: "editor", focusAtCommand: "editor", row: 3 },
            { tag: "focus moved to the canvas just before the command",
              tab: Runtime.StructureTab, current: 0, focusFirst: "editor", focusAtCommand: "canvas", row: 1 },
            { tag: "focus moved to the editor just before the command",
              tab: Runtime.StructureTab, current: 0, focusFirst: "canvas", focusAtCommand: "editor", row: 3 },
            { tag: "current element is a break: after it and the breaks behind it",
              tab: Runtime.ScreenplayTab, current: 1, focusFirst: "canvas", focusAtCommand: "canvas", row: 3 },
            { tag: "no current element: appended",
              tab: Runtime.ScreenplayTab, current: -1, focusFirst: "canvas", focusAtCommand: "canvas", row: 10 },
            { tag: "last element current, structure tab: appended",
              tab: Runtime.StructureTab, current: 9, focusFirst: "canvas", focusAtCommand: "canvas", row: 10 },
            { tag: "last element current, screenplay tab: appended",
              tab: Runtime.ScreenplayTab, current: 9, focusFirst: "editor", focusAtCommand: "editor", row: 10 }
        ]
    }

    function test_breakLandsWhereTheWriterIs(data) {
        Runtime.mainWindowTab = data.tab
        focusOn(data.focusFirst)
        screenplay.currentElementIndex = data.current
        focusOn(data.focusAtCommand)

        action("intervalBreak").trigger()
        compare(screenplay.elementCount, 11)
        verify(isBreak(data.row, Screenplay.Interval), "interval break at row " + data.row)
        compare(screenplay.currentElementIndex, data.row)
        // The breaks that were there keep their order.
        const act = data.row <= 1 ? 2 : 1
        verify(isBreak(act, Screenplay.Act))
        verify(isBreak(act + 1, Screenplay.Episode))
    }

    function test_breakTypes_data() {
        return [
            { tag: "act", name: "actBreak", type: Screenplay.Act },
            { tag: "episode", name: "episodeBreak", type: Screenplay.Episode },
            { tag: "interval", name: "intervalBreak", type: Screenplay.Interval }
        ]
    }

    function test_breakTypes(data) {
        action(data.name).trigger()
        verify(isBreak(3, data.type))
        // The first became current, so the second lands after it.
        action(data.name).trigger()
        verify(isBreak(4, data.type))
        compare(screenplay.currentElementIndex, 4)
        compare(screenplay.elementCount, 12)
    }

    function test_shortcutsReachTheBreaks() {
        keySequence("Ctrl+Shift+B")
        verify(isBreak(3, Screenplay.Act))
        keySequence("Ctrl+Shift+L")
        verify(isBreak(4, Screenplay.Interval))
    }

    // The last scene followed by an act break.
    function test_sceneLandsWhereTheWriterIs_data() {
        return [
            { tag: "screenplay tab: before the trailing break", tab: Runtime.ScreenplayTab, focus: "editor", row: 10 },
            { tag: "structure tab, canvas focused: before the trailing break", tab: Runtime.StructureTab, focus: "canvas", row: 10 },
            { tag: "structure tab, editor focused: after the trailing break", tab: Runtime.StructureTab, focus: "editor", row: 11 }
        ]
    }

    function test_sceneLandsWhereTheWriterIs(data) {
        screenplay.addBreakElementI(Screenplay.Act)
        Runtime.mainWindowTab = data.tab
        screenplay.currentElementIndex = 9
        focusOn(data.focus)

        action("newScene").trigger()
        compare(screenplay.elementCount, 12)
        const element = screenplay.elementAt(data.row)
        verify(element.elementType === ScreenplayElement.SceneElementType)
        verify(element.scene !== null)
        compare(screenplay.currentElementIndex, data.row)
        compare(Quelda.document.structure.elementCount, 9)
    }

    function test_ownEffectRunsBeforeServingHandler() {
        const handler = servingHandler.createObject(testCase, { action: action("newScene") })
        handler.seenCount = -1
        action("newScene").trigger()
        compare(handler.seenCount, 11)
        compare(handler.seenCurrent, 1)
        handler.destroy()
    }

    function test_readOnlyDocument_data() {
        return [
            { tag: "titlePage", enabled: false },
            { tag: "newScene", enabled: false },
            { tag: "actBreak", enabled: false },
            { tag: "episodeBreak", enabled: false },
            { tag: "intervalBreak", enabled: false },
            { tag: "pageSetup", enabled: true }
        ]
    }

    function test_readOnlyDocument(data) {
        EditorActions.setDocumentReadOnly(true)
        compare(action(data.tag).enabled, data.enabled)
        if (data.enabled)
            return
        // Reached anyway (a deferred or programmatic trigger), the command changes nothing.
        action(data.tag).triggered(null)
        compare(screenplay.elementCount, 10)
        compare(Quelda.document.structure.elementCount, 8)
        EditorActions.setDocumentReadOnly(false)
        verify(action(data.tag).enabled)
    }

    Component {
        id: servingHandler

        ActionHandler {
            property int seenCount: -1
            property int seenCurrent: -1

            onTriggered: {
                seenCount = Quelda.document.screenplay.elementCount
                seenCurrent = Quelda.document.screenplay.currentElementIndex
            }
        }
    }

    Item {
        id: editor

        width: 200
        height: 100

        TextInput {
            id: editorText

            anchors.fill: parent
            text: "editor"
        }
    }

    TextInput {
        id: canvas

        x: 200
        width: 200
        height: 100
        text: "canvas"
    }
}
