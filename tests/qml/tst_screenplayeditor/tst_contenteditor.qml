import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import QueldaEditorTest
import "fixtures.js" as Fixtures
import "../tst_helpers/finding.js" as Find

// Typing a scene in the element list: paragraph types, moving across a scene's edges, where
// the cursor goes when the list or the zoom moves the writer, what is painted behind the
// text, and completion of character names.
TestCase {
    id: testCase

    name: "SceneContentEditor"
    when: windowShown
    visible: true
    width: 900
    height: 800

    readonly property string screenplayPath: Url.toPath(Qt.resolvedUrl("../../data/screenplays/brick-and-steel.fountain"))
    property var list: null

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

    SignalSpy {
        id: undoSpy

        signalName: "triggered"
    }

    function initTestCase() {
        testCase.Window.window.AppWindow.closeButtonVisible = true
        ActionHub.init(testCase)
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active, 30000)
    }

    function init() {
        ActionHub.editOptions.find("focusCursorPosition").set(-1, -2)
    }

    function cleanup() {
        if (list)
            list.destroy()
        list = null
        while (Runtime.dialogs.objectCount > 0) {
            const dialog = Runtime.dialogs.objectAt(0)
            dialog.close()
            tryVerify(() => Runtime.dialogs.objectCount === 0 || Runtime.dialogs.objectAt(0) !== dialog, 30000)
        }
    }

    function cleanupTestCase() {
        Quelda.document.reset()
    }

    function openScreenplay() {
        verify(Quelda.document.openOrImport(screenplayPath))
        tryCompare(Runtime.screenplayAdapter, "screenplay", Quelda.document.screenplay, 30000)
        makeList()
    }

    function makeList() {
        list = createTemporaryObject(listComponent, testCase)
        verify(list)
        // The list places itself at its current row on the turn after it was made, dropping
        // the rows made before: a row or editor taken earlier could be replaced under the test.
        wait(0)
        tryVerify(() => list.count === list.screenplayAdapter.elementCount && list.contentHeight > 0, 30000)
    }

    function rowAt(index) {
        list.positionViewAtIndex(index, ListView.Beginning)
        tryVerify(() => list.itemAtIndex(index) && list.itemAtIndex(index).item, 30000)
        return list.itemAtIndex(index).item
    }

    function textAreaAt(index) {
        return Find.child(rowAt(index), "sceneTextArea")
    }

    // The row takes the focus with its cursor at position (-1: the end).
    function focusAt(index, position) {
        const row = rowAt(index)
        row.focusIn(position)
        const area = Find.child(row, "sceneTextArea")
        tryVerify(() => area.activeFocus, 30000)
        tryCompare(list.screenplayAdapter, "currentIndex", index, 30000)
        tryVerify(() => ActionHub.binder && ActionHub.binder.textArea === area, 30000)
        return area
    }

    function test_tabCyclesType() {
        openScreenplay()
        const area = focusAt(0, 0)
        const row = rowAt(0)
        const before = row.currentParagraphType
        compare(before, SceneElement.Action)
        const length = area.length
        keyClick(Qt.Key_Tab)
        tryVerify(() => row.currentParagraphType !== before, 30000)
        compare(area.length, length)
        verify(area.text.indexOf("\t") < 0)
    }

    function test_edges_data() {
        return [
            { tag: "up at the top", row: 1, key: Qt.Key_Up, from: 3, first: 0, target: 0, targetPosition: "end" },
            { tag: "down at the bottom", row: 0, key: Qt.Key_Down, from: -1, first: "end", target: 1, targetPosition: 0 }
        ]
    }

    function test_edges(data) {
        openScreenplay()
        const area = focusAt(data.row, data.from)
        const binder = ActionHub.binder
        if (data.key === Qt.Key_Down)
            area.cursorPosition = binder.lastCursorPosition() - 1
        keyClick(data.key)
        compare(area.cursorPosition, data.first === "end" ? binder.lastCursorPosition() : data.first)
        keyClick(data.key)
        const target = textAreaAt(data.target)
        tryVerify(() => target.activeFocus, 30000)
        tryCompare(target, "cursorPosition", data.targetPosition === "end" ? target.length : 0, 30000)
        tryCompare(list.screenplayAdapter, "currentIndex", data.target, 30000)
    }

    function test_ctrlUpGoesToTheStart() {
        openScreenplay()
        const area = focusAt(0, -1)
        verify(area.cursorPosition > 0)
        keyClick(Qt.Key_Up, Qt.ControlModifier)
        compare(area.cursorPosition, 0)
        verify(area.activeFocus)
    }

    function test_undoGoesToTheHub() {
        openScreenplay()
        focusAt(0, 0)
        undoSpy.target = ActionHub.editOptions.find("undo")
        undoSpy.clear()
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        compare(undoSpy.count, 1)
    }

    function test_binderFollowsFocus() {
        openScreenplay()
        const first = focusAt(0, 0)
        tryVerify(() => ActionHub.binder && ActionHub.binder.textArea === first, 30000)
        const second = focusAt(1, 0)
        tryVerify(() => ActionHub.binder && ActionHub.binder.textArea === second, 30000)
    }

    function test_focusRequestForALaterRow() {
        openScreenplay()
        const last = list.screenplayAdapter.lastSceneElementIndex()
        verify(!list.itemAtIndex(last))
        // The list places itself at its current row once after it is made, dropping the rows
        // made before; then it tells its first visible row.
        tryVerify(() => list.firstVisibleDelegateIndex >= 0, 30000)
        ActionHub.editOptions.find("focusCursorPosition").set(last, -1)
        // A row made and dropped again at once leaves the request to the row made after it.
        const dropped = textAreaAt(last)
        list.positionViewAtBeginning()
        verify(!list.itemAtIndex(last))
        const area = textAreaAt(last)
        verify(area !== dropped)
        tryVerify(() => area.activeFocus, 30000)
        tryCompare(area, "cursorPosition", area.length, 30000)
    }

    function test_cursorKeptAcrossZoom_data() {
        return [
            { tag: "middle", position: 12 },
            { tag: "end", position: -1 }
        ]
    }

    function test_cursorKeptAcrossZoom(data) {
        openScreenplay()
        const area = focusAt(0, data.position)
        const position = area.cursorPosition
        list.beforeZoomLevelChange()
        list.zoomLevel = 1.5
        list.afterZoomLevelChange()
        tryCompare(area, "cursorPosition", position, 30000)
        verify(area.activeFocus)
    }

    function test_cursorKeptAcrossSceneReset() {
        openScreenplay()
        const area = focusAt(0, 20)
        const scene = rowAt(0).scene
        scene.sceneAboutToReset()
        scene.sceneReset(20, null)
        tryCompare(area, "cursorPosition", 20, 30000)
        verify(area.activeFocus)
    }

    // A link is opened as a writer opens it: a click with Ctrl held, often on a scene whose
    // text has not had the focus, so that the Ctrl key's press went elsewhere. Only web and
    // mail links are handed to the desktop; of others the writer is told that they cannot be
    // opened, not asked whether to open them.
    function test_linkClick_data() {
        return [
            { tag: "ctrl click, focus elsewhere", control: true, asks: true },
            { tag: "ctrl click, focus in the text", control: true, focused: true, asks: true },
            { tag: "plain click", control: false, asks: false },
            { tag: "ctrl released before the click", control: false, focused: true, ctrlBefore: true, asks: false },
            { tag: "mail with ctrl", control: true, link: "mailto:ann@example.org", asks: true },
            { tag: "local file with ctrl", control: true, link: "file:///etc/hosts", refuses: true },
            { tag: "script with ctrl", control: true, link: "javascript:alert(1)", refuses: true }
        ]
    }

    function test_linkClick(data) {
        openScreenplay()
        // "A gorgeous day." begins the first scene: its second word becomes the link.
        const area = focusAt(0, 0)
        area.select(2, 10)
        compare(area.selectedText, "gorgeous")
        ActionHub.binder.textFormat.link = data.link || "https://example.org/page"
        area.deselect()
        if (data.focused) {
            if (data.ctrlBefore) {
                keyPress(Qt.Key_Control, Qt.ControlModifier)
                keyRelease(Qt.Key_Control, Qt.NoModifier)
            }
        } else {
            testCase.forceActiveFocus()
            tryVerify(() => !area.activeFocus, 30000)
        }
        const place = area.positionToRectangle(5)
        mouseClick(area, place.x + 1, place.y + place.height / 2, Qt.LeftButton,
                   data.control ? Qt.ControlModifier : Qt.NoModifier)
        if (data.asks || data.refuses) {
            tryVerify(() => Runtime.dialogs.objectCount > 0, 30000)
            const box = Runtime.dialogs.objectAt(0)
            compare(box.title, "Link clicked")
            compare(box.buttons, data.asks ? ["Yes", "No"] : ["Ok"])
            verify(box.message.indexOf(data.asks ? "Do you want to open it?" : "cannot be opened") > 0, box.message)
            // Until its exit ends, the closing box takes the clicks of the next row.
            box.close()
            tryVerify(() => !box || !box.visible, 30000)
        } else {
            wait(0)
            compare(Runtime.dialogs.objectCount, 0)
            verify(area.activeFocus)
        }
    }

    function test_background() {
        openScreenplay()
        // The first scene holds a dual dialogue: framed only while the text has the focus.
        const row = rowAt(0)
        verify(row.scene.dualDialogues.length > 0)
        const background = textAreaAt(0).background
        compare(Find.all(background, "dualDialogueFrame").length, 0)
        focusAt(0, 0)
        tryVerify(() => Find.all(background, "dualDialogueFrame").some(frame => frame.visible), 30000)
        // Offscreen the software style is used, so there is no current-line band.
        verify(!Quelda.app.usingGpuAcceleratedTheme)
        verify(!Find.child(row, "currentLineBand").visible)
        // Focus leaves without scrolling: a row scrolled away may be destroyed with its frames.
        row.focusOut()
        tryVerify(() => !textAreaAt(0).activeFocus, 30000)
        tryVerify(() => Find.all(background, "dualDialogueFrame").length === 0, 30000)
    }

    function test_emptyScenePlaceholder() {
        Fixtures.build(Quelda.document, [["One."], []])
        makeList()
        const placeholder = Find.child(rowAt(1), "emptyScenePlaceholder")
        verify(placeholder.visible)
        compare(placeholder.text, "Click here to type scene content ...")
        focusAt(1, 0)
        verify(!placeholder.visible)
    }

    // An empty character paragraph at the end of the row's scene, once its editor shows it.
    function appendCharacterParagraph(index) {
        const row = rowAt(index)
        const area = textAreaAt(index)
        const length = area.length
        row.scene.appendElement("", SceneElement.Character)
        tryCompare(area, "length", length + 1, 30000)
        return row
    }

    // The completion model of the row's editor.
    function completionOf(index) {
        return Find.child(textAreaAt(index), "completion").model
    }

    function test_completion() {
        openScreenplay()
        appendCharacterParagraph(1)
        const area = focusAt(1, -1)
        const binder = ActionHub.binder
        tryCompare(binder, "completionMode", SceneDocumentBinder.CharacterNameCompletionMode, 30000)

        // An empty paragraph lists every character with none current; after the mode's
        // 250 ms the list is offered.
        const model = completionOf(1)
        tryVerify(() => model.count > 0, 30000)
        compare(model.count, Quelda.document.structure.characterNames.length)
        compare(model.currentRow, -1)

        // Letters narrow it, the first row current.
        keyClick(Qt.Key_S)
        tryVerify(() => model.count > 0 && model.currentRow === 0, 30000)
        verify(model.currentCompletion.toUpperCase().startsWith("S"))

        // Tab accepts the current row instead of changing the paragraph's type, once the
        // writer has been shown it.
        tryVerify(() => model.rowsShown, 30000)
        const chosen = model.currentCompletion
        keyClick(Qt.Key_Tab)
        tryCompare(binder.currentElement, "text", chosen, 30000)
        compare(binder.currentElement.type, SceneElement.Character)
        tryCompare(model, "count", 0, 30000)
    }

    // The characters already in the scene come first; a whole name needs no completing.
    function test_sceneCharactersFirst() {
        openScreenplay()
        const row = appendCharacterParagraph(1)
        focusAt(1, -1)
        tryCompare(ActionHub.binder, "completionMode", SceneDocumentBinder.CharacterNameCompletionMode, 30000)
        // The row's editor may still be replaced while the list settles: ask for it afresh.
        tryVerify(() => completionOf(1).count > 0, 30000)
        const model = completionOf(1)
        // Only DAN and JACK speak in this scene; BRICK would lead in alphabetical order.
        const sceneNames = ActionHub.binder.priorityAutoCompleteHints
        verify(sceneNames.length > 0 && sceneNames.indexOf("BRICK") < 0)
        tryVerify(() => model.rowsShown, 30000)
        keyClick(Qt.Key_Down)
        tryCompare(model, "currentRow", 0, 30000)
        verify(sceneNames.indexOf(model.currentCompletion) >= 0)
        for (const key of [Qt.Key_J, Qt.Key_A, Qt.Key_C, Qt.Key_K])
            keyClick(key)
        tryCompare(model, "count", 0, 30000)
        compare(ActionHub.binder.currentElement.text.toUpperCase(), "JACK")
    }

    // A change of mode closes the list at once and offers the new candidates 250 ms later.
    function test_modeChangeClosesTheList() {
        openScreenplay()
        const row = appendCharacterParagraph(1)
        focusAt(1, -1)
        const model = completionOf(1)
        tryVerify(() => model.count > 0, 30000)
        keyClick(Qt.Key_Tab)
        tryVerify(() => ActionHub.binder.completionMode !== SceneDocumentBinder.CharacterNameCompletionMode, 30000)
        compare(model.count, 0)
    }

    // Text that cannot change offers nothing to complete: the list closes once the document
    // turns read-only, and Down moves the cursor again.
    function test_readOnlyOffersNoCompletion() {
        openScreenplay()
        appendCharacterParagraph(1)
        const area = focusAt(1, -1)
        tryVerify(() => completionOf(1).count > 0, 30000)
        const model = completionOf(1)
        const popup = Find.member(Find.child(textAreaAt(1), "completion"), "completionPopup")
        tryVerify(() => model.rowsShown && popup.opened, 30000)

        // The editor's own flag, as the document's turns it when the file loses its write
        // permission.
        area.parent.readOnly = true
        verify(area.readOnly)
        tryCompare(model, "count", 0, 5000)
        tryCompare(popup, "opened", false, 5000)
        verify(!model.filterKeyStrokes)
    }

    function headingFieldAt(index) {
        const row = rowAt(index)
        const heading = Find.child(row, "sceneHeadingField")
        heading.forceActiveFocus()
        tryVerify(() => heading.activeFocus, 30000)
        tryCompare(list.screenplayAdapter, "currentIndex", index, 30000)
        heading.selectAll()
        return heading
    }

    function test_returnRightAfterTheHeading_data() {
        return [
            { tag: "moment cut short before its list was seen", seen: "", typed: "INT. HOUSE - NI" },
            { tag: "moment typed whole after its list was seen", seen: "INT. HOUSE - N", typed: "INT. HOUSE - NIGHT" }
        ]
    }

    // Return at once after the last letter ends the heading as typed, and what is typed next
    // goes into the scene's text, not into the heading.
    function test_returnRightAfterTheHeading(data) {
        openScreenplay()
        const heading = headingFieldAt(1)
        const scene = rowAt(1).scene
        if (data.seen !== "") {
            for (const character of data.seen)
                keyClick(character)
            tryVerify(() => heading.completionShown, 30000)
        }
        EditorTest.typeInOneGo(heading, [data.typed.substring(data.seen.length), Qt.Key_Return])
        const area = textAreaAt(1)
        tryVerify(() => area.activeFocus, 30000)
        compare(scene.heading.editText, data.typed)
        const length = area.length
        EditorTest.typeInOneGo(area, ["He waits"])
        tryCompare(area, "length", length + 8, 30000)
        compare(scene.heading.editText, data.typed)
    }

    // A list the writer has been shown is taken, and the heading keeps the cursor for its
    // next part.
    function test_returnTakesTheMomentShown() {
        openScreenplay()
        const heading = headingFieldAt(1)
        for (const character of "INT. HOUSE - NI")
            keyClick(character)
        tryVerify(() => heading.completionShown, 30000)
        keyClick(Qt.Key_Return)
        compare(heading.text, "INT. HOUSE - NIGHT")
        verify(heading.activeFocus)
    }

    // A scene with a dual dialogue is drawn anew each time the focus comes or goes, with its
    // paragraphs at other positions: the cursor stays where it was, and the paragraph commands
    // act where it stands.
    function test_cursorKeptAcrossFocusBesideADualDialogue() {
        openScreenplay()
        const scene = rowAt(0).scene
        const last = scene.dualDialogues[0].lastElement()
        const area = focusAt(0, 0)
        const binder = ActionHub.binder
        area.cursorPosition = binder.resolvedCursorPosition(last, 3)
        tryCompare(binder, "currentElement", last, 30000)
        for (let round = 0; round < 2; ++round) {
            testCase.forceActiveFocus()
            tryVerify(() => !area.activeFocus && binder.renderDualDialogues, 30000)
            area.forceActiveFocus()
            tryVerify(() => area.activeFocus && !binder.renderDualDialogues, 30000)
            tryCompare(binder, "currentElement", last, 30000)
            compare(binder.cursorPosition, area.cursorPosition)
            compare(binder.relativeCursorPosition(last, area.cursorPosition), 3)
        }
    }

    function test_leaveDualDialogueAtItsEnd_data() {
        return [
            { tag: "Return", key: Qt.Key_Return, modifiers: Qt.NoModifier },
            { tag: "Ctrl+1", key: Qt.Key_1, modifiers: Qt.ControlModifier }
        ]
    }

    // Return at the end of a pair's last line opens an empty parenthetical inside the pair;
    // Return again, or the action format, ends the pair with an action line after it, which
    // takes what is typed next. The pair stands, and no message is in the way.
    function test_leaveDualDialogueAtItsEnd(data) {
        openScreenplay()
        const scene = rowAt(0).scene
        const pair = scene.dualDialogues[0]
        const last = pair.lastElement()
        const area = focusAt(0, 0)
        const binder = ActionHub.binder
        area.cursorPosition = binder.resolvedCursorPosition(last, last.text.length)
        tryCompare(binder, "currentElement", last, 30000)
        const count = scene.elementCount

        keyClick(Qt.Key_Return)
        tryCompare(scene, "elementCount", count + 1, 30000)
        const added = scene.elementAt(scene.indexOfElement(last) + 1)
        compare(added.type, SceneElement.Parenthetical)
        verify(pair.contains(added))
        tryCompare(binder, "currentElement", added, 30000)

        keyClick(data.key, data.modifiers)
        tryCompare(added, "type", SceneElement.Action, 30000)
        verify(!pair.contains(added))
        compare(scene.dualDialogues.length, 1)
        compare(pair.lastElement(), last)
        compare(scene.elementCount, count + 1)
        compare(Runtime.dialogs.objectCount, 0)
        EditorTest.typeInOneGo(area, ["They drink."])
        tryCompare(added, "text", "They drink.", 30000)
    }

    // Return inside the brackets a parenthetical closed for the writer ends it whole; the
    // dialogue after it starts empty.
    function test_returnBeforeTheClosingBracket() {
        openScreenplay()
        const row = rowAt(1)
        const scene = row.scene
        const area = textAreaAt(1)
        scene.appendElement("(quietly)", SceneElement.Parenthetical)
        const count = scene.elementCount
        tryVerify(() => area.text.indexOf("(quietly)") >= 0, 30000)
        focusAt(1, area.text.indexOf("(quietly)") + "(quietly".length)
        keyClick(Qt.Key_Return)
        tryCompare(scene, "elementCount", count + 1, 30000)
        compare(scene.elementAt(count - 1).text, "(quietly)")
        compare(scene.elementAt(count).type, SceneElement.Dialogue)
        compare(scene.elementAt(count).text, "")
        compare(ActionHub.binder.currentElement, scene.elementAt(count))
    }
}
