import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import QueldaEditorTest
import "../tst_helpers/finding.js" as Find

// A scene row: its placeholder and full content, the height it keeps and reports, the scroll
// requests of its parts, and the side panel beside it with its tabs.
TestCase {
    id: testCase

    name: "ScreenplayElementSceneDelegate"
    when: windowShown
    visible: true
    width: 1300
    height: 900

    readonly property string screenplayPath: Url.toPath(Qt.resolvedUrl("../../data/screenplays/brick-and-steel.fountain"))

    // Stands for the editor's list: rows map their position into it.
    ListView {
        id: listStandIn

        y: 0
        width: 700
        height: 600
        contentHeight: 100000
        model: 0
    }

    Action {
        id: centerAction
    }

    Component {
        id: rowComponent

        ScreenplayElementSceneDelegate {
            property int elementIndex: 0

            width: 700
            index: elementIndex
            screenplayElementType: ScreenplayElement.SceneElementType
            breakType: -1
            sceneID: screenplayElement ? screenplayElement.sceneID : ""
            screenplayElement: Quelda.document.screenplay.elementAt(elementIndex)
            pageMargins: Runtime.margins(120, 0, 80, 0)
            zoomLevel: 1
            isCurrent: false
            screenplayAdapter: Runtime.screenplayAdapter
            showSceneComments: false
            spaceAvailableForScenePanel: 0
            ensureCursorCenteredAction: centerAction
            listView: listStandIn
        }
    }

    Component {
        id: looseElement

        ScreenplayElement {
            elementType: ScreenplayElement.SceneElementType
        }
    }

    Component {
        id: cornerComponent

        ExpandedCorner {
            width: 25
            downIndicatorColor: "black"
        }
    }

    Component {
        id: collapsedComponent

        CollapsedCorner {
            width: 25
            height: 25
        }
    }

    SignalSpy {
        id: visibleSpy

        signalName: "ensureVisible"
    }

    SignalSpy {
        id: centeredSpy

        signalName: "ensureCentered"
    }

    SignalSpy {
        id: hintSpy

        signalName: "heightHintChanged"
    }

    SignalSpy {
        id: timerSpy

        signalName: "triggered"
    }

    SignalSpy {
        id: editedSpy

        signalName: "currentTabEdited"
    }

    function initTestCase() {
        ActionHub.init(testCase)
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active, 30000)
        verify(Quelda.document.openOrImport(screenplayPath))
        tryCompare(Runtime.screenplayAdapter, "screenplay", Quelda.document.screenplay, 30000)
    }

    function cleanup() {
        const settings = Runtime.screenplayEditorSettings
        settings.placeholderInterval = 250
        settings.sceneSidePanelOpen = false
        settings.sceneSidePanelActiveTab = 0
        settings.displayIndexCardFields = true
        settings.displaySceneCharacters = false
        settings.displaySceneSynopsis = false
        listStandIn.contentY = 0
        Runtime.screenplayAdapter.currentIndex = -1
    }

    function cleanupTestCase() {
        Quelda.document.reset()
    }

    function makeRow(properties) {
        const row = createTemporaryObject(rowComponent, testCase, properties)
        verify(row)
        return row
    }

    function fullLoader(row) {
        return Find.child(row, "fullContentLoader")
    }

    function placeholderLoader(row) {
        return Find.child(row, "placeholderLoader")
    }

    function fullContent(row) {
        tryVerify(() => fullLoader(row).item !== null, 30000)
        return fullLoader(row).item
    }

    // The first scene element of the screenplay from index on.
    function sceneIndex(from) {
        const screenplay = Quelda.document.screenplay
        for (let i = from; i < screenplay.elementCount; ++i) {
            if (screenplay.elementAt(i).elementType === ScreenplayElement.SceneElementType)
                return i
        }
        return -1
    }

    // --- placeholder and full content -------------------------------------------------------

    function test_atRestFullContentAtOnce() {
        const row = makeRow({ elementIndex: sceneIndex(0) })
        verify(fullLoader(row).item !== null)
        compare(placeholderLoader(row).item, null)
    }

    function test_placeholderInterval_data() {
        return [
            { tag: "short setting bounded up", setting: 10, interval: 50 },
            { tag: "default", setting: 250, interval: 250 },
            { tag: "long setting bounded down", setting: 5000, interval: 1000 }
        ]
    }

    function test_placeholderInterval(data) {
        Runtime.screenplayEditorSettings.placeholderInterval = data.setting
        compare(Runtime.placeholderInterval, data.interval)
        const row = makeRow({ elementIndex: sceneIndex(0), usePlaceholder: true })
        verify(placeholderLoader(row).item !== null)
        compare(fullLoader(row).item, null)
        tryVerify(() => fullLoader(row).item !== null, 30000)
        compare(placeholderLoader(row).item, null)
        compare(fullLoader(row).firstLoadComplete, true)
        // Scrolling again does not bring the placeholder back.
        row.usePlaceholder = true
        verify(fullLoader(row).item !== null)
        compare(placeholderLoader(row).item, null)
    }

    function test_placeholderStopsWhenListRests() {
        Runtime.screenplayEditorSettings.placeholderInterval = 5000
        const row = makeRow({ elementIndex: sceneIndex(0), usePlaceholder: true })
        compare(fullLoader(row).item, null)
        row.usePlaceholder = false
        verify(fullLoader(row).item !== null)
        compare(placeholderLoader(row).item, null)
    }

    function test_rowDroppedBeforeIntervalNeverBuilds() {
        Runtime.screenplayEditorSettings.placeholderInterval = 10
        const row = makeRow({ elementIndex: sceneIndex(0), usePlaceholder: true })
        verify(placeholderLoader(row).item !== null)
        // A step that outlived its row would fail on the row's destroyed loader.
        failOnWarning(/.*/)
        row.destroy()
        tryVerify(() => Find.child(testCase, "fullContentLoader") === null, 30000)
        // Twice the interval with no row left to build.
        wait(2 * Runtime.placeholderInterval)
    }

    // Rows whose placeholders come due together build one turn at a time, in order, and a
    // row the list has let go of, or one already deleted, is passed over.
    function test_buildQueueSpreadsBuilds() {
        const built = []
        let seenAfterFirst = -1
        const slowBuild = (name) => () => {
            built.push(name)
            // Longer than a turn's budget, whatever the machine's speed.
            const started = Date.now()
            while (Date.now() - started <= SceneContentBuildQueue.budget) { }
            if (name === "a")
                Qt.callLater(() => { seenAfterFirst = built.length })
        }
        const kept = createTemporaryQmlObject("import QtQuick; QtObject { property bool dropped: false }", testCase)
        const gone = createTemporaryQmlObject("import QtQuick; QtObject { property bool dropped: true }", testCase)
        // A script's reference to a deleted object is not null: its properties read undefined.
        const deleted = Qt.createQmlObject("import QtQuick; QtObject { property bool dropped: false }", testCase)
        deleted.destroy()
        tryVerify(() => deleted.dropped === undefined, 30000)
        SceneContentBuildQueue.enqueue(kept, slowBuild("a"))
        SceneContentBuildQueue.enqueue(gone, slowBuild("dropped"))
        SceneContentBuildQueue.enqueue(deleted, slowBuild("deleted"))
        SceneContentBuildQueue.enqueue(kept, slowBuild("b"))
        SceneContentBuildQueue.enqueue(kept, slowBuild("c"))
        tryVerify(() => built.length === 3, 30000)
        compare(built, ["a", "b", "c"])
        compare(seenAfterFirst, 1)
    }

    function test_placeholderHeight_data() {
        return [
            { tag: "hint at zoom 1.5", hint: 400, zoom: 1.5, comments: false, room: 0, open: true, height: 600 },
            { tag: "panel room of 250", hint: 100, zoom: 1, comments: true, room: 250, open: true, height: 300 },
            { tag: "panel room of 249", hint: 100, zoom: 1, comments: true, room: 249, open: true, height: 100 },
            { tag: "comments hidden", hint: 100, zoom: 1, comments: false, room: 600, open: true, height: 100 },
            { tag: "panel collapsed", hint: 100, zoom: 1, comments: true, room: 600, open: false, height: 100 }
        ]
    }

    function test_placeholderHeight(data) {
        Runtime.screenplayEditorSettings.placeholderInterval = 5000
        Runtime.screenplayEditorSettings.sceneSidePanelOpen = data.open
        const element = Quelda.document.screenplay.elementAt(sceneIndex(0))
        const hint = element.heightHint
        element.heightHint = data.hint
        const row = makeRow({ elementIndex: sceneIndex(0), usePlaceholder: true, zoomLevel: data.zoom,
                              showSceneComments: data.comments, spaceAvailableForScenePanel: data.room })
        const placeholder = placeholderLoader(row).item
        verify(placeholder)
        compare(placeholder.height, data.height)
        compare(Find.child(row, "sceneContent").height, data.height)
        element.heightHint = hint
    }

    // A row shown once comes back in as a placeholder exactly as tall as its full content,
    // so that rows keep their height while the list is flicked again: a short scene beside
    // the side panel, open or collapsed.
    function test_placeholderAsTallAsFullContent_data() {
        return [
            { tag: "panel open", open: true },
            { tag: "panel collapsed", open: false }
        ]
    }

    function test_placeholderAsTallAsFullContent(data) {
        Runtime.screenplayEditorSettings.sceneSidePanelOpen = data.open
        // The scene of fewest paragraphs.
        const screenplay = Quelda.document.screenplay
        let index = sceneIndex(0)
        for (let i = index; i >= 0; i = sceneIndex(i + 1)) {
            if (screenplay.elementAt(i).scene.elementCount < screenplay.elementAt(index).scene.elementCount)
                index = i
        }
        const element = screenplay.elementAt(index)
        const hint = element.heightHint
        const props = { elementIndex: index, showSceneComments: true, spaceAvailableForScenePanel: 400 }
        const shown = makeRow(props)
        const content = fullContent(shown)
        tryVerify(() => element.heightHint > 0 && Math.abs(element.heightHint - content.height) < 0.5, 30000)
        const fullHeight = Find.child(shown, "sceneContent").height
        // Shorter than the open panel, the scene takes the panel's height only when it is open.
        compare(fullHeight === 300, data.open)

        Runtime.screenplayEditorSettings.placeholderInterval = 5000
        props.usePlaceholder = true
        const again = makeRow(props)
        verify(placeholderLoader(again).item)
        compare(Find.child(again, "sceneContent").height, fullHeight)
        element.heightHint = hint
    }

    // A row never shown before comes in as a placeholder exactly as tall as the full content
    // it becomes: the heading area, the text area's padding, the paragraphs as the editor lays
    // them out and the line under them, whatever the scene holds and at any zoom.
    function test_hintlessPlaceholderAsTallAsFullContent_data() {
        const words = "The rain keeps on drumming against the tin roof while everyone waits for news. "
        const typed = [
            [SceneElement.Action, "A kitchen at dawn."],
            [SceneElement.Character, "MARTA"],
            [SceneElement.Parenthetical, "(quietly)"],
            [SceneElement.Dialogue, "Is he awake?"],
            [SceneElement.Shot, "CLOSE ON THE KETTLE"],
            [SceneElement.Transition, "CUT TO:"]
        ]
        return [
            { tag: "heading only", heading: "INT. KITCHEN - DAY", paragraphs: [[SceneElement.Action, ""]], zoomStep: 0 },
            { tag: "no heading", heading: "", paragraphs: typed.slice(0, 4), zoomStep: 0 },
            { tag: "paragraph types", heading: "EXT. GARDEN - NIGHT", paragraphs: typed, zoomStep: 0 },
            { tag: "long wrapped paragraphs",
              heading: "INT. THE OLD MILL BY THE RIVER WHERE NOBODY HAS WORKED FOR FORTY YEARS AND THE WHEEL STILL TURNS - CONTINUOUS",
              paragraphs: [[SceneElement.Action, words.repeat(6)], [SceneElement.Character, "MARTA"],
                           [SceneElement.Dialogue, words.repeat(4)], [SceneElement.Action, "x".repeat(300)]],
              zoomStep: 0 },
            { tag: "zoomed in", heading: "EXT. GARDEN - NIGHT", paragraphs: typed, zoomStep: 2 },
            { tag: "zoomed out", heading: "EXT. GARDEN - NIGHT", paragraphs: typed, zoomStep: -2 }
        ]
    }

    function test_hintlessPlaceholderAsTallAsFullContent(data) {
        const screenplay = Quelda.document.screenplay
        let index = sceneIndex(0)
        for (let i = index; i >= 0; i = sceneIndex(i + 1))
            index = i
        const element = screenplay.elementAt(index)
        const scene = element.scene
        const format = Quelda.document.displayFormat
        const saved = {
            hint: element.heightHint,
            enabled: scene.heading.enabled,
            heading: scene.heading.editText,
            zoom: format.fontZoomLevelIndex,
            paragraphs: []
        }
        for (let i = 0; i < scene.elementCount; ++i)
            saved.paragraphs.push([scene.elementAt(i).type, scene.elementAt(i).text])
        const fill = (enabled, heading, paragraphs) => {
            scene.heading.enabled = enabled
            if (enabled)
                scene.heading.parseFrom(heading)
            scene.clearElements()
            for (const [type, text] of paragraphs)
                scene.appendElement(text, type)
        }
        try {
            fill(data.heading !== "", data.heading, data.paragraphs)
            // Zoom levels come with the screen the editor is on; the screen stays.
            format.setSreeenFromWindow(testCase.Window.window)
            saved.zoom = format.fontZoomLevelIndex
            format.fontZoomLevelIndex = saved.zoom + data.zoomStep
            verify(data.zoomStep === 0 || format.devicePixelRatio !== 1)
            const zoom = format.devicePixelRatio

            Runtime.screenplayEditorSettings.placeholderInterval = 5000
            element.heightHint = 0
            const placeholderRow = makeRow({ elementIndex: index, zoomLevel: zoom, usePlaceholder: true })
            verify(placeholderLoader(placeholderRow).item)
            const placeholderHeight = Find.child(placeholderRow, "sceneContent").height
            placeholderRow.destroy()

            const fullRow = makeRow({ elementIndex: index, zoomLevel: zoom })
            const content = fullContent(fullRow)
            tryVerify(() => element.heightHint > 0 && Math.abs(element.heightHint * zoom - content.height) < 0.01, 30000)
            fuzzyCompare(placeholderHeight, Find.child(fullRow, "sceneContent").height, 0.01)
        } finally {
            format.fontZoomLevelIndex = saved.zoom
            fill(saved.enabled, saved.heading, saved.paragraphs)
            element.heightHint = saved.hint
        }
    }

    function test_placeholderTexts_data() {
        return [
            { tag: "omitted", omitted: true, headingEnabled: true, userNumber: "", text: "[OMITTED]", muted: true },
            { tag: "no heading", omitted: false, headingEnabled: false, userNumber: "", text: "NO SCENE HEADING", muted: true },
            { tag: "user number", omitted: false, headingEnabled: true, userNumber: "12A", text: "", muted: false }
        ]
    }

    function test_placeholderTexts(data) {
        Runtime.screenplayEditorSettings.placeholderInterval = 5000
        const element = Quelda.document.screenplay.elementAt(sceneIndex(0))
        element.omitted = data.omitted
        element.scene.heading.enabled = data.headingEnabled
        element.userSceneNumber = data.userNumber
        const row = makeRow({ elementIndex: sceneIndex(0), usePlaceholder: true })
        const heading = Find.child(row, "placeholderSceneHeading")
        const number = Find.child(row, "placeholderSceneNumber")
        compare(heading.text, data.text === "" ? element.scene.heading.text : data.text)
        // The heading's own colour for a number of the writer's, muted for a counted one.
        const shade = Runtime.colors.tx("black")
        compare(Qt.rgba(number.color.r, number.color.g, number.color.b, 1), Qt.rgba(shade.r, shade.g, shade.b, 1))
        fuzzyCompare(number.color.a, data.muted ? 0.6 : 1, 0.01)
        if (data.userNumber !== "")
            compare(number.text, data.userNumber)
        element.omitted = false
        element.scene.heading.enabled = true
        element.userSceneNumber = ""
    }

    // --- height -----------------------------------------------------------------------------

    function test_heightFrozenAcrossReset() {
        const row = makeRow({ elementIndex: sceneIndex(0) })
        const container = Find.child(row, "sceneContent")
        const before = container.height
        verify(before > 0)
        row.scene.sceneAboutToReset()
        verify(container.heightFrozen)
        compare(container.frozenHeight, before)
        verify(container.clip)
        fullContent(row).height = before + 200
        compare(container.height, before)
        row.scene.sceneReset(0)
        // Still frozen until control returns to the event loop once.
        verify(container.heightFrozen)
        tryVerify(() => !container.heightFrozen, 30000)
        compare(container.height, before + 200)
        verify(!container.clip)
    }

    // A new row is as tall from its first height on as once its layouts are polished, so
    // that the hint written at once is the settled height, not a taller one that a row
    // dropped at once would keep.
    function test_heightHintFromSettledLayout_data() {
        const screenplay = Quelda.document.screenplay
        let longest = sceneIndex(0)
        for (let i = longest; i >= 0; i = sceneIndex(i + 1)) {
            if (screenplay.elementAt(i).scene.heading.text.length > screenplay.elementAt(longest).scene.heading.text.length)
                longest = i
        }
        return [
            { tag: "first scene", index: sceneIndex(0), zoom: 1 },
            { tag: "longest heading", index: longest, zoom: 1 },
            { tag: "longest heading at zoom 1.5", index: longest, zoom: 1.5 }
        ]
    }

    function test_heightHintFromSettledLayout(data) {
        const element = Quelda.document.screenplay.elementAt(data.index)
        const hint = element.heightHint
        element.heightHint = 0
        const written = []
        const record = () => written.push(element.heightHint)
        element.heightHintChanged.connect(record)
        const row = makeRow({ elementIndex: data.index, zoomLevel: data.zoom })
        const content = fullContent(row)
        tryVerify(() => element.heightHint > 0, 30000)
        // Frames go by; a late write would show.
        waitForRendering(row)
        wait(50)
        element.heightHintChanged.disconnect(record)
        compare(written.length, 1, "hints written: " + written.join(", "))
        fuzzyCompare(written[0] * data.zoom, content.height, 0.5)
        element.heightHint = hint
    }

    function test_heightHintOncePerTurn() {
        const element = Quelda.document.screenplay.elementAt(sceneIndex(0))
        const hint = element.heightHint
        const row = makeRow({ elementIndex: sceneIndex(0), zoomLevel: 1.5 })
        const content = fullContent(row)
        hintSpy.target = element
        // Let the first writes of the new row pass.
        tryVerify(() => Math.abs(element.heightHint * 1.5 - content.height) < 0.5, 30000)
        hintSpy.clear()
        content.height = 700
        content.height = 800
        content.height = 900
        compare(hintSpy.count, 0)
        tryCompare(hintSpy, "count", 1, 30000)
        compare(element.heightHint, 600)
        hintSpy.clear()
        content.height = 0
        // Two turns of the event loop: the write would have happened in the first.
        wait(0)
        wait(0)
        compare(hintSpy.count, 0)
        compare(element.heightHint, 600)
        hintSpy.target = null
        element.heightHint = hint
    }

    // --- scroll requests --------------------------------------------------------------------

    // Steps: "visible" and "centered" make a request with an area numbered by their position,
    // "aboutToReset" and "reset" are the scene's signals, "fire" runs the batcher's timer as if
    // its interval had passed. Expected: what the delegate received at once and in the end.
    function test_scrollBatching_data() {
        return [
            { tag: "visible at once", steps: ["visible"], intervals: [0], atOnce: ["visible 0"], delivered: ["visible 0"] },
            { tag: "centred deferred", steps: ["centered"], intervals: [0], atOnce: [], delivered: ["centered 0"] },
            { tag: "visible wins over centred", steps: ["centered", "visible"], intervals: [0, 0], atOnce: [],
              delivered: ["visible 1"] },
            { tag: "centred does not replace visible", steps: ["centered", "visible", "centered"], intervals: [0, 0, 0],
              atOnce: [], delivered: ["visible 1"] },
            { tag: "held during a reset", steps: ["aboutToReset", "visible", "visible", "centered", "visible", "reset"],
              intervals: [20000, 20000, 20000, 20000, 20000, 125], atOnce: [], delivered: ["visible 4"] },
            { tag: "reset with nothing queued", steps: ["aboutToReset", "reset"], intervals: [20000, 125], atOnce: [],
              delivered: [] },
            { tag: "reset that never ends", steps: ["aboutToReset", "visible", "fire"], intervals: [20000, 20000, 0],
              atOnce: ["visible 1"], delivered: ["visible 1"] }
        ]
    }

    function test_scrollBatching(data) {
        const row = makeRow({ elementIndex: sceneIndex(0) })
        const content = fullContent(row)
        const batcher = Find.member(content, "scrollRequestBatcher")
        verify(batcher)
        tryVerify(() => !batcher.running && batcher.interval === 0, 30000)
        const received = []
        const onVisible = (item, area) => received.push("visible " + area.x)
        const onCentered = (item, area) => received.push("centered " + area.x)
        row.ensureVisible.connect(onVisible)
        row.ensureCentered.connect(onCentered)
        const intervals = []
        data.steps.forEach((step, position) => {
            const area = Qt.rect(position, 10, 20, 30)
            if (step === "visible") {
                batcher.ensureVisible(content, area)
            } else if (step === "centered") {
                batcher.ensureCentered(content, area)
            } else if (step === "aboutToReset") {
                row.scene.sceneAboutToReset()
            } else if (step === "reset") {
                row.scene.sceneReset(0)
            } else if (step === "fire") {
                // As if the 20 s had passed.
                batcher.stop()
                batcher.triggered()
            }
            intervals.push(batcher.interval)
        })
        compare(intervals, data.intervals)
        compare(received, data.atOnce)
        tryVerify(() => !batcher.running, 30000)
        compare(received, data.delivered)
        // Back in its immediate state.
        compare(batcher.interval, 0)
        batcher.ensureVisible(content, Qt.rect(99, 0, 1, 1))
        compare(received[received.length - 1], "visible 99")
        row.ensureVisible.disconnect(onVisible)
        row.ensureCentered.disconnect(onCentered)
    }

    function test_cursorAtStartShowsHeading() {
        const row = makeRow({ elementIndex: sceneIndex(0) })
        const content = fullContent(row)
        const editor = Find.child(content, "sceneTextArea")
        verify(editor)
        editor.cursorPosition = 0
        visibleSpy.target = row
        visibleSpy.clear()
        // The content editor asks for its cursor rectangle.
        let part = editor
        while (part && part.partName !== "SceneContent")
            part = part.parent
        verify(part)
        part.ensureVisible(editor, Qt.rect(40, 60, 2, 18))
        compare(visibleSpy.count, 1)
        compare(visibleSpy.signalArguments[0][0].partName, "SceneHeading")
        compare(visibleSpy.signalArguments[0][1], Qt.rect(0, 0, 2, 18))
        visibleSpy.target = null
    }

    // --- side panel -------------------------------------------------------------------------

    function panelRow(properties) {
        const props = { elementIndex: sceneIndex(0), showSceneComments: true, spaceAvailableForScenePanel: 400 }
        for (const key in properties)
            props[key] = properties[key]
        const row = makeRow(props)
        const loader = Find.child(row, "sidePanelLoader")
        tryVerify(() => loader.item !== null, 30000)
        return row
    }

    function test_sidePanelLabel() {
        Runtime.screenplayEditorSettings.sceneSidePanelOpen = true
        const index = sceneIndex(0)
        const element = Quelda.document.screenplay.elementAt(index)
        element.userSceneNumber = "12"
        const row = panelRow({ elementIndex: index })
        const loader = Find.child(row, "sidePanelLoader")
        compare(loader.item.label, "Scene 12")
        row.y = -120
        listStandIn.contentY = 1
        compare(loader.item.label, "12. " + element.scene.heading.displayText)
        compare(loader.anchors.topMargin, Math.min(120, row.height - 300))
        // Collapsed, the panel has no label.
        Runtime.screenplayEditorSettings.sceneSidePanelOpen = false
        compare(loader.item.label, "")
        element.userSceneNumber = ""
    }

    function test_sidePanelLabelWithoutNumber() {
        Runtime.screenplayEditorSettings.sceneSidePanelOpen = true
        // An element outside the screenplay has no number, and here no scene either.
        const element = createTemporaryObject(looseElement, testCase)
        compare(element.resolvedSceneNumber, "")
        const row = panelRow({ screenplayElement: element })
        row.index = 4
        const panel = Find.child(row, "sidePanelLoader").item
        compare(panel.label, "Scene #5")
        row.y = -50
        listStandIn.contentY = 2
        compare(panel.label, "#5. NO SCENE HEADING")
    }

    function test_sidePanelPushDownBound() {
        const row = panelRow({})
        const loader = Find.child(row, "sidePanelLoader")
        row.height = 1000
        row.y = -900
        listStandIn.contentY = 3
        compare(loader.anchors.topMargin, 700)
        row.y = -120
        // Only a scroll or a zoom change moves the panel.
        compare(loader.anchors.topMargin, 700)
        row.zoomLevel = 1.25
        compare(loader.anchors.topMargin, 120)
    }

    function test_sidePanelWidth_data() {
        return [
            { tag: "249: no panel", room: 249, width: -1 },
            { tag: "250", room: 250, width: 250 },
            { tag: "600 bounded", room: 600, width: 400 }
        ]
    }

    function test_sidePanelWidth(data) {
        Runtime.screenplayEditorSettings.sceneSidePanelOpen = true
        const row = makeRow({ elementIndex: sceneIndex(0), showSceneComments: true,
                              spaceAvailableForScenePanel: data.room })
        const loader = Find.child(row, "sidePanelLoader")
        if (data.width < 0) {
            compare(loader.active, false)
            return
        }
        tryVerify(() => loader.item !== null, 30000)
        compare(loader.item.width, data.width)
        compare(fullContent(row).height >= 300, true)
        Runtime.screenplayEditorSettings.sceneSidePanelOpen = false
        compare(loader.item.width, 25)
    }

    function test_collapsedIndicator_data() {
        return [
            { tag: "comments of spaces", comments: "  ", values: ["x"], photo: true, icon: "note.png" },
            { tag: "photo", comments: "", values: ["x"], photo: true, icon: "photo.png" },
            { tag: "field values", comments: "", values: ["x"], photo: false, icon: "form.png" },
            { tag: "nothing", comments: "", values: [], photo: false, icon: "" }
        ]
    }

    function test_collapsedIndicator(data) {
        const scene = Quelda.document.screenplay.elementAt(sceneIndex(0)).scene
        scene.comments = data.comments
        scene.indexCardFieldValues = data.values
        if (data.photo) {
            const photo = scene.attachments.includeAttachment(Url.toPath(Qt.resolvedUrl("../../../src/resources/images/appicon.png")))
            verify(photo)
            photo.featured = true
        }
        const corner = createTemporaryObject(collapsedComponent, testCase, { scene: scene })
        const image = Find.child(corner, "collapsedIndicator")
        if (data.icon === "")
            compare(String(image.source), "")
        else
            tryVerify(() => String(image.source).endsWith(data.icon), 30000)
        scene.attachments.removeAllAttachments()
        scene.comments = ""
        scene.indexCardFieldValues = []
    }

    function test_panelActionsOnlyOnCurrentScene() {
        const toggle = ActionHub.editOptions.find("toggleCommentsPanel")
        const cycle = ActionHub.editOptions.find("cycleCommentsPanelTab")
        const first = panelRow({ elementIndex: sceneIndex(0) })
        const second = panelRow({ elementIndex: sceneIndex(sceneIndex(0) + 1) })
        tryVerify(() => !toggle.enabled && !cycle.enabled, 30000)
        second.isCurrent = true
        tryVerify(() => toggle.enabled && cycle.enabled, 30000)
        // Alt+. expands a collapsed panel and keeps the tab.
        Runtime.screenplayEditorSettings.sceneSidePanelActiveTab = 1
        cycle.trigger()
        compare(Runtime.screenplayEditorSettings.sceneSidePanelOpen, true)
        compare(Runtime.screenplayEditorSettings.sceneSidePanelActiveTab, 1)
        // Pressed again, it moves to the next offered tab.
        tryVerify(() => cycle.enabled, 30000)
        cycle.trigger()
        compare(Runtime.screenplayEditorSettings.sceneSidePanelActiveTab, 2)
        toggle.trigger()
        compare(Runtime.screenplayEditorSettings.sceneSidePanelOpen, false)
        second.isCurrent = false
        tryVerify(() => !toggle.enabled && !cycle.enabled, 30000)
    }

    function test_cycleTab_data() {
        return [
            { tag: "all offered, wraps from metadata", fields: true, synopsis: false, characters: false, from: 3, to: [0] },
            { tag: "all offered, next", fields: true, synopsis: false, characters: false, from: 1, to: [2] },
            { tag: "fields hidden", fields: false, synopsis: false, characters: false, from: 1, to: [3, 0] },
            { tag: "only two offered", fields: false, synopsis: true, characters: true, from: 0, to: [1, 0, 1] }
        ]
    }

    function test_cycleTab(data) {
        const settings = Runtime.screenplayEditorSettings
        settings.displayIndexCardFields = data.fields
        settings.displaySceneSynopsis = data.synopsis
        settings.displaySceneCharacters = data.characters
        const scene = Quelda.document.screenplay.elementAt(sceneIndex(0)).scene
        const corner = createTemporaryObject(cornerComponent, testCase, { scene: scene, currentTab: data.from })
        editedSpy.target = corner
        editedSpy.clear()
        for (const tab of data.to) {
            corner.cycleTab()
            compare(corner.currentTab, tab)
        }
        compare(editedSpy.count, data.to.length)
        editedSpy.target = null
    }

    function test_fallbackToComments_data() {
        return [
            { tag: "fields turned off", tab: 2, setting: "displayIndexCardFields", value: false },
            { tag: "both parts shown inline", tab: 3, setting: "displaySceneCharacters", value: true }
        ]
    }

    function test_fallbackToComments(data) {
        const settings = Runtime.screenplayEditorSettings
        settings.displaySceneSynopsis = data.tab === 3
        settings.sceneSidePanelOpen = true
        settings.sceneSidePanelActiveTab = data.tab
        const row = panelRow({})
        const panel = Find.child(row, "sidePanelLoader").item
        compare(panel.currentTab, data.tab)
        settings[data.setting] = data.value
        compare(settings.sceneSidePanelActiveTab, 0)
        compare(panel.currentTab, 0)
        // Offered again, the comments tab stays.
        settings[data.setting] = !data.value
        compare(settings.sceneSidePanelActiveTab, 0)
    }

    function test_storedTabBelowZeroShowsComments() {
        Runtime.screenplayEditorSettings.sceneSidePanelOpen = true
        Runtime.screenplayEditorSettings.sceneSidePanelActiveTab = -3
        const row = panelRow({})
        const tabs = Find.child(row, "sceneSidePanelTabs")
        tryVerify(() => tabs && tabs.currentTabItem && tabs.currentTabItem.partName === "CommentsTab", 30000)
    }

    function test_everyPanelFollowsOneChange() {
        const settings = Runtime.screenplayEditorSettings
        const first = panelRow({ elementIndex: sceneIndex(0) })
        const second = panelRow({ elementIndex: sceneIndex(sceneIndex(0) + 1), y: 400 })
        const firstPanel = Find.child(first, "sidePanelLoader").item
        const secondPanel = Find.child(second, "sidePanelLoader").item
        // The strip button of one panel opens all of them.
        mouseClick(Find.child(firstPanel, "sidePanelButton"))
        compare(settings.sceneSidePanelOpen, true)
        tryVerify(() => firstPanel.width === 400 && secondPanel.width === 400, 30000)
        // A tab button of the second panel moves every panel to that tab.
        const button = Find.child(secondPanel, "tabButton1")
        tryVerify(() => button && button.visible && button.width > 0, 30000)
        mouseClick(button)
        compare(settings.sceneSidePanelActiveTab, 1)
        for (const panel of [firstPanel, secondPanel]) {
            tryVerify(() => {
                const tabs = Find.child(panel, "sceneSidePanelTabs")
                return tabs && tabs.currentTabItem && tabs.currentTabItem.partName === "FeaturedImageTab"
            }, 30000)
            verify(Find.child(panel, "tabButton1").down)
            verify(!Find.child(panel, "tabButton0").down)
        }
        // Both still follow the settings after their own gestures.
        settings.sceneSidePanelActiveTab = 0
        verify(Find.child(secondPanel, "tabButton0").down)
        settings.sceneSidePanelOpen = false
        tryVerify(() => firstPanel.width === 25 && secondPanel.width === 25, 30000)
        settings.sceneSidePanelOpen = true
        tryVerify(() => firstPanel.width === 400 && secondPanel.width === 400, 30000)
    }

    // --- tabs -------------------------------------------------------------------------------

    function shownTab(row, partName) {
        const tabs = Find.child(row, "sceneSidePanelTabs")
        tryVerify(() => tabs && tabs.currentTabItem && tabs.currentTabItem.partName === partName, 30000)
        return tabs.currentTabItem
    }

    function test_commentsTab() {
        Runtime.screenplayEditorSettings.sceneSidePanelOpen = true
        const row = panelRow({})
        const scene = row.scene
        scene.comments = ""
        const tab = shownTab(row, "CommentsTab")
        const area = Find.child(tab, "commentsArea")
        const placeholder = Find.child(tab, "commentsPlaceholder")
        verify(placeholder.visible)
        compare(placeholder.text, "Comments")
        area.forceActiveFocus()
        tryVerify(() => area.activeFocus, 30000)
        verify(placeholder.visible)
        keyClick(Qt.Key_A)
        compare(scene.comments, "a")
        verify(!placeholder.visible)
        keyClick(Qt.Key_B)
        compare(scene.comments, "ab")
        scene.comments = ""
    }

    function test_commentsTabTakesOutsideChange() {
        Runtime.screenplayEditorSettings.sceneSidePanelOpen = true
        const row = panelRow({})
        const scene = row.scene
        scene.comments = "old"
        const tab = shownTab(row, "CommentsTab")
        const area = Find.child(tab, "commentsArea")
        tryCompare(area, "text", "old", 30000)
        area.forceActiveFocus()
        tryVerify(() => area.activeFocus, 30000)
        // Changed elsewhere, as an undo or the notebook does.
        scene.comments = "newer"
        compare(area.text, "newer")
        area.cursorPosition = area.length
        keyClick(Qt.Key_S)
        compare(scene.comments, "newers")
        scene.comments = ""
    }

    function test_featuredImageTab() {
        Runtime.screenplayEditorSettings.sceneSidePanelOpen = true
        Runtime.screenplayEditorSettings.sceneSidePanelActiveTab = 1
        const row = panelRow({})
        const image = Find.child(shownTab(row, "FeaturedImageTab"), "featuredImage")
        compare(image.fillModeAttrib, "commentsPanelFillMode")
        compare(image.defaultFillMode, Image.PreserveAspectCrop)
        compare(image.mipmap, true)
    }

    function test_indexCardFieldsTab() {
        const structure = Quelda.document.structure
        const fields = structure.indexCardFields
        structure.indexCardFields = [{ "name": "One", "description": "1" }, { "name": "Two", "description": "2" },
                                     { "name": "Three", "description": "3" }]
        Runtime.screenplayEditorSettings.sceneSidePanelOpen = true
        Runtime.screenplayEditorSettings.sceneSidePanelActiveTab = 2
        const index = sceneIndex(0)
        const row = panelRow({ elementIndex: index })
        const tab = shownTab(row, "IndexCardFieldsTab")
        const button = Find.child(tab, "editIndexCardFieldsButton")
        verify(!button.visible)
        Runtime.screenplayAdapter.currentIndex = index
        tryVerify(() => button.visible, 30000)
        // Tab from the third field wraps to the first.
        const fieldAt = (i) => Find.child(tab, "fieldValue" + i).item
        tryVerify(() => fieldAt(2) !== null, 30000)
        fieldAt(2).forceActiveFocus()
        tryVerify(() => fieldAt(2).activeFocus, 30000)
        keyClick(Qt.Key_Tab)
        tryVerify(() => fieldAt(0).activeFocus, 30000)
        keyClick(Qt.Key_Backtab)
        tryVerify(() => fieldAt(2).activeFocus, 30000)
        structure.indexCardFields = fields
    }

    function test_metaDataTab_data() {
        return [
            { tag: "both off", characters: false, synopsis: false, beats: true, list: true, synopsisShown: true },
            { tag: "characters inline", characters: true, synopsis: false, beats: false, list: false, synopsisShown: true },
            { tag: "synopsis inline", characters: false, synopsis: true, beats: true, list: true, synopsisShown: false }
        ]
    }

    function test_metaDataTab(data) {
        Runtime.screenplayEditorSettings.sceneSidePanelOpen = true
        Runtime.screenplayEditorSettings.sceneSidePanelActiveTab = 3
        const row = panelRow({})
        const tab = shownTab(row, "SceneMetaDataTab")
        Runtime.screenplayEditorSettings.displaySceneCharacters = data.characters
        Runtime.screenplayEditorSettings.displaySceneSynopsis = data.synopsis
        compare(Find.child(tab, "storyBeatsLoader").active, data.beats)
        compare(Find.child(tab, "characterListLoader").active, data.list)
        compare(Find.child(tab, "synopsisLoader").active, data.synopsisShown)
        if (data.beats)
            compare(Find.child(tab, "storyBeatsLoader").item.zoomLevel, 0.75)
        // The scene block shows inline what the tab does not.
        const content = fullContent(row)
        compare(Find.child(content, "storyBeatsLoader").active, data.characters)
        compare(Find.child(content, "synopsisLoader").active, data.synopsis)
    }
}
