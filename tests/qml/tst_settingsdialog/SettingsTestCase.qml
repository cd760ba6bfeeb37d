import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import QueldaTest
import EditorActionsTest

// A test case over a real screenplay with the settings dialog and the single-page dialogs at
// hand: opening them, finding their pages and answering their message boxes.
TestCase {
    id: testCase

    when: windowShown
    width: 1280
    height: 900
    visible: true

    // The dialogs open over the main window: this window plays it, with the hub in it.
    function initTestCase() {
        testCase.Window.window.AppWindow.closeButtonVisible = true
        ActionHub.init(testCase)
    }

    function init() {
        EditorActions.setDocumentReadOnly(false)
        verify(Quelda.document.openOrImport(EditorActions.screenplayPath("brick-and-steel.fountain")))
    }

    function cleanup() {
        // Gone, not only closed: a dialog still fading out when the last test ends is torn
        // down with the engine, and the bindings of its shortcut fields then fail.
        const gone = []
        for (let i = Runtime.dialogs.objectCount - 1; i >= 0; --i) {
            const dialog = Runtime.dialogs.objectAt(i)
            gone.push(testCase.destroyedSpy(dialog))
            dialog.close()
        }
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
        for (const spy of gone)
            tryVerify(() => spy.count > 0, 30000, "a closed dialog is destroyed")
        EditorActions.setDocumentReadOnly(false)
    }

    function resizeWindow(w, h) {
        const window = testCase.Window.window
        window.width = w
        window.height = h
        tryCompare(window, "width", w, 30000)
        tryCompare(window, "height", h, 30000)
    }

    function opened(dialog) {
        verify(dialog)
        tryCompare(dialog, "opened", true, 30000)
        return dialog
    }

    // The settings dialog on that tab, showing the page at that index.
    function settingsPage(tab, pageIndex) {
        const dialog = opened(SettingsDialog.launch(tab))
        tryVerify(() => dialog.currentTab !== null, 30000)
        dialog.currentTab.currentIndex = pageIndex
        return currentPage(dialog)
    }

    function currentPage(dialog) {
        tryVerify(() => dialog.currentTab !== null && dialog.currentTab.pageContentItem !== null, 30000)
        const content = dialog.currentTab.pageContentItem
        if (content.item === undefined)
            return content
        tryVerify(() => content.item !== null && content.status === Loader.Ready, 30000)
        return content.item
    }

    // The message box of that title, once it is open.
    function messageBox(title) {
        let found = null
        tryVerify(() => {
            for (let i = 0; i < Runtime.dialogs.objectCount; ++i) {
                const dialog = Runtime.dialogs.objectAt(i)
                if (dialog.title === title && dialog.message !== undefined)
                    found = dialog
            }
            return found !== null
        }, 30000, "a box titled " + title)
        return found
    }

    function hasMessageBox(title) {
        for (let i = 0; i < Runtime.dialogs.objectCount; ++i) {
            const dialog = Runtime.dialogs.objectAt(i)
            if (dialog.title === title && dialog.message !== undefined)
                return true
        }
        return false
    }

    function answer(title, button) {
        const box = messageBox(title)
        box.answer(button)
        tryVerify(() => !hasMessageBox(title), 30000)
    }

    function control(page, name) {
        const found = findChild(page, name)
        verify(found, name + " is on the page")
        return found
    }

    // Scrolls the page so that the item shows, for a click to reach it.
    function bringIntoView(item) {
        for (let area = item.parent; area; area = area.parent) {
            if (area.contentY !== undefined && area.contentItem !== undefined && area.flick !== undefined) {
                const y = item.mapToItem(area.contentItem, 0, 0).y
                area.contentY = Math.max(0, Math.min(y - 20, area.contentHeight - area.height))
                return
            }
        }
    }

    // The path, relative to the home folder, of a file beside "settings.ini".
    function besideSettings(fileName) {
        const beats = Quelda.document.structure.defaultGroupsDataFile
        const folder = beats.substring(0, beats.lastIndexOf("/") + 1)
        return folder.substring(folder.indexOf("/.quelda/") + 1) + fileName
    }

    function signalSpy(target, signalName) {
        return createTemporaryObject(spyComponent, testCase, { target: target, signalName: signalName })
    }

    function destroyedSpy(object) {
        return testCase.signalSpy(object.Component, "destruction")
    }

    Component {
        id: spyComponent

        SignalSpy { }
    }
}
