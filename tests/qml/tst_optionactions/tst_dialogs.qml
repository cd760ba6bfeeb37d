import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App

// The dialogs that the option actions open: each opens once, with its title, from its
// action, and closes again.
TestCase {
    id: dialogsTest

    name: "Dialogs"
    when: windowShown
    width: 1200
    height: 900

    Component.onCompleted: {
        ActionHub.init(dialogsTest)
        for (const launcher of [SettingsDialog, ShortcutEditorDialog, AboutDialog, LanguageOptionsDialog,
                                JumpToSceneNumberDialog, ScreenplayEditorOptionsDialog,
                                ScreenplayFormattingRulesDialog, ScreenplayTracksDialog, MessageBox])
            launcher.parent = dialogsTest
    }

    function cleanup() {
        for (const launcher of [SettingsDialog, ShortcutEditorDialog, AboutDialog, LanguageOptionsDialog,
                                JumpToSceneNumberDialog, ScreenplayEditorOptionsDialog,
                                ScreenplayFormattingRulesDialog, ScreenplayTracksDialog])
            launcher.closeSingleInstance()
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
        tryVerify(() => dialogsTest.Overlay.overlay.children.length === 0, 30000)
    }

    function openDialog(): var {
        tryCompare(Runtime.dialogs, "objectCount", 1, 30000)
        const dialog = Runtime.dialogs.objectAt(0)
        tryCompare(dialog, "opened", true, 30000)
        return dialog
    }

    function test_actionsOpenTheirDialogs_data() {
        return [
            { tag: "settings", group: "appOptions", name: "settings", title: "Settings", widest: 1049 },
            { tag: "shortcuts", group: "appOptions", name: "shortcuts", title: "Shortcuts" },
            // The about box keeps its picture's proportions: 1171.2 wide at its tallest.
            { tag: "about", group: "appOptions", name: "about", title: "About Quelda", widest: 1172 },
            { tag: "editor options", group: "applicationOptions", name: "configureScreenplayEditorOptions", title: "Screenplay Editor Options" },
            { tag: "formatting rules", group: "applicationOptions", name: "configureScreenplayFormattingRoles", title: "Screenplay Formatting Options" },
            { tag: "tracks", group: "applicationOptions", name: "configScreenplayTracks", title: "Screenplay Tracks Configuration" }
        ]
    }

    function test_actionsOpenTheirDialogs(data) {
        ActionHub[data.group].find(data.name).trigger()
        const dialog = openDialog()
        compare(dialog.title, data.title)
        // Launching again while it is open keeps the one dialog.
        ActionHub[data.group].find(data.name).trigger()
        compare(Runtime.dialogs.objectCount, 1)
        verify(dialog.width <= (data.widest || 1000) && dialog.height <= 800)
        dialog.close()
    }

    function test_languageSettingsOpensOptions() {
        const group = ActionHub.languageOptions
        let settings = null
        for (let i = 0; i < group.count; ++i) {
            if (group.at(i).text === "Language Settings")
                settings = group.at(i)
        }
        settings.trigger()
        compare(openDialog().title, "Language Settings")
    }

    function test_settingsOpensOnNamedTab() {
        SettingsDialog.launch("Screenplay")
        compare(openDialog().currentTabIndex, 2)
    }

    // One button per tab; a click shows its tab.
    function test_settingsTabs() {
        SettingsDialog.launch()
        const dialog = openDialog()
        const tabs = findChild(dialog.contentInstance, "settingsTabBar")
        compare(tabs.count, 5)
        compare([0, 1, 2, 3, 4].map(i => tabs.itemAt(i).text), ["Application", "Structure", "Screenplay", "Notebook", "Language"])
        waitForItemPolished(tabs)
        mouseClick(tabs.itemAt(3))
        compare(dialog.currentTabIndex, 3)
    }

    // Group headings and rows of the shortcuts page span its list.
    function test_shortcutRowsSpanTheList() {
        ShortcutEditorDialog.launch()
        const dialog = openDialog()
        let list = null
        const pending = [dialog.contentInstance]
        while (list === null && pending.length > 0) {
            const item = pending.shift()
            if (typeof item.itemAtIndex === "function" && item.section.property === "groupName")
                list = item
            else
                pending.push(...Array.from(item.children))
        }
        verify(list)
        tryVerify(() => list.itemAtIndex(0) !== null, 30000)
        const headings = Array.from(list.contentItem.children).filter(child => child.section !== undefined)
        verify(headings.length > 0)
        for (const heading of headings)
            compare(heading.width, list.width)
        // Room for the scroll bar while the rows are taller than the list.
        compare(list.itemAtIndex(0).width, list.contentHeight > list.height ? list.width - 17 : list.width)
    }

    // The options fill two equal columns of the box.
    function test_editorOptionsInTwoColumns() {
        ScreenplayEditorOptionsDialog.launch()
        const dialog = openDialog()
        const box = dialog.contentInstance.optionsBox
        const grid = box.contentChildren[0]
        const boxes = Array.from(grid.children).filter(child => child.checkable !== undefined)
        verify(boxes.length > 1)
        verify(box.availableWidth > 100)
        for (const option of boxes)
            compare(option.width, box.availableWidth / 2)
        compare(boxes[1].x, 0)
    }

    function test_jumpWithoutScreenplay() {
        compare(JumpToSceneNumberDialog.launch(null), null)
        compare(openDialog().title, "Missing Screenplay")
        Runtime.dialogs.objectAt(0).close()
    }

    function test_jumpWithoutHandlerOpensOnAppScreenplay() {
        ActionHub.editOptions.find("jumpToSceneNumber").trigger()
        const dialog = openDialog()
        compare(dialog.title, "Quick Jump")
        compare(dialog.screenplayAdapter, Runtime.screenplayAdapter)
        verify(!ActionHub.editOptions.find("jumpToSceneNumber").enabled, "not again while a dialog is open")
    }
}
