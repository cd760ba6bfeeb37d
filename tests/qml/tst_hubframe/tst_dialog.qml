import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App

TestCase {
    id: testCase

    name: "Dialog"
    when: windowShown
    width: 800
    height: 600
    visible: true

    function init() {
        // The test window plays the main window, so that the close button can be observed.
        testCase.Window.window.AppWindow.closeButtonVisible = true
    }

    function cleanup() {
        Runtime.dialogs.reset()
    }

    function openDialog(component, props) {
        const dialog = createTemporaryObject(component, testCase, props || {})
        verify(dialog)
        dialog.open()
        tryCompare(dialog, "opened", true, 5000)
        return dialog
    }

    function closeDialog(dialog) {
        dialog.close()
        tryCompare(dialog, "visible", false, 5000)
    }

    function test_listedAndContentWhileShown() {
        const dialog = createTemporaryObject(plainDialog, testCase)
        compare(dialog.contentInstance, null)
        dialog.open()
        compare(Runtime.dialogs.objectCount, 1)
        compare(Runtime.dialogs.objectAt(0), dialog)
        verify(dialog.contentInstance !== null)
        compare(dialog.contentInstance.objectName, "plainContent")
        tryCompare(dialog, "opened", true, 5000)
        const first = dialog.contentInstance
        closeDialog(dialog)
        compare(Runtime.dialogs.objectCount, 0)
        compare(dialog.contentInstance, null)
        dialog.open()
        verify(dialog.contentInstance !== null)
        verify(dialog.contentInstance !== first)
        compare(Runtime.dialogs.objectCount, 1)
        closeDialog(dialog)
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
}
