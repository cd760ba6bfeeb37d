import QtQuick
import QtTest
import Quelda.App
import EditorActionsTest

// What the dialogs of the editor commands do with the user's answer.
TestCase {
    id: testCase

    name: "EditorDialogs"
    when: windowShown
    visible: true
    width: 1000
    height: 700

    function initTestCase() {
        // The test window plays the main window, in which dialogs open.
        testCase.Window.window.AppWindow.closeButtonVisible = true
        ActionHub.init(testCase)
    }

    function init() {
        Quelda.document.reset()
        Runtime.mainWindowTab = Runtime.ScreenplayTab
    }

    function cleanup() {
        while (Runtime.dialogs.objectCount > 0) {
            const dialog = Runtime.dialogs.objectAt(0)
            dialog.close()
            tryVerify(() => Runtime.dialogs.objectCount === 0 || Runtime.dialogs.objectAt(0) !== dialog, 5000)
        }
    }

    function opened(dialog) {
        verify(dialog)
        tryVerify(() => dialog.opened, 5000)
        return dialog
    }

    function test_singleInstance_data() {
        return [
            { tag: "title page", launcher: TitlePageDialog, title: "Title Page" },
            { tag: "page setup", launcher: ScreenplayPageSetupDialog, title: "Page Setup" },
            { tag: "story beats", launcher: StructureStoryBeatsDialog, title: "Customise Story Beats" },
            { tag: "index card fields", launcher: StructureIndexCardFieldsDialog, title: "Customise Index Card Fields" }
        ]
    }

    function test_singleInstance(data) {
        const first = opened(data.launcher.launch())
        compare(first.title, data.title)
        compare(data.launcher.launch(), first)
        compare(Runtime.dialogs.objectCount, 1)
    }

    function test_titlePageEditsTheScreenplay() {
        const dialog = opened(TitlePageDialog.launch())
        const title = findChild(dialog.contentInstance, "title")
        verify(title)
        title.forceActiveFocus()
        title.selectAll()
        keyClick(Qt.Key_B)
        keyClick(Qt.Key_A)
        compare(Quelda.document.screenplay.title, "ba")
    }

    function test_renameLocation() {
        const scene = Quelda.document.createNewScene(false)
        scene.heading.location = "PARK"
        tryVerify(() => Quelda.document.structure.allLocations().indexOf("PARK") >= 0, 5000)
        const dialog = opened(RenameLocationDialog.launch("PARK"))
        compare(dialog.title, "Rename Location: PARK")
        const current = findChild(dialog.contentInstance, "locationName")
        verify(current.readOnly)
        findChild(dialog.contentInstance, "newName").text = "GARDEN"
        dialog.acceptAction.trigger()
        compare(scene.heading.location, "GARDEN")
        // The dialog goes once the success message is answered.
        tryVerify(() => Runtime.dialogs.objectCount === 2, 5000)
        const message = Runtime.dialogs.objectAt(1)
        compare(message.title, "Rename Successful")
        message.answer("Ok")
        tryVerify(() => Runtime.dialogs.objectCount === 0, 5000)
    }

    function test_renameCharacterFollowsTheNotebook_data() {
        return [
            { tag: "screenplay tab", tab: Runtime.ScreenplayTab, jumps: 0 },
            { tag: "notebook tab", tab: Runtime.NotebookTab, jumps: 1 }
        ]
    }

    function test_renameCharacterFollowsTheNotebook(data) {
        const structure = Quelda.document.structure
        const character = structure.addCharacter("ANNA")
        Runtime.mainWindowTab = data.tab
        const notes = ActionHub.notebookOperations.find("characterNotes")
        notes.triggerCount = 0
        notes.characterName = ""

        const dialog = opened(RenameCharacterDialog.launch(character))
        findChild(dialog.contentInstance, "newName").text = "HANNA"
        dialog.acceptAction.trigger()
        compare(character.name, "HANNA")
        compare(notes.triggerCount, data.jumps)
        compare(notes.characterName, data.jumps > 0 ? "HANNA" : "")
        tryVerify(() => Runtime.dialogs.objectCount === 0, 5000)
        notes.triggerCount = 0
        notes.characterName = ""
    }

    function test_selectionListFiltersAndPicks() {
        let picked = []
        const dialog = opened(SelectionListDialog.launch("Pick", ["PARK", "BEACH", "BEACH HUT"], entry => picked.push(entry)))
        compare(dialog.title, "Pick")
        const filter = findChild(dialog.contentInstance, "filter")
        filter.forceActiveFocus()
        keyClick(Qt.Key_B)
        keyClick(Qt.Key_E)
        compare(findChild(dialog.contentInstance, "entries").count, 2)
        keyClick(Qt.Key_Down)
        dialog.acceptAction.trigger()
        compare(picked, ["BEACH HUT"])
        tryVerify(() => Runtime.dialogs.objectCount === 0, 5000)

        // Closed without a pick, it calls nothing.
        const again = opened(SelectionListDialog.launch("Pick", ["PARK"], entry => picked.push(entry)))
        again.close()
        tryVerify(() => Runtime.dialogs.objectCount === 0, 5000)
        compare(picked, ["BEACH HUT"])
    }

    // A click makes the entry current; Return picks it.
    function test_selectionListPicksTheClickedEntry() {
        let picked = []
        const dialog = opened(SelectionListDialog.launch("Pick", ["PARK", "BEACH"], entry => picked.push(entry)))
        const list = findChild(dialog.contentInstance, "entries")
        tryCompare(list, "count", 2, 5000)
        tryVerify(() => list.itemAtIndex(1) !== null, 5000)
        mouseClick(list.itemAtIndex(1))
        compare(picked, [])
        verify(dialog.visible)
        keyClick(Qt.Key_Return)
        compare(picked, ["BEACH"])
        tryVerify(() => Runtime.dialogs.objectCount === 0, 5000)
    }

    // Each row shows one field of the draft, editable only where the editor is.
    function test_indexCardFieldRows_data() {
        return [
            { tag: "editable", editable: true },
            { tag: "read-only", editable: false }
        ]
    }

    function test_indexCardFieldRows(data) {
        Quelda.document.structure.indexCardFields = [{ name: "Goal", description: "What is wanted" },
                                                     { name: "Stakes", description: "What is lost" }]
        EditorActions.setDocumentReadOnly(!data.editable)
        const dialog = opened(StructureIndexCardFieldsDialog.launch())
        tryVerify(() => findChild(dialog.contentInstance, "documentFields") !== null, 5000)
        const editor = findChild(dialog.contentInstance, "documentFields")
        const name = findChild(editor, "label1")
        const description = findChild(editor, "description1")
        const remove = findChild(editor, "delete1")
        compare([name.text, description.text], ["Stakes", "What is lost"])
        verify(findChild(editor, "label2").enabled, "the first empty row takes a field")
        verify(!findChild(editor, "label3").enabled)
        waitForRendering(remove)
        mouseClick(remove)
        tryCompare(editor.fieldsModel, "count", 1, 5000)
        compare(findChild(editor, "applyButton").enabled, data.editable)
        compare(findChild(editor, "useDefaultsButton").visible, true)
        EditorActions.setDocumentReadOnly(false)
    }

    function test_storyBeatsApplyToTheDocument() {
        const dialog = opened(StructureStoryBeatsDialog.launch())
        tryVerify(() => findChild(dialog.contentInstance, "documentBeats") !== null, 5000)
        const editor = findChild(dialog.contentInstance, "documentBeats")
        compare(editor.target, editor.e_CurrentDocumentTarget)
        findChild(editor, "beatsText").text = "[Quest]\n<ACT 1>Call"
        editor.apply()
        compare(Quelda.document.structure.groupCategories, ["QUEST"])
    }
}
