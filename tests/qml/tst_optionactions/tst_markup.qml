import QtQuick
import QtTest
import Quelda.App

// Markup tools on a real binder over a scene in a text area.
EditorTestCase {
    id: markupTest

    name: "Markup"

    function cleanup() {
        const colors = ActionHub.markupTools.find("colors")
        if (colors.popup)
            colors.popup.close()
        closeEditor()
        markupTest.visible = false
    }

    Item {
        id: toolButton

        width: 30
        height: 30
    }

    function test_actions_data() {
        return [
            { tag: "bold", name: "bold", text: "Bold", shortcut: "Ctrl+B", icon: "format_bold.png", checkable: true },
            { tag: "italics", name: "italics", text: "Italics", shortcut: "Ctrl+I", icon: "format_italics.png", checkable: true },
            { tag: "underline", name: "underline", text: "Underline", shortcut: "Ctrl+U", icon: "format_underline.png", checkable: true },
            { tag: "strikeout", name: "strikeout", text: "Strikeout", shortcut: "Ctrl+R", icon: "format_strikethrough.png", checkable: true },
            { tag: "colors", name: "colors", text: "Colors", shortcut: "", icon: "palette.png", checkable: false },
            { tag: "link", name: "link", text: "Hyperlink", shortcut: "Ctrl+Alt+K", icon: "format_hyperlink.png", checkable: false, tooltip: "Add a clickable hyperlink" },
            { tag: "clear", name: "clear", text: "Clear Formatting", shortcut: "", icon: "format_clear.png", checkable: false },
            { tag: "alignLeft", name: "alignLeft", text: "Left Align (Action Paragraphs Only)", shortcut: "", icon: "format_align_left.png", checkable: false },
            { tag: "alignCenter", name: "alignCenter", text: "Center Align (Action Paragraphs Only)", shortcut: "", icon: "format_align_center.png", checkable: false },
            { tag: "alignRight", name: "alignRight", text: "Right Align (Action Paragraphs Only)", shortcut: "", icon: "format_align_right.png", checkable: false },
            { tag: "alignJustify", name: "alignJustify", text: "Justify (Action Paragraphs Only)", shortcut: "", icon: "format_align_justify.png", checkable: false },
            { tag: "toUppercase", name: "toUppercase", text: "AB", shortcut: "Shift+F3", icon: "uppercase.png", checkable: false, tooltip: "ALL CAPS" },
            { tag: "toLowercase", name: "toLowercase", text: "ab", shortcut: "Ctrl+Shift+F3", icon: "lowercase.png", checkable: false, tooltip: "all small" }
        ]
    }

    function test_actions(data) {
        const group = ActionHub.markupTools
        compare(group.count, 13)
        const a = group.at(test_actions_data().findIndex(row => row.name === data.name))
        compare(a.objectName, data.name)
        compare(a.text, data.text)
        compare(Gui.portableShortcut(a.shortcut), data.shortcut)
        compare(a.icon.source.toString(), "qrc:/icons/editor/" + data.icon)
        compare(a.checkable, data.checkable)
        if (data.tooltip)
            compare(a.tooltip, data.tooltip)
        verify(!a.enabled, "disabled while no scene editor has focus")
        verify(!a.checked)
    }

    function test_alignmentStates_data() {
        return [
            { tag: "dialogue at cursor", first: 2, last: 2, alignment: 0, enabled: false, checkable: true },
            { tag: "action at cursor", first: 0, last: 0, alignment: 0, enabled: true, checkable: true },
            { tag: "centred action at cursor", first: 0, last: 0, alignment: Qt.AlignHCenter, enabled: true, checkable: true },
            { tag: "action and dialogue selected", first: 0, last: 2, alignment: 0, enabled: true, checkable: false }
        ]
    }

    function test_alignmentStates(data) {
        openScene(plainScene)
        scene.elementAt(0).alignment = data.alignment
        if (data.first === data.last)
            placeCursor(data.first, 2)
        else
            selectParagraphs(data.first, data.last)
        const group = ActionHub.markupTools
        for (const name of ["alignLeft", "alignCenter", "alignRight", "alignJustify"]) {
            compare(action(group, name).enabled, data.enabled, name + " enabled")
            compare(action(group, name).checkable, data.checkable, name + " checkable")
        }
        compare(action(group, "alignCenter").checked, data.alignment === Qt.AlignHCenter)
        compare(action(group, "alignLeft").checked, false)
        // Character formatting and case stay available in any paragraph.
        for (const name of ["bold", "italics", "colors", "clear", "toUppercase", "toLowercase"])
            verify(action(group, name).enabled, name)
    }

    function test_centredActionTogglesBack() {
        openScene(plainScene)
        scene.elementAt(0).alignment = Qt.AlignHCenter
        placeCursor(0, 3)
        const center = action(ActionHub.markupTools, "alignCenter")
        verify(center.checked)
        center.trigger()
        compare(scene.elementAt(0).alignment, 0)
        verify(!center.checked)
        center.trigger()
        compare(scene.elementAt(0).alignment, Qt.AlignHCenter)
        verify(center.checked)
    }

    function test_alignmentOverMixedSelection() {
        openScene(plainScene)
        selectParagraphs(0, 2)
        action(ActionHub.markupTools, "alignCenter").trigger()
        compare(scene.elementAt(0).alignment, Qt.AlignHCenter)
        compare(scene.elementAt(1).alignment, 0)
        compare(scene.elementAt(2).alignment, 0)
    }

    function test_clearFormatting() {
        openScene(plainScene)
        scene.elementAt(0).alignment = Qt.AlignRight
        selectParagraphs(0, 1)
        const start = editor.selectionStart
        const end = editor.selectionEnd
        const format = ActionHub.markupTools.find("bold")
        action(ActionHub.markupTools, "bold").trigger()
        tryVerify(() => editor.binder.textFormat.bold, 30000)
        editor.binder.textFormat.textColor = "red"
        editor.binder.textFormat.link = "https://example.invalid/"
        tryVerify(() => editor.binder.textFormat.link !== "", 30000)
        verify(format.checked)

        action(ActionHub.markupTools, "clear").trigger()
        compare(scene.elementAt(0).alignment, 0, "the alignment of selected paragraphs is reset")
        editor.select(start, end)
        tryVerify(() => !editor.binder.textFormat.bold && !editor.binder.textFormat.hasTextColor
                  && editor.binder.textFormat.link === "", 30000)
        verify(!format.checked)
    }

    function test_upperCase_data() {
        return [
            { tag: "word at cursor", select: false, expected: ["Ravi WALKS in.", "RAVI", "Hello there.", "He sits down."] },
            { tag: "selection over two paragraphs", select: true, expected: ["Ravi walks in.", "RAVI", "HEllo there.", "He sits down."] }
        ]
    }

    function test_upperCase(data) {
        openScene(plainScene)
        if (data.select) {
            editor.select(editor.cursorAt(1, 1), editor.cursorAt(2, 2))
            tryCompare(editor.binder, "selectedBlockCount", 2, 30000)
        } else {
            placeCursor(0, 7)
        }
        const start = editor.selectionStart
        const end = editor.selectionEnd
        keySequence("Shift+F3")
        tryVerify(() => {
            let texts = []
            for (let i = 0; i < scene.elementCount; ++i)
                texts.push(scene.elementAt(i).text)
            return JSON.stringify(texts) === JSON.stringify(data.expected)
        }, 30000)
        if (data.select)
            tryVerify(() => editor.selectionStart === start && editor.selectionEnd === end, 30000,
                      "the selection returns after the change")
    }

    function test_lowerCaseShortcutConflicts() {
        const holder = ActionManager.findActionForShortcut("Ctrl+Shift+F3")
        verify(holder)
        compare(holder.text, "ab")
        compare(ActionManager.findActionForShortcut("Shift+Ctrl+F3"), null)
    }

    function test_colorsPopup() {
        openScene(plainScene)
        placeCursor(0, 2)
        const colors = action(ActionHub.markupTools, "colors")
        verify(!colors.down)
        colors.trigger(toolButton)
        tryVerify(() => colors.popup !== null && colors.popup.opened, 30000)
        verify(colors.down)
        const first = colors.popup
        colors.trigger(toolButton)
        tryVerify(() => colors.popup !== null && colors.popup !== first && colors.popup.opened, 30000)
        compare(colors.popup.y, toolButton.height, "it opens under the button")
        colors.popup.close()
        tryCompare(colors, "down", false, 30000)
        compare(colors.popup, null)
    }

    Component {
        id: colorsButtonComponent

        ActionToolButton {
            x: 300
            y: 200
            // As on a desktop: the offscreen platform asks for no hover effects.
            hoverEnabled: true
            action: ActionHub.markupTools.find("colors")
        }
    }

    // The button's tip shows while the pointer rests on it, but not over the popup its click
    // opened under it; it comes back once the popup has closed.
    function test_colorsTipLeavesThePopup() {
        // Hover reaches shown items only.
        markupTest.visible = true
        openScene(plainScene)
        placeCursor(0, 2)
        const colors = action(ActionHub.markupTools, "colors")
        const button = createTemporaryObject(colorsButtonComponent, markupTest)
        tryVerify(() => button.enabled, 30000)
        const tip = Array.from(button.data).find(child => child.objectName === "actionToolTip")
        verify(tip, "the button has a tip")
        mouseMove(button, button.width / 2, button.height / 2)
        tryVerify(() => tip.visible, 30000, "the tip shows")
        mouseClick(button)
        tryVerify(() => colors.popup !== null && colors.popup.opened, 30000)
        verify(button.hovered)
        verify(!tip.visible, "no tip over the popup")
        colors.popup.close()
        tryCompare(colors, "down", false, 30000)
        tryVerify(() => tip.visible, 30000, "the tip is back")
        mouseMove(markupTest, 10, 10)
    }

    function test_colorsPopupSetsTheColours_data() {
        return [
            { tag: "text colour", palette: "textColorPalette", property: "textColor" },
            { tag: "background colour", palette: "backgroundColorPalette", property: "backgroundColor" }
        ]
    }

    // A click on a cell writes the colour to the format and the popup stays; the no-colour
    // cell takes it away again.
    function test_colorsPopupSetsTheColours(data) {
        failOnWarning(/is not a function/)
        openScene(plainScene)
        placeCursor(0, 2)
        const format = ActionHub.binder.textFormat
        const colors = action(ActionHub.markupTools, "colors")
        colors.trigger(toolButton)
        tryVerify(() => colors.popup !== null && colors.popup.opened, 30000)
        const palette = findChild(colors.popup.contentItem, data.palette)
        verify(palette !== null, data.palette)
        waitForRendering(palette, 30000)
        let red = null
        for (let i = 0; i < palette.children.length; ++i) {
            const child = palette.children[i]
            if (child.modelData !== undefined && Qt.colorEqual(child.modelData, "#e60000"))
                red = child
        }
        verify(red !== null)
        mouseClick(red)
        tryVerify(() => Qt.colorEqual(format[data.property], "#e60000"), 30000)
        verify(colors.popup.opened)
        mouseClick(findChild(palette, "noColorCell"))
        tryVerify(() => Qt.colorEqual(format[data.property], "transparent"), 30000)
    }
}
