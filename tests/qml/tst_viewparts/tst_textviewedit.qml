import QtQuick
import QtTest
import Quelda.App

TestCase {
    id: testCase

    name: "TextViewEdit"
    when: windowShown
    // Hidden items load no content and take no input.
    visible: true
    width: 600
    height: 400

    Component {
        id: viewEditComponent

        TextViewEdit {
            width: 400
            height: 200
        }
    }

    Component {
        id: spyComponent

        SignalSpy { }
    }

    Component {
        id: engineComponent

        SearchEngine { }
    }

    function spyOn(target, signalName) {
        return createTemporaryObject(spyComponent, testCase, { target: target, signalName: signalName })
    }

    function typeText(text) {
        for (const character of text)
            keyClick(character)
    }

    function findChild(item, predicate) {
        if (!item)
            return null
        if (predicate(item))
            return item
        for (let i = 0; i < item.children.length; i++) {
            const found = findChild(item.children[i], predicate)
            if (found)
                return found
        }
        return null
    }

    // The popup's list lives in the window's overlay, not among the editor's children.
    function suggestionList(view) {
        const data = view.item.data
        for (let i = 0; i < data.length; i++) {
            if (data[i].objectName === "suggestionPopup")
                return data[i].contentItem
        }
        return null
    }

    function startEditing(properties) {
        const view = createTemporaryObject(viewEditComponent, testCase, properties)
        verify(!view.item.editorKind)
        view.readOnly = false
        verify(view.item.editorKind)
        tryVerify(() => view.item.activeFocus, 30000)
        return view
    }

    function test_viewerAndEditorSwap() {
        const view = startEditing({ text: "Old synopsis" })
        compare(view.item.selectedText, "Old synopsis")
        const edits = spyOn(view, "textChangedDuringEdit")
        const finished = spyOn(view, "editingFinished")
        keyClick("N")
        compare(edits.count, 1)
        compare(edits.signalArguments[0][0], "N")
        keyClick(Qt.Key_Return)
        compare(finished.count, 1)
        compare(view.text, "N")
        verify(view.item.editorKind)
        view.readOnly = true
        compare(finished.count, 2)
        compare(view.text, "N")
        verify(!view.item.editorKind)
        compare(view.item.text, "N")
    }

    // Turning the view read-only in the middle of an edit, suggestions showing, hands the
    // typed text over before the editor goes.
    function test_readOnlyKeepsTheTypedText() {
        failOnWarning(/TypeError|Cannot read property/)
        const view = startEditing({ text: "Before", completionStrings: ["AFTERNOON"] })
        const finished = spyOn(view, "editingFinished")
        typeText("aft")
        const popup = suggestionList(view)
        tryVerify(() => popup !== null && popup.count === 1, 30000)
        view.readOnly = true
        verify(!view.item.editorKind)
        compare(view.text, "aft")
        compare(view.item.text, "aft")
        compare(finished.count, 1)
    }

    // Typing in another language shows what the word becomes, in the editor's font.
    function test_transliterationShowsItsSuggestions() {
        const font = Qt.font({ family: Runtime.idealFontMetrics.font.family, pointSize: 17 })
        const view = startEditing({ text: "", font: font })
        Runtime.language.setActiveCode(QtLocale.Hindi)
        try {
            verify(Runtime.language.activeTransliterationIsInApp)
            keyClick(Qt.Key_K)
            const transliterator = view.item.LanguageTransliterator
            verify(transliterator.popup !== null)
            tryCompare(transliterator.popup, "visible", true, 30000)
            compare(transliterator.popup.editorFont.pointSize, 17)
            compare(transliterator.popup.editorFont.family, font.family)
            compare(transliterator.popup.suggestions, transliterator.suggestions)
        } finally {
            Runtime.language.setActiveCode(QtLocale.English)
        }
    }

    function test_escapeKeepsTheTypedText() {
        const view = startEditing({ text: "Before" })
        const finished = spyOn(view, "editingFinished")
        typeText("After")
        keyClick(Qt.Key_Escape)
        compare(finished.count, 1)
        compare(view.text, "After")
    }

    function test_completionTakesTheWholeText() {
        const view = startEditing({ text: "", completionStrings: ["INT. HOUSE", "INT. GARAGE"] })
        const edits = spyOn(view, "textChangedDuringEdit")
        const finished = spyOn(view, "editingFinished")
        typeText("int. g")
        const popup = suggestionList(view)
        tryVerify(() => popup !== null && popup.count === 1, 30000)
        compare(popup.currentIndex, 0)
        const typed = edits.count
        keyClick(Qt.Key_Return)
        tryCompare(view.item, "text", "INT. GARAGE", 30000)
        compare(view.item.cursorPosition, 11)
        tryCompare(popup, "count", 0, 30000)
        compare(edits.count, typed)
        compare(finished.count, 0)
        keyClick(Qt.Key_Backspace)
        tryCompare(popup, "count", 1, 30000)
        compare(popup.currentIndex, 0)
    }

    function test_suggestionRowsFollowTheEditor() {
        const font = Qt.font({ family: Runtime.idealFontMetrics.font.family, pointSize: 19 })
        const view = startEditing({ text: "", font: font, completionStrings: ["INT. HOUSE", "INT. HOTEL"] })
        typeText("int. ho")
        const list = suggestionList(view)
        tryVerify(() => list !== null && list.count === 2, 30000)
        tryVerify(() => list.itemAtIndex(1) !== null, 30000)
        for (let i = 0; i < 2; ++i) {
            const row = list.itemAtIndex(i)
            compare(row.font.pointSize, 19)
            compare(row.font.family, font.family)
            compare(row.width, list.width - 1)
            compare(row.color, i === list.currentIndex ? Runtime.colors.primary.highlight.text
                                                       : Runtime.colors.primary.c10.text)
        }
        verify(list.currentIndex >= 0)
    }

    function test_textEqualToAStringOffersNothing() {
        const view = startEditing({ text: "", completionStrings: ["INT. HOUSE", "INT. GARAGE"] })
        const finished = spyOn(view, "editingFinished")
        typeText("int. house")
        const popup = suggestionList(view)
        compare(popup.count, 0)
        keyClick(Qt.Key_Return)
        compare(finished.count, 1)
        compare(view.text, "int. house")
    }

    function test_shiftReturnAddsALineAtTheEnd() {
        const view = startEditing({ text: "Hello world" })
        const finished = spyOn(view, "editingFinished")
        const edits = spyOn(view, "textChangedDuringEdit")
        view.item.cursorPosition = 5
        keyClick(Qt.Key_Return, Qt.ShiftModifier)
        compare(finished.count, 0)
        compare(edits.count, 0)
        verify(view.item.text.startsWith("Hello world"))
        verify(view.item.lineCount > 1)
        verify(view.item.text.length > "Hello world".length)
    }

    function test_highlightThroughASearchEngine() {
        const engine = createTemporaryObject(engineComponent, testCase)
        const view = createTemporaryObject(viewEditComponent, testCase, {
            text: "Tom & <Jerry>\nchase Tom", searchEngine: engine, searchSequenceNumber: 0 })
        const requests = spyOn(view, "highlightRequest")
        engine.searchString = "Tom"
        tryCompare(engine, "searchResultCount", 2, 30000)
        // The engine moves through its results; the second is the viewer's second match.
        for (let i = 0; i < 3 && engine.currentSearchResultIndex !== 1; i++)
            engine.nextSearchResult()
        compare(engine.currentSearchResultIndex, 1)
        verify(requests.count > 0)
        const shown = view.item.text
        // What the user typed shows as typed around the match.
        verify(shown.indexOf("Tom &amp; &lt;Jerry&gt;<br>chase <span") === 0, shown)
        verify(shown.endsWith(">Tom</span>"), shown)
        compare(view.item.textFormat, Text.RichText)
        engine.clearSearch()
        tryCompare(view.item, "textFormat", Text.PlainText, 30000)
        compare(view.item.text, view.text)
    }

    function test_invisibleLoadsNothing() {
        const view = createTemporaryObject(viewEditComponent, testCase, { text: "Width", visible: false })
        compare(view.item, null)
        compare(view.hasFocus, false)
        const metrics = Qt.createQmlObject("import QtQuick; FontMetrics { }", view)
        metrics.font = view.font
        fuzzyCompare(view.contentWidth, metrics.advanceWidth("Width"), 0.01)
    }
}
