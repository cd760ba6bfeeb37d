import QtQuick
import QtTest
import Quelda.App
import QueldaTest
import EditorActionsTest

// The notebook view: which page each node gets, the scheduled switches, keeping the current
// node across rebuilds, following the screenplay, the character jump and the deletions.
NotebookTestCase {
    id: testCase

    name: "NotebookView"

    property Item view: null
    property Item tree: null
    property Item content: null

    Component {
        id: viewComponent

        NotebookView {
            width: testCase.width
            height: testCase.height
        }
    }

    function initTestCase() {
        Quelda.document.globalForms.addForm({
            "id": "view-test-story-form",
            "type": "StoryForm",
            "title": "Story Worksheet",
            "questions": [{ "id": "q1", "question": "What does the hero want?" }]
        })
    }

    function init() {
        openDocumentWithNotes()
        view = createTemporaryObject(viewComponent, testCase)
        tree = findNamed(view, "notesTree")
        content = findNamed(view, "notebookContent")
        verify(tree && content)
        // On creation the view goes to the screenplay's current element.
        tryCompare(testCase, "currentObject", firstScene.notes, 30000)
        waitForPage()
    }

    function cleanup() {
        closeDialogs()
        view = null
        Runtime.workspaceSettings.syncCurrentSceneOnNotebook = true
        EditorActions.setDocumentReadOnly(false)
    }

    // The objects made current, in order.
    property var switchLog: []

    Connections {
        target: testCase.tree

        function onCurrentDataChanged() {
            const data = testCase.tree.currentData
            testCase.switchLog.push(data ? data.notebookItemObject : null)
        }
    }

    readonly property QtObject currentObject: tree && tree.currentData && tree.currentData.notebookItemObject
                                              ? tree.currentData.notebookItemObject : null

    function waitForPage() {
        tryVerify(() => content.contentActive && content.opacity === 1 && content.item !== null, 30000, "the page shows")
    }

    function category(cat) {
        return ObjectRegistry.find("notebookModel").findModelIndexForCategory(cat)
    }

    function test_pageChoice_data() {
        return [
            { tag: "bookmarks category", node: "Bookmarks", kind: "BookmarksNotebookPage" },
            { tag: "screenplay category", node: "Story", kind: "ScreenplayPage" },
            { tag: "characters category", node: "Characters", kind: "CharactersPage" },
            { tag: "unused scenes category", node: "unusedScenes", kind: "UnusedScenesPage", page: "unused" },
            { tag: "story notes", node: "storyNotes", kind: "NotesPage" },
            { tag: "scene notes", node: "sceneNotes", kind: "SceneNotesPage" },
            { tag: "character notes", node: "characterNotes", kind: "CharacterPage" },
            { tag: "act break", node: "actBreak", kind: "BreakSummaryPage" },
            { tag: "act break notes", node: "actBreakNotes", kind: "NotesPage" },
            { tag: "implied first act", node: "impliedAct", kind: "BreakSummaryPage" },
            { tag: "text note", node: "textNote", kind: "TextNotePage", page: "text" },
            { tag: "form note", node: "formNote", kind: "FormNotePage", page: "form" },
            { tag: "check list note", node: "checkList", kind: "CheckListNotePage", page: "checkList" }
        ]
    }

    function test_pageChoice(data) {
        // Breaks become current in the screenplay as they are inserted; the notebook is not
        // to follow here.
        Runtime.workspaceSettings.syncCurrentSceneOnNotebook = false
        const screenplay = Quelda.document.screenplay
        const model = ObjectRegistry.find("notebookModel")
        let target = null
        let index = null
        switch (data.node) {
        case "Bookmarks":
        case "Story":
        case "Characters":
            target = data.node
            break
        case "storyNotes":
            target = Quelda.document.structure.notes
            break
        case "sceneNotes":
            target = firstScene.notes
            break
        case "characterNotes":
            target = character.notes
            break
        case "textNote":
            target = storyNote
            break
        case "checkList":
            target = checkListNote
            break
        case "formNote":
            target = secondScene.notes.addFormNote("view-test-story-form")
            verify(target)
            tryVerify(() => model.findModelIndexFor(target).valid, 30000)
            break
        case "unusedScenes":
            screenplay.removeElement(screenplay.elementAt(screenplay.elementCount - 1))
            tryVerify(() => category(NotebookModel.UnusedScenesCategory).valid, 30000)
            target = "Unused Scenes"
            break
        case "actBreak":
        case "actBreakNotes":
        case "impliedAct":
            screenplay.insertBreakElementI(Screenplay.Act, 2)
            tryVerify(() => model.findModelIndexFor(screenplay.elementAt(2)).valid, 30000)
            if (data.node === "actBreak")
                target = screenplay.elementAt(2)
            else if (data.node === "actBreakNotes")
                target = screenplay.elementAt(2).notes
            else
                index = model.index(0, 0, category(NotebookModel.ScreenplayCategory))
            break
        }
        if (index) {
            compare(model.modelIndexData(index).notebookItemTitle, "ACT 1")
            verify(!model.modelIndexData(index).notebookItemObject)
            tree.setCurrentIndex(index)
        } else {
            view.switchTo(target)
        }
        tryCompare(content, "pageKind", data.kind, 30000)
        waitForPage()
        if (data.page === "text")
            verify(content.item instanceof TextNotePage)
        else if (data.page === "form")
            verify(content.item instanceof FormNotePage)
        else if (data.page === "checkList")
            verify(content.item instanceof CheckListNotePage)
        else if (data.page === "unused")
            verify(content.item instanceof UnusedScenesPage)
        compare(content.item.pageData.notebookItemId, tree.currentData.notebookItemId)
    }

    // A view going away hands the notebook's actions back to their own texts; none reads the
    // view's pages as they go.
    function test_goneViewLeavesActionsToThemselves() {
        failOnWarning(/Cannot read property/)
        view.switchTo(storyNote)
        tryCompare(testCase, "currentObject", storyNote, 30000)
        waitForPage()
        const report = ActionHub.notebookOperations.find("report")
        verify(report.ActionHandler.canHandle)
        view.destroy()
        tryVerify(() => !report.ActionHandler.canHandle, 30000)
        compare(report.tooltip, report.text)
    }

    function test_modelResetLeavesNoCurrentNode() {
        view.switchTo(storyNote)
        tryCompare(testCase, "currentObject", storyNote, 30000)
        Quelda.document.reset()
        compare(tree.currentData, undefined)
        // The new document's first scene becomes current as the view follows the screenplay.
        const scene = Quelda.document.screenplay.elementAt(0).scene
        tryVerify(() => content.item instanceof SceneNotesPage && content.item.scene === scene, 30000, "the new scene's page shows")
        verify(!(content.item instanceof TextNotePage))
    }

    function test_removedCurrentRowIsNotKept() {
        view.switchTo(otherStoryNote)
        tryCompare(testCase, "currentObject", otherStoryNote, 30000)
        const model = ObjectRegistry.find("notebookModel")
        Quelda.document.structure.notes.removeNote(otherStoryNote)
        tryVerify(() => !model.findModelIndexFor(otherStoryNote).valid, 30000)
        // The tree holds a live node, never the removed one.
        verify(tree.currentData === undefined || tree.currentData.notebookItemObject !== null)
        verify(testCase.currentObject !== otherStoryNote)
    }

    function test_burstOfScheduledSwitchesKeepsTheFirst() {
        switchLog = []
        view.scheduleSwitchTo(storyNote)
        view.scheduleSwitchTo(otherStoryNote)
        tryCompare(testCase, "currentObject", storyNote, 30000)
        // A later request starts a wait of its own and closes the record.
        view.scheduleSwitchTo(characterNote)
        tryCompare(testCase, "currentObject", characterNote, 30000)
        compare(switchLog, [storyNote, characterNote])
    }

    function test_storyLabelAndStoryTab() {
        view.switchTo("Story")
        tryCompare(tree.currentData, "notebookItemCategory", NotebookModel.ScreenplayCategory, 30000)
        compare(tree.currentData.notebookItemType, NotebookModel.CategoryType)
        view.switchToStoryTab()
        tryCompare(testCase, "currentObject", Quelda.document.structure.notes, 30000)
        compare(tree.currentData.notebookItemTitle, "Story Notes")
    }

    function test_characterRebuildRestoresNode_data() {
        return [
            { tag: "preferred item", preferred: true },
            { tag: "current item", preferred: false }
        ]
    }

    function test_characterRebuildRestoresNode(data) {
        const model = ObjectRegistry.find("notebookModel")
        view.switchTo(storyNote)
        tryCompare(testCase, "currentObject", storyNote, 30000)
        const rebuilt = spyOn(model, "justReloadedCharacters")
        const added = Quelda.document.structure.addCharacter("Orin Hale")
        verify(added)
        if (data.preferred)
            model.preferredItem = added.notes
        rebuilt.wait(30000)
        compare(testCase.currentObject, data.preferred ? added.notes : storyNote)
        compare(model.preferredItem, null)
        compare(model.currentItem, null)
    }

    function test_insertedSceneBecomesCurrent() {
        verify(Runtime.screenplayAdapter.isSourceScreenplay)
        view.switchTo(storyNote)
        tryCompare(testCase, "currentObject", storyNote, 30000)
        const scene = Quelda.document.createNewScene(false)
        verify(scene)
        tryCompare(testCase, "currentObject", scene.notes, 30000)
    }

    function test_unknownCharacterAsksToAdd_data() {
        return [
            { tag: "cancel", answer: "Cancel" },
            { tag: "confirm", answer: "Confirm" }
        ]
    }

    function test_unknownCharacterAsksToAdd(data) {
        view.switchTo(storyNote)
        tryCompare(testCase, "currentObject", storyNote, 30000)
        const action = ActionHub.notebookOperations.find("characterNotes")
        action.characterName = "Nobody <i>Here</i>"
        action.trigger()
        tryVerify(() => dialogTitled("Add Character") !== null, 30000, "the question shows")
        const box = dialogTitled("Add Character")
        compare(box.message, "A section for <b>NOBODY &lt;I&gt;HERE&lt;/I&gt;</b> needs to be added to Notebook. Please confirm.")
        compare(box.buttons, ["Confirm", "Cancel"])
        compare(action.characterName, "")
        box.answer(data.answer)
        const added = Quelda.document.structure.findCharacter("Nobody <i>Here</i>")
        if (data.answer === "Cancel") {
            compare(added, null)
            compare(testCase.currentObject, storyNote)
        } else {
            verify(added)
            tryCompare(testCase, "currentObject", added.notes, 30000)
        }
    }

    function test_knownCharacterJump() {
        const action = ActionHub.notebookOperations.find("characterNotes")
        action.characterName = "mira vance"
        action.trigger()
        tryCompare(testCase, "currentObject", character.notes, 30000)
        compare(dialogTitled("Add Character"), null)
    }

    function test_treeDeleteOfAnotherNoteAsksOnItsPage() {
        view.switchTo(storyNote)
        tryCompare(testCase, "currentObject", storyNote, 30000)
        waitForPage()
        const notes = Quelda.document.structure.notes
        const count = notes.noteCount
        tree.deleteNoteRequest(otherStoryNote)
        tryVerify(() => confirmationButton("yesButton") !== null, 30000, "the note's page asks")
        compare(testCase.currentObject, otherStoryNote)
        verify(content.item instanceof TextNotePage)
        compare(content.item.note, otherStoryNote)
        verify(overlayShows("Are you sure you want to delete this text note?"))
        mouseClick(confirmationButton("yesButton"))
        tryCompare(notes, "noteCount", count - 1, 30000)
    }

    function test_treeDeleteOfCurrentNoteAsksOnce() {
        view.switchTo(storyNote)
        tryCompare(testCase, "currentObject", storyNote, 30000)
        waitForPage()
        const page = content.item
        tree.deleteNoteRequest(storyNote)
        tree.deleteNoteRequest(storyNote)
        tryVerify(() => confirmationButton("noButton") !== null, 30000, "the page asks")
        compare(content.item, page)
        mouseClick(confirmationButton("noButton"))
        waitForPopupsToLeave()
        compare(Quelda.document.structure.notes.noteAt(0), storyNote)
    }

    function test_readOnlyOffersNoChanges_data() {
        return [
            { tag: "add note", action: "addNote" },
            { tag: "note color", action: "noteColor" },
            { tag: "delete", action: "delete" }
        ]
    }

    function test_readOnlyOffersNoChanges(data) {
        view.switchTo(storyNote)
        tryCompare(testCase, "currentObject", storyNote, 30000)
        waitForPage()
        const action = ActionHub.notebookOperations.find(data.action)
        verify(action.enabled)
        EditorActions.setDocumentReadOnly(true)
        verify(!action.enabled)
        EditorActions.setDocumentReadOnly(false)
        verify(action.enabled)
    }

    function test_readOnlyAsksNothingForUnknownCharacter() {
        EditorActions.setDocumentReadOnly(true)
        const action = ActionHub.notebookOperations.find("characterNotes")
        action.characterName = "Nobody"
        action.trigger()
        tryCompare(action, "characterName", "", 30000)
        compare(dialogTitled("Add Character"), null)
        compare(Quelda.document.structure.findCharacter("Nobody"), null)
    }
}
