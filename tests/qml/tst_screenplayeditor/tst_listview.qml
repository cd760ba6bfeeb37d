import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import QueldaEditorTest
import "fixtures.js" as Fixtures
import "../tst_helpers/finding.js" as Find

// The element list: the current element kept in step with the model both ways, the scroll
// bands, the scene navigation actions, splits and merges, and where the cursor goes.
TestCase {
    id: testCase

    name: "ScreenplayElementList"
    when: windowShown
    visible: true
    width: 900
    height: 800

    readonly property string longScreenplay: Url.toPath(Qt.resolvedUrl("../../data/screenplays/the-last-birthday-card.fountain"))
    property var list: null
    property int headingRequests: 0
    property int contentRequests: 0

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

    Component {
        id: adapterComponent

        ScreenplayAdapter { }
    }

    // What the scene editors do with these actions: here they are only counted.
    ActionHandler {
        action: ActionHub.paragraphFormats.find("headingParagraph")
        onTriggered: testCase.headingRequests++
    }

    ActionHandler {
        action: ActionHub.editOptions.find("editSceneContent")
        onTriggered: testCase.contentRequests++
    }

    function initTestCase() {
        testCase.Window.window.AppWindow.closeButtonVisible = true
        ActionHub.init(testCase)
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active, 30000)
    }

    function init() {
        headingRequests = 0
        contentRequests = 0
        Runtime.screenplayEditorSettings.focusCursorOnSceneHeadingInNewScenes = false
        Runtime.screenplayEditorSettings.autoSelectSceneUnderMouse = true
        slot().set(-1, -2)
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

    function openLongScreenplay() {
        verify(Quelda.document.openOrImport(longScreenplay))
        tryCompare(Runtime.screenplayAdapter, "screenplay", Quelda.document.screenplay, 30000)
        verify(Runtime.screenplayAdapter.elementCount > 20)
    }

    function makeList(properties) {
        list = createTemporaryObject(listComponent, testCase, properties || {})
        verify(list)
        // The list places itself once, on the turn after it was made.
        wait(0)
        tryVerify(() => list.count === list.screenplayAdapter.elementCount && list.contentHeight > 0, 30000)
        return list
    }

    function delegateAt(index) {
        const loader = list.itemAtIndex(index)
        return loader ? loader.item : null
    }

    // The list keeps its first and last visible rows a turn after each scroll.
    function settle() {
        wait(0)
        wait(0)
    }

    function slot() {
        return ActionHub.editOptions.find("focusCursorPosition")
    }

    // The row stands at the top of the view; a cursor at the start of its text brings its
    // heading into the band below the list's top edge, so the row may sit that far down.
    function verifyHeadingAtTop(index) {
        tryVerify(() => {
            const row = list.itemAtIndex(index)
            const top = row ? row.y - list.contentY : -1
            return top >= 0 && top <= Math.round(0.05 * list.height) + 1
        }, 30000)
    }

    // Rows made near the top may change height a turn or two after the list placed them.
    function verifyRowAtTop(index) {
        tryVerify(() => {
            const row = list.itemAtIndex(index)
            return row !== null && Math.abs(row.y - list.contentY) <= 1 && list.firstVisibleDelegateIndex === index
        }, 30000)
    }

    function focusRow(index) {
        list.positionViewAtIndex(index, ListView.Beginning)
        settle()
        const delegate = delegateAt(index)
        verify(delegate)
        delegate.focusIn(0)
        tryVerify(() => list.hasFocus, 30000)
        tryCompare(list.screenplayAdapter, "currentIndex", index, 30000)
    }

    function test_currentElementInStepBothWays() {
        openLongScreenplay()
        makeList()
        const adapter = list.screenplayAdapter

        // From outside: the row goes to the top, and stays there while the rows around it
        // take their final heights. The first row short enough to leave the next one in view
        // is taken.
        let row = 11
        do {
            adapter.currentIndex = ++row
            settle()
            verifyRowAtTop(row)
            compare(list.currentDelegate, delegateAt(row))
            verify(delegateAt(row).isCurrent)
        } while (list.lastVisibleDelegateIndex === row && row < 20)

        // From inside: the row clicked into becomes current where it stands.
        const next = delegateAt(row + 1)
        verify(next)
        verify(!next.isCurrent)
        const contentY = list.contentY
        mouseClick(next, next.width / 2, list.contentY + list.height - 10 - list.itemAtIndex(row + 1).y)
        tryCompare(adapter, "currentIndex", row + 1, 30000)
        verify(list.hasFocus)
        compare(list.contentY, contentY)
        compare(contentRequests, 0)

        // While the list has the focus, a change from outside also sends the cursor there.
        adapter.currentIndex = 4
        settle()
        verifyHeadingAtTop(4)
        compare(contentRequests, 1)
    }

    // A row above the one put at the top may grow afterwards (its scene edited elsewhere);
    // the row at the top stays there until the list is scrolled.
    function test_rowAtTopStaysWhileRowsAboveGrow() {
        openLongScreenplay()
        // The list keeps rows well above the view, as it does after a scroll. Two rows short
        // enough to leave a third in view are taken; the second is a scene.
        makeList({ cacheBuffer: 2000 })
        const adapter = list.screenplayAdapter
        let index = 2
        do {
            ++index
            list.positionViewAtIndex(index - 2, ListView.Beginning)
            settle()
        } while ((list.lastVisibleDelegateIndex < index || adapter.at(index - 1).delegateKind !== "scene")
                 && index < adapter.elementCount - 1)
        verify(list.lastVisibleDelegateIndex >= index)
        adapter.currentIndex = index
        settle()
        verifyRowAtTop(index)
        const above = list.itemAtIndex(index - 1)
        verify(above && above.item)
        const height = above.height
        for (let i = 0; i < 10; ++i)
            above.item.scene.appendElement("They keep on talking in the hallway.", SceneElement.Action)
        // Once the list has laid the rows out again, the grown row ends where the next begins.
        tryVerify(() => above.height > height
                  && Math.abs(above.y + above.height - list.itemAtIndex(index).y) < 1, 30000)
        verifyRowAtTop(index)
    }

    function test_beginningWithoutCurrentElement() {
        openLongScreenplay()
        Runtime.screenplayAdapter.currentIndex = -1
        makeList()
        verify(list.headerItem)
        verify(list.contentY <= list.headerItem.y)
        compare(list.currentDelegate, null)
        compare(list.currentDelegateIndex, -1)
    }

    function test_scrollIntoView_data() {
        return [
            { tag: "a visible row", offset: 0, move: 0 },
            { tag: "one row above", offset: -1, move: -0.2 },
            { tag: "two rows above", offset: -2, move: -0.2 },
            { tag: "three rows above", offset: -3, top: true },
            { tag: "one row below", below: 1, move: 0.2 },
            { tag: "three rows below", below: 3, top: true }
        ]
    }

    function test_scrollIntoView(data) {
        openLongScreenplay()
        makeList()
        list.positionViewAtIndex(15, ListView.Beginning)
        settle()
        const first = list.firstVisibleDelegateIndex
        const last = list.lastVisibleDelegateIndex
        compare(first, 15)
        const target = data.below === undefined ? first + data.offset : last + data.below
        const contentY = list.contentY
        list.scrollIntoView(target)
        settle()
        if (data.top)
            compare(list.firstVisibleDelegateIndex, target)
        else
            fuzzyCompare(list.contentY, contentY + data.move * list.height, 0.5)
    }

    function test_everythingFits() {
        Fixtures.build(Quelda.document, [["One."], ["Two."]])
        makeList()
        verify(list.contentHeight <= list.height)
        const contentY = list.contentY
        for (const index of [-1, 0, 1, 5]) {
            verify(list.isVisible(index))
            list.scrollIntoView(index)
            compare(list.contentY, contentY)
        }
    }

    // A list 1000 high takes a rectangle 20 high whose top lies from 50 below its top edge to
    // 150 plus the rectangle's height above its bottom edge.
    function test_ensureVisible_data() {
        return [
            { tag: "at the top of the band", top: 50, expected: 0 },
            { tag: "just above the band", top: 49, expected: -1 },
            { tag: "at the bottom of the band", top: 830, expected: 0 },
            { tag: "just below the band", top: 831, expected: 1 },
            { tag: "far below", top: 1500, expected: 670 },
            { tag: "far above", top: -400, expected: -450 }
        ]
    }

    function test_ensureVisible(data) {
        openLongScreenplay()
        makeList({ height: 1000 })
        verify(list.contentHeight > 5000)
        list.contentY = 2000
        list.ensureVisible(list.contentItem, Qt.rect(0, 2000 + data.top, 10, 20))
        compare(list.contentY, 2000 + data.expected)
    }

    // Paragraphs added to a scene elsewhere reach its row's height only when the list is next
    // drawn; a cursor sent at once to their end still keeps the row, and shows the cursor.
    function test_cursorAtTheEndOfParagraphsAddedElsewhere() {
        openLongScreenplay()
        makeList()
        let index = 10
        while (list.screenplayAdapter.at(index).delegateKind !== "scene")
            ++index
        list.screenplayAdapter.currentIndex = index
        settle()
        const row = delegateAt(index)
        verify(row)
        for (let i = 0; i < 120; ++i)
            row.scene.appendElement("The rain keeps on falling over the empty yard while they wait.", 0)
        row.focusIn(-1)
        tryVerify(() => row.hasFocus, 30000)
        const area = Find.child(row, "sceneTextArea")
        tryVerify(() => area.height > 5 * list.height, 30000)
        tryVerify(() => {
            const cursorY = area.mapToItem(list, 0, area.cursorRectangle.y).y
            return cursorY >= 0 && cursorY < list.height
        }, 30000)
        compare(delegateAt(index), row)
    }

    function test_rowRequestsScrollOnlyWhenCurrent() {
        openLongScreenplay()
        makeList({ height: 1000 })
        list.screenplayAdapter.currentIndex = 10
        settle()
        const contentY = list.contentY
        const other = delegateAt(11)
        other.ensureVisible(other, Qt.rect(0, 1500, 10, 20))
        other.ensureCentered(other, Qt.rect(0, 1500, 10, 20))
        compare(list.contentY, contentY)
        const current = delegateAt(10)
        current.ensureCentered(current, Qt.rect(0, 600, 10, 20))
        compare(list.contentY, Math.round(current.mapToItem(list.contentItem, 0, 600).y - 490))
    }

    function test_navigationActions() {
        openLongScreenplay()
        makeList()
        const adapter = list.screenplayAdapter
        const first = adapter.firstSceneElementIndex()
        const last = adapter.lastSceneElementIndex()
        verify(first > 0) // The screenplay opens with an act break.
        const find = name => ActionHub.editOptions.find(name)

        // Without the focus only the jump to a scene number is served.
        adapter.currentIndex = first
        settle()
        verify(!find("jumpLastScene").enabled)
        verify(find("jumpToSceneNumber").ActionHandler.canHandle)

        focusRow(first)
        verify(!find("jumpFirstScene").enabled)
        verify(!find("jumpPreviousScene").enabled)
        verify(!find("scrollPreviousScene").enabled)
        verify(find("jumpLastScene").enabled)
        verify(find("jumpNextScene").enabled)
        verify(find("scrollNextScene").enabled)

        find("jumpLastScene").trigger()
        compare(adapter.currentIndex, last)
        settle()
        verifyHeadingAtTop(last)
        // The row's editor takes the posted cursor position.
        const lastArea = Find.child(list.itemAtIndex(last).item, "sceneTextArea")
        tryVerify(() => lastArea.activeFocus, 30000)
        compare(lastArea.cursorPosition, 0)
        verify(!find("jumpLastScene").enabled)
        verify(!find("jumpNextScene").enabled)
        verify(find("jumpFirstScene").enabled)

        const previous = adapter.previousSceneElementIndex()
        verify(previous < last)
        find("jumpPreviousScene").trigger()
        compare(adapter.currentIndex, previous)
        compare(slot().get(previous), 0)

        // Scrolling back lands at the end of the previous scene's text.
        const before = adapter.currentIndex
        find("scrollPreviousScene").trigger()
        verify(adapter.currentIndex < before)
        compare(slot().get(adapter.currentIndex), -1)

        find("scrollNextScene").trigger()
        compare(adapter.currentIndex, before)
        compare(slot().get(before), 0)

        find("jumpFirstScene").trigger()
        compare(adapter.currentIndex, first)
    }

    function test_scrollPastTheEnds() {
        Fixtures.build(Quelda.document, [["One."], ["Two."], "act"])
        makeList()
        const adapter = list.screenplayAdapter
        adapter.currentIndex = 1
        // The last row is a break: scrolling on from the last scene shows the end.
        list.scrollToNextScene()
        compare(adapter.currentIndex, 2)
        list.scrollToNextScene()
        compare(adapter.currentIndex, 2)

        // No scene before the first: it stays, at the top.
        adapter.currentIndex = 0
        list.scrollToPreviousScene()
        compare(adapter.currentIndex, 0)
    }

    function test_jumpToSceneNumberNeedsTwoScenes() {
        Fixtures.build(Quelda.document, [["Only."]])
        makeList()
        settle()
        verify(!ActionHub.editOptions.find("jumpToSceneNumber").ActionHandler.canHandle)
    }

    function test_splitAndMergeRefusedForOneScene_data() {
        return [
            { tag: "split", title: "Split Scene", message: "Scenes can be split only while editing the entire screenplay." },
            { tag: "merge", title: "Merge Scene", message: "Scenes can be merged only while editing the entire screenplay." }
        ]
    }

    function test_splitAndMergeRefusedForOneScene(data) {
        const screenplay = Fixtures.build(Quelda.document, [["One."], ["Two.", "More."]])
        const scene = screenplay.elementAt(1).scene
        const adapter = createTemporaryObject(adapterComponent, testCase, { source: scene })
        tryVerify(() => adapter.elementCount === 1 && !adapter.isSourceScreenplay && adapter.screenplay !== null, 30000)
        makeList({ screenplayAdapter: adapter })
        compare(list.headerItem, null)
        compare(list.footerItem, null)
        const delegate = delegateAt(0)
        if (data.tag === "split")
            delegate.splitSceneRequest(scene.elementAt(1), 0)
        else
            delegate.mergeWithPreviousSceneRequest()
        tryCompare(Runtime.dialogs, "objectCount", 1, 30000)
        const box = Runtime.dialogs.objectAt(0)
        compare(box.title, data.title)
        compare(box.message, data.message)
        compare(screenplay.elementCount, 2)
        compare(scene.elementCount, 2)
        compare(Quelda.document.structure.elementCount, 2)
    }

    function test_splitMakesTheNewSceneCurrent() {
        const screenplay = Fixtures.build(Quelda.document, [["One."], ["Two.", "Three."]])
        makeList()
        const scene = screenplay.elementAt(1).scene
        delegateAt(1).splitSceneRequest(scene.elementAt(1), 0)
        tryCompare(screenplay, "elementCount", 3, 30000)
        compare(list.screenplayAdapter.currentIndex, 2)
        compare(screenplay.elementAt(2).scene.elementAt(0).text, "Three.")
    }

    function test_cursorAfterMerge() {
        const screenplay = Fixtures.build(Quelda.document, [["First part."], ["Second part."]])
        makeList()
        const into = screenplay.elementAt(0)
        const hints = []
        const record = () => hints.push(into.cursorPositionHint)
        into.cursorPositionHintChanged.connect(record)
        delegateAt(1).mergeWithPreviousSceneRequest()
        tryCompare(screenplay, "elementCount", 1, 30000)
        compare(list.screenplayAdapter.currentIndex, 0)
        compare(into.scene.elementAt(0).text, "First part.")
        compare(into.scene.elementAt(into.scene.elementCount - 1).text, "Second part.")
        tryCompare(into, "cursorPositionHint", -1, 30000)
        into.cursorPositionHintChanged.disconnect(record)
        verify(hints.length >= 2)
        const hint = hints[0]
        verify(hint >= 0)
        const mergedArea = Find.child(list.itemAtIndex(0).item, "sceneTextArea")
        tryVerify(() => mergedArea.activeFocus, 30000)
        tryCompare(mergedArea, "cursorPosition", hint, 30000)
    }

    function test_mergeWithoutEarlierSceneChangesNothing() {
        const screenplay = Fixtures.build(Quelda.document, ["act", ["Opening."], ["Next."]])
        makeList()
        delegateAt(1).mergeWithPreviousSceneRequest()
        wait(Runtime.stdAnimationDuration)
        compare(screenplay.elementCount, 3)
        compare(Runtime.dialogs.objectCount, 0)
        compare(slot().get(0), -2)
        compare(slot().get(1), -2)
    }

    function test_newSceneFocus_data() {
        return [
            { tag: "cursor into the text", focused: true, heading: false },
            { tag: "heading selected", focused: true, heading: true },
            { tag: "list without focus", focused: false, heading: false },
            { tag: "list without focus, heading setting", focused: false, heading: true }
        ]
    }

    function test_newSceneFocus(data) {
        Runtime.screenplayEditorSettings.focusCursorOnSceneHeadingInNewScenes = data.heading
        const screenplay = Fixtures.build(Quelda.document, [["One."], ["Two."]])
        makeList()
        if (data.focused)
            focusRow(1)
        Quelda.document.createNewScene(false)
        compare(screenplay.elementCount, 3)
        const index = screenplay.currentElementIndex
        // The new row's editor takes the request once its text is loaded.
        if (data.focused && !data.heading) {
            tryVerify(() => list.itemAtIndex(index) && list.itemAtIndex(index).item, 30000)
            const area = Find.child(list.itemAtIndex(index).item, "sceneTextArea")
            tryVerify(() => area.activeFocus, 30000)
            compare(area.cursorPosition, 0)
        }
        wait(0)
        compare(slot().get(index), -2)
        compare(headingRequests, data.focused && data.heading ? 1 : 0)
    }

    function test_rowFollowsOmission() {
        const screenplay = Fixtures.build(Quelda.document, [["One."], ["Two."]])
        makeList()
        const row = list.itemAtIndex(1)
        const isOmittedRow = () => Find.child(list.itemAtIndex(1).item, "includeButton") !== null
        verify(!isOmittedRow())
        screenplay.elementAt(1).omitted = true
        tryVerify(() => list.itemAtIndex(1).item && isOmittedRow(), 30000)
        compare(list.itemAtIndex(1), row)
        screenplay.elementAt(1).omitted = false
        tryVerify(() => !isOmittedRow(), 30000)
    }

    function test_rowUnderTheMouseAfterAFlick_data() {
        return [
            { tag: "made current", enabled: true },
            { tag: "setting off", enabled: false }
        ]
    }

    function test_rowUnderTheMouseAfterAFlick(data) {
        Runtime.screenplayEditorSettings.autoSelectSceneUnderMouse = data.enabled
        openLongScreenplay()
        makeList()
        list.screenplayAdapter.currentIndex = 2
        settle()
        verify(MouseCursor.moveTo(list.mapToGlobal(list.width / 2, list.height / 2)))
        const flicked = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: \"movementEnded\" }", testCase)
        flicked.target = list
        list.flick(0, -3000)
        flicked.wait(30000)
        const point = list.mapToItem(list.contentItem, list.width / 2, list.height / 2)
        const under = list.indexAt(point.x, point.y)
        verify(under > 2)
        if (data.enabled)
            tryCompare(list.screenplayAdapter, "currentIndex", under, 30000)
        else {
            wait(2 * Runtime.placeholderInterval)
            compare(list.screenplayAdapter.currentIndex, 2)
        }
    }
}
