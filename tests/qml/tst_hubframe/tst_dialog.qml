import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import QueldaTest

TestCase {
    id: testCase

    name: "Dialog"
    when: windowShown
    width: 800
    height: 600
    visible: true

    function init() {
        // The test window plays the main window, so that its close button can be watched.
        testCase.Window.window.AppWindow.closeButtonVisible = true
    }

    function cleanup() {
        Runtime.dialogs.reset()
    }

    function openDialog(props) {
        const dialog = createTemporaryObject(plainDialog, testCase, props || {})
        verify(dialog)
        dialog.open()
        tryCompare(dialog, "opened", true, 30000)
        return dialog
    }

    function closeDialog(dialog) {
        dialog.close()
        tryCompare(dialog, "visible", false, 30000)
    }

    function test_listedAndContentWhileShown() {
        const dialog = createTemporaryObject(plainDialog, testCase)
        compare(dialog.contentInstance, null)
        dialog.open()
        compare(Runtime.dialogs.objectCount, 1)
        compare(Runtime.dialogs.objectAt(0), dialog)
        verify(dialog.contentInstance !== null)
        compare(dialog.contentInstance.objectName, "plainContent")
        tryCompare(dialog, "opened", true, 30000)
        const first = dialog.contentInstance
        closeDialog(dialog)
        compare(Runtime.dialogs.objectCount, 0)
        compare(dialog.contentInstance, null)
        // Every showing starts with fresh content.
        dialog.open()
        verify(dialog.contentInstance !== null)
        verify(dialog.contentInstance !== first)
        compare(Runtime.dialogs.objectCount, 1)
        closeDialog(dialog)
    }

    function test_contentFillsOrScrolls_data() {
        return [
            { tag: "no implicit size", w: 0, h: 0, scrollsX: false, scrollsY: false },
            { tag: "taller", w: 0, h: 2000, scrollsX: false, scrollsY: true },
            { tag: "wider", w: 2000, h: 0, scrollsX: true, scrollsY: false }
        ]
    }

    function test_contentFillsOrScrolls(data) {
        const dialog = openDialog({ content: sizedContent })
        const item = dialog.contentInstance
        item.implicitWidth = data.w
        item.implicitHeight = data.h
        const view = item.parent.parent.parent
        verify(Object.isOfType(view, "QQuickFlickable"))
        compare(item.width >= view.width, true)
        compare(item.width > view.width, data.scrollsX)
        compare(item.height > view.height, data.scrollsY)
        // Scroll bars come once the overflow has lasted a moment.
        tryCompare(view.ScrollBar.vertical, "policy", data.scrollsY ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff, 30000)
        tryCompare(view.ScrollBar.horizontal, "policy", data.scrollsX ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff, 30000)
        compare(view.parent.clip, data.scrollsX || data.scrollsY)
        if (!data.scrollsX && !data.scrollsY) {
            compare(item.width, view.width)
            compare(item.height, view.height)
        }
        closeDialog(dialog)
    }

    function test_dismissedAfterClosing() {
        const dialog = openDialog()
        const dismissed = createTemporaryObject(spyComponent, testCase, { target: dialog, signalName: "dismissed" })
        const closed = createTemporaryObject(spyComponent, testCase, { target: dialog, signalName: "closed" })
        closeDialog(dialog)
        compare(closed.count, 1)
        // Deferred, through a timer that belongs to the dialog.
        compare(dismissed.count, 0)
        dismissed.wait(30000)
        compare(dismissed.count, 1)
    }

    function test_escapeAndOutsidePress_data() {
        return [
            { tag: "close button", closeButton: true, closedByEscape: true },
            { tag: "no close button", closeButton: false, closedByEscape: false }
        ]
    }

    function test_escapeAndOutsidePress(data) {
        const dialog = openDialog({ titleBarCloseButtonVisible: data.closeButton })
        // A press outside never closes a dialog.
        mouseClick(testCase, 5, 5)
        wait(0)
        verify(dialog.visible)
        keyClick(Qt.Key_Escape)
        if (data.closedByEscape) {
            tryCompare(dialog, "visible", false, 30000)
        } else {
            wait(0)
            verify(dialog.visible)
            closeDialog(dialog)
        }
    }

    function test_closeAllAnnouncement() {
        const lower = openDialog()
        const upper = openDialog({ closeOnDragDrop: false })
        const top = openDialog()
        compare(Runtime.dialogs.objectCount, 3)
        Runtime.closeAllDialogs()
        tryCompare(lower, "visible", false, 30000)
        tryCompare(top, "visible", false, 30000)
        verify(upper.visible)
        compare(Runtime.dialogs.objectCount, 1)
        compare(Runtime.dialogs.objectAt(0), upper)
        closeDialog(upper)
    }

    function test_cursorPushedAndPoppedOnce() {
        // A marker below shows that the dialog pops exactly what it pushed.
        MouseCursor.setShape(Qt.CrossCursor)
        const plain = openDialog()
        compare(TestSupport.overrideCursorShape(), Qt.CrossCursor)
        closeDialog(plain)
        const dialog = openDialog({ appOverrideCursor: Qt.WaitCursor })
        compare(TestSupport.overrideCursorShape(), Qt.WaitCursor)
        closeDialog(dialog)
        compare(TestSupport.overrideCursorShape(), Qt.CrossCursor)
        // A dialog destroyed while shown gives the cursor back too.
        const destroyed = openDialog({ appOverrideCursor: Qt.BusyCursor })
        compare(TestSupport.overrideCursorShape(), Qt.BusyCursor)
        destroyed.destroy()
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
        compare(TestSupport.overrideCursorShape(), Qt.CrossCursor)
        MouseCursor.unsetShape()
        compare(TestSupport.overrideCursorShape(), -1)
    }

    function test_returnTriggersAcceptAction() {
        const dialog = createTemporaryObject(acceptingDialog, testCase)
        dialog.open()
        tryCompare(dialog, "opened", true, 30000)
        verify(!dialog.acceptAction.enabled)
        keyClick(Qt.Key_Return)
        compare(dialog.accepted, 0)
        dialog.canAccept = true
        verify(dialog.acceptAction.enabled)
        keyClick(Qt.Key_Return)
        compare(dialog.accepted, 1)
        closeDialog(dialog)
        // The handler went with the content.
        verify(!dialog.acceptAction.enabled)
    }

    function test_languageShortcuts() {
        const languages = LanguageEngine.supportedLanguages
        const original = Runtime.language.activeCode
        let other = null
        for (let row = 0; row < languages.rowCount(); ++row) {
            const candidate = languages.languageAt(row)
            if (candidate.code !== original && candidate.shortcut() !== "") {
                other = candidate
                break
            }
        }
        verify(other !== null, "a second supported language with a shortcut")
        const originalShortcut = languages.findLanguage(original).shortcut()

        const plain = openDialog()
        keySequence(other.shortcut())
        compare(Runtime.language.activeCode, original)
        closeDialog(plain)

        const dialog = openDialog({ handleLanguageShortcuts: true })
        keySequence(other.shortcut())
        compare(Runtime.language.activeCode, other.code)
        keySequence(originalShortcut)
        compare(Runtime.language.activeCode, original)
        closeDialog(dialog)
    }

    function test_windowCloseButtonUnderStackedDialogs_data() {
        return [
            { tag: "forbidding below", lower: false, upper: true },
            { tag: "forbidding above", lower: true, upper: false },
            { tag: "both forbid", lower: false, upper: false }
        ]
    }

    function test_windowCloseButtonUnderStackedDialogs(data) {
        const lower = openDialog({ appCloseButtonVisible: data.lower })
        compare(testCase.Window.window.AppWindow.closeButtonVisible, data.lower)
        const upper = openDialog({ appCloseButtonVisible: data.upper })
        compare(testCase.Window.window.AppWindow.closeButtonVisible, data.lower && data.upper)
        closeDialog(upper)
        // The window must not become closable while the lower dialog still forbids it.
        compare(testCase.Window.window.AppWindow.closeButtonVisible, data.lower)
        closeDialog(lower)
        compare(testCase.Window.window.AppWindow.closeButtonVisible, true)
    }

    function test_closeButtonFollowsChangesWhileShown() {
        const dialog = createTemporaryObject(plainDialog, testCase)
        dialog.appCloseButtonVisible = false
        compare(testCase.Window.window.AppWindow.closeButtonVisible, true)
        dialog.open()
        compare(testCase.Window.window.AppWindow.closeButtonVisible, false)
        dialog.appCloseButtonVisible = true
        compare(testCase.Window.window.AppWindow.closeButtonVisible, true)
        dialog.appCloseButtonVisible = false
        compare(testCase.Window.window.AppWindow.closeButtonVisible, false)
        closeDialog(dialog)
        compare(testCase.Window.window.AppWindow.closeButtonVisible, true)
    }

    Component {
        id: plainDialog

        QelDialog {
            title: "Plain"
            width: 300
            height: 200
            content: Item {
                objectName: "plainContent"
            }
        }
    }

    Component {
        id: sizedContent

        Item { }
    }

    Component {
        id: acceptingDialog

        QelDialog {
            id: accepting

            property bool canAccept: false
            property int accepted: 0

            width: 300
            height: 200
            content: Item {
                ActionHandler {
                    action: accepting.acceptAction
                    enabled: accepting.canAccept
                    onTriggered: accepting.accepted++
                }
            }
        }
    }

    Component {
        id: spyComponent

        SignalSpy { }
    }
}
