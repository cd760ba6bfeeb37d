import QtQuick
import QtTest
import "../tst_helpers/finding.js" as Find
import Quelda.App
import QueldaTest

TestCase {
    id: testCase

    name: "RichTextEdit"
    when: windowShown
    visible: true
    width: 800
    height: 700

    Component {
        id: editorComponent

        RichTextEdit {
            width: 400
            height: 300
        }
    }

    // An owner that keeps the document in its own store and writes every edit back, as the
    // notebook does through a native model, which hands objects back with sorted keys.
    Component {
        id: ownerComponent

        Item {
            id: owner

            property var stored: ({ "ops": [{ "insert": "Start\n" }] })
            property int writes: 0
            readonly property alias editor: ownedEditor

            function sortedKeys(value) {
                if (value === null || typeof value !== "object")
                    return value
                if (Array.isArray(value))
                    return value.map(sortedKeys)
                const names = []
                for (const name in value)
                    names.push(name)
                const copy = {}
                for (const name of names.sort().reverse())
                    copy[name] = sortedKeys(value[name])
                return copy
            }

            width: 400
            height: 300

            RichTextEdit {
                id: ownedEditor

                anchors.fill: parent
                onTextEdited: {
                    const copy = owner.sortedKeys(ownedEditor.text)
                    if (JSON.stringify(copy) !== JSON.stringify(owner.stored)) {
                        owner.stored = copy
                        owner.writes++
                    }
                }
            }

            Binding {
                target: ownedEditor
                property: "text"
                value: owner.stored
            }
        }
    }

    // The editor after a field in a tab sequence that wraps around, as in a text note.
    Component {
        id: sequenceComponent

        Item {
            readonly property alias field: sequenceField
            readonly property alias editor: sequenceEditor

            width: 400
            height: 360

            TabSequenceManager {
                id: sequence

                wrapAround: true
            }

            QelTextField {
                id: sequenceField

                width: parent.width
                TabSequenceItem.manager: sequence
                TabSequenceItem.sequence: 0
            }

            RichTextEdit {
                id: sequenceEditor

                anchors.top: sequenceField.bottom
                anchors.bottom: parent.bottom
                width: parent.width
                tabSequenceManager: sequence
                tabSequenceIndex: 1
            }
        }
    }

    Component {
        id: spyComponent

        SignalSpy { }
    }

    function spyOn(target, signalName) {
        return createTemporaryObject(spyComponent, testCase, { target: target, signalName: signalName })
    }


    // The page's answer to script.
    function js(editor, script) {
        let done = false
        let result
        editor.textArea.runJavaScript(script, (value) => { result = value; done = true })
        tryVerify(() => done, 30000)
        return result
    }

    // Waits until the page has connected and applied the component's state.
    function connected(editor) {
        tryVerify(() => !editor.textArea.loading && editor.textArea.loadProgress === 100, 30000)
        tryVerify(() => js(editor, "typeof quill !== 'undefined' && quill.root.getAttribute('data-placeholder')") === editor.placeholderText, 30000)
        return editor
    }

    function closeDialogs() {
        while (Runtime.dialogs.objectCount > 0) {
            const dialog = Runtime.dialogs.objectAt(0)
            dialog.close()
            tryVerify(() => Runtime.dialogs.objectCount === 0 || Runtime.dialogs.objectAt(0) !== dialog, 30000)
        }
    }

    function initTestCase() {
        // Message boxes open in the program's window.
        testCase.Window.window.AppWindow.closeButtonVisible = true
        Runtime.richTextEditorSettings.languageNoteShown = true
    }

    function cleanup() {
        closeDialogs()
    }

    function test_typingSendsNothingBack() {
        const editor = connected(createTemporaryObject(editorComponent, testCase))
        const bridge = Find.member(editor, "richTextBridge")
        const edits = spyOn(editor, "textEdited")
        const sent = spyOn(bridge, "requestContent")
        js(editor, "quill.insertText(0, 'Hello', 'user')")
        tryVerify(() => edits.count >= 1, 30000)
        compare(editor.text.ops[0].insert, "Hello\n")
        js(editor, "quill.insertText(5, ' there', 'user')")
        tryVerify(() => editor.text.ops[0].insert === "Hello there\n", 30000)
        compare(edits.count, 2)
        // A later turn of the event loop would have sent any echo.
        js(editor, "1")
        compare(sent.count, 0)
        compare(js(editor, "quill.getText()"), "Hello there\n")
    }

    function test_twoSetsReplaceOnce() {
        const editor = connected(createTemporaryObject(editorComponent, testCase))
        const sent = spyOn(Find.member(editor, "richTextBridge"), "requestContent")
        editor.text = { "ops": [{ "insert": "One\n" }] }
        editor.text = { "ops": [{ "insert": "Two\n" }] }
        tryCompare(sent, "count", 1, 30000)
        tryVerify(() => js(editor, "quill.getText()") === "Two\n", 30000)
        js(editor, "1")
        compare(sent.count, 1)

        editor.text = "Plain words"
        tryVerify(() => js(editor, "quill.getText()") === "Plain words\n", 30000)
    }

    function test_ownerWriteBackNeverResets() {
        const owner = createTemporaryObject(ownerComponent, testCase)
        const editor = connected(owner.editor)
        tryVerify(() => js(editor, "quill.getText()") === "Start\n", 30000)
        const sent = spyOn(Find.member(editor, "richTextBridge"), "requestContent")
        js(editor, "quill.setSelection(5, 0); quill.insertText(5, ' bold', { bold: true }, 'user')")
        tryVerify(() => owner.writes === 1, 30000)
        compare(owner.stored.ops[1].attributes.bold, true)
        js(editor, "1")
        compare(sent.count, 0)
        compare(js(editor, "quill.getText()"), "Start bold\n")

        // A document that differs from what the page shows still reaches it.
        owner.stored = { "ops": [{ "insert": "Other note\n" }] }
        tryVerify(() => js(editor, "quill.getText()") === "Other note\n", 30000)
        compare(sent.count, 1)
    }

    function test_tabLeavesTheEditor_data() {
        return [
            { tag: "Tab wraps around to the field", key: Qt.Key_Tab, modifiers: Qt.NoModifier },
            { tag: "Shift+Tab goes back to the field", key: Qt.Key_Backtab, modifiers: Qt.ShiftModifier }
        ]
    }

    // As from the plain text area: the key moves the focus along the sequence and types nothing.
    function test_tabLeavesTheEditor(data) {
        const owner = createTemporaryObject(sequenceComponent, testCase)
        const editor = connected(owner.editor)
        editor.text = { "ops": [{ "insert": "Rain on the pier\n" }] }
        tryVerify(() => js(editor, "quill.getText()") === "Rain on the pier\n", 30000)
        mouseClick(editor.textArea)
        tryVerify(() => editor.editorHasFocus, 30000)
        keyClick(data.key, data.modifiers)
        tryVerify(() => owner.field.activeFocus, 30000)
        verify(!editor.textArea.activeFocus)
        // The page would have had the key by its next answer.
        js(editor, "1")
        compare(js(editor, "quill.getText()"), "Rain on the pier\n")
    }

    function test_sizeGivenToThePage() {
        const editor = connected(createTemporaryObject(editorComponent, testCase))
        const parameters = Find.member(editor, "richTextBridge").getInitialParameters()
        compare(parameters.size.width, 380)
        compare(parameters.size.height, 280)
        const heights = js(editor, "[document.getElementById('snow-container').offsetHeight, document.getElementById('toolbar-container').offsetHeight]")
        compare(heights[0], 280 - heights[1] - 10)
        compare(parameters.font.family, "Rubik")
        compare(js(editor, "document.getElementById('snow-container').style.fontFamily.split('\\u0022').join('')"), "Rubik")
    }

    function test_languageNoteOnce() {
        Runtime.richTextEditorSettings.languageNoteShown = false
        createTemporaryObject(editorComponent, testCase)
        tryVerify(() => Runtime.dialogs.objectCount === 1, 30000)
        const box = Runtime.dialogs.objectAt(0)
        compare(box.title, "Limited Language Support")
        verify(Runtime.richTextEditorSettings.languageNoteShown)
        closeDialogs()
        createTemporaryObject(editorComponent, testCase)
        wait(0)
        compare(Runtime.dialogs.objectCount, 0)
    }

    function test_pageReachesNothingOutside() {
        const editor = connected(createTemporaryObject(editorComponent, testCase))
        const bridge = Find.member(editor, "richTextBridge")
        TestSupport.clearOpenedAddresses()
        bridge.openUrlExternally("file:///etc/passwd")
        bridge.openUrlExternally("javascript:alert(1)")
        compare(TestSupport.openedAddresses(), [])
        bridge.openUrlExternally("https://example.com/page")
        compare(TestSupport.openedAddresses(), ["https://example.com/page"])

        // Images in a note load from data: addresses only.
        const png = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=="
        editor.text = { "ops": [{ "insert": { "image": png } }, { "insert": { "image": "file:///usr/share/pixmaps/debian-logo.png" } },
                                { "insert": { "image": "http://127.0.0.1:9/x.png" } }, { "insert": "\n" }] }
        tryVerify(() => js(editor, "document.images.length") === 3, 30000)
        tryVerify(() => js(editor, "Array.from(document.images).every(i => i.complete)") === true, 30000)
        compare(js(editor, "Array.from(document.images).map(i => i.naturalWidth)"), [1, 0, 0])
    }
}
