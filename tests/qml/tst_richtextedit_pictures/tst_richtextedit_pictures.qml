import QtQuick
import QtTest
import Quelda.App
import QueldaTest

// The rich-text editor in the dark scheme, saved for review.
TestCase {
    id: testCase

    name: "RichTextEditPictures"
    when: windowShown
    visible: true
    width: 700
    height: 450

    function js(editor, script) {
        let done = false
        let result
        editor.textArea.runJavaScript(script, (value) => { result = value; done = true })
        tryVerify(() => done, 30000)
        return result
    }

    function test_darkEditor() {
        Runtime.richTextEditorSettings.languageNoteShown = true
        Runtime.applicationSettings.colorMode = "Dark"
        tryCompare(Runtime.colors, "scheme", ColorScheme.Dark, 30000)
        const editor = editorComponent.createObject(board)
        tryVerify(() => !editor.textArea.loading && editor.textArea.loadProgress === 100, 30000)
        tryVerify(() => js(editor, "document.body.classList.contains('dark-mode') && quill.getText()") === "The storm breaks at dawn.\nEveryone is late.\n", 30000)
        // The page paints a frame or two after it changed.
        wait(500)
        TestSupport.waitForFrame(board)
        grabImage(board).save(TestSupport.artefactPath("richtextedit-dark.png"))
        editor.destroy()
        Runtime.applicationSettings.colorMode = "System"
    }

    Component {
        id: editorComponent

        RichTextEdit {
            anchors.fill: parent
            anchors.margins: 20
            text: ({ "ops": [{ "insert": "The storm breaks " }, { "insert": "at dawn", "attributes": { "bold": true } },
                             { "insert": ".\n" }, { "insert": "Everyone is late.", "attributes": { "italic": true } },
                             { "insert": "\n", "attributes": { "list": "bullet" } }] })
        }
    }

    Rectangle {
        id: board

        anchors.fill: parent
        color: Runtime.colors.primary.windowColor
    }
}
