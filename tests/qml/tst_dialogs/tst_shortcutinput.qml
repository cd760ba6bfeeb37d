import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import Quelda.App as App

// The shortcut dialog takes its key from one press without modifiers and its modifiers from
// the tiles; presses with modifiers go on to the rest of the program.
DialogTestCase {
    id: testCase

    name: "ShortcutInput"

    property var reports: []

    function init() {
        testCase.reports = []
        elsewhere.clear()
    }

    function launch(shortcut: string): var {
        const dialog = opened(ShortcutInputDialog.launch(shortcut, "Save the document", s => testCase.reports.push(s)))
        compare(ShortcutInputDialog.__dialog, dialog)
        return dialog
    }

    function tile(dialog: var, name: string): var {
        const tiles = []
        const pending = [dialog.contentInstance]
        while (pending.length > 0) {
            const item = pending.shift()
            if (item.modifier !== undefined && Platform.modifierDescription(item.modifier) === name)
                return item
            pending.push(...Array.from(item.children))
        }
        fail("no tile " + name)
        return null
    }

    function tilesOn(dialog: var): var {
        return ["Meta", "Ctrl", "Alt", "Shift"].filter(name => tile(dialog, name).checked)
    }

    function test_opensOnTheShortcut_data() {
        return [
            { tag: "none", shortcut: "", modifiers: "", keys: "", tiles: [] },
            { tag: "Ctrl+Shift+K", shortcut: "Ctrl+Shift+K", modifiers: "Ctrl + Shift + ", keys: "K", tiles: ["Ctrl", "Shift"] },
            { tag: "function key", shortcut: "F3", modifiers: "", keys: "F3", tiles: [] }
        ]
    }

    function test_opensOnTheShortcut(data) {
        const dialog = launch(data.shortcut)
        compare(dialog.title, "Change Shortcut")
        compare([dialog.width, dialog.height], [640, 400])
        compare(named(dialog, "description").text, "Save the document")
        compare(named(dialog, "modifiers").text, data.modifiers)
        compare(named(dialog, "modifiers").visible, data.modifiers !== "")
        compare(named(dialog, "keys").text, data.keys)
        compare(tilesOn(dialog), data.tiles)
        compare(named(dialog, "remove").visible, data.shortcut !== "")
        compare(named(dialog, "revert").visible, data.shortcut !== "")
        verify(!named(dialog, "revert").enabled)
    }

    function test_keyWithoutModifiersIsCaptured_data() {
        return [
            { tag: "F5", key: Qt.Key_F5, keys: "F5", report: "Ctrl+Shift+F5" },
            { tag: "a letter", key: Qt.Key_J, keys: "J", report: "Ctrl+Shift+J" },
            { tag: "Escape alone", key: Qt.Key_Escape, keys: "Esc", report: "Ctrl+Shift+Esc" },
            { tag: "Return", key: Qt.Key_Return, keys: "Return", report: "Ctrl+Shift+Return" }
        ]
    }

    function test_keyWithoutModifiersIsCaptured(data) {
        const dialog = launch("Ctrl+Shift+K")
        keyClick(data.key)
        compare(named(dialog, "keys").text, data.keys)
        compare(tilesOn(dialog), ["Ctrl", "Shift"])
        compare(elsewhere.count, 0)
        verify(dialog.visible)
        verify(named(dialog, "revert").enabled)
        mouseClick(named(dialog, "ok"))
        compare(testCase.reports, [data.report])
        tryCompare(ShortcutInputDialog, "__dialog", null, 30000)
    }

    // Presses with modifiers reach the program's shortcuts; the dialog keeps its key.
    function test_keyWithModifiersPassesOn() {
        const dialog = launch("F3")
        keyClick(Qt.Key_K, Qt.ControlModifier)
        compare(elsewhere.count, 1)
        compare(named(dialog, "keys").text, "F3")
        compare(tilesOn(dialog), [])
        verify(dialog.visible)
    }

    function test_escapeWithAModifierCloses() {
        launch("F3")
        keyClick(Qt.Key_Escape, Qt.ShiftModifier)
        tryCompare(ShortcutInputDialog, "__dialog", null, 30000)
        compare(testCase.reports, [])
    }

    function test_tilesSwitchModifiers() {
        const dialog = launch("Ctrl+K")
        mouseClick(tile(dialog, "Ctrl"))
        mouseClick(tile(dialog, "Alt"))
        compare(tilesOn(dialog), ["Alt"])
        compare(named(dialog, "modifiers").text, "Alt + ")
        mouseClick(named(dialog, "ok"))
        compare(testCase.reports, ["Alt+K"])
    }

    // A tile's label stays readable on it, switched on (dark) or off (light).
    function test_tileLabelsContrast() {
        const dialog = launch("Ctrl+K")
        for (const name of ["Ctrl", "Alt"]) {
            const box = tile(dialog, name)
            const label = Array.from(box.children).find(child => child.text !== undefined)
            compare(App.Color.isLight(label.color), !App.Color.isLight(box.color), name)
        }
        verify(!App.Color.isLight(tile(dialog, "Ctrl").color), "the tile that is on is dark")
    }

    function test_everyTileOffReportsTheKeyAlone() {
        const dialog = launch("Ctrl+Shift+K")
        mouseClick(tile(dialog, "Ctrl"))
        mouseClick(tile(dialog, "Shift"))
        verify(!named(dialog, "modifiers").visible)
        mouseClick(named(dialog, "ok"))
        compare(testCase.reports, ["K"])
    }

    function test_revert() {
        const dialog = launch("Ctrl+Shift+K")
        keyClick(Qt.Key_F5)
        mouseClick(tile(dialog, "Alt"))
        verify(named(dialog, "revert").enabled)
        mouseClick(named(dialog, "revert"))
        compare(named(dialog, "keys").text, "K")
        compare(tilesOn(dialog), ["Ctrl", "Shift"])
        verify(!named(dialog, "revert").enabled)
        verify(dialog.visible)
        compare(testCase.reports, [])
    }

    function test_buttonsThatReport_data() {
        return [
            { tag: "Remove", shortcut: "Ctrl+K", button: "remove", reports: [""] },
            { tag: "Ok with modifiers but no key", shortcut: "", tiles: ["Ctrl"], button: "ok", reports: [""] },
            { tag: "Ok with nothing", shortcut: "", button: "ok", reports: [""] },
            { tag: "Cancel", shortcut: "Ctrl+K", button: "cancel", reports: [] }
        ]
    }

    function test_buttonsThatReport(data) {
        const dialog = launch(data.shortcut)
        for (const name of data.tiles || [])
            mouseClick(tile(dialog, name))
        mouseClick(named(dialog, data.button))
        tryCompare(ShortcutInputDialog, "__dialog", null, 30000)
        compare(testCase.reports, data.reports)
    }

    // Clicks outside do not close it; only its buttons and Escape with a modifier do.
    function test_noAutomaticClosing() {
        const dialog = launch("Ctrl+K")
        mouseClick(testCase, 5, 5)
        verify(dialog.visible)
        compare(dialog.closePolicy, Popup.NoAutoClose)
    }

    // The keys the dialog takes never reach the program's shortcuts.
    Shortcut {
        id: f5Shortcut

        context: Qt.ApplicationShortcut
        sequences: ["F5", "J", "Esc", "Return", "Ctrl+K"]
        onActivated: elsewhere.count++
    }

    QtObject {
        id: elsewhere

        property int count: 0

        function clear() {
            elsewhere.count = 0
        }
    }
}
