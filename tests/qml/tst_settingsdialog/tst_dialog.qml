import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import QueldaTest

// The dialog: its first tab, tab wrapping, its size, and the file each tab and page loads.
SettingsTestCase {
    id: testCase

    name: "SettingsDialog"

    function test_activeTab_data() {
        return [
            { tag: "named tab", tab: "Screenplay", index: 2 },
            { tag: "wrong case", tab: "screenplay", index: 0 },
            { tag: "unknown name", tab: "Fonts", index: 0 },
            { tag: "no name", tab: undefined, index: 0 },
            { tag: "not a string", tab: 3, index: 0 }
        ]
    }

    function test_activeTab(data) {
        const dialog = opened(SettingsDialog.launch(data.tab))
        tryCompare(dialog, "currentTabIndex", data.index, 30000)
        tryVerify(() => dialog.currentTab !== null, 30000)
        compare(dialog.currentTab.currentIndex, 0)
        // A second launch hands over the name but does not switch.
        compare(SettingsDialog.launch("Language"), dialog)
        compare(dialog.currentTabIndex, data.index)
    }

    function test_tabsWrap() {
        const dialog = opened(SettingsDialog.launch("Language"))
        dialog.nextTab()
        compare(dialog.currentTabIndex, 0)
        dialog.previousTab()
        compare(dialog.currentTabIndex, 4)
    }

    function test_sizes_data() {
        return [
            { tag: "small window", w: 900, h: 600, size: [820, 520] },
            { tag: "large window", w: 1920, h: 1080, size: [1049, 750] }
        ]
    }

    function test_sizes(data) {
        resizeWindow(data.w, data.h)
        const dialog = opened(SettingsDialog.launch())
        compare([dialog.width, dialog.height], data.size)
        resizeWindow(1280, 900)
    }

    // Every tab and page loads its file; the page list is one tab button wide.
    function test_everyPageLoads_data() {
        return [
            { tag: "application", tab: "Application", pages: ["Options", "Theme", "Shortcuts"] },
            { tag: "structure", tab: "Structure", pages: ["Options", "Story Beats", "Index Cards"] },
            { tag: "screenplay", tab: "Screenplay", pages: ["Options", "Editor", "Formatting Rules", "Tracks", "Page Setup"] },
            { tag: "notebook", tab: "Notebook", pages: ["Options"] },
            { tag: "language", tab: "Language", pages: ["Options"] }
        ]
    }

    function test_everyPageLoads(data) {
        const dialog = opened(SettingsDialog.launch(data.tab))
        tryVerify(() => dialog.currentTab !== null, 30000)
        compare(dialog.currentTab.pagesArray, data.pages)
        compare(dialog.currentTab.pageListWidth, dialog.currentTab.width / 5)
        let previous = null
        for (let i = 0; i < data.pages.length; ++i) {
            dialog.currentTab.currentIndex = i
            const page = currentPage(dialog)
            verify(page !== previous, data.pages[i] + " is a new page")
            verify(page.width > 0 && page.height > 0, data.pages[i] + " has a size")
            previous = page
        }
    }

    function test_shortcutsPageHasNoGap() {
        const dialog = opened(SettingsDialog.launch())
        tryVerify(() => dialog.currentTab !== null, 30000)
        compare(dialog.currentTab.pageContentSpacing, 20)
        dialog.currentTab.currentIndex = 2
        const page = currentPage(dialog)
        compare(dialog.currentTab.pageContentSpacing, 0)
        compare(page.availableHeight, dialog.currentTab.availablePageContentHeight)
    }
}
