import QtQuick
import QtTest
import Quelda.App
import EditorActionsTest

// The keywords dialog on scenes of a real screenplay: what it says for one scene and for
// several, keywords added and removed across all of them as one undo step each, and the
// message instead of a dialog when no scene is given.
TestCase {
    id: testCase

    name: "SceneGroupKeywordsDialog"
    when: windowShown
    visible: true
    width: 1000
    height: 700

    property UndoStack undoStack: null

    function initTestCase() {
        ActionHub.init(testCase)
        testCase.Window.window.AppWindow.closeButtonVisible = true
    }

    function init() {
        EditorActions.setDocumentReadOnly(false)
        verify(Quelda.document.openOrImport(EditorActions.screenplayPath("the-last-birthday-card.fountain")))
        tryCompare(Quelda.document, "loading", false, 30000)
        testCase.undoStack = createTemporaryObject(undoStackComponent, testCase)
    }

    function cleanup() {
        for (let i = Runtime.dialogs.objectCount - 1; i >= 0; --i)
            Runtime.dialogs.objectAt(i).close()
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
        EditorActions.setDocumentReadOnly(false)
    }

    // A group of the first count scenes of the structure, each with the given keywords.
    function groupOf(count, tags) {
        const structure = Quelda.document.structure
        const group = createTemporaryObject(sceneGroupComponent, testCase)
        for (let i = 0; i < count; i++) {
            const scene = structure.elementAt(i).scene
            scene.undoRedoEnabled = true
            scene.tags = tags[i] ?? []
            group.addScene(scene)
        }
        return group
    }

    function launched(group) {
        const dialog = SceneGroupKeywordsDialog.launch(group)
        verify(dialog)
        tryCompare(dialog, "opened", true, 30000)
        tryVerify(() => dialog.contentInstance !== null, 30000)
        return dialog
    }

    function keywordsInput(dialog) {
        const input = findChild(dialog.contentInstance, "keywordsInput")
        verify(input)
        return input
    }

    function test_wordsFollowTheSceneCount_data() {
        return [
            { tag: "one scene", count: 1, title: "Scene Keywords",
              label: "Add / remove keywords in the selected scene." },
            { tag: "three scenes", count: 3, title: "Scene Group Keywords",
              label: "Add / remove keywords across all the selected 3 scenes." }
        ]
    }

    function test_wordsFollowTheSceneCount(data) {
        const dialog = launched(groupOf(data.count, []))
        compare(dialog.title, data.title)
        compare(findChild(dialog.contentInstance, "keywordsInstruction").text, data.label)
        compare(keywordsInput(dialog).addTextButtonTooltip, "Click here to " + data.label.toLowerCase())
    }

    // The entry field opens by itself; Escape there cancels the entry, not the dialog.
    function test_typedKeywordReachesEveryScene() {
        const group = groupOf(3, [["night"], [], []])
        const undoBase = testCase.undoStack.undoText
        const dialog = launched(group)
        const input = keywordsInput(dialog)
        tryCompare(input, "acceptingNewText", true, 30000)
        compare(input.textList, [])
        compare(dialog.titleBarCloseButtonVisible, false)

        keyClick(Qt.Key_Escape)
        tryCompare(input, "acceptingNewText", false, 30000)
        compare(dialog.opened, true)
        compare(dialog.titleBarCloseButtonVisible, true)

        input.acceptNewText()
        tryCompare(input, "acceptingNewText", true, 30000)
        for (const letter of "night")
            keyClick(letter)
        keyClick(Qt.Key_Return)
        tryCompare(input, "acceptingNewText", false, 30000)
        const scenes = [0, 1, 2].map(i => group.sceneAt(i))
        verify(scenes.every(s => s.hasTag("night")), scenes.map(s => s.tags).join("|"))
        tryCompare(input, "textList", ["night"], 30000)
        compare(testCase.undoStack.undoText, "Add Keyword")

        testCase.undoStack.undo()
        compare(scenes.map(s => s.tags.length), [1, 0, 0])
        compare(testCase.undoStack.undoText, undoBase)
    }

    function test_closedChipLeavesEveryScene() {
        const group = groupOf(3, [["Rain", "Dusk"], ["Rain"], ["Rain"]])
        const undoBase = testCase.undoStack.undoText
        const dialog = launched(group)
        const input = keywordsInput(dialog)
        tryCompare(input, "textList", ["Rain"], 30000)

        input.textCloseRequest("Rain", input)
        const scenes = [0, 1, 2].map(i => group.sceneAt(i))
        compare(scenes.map(s => s.tags), [["Dusk"], [], []])
        tryCompare(input, "textList", [], 30000)
        compare(testCase.undoStack.undoText, "Remove Keyword")

        testCase.undoStack.undo()
        verify(scenes.every(s => s.hasTag("Rain")))
        compare(testCase.undoStack.undoText, undoBase)
    }

    // Keywords match without regard to case: a keyword that the scenes spell differently is
    // still common to them, shows once, and its chip takes every spelling away, undone in one
    // step; after the undo the chip is back.
    function test_keywordCaseIsIgnored_data() {
        return [
            { tag: "two spellings", tags: [["Night"], ["NIGHT", "Dusk"], ["night"]], chip: "Night",
              left: [[], ["Dusk"], []] },
            { tag: "both spellings in one scene", tags: [["Rain", "rain"], ["RAIN"]], chip: "rain",
              left: [[], []] }
        ]
    }

    function test_keywordCaseIsIgnored(data) {
        const group = groupOf(data.tags.length, data.tags)
        const dialog = launched(group)
        const input = keywordsInput(dialog)
        tryVerify(() => input.textList.length === 1, 30000)
        compare(input.textList[0].toLowerCase(), data.chip.toLowerCase())

        // Adding another spelling of a common keyword changes nothing.
        input.newTextRequest(data.chip.toUpperCase())
        const scenes = data.tags.map((t, i) => group.sceneAt(i))
        compare(scenes.map(s => s.tags.length), data.tags.map(t => t.length))

        input.textCloseRequest(input.textList[0], input)
        compare(scenes.map(s => s.tags), data.left)
        tryCompare(input, "textList", [], 30000)
        testCase.undoStack.undo()
        compare(scenes.map(s => s.tags.length), data.tags.map(t => t.length))
        tryVerify(() => input.textList.length === 1, 30000)
    }

    function test_secondLaunchShowsTheNewGroup() {
        const dialog = launched(groupOf(1, [["Rain"]]))
        const input = keywordsInput(dialog)
        tryCompare(input, "textList", ["Rain"], 30000)
        const other = createTemporaryObject(sceneGroupComponent, testCase)
        const scene = Quelda.document.structure.elementAt(5).scene
        scene.tags = ["Snow"]
        other.addScene(scene)
        compare(SceneGroupKeywordsDialog.launch(other), dialog)
        tryCompare(input, "textList", ["Snow"], 30000)
    }

    function test_noSceneShowsAMessage_data() {
        return [
            { tag: "undefined", group: () => undefined },
            { tag: "not a scene group", group: () => Quelda.document.structure },
            { tag: "empty group", group: () => createTemporaryObject(sceneGroupComponent, testCase) }
        ]
    }

    function test_noSceneShowsAMessage(data) {
        compare(SceneGroupKeywordsDialog.launch(data.group()), null)
        tryCompare(Runtime.dialogs, "objectCount", 1, 30000)
        const box = Runtime.dialogs.objectAt(0)
        compare(box.title, "No Scene Selected")
        compare(box.message, "At least one scene should be selected for adding / remove keywords on it.")
    }

    Component {
        id: undoStackComponent

        UndoStack {
            isActive: true
        }
    }

    Component {
        id: sceneGroupComponent

        SceneGroup { }
    }
}
