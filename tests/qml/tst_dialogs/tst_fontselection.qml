import QtQuick
import QtTest
import Quelda.App

// The font dialog: which fonts it offers for a language, the prefix search, the keys that
// move the current row, and exactly one answer per dialog.
DialogTestCase {
    id: testCase

    name: "FontSelection"

    property var answers: []

    function init() {
        testCase.answers = []
    }

    // Each launch answers into an array of its own: a dialog of an earlier test that closes
    // late cannot add to it.
    function launch(language: var, initial: string): var {
        const answers = []
        testCase.answers = answers
        const callback = family => answers.push(family)
        return opened(language === undefined ? FontSelectionDialog.launchWithTitle("Pick one", callback, initial)
                                             : FontSelectionDialog.launchForLanguage(language, callback, initial))
    }


    function test_latinList() {
        const latin = Array.from(LanguageEngine.scriptFontFamilies(QtChar.Script_Latin))
        verify(latin.length > 1)
        const dialog = launch(undefined, latin[1])
        compare(dialog.title, "Pick one")
        const records = dialog.fontRecords()
        compare(records.map(r => r.family), latin)
        verify(records.every(r => r.category === "Available Fonts"))
        const list = named(dialog, "familyList")
        compare(list.section.property, "")
        compare(list.currentIndex, 1)
        compare(named(dialog, "selectButton").enabled, true)
    }

    function test_bengaliList() {
        const dialog = launch(QtLocale.Bengali, "")
        const records = dialog.fontRecords()
        const suggested = records.filter(r => r.category === "Suggested Fonts").map(r => r.family)
        const others = records.filter(r => r.category === "Other Fonts").map(r => r.family)
        compare(suggested, Array.from(Runtime.language.available.findLanguage(QtLocale.Bengali).fontFamilies()))
        compare(records.length, suggested.length + others.length)
        // The script's fonts come first, and a family is listed once.
        compare(records.slice(0, suggested.length).map(r => r.family), suggested)
        verify(others.every(family => suggested.indexOf(family) < 0))
        compare(named(dialog, "familyList").section.property, "category")
        compare(named(dialog, "familyList").currentIndex, -1)
        compare(named(dialog, "selectButton").enabled, false)
    }

    function test_prefixSearchAndKeys() {
        const latin = Array.from(LanguageEngine.scriptFontFamilies(QtChar.Script_Latin))
        const dialog = launch(undefined, "")
        const list = named(dialog, "familyList")
        const search = named(dialog, "searchField")
        search.forceActiveFocus()
        const prefix = latin[0].slice(0, 2)
        for (const letter of prefix.toLowerCase())
            keyClick(letter)
        const matching = latin.filter(f => f.toLowerCase().startsWith(prefix.toLowerCase()))
        tryCompare(list, "count", matching.length, 30000)
        tryCompare(list, "currentIndex", 0, 30000)
        // Up on the first row stays; Down moves on, never past the last row.
        keyClick(Qt.Key_Up)
        compare(list.currentIndex, 0)
        keyClick(Qt.Key_PageDown)
        compare(list.currentIndex, Math.min(10, matching.length - 1))
        keyClick(Qt.Key_PageDown)
        keyClick(Qt.Key_Down)
        compare(list.currentIndex, matching.length - 1)
        // Nothing matches: no row is current and Select is off.
        keyClick("q")
        keyClick("q")
        keyClick("q")
        tryCompare(list, "count", 0, 30000)
        compare(list.currentIndex, -1)
        compare(named(dialog, "selectButton").enabled, false)
        keyClick(Qt.Key_Down)
        compare(list.currentIndex, -1)
    }

    function test_oneAnswer_data() {
        return [{ tag: "selected", select: true }, { tag: "closed", select: false }]
    }

    function test_oneAnswer(data) {
        const latin = Array.from(LanguageEngine.scriptFontFamilies(QtChar.Script_Latin))
        const dialog = launch(undefined, latin[0])
        if (data.select)
            mouseClick(named(dialog, "selectButton"))
        else
            dialog.close()
        tryVerify(() => testCase.answers.length > 0, 30000)
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
        wait(0)
        compare(testCase.answers, [data.select ? latin[0] : ""])
    }
}
