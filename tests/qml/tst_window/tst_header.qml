import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import QueldaTest

TestCase {
    id: testCase

    name: "Header"
    when: windowShown
    visible: true
    width: 1920
    height: 300

    Item {
        id: escapeCatcher

        property int escapes: 0

        Keys.onEscapePressed: escapeCatcher.escapes += 1
    }

    Component {
        id: headerComponent

        Header { }
    }

    function findNamed(item, name) {
        if (item.objectName === name)
            return item
        const children = item.data !== undefined ? item.data : (item.contentChildren !== undefined ? item.contentChildren : [])
        for (let i = 0; i < children.length; ++i) {
            const found = findNamed(children[i], name)
            if (found)
                return found
        }
        return null
    }

    function cleanup() {
        Runtime.activateMainWindowTab(Runtime.ScreenplayTab)
        tryCompare(Runtime, "mainWindowTab", Runtime.ScreenplayTab, 30000)
    }

    function currentTabButton(header) {
        const tabs = findNamed(header, "mainTabs")
        for (let i = 0; i < tabs.children.length; ++i) {
            const button = tabs.children[i]
            if (button.qmlAction !== undefined && button.down)
                return button
        }
        return null
    }

    function languageCode(languageName) {
        const available = LanguageEngine.availableLanguages
        for (let i = 0; i < available.count; ++i) {
            if (available.languageAt(i).name === languageName)
                return available.languageAt(i).code
        }
        fail("no language " + languageName)
        return -1
    }

    // "wide" marks the widths from the ideal header width on: the colour-theme button and the
    // current tab's caption show there.
    function test_widthRules_data() {
        return [
            { tag: "1365", width: 1365, wide: false, splitJoin: false, fullName: false },
            { tag: "1366", width: 1366, wide: true, splitJoin: false, fullName: false },
            { tag: "1499", width: 1499, wide: true, splitJoin: false, fullName: false },
            { tag: "1500", width: 1500, wide: true, splitJoin: false, fullName: true },
            { tag: "1599", width: 1599, wide: true, splitJoin: false, fullName: true },
            { tag: "1600", width: 1600, wide: true, splitJoin: true, fullName: true },
        ]
    }

    function test_widthRules(data) {
        const header = createTemporaryObject(headerComponent, testCase, { width: data.width })
        compare(header.idealHeaderWidth, 1366)
        compare(findNamed(header, "splitSceneButton").visible, data.splitJoin)
        compare(findNamed(header, "mergeSceneButton").visible, data.splitJoin)
        const label = findNamed(header, "languageLabel")
        const active = Runtime.language.active
        verify(active !== null && active !== undefined)
        compare(label.text, data.fullName ? active.name : active.shortName.toUpperCase())

        const tab = currentTabButton(header)
        verify(tab !== null)
        compare(tab.display, data.wide ? AbstractButton.TextBesideIcon : AbstractButton.IconOnly)
        // The theme button stands in group 1, so the narrow layout hides it as well.
        const group1 = findNamed(header, "group1")
        compare(findNamed(header, "colorThemeButton").visible, data.wide && group1.visible)
    }

    function test_colorThemeButton() {
        const settings = Runtime.applicationSettings
        const colorMode = settings.colorMode
        const header = createTemporaryObject(headerComponent, testCase, { width: 1920 })
        const button = findNamed(header, "colorThemeButton")
        const action = ActionHub.appOptions.find("toggleColorTheme")
        // Shown although the action keeps itself out of the Options menu.
        verify(!action.visible)
        verify(button.visible)

        settings.colorMode = "Light"
        tryVerify(() => !action.isDarkMode, 30000)
        compare(button.tooltip, "Switch to Dark Mode (Meta+Shift+D)")
        settings.colorMode = "Dark"
        tryVerify(() => action.isDarkMode, 30000)
        compare(button.tooltip, "Switch to Light Mode (Meta+Shift+D)")
        settings.colorMode = colorMode

        settings.showColorThemeIconOnToolbar = false
        verify(!button.visible)
        settings.showColorThemeIconOnToolbar = true
        verify(button.visible)
    }

    // Escape anywhere closes the alphabet table and goes no further.
    function test_escapeClosesTheAlphabetMappings() {
        const header = createTemporaryObject(headerComponent, testCase, { width: 1920 })
        const supported = LanguageEngine.supportedLanguages
        const hindi = languageCode("Hindi")
        if (supported.languageCodes.indexOf(hindi) < 0)
            supported.addLanguage(hindi)
        Runtime.language.setActiveCode(hindi)
        const mappings = ActionHub.inputOptions.find("alphabetMappings")
        tryVerify(() => mappings.enabled, 30000)
        const button = findNamed(header, "alphabetMappingsButton")
        verify(button.visible)

        escapeCatcher.escapes = 0
        escapeCatcher.forceActiveFocus()
        mappings.trigger()
        tryVerify(() => button.down, 30000)
        const popup = findNamed(header, "alphabetMappingsPopup")
        tryVerify(() => popup.width > 30 && popup.height > 30, 30000)
        keyClick(Qt.Key_Escape)
        tryVerify(() => !button.down, 30000)
        verify(!popup.visible)
        compare(escapeCatcher.escapes, 0)
        // Closed, the table is gone; keys reach the window's items again.
        keyClick(Qt.Key_Escape)
        compare(escapeCatcher.escapes, 1)
        Runtime.language.setActiveCode(languageCode("English"))
    }

    // Icons that come and go keep their places: the buttons after them never move.
    function test_toolBarKeepsItsPlaces_data() {
        const folder = StandardPaths.writableLocation(StandardPaths.HomeLocation)
        return [
            { tag: "the document gets a name and backups",
              change: () => {
                  const path = folder + "/named.quelda"
                  Quelda.document.saveAs(path)
                  tryCompare(Quelda.document, "fileName", path, 30000)
                  Quelda.document.screenplay.title = "Named"
                  Quelda.document.save()
                  tryVerify(() => ActionHub.fileOperations.find("backupOpen").visible, 30000, "a backup is listed")
                  verify(ActionHub.fileOperations.find("fileSaveAs").visible)
              } },
            { tag: "a language with alphabet mappings",
              change: () => {
                  const supported = LanguageEngine.supportedLanguages
                  const hindi = languageCode("Hindi")
                  if (supported.languageCodes.indexOf(hindi) < 0)
                      supported.addLanguage(hindi)
                  Runtime.language.setActiveCode(hindi)
                  tryVerify(() => ActionHub.inputOptions.find("alphabetMappings").enabled, 30000)
              } }
        ]
    }

    function test_toolBarKeepsItsPlaces(data) {
        Quelda.document.reset()
        Runtime.language.setActiveCode(languageCode("English"))
        const header = createTemporaryObject(headerComponent, testCase, { width: 1920 })
        const places = () => ["exportButton", "group2"].map(name => {
            const item = findNamed(header, name)
            waitForItemPolished(item.parent)
            return name + " at " + item.mapToItem(header, 0, 0).x
        })
        const before = places()
        data.change()
        compare(places(), before)
        Runtime.language.setActiveCode(languageCode("English"))
        Quelda.document.reset()
    }

    function test_layoutSwitchDoesNotFlicker() {
        const header = createTemporaryObject(headerComponent, testCase, { width: 1920 })
        const group1 = findNamed(header, "group1")
        const menuButton = findNamed(header, "mainMenuButton")
        verify(group1.visible)
        verify(!menuButton.visible)

        header.width = 300
        verify(!group1.visible)
        verify(menuButton.visible)
        // Group 1 comes back only once the header is wider than all three groups with the
        // language controls that moved into group 2.
        header.width = 1920
        verify(group1.visible)
    }

    function test_queldadTabShowsItsOwnGroup() {
        const header = createTemporaryObject(headerComponent, testCase, { width: 1920 })
        Runtime.activateMainWindowTab(Runtime.QueldadTab)
        tryCompare(Runtime, "mainWindowTab", Runtime.QueldadTab, 30000)
        verify(findNamed(header, "queldadGroup").visible)
        verify(!findNamed(header, "group1").visible)
        verify(!findNamed(header, "group2").visible)
        verify(!findNamed(header, "mainMenuButton").visible)
    }

    function test_timedViewTabFollowsItsSetting() {
        const header = createTemporaryObject(headerComponent, testCase, { width: 1920 })
        const tabs = findNamed(header, "mainTabs")
        const shownTabs = () => {
            let count = 0
            for (let i = 0; i < tabs.children.length; ++i) {
                if (tabs.children[i].qmlAction !== undefined && tabs.children[i].visible)
                    ++count
            }
            return count
        }
        const settings = Runtime.workspaceSettings
        const shown = settings.showQueldadTab
        settings.showQueldadTab = true
        compare(shownTabs(), 4)
        settings.showQueldadTab = false
        compare(shownTabs(), 3)
        settings.showQueldadTab = shown
    }

    // Around the threshold the header keeps its layout: hiding group 1 moves the language
    // controls into group 2, so the width needed to bring group 1 back grows by theirs. Below
    // 1366 no other width rule changes a group's width.
    function test_layoutSwitchHasHysteresis() {
        const header = createTemporaryObject(headerComponent, testCase, { width: 1365 })
        const group1 = findNamed(header, "group1")
        const group2 = findNamed(header, "group2")
        const tabs = findNamed(header, "mainTabs")
        const needed = () => group1.implicitWidth + group2.implicitWidth + tabs.implicitWidth
        waitForItemPolished(group2)
        if (!group1.visible)
            skip("the wide layout needs more than 1365 pixels here")
        const wideGroup2 = group2.implicitWidth
        const threshold = needed()

        header.width = threshold
        verify(!group1.visible)
        // Layouts take their new size when they are next polished.
        tryVerify(() => group2.implicitWidth > wideGroup2, 30000)
        verify(!group1.visible)
        header.width = threshold + 1
        verify(!group1.visible)
        const narrowThreshold = needed()
        verify(narrowThreshold > threshold)
        header.width = narrowThreshold
        verify(!group1.visible)
        header.width = narrowThreshold + 1
        verify(group1.visible)
        tryVerify(() => group2.implicitWidth === wideGroup2, 30000)
        verify(group1.visible)
    }

    // While a dialog is open neither the header's buttons nor the actions it serves respond.
    function test_disabledWhileADialogIsOpen() {
        testCase.Window.window.AppWindow.closeButtonVisible = true
        const header = createTemporaryObject(headerComponent, testCase, { width: 1920 })
        verify(header.enabled)
        const box = MessageBox.information("Header", "A dialog over the header.")
        verify(box !== null)
        tryVerify(() => Runtime.dialogs.objectCount > 0, 30000)
        verify(!header.enabled)
        box.close()
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
        verify(header.enabled)
    }
}
