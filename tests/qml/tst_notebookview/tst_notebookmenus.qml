import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import QueldaTest
import EditorActionsTest

// The notebook's menus and the note pages' actions: new notes, the form menu, the delete
// question with its undo, and what a read-only document still offers.
NotebookTestCase {
    id: testCase

    name: "NotebookMenusAndPages"

    property Item view: null
    property Item tree: null
    property Item content: null
    property var undoStack: null
    readonly property QtObject currentObject: tree && tree.currentData && tree.currentData.notebookItemObject
                                              ? tree.currentData.notebookItemObject : null

    Component {
        id: viewComponent

        NotebookView {
            width: testCase.width
            height: testCase.height
        }
    }

    Component {
        id: undoStackComponent

        UndoStack { }
    }

    Component {
        id: newNoteMenuComponent

        NewNoteMenu { }
    }

    Component {
        id: formMenuComponent

        FormMenu { }
    }

    Component {
        id: noteMenuComponent

        NoteMenu { }
    }

    Component {
        id: characterMenuComponent

        CharacterMenu { }
    }

    function initTestCase() {
        const forms = Quelda.document.globalForms
        forms.addForm({ "id": "menus-scene-zeta", "type": "SceneForm", "title": "Menus Zeta Scene Sheet", "questions": [] })
        forms.addForm({ "id": "menus-story-beta", "type": "StoryForm", "title": "Menus Beta Story Sheet", "questions": [] })
        forms.addForm({ "id": "menus-scene-alpha", "type": "SceneForm", "title": "Menus Alpha Scene Sheet", "questions": [] })
    }

    function init() {
        openDocumentWithNotes()
        undoStack = createTemporaryObject(undoStackComponent, testCase, { isActive: true })
    }

    function cleanup() {
        closeDialogs()
        view = null
        EditorActions.setDocumentReadOnly(false)
    }

    function showView(note) {
        view = createTemporaryObject(viewComponent, testCase)
        tree = findNamed(view, "notesTree")
        content = findNamed(view, "notebookContent")
        // The view first goes to the screenplay's current element.
        tryCompare(testCase, "currentObject", firstScene.notes, 30000)
        view.switchTo(note)
        tryCompare(testCase, "currentObject", note, 30000)
        tryVerify(() => content.contentActive && content.opacity === 1 && content.item !== null, 30000, "the page shows")
    }

    function menuTexts(menu) {
        const texts = []
        for (let i = 0; i < menu.count; i++) {
            const entry = menu.itemAt(i)
            if (entry && entry.text !== undefined)
                texts.push(entry.text)
        }
        return texts
    }

    function entryNamed(menu, text) {
        for (let i = 0; i < menu.count; i++) {
            const entry = menu.itemAt(i)
            if (entry && entry.text === text)
                return entry
        }
        return null
    }

    function test_textNoteFromNewNoteMenu() {
        const notes = Quelda.document.structure.notes
        const menu = createTemporaryObject(newNoteMenuComponent, testCase, { notes: notes })
        const requests = spyOn(menu, "switchRequest")
        compare(menuTexts(menu), ["Text Note", "Form Note", "Checklist Note"])
        menu.menuAt(0).choose("#e91e63")
        compare(requests.count, 1)
        const note = requests.signalArguments[0][0]
        compare(notes.lastNote(), note)
        compare(note.type, Note.TextNoteType)
        verify(Qt.colorEqual(note.color, "#e91e63"))
        compare(note.objectName, "_newNote")

        // The view opens it with the cursor in its heading, once.
        showView(note)
        const heading = findNamed(content.item, "noteHeading")
        tryVerify(() => heading.activeFocus, 30000, "the heading takes the focus")
        compare(note.objectName, "")
    }

    function test_addNoteShowsDownWhileItsMenuShows() {
        showView(storyNote)
        const action = ActionHub.notebookOperations.find("addNote")
        verify(action.enabled)
        compare(action.down, false)
        action.trigger()
        tryCompare(action, "down", true, 30000)
        tryVerify(() => overlayShows("Checklist Note"), 30000, "the menu shows")
        keyClick(Qt.Key_Escape)
        tryCompare(action, "down", false, 30000)
    }

    function test_formMenuListsCompatibleFormsByTitle_data() {
        return [
            { tag: "scene notes", owner: "scene", titles: ["Menus Alpha Scene Sheet", "Menus Zeta Scene Sheet"], enabled: true },
            { tag: "story notes", owner: "story", titles: ["Menus Beta Story Sheet"], enabled: true },
            { tag: "no notes, relationship forms", owner: "", types: [Form.RelationshipForm], titles: [], enabled: false }
        ]
    }

    function test_formMenuListsCompatibleFormsByTitle(data) {
        const properties = { }
        if (data.owner === "scene")
            properties.notes = firstScene.notes
        else if (data.owner === "story")
            properties.notes = Quelda.document.structure.notes
        if (data.types !== undefined)
            properties.formTypes = data.types
        const menu = createTemporaryObject(formMenuComponent, testCase, properties)
        compare(menuTexts(menu).filter(text => text.startsWith("Menus ")), data.titles)
        compare(menu.enabled, data.enabled)
    }

    function test_formMenuAddsMarkedNote() {
        const notes = firstScene.notes
        const menu = createTemporaryObject(formMenuComponent, testCase, { notes: notes })
        const added = spyOn(menu, "noteAdded")
        entryNamed(menu, "Menus Alpha Scene Sheet").triggered()
        compare(added.count, 1)
        const note = added.signalArguments[0][0]
        compare(note.type, Note.FormNoteType)
        compare(note.formId, "menus-scene-alpha")
        compare(note.objectName, "_newNote")
        compare(notes.lastNote(), note)
    }

    function test_noteMenuRequestCarriesItsNote() {
        const menu = createTemporaryObject(noteMenuComponent, testCase, { note: sceneNote })
        let noteWhenAsked = null
        menu.deleteNoteRequest.connect(() => noteWhenAsked = menu.note)
        verify(Qt.colorEqual(menu.menuAt(0).selectedColor, sceneNote.color))
        menu.popup(testCase, 10, 10)
        tryCompare(menu, "opened", true, 30000)
        const entry = entryNamed(menu, "Delete Note")
        mouseClick(entry)
        compare(noteWhenAsked, sceneNote)
        tryCompare(menu, "visible", false, 30000)
        compare(menu.note, null)
    }

    function test_deleteQuestion_data() {
        return [
            { tag: "yes", key: "yesButton", removed: true },
            { tag: "no", key: "noButton", removed: false },
            { tag: "escape", key: "escape", removed: false }
        ]
    }

    function test_deleteQuestion(data) {
        const notes = Quelda.document.structure.notes
        const count = notes.noteCount
        showView(otherStoryNote)
        ActionHub.notebookOperations.find("delete").trigger()
        tryVerify(() => confirmationButton("yesButton") !== null, 30000, "the page asks")
        verify(overlayShows("Are you sure you want to delete this text note?"))
        if (data.key === "escape") {
            keyClick(Qt.Key_Escape)
            // Only its buttons close the question.
            verify(confirmationButton("noButton") !== null)
            mouseClick(confirmationButton("noButton"))
        } else {
            mouseClick(confirmationButton(data.key))
        }
        waitForPopupsToLeave()
        if (!data.removed) {
            compare(notes.noteCount, count)
            compare(notes.noteAt(1), otherStoryNote)
            compare(content.item.note, otherStoryNote)
            return
        }
        tryCompare(notes, "noteCount", count - 1, 30000)
        tryVerify(() => !ObjectRegistry.find("notebookModel").findModelIndexFor(otherStoryNote).valid, 30000)
        verify(undoStack.canUndo)
        undoStack.undo()
        compare(notes.noteCount, count)
        compare(notes.lastNote().title, "Research")
    }

    // Each report of the character menu opens with only that character chosen, on the page
    // where that choice is made.
    function test_characterReportsOpenOnTheirGroup() {
        ReportConfigurationDialog.parent = testCase
        const reports = Runtime.characterReports.reports
        verify(reports.length > 1)
        for (let i = 0; i < reports.length; i++) {
            const menu = createTemporaryObject(characterMenuComponent, testCase, { character: character })
            menu.popup(testCase, 10, 10)
            tryCompare(menu, "opened", true, 30000)
            const entry = entryNamed(menu, "Reports").subMenu.itemAt(i)
            compare(entry.text, reports[i].name)
            entry.triggered()
            tryVerify(() => Runtime.dialogs.objectCount > 0 && Runtime.dialogs.objectAt(0).report, 30000)
            const dialog = Runtime.dialogs.objectAt(0)
            compare(dialog.report.title, reports[i].name)
            compare(dialog.report.getConfigurationValue(Runtime.characterReports.propertyName), [character.name])
            verify(reports[i].group !== "", reports[i].name)
            compare(dialog.initialPage, reports[i].group)
            let pages = null
            tryVerify(() => dialog.contentInstance && (pages = findNamed(dialog.contentInstance, "pageView")) !== null, 30000)
            compare(pages.pagesArray[pages.currentIndex].name, reports[i].group)
            menu.close()
            closeDialogs()
        }
    }

    function test_readOnlyMenus_data() {
        return [
            { tag: "note colour", menu: "note", entry: "Note Color" },
            { tag: "delete note", menu: "note", entry: "Delete Note" },
            { tag: "character colour", menu: "character", entry: "Character Color" },
            { tag: "rename character", menu: "character", entry: "Rename/Merge Character" },
            { tag: "delete character", menu: "character", entry: "Delete Character" },
            { tag: "reports stay", menu: "character", entry: "Reports", stays: true },
            { tag: "new note", menu: "new note" }
        ]
    }

    function test_readOnlyMenus(data) {
        let menu = null
        if (data.menu === "note")
            menu = createTemporaryObject(noteMenuComponent, testCase, { note: sceneNote })
        else if (data.menu === "character")
            menu = createTemporaryObject(characterMenuComponent, testCase, { character: character })
        else
            menu = createTemporaryObject(newNoteMenuComponent, testCase, { notes: firstScene.notes })
        const isEnabled = () => data.entry === undefined ? menu.enabled : entryNamed(menu, data.entry).enabled
        verify(isEnabled())
        EditorActions.setDocumentReadOnly(true)
        compare(isEnabled(), data.stays === true)
        EditorActions.setDocumentReadOnly(false)
        verify(isEnabled())
    }
}
