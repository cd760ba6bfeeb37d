import QtQuick
import QtTest
import Quelda.App
import QueldaTest
import EditorActionsTest

// Every field that writes its text into the document when it is left, on a real screenplay
// saved under a name: what the writer typed there is in the save that Ctrl+S makes and in the
// changes the question before a close asks about while the cursor is still in the field; the
// field keeps its text, cursor and focus meanwhile, and leaving it afterwards writes the text
// once. Undo takes each such write-back out in one step, where the field's edits can be undone.
TestCase {
    id: testCase

    readonly property string fileName: StandardPaths.writableLocation(StandardPaths.HomeLocation) + "/fields.quelda"
    property UndoStack undoStack: null

    name: "FieldEdits"
    when: windowShown
    visible: true
    width: 1200
    height: 800

    Component {
        id: undoStackComponent

        UndoStack {
            isActive: true
        }
    }

    Component {
        id: headingComponent

        SceneHeadingPartEditor {
            width: 900
            screenplayElementDelegateHasFocus: false
            sceneID: ""
            pageMargins: Runtime.margins(150, 0, 80, 0)
            isCurrent: true
            zoomLevel: 1
            partName: "SceneHeading"
            fontMetrics: Runtime.sceneEditorFontMetrics
            screenplayAdapter: Runtime.screenplayAdapter
        }
    }

    Component {
        id: charactersComponent

        SceneCharacterListPartEditor {
            width: 900
            screenplayElementDelegateHasFocus: false
            sceneID: ""
            pageMargins: Runtime.margins(150, 0, 80, 0)
            isCurrent: true
            zoomLevel: 1
            partName: "CharacterList"
            fontMetrics: Runtime.partFontMetrics
            screenplayAdapter: Runtime.screenplayAdapter
        }
    }

    Component {
        id: keywordsComponent

        SceneStoryBeatTagsPartEditor {
            width: 900
            screenplayElementDelegateHasFocus: false
            sceneID: ""
            pageMargins: Runtime.margins(150, 0, 80, 0)
            isCurrent: true
            zoomLevel: 1
            partName: "StoryBeats"
            fontMetrics: Runtime.partFontMetrics
            screenplayAdapter: Runtime.screenplayAdapter
        }
    }

    Component {
        id: canvasComponent

        StructureCanvasScrollArea {
            width: 1200
            height: 800
            canvasPreviewUpdatingThumbnail: false
            canvasPreviewInteracting: false
        }
    }

    Component {
        id: synopsisPageComponent

        SceneSynopsisTab {
            width: 900
            height: 700
            maxTextAreaSize: 640
            minTextAreaSize: 160
        }
    }

    Component {
        id: characterPageComponent

        CharacterInformationTab {
            width: 1100
            height: 700
            maxTextAreaSize: 640
            minTextAreaSize: 160
        }
    }

    Component {
        id: checkListComponent

        CheckListView {
            width: 900
            height: 600
        }
    }

    TextInput {
        id: elsewhere

        y: 760
        width: 100
        height: 30
    }

    function initTestCase() {
        ActionHub.init(testCase)
        for (const singleton of [SaveFileTask, MessageBox, WaitDialog])
            singleton.parent = testCase
        // The rich editor of the character's summary needs a web engine with a screen.
        Runtime.notebookSettings.richTextNotesEnabled = false
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active, 30000)
    }

    // The screenplay as a file of its own, unchanged since its save, with nothing to undo.
    function init() {
        EditorActions.setDocumentReadOnly(false)
        Quelda.document.autoSave = false
        verify(Quelda.document.openOrImport(EditorActions.screenplayPath("brick-and-steel.fountain")))
        tryCompare(Runtime.screenplayAdapter, "screenplay", Quelda.document.screenplay, 30000)
        Quelda.document.saveAs(testCase.fileName)
        tryVerify(() => !Quelda.document.saving && !Quelda.document.modified, 30000)
        UndoHub.clearAllStacks()
        testCase.undoStack = createTemporaryObject(undoStackComponent, testCase)
    }

    function cleanup() {
        Runtime.closeAllDialogs()
        tryCompare(Quelda.document, "saving", false, 30000)
    }

    function cleanupTestCase() {
        Quelda.document.reset()
    }

    function findChild(item, predicate) {
        if (!item)
            return null
        if (predicate(item))
            return item
        const children = item.children === undefined ? [] : item.children
        for (let i = 0; i < children.length; i++) {
            const found = findChild(children[i], predicate)
            if (found)
                return found
        }
        return null
    }

    function findNamed(item, name) {
        return findChild(item, child => child.objectName === name)
    }

    function typeText(text) {
        for (const character of text)
            keyClick(character === " " ? Qt.Key_Space : character)
    }

    function focusedItem() {
        return testCase.Window.window.activeFocusItem
    }

    // How many of texts hold word, whatever its case.
    function countIn(texts, word) {
        return Array.from(texts).filter(text => ("" + text).toUpperCase().indexOf(word.toUpperCase()) >= 0).length
    }

    function firstSceneElement() {
        const screenplay = Quelda.document.screenplay
        return screenplay.elementAt(screenplay.firstSceneElementIndex())
    }

    function makePartEditor(component) {
        const element = firstSceneElement()
        const editor = createTemporaryObject(component, testCase,
                                             { index: Quelda.document.screenplay.indexOfElement(element),
                                               screenplayElement: element })
        verify(editor)
        return editor
    }

    // A card of the first scene on a canvas at 100 %, its title being edited.
    function makeCardTitle() {
        const structure = Quelda.document.structure
        const index = structure.indexOfScene(firstSceneElement().scene)
        for (let i = 0; i < structure.elementCount; i++) {
            structure.elementAt(i).x = i === index ? 100 : 100 + 400 * (i % 20)
            structure.elementAt(i).y = i === index ? 100 : 3000 + 500 * Math.floor(i / 20)
        }
        const canvas = createTemporaryObject(canvasComponent, testCase)
        verify(canvas)
        tryCompare(canvas, "animatePanAndZoom", true, 30000)
        canvas.zoomTo(1)
        canvas.contentX = 0
        canvas.contentY = 0
        const layer = canvas.elementLayer
        tryVerify(() => layer.elementItemCount === structure.elementCount && layer.elementItemAt(index).x === 100
                  && layer.elementItemAt(index).visible, 30000)
        structure.currentElementIndex = index
        const loader = findNamed(layer.elementItemAt(index), "headingLoader")
        tryVerify(() => loader.item && loader.item.objectName === "titleField", 30000)
        mouseClick(loader.item)
        tryVerify(() => loader.item.activeFocus, 30000)
        return loader.item
    }

    // The field of the kind, focused with the cursor at the end of its text, and how many of
    // the document's texts it writes to hold a word.
    function subject(kind) {
        const scene = firstSceneElement().scene
        let field = null
        let count = null
        switch (kind) {
        case "heading":
            field = findNamed(makePartEditor(headingComponent), "sceneHeadingField")
            count = word => countIn([scene.heading.editText], word)
            break
        case "characters":
        case "keywords": {
            const editor = makePartEditor(kind === "characters" ? charactersComponent : keywordsComponent)
            const list = findNamed(editor, kind === "characters" ? "characterList" : "keywordList")
            list.acceptNewText()
            tryVerify(() => list.acceptingNewText && focusedItem() && focusedItem().complete !== undefined, 30000)
            field = focusedItem()
            count = word => countIn(kind === "characters" ? scene.characterNames : scene.tags, word)
            break
        }
        case "card title":
            field = makeCardTitle()
            count = word => countIn([scene.structureElement.title], word)
            break
        case "synopsis page heading":
        case "synopsis page title": {
            const page = createTemporaryObject(synopsisPageComponent, testCase, { scene: scene })
            field = findNamed(page, kind === "synopsis page heading" ? "sceneHeadingField" : "sceneTitleField")
            count = kind === "synopsis page heading" ? word => countIn([scene.heading.text], word)
                                                     : word => countIn([scene.structureElement.nativeTitle], word)
            break
        }
        case "character tags":
        case "character aliases": {
            const character = Quelda.document.structure.addCharacter("Mira Vance")
            character.aliases = ["The Lawyer"]
            const page = createTemporaryObject(characterPageComponent, testCase, { character: character })
            field = findNamed(page, kind === "character tags" ? "tagsField" : "aliasesField")
            count = kind === "character tags" ? word => countIn(character.tags, word)
                                              : word => countIn(character.aliases, word)
            break
        }
        case "check list item":
        case "check list entry": {
            const note = scene.notes.addCheckListNote()
            note.content = [{ "_checked": false, "_text": "Wrench" }]
            const view = createTemporaryObject(checkListComponent, testCase, { note: note })
            const row = kind === "check list entry"
                      ? findNamed(view, "checkListEntry")
                      : findChild(view, child => child.text === "Wrench" && child.assumeFocus !== undefined)
            verify(row)
            row.assumeFocus(false)
            tryVerify(() => focusedItem() && focusedItem().textEdited !== undefined, 30000)
            field = focusedItem()
            count = word => countIn(Array.isArray(note.content) ? note.content.map(item => item._text) : [], word)
            break
        }
        }
        verify(field, kind)
        if (!field.activeFocus)
            field.forceActiveFocus()
        tryVerify(() => field.activeFocus, 30000)
        field.cursorPosition = field.length
        return { field: field, count: count }
    }

    // Each field, and whether its edits are steps on the document's undo stack.
    function test_typedTextIsSavedAndAskedAbout_data() {
        return [
            { tag: "scene heading", kind: "heading", lead: " ", undoable: true },
            { tag: "scene characters", kind: "characters", lead: "", undoable: false },
            { tag: "scene keywords", kind: "keywords", lead: "", undoable: true },
            { tag: "index card title", kind: "card title", lead: " ", undoable: true },
            { tag: "synopsis page heading", kind: "synopsis page heading", lead: " ", undoable: true },
            { tag: "synopsis page title", kind: "synopsis page title", lead: " ", undoable: true },
            { tag: "character tags", kind: "character tags", lead: "", undoable: false },
            { tag: "character aliases", kind: "character aliases", lead: ", ", undoable: false },
            { tag: "check list item", kind: "check list item", lead: " ", undoable: false },
            { tag: "check list entry", kind: "check list entry", lead: "", undoable: false }
        ]
    }

    function test_typedTextIsSavedAndAskedAbout(data) {
        const typed = subject(data.kind)
        const field = typed.field
        typeText(data.lead + "xfix")
        compare(typed.count("XFIX"), 0, "the document gets the text only when the field is left")

        // Ctrl+S, the cursor still in the field: the file holds the text, and the field is as
        // it was.
        const text = field.text
        const cursor = field.cursorPosition
        keyClick(Qt.Key_S, Qt.ControlModifier)
        tryVerify(() => !Quelda.document.saving && !Quelda.document.modified
                  && EditorActions.documentHeader(testCase.fileName).toUpperCase().indexOf("XFIX") >= 0, 30000,
                  "the save holds the typed text")
        compare(typed.count("XFIX"), 1)
        compare(field.text, text)
        compare(field.cursorPosition, cursor)
        verify(field.activeFocus)

        // One undo takes the written text out, and redo brings it back.
        if (data.undoable) {
            testCase.undoStack.undo()
            compare(typed.count("XFIX"), 0)
            testCase.undoStack.redo()
            compare(typed.count("XFIX"), 1)
            verify(field.activeFocus)
            field.cursorPosition = field.length
        }

        // The question before a close asks about what was typed since.
        typeText(" more")
        const task = SaveFileTask.save(() => { })
        verify(Quelda.document.modified)
        compare(task.question, "Do you want to save changes to 'fields'?")
        compare(typed.count("XFIX MORE"), 1)
        const box = task.questionBox
        box.answer("Cancel")
        tryVerify(() => !box || !box.visible, 30000)

        // Leaving the field writes nothing more: the text is there once, and the last step to
        // undo is the question's write-back.
        elsewhere.forceActiveFocus()
        tryVerify(() => elsewhere.activeFocus, 30000)
        compare(typed.count("XFIX MORE"), 1)
        compare(typed.count("XFIX"), 1)
        if (data.undoable) {
            testCase.undoStack.undo()
            compare(typed.count("MORE"), 0)
        }
    }

    // The open completion list of the heading stays open through a save, and the field's text
    // is the writer's, not the heading's own form of it.
    function test_completionStaysOpenThroughASave() {
        const typed = subject("heading")
        const field = typed.field
        field.text = "int. garage - d"
        field.cursorPosition = field.length
        typeText("a")
        tryVerify(() => field.completionShown, 30000)
        keyClick(Qt.Key_S, Qt.ControlModifier)
        tryVerify(() => !Quelda.document.saving && !Quelda.document.modified, 30000)
        compare(firstSceneElement().scene.heading.editText, "INT. GARAGE - DA")
        compare(field.text, "int. garage - da")
        compare(field.cursorPosition, field.length)
        verify(field.completionShown)
        verify(field.activeFocus)
    }
}
