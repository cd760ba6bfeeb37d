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
            tryVerify(() => Runtime.dialogs.objectCount === 0 || Runtime.dialogs.objectAt(0) !== dialog, 30000)
        }
    }

    function opened(dialog) {
        verify(dialog)
        tryVerify(() => dialog.opened, 30000)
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
        tryVerify(() => Quelda.document.structure.allLocations().indexOf("PARK") >= 0, 30000)
        const dialog = opened(RenameLocationDialog.launch("PARK"))
        compare(dialog.title, "Rename Location: PARK")
        const current = findChild(dialog.contentInstance, "locationName")
        verify(current.readOnly)
        findChild(dialog.contentInstance, "newName").text = "GARDEN"
        dialog.acceptAction.trigger()
        compare(scene.heading.location, "GARDEN")
        // The dialog goes once the success message is answered.
        tryVerify(() => Runtime.dialogs.objectCount === 2, 30000)
        const message = Runtime.dialogs.objectAt(1)
        compare(message.title, "Rename Successful")
        message.answer("Ok")
        tryVerify(() => Runtime.dialogs.objectCount === 0, 30000)
    }

    function test_renameCharacterFollowsTheNotebook_data() {
        return [
            { tag: "screenplay tab", tab: Runtime.ScreenplayTab, jumps: 0 },
            { tag: "notebook tab", tab: Runtime.NotebookTab, jumps: 1 }
        ]
    }

    // Types the name, confirms that the rename cannot be undone and clicks Rename.
    function renameTo(dialog, name) {
        findChild(dialog.contentInstance, "newName").text = name
        findChild(dialog.contentInstance, "understood").checked = true
        const button = findChild(dialog.contentInstance, "renameButton")
        verify(button.enabled)
        button.clicked()
    }

    function dialogTitled(title) {
        for (let i = 0; i < Runtime.dialogs.objectCount; i++) {
            if (Runtime.dialogs.objectAt(i).title === title)
                return Runtime.dialogs.objectAt(i)
        }
        return null
    }

    function test_renameCharacterFollowsTheNotebook(data) {
        const structure = Quelda.document.structure
        const character = structure.addCharacter("ANNA")
        Runtime.mainWindowTab = data.tab
        const notes = ActionHub.notebookOperations.find("characterNotes")
        notes.triggerCount = 0
        notes.characterName = ""

        const dialog = opened(RenameCharacterDialog.launch(character))
        compare(dialog.title, "Rename/Merge Character: ANNA")
        renameTo(dialog, "hanna")
        tryVerify(() => Runtime.dialogs.objectCount === 0, 30000, "the dialog closes after the rename")
        compare(character.name, "HANNA")
        compare(notes.triggerCount, data.jumps)
        compare(notes.characterName, data.jumps > 0 ? "HANNA" : "")
        notes.triggerCount = 0
        notes.characterName = ""
    }

    function test_renameEnabling_data() {
        return [
            { tag: "new name, checked", typed: "Bella", checked: true, enabled: true },
            { tag: "new name, unchecked", typed: "Bella", checked: false, enabled: false },
            { tag: "empty", typed: "", checked: true, enabled: false },
            { tag: "same name, other case", typed: "anna", checked: true, enabled: false },
            { tag: "blanks only", typed: "  ", checked: true, enabled: true }
        ]
    }

    function test_renameEnabling(data) {
        const dialog = opened(RenameCharacterDialog.launch(Quelda.document.structure.addCharacter("ANNA")))
        findChild(dialog.contentInstance, "newName").text = data.typed
        findChild(dialog.contentInstance, "understood").checked = data.checked
        compare(findChild(dialog.contentInstance, "renameButton").enabled, data.enabled)
    }

    function test_mergeQuestion_data() {
        const start = "Merging ANNA with <b>BELLA</b>"
        const end = "<br/>Are you sure you want to do this?"
        return [
            { tag: "nothing", counts: { notes: 0 }, question: start + ".<br/>" + end },
            { tag: "one point", counts: { notes: 1 }, question: start + ", along with one note(s).<br/>" + end },
            { tag: "two points", counts: { notes: 2, photos: 1 },
              question: start + ", along with <br/><ul><li>two note(s), and</li><li>one photo(s).</li></ul>" + end },
            { tag: "eleven and more", counts: { notes: 11, attachments: 3, relationships: 10 },
              question: start + ", along with <br/><ul><li>11 note(s),</li><li>three attachment(s), and</li>"
                        + "<li>ten relationship(s).</li></ul>" + end }
        ]
    }

    function test_mergeQuestion(data) {
        compare(RenameCharacterDialog.mergeQuestion("ANNA", "BELLA", data.counts), data.question)
    }

    function test_mergeAsksFirst_data() {
        return [
            { tag: "no", answer: "No", merged: false, open: true },
            { tag: "cancel", answer: "Cancel", merged: false, open: false },
            { tag: "yes", answer: "Yes", merged: true, open: false }
        ]
    }

    function test_mergeAsksFirst(data) {
        const structure = Quelda.document.structure
        const anna = structure.addCharacter("ANNA")
        // A name is taken once it speaks in the screenplay.
        Quelda.document.createNewScene(false).appendElement("BELLA", SceneElement.Character)
        tryVerify(() => structure.allCharacterNames().indexOf("BELLA") >= 0, 30000, "BELLA speaks")
        anna.notes.addTextNote()
        const dialog = opened(RenameCharacterDialog.launch(anna))
        renameTo(dialog, "Bella")
        let question = null
        tryVerify(() => (question = dialogTitled("Merge Confirmation")) !== null, 30000, "the merge is asked")
        compare(question.message, RenameCharacterDialog.mergeQuestion("ANNA", "BELLA", { notes: 1 }))
        question.answer(data.answer)
        if (data.open) {
            tryVerify(() => dialogTitled("Merge Confirmation") === null, 30000)
            verify(dialog.visible)
            compare(findChild(dialog.contentInstance, "newName").text, "Bella")
        } else {
            tryVerify(() => Runtime.dialogs.objectCount === 0, 30000, "the dialog closes")
        }
        tryVerify(() => (structure.findCharacter("ANNA") === null) === data.merged, 30000, "merged as answered")
    }

    function test_renameErrorIsShown() {
        const character = Quelda.document.structure.addCharacter("ANNA")
        const dialog = opened(RenameCharacterDialog.launch(character))
        renameTo(dialog, "   ")
        let box = null
        tryVerify(() => (box = dialogTitled("Rename Error")) !== null, 30000, "the error is shown")
        compare(box.message, "Cannot rename empty character names.")
        verify(dialog.visible)
        box.answer("Ok")
        tryVerify(() => Runtime.dialogs.objectCount === 0, 30000, "the dialog closes after the error")
        compare(character.renameError, "")
        compare(character.name, "ANNA")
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
        tryVerify(() => Runtime.dialogs.objectCount === 0, 30000)

        // Closed without a pick, it calls nothing.
        const again = opened(SelectionListDialog.launch("Pick", ["PARK"], entry => picked.push(entry)))
        again.close()
        tryVerify(() => Runtime.dialogs.objectCount === 0, 30000)
        compare(picked, ["BEACH HUT"])
    }

    // A click makes the entry current; Return picks it.
    function test_selectionListPicksTheClickedEntry() {
        let picked = []
        const dialog = opened(SelectionListDialog.launch("Pick", ["PARK", "BEACH"], entry => picked.push(entry)))
        const list = findChild(dialog.contentInstance, "entries")
        tryCompare(list, "count", 2, 30000)
        tryVerify(() => list.itemAtIndex(1) !== null, 30000)
        mouseClick(list.itemAtIndex(1))
        compare(picked, [])
        verify(dialog.visible)
        keyClick(Qt.Key_Return)
        compare(picked, ["BEACH"])
        tryVerify(() => Runtime.dialogs.objectCount === 0, 30000)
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
                                                     { name: "Stake", description: "What is lost" }]
        EditorActions.setDocumentReadOnly(!data.editable)
        const dialog = opened(StructureIndexCardFieldsDialog.launch())
        tryVerify(() => findChild(dialog.contentInstance, "documentFields") !== null, 30000)
        const editor = findChild(dialog.contentInstance, "documentFields")
        const name = findChild(editor, "label1")
        const description = findChild(editor, "description1")
        const remove = findChild(editor, "delete1")
        compare([name.text, description.text], ["Stake", "What is lost"])
        verify(findChild(editor, "label2").enabled, "the first empty row takes a field")
        verify(!findChild(editor, "label3").enabled)
        waitForItemPolished(remove)
        mouseClick(remove)
        tryCompare(editor.fieldsModel, "count", 1, 30000)
        compare(findChild(editor, "applyButton").enabled, data.editable)
        compare(findChild(editor, "useDefaultsButton").visible, true)
        EditorActions.setDocumentReadOnly(false)
    }

    function test_storyBeatsApplyToTheDocument() {
        const dialog = opened(StructureStoryBeatsDialog.launch())
        tryVerify(() => findChild(dialog.contentInstance, "documentBeats") !== null, 30000)
        const editor = findChild(dialog.contentInstance, "documentBeats")
        compare(editor.target, editor.e_CurrentDocumentTarget)
        findChild(editor, "beatsText").text = "[Quest]\n<ACT 1>Call"
        editor.apply()
        compare(Quelda.document.structure.groupCategories, ["QUEST"])
    }
}
