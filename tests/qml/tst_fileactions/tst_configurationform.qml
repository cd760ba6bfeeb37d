import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App

// The options form of exporters and reports: one editor per field, showing the target's
// values and handing each edit to it at once.
TestCase {
    id: testCase

    name: "ConfigurationForm"
    when: windowShown
    visible: true
    width: 600
    height: 400

    function editorOf(form: var, name: string): var {
        for (let i = 0; i < form.children.length; ++i) {
            const child = form.children[i]
            if (child.modelData !== undefined && child.modelData.name === name)
                return child
        }
        return null
    }

    function makeForm(): var {
        fakeTarget.written = []
        const form = createTemporaryObject(formComponent, testCase, { target: fakeTarget })
        verify(form)
        tryVerify(() => editorOf(form, "paper") !== null && editorOf(form, "paper").item !== null, 30000)
        return form
    }

    function test_editorsShowTheTargetsValues_data() {
        return [
            { tag: "check box", name: "landscape", shown: item => [item.text, item.checked], expected: ["Landscape", true] },
            { tag: "text box", name: "header", shown: item => [item.placeholderText, item.text], expected: ["Header", "Draft"] },
            { tag: "spin box", name: "copies", shown: item => [item.children[0].text, item.children[1].from, item.children[1].to, item.children[1].value],
              expected: ["Copies", 1, 9, 3] },
            { tag: "choice", name: "paper", shown: item => [item.children[0].text, item.children[1].model, item.children[1].currentIndex],
              expected: ["Paper", ["Letter", "A4"], 1] }
        ]
    }

    function test_editorsShowTheTargetsValues(data) {
        const form = makeForm()
        const editor = editorOf(form, data.name)
        verify(editor.visible)
        compare(data.shown(editor.item), data.expected)
        // A field whose editor is not offered takes no room.
        const hidden = editorOf(form, "hidden")
        compare(hidden.item, null)
        verify(!hidden.visible)
    }

    function test_editsGoToTheTarget_data() {
        return [
            { tag: "check box", name: "landscape", edit: item => mouseClick(item), written: ["landscape", false] },
            { tag: "text box", name: "header", edit: item => { item.forceActiveFocus(); item.selectAll(); keyClick(Qt.Key_X) },
              written: ["header", "x"] },
            { tag: "spin box", name: "copies", edit: item => { item.children[1].forceActiveFocus(); keyClick(Qt.Key_Up) },
              written: ["copies", 4] },
            { tag: "choice", name: "paper", edit: item => item.children[1].activated(0), written: ["paper", "letter"] }
        ]
    }

    function test_editsGoToTheTarget(data) {
        const form = makeForm()
        const editor = editorOf(form, data.name)
        waitForRendering(editor.item)
        data.edit(editor.item)
        compare(fakeTarget.written, [data.written])
    }

    QtObject {
        id: fakeTarget

        property var written: []

        function configuration(): var {
            return {
                fields: [
                    { name: "landscape", label: "Landscape", editor: "CheckBox" },
                    { name: "header", label: "Header", editor: "TextBox" },
                    { name: "copies", label: "Copies", editor: "IntegerSpinBox", min: 1, max: 9 },
                    { name: "paper", label: "Paper", editor: "EnumSelector",
                      choices: [{ key: "Letter", value: "letter" }, { key: "A4", value: "a4" }] },
                    { name: "hidden", label: "Hidden", editor: "ColorPicker" }
                ]
            }
        }

        function getConfigurationValue(name: string): var {
            return { landscape: true, header: "Draft", copies: 3, paper: "a4" }[name]
        }

        function setConfigurationValue(name: string, value: var): bool {
            fakeTarget.written = fakeTarget.written.concat([[name, value]])
            return true
        }
    }

    Component {
        id: formComponent

        ConfigurationForm {
            width: 500
        }
    }
}
