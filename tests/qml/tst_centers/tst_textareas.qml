import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App

TestCase {
    id: testCase

    readonly property string longText: {
        let lines = []
        for (let i = 0; i < 60; ++i)
            lines.push("Line " + i)
        return lines.join("\n")
    }

    name: "TextAreas"
    when: windowShown
    // Mouse clicks reach only shown items.
    visible: true
    width: 900
    height: 700

    function spellCheckerOf(area) {
        return area.SyntaxHighlighter.findDelegate("SpellCheckSyntaxHighlighterDelegate")
    }

    function test_flickableFollowsTheCursor_data() {
        return [
            { tag: "one line below the view", from: 0, line: 10 },
            { tag: "far down", from: 0, line: 45 },
            { tag: "the last line stops at the end", from: 0, line: 59 },
            { tag: "above the view", from: 59, line: 20 },
            { tag: "back to the start", from: 30, line: 0 }
        ]
    }

    function test_flickableFollowsTheCursor(data) {
        flickable.text = testCase.longText
        const area = flickable.textArea
        area.cursorPosition = testCase.longText.indexOf("Line " + data.from + "\n")
        const position = data.line === 59 ? testCase.longText.length
                                          : testCase.longText.indexOf("Line " + data.line + "\n")
        const before = flickable.contentY
        area.cursorPosition = position
        const r = area.cursorRectangle
        const top = r.y - 4
        const bottom = r.y + r.height + 4
        let expected = before
        if (top < before)
            expected = Math.max(0, top)
        else if (bottom > before + flickable.height)
            expected = Math.min(bottom - flickable.height, area.height - flickable.height)
        compare(flickable.contentY, expected)
        verify(flickable.contentY >= 0)
        verify(flickable.contentY <= area.height - flickable.height)
        verify(r.y >= flickable.contentY && r.y + r.height <= flickable.contentY + flickable.height)
    }

    function test_flickableNarrowsForTheScrollBar() {
        flickable.text = "Short"
        verify(!flickable.scrollBarRequired)
        compare(flickable.textArea.width, flickable.width)
        compare(flickable.textArea.height, flickable.height - 10)
        flickable.text = testCase.longText
        verify(flickable.scrollBarRequired)
        compare(flickable.textArea.width, flickable.width - 20)
    }

    function test_initialTextAppliedOnce() {
        const area = areaComponent.createObject(testCase, { initialText: "First words" })
        compare(area.text, "")
        tryCompare(area, "text", "First words", 30000)
        area.initialText = "Second words"
        wait(0)
        compare(area.text, "First words")
        area.destroy()
    }

    function test_spellingMenuReplacesTheWord() {
        const area = areaComponent.createObject(testCase, { initialText: "The scne begins" })
        tryCompare(area, "text", "The scne begins", 30000)
        const checker = testCase.spellCheckerOf(area)
        verify(checker !== null)
        area.forceActiveFocus()
        // The word at the cursor is judged again whenever the cursor moves.
        tryVerify(() => {
            area.cursorPosition = area.cursorPosition === 6 ? 5 : 6
            return checker.wordUnderCursorIsMisspelled
        }, 30000)
        verify(checker.spellingSuggestionsForWordUnderCursor.indexOf("scene") >= 0)

        area.cursorPosition = 0
        const rect = area.positionToRectangle(6)
        mouseClick(area, rect.x + 1, rect.y + rect.height / 2, Qt.RightButton)
        const menu = findChild(area, "spellingMenu")
        tryVerify(() => menu.item !== null && menu.item.opened, 30000)
        let suggestion = null
        for (let i = 0; i < menu.item.count; ++i) {
            if (menu.item.itemAt(i).text === "scene")
                suggestion = menu.item.itemAt(i)
        }
        verify(suggestion !== null)
        suggestion.clicked()
        tryCompare(area, "text", "The scene begins", 30000)
        verify(area.activeFocus)
        area.destroy()
    }

    function test_selectionOpensTheEditMenu() {
        const area = areaComponent.createObject(testCase, { initialText: "The scne begins" })
        tryCompare(area, "text", "The scne begins", 30000)
        area.forceActiveFocus()
        area.select(4, 8)
        const rect = area.positionToRectangle(6)
        mouseClick(area, rect.x + 1, rect.y + rect.height / 2, Qt.RightButton)
        const menu = findChild(area, "editMenu")
        tryCompare(menu, "opened", true, 30000)
        compare(area.selectedText, "scne")
        verify(menu.itemAt(0).enabled)
        menu.close()
        area.destroy()
    }

    function test_spellingMenuSignalOrder() {
        events.list = []
        spelling.spellingSuggestions = ["one", "two"]
        spelling.popup()
        tryVerify(() => spelling.item !== null && spelling.item.opened, 30000)
        compare(spelling.item.count, 5)
        spelling.item.itemAt(1).clicked()
        tryCompare(events, "list", ["show", "hide", "replace:two"], 30000)

        events.list = []
        spelling.spellingSuggestions = []
        spelling.popup()
        tryVerify(() => spelling.item !== null && spelling.item.opened, 30000)
        compare(spelling.item.count, 3)
        spelling.item.itemAt(1).clicked()
        tryCompare(events, "list", ["show", "hide", "dictionary"], 30000)

        events.list = []
        spelling.popup()
        tryVerify(() => spelling.item !== null && spelling.item.opened, 30000)
        spelling.item.itemAt(2).clicked()
        tryCompare(events, "list", ["show", "hide", "ignore"], 30000)

        events.list = []
        spelling.popup()
        tryVerify(() => spelling.item !== null && spelling.item.opened, 30000)
        spelling.close()
        tryCompare(events, "list", ["show", "hide"], 30000)
        wait(0)
        compare(events.list, ["show", "hide"])
    }

    function test_highlighterDelegatesFollowTheirArea_data() {
        return [
            { tag: "scrollable area", flickable: true,
              delegates: ["LanguageFontSyntaxHighlighterDelegate", "HeadingFontSyntaxHighlighterDelegate",
                          "SpellCheckSyntaxHighlighterDelegate"] },
            { tag: "plain input", flickable: false,
              delegates: ["LanguageFontSyntaxHighlighterDelegate", "SpellCheckSyntaxHighlighterDelegate"] }
        ]
    }

    function test_highlighterDelegatesFollowTheirArea(data) {
        const owner = data.flickable ? createTemporaryObject(flickableComponent, testCase)
                                     : createTemporaryObject(areaComponent, testCase, { initialText: "" })
        const area = data.flickable ? owner.textArea : owner
        const highlighter = area.SyntaxHighlighter
        compare(highlighter.delegateCount, data.delegates.length)
        for (let i = 0; i < data.delegates.length; ++i)
            compare(highlighter.delegateAt(i), highlighter.findDelegate(data.delegates[i]))
        compare(highlighter.textDocument, area.textDocument)

        const checker = testCase.spellCheckerOf(area)
        owner.spellCheckEnabled = true
        verify(checker.enabled)
        owner.spellCheckEnabled = false
        verify(!checker.enabled)
        area.text = "one two"
        area.cursorPosition = 5
        compare(checker.cursorPosition, 5)
        if (data.flickable) {
            const heading = highlighter.findDelegate("HeadingFontSyntaxHighlighterDelegate")
            owner.enforceHeadingFontSize = true
            verify(heading.enabled)
            owner.enforceHeadingFontSize = false
            verify(!heading.enabled)
        }
    }

    function test_undoServesTheFocusedArea() {
        let undo = ActionHub.editOptions.find("undo")
        if (!undo)
            undo = undoAction.createObject(testCase)
        const area = areaComponent.createObject(testCase, { initialText: "", undoRedoEnabled: true })
        // The initial text arrives one turn after creation.
        wait(0)
        const spy = createTemporaryObject(spyComponent, testCase, { target: area, signalName: "textEdited" })
        area.forceActiveFocus()
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_B)
        compare(area.text, "ab")
        verify(spy.count >= 1)
        spy.clear()
        undo.trigger()
        compare(area.text, "")
        compare(spy.count, 1)
        area.destroy()
    }

    FlickableTextArea {
        id: flickable

        x: 10
        y: 10
        width: 300
        height: 120
        spellCheckEnabled: false
    }

    SpellingSuggestionsMenu {
        id: spelling

        onMenuAboutToShow: events.list = events.list.concat(["show"])
        onMenuAboutToHide: events.list = events.list.concat(["hide"])
        onReplaceRequest: (suggestion) => events.list = events.list.concat(["replace:" + suggestion])
        onAddToDictionaryRequest: events.list = events.list.concat(["dictionary"])
        onAddToIgnoreListRequest: events.list = events.list.concat(["ignore"])
    }

    QtObject {
        id: events

        property var list: []
    }

    Component {
        id: areaComponent

        TextAreaInput {
            spellCheckEnabled: true
            x: 350
            y: 10
            width: 400
            height: 100
        }
    }

    Component {
        id: flickableComponent

        FlickableTextArea {
            x: 350
            y: 150
            width: 300
            height: 120
        }
    }

    Component {
        id: spyComponent

        SignalSpy { }
    }

    Component {
        id: undoAction

        Action {
            objectName: "undo"
            text: "Undo"
            ActionManager.target: ActionHub.editOptions
        }
    }
}
