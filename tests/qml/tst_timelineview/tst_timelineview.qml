import QtQuick
import QtQuick.Controls
import QtTest
import Qt.labs.platform as Platform
import Quelda.App
import EditorActionsTest

// The timeline strip on a real screenplay laid out as
//   0 episode, 1 act, 2 scene, 3 scene, 4 act, 5 scene, 6 scene, 7 interval, 8 scene,
//   9 omitted scene, then the remaining scenes.
TestCase {
    id: testCase

    name: "TimelineView"
    when: windowShown
    visible: true
    width: 1000
    height: 200

    property bool animations: true
    property var savedSettings: ({})

    function initTestCase() {
        // The test window plays the main window, in which message boxes open.
        testCase.Window.window.AppWindow.closeButtonVisible = true
        ActionHub.init(testCase)
        testCase.animations = Runtime.applicationSettings.enableAnimations
        Runtime.applicationSettings.enableAnimations = false
        testCase.savedSettings = {
            textMode: Runtime.timelineViewSettings.textMode,
            threshold: Runtime.screenplayEditorSettings.longSceneWordTreshold,
            warning: Runtime.screenplayEditorSettings.longSceneWarningEnabled,
            tracks: Runtime.screenplayTracksSettings.displayTracks
        }
        Runtime.screenplayTracksSettings.displayTracks = false
    }

    function cleanupTestCase() {
        Runtime.applicationSettings.enableAnimations = testCase.animations
        Runtime.timelineViewSettings.textMode = testCase.savedSettings.textMode
        Runtime.screenplayEditorSettings.longSceneWordTreshold = testCase.savedSettings.threshold
        Runtime.screenplayEditorSettings.longSceneWarningEnabled = testCase.savedSettings.warning
        Runtime.screenplayTracksSettings.displayTracks = testCase.savedSettings.tracks
    }

    function init() {
        EditorActions.setDocumentReadOnly(false)
        verify(Quelda.document.openOrImport(EditorActions.screenplayPath("the-last-birthday-card.fountain")))
        tryCompare(Quelda.document, "loading", false, 30000)
        const screenplay = Quelda.document.screenplay
        for (let row = screenplay.elementCount - 1; row >= 0; --row) {
            const element = screenplay.elementAt(row)
            if (element.elementType === ScreenplayElement.BreakElementType)
                screenplay.removeElement(element)
        }
        screenplay.insertBreakElement(Screenplay.Episode, 0)
        screenplay.insertBreakElement(Screenplay.Act, 1)
        screenplay.insertBreakElement(Screenplay.Act, 4)
        screenplay.insertBreakElement(Screenplay.Interval, 7)
        screenplay.elementAt(9).omitted = true
        screenplay.clearSelection()
        screenplay.currentElementIndex = -1
        verify(screenplay.elementCount > 12)
    }

    function cleanup() {
        for (let i = Runtime.dialogs.objectCount - 1; i >= 0; --i)
            Runtime.dialogs.objectAt(i).close()
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
        // A closing dialog still covers the window until it has gone from the overlay; the
        // summary of a selection is there too.
        Quelda.document.screenplay.clearSelection()
        const overlay = testCase.Overlay.overlay
        tryVerify(() => Array.from(overlay.children).every(item => !item.visible), 30000)
        EditorActions.setDocumentReadOnly(false)
    }

    function makeView(properties) {
        const view = createTemporaryObject(viewComponent, testCase, properties || {})
        verify(view)
        const list = findChild(view, "timelineList")
        tryVerify(() => list.count === Quelda.document.screenplay.elementCount && list.itemAtIndex(0) !== null, 30000)
        return view
    }

    function listOf(view) {
        return findChild(view, "timelineList")
    }

    function blockAt(view, row) {
        const list = listOf(view)
        list.positionViewAtIndex(row, ListView.Contain)
        tryVerify(() => list.itemAtIndex(row) !== null, 30000)
        return list.itemAtIndex(row)
    }

    function selectedRows() {
        const screenplay = Quelda.document.screenplay
        let rows = []
        for (let row = 0; row < screenplay.elementCount; ++row) {
            if (screenplay.elementAt(row).selected)
                rows.push(row)
        }
        return rows
    }

    function test_blockWidth_data() {
        return [
            { tag: "break", row: 1, expected: () => 50 },
            { tag: "omitted", row: 9, expected: () => 34 },
            { tag: "scene", row: 2, expected: (list, block) => Math.max(list.minimumDelegateWidth, block.sceneLength * 5) }
        ]
    }

    function test_blockWidth(data) {
        const view = makeView()
        const block = blockAt(view, data.row)
        compare(block.width, data.expected(listOf(view), block))
    }

    // Laid-out pages count twelve units a page, truncated; before layout the paragraphs count.
    function test_sceneLengthAndWidth_data() {
        return [
            { tag: "1.5 pages", valid: true, pageLength: 1.5, paragraphs: 3, length: 18, minimum: 34, width: 90 },
            { tag: "10 unpaginated paragraphs", valid: false, pageLength: 0, paragraphs: 10, length: 10, minimum: 34, width: 50 },
            { tag: "10 paragraphs under 100", valid: false, pageLength: 0, paragraphs: 10, length: 10, minimum: 100, width: 100 },
            { tag: "0.05 pages", valid: true, pageLength: 0.05, paragraphs: 4, length: 0, minimum: 50, width: 50 },
            { tag: "quarter page", valid: true, pageLength: 0.25, paragraphs: 4, length: 3, minimum: 34, width: 34 }
        ]
    }

    function test_sceneLengthAndWidth(data) {
        const list = listOf(makeView())
        const length = list.sceneLengthFor(true, data.valid, data.pageLength, data.paragraphs)
        compare(length, data.length)
        compare(list.sceneBlockWidth(length, 2, data.minimum), data.width)
        compare(list.sceneLengthFor(false, data.valid, data.pageLength, data.paragraphs), 1)
    }

    function test_minimumDelegateWidth_data() {
        return [
            { tag: "5 elements in 1000 px", count: 5, paragraphs: 40, width: 1000, expected: 100 },
            { tag: "12 elements, longest 3", count: 12, paragraphs: 3, width: 1000, expected: 100 },
            { tag: "12 elements, longest 7", count: 12, paragraphs: 7, width: 1000, expected: 50 },
            { tag: "12 elements, longest 25", count: 12, paragraphs: 25, width: 1000, expected: 34 },
            { tag: "narrow list takes the paragraph rule", count: 1, paragraphs: 25, width: 90, expected: 34 },
            { tag: "empty", count: 0, paragraphs: -1, width: 1000, expected: 100 }
        ]
    }

    function test_minimumDelegateWidth(data) {
        const list = listOf(makeView())
        compare(list.minimumDelegateWidthFor(data.width, data.count, data.paragraphs), data.expected)
    }

    function test_zoomSteps() {
        const view = makeView()
        const tools = findChild(view, "zoomInButton")
        compare(view.zoomLevel, 2)
        for (let i = 0; i < 7; ++i)
            view.zoomIn()
        fuzzyCompare(view.zoomLevel, 3.897, 0.001)
        verify(tools.enabled)
        view.zoomIn()
        compare(view.zoomLevel, 4)
        verify(!tools.enabled)

        let steps = 0
        while (findChild(view, "zoomOutButton").enabled && steps < 200) {
            view.zoomOut()
            ++steps
        }
        verify(steps < 200)
        compare(view.zoomLevel, view.minimumZoomLevel)
    }

    function test_zoomRecord_data() {
        return [
            { tag: "version 1 ignored", record: { version: 1, zoomLevel: 3 }, expected: 2 },
            { tag: "too large is bounded", record: { version: 0, zoomLevel: 10 }, expected: 4 },
            { tag: "text ignored", record: { version: 0, zoomLevel: "3" }, expected: 2 },
            { tag: "kept", record: { version: 0, zoomLevel: 3 }, expected: 3 }
        ]
    }

    function test_zoomRecord(data) {
        Quelda.document.userData = { "timelineView": data.record, "other": { "kept": true } }
        const view = makeView()
        compare(view.zoomLevel, data.expected)
        view.zoomIn()
        const zoom = view.zoomLevel
        Quelda.document.aboutToSave()
        const userData = Quelda.document.userData
        compare(userData.timelineView.version, 0)
        compare(userData.timelineView.zoomLevel, zoom)
        compare(userData.other.kept, true)
    }

    // The zoom goes into the document as the writer sets it, without making the document
    // modified; a view that goes after another document has opened leaves that one alone.
    function test_zoomIsRecordedAsSet() {
        const view = makeView()
        Quelda.document.saveAs(Platform.StandardPaths.writableLocation(Platform.StandardPaths.HomeLocation).toString().replace("file://", "")
                               + "/timeline-zoom.quelda")
        verify(!Quelda.document.modified)
        view.zoomIn()
        compare(Quelda.document.userData.timelineView.zoomLevel, view.zoomLevel)
        verify(!Quelda.document.modified)

        let gone = false
        const probe = Qt.createQmlObject("import QtQuick; QtObject { signal gone(); Component.onDestruction: gone() }", view)
        probe.gone.connect(() => { gone = true })
        Quelda.document.reset()
        view.destroy()
        tryVerify(() => gone, 30000)
        compare(Quelda.document.userData.timelineView, undefined)
    }

    // An index card's scene dropped on a block goes before it; on the footer, after the last.
    function test_dropScene_data() {
        return [
            { tag: "on the third block", target: "block", row: 2 },
            { tag: "on the footer", target: "footer", row: -1 }
        ]
    }

    function test_dropScene(data) {
        const view = makeView()
        const screenplay = Quelda.document.screenplay
        const count = screenplay.elementCount
        const scene = Quelda.document.structure.elementAt(0).scene
        const spy = createTemporaryObject(spyComponent, testCase, { target: view, signalName: "requestEditor" })
        let targetItem = null
        if (data.target === "block") {
            targetItem = blockAt(view, data.row)
        } else {
            listOf(view).positionViewAtEnd()
            tryVerify(() => listOf(view).footerItem !== null && listOf(view).footerItem.visible, 30000)
            targetItem = listOf(view).footerItem
            waitForRendering(listOf(view), 30000)
        }
        const drag = dragOnto(targetItem, scene)
        verify(drag.Drag.target !== null)
        drag.Drag.drop()
        tryCompare(screenplay, "elementCount", count + 1, 30000)
        const row = data.row < 0 ? count : data.row
        compare(screenplay.elementAt(row).scene, scene)
        compare(screenplay.currentElementIndex, row)
        spy.wait(30000)
        compare(spy.count, 1)
    }

    function test_dropSelectedBlocks() {
        const view = makeView()
        const screenplay = Quelda.document.screenplay
        const moved = [screenplay.elementAt(2), screenplay.elementAt(3)]
        const target = screenplay.elementAt(8)
        moved.forEach(element => element.selected = true)
        const drag = dragOnto(blockAt(view, 8), moved[0])
        verify(drag.Drag.target !== null)
        drag.Drag.drop()
        tryVerify(() => screenplay.indexOfElement(moved[0]) === 6, 30000)
        compare(screenplay.indexOfElement(moved[1]), 7)
        compare(screenplay.indexOfElement(target), 8)
    }

    // Neither a selected block nor a block of a read-only screenplay takes a drop.
    function test_blockRefusesDrop_data() {
        return [
            { tag: "selected block", readOnly: false, selected: true },
            { tag: "read-only screenplay", readOnly: true, selected: false }
        ]
    }

    function test_blockRefusesDrop(data) {
        const view = makeView()
        const screenplay = Quelda.document.screenplay
        screenplay.elementAt(5).selected = data.selected
        EditorActions.setDocumentReadOnly(data.readOnly)
        const drag = dragOnto(blockAt(view, 5), Quelda.document.structure.elementAt(0).scene)
        compare(drag.Drag.target, null)
    }

    function test_clicks_data() {
        return [
            { tag: "ctrl toggles", current: 2, click: 3, modifiers: Qt.ControlModifier, before: [5], selected: [3, 5] },
            { tag: "shift selects the scenes of the range", current: 2, click: 6, modifiers: Qt.ShiftModifier, before: [], selected: [2, 3, 5, 6] },
            { tag: "plain click clears", current: 2, click: 6, modifiers: Qt.NoModifier, before: [3, 5], selected: [] }
        ]
    }

    function test_clicks(data) {
        const view = makeView()
        const screenplay = Quelda.document.screenplay
        screenplay.currentElementIndex = data.current
        data.before.forEach(row => screenplay.elementAt(row).selected = true)
        const block = blockAt(view, data.click)
        mouseClick(findChild(block, "mouseArea"), 10, 10, Qt.LeftButton, data.modifiers)
        compare(screenplay.currentElementIndex, data.click)
        compare(selectedRows(), data.selected)
    }

    function test_actions_data() {
        return [
            { tag: "includeOmit reads Include", action: "includeOmit" },
            { tag: "clear answered No", action: "clear" },
            { tag: "remove after a handle press", action: "remove" }
        ]
    }

    function test_actions(data) {
        const view = makeView()
        const screenplay = Quelda.document.screenplay
        const count = screenplay.elementCount
        if (data.action === "includeOmit") {
            screenplay.elementAt(8).selected = true
            screenplay.elementAt(9).selected = true
            const action = ActionHub.sceneListPanelOptions.find("includeOmit")
            tryCompare(action, "text", "Include", 30000)
            action.trigger()
            verify(!screenplay.elementAt(8).omitted)
            verify(!screenplay.elementAt(9).omitted)
        } else if (data.action === "clear") {
            view.clearScreenplay()
            tryCompare(Runtime.dialogs, "objectCount", 1, 30000)
            const box = Runtime.dialogs.objectAt(0)
            compare(box.title, "Clear Confirmation")
            box.answer("No")
            tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
            compare(screenplay.elementCount, count)
        } else {
            screenplay.currentElementIndex = 2
            const current = screenplay.elementAt(2)
            const pressed = screenplay.elementAt(5)
            const handle = findChild(blockAt(view, 5), "handleArea")
            mousePress(handle)
            mouseRelease(handle)
            compare(screenplay.currentElementIndex, 2)
            compare(selectedRows(), [5])
            ActionHub.sceneListPanelOptions.find("remove").trigger()
            compare(screenplay.elementCount, count - 1)
            compare(screenplay.indexOfElement(pressed), -1)
            compare(screenplay.indexOfElement(current), 2)
        }
    }

    function test_clearSelectionLeavesTextFields() {
        makeView()
        const screenplay = Quelda.document.screenplay
        screenplay.elementAt(5).selected = true
        const field = createTemporaryObject(fieldComponent, testCase)
        field.forceActiveFocus()
        verify(field.activeFocus)
        const action = ActionHub.sceneListPanelOptions.find("clearSelection")
        tryCompare(action, "enabled", false, 30000)
        field.focus = false
        testCase.forceActiveFocus()
        tryCompare(action, "enabled", true, 30000)
        action.trigger()
        verify(!screenplay.hasSelectedElements)
    }

    function test_keys_data() {
        return [
            { tag: "right", key: Qt.Key_Right, modifiers: Qt.NoModifier, current: 6, removed: false },
            { tag: "left", key: Qt.Key_Left, modifiers: Qt.NoModifier, current: 4, removed: false },
            { tag: "backspace", key: Qt.Key_Backspace, modifiers: Qt.NoModifier, current: 5, removed: true },
            { tag: "delete", key: Qt.Key_Delete, modifiers: Qt.NoModifier, current: 5, removed: true },
            { tag: "shift delete", key: Qt.Key_Delete, modifiers: Qt.ShiftModifier, current: 5, removed: false },
            { tag: "ctrl backspace", key: Qt.Key_Backspace, modifiers: Qt.ControlModifier, current: 5, removed: false }
        ]
    }

    function test_keys(data) {
        const view = makeView()
        const screenplay = Quelda.document.screenplay
        const element = screenplay.elementAt(5)
        screenplay.currentElementIndex = 5
        const list = listOf(view)
        const count = screenplay.elementCount
        list.forceActiveFocus()
        // The removal may already have run by the time the key click returns.
        keyClick(data.key, data.modifiers)
        if (data.removed) {
            tryCompare(screenplay, "elementCount", count - 1, 30000)
            compare(screenplay.indexOfElement(element), -1)
            return
        }
        compare(screenplay.currentElementIndex, data.current)
        // A key that removes anything does so on the next event-loop pass; the row stays.
        let passed = false
        Qt.callLater(() => passed = true)
        tryVerify(() => passed, 30000)
        compare(screenplay.indexOfElement(element), 5)
    }

    // A right-click on a block opens the menu of its kind, on that block's element.
    function test_contextMenus_data() {
        return [
            { tag: "break", row: 1, menu: "breakElementContextMenu", other: "sceneElementsContextMenu" },
            { tag: "scene", row: 5, menu: "sceneElementsContextMenu", other: "breakElementContextMenu" }
        ]
    }

    function test_contextMenus(data) {
        const view = makeView()
        const menu = view[data.menu]
        verify(menu, data.menu)
        const element = Quelda.document.screenplay.elementAt(data.row)
        mouseClick(findChild(blockAt(view, data.row), "mouseArea"), 10, 10, Qt.RightButton)
        tryVerify(() => menu.opened, 30000)
        compare(menu.element, element)
        verify(!view[data.other].opened)
        menu.close()
        tryVerify(() => !menu.opened, 30000)
    }

    // The summary of a selection is markup: its labels are bold, not spelt out. It stands in
    // the strip beside the blocks: nothing of it floats over the window, where it would cover
    // what lies around the timeline and take its clicks.
    function test_selectionSummary() {
        const view = makeView()
        const screenplay = Quelda.document.screenplay
        screenplay.elementAt(2).selected = true
        screenplay.elementAt(3).selected = true
        tryCompare(view.sceneGroup, "sceneCount", 2, 30000)
        const summary = findChild(view, "selectionSummary")
        tryVerify(() => summary.visible, 30000)
        const text = findChild(summary, "selectionSummaryText").text
        verify(text.indexOf("<li><b>Duration</b> ") > 0, text)
        verify(text.indexOf("<li><b>Page Count</b> ") > 0, text)
        verify(text.indexOf("&lt;") < 0, text)

        verify(Array.from(testCase.Overlay.overlay.children).every(item => !item.visible), "nothing over the window")
        const place = summary.mapToItem(view, 0, 0)
        verify(place.x >= 0 && place.y >= 0 && place.x + summary.width <= view.width + 0.5
               && place.y + summary.height <= view.height + 0.5, "within the strip")
        const list = listOf(view)
        verify(list.mapToItem(view, list.width, 0).x <= place.x + 0.5, "beside the blocks")
        // The last block, at the strip's end, still takes its click.
        const last = blockAt(view, screenplay.elementCount - 1)
        mouseClick(findChild(last, "mouseArea"), 10, 10)
        tryCompare(screenplay, "currentElementIndex", screenplay.elementCount - 1, 30000)
    }

    function test_wheel() {
        const list = listOf(makeView())
        verify(list.contentWidth > list.width)
        const end = list.contentWidth - list.width
        list.contentX = 30
        mouseWheel(list, 50, 50, 0, -120)
        compare(list.contentX, 50)
        mouseWheel(list, 50, 50, 0, 120)
        compare(list.contentX, 30)
        list.contentX = 10
        mouseWheel(list, 50, 50, 0, 120)
        compare(list.contentX, 0)
        list.contentX = end - 10
        mouseWheel(list, 50, 50, 0, -120)
        // Blocks made on the way change the estimated content width; the row never passes its end.
        verify(list.contentX <= list.originX + list.contentWidth - list.width + 0.5)
    }

    function test_blockText_data() {
        return [
            { tag: "numbered heading", row: 5, setup: (scene) => {}, expected: (block) => "[" + block.screenplayElement.resolvedSceneNumber + "]. " + block.scene.heading.text },
            { tag: "no heading, no title", row: 2, setup: (scene) => scene.heading.enabled = false, expected: () => "-" },
            { tag: "second episode", row: 1, setup: () => Quelda.document.screenplay.insertBreakElement(Screenplay.Episode, 1), expected: () => "EP 2" }
        ]
    }

    function test_blockText(data) {
        const view = makeView()
        data.setup(Quelda.document.screenplay.elementAt(data.row).scene)
        const block = blockAt(view, data.row)
        tryCompare(block, "sceneTitle", data.expected(block), 30000)
    }

    function test_toolTipTitle_data() {
        return [
            { tag: "140 whole", length: 140, shown: 140, ellipsis: "" },
            { tag: "141 cut to 130", length: 141, shown: 130, ellipsis: "..." }
        ]
    }

    function test_toolTipTitle(data) {
        Runtime.timelineViewSettings.textMode = "Synopsis"
        const view = makeView()
        const scene = Quelda.document.screenplay.elementAt(2).scene
        scene.heading.enabled = false
        scene.synopsis = "x".repeat(data.length)
        const text = blockAt(view, 2).evalToolTipText()
        Runtime.timelineViewSettings.textMode = testCase.savedSettings.textMode
        verify(text.startsWith("&nbsp;<p>" + "x".repeat(data.shown) + data.ellipsis + "</p>"), text)
    }

    function test_longSceneWarning_data() {
        return [
            { tag: "at the threshold", extraWords: 0, warned: false },
            { tag: "one word over", extraWords: 1, warned: true }
        ]
    }

    function test_longSceneWarning(data) {
        Runtime.screenplayEditorSettings.longSceneWarningEnabled = true
        const view = makeView()
        const block = blockAt(view, 2)
        Runtime.screenplayEditorSettings.longSceneWordTreshold = block.scene.wordCount - data.extraWords
        compare(block.longScene, data.warned)
        Runtime.screenplayEditorSettings.longSceneWordTreshold = testCase.savedSettings.threshold
    }

    function test_cursorPosition_data() {
        return [
            { tag: "start", hasCursor: true, pixel: 0, length: 200, expected: 0.01 },
            { tag: "end", hasCursor: true, pixel: 200, length: 200, expected: 0.99 },
            { tag: "middle", hasCursor: true, pixel: 50, length: 200, expected: 0.25 },
            { tag: "past the end", hasCursor: true, pixel: 201, length: 200, expected: 0 },
            { tag: "no cursor", hasCursor: false, pixel: 50, length: 200, expected: 0 }
        ]
    }

    function test_cursorPosition(data) {
        const list = listOf(makeView())
        compare(list.normalizedCursorPosition(data.hasCursor, data.pixel, data.length), data.expected)
    }

    // A change made elsewhere pulses the new current block; moving inside the strip does not.
    function test_highlightPulse() {
        Runtime.applicationSettings.enableAnimations = true
        const view = makeView()
        const loader = findChild(view, "highlightLoader")
        tryVerify(() => loader.item !== null, 30000)
        const pulse = loader.item
        Quelda.document.screenplay.currentElementIndex = 5
        tryCompare(pulse, "pulseCount", 1, 30000)
        listOf(view).forceActiveFocus()
        tryCompare(loader, "item", null, 30000)
        keyClick(Qt.Key_Right)
        compare(Quelda.document.screenplay.currentElementIndex, 6)
        compare(loader.item, null)
        Runtime.applicationSettings.enableAnimations = false
    }

    // An item carrying a scene drag, placed over the middle of target.
    function dragOnto(target, source) {
        const drag = createTemporaryObject(dragComponent, testCase, { dragSource: source })
        const point = target.mapToItem(testCase, target.width / 2, target.height / 2)
        drag.x = point.x
        drag.y = point.y
        drag.Drag.active = true
        return drag
    }

    Component {
        id: viewComponent

        TimelineView {
            width: testCase.width
            height: testCase.height
        }
    }

    Component {
        id: dragComponent

        Item {
            property var dragSource: null

            width: 1
            height: 1
            Drag.keys: [Runtime.timelineViewSettings.dropAreaKey]
            Drag.source: dragSource
            Drag.dragType: Drag.Internal
        }
    }

    Component {
        id: spyComponent

        SignalSpy { }
    }

    Component {
        id: fieldComponent

        TextInput {
            width: 100
            height: 20
        }
    }
}
