import QtQuick
import QtTest
import Quelda.App

// Every page of the settings dialog reads in both schemes.
ContrastTestCase {
    id: testCase

    name: "SettingsPagesContrast"

    function init() {
        testCase.openScreenplay("brick-and-steel.fountain")
    }

    function cleanup() {
        testCase.closeDialogs()
    }

    function test_pages_data() {
        return testCase.inBothSchemes(["Application", "Structure", "Screenplay", "Notebook", "Language"].map(tab => ({ tag: tab, tab: tab })))
    }

    function test_pages(data) {
        testCase.useScheme(data.mode)
        const dialog = SettingsDialog.launch(data.tab)
        verify(dialog)
        tryVerify(() => dialog.opened && dialog.currentTab !== null, 30000)
        const tab = dialog.currentTab
        let faults = []
        for (let page = 0; page < tab.pageCount; ++page) {
            tab.currentIndex = page
            tryVerify(() => tab.pageContentItem !== null && (tab.pageContentItem.status === undefined || tab.pageContentItem.status === Loader.Ready), 30000)
            faults = faults.concat(testCase.contrastFaults(testCase.popupItem(dialog), data.tag + " page " + tab.pagesArray[page]))
        }
        testCase.verifyNoFaults(faults)
    }

    // Every page lays its texts out apart and whole at the window's size; the scheme changes
    // no size.
    function test_overlap_data() {
        return test_pages_data().filter(row => row.mode === "Light")
    }

    function test_overlap(data) {
        testCase.useScheme(data.mode)
        testCase.onScreen(() => {
            const dialog = SettingsDialog.launch(data.tab)
            verify(dialog)
            tryVerify(() => dialog.opened && dialog.currentTab !== null, 30000)
            const tab = dialog.currentTab
            let faults = []
            for (let page = 0; page < tab.pageCount; ++page) {
                tab.currentIndex = page
                tryVerify(() => tab.pageContentItem !== null && (tab.pageContentItem.status === undefined || tab.pageContentItem.status === Loader.Ready), 30000)
                faults = faults.concat(testCase.overlapFaults(testCase.popupItem(dialog), data.tab + " page " + tab.pagesArray[page]))
            }
            testCase.verifyLaidOut(faults)
        })
    }
}
