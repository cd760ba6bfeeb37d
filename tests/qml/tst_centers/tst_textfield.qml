import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App

TestCase {
    id: testCase

    name: "QelTextField"
    when: windowShown
    width: 800
    height: 600

    function init() {
        field.text = ""
        field.completionStrings = []
        field.completionFilterMode = CompletionModel.StartsWithPrefix
        field.completionIgnoreSuffixAfter = ""
        field.completionAcceptsEnglishStringsOnly = true
        field.maxCompletionItems = 7
        field.minimumCompletionPrefixLength = 1
        field.includeSuggestion = (suggestion) => suggestion
        field.tabItem = null
        completeSpy.clear()
        returnSpy.clear()
        escapes.count = 0
    }

    function rows() {
        const model = findChild(field, "completionModel")
        const list = []
        for (let row = 0; row < model.rowCount(); ++row)
            list.push(model.data(model.index(row, 0), 0))
        return list
    }

    function typeText(text) {
        for (const letter of text)
            keyClick(letter)
    }

    // An action of the hub's editing group, made here while that group does not have it.
    function ensureEditAction(name, shortcut) {
        let action = ActionHub.editOptions.find(name)
        if (!action) {
            action = editAction.createObject(testCase, { objectName: name, text: name, shortcut: shortcut })
            tryVerify(() => ActionHub.editOptions.find(name) !== null, 30000)
        }
        return action
    }

    function test_completionRows_data() {
        const names = ["Alpha", "alphabet", "Beta", "Alpine"]
        return [
            { tag: "starts with, any case, caller's order", strings: names, text: "AL",
              expected: ["Alpha", "alphabet", "Alpine"], current: 0 },
            { tag: "contains", strings: names, text: "ph", mode: CompletionModel.ContainsPrefix,
              expected: ["Alpha", "alphabet"], current: 0 },
            { tag: "suffix marker hides the rest", strings: ["RAM %north", "SITA %south"], text: "nor",
              mode: CompletionModel.ContainsPrefix, marker: " %", expected: [], current: -1 },
            { tag: "suffix marker keeps the start", strings: ["RAM %north", "SITA %south"], text: "ta",
              mode: CompletionModel.ContainsPrefix, marker: " %", expected: ["SITA %south"], current: 0 },
            { tag: "English only", strings: ["Ravi", "रवि", "Rani"], text: "r",
              expected: ["Ravi", "Rani"], current: 0 },
            { tag: "every script when asked", strings: ["Ravi", "रवि"], text: "र", englishOnly: false,
              expected: ["रवि"], current: 0 },
            { tag: "duplicates once", strings: ["Day", "Dawn", "Day"], text: "da",
              expected: ["Day", "Dawn"], current: 0 },
            { tag: "limit", strings: names, text: "a", limit: 2, expected: ["Alpha", "alphabet"], current: 0 },
            { tag: "no limit", strings: names, text: "a", limit: -1,
              expected: ["Alpha", "alphabet", "Alpine"], current: 0 },
            { tag: "a whole candidate lists nothing", strings: names, text: "ALPHA", expected: [], current: -1 },
            { tag: "below the prefix length", strings: names, text: "a", minimum: 2, expected: [], current: -1 },
            { tag: "prefix length 0 lists all without a current row", strings: names, text: "", minimum: 0,
              expected: names, current: -1 }
        ]
    }

    function test_completionRows(data) {
        field.forceActiveFocus()
        field.completionStrings = data.strings
        if (data.mode !== undefined)
            field.completionFilterMode = data.mode
        if (data.marker !== undefined)
            field.completionIgnoreSuffixAfter = data.marker
        if (data.englishOnly !== undefined)
            field.completionAcceptsEnglishStringsOnly = data.englishOnly
        if (data.limit !== undefined)
            field.maxCompletionItems = data.limit
        if (data.minimum !== undefined)
            field.minimumCompletionPrefixLength = data.minimum
        field.text = data.text
        compare(testCase.rows(), data.expected)
        compare(field.completionRow, data.current)
        compare(field.completionHasSuggestions, data.expected.length > 0)
    }

    // The popup's list of completions, found by the model it shows.
    function completionList() {
        const model = findChild(field, "completionModel")
        for (let i = 0; i < field.data.length; i++) {
            const content = field.data[i].contentItem
            if (content && content.model === model)
                return content
        }
        return null
    }

    // The row that Return or Tab takes is marked in the open list.
    function test_currentCompletionIsHighlighted() {
        failOnWarning(/Component is not ready/)
        field.completionStrings = ["Tomato", "Tomcat"]
        field.forceActiveFocus()
        testCase.typeText("to")
        const list = completionList()
        verify(list !== null)
        tryVerify(() => list.visible && list.count === 2, 30000)
        tryVerify(() => list.highlightItem !== null && list.currentItem !== null, 30000)
        compare(list.highlightItem.y, list.currentItem.y)
        tryVerify(() => field.completionShown, 30000)
        keyClick(Qt.Key_Down)
        compare(list.currentIndex, 1)
        tryCompare(list.highlightItem, "y", list.currentItem.y, 30000)
        verify(Qt.colorEqual(list.highlightItem.color, Runtime.colors.primary.highlight.background))
        keyClick(Qt.Key_Escape)
    }

    function test_emojiPageHasItsNote_data() {
        return [
            { tag: "emoji offered", include: true, note: "Emojis may not be included in PDF exports." },
            { tag: "emoji refused", include: false, note: "Emojis are not supported in this text area." }
        ]
    }

    function test_emojiPageHasItsNote(data) {
        failOnWarning(/Component is not ready/)
        field.includeEmojiSymbols = data.include
        field.forceActiveFocus()
        keyClick(Qt.Key_F3)
        verify(field.showingSymbols)
        const panel = findChild(field, "symbolsPanel")
        const grid = findChild(panel, "symbolsGrid")
        panel.currentIndex = 2
        tryVerify(() => grid.headerItem !== null && grid.headerItem.height === 35, 30000)
        const label = grid.headerItem.children[0]
        verify(label.visible)
        compare(label.text, data.note)
        panel.currentIndex = 0
        tryCompare(grid.headerItem, "height", 0, 30000)
        // The empty cell closes the popup and inserts nothing.
        panel.symbolClicked("")
        tryCompare(field, "showingSymbols", false, 30000)
        field.includeEmojiSymbols = true
    }

    function test_tabAcceptsCompletionOnce() {
        field.completionStrings = ["Tomato", "Tomcat"]
        field.includeSuggestion = (suggestion) => suggestion.slice(0, 3)
        field.forceActiveFocus()
        testCase.typeText("to")
        compare(testCase.rows(), ["Tomato", "Tomcat"])
        tryVerify(() => field.completionShown, 30000)
        keyClick(Qt.Key_Down)
        compare(field.completionRow, 1)
        keyClick(Qt.Key_Tab)
        compare(field.text, "Tom")
        verify(field.activeFocus)
        compare(completeSpy.count, 1)
        // "Tom" still matches both, yet the list waits for the next edit.
        wait(0)
        compare(testCase.rows(), [])
        keyClick(Qt.Key_C)
        compare(testCase.rows(), ["Tomcat"])
    }

    function test_returnHandsFocusOver() {
        field.tabItem = next
        field.forceActiveFocus()
        testCase.typeText("abc")
        keyClick(Qt.Key_Return)
        verify(next.activeFocus)
        compare(returnSpy.count, 1)
        wait(0)
        // Finished twice (by Return and by losing focus), reported once.
        compare(completeSpy.count, 1)
    }

    function test_returnAcceptingACompletionStays() {
        field.tabItem = next
        field.completionStrings = ["Sunrise"]
        field.forceActiveFocus()
        testCase.typeText("sun")
        tryVerify(() => field.completionShown, 30000)
        keyClick(Qt.Key_Return)
        compare(field.text, "Sunrise")
        verify(field.activeFocus)
        compare(returnSpy.count, 0)
        compare(completeSpy.count, 1)
    }

    function test_escapeClosesTheListFirst() {
        field.completionStrings = ["Sunrise", "Sunset"]
        field.forceActiveFocus()
        testCase.typeText("sun")
        verify(field.completionHasSuggestions)
        tryVerify(() => field.completionShown, 30000)
        keyClick(Qt.Key_Escape)
        verify(!field.completionHasSuggestions)
        compare(field.text, "sun")
        compare(escapes.count, 0)
        keyClick(Qt.Key_Escape)
        compare(escapes.count, 1)
    }

    function test_undoServedOnlyWithFocus() {
        const undo = testCase.ensureEditAction("undo", "Ctrl+Z")
        field.undoRedoEnabled = true
        field.forceActiveFocus()
        testCase.typeText("abc")
        compare(field.text, "abc")
        next.forceActiveFocus()
        undo.trigger()
        compare(field.text, "abc")
        field.forceActiveFocus()
        undo.trigger()
        verify(field.text !== "abc")
        field.undoRedoEnabled = false
    }

    function test_menuTexts() {
        const cut = testCase.ensureEditAction("cut", "Ctrl+X")
        const copy = testCase.ensureEditAction("copy", "Ctrl+C")
        const paste = testCase.ensureEditAction("paste", "Ctrl+V")
        // The menu is made as the field first takes the focus.
        field.forceActiveFocus()
        const menu = field.contextMenu
        verify(menu)
        compare(menu.itemAt(0).text, "Cut\t" + Gui.portableShortcut(cut.shortcut))
        compare(menu.itemAt(1).text, "Copy\t" + Gui.portableShortcut(copy.shortcut))
        compare(menu.itemAt(2).text, "Paste\t" + Gui.portableShortcut(paste.shortcut))
        field.text = "words"
        field.deselect()
        verify(!menu.itemAt(0).enabled)
        verify(!menu.itemAt(1).enabled)
        verify(menu.itemAt(2).enabled)
        field.selectAll()
        verify(menu.itemAt(0).enabled)
    }

    function test_symbolInsertion_data() {
        return [
            { tag: "accented letter", symbol: "\u00e9", length: 1 },
            { tag: "emoji", symbol: "\ud83d\ude01", length: 2 }
        ]
    }

    // The cursor goes after the symbol at once, and text typed right away follows it.
    function test_symbolInsertion(data) {
        field.text = "Hello world"
        field.forceActiveFocus()
        field.cursorPosition = 5
        keyClick(Qt.Key_F3)
        verify(field.showingSymbols)
        const panel = findChild(field, "symbolsPanel")
        verify(panel !== null)
        panel.symbolClicked(data.symbol)
        tryCompare(field, "showingSymbols", false, 30000)
        compare(field.text, "Hello" + data.symbol + " world")
        compare(field.cursorPosition, 5 + data.length)
        keyClick(Qt.Key_X)
        compare(field.text, "Hello" + data.symbol + "x world")
        wait(Runtime.stdAnimationDuration * 2)
        compare(field.cursorPosition, 6 + data.length)
    }

    function test_readOnlyIgnoresF3() {
        field.readOnly = true
        field.forceActiveFocus()
        keyClick(Qt.Key_F3)
        verify(!field.showingSymbols)
        field.readOnly = false
    }

    Item {
        id: escapes

        property int count: 0

        width: testCase.width
        height: testCase.height
        Keys.onEscapePressed: escapes.count++

        QelTextField {
            id: field

            x: 20
            y: 40
            width: 300
        }

        QelTextField {
            id: next

            x: 20
            y: 200
            width: 300
        }
    }

    SignalSpy {
        id: completeSpy

        target: field
        signalName: "editingComplete"
    }

    SignalSpy {
        id: returnSpy

        target: field
        signalName: "returnPressed"
    }

    Component {
        id: editAction

        // Joins once its object name is set, so that lookups by name find it.
        Action {
            id: _editAction

            Component.onCompleted: ActionHub.editOptions.add(_editAction)
        }
    }
}
