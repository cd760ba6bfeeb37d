import QtQuick
import QtTest
import Quelda.App

// A test case whose window plays the program's main window, in which the dialogs open, and
// which closes every dialog after each test.
TestCase {
    id: testCase

    when: windowShown
    visible: true
    width: 1000
    height: 700

    function initTestCase() {
        testCase.Window.window.AppWindow.closeButtonVisible = true
        ActionHub.init(testCase)
    }

    function cleanup() {
        closeDialogs()
    }

    function closeDialogs(): void {
        while (Runtime.dialogs.objectCount > 0) {
            const dialog = Runtime.dialogs.objectAt(0)
            dialog.close()
            tryVerify(() => Runtime.dialogs.objectCount === 0 || Runtime.dialogs.objectAt(0) !== dialog, 30000)
        }
    }

    // The dialog, once it is open.
    function opened(dialog: var): var {
        verify(dialog)
        tryVerify(() => dialog.opened, 30000)
        return dialog
    }

    // The top dialog once it is open and another than below.
    function topDialog(below: var): var {
        tryVerify(() => Runtime.dialogs.objectCount > 0
                  && Runtime.dialogs.objectAt(Runtime.dialogs.objectCount - 1) !== below, 30000)
        return opened(Runtime.dialogs.objectAt(Runtime.dialogs.objectCount - 1))
    }

    // The item named name in the dialog's content.
    function named(dialog: var, name: string): var {
        const item = findChild(dialog.contentInstance, name)
        verify(item, name)
        return item
    }

    function typeText(text: string): void {
        for (const letter of text)
            keyClick(letter)
    }
}
