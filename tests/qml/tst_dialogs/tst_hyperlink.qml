import QtQuick
import QtTest
import Quelda.App

// The hyperlink dialog hands back a new link, or an empty one to remove it, and never an
// unchanged one.
DialogTestCase {
    id: testCase

    name: "Hyperlink"

    property var results: []

    TextInput {
        id: elsewhere

        width: 100
        height: 20
    }

    function init() {
        testCase.results = []
    }

    function launch(selectedText: string, existingLink: string): var {
        const dialog = opened(EditHyperlinkDialog.launch(selectedText, existingLink, link => testCase.results.push(link)))
        tryVerify(() => named(dialog, "link").activeFocus, 30000)
        return dialog
    }

    function test_buttons_data() {
        return [
            { tag: "new link, empty field", existing: "", typed: "", accept: "Insert Link", enabled: false },
            { tag: "new link typed", existing: "", typed: "https://example.org", accept: "Insert Link", enabled: true },
            { tag: "existing link cleared", existing: "https://example.org", typed: "", accept: "Update Link", enabled: false },
            { tag: "existing link unchanged", existing: "https://example.org", typed: "https://example.org", accept: "Update Link", enabled: false },
            { tag: "existing link changed", existing: "https://example.org", typed: "https://example.com", accept: "Update Link", enabled: true }
        ]
    }

    function test_buttons(data) {
        const dialog = launch("the harbour", data.existing)
        compare(dialog.title, "Edit Hyperlink")
        compare([dialog.width, dialog.height], [480, 240])
        compare(named(dialog, "prompt").text,
                (data.existing === "" ? "Add hyperlink for " : "Edit hyper link to ") + "<b>the harbour</b>")
        const field = named(dialog, "link")
        compare(field.text, data.existing)
        compare(field.selectedText, data.existing)
        compare(named(dialog, "remove").visible, data.existing !== "")

        // Typing replaces the selected link.
        if (data.typed === "")
            keyClick(Qt.Key_Backspace)
        else
            typeText(data.typed)
        compare(field.text, data.typed)
        const accept = named(dialog, "accept")
        compare(accept.text, data.accept)
        compare(accept.enabled, data.enabled)

        // Return does what the button would, or nothing at all.
        keyClick(Qt.Key_Return)
        if (data.enabled) {
            compare(testCase.results, [data.typed])
            tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
        } else {
            wait(0)
            compare(testCase.results, [])
            verify(dialog.visible)
        }
    }

    // The caller takes the focus back as the answer comes, even before the dialog's own
    // field took it: the closing dialog leaves it there.
    function test_answerLeavesTheFocusWithTheCaller() {
        const dialog = EditHyperlinkDialog.launch("the harbour", "", link => {
            testCase.results.push(link)
            elsewhere.forceActiveFocus()
        })
        verify(dialog)
        dialog.answer("https://example.org")
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
        compare(testCase.results, ["https://example.org"])
        verify(elsewhere.activeFocus)
    }

    function test_removeLink() {
        const dialog = launch("the harbour", "https://example.org")
        keyClick(Qt.Key_Backspace)
        mouseClick(named(dialog, "remove"))
        compare(testCase.results, [""])
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
    }

    function test_escapeKeepsTheLink() {
        launch("the harbour", "https://example.org")
        typeText("https://example.com")
        keyClick(Qt.Key_Escape)
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
        compare(testCase.results, [])
    }

    // The dialog grows with its prompt: at three lines the field and both buttons still show
    // whole inside it, the buttons below the field.
    function test_wrappedPromptKeepsTheButtonsInView() {
        const dialog = launch("word ".repeat(200), "https://example.org")
        const prompt = named(dialog, "prompt")
        tryCompare(prompt, "lineCount", 3, 30000)
        verify(dialog.height > 240)
        const area = dialog.contentItem
        const field = named(dialog, "link")
        const fieldBottom = field.mapToItem(area, 0, field.height).y
        for (const name of ["remove", "accept"]) {
            const button = named(dialog, name)
            const top = button.mapToItem(area, 0, 0).y
            verify(top >= fieldBottom, name + " below the field")
            verify(top + button.height <= area.height, name + " " + (top + button.height) + " within " + area.height)
        }
    }

    // The text is shown as it is, and cut at the end of the third line.
    function test_promptShowsTheTextAsItIs() {
        const dialog = launch("a <i>b</i> & c", "")
        compare(named(dialog, "prompt").text, "Add hyperlink for <b>a &lt;i&gt;b&lt;/i&gt; &amp; c</b>")
        dialog.selectedText = "word ".repeat(200)
        const prompt = named(dialog, "prompt")
        tryCompare(prompt, "lineCount", 3, 30000)
        verify(prompt.truncated)
    }
}
