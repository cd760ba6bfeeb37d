import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import QueldaEditorTest
import "../tst_helpers/finding.js" as Find

// The commands of a scene's text: clipboard, split and join, page keys, links,
// transliteration, the scene search and the right-click menus. Each change is done, undone
// and redone as one step.
TestCase {
    id: testCase

    name: "SceneContentCommands"
    when: windowShown
    visible: true
    width: 900
    height: 800

    readonly property string screenplayPath: Url.toPath(Qt.resolvedUrl("../../data/screenplays/brick-and-steel.fountain"))
    property var list: null

    // Each command is undone on the active stack, as in the program.
    UndoStack {
        isActive: true
    }

    Component {
        id: listComponent

        ScreenplayElementListView {
            width: 700
            height: 600
            pageMargins: Runtime.margins(120, 0, 80, 0)
            readOnly: false
            showSceneComments: false
            zoomLevel: 1
            spaceAvailableOnTheLeft: 0
            spaceAvailableOnTheRight: 0
            screenplayAdapter: Runtime.screenplayAdapter
        }
    }

    function initTestCase() {
        testCase.Window.window.AppWindow.closeButtonVisible = true
        ActionHub.init(testCase)
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active, 30000)
    }

    function init() {
        ActionHub.editOptions.find("focusCursorPosition").set(-1, -2)
        verify(Quelda.document.openOrImport(screenplayPath))
        tryCompare(Runtime.screenplayAdapter, "screenplay", Quelda.document.screenplay, 30000)
        list = createTemporaryObject(listComponent, testCase)
        verify(list)
        tryVerify(() => list.count === list.screenplayAdapter.elementCount && list.contentHeight > 0, 30000)
    }

    function cleanup() {
        // Gone, not only asked to go: a list still alive when the last test ends is torn down
        // with the engine, and the shortcut fields of its menus then read null runtime objects.
        if (list) {
            let gone = false
            list.Component.destruction.connect(() => gone = true)
            list.destroy()
            tryVerify(() => gone, 30000, "the list is destroyed")
        }
        list = null
        while (Runtime.dialogs.objectCount > 0) {
            const dialog = Runtime.dialogs.objectAt(0)
            dialog.close()
            tryVerify(() => Runtime.dialogs.objectCount === 0 || Runtime.dialogs.objectAt(0) !== dialog, 30000)
        }
        Runtime.language.setActiveCode(QtLocale.English)
    }

    function cleanupTestCase() {
        Quelda.document.reset()
    }

    function rowAt(index) {
        list.positionViewAtIndex(index, ListView.Beginning)
        tryVerify(() => list.itemAtIndex(index) && list.itemAtIndex(index).item, 30000)
        return list.itemAtIndex(index).item
    }

    function textAreaAt(index) {
        return Find.child(rowAt(index), "sceneTextArea")
    }

    function focusAt(index, position) {
        const row = rowAt(index)
        row.focusIn(position)
        const area = Find.child(row, "sceneTextArea")
        tryVerify(() => area.activeFocus, 30000)
        tryCompare(list.screenplayAdapter, "currentIndex", index, 30000)
        tryVerify(() => ActionHub.binder && ActionHub.binder.textArea === area, 30000)
        // An editor focused before its document is built finds its paragraph only when the
        // cursor moves.
        const wanted = area.cursorPosition
        area.cursorPosition = wanted > 0 ? wanted - 1 : Math.min(1, area.length)
        area.cursorPosition = wanted
        tryVerify(() => ActionHub.binder.currentElement !== null, 30000)
        return area
    }

    // The scene's paragraphs as "type:text" lines.
    function paragraphs(scene) {
        const lines = []
        for (let i = 0; i < scene.elementCount; ++i)
            lines.push(scene.elementAt(i).type + ":" + scene.elementAt(i).text)
        return lines
    }

    // The start of paragraph n in the scene's text.
    function paragraphStart(area, n) {
        const blocks = area.text.split("\n")
        let position = 0
        for (let i = 0; i < n; ++i)
            position += blocks[i].length + 1
        return position
    }

    function trigger(group, name) {
        const action = group.find(name)
        verify(action.enabled, name + " enabled")
        action.trigger()
    }

    // Undoes and redoes the last step, checking the scene each time.
    function checkUndoRedo(scene, before, after, stepName) {
        compare(UndoHub.active.undoText, stepName)
        UndoHub.undo()
        tryCompare(testCase, "currentParagraphs", before.join("\n"), 30000, "undone")
        UndoHub.redo()
        tryCompare(testCase, "currentParagraphs", after.join("\n"), 30000, "redone")
    }
    property Scene watchedScene: null
    readonly property string currentParagraphs: watchedScene ? paragraphs(watchedScene).join("\n") : ""

    function test_cutSeveralParagraphs() {
        const area = focusAt(1, 0)
        const scene = rowAt(1).scene
        watchedScene = scene
        const before = paragraphs(scene)
        area.select(5, paragraphStart(area, 2) + 3)
        trigger(ActionHub.editOptions, "cut")
        tryVerify(() => scene.elementCount < before.length, 30000)
        const after = paragraphs(scene)
        const formats = EditorTest.clipboardFormats()
        verify(formats.indexOf("quelda/scene") >= 0, formats)
        verify(formats.indexOf("text/plain") >= 0, formats)
        checkUndoRedo(scene, before, after, "Cut Paragraphs")
    }

    function test_pasteReplacesTheSelection() {
        const area = focusAt(1, 0)
        const scene = rowAt(1).scene
        watchedScene = scene
        area.select(0, paragraphStart(area, 1) - 1)
        trigger(ActionHub.editOptions, "copy")
        const before = paragraphs(scene)
        const copied = scene.elementAt(0).text
        area.select(paragraphStart(area, 1), paragraphStart(area, 2) - 1)
        trigger(ActionHub.editOptions, "paste")
        tryVerify(() => paragraphs(scene).join("\n") !== before.join("\n"), 30000)
        const after = paragraphs(scene)
        verify(after.join("\n").indexOf(copied) !== after.join("\n").lastIndexOf(copied))
        verify(after.indexOf(before[1]) < 0)
        checkUndoRedo(scene, before, after, "Paste Paragraphs Macro")
    }

    // A long text is pasted behind a wait box, as one step, and the editor takes clicks after.
    // (Each pasted paragraph once laid the document out again: this took minutes.)
    function test_longPasteIsOneStep() {
        const area = focusAt(1, 0)
        const scene = rowAt(1).scene
        watchedScene = scene
        const before = paragraphs(scene)
        let text = ""
        // Long lines: some 2,800 paragraphs, within what a scene holds.
        for (let i = 0; text.length < 200 * 1024; ++i)
            text += "line " + i + " of a long text, which a writer pasted from elsewhere.\n\n"
        EditorTest.setClipboardData({ "text/plain": text })
        verify(ActionHub.binder.isPasteLong())
        trigger(ActionHub.editOptions, "paste")
        tryVerify(() => scene.elementCount > before.length + 2500, 60000)
        tryVerify(() => area.activeFocus, 30000)
        openContextMenu(area).close()
        checkUndoRedo(scene, before, paragraphs(scene), "Paste Paragraphs Macro")
        UndoHub.undo()
        tryCompare(testCase, "currentParagraphs", before.join("\n"), 30000, "undone")
    }

    // Scene data the binder cannot read: the text area pastes the plain text instead.
    function test_refusedPasteTakesThePlainText() {
        const area = focusAt(1, 0)
        EditorTest.setClipboardData({ "quelda/scene": "[]", "text/plain": "Plain words" })
        trigger(ActionHub.editOptions, "paste")
        tryVerify(() => rowAt(1).scene.elementAt(0).text.startsWith("Plain words"), 30000)
    }

    // Paragraph 4 of the second scene is the cue "DAN". (A parenthetical cannot open a
    // scene: the scene itself refuses to be split there.)
    function test_split_data() {
        return [
            { tag: "at a paragraph start", paragraph: 4, offset: 0, splits: true },
            { tag: "inside a paragraph", paragraph: 4, offset: 2, splits: false }
        ]
    }

    function test_split(data) {
        const area = focusAt(1, 0)
        const screenplay = Quelda.document.screenplay
        const count = screenplay.elementCount
        const before = paragraphs(screenplay.elementAt(1).scene)
        area.cursorPosition = paragraphStart(area, data.paragraph) + data.offset
        tryCompare(ActionHub.binder, "cursorPosition", area.cursorPosition, 30000)
        if (!data.splits) {
            verify(!textAreaAt(1).parent.canSplitScene)
            return
        }
        compare(ActionHub.binder.currentElement.text, "DAN")
        trigger(ActionHub.editOptions, "splitScene")
        tryCompare(screenplay, "elementCount", count + 1, 30000)
        compare(paragraphs(screenplay.elementAt(1).scene), before.slice(0, data.paragraph))
        compare(paragraphs(screenplay.elementAt(2).scene), before.slice(data.paragraph))
        UndoHub.undo()
        tryCompare(screenplay, "elementCount", count, 30000)
        compare(paragraphs(screenplay.elementAt(1).scene), before)
        UndoHub.redo()
        tryCompare(screenplay, "elementCount", count + 1, 30000)
        compare(paragraphs(screenplay.elementAt(2).scene), before.slice(data.paragraph))
    }

    // Split Scene's shortcut names Enter: the main Return key serves it as well as the keypad's.
    function test_splitByKeys_data() {
        const modifiers = Qt.ControlModifier | Qt.ShiftModifier
        return [
            { tag: "Return", key: Qt.Key_Return, modifiers: modifiers },
            { tag: "keypad Enter", key: Qt.Key_Enter, modifiers: modifiers | Qt.KeypadModifier }
        ]
    }

    function test_splitByKeys(data) {
        const area = focusAt(1, 0)
        const screenplay = Quelda.document.screenplay
        const count = screenplay.elementCount
        const before = paragraphs(screenplay.elementAt(1).scene)
        area.cursorPosition = paragraphStart(area, 4)
        tryCompare(ActionHub.binder, "cursorPosition", area.cursorPosition, 30000)
        tryVerify(() => ActionHub.editOptions.find("splitScene").enabled, 30000)
        keyClick(data.key, data.modifiers)
        tryCompare(screenplay, "elementCount", count + 1, 30000)
        compare(paragraphs(screenplay.elementAt(1).scene), before.slice(0, 4))
        compare(paragraphs(screenplay.elementAt(2).scene), before.slice(4))
    }

    // A click into the text makes no undo step of its own: the break that an undo took away
    // comes back with any of the platform's redo keys typed in the text.
    function test_redoAfterAClickIntoTheText_data() {
        return [
            { tag: "Ctrl+Y", key: Qt.Key_Y, modifiers: Qt.ControlModifier },
            { tag: "Ctrl+Shift+Z", key: Qt.Key_Z, modifiers: Qt.ControlModifier | Qt.ShiftModifier }
        ]
    }

    function test_redoAfterAClickIntoTheText(data) {
        const screenplay = Quelda.document.screenplay
        const count = screenplay.elementCount
        focusAt(0, 0)
        keyClick(Qt.Key_P, Qt.ControlModifier | Qt.ShiftModifier)
        tryCompare(screenplay, "elementCount", count + 1, 30000)
        compare(screenplay.elementAt(1).breakType, Screenplay.Episode)
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        tryCompare(screenplay, "elementCount", count, 30000)

        const area = textAreaAt(2)
        mouseClick(area, area.width / 2, 10)
        tryVerify(() => area.activeFocus, 30000)
        tryCompare(list.screenplayAdapter, "currentIndex", 2, 30000)
        keyClick(data.key, data.modifiers)
        tryCompare(screenplay, "elementCount", count + 1, 30000)
        compare(screenplay.elementAt(1).breakType, Screenplay.Episode)
    }

    // The text area of a row as the list shows it now, without scrolling to it.
    function shownTextArea(index) {
        tryVerify(() => list.itemAtIndex(index) && list.itemAtIndex(index).item, 30000)
        return Find.child(list.itemAtIndex(index).item, "sceneTextArea")
    }

    function cursorInView(area) {
        const rect = area.cursorRectangle
        const y = area.mapToItem(list, rect.x, rect.y).y
        return y >= 0 && y + rect.height <= list.height
    }

    // The writer is back in the scene of the change, its cursor at the change and in view.
    function checkCursorAt(index, position) {
        tryCompare(list.screenplayAdapter, "currentIndex", index, 30000)
        const area = shownTextArea(index)
        tryVerify(() => area.activeFocus, 30000)
        tryCompare(area, "cursorPosition", position, 30000)
        tryVerify(() => cursorInView(area), 30000)
    }

    function test_undoTypingKeepsTheCursor_data() {
        return [
            { tag: "words typed in the text", elsewhere: false },
            { tag: "words typed, then the writer moved on", elsewhere: true },
            { tag: "a paragraph begun", paragraph: true }
        ]
    }

    function test_undoTypingKeepsTheCursor(data) {
        const area = focusAt(1, 0)
        const scene = rowAt(1).scene
        const before = paragraphs(scene)
        const at = data.paragraph ? paragraphStart(area, 1) - 1 : paragraphStart(area, 3) + 4
        area.cursorPosition = at
        tryCompare(ActionHub.binder, "cursorPosition", at, 30000)
        if (data.paragraph)
            keyClick(Qt.Key_Return)
        for (const character of "xyz")
            keyClick(character)
        if (data.elsewhere)
            focusAt(3, 0)
        const typedFrom = data.paragraph ? at + 1 : at
        const typed = paragraphs(scene)
        // The typing is one step, also inside an emphasis (paragraph 3 is in italics).
        UndoHub.undo()
        checkCursorAt(1, typedFrom)
        if (data.paragraph) {
            UndoHub.undo()
            checkCursorAt(1, at)
            compare(paragraphs(scene), before)
            UndoHub.redo()
            checkCursorAt(1, at + 1)
        } else {
            compare(paragraphs(scene), before)
        }
        UndoHub.redo()
        checkCursorAt(1, typedFrom + 3)
        compare(paragraphs(scene), typed)
    }

    // Undoing a split puts the writer where the two parts meet again; redoing it, at the
    // start of the new scene.
    function test_undoSplitKeepsTheCursor() {
        const area = focusAt(1, 0)
        const screenplay = Quelda.document.screenplay
        const count = screenplay.elementCount
        const at = paragraphStart(area, 4)
        area.cursorPosition = at
        tryCompare(ActionHub.binder, "cursorPosition", at, 30000)
        trigger(ActionHub.editOptions, "splitScene")
        tryCompare(screenplay, "elementCount", count + 1, 30000)
        checkCursorAt(2, 0)
        UndoHub.undo()
        tryCompare(screenplay, "elementCount", count, 30000)
        checkCursorAt(1, at)
        UndoHub.redo()
        tryCompare(screenplay, "elementCount", count + 1, 30000)
        checkCursorAt(2, 0)
    }

    // A split asked for while the writer's cursor stood elsewhere is dropped.
    function test_staleSplitDoesNothing() {
        const area = focusAt(1, 0)
        const screenplay = Quelda.document.screenplay
        const count = screenplay.elementCount
        area.cursorPosition = paragraphStart(area, 2)
        tryCompare(ActionHub.binder, "cursorPosition", area.cursorPosition, 30000)
        trigger(ActionHub.editOptions, "splitScene")
        area.cursorPosition = area.cursorPosition + 2
        wait(0)
        wait(0)
        compare(screenplay.elementCount, count)
    }

    // omit: the rows omitted before the cursor is placed; omitLater: those omitted after.
    function test_join_data() {
        return [
            { tag: "second row at 0", row: 1, position: 0, joins: true },
            { tag: "second row inside", row: 1, position: 4, joins: false },
            { tag: "first row", row: 0, position: 0, joins: false },
            { tag: "only an omitted scene above", row: 1, position: 0, omit: [0], joins: false },
            { tag: "scene above omitted meanwhile", row: 1, position: 0, omitLater: [0], joins: false },
            { tag: "omitted scene between", row: 2, position: 0, omit: [1], joins: true }
        ]
    }

    function test_join(data) {
        const screenplay = Quelda.document.screenplay
        for (const row of data.omit || [])
            screenplay.elementAt(row).omitted = true
        const area = focusAt(data.row, data.position)
        for (const row of data.omitLater || [])
            screenplay.elementAt(row).omitted = true
        const count = screenplay.elementCount
        tryCompare(area.parent, "canJoinToPreviousScene", data.joins, 30000)
        verify(area.activeFocus)
        compare(ActionHub.editOptions.find("mergeScene").enabled, data.joins)
        if (!data.joins)
            return
        trigger(ActionHub.editOptions, "mergeScene")
        tryCompare(screenplay, "elementCount", count - 1, 30000)
        UndoHub.undo()
        tryCompare(screenplay, "elementCount", count, 30000)
        UndoHub.redo()
        tryCompare(screenplay, "elementCount", count - 1, 30000)
    }

    function test_pageKeys_data() {
        return [
            { tag: "page up", action: "pageUp", edge: 0, target: 0, targetPosition: "end" },
            { tag: "page down", action: "pageDown", edge: "end", target: 2, targetPosition: 0 }
        ]
    }

    // A short scene: the first press goes to its edge, the second to the next scene.
    function test_pageKeys(data) {
        const area = focusAt(1, 5)
        trigger(ActionHub.editOptions, data.action)
        tryCompare(area, "cursorPosition", data.edge === "end" ? area.length : 0, 30000)
        trigger(ActionHub.editOptions, data.action)
        const target = textAreaAt(data.target)
        tryVerify(() => target.activeFocus, 30000)
        tryCompare(target, "cursorPosition", data.targetPosition === "end" ? target.length : 0, 30000)
    }

    // Answers the open hyperlink dialog.
    function answerLinkDialog(link) {
        tryVerify(() => Runtime.dialogs.objectCount > 0, 30000)
        const dialog = Runtime.dialogs.objectAt(0)
        compare(dialog.title, "Edit Hyperlink")
        dialog.answer(link)
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
    }

    function test_hyperlink() {
        const area = focusAt(0, 2)
        const binder = ActionHub.binder
        // "A gorgeous day." : the word under the cursor is linked.
        trigger(ActionHub.markupTools, "link")
        answerLinkDialog("https://example.org/one")
        area.cursorPosition = 3
        tryCompare(binder, "hyperlinkUnderCursor", "https://example.org/one", 30000)
        compare(binder.hyperlinkUnderCursorStartPosition, 2)
        compare(binder.hyperlinkUnderCursorEndPosition, 10)

        // On a link the whole link takes the new address.
        trigger(ActionHub.markupTools, "link")
        answerLinkDialog("https://example.org/two")
        area.cursorPosition = 8
        tryCompare(binder, "hyperlinkUnderCursor", "https://example.org/two", 30000)
        compare(binder.hyperlinkUnderCursorStartPosition, 2)

        // An empty address removes it.
        trigger(ActionHub.markupTools, "link")
        answerLinkDialog("")
        area.cursorPosition = 4
        tryCompare(binder, "hyperlinkUnderCursor", "", 30000)
    }

    function test_transliterateSelection() {
        const area = focusAt(0, 0)
        const scene = rowAt(0).scene
        watchedScene = scene
        Runtime.screenplayEditorSettings.allowSelectedTextTranslation = true
        Runtime.language.setActiveCode(QtLocale.Hindi)
        verify(Runtime.language.textSelectionTransliterationEnabled)
        const before = paragraphs(scene)
        area.select(2, 10)
        compare(area.selectedText, "gorgeous")
        trigger(ActionHub.editOptions, "translateToActiveLanguage")
        tryVerify(() => scene.elementAt(0).text.indexOf("gorgeous") < 0, 30000)
        const after = paragraphs(scene)
        verify(/[\u0900-\u097F]/.test(scene.elementAt(0).text))
        checkUndoRedo(scene, before, after, "Transliterate to " + Runtime.language.active.name)
    }

    function test_transliterationError() {
        const area = focusAt(0, 0)
        Runtime.screenplayEditorSettings.allowSelectedTextTranslation = true
        Runtime.language.setActiveCode(QtLocale.Hindi)
        const text = rowAt(0).scene.elementAt(0).text
        const blanks = text.indexOf("  ")
        verify(blanks > 0)
        area.select(blanks, blanks + 2)
        trigger(ActionHub.editOptions, "translateToActiveLanguage")
        tryVerify(() => Runtime.dialogs.objectCount > 0, 30000)
        compare(Runtime.dialogs.objectAt(0).title, "Translation Error")
        compare(rowAt(0).scene.elementAt(0).text, text)
    }

    function test_transliterationNeedsTheSetting() {
        focusAt(0, 0)
        Runtime.screenplayEditorSettings.allowSelectedTextTranslation = false
        Runtime.language.setActiveCode(QtLocale.Hindi)
        textAreaAt(0).select(2, 10)
        verify(!ActionHub.editOptions.find("translateToActiveLanguage").enabled)
        Runtime.screenplayEditorSettings.allowSelectedTextTranslation = true
    }

    // The search strip's hand-over: "sceneResultIndex" picks the occurrence, "searchFlags"
    // the rules it was counted with.
    function test_sceneSearch_data() {
        return [
            { tag: "second match", string: "beer", flags: 0, index: 1 },
            { tag: "case sensitive", string: "Beer", flags: SearchEngine.SearchCaseSensitively, index: 0 },
            { tag: "whole words", string: "beer", flags: SearchEngine.SearchWholeWords, index: 1 }
        ]
    }

    function test_sceneSearch(data) {
        const row = rowAt(0)
        const area = textAreaAt(0)
        const text = area.text
        // The occurrences as the flags count them.
        const pattern = (data.flags & SearchEngine.SearchWholeWords) ? "\\b" + data.string + "\\b" : data.string
        const regex = new RegExp(pattern, (data.flags & SearchEngine.SearchCaseSensitively) ? "g" : "gi")
        const starts = []
        let match
        while ((match = regex.exec(text)) !== null)
            starts.push(match.index)
        verify(starts.length > data.index)
        row.screenplayElement.userData = {
            "searchString": data.string, "sceneResultIndex": data.index,
            "currentSearchResultIndex": data.index, "searchResultCount": starts.length,
            "searchFlags": data.flags
        }
        tryCompare(area, "selectionStart", starts[data.index], 30000)
        compare(area.selectionEnd, starts[data.index] + data.string.length)

        const scene = row.scene
        watchedScene = scene
        const before = paragraphs(scene)
        row.__searchBarSaysReplaceCurrent("lager", null)
        tryVerify(() => area.text.substr(starts[data.index], 5) === "lager", 30000)
        const after = paragraphs(scene)
        compare(after.join("\n").length, before.join("\n").length + 5 - data.string.length)
        UndoHub.undo()
        tryCompare(testCase, "currentParagraphs", before.join("\n"), 30000)
        UndoHub.redo()
        tryCompare(testCase, "currentParagraphs", after.join("\n"), 30000)

        row.screenplayElement.userData = undefined
        tryVerify(() => area.selectionEnd === area.selectionStart, 30000)
    }

    // An editor without the current result leaves a replace request alone.
    function test_replaceIgnoredWithoutTheCurrentResult() {
        const row = rowAt(1)
        const scene = row.scene
        const before = paragraphs(scene)
        row.__searchBarSaysReplaceCurrent("lager", null)
        wait(0)
        compare(paragraphs(scene), before)
    }

    // The entry of menu named name.
    function menuItem(menu, name) {
        for (let i = 0; i < menu.count; ++i) {
            if (menu.itemAt(i) && menu.itemAt(i).objectName === name)
                return menu.itemAt(i)
        }
        return null
    }

    // Right-clicks the text at position once the list has scrolled it into view: a click
    // reaches only what is on screen.
    function rightClickAt(area, position) {
        const onScreen = () => {
            const rect = area.positionToRectangle(position)
            const y = area.mapToItem(list, rect.x, rect.y).y
            return y >= 0 && y + rect.height <= list.height
        }
        tryVerify(onScreen, 30000)
        const rect = area.positionToRectangle(position)
        mouseClick(area, rect.x + 1, rect.y + rect.height / 2, Qt.RightButton)
    }

    // Opens the context menu with a right click at position of the focused text area (at its
    // cursor without one); the menu, once it takes choices.
    function openContextMenu(area, position) {
        const loader = Find.child(area.parent, "contextMenu")
        rightClickAt(area, position === undefined ? area.cursorPosition : position)
        tryVerify(() => loader.item && loader.item.opened && loader.item.enabled, 30000)
        return loader.item
    }

    function test_contextMenu_data() {
        return [
            { tag: "plain paragraph", row: 1, paragraph: 0, dual: false },
            { tag: "dual dialogue", row: 0, paragraph: -1, dual: true }
        ]
    }

    function test_contextMenu(data) {
        Runtime.screenplayEditorSettings.enableSpellCheck = false
        const area = focusAt(data.row, 0)
        const row = rowAt(data.row)
        const scene = row.scene
        // The last character paragraph of the first scene is half of a dual dialogue.
        let paragraph = data.paragraph
        if (paragraph < 0) {
            for (let i = scene.elementCount - 1; i >= 0 && paragraph < 0; --i) {
                if (scene.elementAt(i).type === SceneElement.Character)
                    paragraph = i
            }
        }
        area.cursorPosition = paragraphStart(area, paragraph)
        tryCompare(ActionHub.binder, "currentElement", scene.elementAt(paragraph), 30000)
        const menu = openContextMenu(area)
        const item = menuItem(menu, "dualDialogueItem")
        verify(item.text.startsWith(data.dual ? "Undo Dual Dialogue" : "Make Dual Dialogue"), item.text)
        verify(item.enabled)
        verify(!menuItem(menu, "cutItem").enabled)
        const formatMenu = menu.formatMenu
        compare(formatMenu.count, 6)
        compare(formatMenu.itemAt(4).text, "Shot\tCtrl+5")
        // A cue of a pair takes no other type: the pair would break.
        for (let i = 0; i < formatMenu.count; ++i)
            compare(formatMenu.itemAt(i).enabled, !data.dual || i === 1, formatMenu.itemAt(i).text)
        // The snapshot: the paragraph of the moment the menu opened, wherever the cursor goes.
        compare(menu.paragraph, scene.elementAt(paragraph))
        if (!data.dual) {
            area.cursorPosition = area.length
            formatMenu.itemAt(4).clicked()
            compare(scene.elementAt(paragraph).type, SceneElement.Shot)
        }
        menu.dismiss()
        tryVerify(() => !Find.child(area.parent, "contextMenu").item, 30000)
    }

    function test_makeDualDialogue_data() {
        return [
            { tag: "first speaker", cue: 0, reason: "" },
            { tag: "speaker before an action", cue: 2, reason: "Next character must have non-empty dialogue content." }
        ]
    }

    // "Make Dual Dialogue" pairs the cue that was right-clicked with the next speaker, though
    // the cursor stood in an action before the click and, by the click on the item, the menu
    // has taken the focus and the binder its current paragraph; undo parts them. A refusal is
    // shown as for the shortcut.
    function test_makeDualDialogue(data) {
        Runtime.screenplayEditorSettings.enableSpellCheck = false
        const area = focusAt(0, 0)
        const scene = rowAt(0).scene
        const count = scene.dualDialogues.length
        // "STEEL", "BRICK", "STEEL" at the start of the scene; the last one is before an action.
        let paragraph = -1
        for (let i = 0, cues = 0; i < scene.elementCount && paragraph < 0; ++i) {
            if (scene.elementAt(i).type === SceneElement.Character && cues++ === data.cue)
                paragraph = i
        }
        verify(paragraph >= 0)
        compare(scene.elementAt(0).type, SceneElement.Action)
        tryCompare(ActionHub.binder, "currentElement", scene.elementAt(0), 30000)
        const binder = ActionHub.binder
        const menu = openContextMenu(area, paragraphStart(area, paragraph) + 1)
        compare(menu.paragraph, scene.elementAt(paragraph))
        const item = menuItem(menu, "dualDialogueItem")
        verify(item.text.startsWith("Make Dual Dialogue"))
        testCase.forceActiveFocus()
        tryCompare(binder, "currentElement", null, 30000)
        item.clicked()
        if (data.reason === "") {
            tryCompare(scene.dualDialogues, "length", count + 1, 30000)
            compare(scene.dualDialogues[count].leftCharacter, scene.elementAt(paragraph))
            compare(Runtime.dialogs.objectCount, 0)
            UndoHub.undo()
            tryCompare(scene.dualDialogues, "length", count, 30000)
        } else {
            tryVerify(() => Runtime.dialogs.objectCount > 0, 30000)
            compare(Runtime.dialogs.objectAt(0).title, "Dual Dialogue Toggle Error")
            compare(Runtime.dialogs.objectAt(0).message, data.reason)
            compare(scene.dualDialogues.length, count)
        }
    }

    function test_formatActsOnTheParagraphClicked_data() {
        return [
            { tag: "spell check off", spellCheck: false },
            { tag: "spell check on", spellCheck: true }
        ]
    }

    // With the cursor in the scene's first action, Format > Transition chosen from a right click
    // on a cue changes that cue; the action stays. Undo gives the cue back.
    function test_formatActsOnTheParagraphClicked(data) {
        Runtime.screenplayEditorSettings.enableSpellCheck = data.spellCheck
        const area = focusAt(0, 0)
        const scene = rowAt(0).scene
        watchedScene = scene
        let cue = -1
        for (let i = 0; i < scene.elementCount && cue < 0; ++i) {
            if (scene.elementAt(i).type === SceneElement.Character)
                cue = i
        }
        verify(cue > 0)
        tryCompare(ActionHub.binder, "currentElement", scene.elementAt(0), 30000)
        const before = paragraphs(scene)

        const menu = openContextMenu(area, paragraphStart(area, cue) + 1)
        compare(menu.paragraph, scene.elementAt(cue))
        menu.formatMenu.itemAt(5).clicked()
        compare(scene.elementAt(cue).type, SceneElement.Transition)
        compare(scene.elementAt(0).type, SceneElement.Action)
        UndoHub.undo()
        tryCompare(testCase, "currentParagraphs", before.join("\n"), 30000, "undone")
        watchedScene = null
    }

    // Writes the first paragraph of a row while its text is not being edited (an editor with
    // the focus keeps the text it has), then focuses the row with the cursor inside word; the
    // word's position.
    function placeCursorInWord(row, text, word) {
        rowAt(row).scene.elementAt(0).text = text
        tryVerify(() => textAreaAt(row).text.startsWith(text), 30000)
        const area = focusAt(row, 0)
        const at = text.indexOf(word)
        area.cursorPosition = at + 1
        return at
    }

    function test_spellingSuggestion() {
        Runtime.screenplayEditorSettings.enableSpellCheck = true
        const at = placeCursorInWord(1, "This is the hoem of the band.", "hoem")
        const area = textAreaAt(1)
        const scene = rowAt(1).scene
        tryVerify(() => ActionHub.binder.wordUnderCursorIsMisspelled, 30000)
        rightClickAt(area, at + 1)
        const loader = Find.child(area.parent, "spellingMenu")
        tryVerify(() => loader.item && loader.item.opened, 30000)
        verify(ActionHub.binder.spellingSuggestions.indexOf("home") >= 0)
        loader.replaceRequest("home")
        loader.close()
        tryCompare(scene.elementAt(0), "text", "This is the home of the band.", 30000)
        tryCompare(area, "cursorPosition", at + 1, 30000)
        verify(area.activeFocus)
    }

    // Choosing a suggestion takes the word's mark away at once; a mark after it stays on its
    // word, moved along with the text.
    function test_spellingMarkGoesWithTheWord() {
        Runtime.screenplayEditorSettings.enableSpellCheck = true
        const at = placeCursorInWord(1, "This is the hoem of the bnad.", "hoem")
        const area = textAreaAt(1)
        const paragraph = rowAt(1).scene.elementAt(0)
        const checker = paragraph.spellCheck
        tryVerify(() => ActionHub.binder.wordUnderCursorIsMisspelled && checker.misspelledFragments.length === 2, 30000)
        rightClickAt(area, at + 1)
        const loader = Find.child(area.parent, "spellingMenu")
        tryVerify(() => loader.item && loader.item.opened, 30000)
        loader.replaceRequest("house")
        loader.close()
        tryCompare(paragraph, "text", "This is the house of the bnad.", 30000)
        const marks = checker.misspelledFragments
        compare(marks.length, 1)
        compare(marks[0].text, "bnad")
    }

    function test_addToDictionary() {
        Runtime.screenplayEditorSettings.enableSpellCheck = true
        const at = placeCursorInWord(1, "The qwzxv gang.", "qwzxv")
        const area = textAreaAt(1)
        tryVerify(() => ActionHub.binder.wordUnderCursorIsMisspelled, 30000)
        rightClickAt(area, at + 1)
        const loader = Find.child(area.parent, "spellingMenu")
        tryVerify(() => loader.item && loader.item.opened, 30000)
        loader.close()
        loader.addToDictionaryRequest()
        area.cursorPosition = 0
        area.cursorPosition = at + 1
        tryVerify(() => !ActionHub.binder.wordUnderCursorIsMisspelled, 30000)
    }
}
