import QtQuick
import QtTest
import Quelda.App
import QueldaEditorTest
import "fixtures.js" as Fixtures
import "../tst_helpers/finding.js" as Find

// The editor frame: where the page stands, the zoom it opens with and records per tab, the
// find and replace strip, the splitter, the panel's state in the document and the question
// about switching input languages.
TestCase {
    id: testCase

    name: "ScreenplayEditorFrame"
    when: windowShown
    visible: true
    width: 1366
    height: 768

    property var editor: null

    Component {
        id: editorComponent

        ScreenplayEditor { }
    }

    SignalSpy {
        id: sidePanelWidthSpy

        target: Runtime.screenplayEditorSettings
        signalName: "sidePanelWidthChanged"
    }

    function initTestCase() {
        // The test window plays the main window, whose screen the formats measure.
        testCase.Window.window.AppWindow.closeButtonVisible = true
        ActionHub.init(testCase)
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active, 30000)
    }

    function init() {
        Runtime.mainWindowTab = Runtime.ScreenplayTab
        Runtime.screenplayEditorSettings.autoAdjustEditorWidthInScreenplayEditor = true
        Runtime.screenplayEditorSettings.zoomLevelModifiers = { "tab0": 0, "tab1": 0, "tab2": 0, "tab3": 0 }
        Runtime.screenplayEditorSettings.displaySceneComments = false
        Runtime.screenplayEditorSettings.sceneSidePanelOpen = false
        Runtime.screenplayEditorSettings.displayRuler = true
        Runtime.screenplayEditorSettings.languageInputPreferenceChecked = true
        Fixtures.build(Quelda.document, [["One."], ["Two."], ["Three."]])
    }

    function cleanup() {
        if (editor)
            editor.destroy()
        editor = null
        while (Runtime.dialogs.objectCount > 0) {
            const dialog = Runtime.dialogs.objectAt(0)
            dialog.close()
            tryVerify(() => Runtime.dialogs.objectCount === 0 || Runtime.dialogs.objectAt(0) !== dialog, 30000)
        }
        EditorTest.setSystemLayouts(["en_US"])
        Runtime.mainWindowTab = Runtime.ScreenplayTab
    }

    function cleanupTestCase() {
        Quelda.document.reset()
    }

    function makeEditor(width) {
        editor = editorComponent.createObject(testCase, { width: width, height: 700 })
        verify(editor)
        tryCompare(Runtime.screenplayAdapter, "screenplay", Quelda.document.screenplay, 30000)
        return editor
    }

    function test_registersItselfWhileItLives() {
        const frame = makeEditor(1200)
        compare(Runtime.screenplayEditor, frame)
        compare(frame.searchBar, Find.child(frame, "searchBarArea"))
        frame.destroy()
        editor = null
        tryCompare(Runtime, "screenplayEditor", null, 30000)
    }

    // The worked values: a page 600 wide in a workspace of 1000, with and without room kept
    // for the scene comments beside the page.
    function test_pagePlacement_data() {
        return [
            { tag: "centred", comments: false, workspace: 1000, page: 600, x: 200 },
            { tag: "wider than the workspace", comments: false, workspace: 500, page: 600, x: -50 },
            { tag: "comments in a wide workspace", comments: true, workspace: 1400, page: 600, x: 200 },
            { tag: "comments take all room", comments: true, workspace: 1000, page: 600, x: 70 },
            { tag: "comments keep their least room", comments: true, workspace: 700, page: 600, x: 70 }
        ]
    }

    function test_pagePlacement(data) {
        Runtime.screenplayEditorSettings.displaySceneComments = data.comments
        Runtime.screenplayEditorSettings.sceneSidePanelOpen = data.comments
        const frame = makeEditor(1200)
        compare(frame.pageX(data.workspace, data.page), data.x)
    }

    // The same workspace-to-page relations on the frame itself: the list stands where the
    // ruler does and reports the room left and right of it, less the scroll bar.
    function test_sideSpace_data() {
        return [
            { tag: "200 each side", extra: 400, x: 200, left: 129 },
            { tag: "page wider than the workspace", extra: -100, x: -50, left: -121 }
        ]
    }

    function test_sideSpace(data) {
        const frame = makeEditor(1200)
        const ruler = Find.child(frame, "ruler")
        const list = Find.child(frame, "ScreenplayEditorListView")
        const scrollBar = Find.child(frame, "scrollBar")
        // The collapsed scene list panel keeps its strip left of the workspace.
        const panelStrip = Find.child(frame, "sidePanelLoader").width
        compare(panelStrip, 25)
        frame.width = panelStrip + ruler.width + data.extra
        compare(Find.child(frame, "workspace").x, panelStrip)
        compare(Find.child(frame, "workspace").width, frame.width - panelStrip)
        compare(ruler.x, data.x)
        compare(list.x, data.x)
        compare(list.width, ruler.width)
        compare(list.spaceAvailableOnTheLeft, data.left)
        scrollBar.visible = false
        compare(list.spaceAvailableOnTheRight, data.x)
        scrollBar.visible = true
        compare(list.spaceAvailableOnTheRight, data.x - scrollBar.width)
    }

    // Zoom levels 0.5 to 2, a page 816 wide at a pixel ratio of 1.
    function test_fittedZoom_data() {
        const rows = []
        const expected = { 1600: [0, 2], 2400: [3, 3], 1200: [-1, 0], 400: [-2, -2] }
        for (const width of [1600, 2400, 1200, 400]) {
            rows.push({ tag: width + " in the screenplay tab", tab: Runtime.ScreenplayTab, width: width, modifier: expected[width][0] })
            rows.push({ tag: width + " in the structure tab", tab: Runtime.StructureTab, width: width, modifier: expected[width][1] })
        }
        rows.push({ tag: "no level 1", tab: Runtime.ScreenplayTab, width: 2400, modifier: 0, levels: [0.5, 0.75, 1.25, 2] })
        return rows
    }

    function test_fittedZoom(data) {
        Runtime.mainWindowTab = data.tab
        const frame = makeEditor(data.width)
        compare(frame.fitZoomLevelModifier(data.levels || [0.5, 0.75, 1, 1.25, 1.5, 2], 816, 1), data.modifier)
    }

    function test_openingZoomFollowsTheFit() {
        const frame = makeEditor(1300)
        const format = Quelda.document.displayFormat
        verify(format.fontZoomLevels.length > 1)
        const statusBar = Find.child(frame, "statusBar")
        compare(statusBar.zoomLevelModifier,
                frame.fitZoomLevelModifier(format.fontZoomLevels, format.pageLayout.paperWidth, 1))
        // Fitting is not repeated on a resize.
        const zoom = statusBar.zoomLevel
        frame.width = 400
        compare(statusBar.zoomLevel, zoom)
    }

    function test_storedZoomPerTab_data() {
        return [
            { tag: "screenplay tab", tab: Runtime.ScreenplayTab, stored: { "tab0": 2, "tab1": -1 }, modifier: 2 },
            { tag: "structure tab", tab: Runtime.StructureTab, stored: { "tab0": 2, "tab1": -1 }, modifier: -1 },
            { tag: "no entry for the tab", tab: Runtime.NotebookTab, stored: { "tab0": 2, "tab1": -1 }, modifier: 0 }
        ]
    }

    function test_storedZoomPerTab(data) {
        Runtime.screenplayEditorSettings.autoAdjustEditorWidthInScreenplayEditor = false
        Runtime.screenplayEditorSettings.zoomLevelModifiers = data.stored
        Runtime.mainWindowTab = data.tab
        const frame = makeEditor(1300)
        const statusBar = Find.child(frame, "statusBar")
        compare(statusBar.zoomLevelModifier, data.modifier)
        compare(statusBar.zoomLevelModifierToApply(), data.modifier)
    }

    function test_zoomWrittenBackWhole() {
        Runtime.screenplayEditorSettings.autoAdjustEditorWidthInScreenplayEditor = false
        Runtime.screenplayEditorSettings.zoomLevelModifiers = { "tab0": 2, "tab1": -1, "tab2": 3, "tab3": 0 }
        Runtime.mainWindowTab = Runtime.StructureTab
        makeEditor(1300)
        const zoomIn = ActionHub.screenplayEditorOptions.find("zoomIn")
        verify(zoomIn.enabled)
        zoomIn.trigger()
        compare(Runtime.screenplayEditorSettings.zoomLevelModifiers, { "tab0": 2, "tab1": 0, "tab2": 3, "tab3": 0 })

        // The tab changes under a frame that stays: its zoom stays, later steps go to the new tab.
        const statusBar = Find.child(editor, "statusBar")
        const zoom = statusBar.zoomLevel
        Runtime.mainWindowTab = Runtime.NotebookTab
        compare(statusBar.zoomLevel, zoom)
        zoomIn.trigger()
        compare(Runtime.screenplayEditorSettings.zoomLevelModifiers, { "tab0": 2, "tab1": 0, "tab2": 1, "tab3": 0 })
    }

    // The running time is measured at the scene's cursor, which a zoom leaves where it was,
    // whether the writer is typing in the scene or only chose it.
    function test_runningTimeKeptAcrossZoom_data() {
        return [
            { tag: "typing in the scene", focus: true },
            { tag: "scene chosen, not typed in", focus: false }
        ]
    }

    function test_runningTimeKeptAcrossZoom(data) {
        verify(Quelda.document.openOrImport(Url.toPath(Qt.resolvedUrl("../../data/screenplays/brick-and-steel.fountain"))))
        const frame = makeEditor(1366)
        const list = Find.child(frame, "ScreenplayEditorListView")
        tryVerify(() => list.count === list.screenplayAdapter.elementCount && list.contentHeight > 0, 30000)
        const paginator = Runtime.paginator
        tryVerify(() => paginator.pageCount > 0 && !paginator.busy && !paginator.syncing, 30000)
        const index = Quelda.document.screenplay.firstSceneElementIndex()
        list.positionViewAtIndex(index, ListView.Beginning)
        tryVerify(() => list.itemAtIndex(index) && list.itemAtIndex(index).item, 30000)
        const row = list.itemAtIndex(index).item
        const area = Find.child(row, "sceneTextArea")
        if (data.focus) {
            row.focusIn(20)
            tryVerify(() => area.activeFocus, 30000)
            tryCompare(area, "cursorPosition", 20, 30000)
        } else {
            Runtime.screenplayAdapter.currentIndex = index
        }
        tryCompare(Runtime.screenplayAdapter, "currentIndex", index, 30000)
        // Typing in a scene of dual dialogues pauses the pages for a moment.
        const settled = () => !paginator.paused && paginator.pageCount > 0 && !paginator.busy && !paginator.syncing
        tryVerify(settled, 30000)
        // A line of dialogue stands in from the text column by a margin that the paragraph's
        // format gives it, and that grows with the zoom.
        const dialogue = area.text.indexOf("Are they cold?")
        verify(dialogue > 0)
        const indent = () => area.positionToRectangle(dialogue).x - area.leftPadding
        tryVerify(() => indent() > 0, 30000)
        // Formats are no cursor moves: a scene not typed in is measured from its start.
        const position = data.focus ? 20 : 0
        compare(paginator.cursorPosition, position)
        const time = Find.child(frame, "time")
        tryVerify(() => paginator.cursorPage > 0 && time.text.endsWith(" of " + TMath.timeLengthString(paginator.totalTime)), 30000)
        const before = time.text

        const indentBefore = indent()
        const zoomIn = ActionHub.screenplayEditorOptions.find("zoomIn")
        for (let i = 0; i < 3; ++i)
            zoomIn.trigger()
        tryVerify(() => indent() > indentBefore * 1.2, 30000)
        if (data.focus)
            tryCompare(area, "cursorPosition", 20, 30000)
        compare(paginator.cursorPosition, position)
        tryVerify(settled, 30000)
        tryCompare(time, "text", before, 30000)
    }

    function test_findAndReplaceToggle() {
        const frame = makeEditor(1300)
        const area = frame.searchBar
        const find = ActionHub.editOptions.find("find")
        const replace = ActionHub.editOptions.find("replace")
        verify(!frame.searchBarVisible)

        find.trigger()
        verify(area.visible)
        verify(!area.searchBar.showReplace)
        tryVerify(() => area.searchBar.hasFocus, 30000)

        find.trigger()
        verify(!area.visible)

        find.trigger()
        verify(area.visible)
        Find.child(frame, "ScreenplayEditorListView").forceActiveFocus()
        tryVerify(() => !area.searchBar.hasFocus, 30000)
        replace.trigger()
        verify(area.visible)
        verify(area.searchBar.showReplace)
        tryVerify(() => area.searchBar.hasFocus, 30000)

        // Through the frame, without a flag the replace row stays as it is.
        frame.toggleSearchBar()
        verify(!area.visible)
        verify(area.searchBar.showReplace)
    }

    function test_escapeClosesTheTopmostFirst_data() {
        return [
            { tag: "the text's menu over the bar", menu: true },
            { tag: "the bar, from its field", menu: false }
        ]
    }

    // Escape closes what is open on top, one thing per press: the text's context menu, then
    // the search bar, which hands the writer back to the scene's text.
    function test_escapeClosesTheTopmostFirst(data) {
        Runtime.screenplayEditorSettings.enableSpellCheck = false
        const frame = makeEditor(1300)
        const list = Find.child(frame, "ScreenplayEditorListView")
        tryVerify(() => list.itemAtIndex(0) && list.itemAtIndex(0).item, 30000)
        const row = list.itemAtIndex(0).item
        row.focusIn(0)
        const area = Find.child(row, "sceneTextArea")
        tryVerify(() => area.activeFocus, 30000)
        ActionHub.editOptions.find("find").trigger()
        tryVerify(() => frame.searchBar.searchBar.hasFocus, 30000)

        if (data.menu) {
            area.forceActiveFocus()
            tryVerify(() => area.activeFocus, 30000)
            const loader = Find.child(row, "contextMenu")
            const rect = area.positionToRectangle(area.cursorPosition)
            mouseClick(area, rect.x + 1, rect.y + rect.height / 2, Qt.RightButton)
            tryVerify(() => loader.item && loader.item.opened, 30000)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !loader.item, 30000)
            verify(frame.searchBarVisible)
        }
        keyClick(Qt.Key_Escape)
        verify(!frame.searchBarVisible)
        tryVerify(() => area.activeFocus, 30000)
        Runtime.screenplayEditorSettings.enableSpellCheck = true
    }

    // Replace moves the marks and the count on at once: the next match is selected whole, and
    // the count loses the match that went.
    function test_replaceMovesOnAtOnce() {
        Fixtures.build(Quelda.document, [["A zebra and a zebra."], ["One zebra more."]])
        const frame = makeEditor(1300)
        const list = Find.child(frame, "ScreenplayEditorListView")
        tryVerify(() => list.itemAtIndex(0) && list.itemAtIndex(0).item, 30000)
        const area = Find.child(list.itemAtIndex(0).item, "sceneTextArea")
        ActionHub.editOptions.find("replace").trigger()
        const bar = frame.searchBar.searchBar
        const engine = frame.searchBar.searchEngine
        tryVerify(() => bar.hasFocus, 30000)
        for (const character of "zebra")
            keyClick(character)
        keyClick(Qt.Key_Return)
        tryCompare(engine, "searchResultCount", 3, 30000)
        tryCompare(area, "selectionStart", 2, 30000)
        compare(area.selectionEnd, 7)

        Find.child(bar, "replaceField").forceActiveFocus()
        for (const character of "horses")
            keyClick(character)
        keyClick(Qt.Key_Return)
        compare(engine.searchResultCount, 2)
        compare(engine.currentSearchResultIndex, 0)
        tryCompare(area, "selectionStart", 15, 30000)
        compare(area.selectionEnd, 20)
        compare(area.selectedText, "zebra")
    }

    function test_splitterWritesOnceAfterTheDrag() {
        Runtime.screenplayEditorSettings.sidePanelWidth = 300
        const frame = makeEditor(1300)
        const loader = Find.child(frame, "sidePanelLoader")
        const handle = Find.child(frame, "splitterHandle")
        verify(loader.item)
        verify(!handle.visible)
        loader.item.expanded = true
        verify(handle.visible)
        compare(handle.x, 300)
        compare(Find.child(frame, "workspace").x, 300)

        sidePanelWidthSpy.clear()
        // Towards 60 % of the frame; the handle stops at half of it.
        EditorTest.dragWithMouse(handle, Qt.point(10, 100),
                                 [Qt.point(40, 100), Qt.point(200, 100), Qt.point(0.6 * frame.width - 290, 100)])
        compare(handle.x, 0.5 * frame.width)
        compare(sidePanelWidthSpy.count, 0)
        compare(loader.item.maxPanelWidth, 300)

        tryCompare(sidePanelWidthSpy, "count", 1, 30000)
        compare(Runtime.screenplayEditorSettings.sidePanelWidth, 0.5 * frame.width)
        compare(loader.item.maxPanelWidth, 0.5 * frame.width)
        compare(handle.x, loader.width)
        wait(2 * Runtime.stdAnimationDuration)
        compare(sidePanelWidthSpy.count, 1)

        loader.item.expanded = false
        verify(!handle.visible)
    }

    function test_splitterOnlyInTheScreenplayTab() {
        Runtime.mainWindowTab = Runtime.StructureTab
        const frame = makeEditor(1300)
        const loader = Find.child(frame, "sidePanelLoader")
        verify(!loader.active)
        verify(!frame.sidePanelEnabled)
        verify(!Find.child(frame, "splitterHandle").visible)
        compare(Find.child(frame, "workspace").x, 0)
    }

    function test_panelStateInTheDocument() {
        const frame = makeEditor(1300)
        const loader = Find.child(frame, "sidePanelLoader")
        loader.item.expanded = true
        Quelda.document.userData = { "structureTab": { "version": 0 }, "other": 7 }

        Quelda.document.aboutToSave()
        const saved = Quelda.document.userData
        compare(saved["screenplayEditor"], { "version": 0, "sceneListSidePanelExpaned": true })
        compare(saved["other"], 7)
        compare(saved["structureTab"], { "version": 0 })

        loader.item.expanded = false
        Quelda.document.justLoaded()
        verify(loader.item.expanded)

        // Another version, or a record without the state, is left alone.
        for (const record of [{ "version": 1, "sceneListSidePanelExpaned": false }, { "version": 0 }]) {
            Quelda.document.userData = { "screenplayEditor": record }
            Quelda.document.justLoaded()
            verify(loader.item.expanded)
        }

        // Outside the screenplay tab there is no panel, and nothing is written.
        Quelda.document.userData = { "other": 1 }
        Runtime.mainWindowTab = Runtime.StructureTab
        verify(!loader.item)
        Quelda.document.aboutToSave()
        compare(Quelda.document.userData, { "other": 1 })
    }

    function test_panelActions() {
        const visibility = ActionHub.sceneListPanelOptions.find("sidePanelVisibility")
        const tracks = ActionHub.sceneListPanelOptions.find("displayScreenplayTracks")
        const frame = makeEditor(1300)
        const loader = Find.child(frame, "sidePanelLoader")
        verify(loader.item)
        compare(loader.item.width, 25)
        tryVerify(() => visibility.enabled, 30000)
        verify(tracks.enabled)
        verify(!visibility.checked)
        visibility.trigger()
        verify(loader.item.expanded)
        verify(visibility.checked)
        compare(loader.width, loader.item.maxPanelWidth)
        compare(Find.child(frame, "workspace").x, loader.width)
        visibility.trigger()
        verify(!loader.item.expanded)
        verify(!visibility.checked)

        const shown = Runtime.screenplayTracksSettings.displayTracks
        tracks.trigger()
        compare(Runtime.screenplayTracksSettings.displayTracks, !shown)
        tracks.trigger()
        compare(Runtime.screenplayTracksSettings.displayTracks, shown)

        // Outside the screenplay tab there is no panel to serve them.
        Runtime.mainWindowTab = Runtime.StructureTab
        verify(!loader.item)
        verify(!visibility.enabled)
        verify(!tracks.enabled)
    }

    // The panel is the scene list of the open document, and its title page scrolls the
    // editor to the top.
    function test_panelListsTheScreenplay() {
        Fixtures.build(Quelda.document, Array.from({ length: 40 }, (_, i) => ["Scene " + i + " goes on for a while."]))
        const frame = makeEditor(1300)
        const panel = Find.child(frame, "sidePanelLoader").item
        compare(panel.readOnly, Quelda.document.readOnly)
        compare(panel.screenplayAdapter, Runtime.screenplayAdapter)
        panel.expanded = true
        tryVerify(() => panel.sceneListRow !== null, 30000)
        tryCompare(panel.sceneListRow.sceneList, "count", Quelda.document.screenplay.elementCount, 30000)

        const list = Find.child(frame, "ScreenplayEditorListView")
        tryVerify(() => list.contentHeight > 2 * list.height, 30000)
        list.positionViewAtEnd()
        tryVerify(() => !list.atYBeginning, 30000)
        mouseClick(Find.child(panel, "titlePageHeader"), 30, 10)
        tryVerify(() => list.atYBeginning, 30000)
    }

    function test_languageQuestion_data() {
        return [
            { tag: "english alone", layouts: ["en_US"], asked: false },
            { tag: "english and hindi", layouts: ["en_US", "hi_IN"], asked: true },
            { tag: "tamil alone", layouts: ["ta_IN"], asked: true }
        ]
    }

    function test_languageQuestion(data) {
        Runtime.screenplayEditorSettings.languageInputPreferenceChecked = false
        EditorTest.setSystemLayouts(data.layouts)
        compare(LanguageEngine.hasPlatformLanguages(), data.asked)
        const frame = makeEditor(1300)
        const list = Find.child(frame, "ScreenplayEditorListView")

        list.forceActiveFocus()
        tryVerify(() => list.hasFocus, 30000)
        compare(Runtime.screenplayEditorSettings.languageInputPreferenceChecked, data.asked)
        compare(Runtime.dialogs.objectCount, data.asked ? 1 : 0)
        if (!data.asked)
            return
        const box = Runtime.dialogs.objectAt(0)
        compare(box.title, "Language Input")
        verify(box.message.indexOf("switching between language input methods. Would you like to change that?") > 0)
        box.answer("No")
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)

        // Asked once: focusing again asks nothing.
        testCase.forceActiveFocus()
        tryVerify(() => !list.hasFocus, 30000)
        list.forceActiveFocus()
        tryVerify(() => list.hasFocus, 30000)
        wait(0)
        compare(Runtime.dialogs.objectCount, 0)
    }

    function test_wheelBesideThePageScrollsTheList() {
        Fixtures.build(Quelda.document, Array.from({ length: 40 }, (_, i) => ["Scene " + i + " goes on for a while."]))
        const frame = makeEditor(1300)
        const list = Find.child(frame, "ScreenplayEditorListView")
        tryVerify(() => list.contentHeight > 2 * list.height, 30000)
        list.positionViewAtBeginning()
        const top = list.contentY

        const besidePage = frame.mapToGlobal(10, 200)
        verify(MouseCursor.moveTo(besidePage))
        mouseWheel(frame, 10, 200, 0, -120)
        // A wheel turn flicks the list, which then comes to rest.
        tryVerify(() => list.contentY > top && !list.moving, 30000)

        const scrolled = list.contentY
        const statusBar = Find.child(frame, "statusBar")
        verify(MouseCursor.moveTo(statusBar.mapToGlobal(10, 5)))
        mouseWheel(statusBar, 10, 5, 0, -120)
        compare(list.contentY, scrolled)
    }
}
