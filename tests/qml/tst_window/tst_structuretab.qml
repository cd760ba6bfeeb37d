import QtQuick
import QtTest
import QtQuick.Controls.Material
import Qt.labs.platform
import Quelda.App
import QueldaTest

TestCase {
    id: testCase

    name: "StructureTab"
    when: windowShown
    visible: true
    width: 1366
    height: 768

    Component {
        id: tabComponent

        StructureTab {
            width: 1200
            height: 700
        }
    }

    function init() {
        Quelda.document.reset()
    }

    function record(tab) {
        return Quelda.document.userData["structureTab"]
    }

    function findTimeline(item) {
        if (item.tracksHeight !== undefined && item.showNotesIcon !== undefined)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findTimeline(item.children[i])
            if (found)
                return found
        }
        return null
    }

    function findToolBar(item) {
        if (item.actions !== undefined && item.availableHeight !== undefined)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findToolBar(item.children[i])
            if (found)
                return found
        }
        return null
    }

    // The side tool bar offers the canvas commands as buttons, with no strip of its own.
    function test_toolBarListsTheCanvasCommands() {
        const tab = createTemporaryObject(tabComponent, testCase)
        const bar = findToolBar(tab)
        verify(bar !== null)
        tryCompare(bar, "actions", ActionHub.structureCanvasOperations, 30000)
        let buttons = 0
        let shown = 0
        const count = () => {
            buttons = 0
            shown = 0
            const flow = bar.contentItem.children[0]
            for (let i = 0; i < flow.children.length; ++i) {
                const button = flow.children[i]
                if (button.action === undefined)
                    continue
                buttons += 1
                if (button.visible)
                    shown += 1
            }
            return buttons
        }
        tryVerify(() => count() === ActionHub.structureCanvasOperations.count, 30000)
        compare(shown, ActionHub.structureCanvasOperations.visibleActions.length)
        verify(shown > 0)
        verify(!(bar.background instanceof Rectangle))
        compare(bar.Material.elevation, 0)
    }

    function test_savedRecord() {
        const tab = createTemporaryObject(tabComponent, testCase)
        waitForRendering(tab, 30000)
        tab.saveLayoutDetails()
        const saved = record(tab)
        compare(saved.version, 0)
        verify(saved.screenplayEditorWidth > 0.4 && saved.screenplayEditorWidth < 0.6)
        verify(saved.timelineViewHeight >= 16)
    }

    function test_quarterWidthComesBack() {
        const userData = Quelda.document.userData
        userData["structureTab"] = { "version": 0, "screenplayEditorWidth": 0.25, "timelineViewHeight": 150 }
        Quelda.document.userData = userData
        const tab = createTemporaryObject(tabComponent, testCase)
        waitForRendering(tab, 30000)
        tab.saveLayoutDetails()
        fuzzyCompare(record(tab).screenplayEditorWidth, 0.25, 0.02)
    }

    function test_unusableRecordsAreIgnored_data() {
        return [
            { tag: "other version", value: { "version": 1, "screenplayEditorWidth": 0.25, "timelineViewHeight": 150 } },
            { tag: "no number", value: { "version": 0, "screenplayEditorWidth": "wide", "timelineViewHeight": 150 } },
            { tag: "share above one", value: { "version": 0, "screenplayEditorWidth": 3, "timelineViewHeight": 150 } },
            { tag: "negative share", value: { "version": 0, "screenplayEditorWidth": -0.5, "timelineViewHeight": 150 } },
            { tag: "height missing", value: { "version": 0, "screenplayEditorWidth": 0.25 } },
            { tag: "infinite height", value: { "version": 0, "screenplayEditorWidth": 0.25, "timelineViewHeight": Infinity } },
            { tag: "not a record", value: "wide" },
        ]
    }

    function test_unusableRecordsAreIgnored(data) {
        const userData = Quelda.document.userData
        userData["structureTab"] = data.value
        Quelda.document.userData = userData
        const tab = createTemporaryObject(tabComponent, testCase)
        waitForRendering(tab, 30000)
        tab.saveLayoutDetails()
        compare(record(tab).version, 0)
        fuzzyCompare(record(tab).screenplayEditorWidth, 0.5, 0.1)
    }

    // The split goes into the document as soon as the writer has moved it, without making the
    // document modified, and never as the tab goes: by then another document may be open.
    function test_movedSplitIsRecorded() {
        const tab = createTemporaryObject(tabComponent, testCase)
        const timeline = findTimeline(tab)
        tryVerify(() => timeline.visible, 30000)
        waitForRendering(tab, 30000)
        Quelda.document.createNewScene()
        Quelda.document.saveAs(StandardPaths.writableLocation(StandardPaths.HomeLocation).toString().replace("file://", "")
                               + "/structure-split.quelda")
        verify(!Quelda.document.modified)
        const saved = record().timelineViewHeight
        const handle = tab.mapFromItem(timeline, 0, 0)
        mousePress(tab, tab.width / 2, handle.y - 3)
        mouseMove(tab, tab.width / 2, handle.y - 30)
        mouseMove(tab, tab.width / 2, handle.y - 60)
        mouseRelease(tab, tab.width / 2, handle.y - 60)
        tryVerify(() => record().timelineViewHeight > saved + 20, 30000)
        fuzzyCompare(record().timelineViewHeight, timeline.height, 1)
        verify(!Quelda.document.modified)

        let gone = false
        const probe = Qt.createQmlObject("import QtQuick; QtObject { signal gone(); Component.onDestruction: gone() }", tab)
        probe.gone.connect(() => { gone = true })
        Quelda.document.reset()
        tab.destroy()
        tryVerify(() => gone, 30000)
        verify(record() === undefined)
    }

    // Without a record the editor takes half the width and the timeline, once its delayed
    // height has arrived, 140 pixels over the tracks' height.
    function test_defaultLayout() {
        const tab = createTemporaryObject(tabComponent, testCase)
        const timeline = findTimeline(tab)
        verify(timeline !== null)
        const expected = 140 + Math.ceil(timeline.tracksHeight)
        tryVerify(() => timeline.visible, 30000)
        tryVerify(() => {
            tab.saveLayoutDetails()
            return Math.abs(record(tab).timelineViewHeight - expected) < 1
        }, 30000)
        fuzzyCompare(record(tab).screenplayEditorWidth, 0.5, 0.02)
    }

    // The share is kept in the saved file and applied to whatever width the tab has when the
    // document is opened again.
    function test_quarterWidthSurvivesReopening() {
        const userData = Quelda.document.userData
        userData["structureTab"] = { "version": 0, "screenplayEditorWidth": 0.25, "timelineViewHeight": 150 }
        Quelda.document.userData = userData
        const first = createTemporaryObject(tabComponent, testCase)
        waitForRendering(first, 30000)
        const fileName = StandardPaths.writableLocation(StandardPaths.HomeLocation).toString().replace("file://", "")
                       + "/structure-layout.quelda"
        Quelda.document.saveAs(fileName)
        compare(Quelda.document.fileName, fileName)
        first.destroy()
        Quelda.document.reset()
        verify(record() === undefined)

        verify(Quelda.document.open(fileName))
        const second = createTemporaryObject(tabComponent, testCase, { width: 800 })
        waitForRendering(second, 30000)
        second.saveLayoutDetails()
        fuzzyCompare(record().screenplayEditorWidth, 0.25, 0.02)
        Quelda.document.reset()
    }

    // A stored height is held within the lower row's limits: 16 pixels up to twice the
    // preferred height. A row too low for the timeline shows the notice instead.
    function test_storedTimelineHeightIsLimited_data() {
        return [
            { tag: "above twice the preferred", stored: 1000, expected: -1, shown: true },
            { tag: "below the timeline's minimum", stored: 40, expected: 40, shown: false },
            { tag: "below the row's minimum", stored: 5, expected: 16, shown: false },
        ]
    }

    function test_storedTimelineHeightIsLimited(data) {
        const userData = Quelda.document.userData
        userData["structureTab"] = { "version": 0, "screenplayEditorWidth": 0.5, "timelineViewHeight": data.stored }
        Quelda.document.userData = userData
        const tab = createTemporaryObject(tabComponent, testCase)
        const timeline = findTimeline(tab)
        const notice = findText(tab, "Timeline hidden due to space constraint.")
        const expected = data.expected >= 0 ? data.expected : 2 * (140 + Math.ceil(timeline.tracksHeight))
        tryVerify(() => {
            tab.saveLayoutDetails()
            return Math.abs(record().timelineViewHeight - expected) < 1
        }, 30000)
        tryCompare(timeline, "visible", data.shown, 30000)
        compare(notice.visible, !data.shown)
    }

    function findText(item, text) {
        if (item.text === text)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findText(item.children[i], text)
            if (found)
                return found
        }
        return null
    }
}
