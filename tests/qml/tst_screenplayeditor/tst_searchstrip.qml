import QtQuick
import QtTest
import Quelda.App
import "fixtures.js" as Fixtures

// The search strip over the whole screenplay: which element holds the current match, what
// clearing leaves current, replacing all (omitted scenes too, one undo step per scene), and
// the bar's case and whole-word options.
TestCase {
    id: testCase

    name: "ScreenplayEditorSearchStrip"
    when: windowShown
    visible: true
    width: 1000
    height: 400

    property var strip: null
    property var adapter: null

    Component {
        id: adapterComponent

        ScreenplayAdapter { }
    }

    Component {
        id: stripComponent

        ScreenplayEditorSearchBar {
            width: testCase.width
            visible: true
        }
    }

    Component {
        id: undoStackComponent

        UndoStack { }
    }

    SignalSpy {
        id: replaceCurrentSpy

        signalName: "replaceCurrentRequest"
    }

    function initTestCase() {
        testCase.Window.window.AppWindow.closeButtonVisible = true
        ActionHub.init(testCase)
    }

    function cleanup() {
        if (strip)
            strip.destroy()
        strip = null
        while (Runtime.dialogs.objectCount > 0) {
            const dialog = Runtime.dialogs.objectAt(0)
            dialog.close()
            tryVerify(() => Runtime.dialogs.objectCount === 0 || Runtime.dialogs.objectAt(0) !== dialog, 30000)
        }
    }

    function cleanupTestCase() {
        Quelda.document.reset()
    }

    // Six scenes; the word in several forms in the scenes at 2 and 5, and in an omitted
    // scene at 6 that the search passes over.
    function zebraScreenplay() {
        return Fixtures.build(Quelda.document, [
            ["Nothing here."], ["Nor here."], ["A zebra.", "Another Zebra!"],
            ["Quiet."], ["Still quiet."], ["Last zebras"], { omitted: ["Omitted zebra."] }
        ])
    }

    function makeStrip(screenplay) {
        adapter = createTemporaryObject(adapterComponent, testCase, { source: screenplay })
        tryCompare(adapter, "screenplay", screenplay, 30000)
        strip = stripComponent.createObject(testCase, { screenplayAdapter: adapter })
        verify(strip)
        tryCompare(strip.searchEngine, "searchAgentCount", 1, 30000)
        verify(strip.searchAgent)
        compare(strip.searchEngine.objectName, "Screenplay Search Engine")
        return strip
    }

    function search(text, count) {
        strip.searchEngine.searchString = text
        tryCompare(strip.searchEngine, "searchResultCount", count, 30000)
    }

    // The elements that hold search data, by row.
    function rowsWithSearchData(screenplay) {
        const rows = []
        for (let i = 0; i < screenplay.elementCount; ++i) {
            const data = screenplay.elementAt(i).userData
            if (data !== undefined && data !== null)
                rows.push(i)
        }
        return rows
    }

    function test_walkThroughThreeMatches() {
        const screenplay = zebraScreenplay()
        makeStrip(screenplay)
        search("zebra", 3)
        const engine = strip.searchEngine

        compare(adapter.currentIndex, 2)
        compare(rowsWithSearchData(screenplay), [2])
        compare(screenplay.elementAt(2).userData,
                { "searchString": "zebra", "sceneResultIndex": 0, "currentSearchResultIndex": 0, "searchResultCount": 3, "searchFlags": 0 })

        engine.nextSearchResult()
        compare(adapter.currentIndex, 2)
        compare(rowsWithSearchData(screenplay), [2])
        compare(screenplay.elementAt(2).userData.sceneResultIndex, 1)
        compare(screenplay.elementAt(2).userData.currentSearchResultIndex, 1)

        engine.nextSearchResult()
        compare(adapter.currentIndex, 5)
        compare(rowsWithSearchData(screenplay), [5])
        compare(screenplay.elementAt(5).userData,
                { "searchString": "zebra", "sceneResultIndex": 0, "currentSearchResultIndex": 2, "searchResultCount": 3, "searchFlags": 0 })

        // Cleared: the last match's scene stays current and keeps no search data.
        engine.clearSearch()
        tryCompare(engine, "searchResultCount", 0, 30000)
        compare(adapter.currentIndex, 5)
        compare(rowsWithSearchData(screenplay), [])
    }

    function test_replaceCurrentGoesToTheSceneEditor() {
        makeStrip(zebraScreenplay())
        replaceCurrentSpy.target = strip
        replaceCurrentSpy.clear()
        search("zebra", 3)
        strip.searchEngine.replace("horse")
        compare(replaceCurrentSpy.count, 1)
        compare(replaceCurrentSpy.signalArguments[0][0], "horse")
        compare(replaceCurrentSpy.signalArguments[0][1], strip.searchAgent)
        // The strip changes no text itself.
        compare(adapter.screenplay.elementAt(2).scene.elementAt(0).text, "A zebra.")
    }

    // Flags 2 compare case, 4 take whole words only.
    function test_optionsHonoured_data() {
        return [
            { tag: "neither", caseSensitive: false, wholeWords: false, flags: 0, found: 3, replaced: 4,
              texts: ["A horse.", "Another horse!", "Last horses", "Omitted horse."] },
            { tag: "case sensitive", caseSensitive: true, wholeWords: false, flags: 2, found: 2, replaced: 3,
              texts: ["A horse.", "Another Zebra!", "Last horses", "Omitted horse."] },
            { tag: "whole words", caseSensitive: false, wholeWords: true, flags: 4, found: 2, replaced: 3,
              texts: ["A horse.", "Another horse!", "Last zebras", "Omitted horse."] },
            { tag: "both", caseSensitive: true, wholeWords: true, flags: 6, found: 1, replaced: 2,
              texts: ["A horse.", "Another Zebra!", "Last zebras", "Omitted horse."] }
        ]
    }

    function test_optionsHonoured(data) {
        const screenplay = zebraScreenplay()
        makeStrip(screenplay)
        const engine = strip.searchEngine
        engine.isSearchCaseSensitive = data.caseSensitive
        engine.isSearchWholeWords = data.wholeWords
        search("zebra", data.found)
        const current = screenplay.elementAt(adapter.currentIndex).userData
        compare(current.searchFlags, data.flags)
        compare(current.searchResultCount, data.found)

        engine.replaceAll("horse")
        const box = messageBox("Find & Replace")
        compare(box.message, "Replaced " + data.replaced + " instance(s).")
        const texts = [screenplay.elementAt(2).scene.elementAt(0).text, screenplay.elementAt(2).scene.elementAt(1).text,
                       screenplay.elementAt(5).scene.elementAt(0).text, screenplay.elementAt(6).scene.elementAt(0).text]
        compare(texts, data.texts)
    }

    function test_replaceAllAsOneStepPerScene() {
        const screenplay = zebraScreenplay()
        makeStrip(screenplay)
        const stack = createTemporaryObject(undoStackComponent, testCase, { isActive: true })
        verify(!stack.canUndo)
        search("zebra", 3)
        strip.searchEngine.replaceAll("horse")
        // A wait dialog stands while the task runs.
        tryVerify(() => dialogTitled("Please wait ...") !== null, 30000)
        const box = messageBox("Find & Replace")
        compare(box.message, "Replaced 4 instance(s).")
        compare(dialogTitled("Please wait ..."), null)
        compare(Runtime.paginator.paused, false)
        compare(strip.searchEngine.searchResultCount, 0)

        // Three scenes changed: three steps, each undoing one scene.
        const sceneText = (row) => screenplay.elementAt(row).scene.elementAt(0).text
        let steps = 0
        const undone = []
        while (stack.canUndo) {
            const before = [sceneText(2), sceneText(5), sceneText(6)]
            stack.undo()
            const after = [sceneText(2), sceneText(5), sceneText(6)]
            undone.push(before.filter((text, i) => text !== after[i]).length)
            ++steps
        }
        compare(steps, 3)
        compare(undone, [1, 1, 1])
        compare([sceneText(2), sceneText(5), sceneText(6)], ["A zebra.", "Last zebras", "Omitted zebra."])
    }

    function test_replaceAllWithoutMatchesReportsNone() {
        makeStrip(zebraScreenplay())
        search("zebra", 3)
        adapter.screenplay.elementAt(2).scene.elementAt(0).text = "Gone."
        adapter.screenplay.elementAt(2).scene.elementAt(1).text = "Gone."
        adapter.screenplay.elementAt(5).scene.elementAt(0).text = "Gone."
        adapter.screenplay.elementAt(6).scene.elementAt(0).text = "Gone."
        strip.searchEngine.replaceAll("horse")
        compare(messageBox("Find & Replace").message, "Replaced 0 instance(s).")
    }

    function test_agentGoesWithTheScreenplay() {
        const screenplay = zebraScreenplay()
        makeStrip(screenplay)
        search("zebra", 3)
        compare(rowsWithSearchData(screenplay), [2])
        verify(strip.enabled)

        adapter.source = null
        tryCompare(strip.searchEngine, "searchAgentCount", 0, 30000)
        compare(strip.searchAgent, null)
        compare(strip.searchAgentItem, null)
        verify(!strip.enabled)
        compare(rowsWithSearchData(screenplay), [])

        // A screenplay again: a new agent takes part.
        adapter.source = screenplay
        tryCompare(strip.searchEngine, "searchAgentCount", 1, 30000)
        verify(strip.searchAgent)
        search("quiet", 2)
        compare(adapter.currentIndex, 3)
    }

    function dialogTitled(title) {
        for (let i = 0; i < Runtime.dialogs.objectCount; ++i) {
            const dialog = Runtime.dialogs.objectAt(i)
            if (dialog.title === title)
                return dialog
        }
        return null
    }

    function messageBox(title) {
        tryVerify(() => dialogTitled(title) !== null, 30000)
        return dialogTitled(title)
    }
}
