import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import QueldaTest
import EditorActionsTest

// The note editors: what each writes into its note and when, the form's questions and link,
// the check list's items, and that nothing can be edited in a read-only document.
NotebookTestCase {
    id: testCase

    name: "NoteEditors"

    Component {
        id: textNoteViewComponent

        TextNoteView {
            width: 900
            height: 600
        }
    }

    Component {
        id: formViewComponent

        FormView {
            width: 900
            height: 600
        }
    }

    Component {
        id: checkListViewComponent

        CheckListView {
            width: 900
            height: 600
        }
    }

    // A form of count questions, once per count.
    function formOf(count) {
        const id = "editors-form-" + count
        const forms = Quelda.document.globalForms
        if (forms.findForm(id))
            return id
        const questions = []
        for (let i = 1; i <= count; i++)
            questions.push({ "id": "q" + i, "question": "Question " + i + "?", "type": i === 1 ? "ShortParagraph" : "LongParagraph" })
        verify(forms.addForm({ "id": id, "type": "SceneForm", "title": "Sheet of " + count, "questions": questions }))
        return id
    }

    function formWithLink(address) {
        const id = "editors-link-" + Qt.md5(address)
        const forms = Quelda.document.globalForms
        if (!forms.findForm(id))
            verify(forms.addForm({ "id": id, "type": "SceneForm", "title": "Linked", "moreInfoUrl": address,
                                   "questions": [{ "id": "q1", "question": "Why?" }] }))
        return id
    }

    function init() {
        openDocumentWithNotes()
        Runtime.notebookSettings.showAllFormQuestions = true
    }

    function cleanup() {
        EditorActions.setDocumentReadOnly(false)
        Runtime.notebookSettings.showAllFormQuestions = true
    }

    function typeText(text) {
        for (const letter of text)
            keyClick(letter)
    }

    function test_textNoteWritesEveryKeystroke() {
        const view = createTemporaryObject(textNoteViewComponent, testCase, { note: sceneNote })
        const heading = findNamed(view, "noteHeading")
        const editor = findNamed(view, "plainContentEditor")
        verify(heading && editor)
        compare(heading.text, "Light")
        mouseClick(heading)
        tryVerify(() => heading.activeFocus, 30000)
        keyClick(Qt.Key_End)
        keyClick("s")
        compare(sceneNote.title, "Lights")
        keyClick("!")
        compare(sceneNote.title, "Lights!")

        editor.textArea.forceActiveFocus()
        keyClick("A")
        compare(sceneNote.content, "A")
        keyClick("b")
        compare(sceneNote.content, "Ab")
    }

    function test_deltaNoteShowsItsTextInPlainMode() {
        sceneNote.content = { "ops": [{ "insert": "Sodium lamps over the yard\n" }] }
        const view = createTemporaryObject(textNoteViewComponent, testCase, { note: sceneNote })
        const editor = findNamed(view, "plainContentEditor")
        tryCompare(editor, "text", "Sodium lamps over the yard", 30000)
        // Showing it changes nothing; the first keystroke stores a plain string.
        compare(typeof sceneNote.content, "object")
        editor.textArea.forceActiveFocus()
        editor.textArea.cursorPosition = editor.text.length
        keyClick("s")
        compare(sceneNote.content, "Sodium lamps over the yards")
    }

    function test_newNoteEditorStartsFromTheNewNote() {
        storyNote.content = "Loyalty against the law."
        otherStoryNote.content = { "ops": [{ "insert": "Interview the night guard\n" }] }
        const view = createTemporaryObject(textNoteViewComponent, testCase, { note: storyNote })
        const before = findNamed(view, "plainContentEditor")
        compare(before.text, "Loyalty against the law.")
        view.note = otherStoryNote
        const after = findNamed(view, "plainContentEditor")
        verify(after !== null)
        // The previous note's text is not offered as this note's.
        verify(after.text !== "Loyalty against the law.")
        tryCompare(after, "text", "Interview the night guard", 30000)
        after.textArea.forceActiveFocus()
        after.textArea.cursorPosition = 0
        keyClick("X")
        compare(otherStoryNote.content, "XInterview the night guard")
        compare(storyNote.content, "Loyalty against the law.")
    }

    function test_focusMarker_data() {
        return [
            { tag: "new note", marker: "_newNote", heading: true },
            { tag: "other name", marker: "someName", heading: false }
        ]
    }

    function test_focusMarker(data) {
        sceneNote.objectName = data.marker
        const view = createTemporaryObject(textNoteViewComponent, testCase, { note: sceneNote })
        const heading = findNamed(view, "noteHeading")
        tryCompare(heading, "activeFocus", data.heading, 30000)
        compare(sceneNote.objectName, "")
    }

    function test_formAnswersByQuestionId() {
        const note = secondScene.notes.addFormNote(formOf(3))
        verify(note)
        note.setFormData("q2", "Already answered")
        const view = createTemporaryObject(formViewComponent, testCase, { note: note })
        const field = findChild(view, child => child.questionKey === "q2" && child.assumeFocus !== undefined)
        compare(field.answer, "Already answered")
        const first = findChild(view, child => child.questionKey === "q1" && child.assumeFocus !== undefined)
        first.assumeFocus(0)
        tryVerify(() => first.textFieldHasActiveFocus, 30000)
        // The cursor is placed once control is back in the event loop.
        wait(0)
        keyClick("N")
        compare(note.getFormData("q1"), "N")
        keyClick("o")
        compare(note.getFormData("q1"), "No")
        compare(note.getFormData("q2"), "Already answered")
        compare(note.getFormData("q3"), "")
    }

    function test_answeredFilter() {
        const note = secondScene.notes.addFormNote(formOf(3))
        note.setFormData("q2", "Blue")
        const view = createTemporaryObject(formViewComponent, testCase, { note: note })
        const fields = () => {
            const keys = []
            for (const key of ["q1", "q2", "q3"]) {
                if (findChild(view, child => child.questionKey === key && child.assumeFocus !== undefined))
                    keys.push(key)
            }
            return keys
        }
        compare(fields(), ["q1", "q2", "q3"])
        mouseClick(findNamed(view, "answeredQuestions"))
        compare(Runtime.notebookSettings.showAllFormQuestions, false)
        tryVerify(() => fields().join(",") === "q2", 30000, "only the answered question")
        mouseClick(findNamed(view, "allQuestions"))
        compare(Runtime.notebookSettings.showAllFormQuestions, true)
        tryVerify(() => fields().length === 3, 30000)
    }

    function test_questionNumberWidth_data() {
        return [
            { tag: "9 questions", count: 9, digits: 1 },
            { tag: "10 questions", count: 10, digits: 2 },
            { tag: "99 questions", count: 99, digits: 2 },
            { tag: "100 questions", count: 100, digits: 3 },
            { tag: "no form", count: 0, digits: 2 }
        ]
    }

    function test_questionNumberWidth(data) {
        const note = data.count === 0 ? secondScene.notes.addTextNote() : secondScene.notes.addFormNote(formOf(data.count))
        verify(note)
        const view = createTemporaryObject(formViewComponent, testCase, { note: note })
        compare(view.nrQuestionDigits, data.digits)
    }

    function test_moreInfoLink_data() {
        return [
            { tag: "https", address: "https://example.org/forms/scene", link: true },
            { tag: "mailto", address: "mailto:forms@example.org", link: true },
            { tag: "script", address: "javascript:alert(1)", link: false },
            { tag: "file", address: "file:///etc/passwd", link: false }
        ]
    }

    function test_moreInfoLink(data) {
        const note = secondScene.notes.addFormNote(formWithLink(data.address))
        const view = createTemporaryObject(formViewComponent, testCase, { note: note })
        const label = findNamed(view, "moreInfo")
        verify(label.visible)
        compare(label.textFormat === Text.PlainText, !data.link)
        compare(label.text.indexOf("<a href=") >= 0, data.link)
        verify(label.text.startsWith("To learn more about this form, visit "))
        TestSupport.clearOpenedAddresses()
        label.linkActivated(data.address)
        compare(TestSupport.openedAddresses(), data.link ? [data.address] : [])
    }

    function entryRow(view) {
        return findNamed(view, "checkListEntry")
    }

    function test_checkListReturnAddsAndSavesLater() {
        const view = createTemporaryObject(checkListViewComponent, testCase, { note: checkListNote })
        const stored = JSON.stringify(checkListNote.content)
        const entry = entryRow(view)
        entry.assumeFocus(false)
        typeText("Rope")
        keyClick(Qt.Key_Return)
        // Items reach the note only when the wait is over.
        compare(JSON.stringify(checkListNote.content), stored)
        tryVerify(() => Array.isArray(checkListNote.content) && checkListNote.content.length === 3, 30000)
        compare(checkListNote.content[2]._text, "Rope")
        compare(checkListNote.content[2]._checked, false)
        compare(entry.text, "")
        verify(findChild(entry, child => child.activeFocus) !== null)
    }

    function test_checkListSavesWhenItGoes() {
        const view = createTemporaryObject(checkListViewComponent, testCase, { note: checkListNote })
        entryRow(view).assumeFocus(false)
        typeText("Flares")
        const gone = spyOn(view.Component, "destruction")
        view.destroy()
        gone.wait(30000)
        compare(checkListNote.content.length, 3)
        compare(checkListNote.content[2]._text, "Flares")
    }

    function test_checkListDropsEmptyRowsButTheFocusedOne() {
        checkListNote.content = [{ "_checked": false, "_text": "Wrench" }, { "_checked": false, "_text": "" },
                                 { "_checked": true, "_text": "Tarpaulin" }, { "_checked": false, "_text": "" }]
        const view = createTemporaryObject(checkListViewComponent, testCase, { note: checkListNote })
        // Return in the first item opens an empty one below it, which keeps the focus while
        // the stored empty items go.
        const first = findChild(view, child => child.text === "Wrench" && child.assumeFocus !== undefined)
        first.assumeFocus(false)
        keyClick(Qt.Key_End)
        keyClick(Qt.Key_Return)
        tryVerify(() => checkListNote.content.length === 3, 30000)
        compare(checkListNote.content.map(item => item._text), ["Wrench", "", "Tarpaulin"])
        // Leaving it drops it too.
        keyClick(Qt.Key_Down)
        tryVerify(() => checkListNote.content.length === 2, 30000)
        compare(checkListNote.content.map(item => item._text), ["Wrench", "Tarpaulin"])
    }

    function test_checkListKeepsTypedTextWithItsNote() {
        const view = createTemporaryObject(checkListViewComponent, testCase, { note: checkListNote })
        entryRow(view).assumeFocus(false)
        typeText("Torch")
        const other = secondScene.notes.addCheckListNote()
        view.note = other
        compare(checkListNote.content.map(item => item._text), ["Wrench", "Tarpaulin", "Torch"])
        compare(other.content, null)
        compare(entryRow(view).text, "")
    }

    function test_readOnlyEditors_data() {
        return [
            { tag: "text note heading", view: "text", item: "noteHeading" },
            { tag: "text note content", view: "text", item: "plainContentEditor" },
            { tag: "form title", view: "form", item: "formTitle" },
            { tag: "form description", view: "form", item: "formDescription" },
            { tag: "check list title", view: "checkList", item: "checkListTitle" },
            { tag: "check list description", view: "checkList", item: "checkListDescription" },
            { tag: "check list item", view: "checkList", item: "Wrench" }
        ]
    }

    function test_readOnlyEditors(data) {
        EditorActions.setDocumentReadOnly(true)
        let view = null
        let note = null
        if (data.view === "text") {
            note = sceneNote
            view = createTemporaryObject(textNoteViewComponent, testCase, { note: note })
        } else if (data.view === "form") {
            note = secondScene.notes.addFormNote(formOf(3))
            view = createTemporaryObject(formViewComponent, testCase, { note: note })
        } else {
            note = checkListNote
            view = createTemporaryObject(checkListViewComponent, testCase, { note: note })
        }
        let input = null
        tryVerify(() => {
            input = findNamed(view, data.item)
            if (!input)
                input = findChild(view, child => child.text === data.item && child.readOnly !== undefined)
            return input !== null
        }, 30000)
        compare(input.readOnly, true)
        const before = JSON.stringify({ title: note.title, summary: note.summary, content: note.content })
        const area = input.textArea !== undefined ? input.textArea : input
        area.forceActiveFocus()
        typeText("zz")
        keyClick(Qt.Key_Return)
        // A view saves what is pending as it goes.
        const gone = spyOn(view.Component, "destruction")
        view.destroy()
        gone.wait(30000)
        compare(JSON.stringify({ title: note.title, summary: note.summary, content: note.content }), before)
    }

    function test_readOnlyCheckList() {
        EditorActions.setDocumentReadOnly(true)
        const view = createTemporaryObject(checkListViewComponent, testCase, { note: checkListNote })
        const box = findChild(view, child => child.checked !== undefined && child.toggled !== undefined && child.indicator !== undefined)
        verify(box)
        compare(box.enabled, false)
        const stored = JSON.stringify(checkListNote.content)
        const gone = spyOn(view.Component, "destruction")
        view.destroy()
        gone.wait(30000)
        compare(JSON.stringify(checkListNote.content), stored)
    }
}
