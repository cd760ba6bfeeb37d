import QtQuick
import QtTest
import Quelda.App
import QueldaEditorTest
import "fixtures.js" as Fixtures
import "../tst_helpers/finding.js" as Find

// The status bar: its texts, when it gives way, and the zoom steps it owns.
TestCase {
    id: testCase

    name: "ScreenplayEditorStatusBar"
    when: windowShown
    visible: true
    width: 1366
    height: 300

    property var bar: null

    Item {
        id: page

        x: 400
        width: 700
        height: 10
    }

    FontMetrics {
        id: headingMetrics

        font.family: "Courier Prime"
        font.pointSize: 12
    }

    Component {
        id: barComponent

        ScreenplayEditorStatusBar {
            width: testCase.width
            pageMargins: Runtime.margins(120, 0, 80, 0)
            screenplayEditorListView: page
            sceneHeadingFontMetrics: headingMetrics
        }
    }

    function initTestCase() {
        testCase.Window.window.AppWindow.closeButtonVisible = true
        ActionHub.init(testCase)
    }

    function init() {
        Runtime.mainWindowTab = Runtime.ScreenplayTab
        Runtime.paginator.resume()
    }

    function cleanup() {
        if (bar)
            bar.destroy()
        bar = null
        Runtime.paginator.resume()
        Quelda.document.reset()
    }

    function makeBar(properties) {
        bar = barComponent.createObject(testCase, properties || {})
        verify(bar)
        return bar
    }

    function text(name) {
        return Find.child(bar, name).text
    }

    function test_wordCount_data() {
        return [
            { tag: "no current scene", scenes: [["Two words."], ["And three more."]], current: -1, text: "5 words" },
            { tag: "current scene first", scenes: [["Two words."], ["And three more."]], current: 1, text: "3 / 5 words" },
            { tag: "one word", scenes: [["Alone."]], current: -1, text: "1 word" },
            { tag: "one word in the current scene", scenes: [["Alone."]], current: 0, text: "1 / 1 word" },
            { tag: "nothing", scenes: [[""]], current: 0, text: "0 / 0 words" },
            { tag: "on a break", scenes: [["Two words."], "act"], current: 1, text: "2 words" }
        ]
    }

    function test_wordCount(data) {
        const screenplay = Fixtures.build(Quelda.document, data.scenes)
        // Only the paragraphs count here, not the words of the headings.
        for (let i = 0; i < screenplay.elementCount; ++i) {
            const scene = screenplay.elementAt(i).scene
            if (scene)
                scene.heading.enabled = false
        }
        tryCompare(Runtime.screenplayAdapter, "screenplay", Quelda.document.screenplay, 30000)
        Runtime.screenplayAdapter.currentIndex = data.current
        makeBar()
        tryCompare(Find.child(bar, "wordCount"), "text", data.text, 30000)
    }

    function test_pageAndTime_data() {
        return [
            { tag: "with a current element", current: 1 },
            { tag: "no current element", current: -1 },
            { tag: "paused", current: 1, paused: true }
        ]
    }

    function test_pageAndTime(data) {
        Fixtures.build(Quelda.document, Array.from({ length: 12 }, (_, i) => ["Scene " + i + ".", "It goes on.", "And on."]))
        tryCompare(Runtime.screenplayAdapter, "screenplay", Quelda.document.screenplay, 30000)
        Runtime.screenplayAdapter.currentIndex = data.current
        makeBar()
        const paginator = Runtime.paginator
        tryVerify(() => !paginator.busy && !paginator.syncing && paginator.pageCount > 0, 30000)
        // The paginator places the cursor when the current element changes; ask again now
        // that the pages are laid out.
        Runtime.screenplayAdapter.currentIndex = -1
        Runtime.screenplayAdapter.currentIndex = data.current
        if (data.current >= 0)
            tryVerify(() => paginator.cursorPage > 0, 30000)
        if (data.paused)
            paginator.pause()
        const time = (value) => TMath.timeLengthString(value)
        let pages = "" + paginator.pageCount
        let times = time(paginator.totalTime)
        if (data.paused) {
            pages = ""
            times = ""
        } else if (data.current >= 0) {
            pages = paginator.cursorPage + " of " + paginator.pageCount
            times = time(paginator.cursorTime) + " of " + times
        }
        compare(text("pageCount"), pages)
        compare(text("time"), times)
        verify(times === "" || times.match(/^[0-9:]+[smh]?( of [0-9:]+[smh]?)?$/) !== null)
    }

    // A place the paginator gives no time for (an act at the very start) reads 0s; a scene
    // split off reads its own time once the pages that hold it are laid out.
    function test_timeAtNewAndUnmeasuredPlaces() {
        const screenplay = Fixtures.build(Quelda.document,
                                          ["act"].concat(Array.from({ length: 12 }, (_, i) => ["Scene " + i + ".", "It goes on.", "And on."])))
        tryCompare(Runtime.screenplayAdapter, "screenplay", Quelda.document.screenplay, 30000)
        makeBar()
        const paginator = Runtime.paginator
        const settled = () => !paginator.busy && !paginator.syncing && paginator.pageCount > 0
        tryVerify(settled, 30000)
        const total = TMath.timeLengthString(paginator.totalTime)
        verify(total !== "")

        Runtime.screenplayAdapter.currentIndex = 0
        tryVerify(() => paginator.cursorRecord.serialNumber === screenplay.elementAt(0).serialNumber, 30000)
        compare(text("time"), "0s of " + total)

        const element = screenplay.elementAt(9)
        Runtime.screenplayAdapter.currentIndex = 9
        verify(Runtime.screenplayAdapter.splitElement(element, element.scene.elementAt(1), 0) !== null)
        compare(Runtime.screenplayAdapter.currentIndex, 10)
        tryVerify(settled, 30000)
        tryVerify(() => paginator.cursorRecord.serialNumber === screenplay.elementAt(10).serialNumber, 30000)
        const time = TMath.timeLengthString(paginator.cursorTime)
        verify(time !== "" && time !== "0s", time)
        tryCompare(Find.child(bar, "time"), "text", time + " of " + TMath.timeLengthString(paginator.totalTime), 30000)
    }

    function test_sceneNumberAndHeading_data() {
        return [
            { tag: "a scene", current: 1, number: "2. ", heading: "EXT. SOMEWHERE - LATER" },
            { tag: "a break", current: 2, number: "", heading: "" },
            { tag: "no current element", current: -1, number: "", heading: "" },
            { tag: "a scene without heading", current: 0, disable: true, number: "", heading: "" }
        ]
    }

    function test_sceneNumberAndHeading(data) {
        const screenplay = Fixtures.build(Quelda.document, [["One."], ["Two."], "act"])
        if (data.disable)
            screenplay.elementAt(0).scene.heading.enabled = false
        tryCompare(Runtime.screenplayAdapter, "screenplay", Quelda.document.screenplay, 30000)
        Runtime.screenplayAdapter.currentIndex = data.current
        makeBar()
        // Scene numbers and the strip's place follow on a later pass of the event loop.
        tryCompare(Find.child(bar, "sceneNumber"), "text", data.number, 30000)
        compare(text("sceneHeading"), data.heading)
        // Under the page's text column.
        const heading = Find.child(bar, "sceneHeading")
        tryVerify(() => heading.mapToItem(testCase, 0, 0).x === page.x + 120, 30000)
        compare(heading.width, page.width - 200)
    }

    function test_givesWayWhenNarrow() {
        Fixtures.build(Quelda.document, [["One."]])
        makeBar()
        const metrics = Find.child(bar, "metricsDisplay")
        const slider = Find.child(bar, "zoomSlider")
        const zoomIn = ActionHub.screenplayEditorOptions.find("zoomIn")
        verify(bar.enabled)
        compare(bar.opacity, 1)
        verify(zoomIn.enabled)
        const height = bar.height

        bar.width = metrics.width + slider.width + 40
        verify(!bar.enabled)
        compare(bar.opacity, 0)
        compare(bar.height, height)
        verify(!zoomIn.enabled)
        verify(!ActionHub.screenplayEditorOptions.find("zoomOut").enabled)

        bar.width = metrics.width + slider.width + 41
        verify(bar.enabled)
    }

    function test_modifierClamped_data() {
        return [
            { tag: "far below", modifier: -100, first: true },
            { tag: "far above", modifier: 100, first: false }
        ]
    }

    function test_modifierClamped(data) {
        makeBar({ zoomLevelModifier: data.modifier })
        const levels = Quelda.document.displayFormat.fontZoomLevels
        verify(levels.length > 2)
        const slider = Find.child(bar, "zoomSlider")
        const step = data.first ? 0 : levels.length - 1
        compare(slider.value, step)
        compare(bar.zoomLevel, levels[step])
        compare(Quelda.document.displayFormat.fontZoomLevelIndex, step)
        compare(bar.zoomLevelModifierToApply(), step - levels.indexOf(1))
        compare(ActionHub.screenplayEditorOptions.find("zoomIn").enabled, data.first)
        compare(ActionHub.screenplayEditorOptions.find("zoomOut").enabled, !data.first)
    }

    function test_levelsWithoutOne_data() {
        return [
            { tag: "no modifier", modifier: 0, step: 1 },
            { tag: "one step up", modifier: 1, step: 2 }
        ]
    }

    function test_levelsWithoutOne(data) {
        makeBar({ zoomLevels: [0.5, 0.8, 1.25, 1.5], zoomLevelModifier: data.modifier })
        compare(Find.child(bar, "zoomSlider").value, data.step)
        compare(bar.zoomLevel, [0.5, 0.8, 1.25, 1.5][data.step])
        compare(bar.zoomLevelModifierToApply(), 0)
    }

    function test_zoomStepsAnnounced() {
        makeBar()
        const slider = Find.child(bar, "zoomSlider")
        const levels = Quelda.document.displayFormat.fontZoomLevels
        const start = slider.value
        const seen = []
        bar.zoomLevelIsAboutToChange.connect(() => seen.push(["before", bar.zoomLevel, Quelda.document.displayFormat.fontZoomLevelIndex]))
        bar.zoomLevelJustChanged.connect(() => seen.push(["after", bar.zoomLevel]))
        ActionHub.screenplayEditorOptions.find("zoomIn").trigger()
        compare(slider.value, start + 1)
        compare(seen, [["before", levels[start], start + 1], ["after", levels[start + 1]]])
        compare(bar.zoomLevelModifierToApply(), start + 1 - levels.indexOf(1))
    }

    function test_stepKeptAcrossScriptFontChange() {
        Fixtures.build(Quelda.document, [["Some text."]])
        verify(!Quelda.document.empty)
        makeBar({ zoomLevelModifier: 2 })
        const slider = Find.child(bar, "zoomSlider")
        const format = Quelda.document.displayFormat
        const step = slider.value
        const one = format.fontZoomLevels.indexOf(1)
        verify(step !== one)

        EditorTest.announceScriptFontChange()
        // The format puts its own index back to the level 1, as it does on rebuilding its levels.
        format.fontZoomLevelIndex = one
        compare(slider.value, one)
        tryCompare(slider, "value", step, 30000)
        compare(format.fontZoomLevelIndex, step)
        compare(bar.zoomLevel, format.fontZoomLevels[step])
    }

    function test_formatIndexFollowedUnlessEmpty() {
        makeBar()
        const slider = Find.child(bar, "zoomSlider")
        const format = Quelda.document.displayFormat
        verify(Quelda.document.empty)
        const step = slider.value
        format.fontZoomLevelIndex = 0
        compare(slider.value, step)

        Fixtures.build(Quelda.document, [["Text."]])
        verify(!Quelda.document.empty)
        format.fontZoomLevelIndex = 0
        compare(slider.value, 0)
        compare(bar.zoomLevel, format.fontZoomLevels[0])
    }

    function test_screenplayTabOnly() {
        Runtime.screenplayEditorSettings.allowTaggingOfScenes = true
        makeBar()
        verify(Find.child(bar, "repaginateButton").visible)
        verify(Find.child(bar, "groupingButton").visible)
        Runtime.mainWindowTab = Runtime.StructureTab
        verify(!Find.child(bar, "repaginateButton").visible)
        verify(!Find.child(bar, "groupingButton").visible)
        Runtime.screenplayEditorSettings.allowTaggingOfScenes = false
    }
}
