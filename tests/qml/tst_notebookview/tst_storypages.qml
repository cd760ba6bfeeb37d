import QtQuick
import QtTest
import Quelda.App
import QueldaTest
import EditorActionsTest

// The story pages: bookmarks, break summary, screenplay page with its notes, logline,
// statistics and title page tabs.
NotebookTestCase {
    id: testCase

    name: "StoryPages"

    // Edits are undone on the active stack, as in the program.
    UndoStack {
        isActive: true
    }

    NotebookModel {
        id: notebookModel

        document: Quelda.document
    }

    Component {
        id: bookmarksComponent

        BookmarksNotebookPage {
            pageData: undefined
            notebookModel: notebookModel
        }
    }

    Component {
        id: breakComponent

        BreakSummaryPage {
            width: 800
            height: 600
            notebookModel: notebookModel
        }
    }

    Component {
        id: screenplayPageComponent

        ScreenplayPage {
            width: 1000
            height: 700
            pageData: undefined
            notebookModel: notebookModel
        }
    }

    Component {
        id: notesTabComponent

        NotesTab {
            height: 600
        }
    }

    function init() {
        openDocumentWithNotes()
    }

    function cleanup() {
        closeDialogs()
        EditorActions.setDocumentReadOnly(false)
        Runtime.notebookSettings.screenplayPageTab = 0
    }

    function test_bookmarkColumns_data() {
        // The grid is the page less its 12-pixel right margin.
        return [
            { tag: "narrower than 250", pageWidth: 212, columns: 1, cellWidth: 200 },
            { tag: "500 wide", pageWidth: 512, columns: 2, cellWidth: 250 },
            { tag: "749 wide", pageWidth: 761, columns: 2, cellWidth: 374.5 },
            { tag: "750 wide", pageWidth: 762, columns: 3, cellWidth: 250 }
        ]
    }

    function test_bookmarkColumns(data) {
        const page = createTemporaryObject(bookmarksComponent, testCase, { width: data.pageWidth, height: 400 })
        const grid = findNamed(page, "bookmarksGrid")
        compare(grid.columns, data.columns)
        compare(grid.cellWidth, data.cellWidth)
    }

    function test_bookmarkIcons_data() {
        return [
            { tag: "scene notes", object: "sceneNotes", icon: "scene.png" },
            { tag: "character notes", object: "characterNotes", icon: "person_outline.png" },
            { tag: "story notes", object: "storyNotes", icon: "bookmark.png" },
            { tag: "character", object: "character", icon: "person_outline.png" },
            { tag: "text note", object: "textNote", icon: "note.png" },
            { tag: "check list note", object: "checkList", icon: "bookmark.png" },
            { tag: "nothing", object: "none", icon: "bookmark.png" }
        ]
    }

    function test_bookmarkIcons(data) {
        const objects = {
            "sceneNotes": firstScene.notes,
            "characterNotes": character.notes,
            "storyNotes": Quelda.document.structure.notes,
            "character": character,
            "textNote": storyNote,
            "checkList": checkListNote,
            "none": null
        }
        const page = createTemporaryObject(bookmarksComponent, testCase, { width: 400, height: 400 })
        compare(page.iconFor(objects[data.object]), Runtime.themedIcon("qrc:/icons/content/" + data.icon))
    }

    function test_bookmarkIconOfAFormNote() {
        const page = createTemporaryObject(bookmarksComponent, testCase, { width: 400, height: 400 })
        Quelda.document.globalForms.addForm({ "id": "pages-test-form", "type": "StoryForm", "title": "Worksheet", "questions": [] })
        const form = Quelda.document.structure.notes.addFormNote("pages-test-form")
        verify(form)
        compare(page.iconFor(form), Runtime.themedIcon("qrc:/icons/content/form.png"))
    }

    function actBreakData() {
        const screenplay = Quelda.document.screenplay
        screenplay.insertBreakElementI(Screenplay.Act, 2)
        const element = screenplay.elementAt(2)
        verify(element.elementType === ScreenplayElement.BreakElementType)
        return { notebookItemObject: element, notebookItemType: NotebookModel.ActBreakType, notebookItemId: 1 }
    }

    function test_breakEditsUndo_data() {
        return [
            { tag: "name", field: "breakNameField", property: "breakSubtitle" },
            { tag: "summary", field: "breakSummaryField", property: "breakSummary" }
        ]
    }

    function test_breakEditsUndo(data) {
        const pageData = actBreakData()
        const element = pageData.notebookItemObject
        const page = createTemporaryObject(breakComponent, testCase, { pageData: pageData })
        const field = findNamed(page, data.field)
        const input = data.field === "breakNameField" ? field : field.textArea
        input.forceActiveFocus()
        tryVerify(() => input.activeFocus, 30000)
        keyClick(Qt.Key_W)
        keyClick(Qt.Key_X)
        compare(element[data.property], "wx")
        UndoHub.active.undo()
        verify(element[data.property] !== "wx", "undo reverts the edit")
    }

    function test_breakNameReadOnly() {
        const page = createTemporaryObject(breakComponent, testCase, { pageData: actBreakData() })
        EditorActions.setDocumentReadOnly(true)
        verify(findNamed(page, "breakNameField").readOnly)
        verify(findNamed(page, "breakSummaryField").readOnly)
    }

    function test_impliedActShowsOnlyTheInvitation() {
        const page = createTemporaryObject(breakComponent, testCase, {
            pageData: { notebookItemObject: null, notebookItemType: NotebookModel.ActBreakType, notebookItemId: 2 }
        })
        const invitation = findNamed(page, "breakInvitation")
        verify(invitation.visible)
        compare(invitation.text, "Create act break in the screenplay to capture a summary for it.")
        verify(!findNamed(page, "breakNameField").visible)
    }

    function test_storedTabAndItsReset() {
        Runtime.notebookSettings.screenplayPageTab = 2
        const page = createTemporaryObject(screenplayPageComponent, testCase)
        compare(page.currentTab, 2)
        const notesTab = findChild(page, child => child instanceof NotesTab)
        verify(notesTab)
        compare(notesTab.notes, Quelda.document.structure.notes)
        verify(!findNamed(page, "titlePageLoader").item)
        findNamed(page, "screenplayTabBar").currentTab = 1
        compare(Runtime.notebookSettings.screenplayPageTab, 1)
        Quelda.document.reset()
        compare(Runtime.notebookSettings.screenplayPageTab, 0)
    }

    function test_notesReportServedByTheTab() {
        Runtime.notebookSettings.screenplayPageTab = 2
        const page = createTemporaryObject(screenplayPageComponent, testCase)
        const report = ActionHub.notebookOperations.find("report")
        compare(report.tooltip, "Exports all story notes into a PDF or ODT.")
        findNamed(page, "screenplayTabBar").currentTab = 1
        tryCompare(report, "tooltip", "Export entire screenplay notes as PDF or ODT.", 30000)
    }

    function test_cardSize_data() {
        return [
            { tag: "150", width: 150, size: 150 },
            { tag: "200", width: 200, size: 200 },
            { tag: "399", width: 399, size: 399 },
            { tag: "400", width: 400, size: 200 },
            { tag: "650", width: 650, size: 650 / 3 }
        ]
    }

    function test_cardSize(data) {
        const tab = createTemporaryObject(notesTabComponent, testCase, { notes: Quelda.document.structure.notes, width: data.width })
        compare(tab.noteSize, data.size)
        const card = findNamed(tab, "noteCard")
        compare(card.width, data.size)
    }

    function test_currentCardAfterRemovals() {
        const notes = Quelda.document.structure.notes
        const third = notes.addTextNote()
        third.title = "Third"
        const tab = createTemporaryObject(notesTabComponent, testCase, { notes: notes, width: 600 })
        compare(tab.currentIndex, 0)
        tab.currentIndex = 1
        notes.removeNote(otherStoryNote)
        // The card that moved into the place is current.
        compare(tab.currentIndex, 1)
        compare(notes.objectAt(tab.currentIndex), third)
        notes.removeNote(third)
        verify(tab.currentIndex >= notes.objectCount, "no card is current")
    }

    function test_newNoteCardAndAddNoteWhenReadOnly() {
        const tab = createTemporaryObject(notesTabComponent, testCase, { notes: Quelda.document.structure.notes, width: 600 })
        const card = findNamed(tab, "newNoteCard")
        const addNote = ActionHub.notebookOperations.find("addNote")
        verify(card.visible)
        verify(addNote.enabled)
        EditorActions.setDocumentReadOnly(true)
        verify(!card.visible)
        verify(!addNote.enabled)
    }
}
