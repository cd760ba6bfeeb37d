import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App

TestCase {
    id: testCase

    readonly property Item searchField: findChild(CommandCenter.contentItem, "searchField")
    readonly property ListView view: findChild(CommandCenter.contentItem, "actionsView")

    name: "CommandCenter"
    when: windowShown
    // The keys go back to a visible item only.
    visible: true
    width: 1000
    height: 800

    function initTestCase() {
        ActionHub.init(testCase)
        CommandCenter.init(testCase)
    }

    function cleanup() {
        CommandCenter.close()
        tryCompare(CommandCenter, "visible", false, 30000)
        plain.enabled = true
        Runtime.language.setActiveCode(QtLocale.English)
    }

    function openPalette(search) {
        CommandCenter.open()
        tryCompare(CommandCenter, "opened", true, 30000)
        tryVerify(() => testCase.view.model !== null, 30000)
        tryVerify(() => testCase.searchField.activeFocus, 30000)
        testCase.searchField.text = search
    }

    // The object names of the listed actions of the given groups, in row order.
    function listed(groups) {
        const model = testCase.view.model
        const names = []
        for (let row = 0; row < model.rowCount(); ++row) {
            const index = model.index(row, 0)
            // Roles of the action registry: 1 the group, 2 the action.
            if (groups.indexOf(model.data(index, 1)) >= 0)
                names.push(model.data(index, 2).objectName)
        }
        return names
    }

    // The writer sees the row that Enter runs.
    function test_selectedRowIsHighlighted() {
        failOnWarning(/Component is not ready/)
        testCase.openPalette("xylo")
        // The first row is selected again on the turn after the list changed.
        wait(0)
        tryCompare(testCase.view, "currentIndex", 0, 30000)
        keyClick(Qt.Key_Down)
        compare(testCase.view.currentIndex, 1)
        tryVerify(() => testCase.view.highlightItem !== null, 30000)
        tryCompare(testCase.view.highlightItem, "y", testCase.view.currentItem.y, 30000)
        verify(testCase.view.highlightItem.visible)
        verify(Qt.colorEqual(testCase.view.highlightItem.color, Runtime.colors.primary.highlight.background))
    }

    function test_runsCommandsThatWaitForTheView_data() {
        return [
            { tag: "timed view", group: "queldadOptions", name: "loadMovie", search: "queldad: load movie" },
            { tag: "clear selection", group: "sceneListPanelOptions", name: "clearSelection",
              search: "scene list panel: clear selection" }
        ]
    }

    // Commands held back while a popup has the keys are listed as they were before the
    // palette opened, and run once it has closed and the view has the keys again.
    function test_runsCommandsThatWaitForTheView(data) {
        const group = ActionHub[data.group]
        const action = group.find(data.name)
        const handler = createTemporaryObject(handlerComponent, testCase, { action: action })
        outside.forceActiveFocus()
        verify(action.enabled)
        testCase.openPalette(data.search)
        compare(testCase.listed([group]), [data.name])
        tryCompare(testCase.view, "currentIndex", 0, 30000)
        tryVerify(() => testCase.view.itemAtIndex(0) !== null && testCase.view.itemAtIndex(0).enabled, 30000)
        compare(handler.triggers, 0)
        keyClick(Qt.Key_Return)
        tryCompare(CommandCenter, "visible", false, 30000)
        tryCompare(handler, "triggers", 1, 30000)
        verify(outside.activeFocus)
    }

    function test_filter_data() {
        const all = ["plain", "holder", "keywordString", "keywordList", "emptyList", "tooltip", "emptyTooltip",
                     "writableHide", "invisible"]
        return [
            { tag: "empty search lists every enabled action with text", search: "", expected: all },
            { tag: "group title", search: "zq palette", expected: all },
            { tag: "text in any letter case", search: "XYLO PLAIN", expected: ["plain"] },
            { tag: "title and text joined", search: "palette: xylo plain", expected: ["plain"] },
            { tag: "keyword string", search: "marimba", expected: ["keywordString"] },
            { tag: "keyword list item", search: "gong", expected: ["keywordList"] },
            { tag: "keyword list joined", search: "vibes, gong", expected: ["keywordList"] },
            { tag: "empty keyword list adds nothing", search: "xylo empty,", expected: [] },
            { tag: "tooltip", search: "CELESTA", expected: ["tooltip"] },
            { tag: "empty tooltip still adds its separator", search: "blank tip, ", expected: ["emptyTooltip"] },
            { tag: "trailing blank must follow", search: "xylo tip ", expected: [] },
            { tag: "trailing blank where one follows", search: "blank ", expected: ["emptyTooltip"] },
            { tag: "read-only hideInCommandCenter hides", search: "hidden", expected: [] },
            { tag: "writable hideInCommandCenter hides nothing", search: "writable", expected: ["writableHide"] },
            { tag: "invisible actions are listed", search: "invisible", expected: ["invisible"] },
            { tag: "disabled actions are not listed", search: "disabled", expected: [] }
        ]
    }

    function test_filter(data) {
        testCase.openPalette(data.search)
        compare(testCase.listed([palette]), data.expected)
    }

    function test_typedSearchFilters() {
        testCase.openPalette("")
        keyClick(Qt.Key_M)
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_R)
        compare(testCase.searchField.text, "mar")
        compare(testCase.listed([palette]), ["keywordString"])
    }

    function test_rowOrder() {
        testCase.openPalette("qqorder")
        // Groups by object name, then actions by sortOrder, ties in joining order.
        compare(testCase.listed([orderB, orderA]), ["a1", "b0", "b1first", "b1second", "b2"])
        tryCompare(testCase.view, "currentIndex", 0, 30000)
    }

    function test_downOnEmptyListKeepsNoRow() {
        testCase.openPalette("no action is called this")
        compare(testCase.view.count, 0)
        tryCompare(testCase.view, "currentIndex", -1, 30000)
        keyClick(Qt.Key_Down)
        compare(testCase.view.currentIndex, -1)
        keyClick(Qt.Key_Return)
        tryCompare(CommandCenter, "visible", false, 30000)
    }

    function test_enterRunsTheSelectedRowOnlyWhileEnabled() {
        plainSpy.clear()
        testCase.openPalette("xylo plain")
        tryCompare(testCase.view, "currentIndex", 0, 30000)
        keyClick(Qt.Key_Return)
        tryCompare(CommandCenter, "visible", false, 30000)
        tryCompare(plainSpy, "count", 1, 30000)

        testCase.openPalette("xylo plain")
        tryCompare(testCase.view, "currentIndex", 0, 30000)
        plain.enabled = false
        // Disabled while listed: still shown, at half opacity, and never run.
        compare(testCase.listed([palette]), ["plain"])
        keyClick(Qt.Key_Return)
        tryCompare(CommandCenter, "visible", false, 30000)
        wait(0)
        compare(plainSpy.count, 1)
    }

    function test_languageRestoredOnClose() {
        Runtime.language.setActiveCode(QtLocale.Hindi)
        compare(Runtime.language.activeCode, QtLocale.Hindi)
        testCase.openPalette("")
        compare(Runtime.language.activeCode, QtLocale.English)
        CommandCenter.close()
        tryCompare(CommandCenter, "visible", false, 30000)
        compare(Runtime.language.activeCode, QtLocale.Hindi)
    }

    function test_languageActionKeepsItsLanguage() {
        Runtime.language.setActiveCode(QtLocale.Hindi)
        testCase.openPalette("")
        CommandCenter.trigger(tamil)
        tryCompare(CommandCenter, "visible", false, 30000)
        // The chosen action runs once the palette has finished closing, after it is hidden.
        tryCompare(Runtime.language, "activeCode", QtLocale.Tamil, 30000)
    }

    function test_conflictingShortcutKeepsTheOldOne() {
        testCase.openPalette("xylo plain")
        tryVerify(() => testCase.view.itemAtIndex(0) && testCase.view.itemAtIndex(0).qmlAction === plain, 30000)
        const field = findChild(testCase.view.itemAtIndex(0), "shortcutField")
        verify(field !== null)
        // Taken by another action: refused.
        field.shortcutEdited("Ctrl+Shift+F11")
        compare(Gui.portableShortcut(plain.shortcut), "Ctrl+Shift+F9")
        field.shortcutEdited("Ctrl+Shift+F10")
        compare(Gui.portableShortcut(plain.shortcut), "Ctrl+Shift+F10")
        plain.shortcut = "Ctrl+Shift+F9"
    }

    ActionManager {
        id: palette

        objectName: "zqPaletteGroup"
        title: "Zq Palette"

        Action {
            id: plain

            objectName: "plain"
            text: "Xylo Plain"
            shortcut: "Ctrl+Shift+F9"
        }
        Action {
            objectName: "holder"
            text: "Xylo Holder"
            shortcut: "Ctrl+Shift+F11"
        }
        Action {
            objectName: "keywordString"
            text: "Xylo Keyword"
            property string keywords: "marimba"
        }
        Action {
            objectName: "keywordList"
            text: "Xylo List"
            property var keywords: ["vibes", "gong"]
        }
        Action {
            objectName: "emptyList"
            text: "Xylo Empty"
            property var keywords: []
        }
        Action {
            objectName: "tooltip"
            text: "Xylo Tip"
            property string tooltip: "celesta bells"
        }
        Action {
            objectName: "emptyTooltip"
            text: "Xylo Blank Tip"
            property string tooltip: ""
        }
        Action {
            objectName: "hidden"
            text: "Xylo Hidden"
            readonly property bool hideInCommandCenter: true
        }
        Action {
            objectName: "writableHide"
            text: "Xylo Writable"
            property bool hideInCommandCenter: true
        }
        Action {
            objectName: "invisible"
            text: "Xylo Invisible"
            property bool visible: false
        }
        Action {
            objectName: "disabled"
            text: "Xylo Disabled"
            enabled: false
        }
        Action {
            objectName: "noText"
        }
    }

    // Made in the reverse of their name order.
    ActionManager {
        id: orderB

        objectName: "zqOrderB"
        title: "Qqorder B"

        Action { objectName: "b2"; text: "Two"; property int sortOrder: 2 }
        Action { objectName: "b1first"; text: "One"; property int sortOrder: 1 }
        Action { objectName: "b0"; text: "Zero" }
        Action { objectName: "b1second"; text: "One again"; property int sortOrder: 1 }
    }

    ActionManager {
        id: orderA

        objectName: "zqOrderA"
        title: "Qqorder A"

        Action { objectName: "a1"; text: "One"; property int sortOrder: 1 }
    }

    Action {
        id: tamil

        objectName: "zqTamil"
        text: "Zq Tamil"
        ActionManager.target: ActionHub.languageOptions
        onTriggered: Runtime.language.setActiveCode(QtLocale.Tamil)
    }

    SignalSpy {
        id: plainSpy

        target: plain
        signalName: "triggered"
    }

    Item {
        id: outside

        width: 10
        height: 10
    }

    Component {
        id: handlerComponent

        ActionHandler {
            property int triggers: 0

            onTriggered: triggers += 1
        }
    }
}
