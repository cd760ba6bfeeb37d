import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App

TestCase {
    id: testCase

    name: "MessageBoxAndWait"
    when: windowShown
    width: 800
    height: 600
    visible: true

    function initTestCase() {
        // The test window plays the main window.
        testCase.Window.window.AppWindow.closeButtonVisible = true
    }

    function cleanup() {
        Runtime.dialogs.reset()
    }

    function waitGone(box) {
        const spy = createTemporaryObject(destructionSpy, testCase, { target: box.Component })
        box.close()
        spy.wait(5000)
    }

    function test_informationAnswersOkOnce() {
        let answers = []
        const box = MessageBox.information("Title", "Message <b>bold</b>", answer => answers.push(answer))
        verify(box)
        tryCompare(box, "opened", true, 5000)
        compare(box.title, "Title")
        compare(box.buttons, ["Ok"])
        compare(Runtime.dialogs.objectCount, 1)
        const spy = createTemporaryObject(destructionSpy, testCase, { target: box.Component })
        keyClick(Qt.Key_Return)
        compare(answers, ["Ok"])
        spy.wait(5000)
        compare(Runtime.dialogs.objectCount, 0)
    }

    function test_waitDialog() {
        const box = WaitDialog.launch()
        verify(box)
        compare(box.title, "Please wait ...")
        compare(box.message, "Please wait ...")
        compare(testCase.Window.window.AppWindow.closeButtonVisible, false)
        tryCompare(box, "opened", true, 5000)
        keyClick(Qt.Key_Escape)
        verify(box.visible)
        waitGone(box)
        compare(testCase.Window.window.AppWindow.closeButtonVisible, true)
    }

    Component {
        id: destructionSpy

        SignalSpy {
            signalName: "destruction"
        }
    }
}
