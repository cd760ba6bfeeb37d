import QtQuick
import QtTest
import Quelda.App

// The selection list narrows its entries to those that begin with the typed text, and only
// Return or "Select" chooses one.
DialogTestCase {
    id: testCase

    name: "SelectionList"

    property var picked: []

    function init() {
        testCase.picked = []
    }

    function launch(): var {
        const dialog = opened(SelectionListDialog.launch("Select a location", ["STATION", "Garden", "stairs"],
                                                         entry => testCase.picked.push(entry)))
        tryVerify(() => named(dialog, "filter").activeFocus, 30000)
        return dialog
    }

    function shown(dialog: var): var {
        const list = named(dialog, "entries")
        const entries = []
        for (let i = 0; i < list.count; ++i)
            entries.push(list.model.get(i).item)
        return entries
    }

    function test_filterByPrefix_data() {
        return [
            { tag: "no filter", filter: "", shown: ["STATION", "Garden", "stairs"] },
            { tag: "prefix in any letter case", filter: "st", shown: ["STATION", "stairs"] },
            { tag: "not inside the text", filter: "ta", shown: [] },
            { tag: "whole entry", filter: "GARDEN", shown: ["Garden"] }
        ]
    }

    function test_filterByPrefix(data) {
        const dialog = launch()
        compare(dialog.title, "Select a location")
        compare([dialog.width, dialog.height], [640, 480])
        typeText(data.filter)
        compare(shown(dialog), data.shown)
        compare(named(dialog, "count").text, data.shown.length + " item(s)")
        compare(named(dialog, "entries").currentIndex, data.shown.length > 0 ? 0 : -1)
        compare(dialog.acceptAction.enabled, data.shown.length > 0)

        // Return takes the first entry shown, or does nothing when none is.
        keyClick(Qt.Key_Return)
        compare(testCase.picked, data.shown.slice(0, 1))
        if (data.shown.length > 0)
            tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
        else
            verify(dialog.visible)
    }

    function test_upAndDownStopAtTheEnds() {
        const dialog = launch()
        const list = named(dialog, "entries")
        keyClick(Qt.Key_Up)
        compare(list.currentIndex, 0)
        for (let i = 0; i < 4; ++i)
            keyClick(Qt.Key_Down)
        compare(list.currentIndex, 2)
        keyClick(Qt.Key_Up)
        compare(list.currentIndex, 1)
    }

    function test_clickOnlyMakesCurrent() {
        const dialog = launch()
        const list = named(dialog, "entries")
        tryVerify(() => list.itemAtIndex(2) !== null, 30000)
        waitForRendering(list, 30000)
        mouseClick(list.itemAtIndex(2))
        compare(list.currentIndex, 2)
        compare(testCase.picked, [])
        verify(dialog.visible)

        mouseClick(named(dialog, "select"))
        compare(testCase.picked, ["stairs"])
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
    }

    function test_escapeNeverCallsBack() {
        const dialog = launch()
        typeText("g")
        keyClick(Qt.Key_Escape)
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
        compare(testCase.picked, [])
    }

    // A launch while open shows the new list, and the new caller hears of the choice too.
    function test_launchWhileOpenReusesTheDialog() {
        const dialog = launch()
        let second = []
        compare(SelectionListDialog.launch("Select a character", ["ANNA"], entry => second.push(entry)), dialog)
        compare(dialog.title, "Select a character")
        typeText("a")
        compare(shown(dialog), ["ANNA"])
        keyClick(Qt.Key_Return)
        compare(second, ["ANNA"])
        compare(testCase.picked, ["ANNA"])
    }
}
