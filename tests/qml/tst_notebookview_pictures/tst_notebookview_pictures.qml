import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import Quelda.App
import QueldaTest
import EditorActionsTest

// Pictures of the notebook with a rich text note and with a form note, in the light and the
// dark scheme at the two common screen sizes, saved for review.
TestCase {
    id: testCase

    name: "NotebookViewPictures"
    when: windowShown
    visible: true
    width: 1920
    height: 1080

    property Note textNote: null
    property Note formNote: null

    function initTestCase() {
        ActionHub.init(testCase)
        Runtime.notebookSettings.richTextNotesEnabled = true
        Quelda.document.globalForms.addForm({
            "id": "pictures-scene-sheet",
            "type": "SceneForm",
            "title": "Scene Worksheet",
            "subtitle": "What the scene must do",
            "moreInfoUrl": "https://example.org/forms/scene-worksheet",
            "questions": [
                { "id": "goal", "question": "What does the lead want in this scene?", "type": "ShortParagraph" },
                { "id": "obstacle", "question": "What stands in the way?" },
                { "id": "obstacle-inner", "question": "Is the obstacle inside the character?", "indentation": 1 },
                { "id": "turn", "question": "How has the situation turned by the end?" },
                { "id": "image", "question": "Which image will the audience carry out?", "answerHint": "One picture, in a sentence." }
            ]
        })
        EditorActions.setDocumentReadOnly(false)
        Quelda.document.reset()
        verify(Quelda.document.openOrImport(EditorActions.screenplayPath("brick-and-steel.fountain")))
        const scene = Quelda.document.screenplay.elementAt(0).scene
        textNote = scene.notes.addTextNote()
        textNote.title = "The yard at night"
        textNote.color = "#ffc107"
        textNote.content = { "ops": [
            { "insert": "Sodium lamps turn the puddles orange. Keep the crane in the back of every shot: it is the only thing taller than the brothers' grudge.\n\nThe guard's radio plays the same song in both halves of the scene, so the cut feels like no time has passed.\n" }
        ] }
        textNote.attachments.includeAttachment(EditorActions.screenplayPath("brick-and-steel.fountain"))
        formNote = scene.notes.addFormNote("pictures-scene-sheet")
        verify(formNote)
        formNote.setFormData("goal", "To get the ledger back before the shift changes.")
        formNote.setFormData("obstacle", "The night guard knows his face, and the gate only opens from the inside.")
        Quelda.document.screenplay.currentElementIndex = 0
    }

    function cleanupTestCase() {
        Runtime.applicationSettings.colorMode = "System"
        Quelda.document.reset()
    }

    function test_pictures_data() {
        return [
            { tag: "light 1366x768", mode: "Light", scheme: ColorScheme.Light, width: 1366, height: 768 },
            { tag: "dark 1366x768", mode: "Dark", scheme: ColorScheme.Dark, width: 1366, height: 768 },
            { tag: "light 1920x1080", mode: "Light", scheme: ColorScheme.Light, width: 1920, height: 1080 },
            { tag: "dark 1920x1080", mode: "Dark", scheme: ColorScheme.Dark, width: 1920, height: 1080 }
        ]
    }

    function test_pictures(data) {
        Runtime.applicationSettings.colorMode = data.mode
        tryCompare(Runtime.colors, "scheme", data.scheme, 30000)
        board.width = data.width
        board.height = data.height
        const view = viewComponent.createObject(board)
        const tree = findNamed(view, "notesTree")
        const content = findNamed(view, "notebookContent")
        // The view first goes to the screenplay's current element.
        tryVerify(() => tree.currentData && tree.currentData.notebookItemObject === textNote.notes, 30000)
        const name = data.mode.toLowerCase() + "-" + data.width + "x" + data.height
        for (const shot of [["rich-text-note", textNote], ["form-note", formNote]]) {
            view.switchTo(shot[1])
            tryVerify(() => tree.currentData && tree.currentData.notebookItemObject === shot[1], 30000)
            tryVerify(() => content.contentActive && content.opacity === 1 && content.item && content.item.note === shot[1], 30000)
            if (shot[1] === textNote)
                waitForRichText(findNamed(content.item, "richContentEditor"))
            wait(Runtime.stdAnimationDuration)
            TestSupport.waitForFrame(board)
            grabImage(board).save(TestSupport.artefactPath("notebook-" + shot[0] + "-" + name + ".png"))
        }
        view.destroy()
    }

    // The rich-text editor is a web page: it shows the note once the page has loaded and
    // taken the content, some time after the item itself is drawn.
    function waitForRichText(editor) {
        verify(editor)
        tryVerify(() => editor.textArea && !editor.textArea.loading && editor.textArea.loadProgress === 100, 30000)
        let text = ""
        tryVerify(() => {
            editor.textArea.runJavaScript("quill.getText()", (value) => text = value)
            return text.startsWith("Sodium lamps")
        }, 30000)
        // The page paints a frame or two after it changed.
        wait(500)
    }

    function findNamed(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; i++) {
            const found = findNamed(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    Component {
        id: viewComponent

        NotebookView {
            anchors.fill: parent
        }
    }

    // Themed as the program's window is.
    Rectangle {
        id: board

        width: 1366
        height: 768
        color: Runtime.colors.primary.windowColor
        Material.theme: Runtime.colors.theme
        Material.primary: Runtime.colors.primary.key
        Material.accent: Runtime.colors.accent.key
    }
}
