import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import QueldaTest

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
        for (let i = Runtime.dialogs.objectCount - 1; i >= 0; --i)
            Runtime.dialogs.objectAt(i).close()
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
    }

    function destroyedSpy(box) {
        return createTemporaryObject(spyComponent, testCase, { target: box.Component, signalName: "destruction" })
    }

    function test_informationAnswersOkOnce() {
        let answers = []
        let listedWhileAnswering = -1
        const box = MessageBox.information("Title", "Message <b>bold</b>", answer => {
            answers.push(answer)
            listedWhileAnswering = Runtime.dialogs.objectCount
        })
        verify(box)
        tryCompare(box, "opened", true, 30000)
        compare(box.title, "Title")
        compare(box.buttons, ["Ok"])
        compare(box.titleBarCloseButtonVisible, false)
        compare(Runtime.dialogs.objectCount, 1)
        const gone = destroyedSpy(box)
        keyClick(Qt.Key_Return)
        compare(answers, ["Ok"])
        // The callback runs while the box is still open, so that it may open the next one.
        compare(listedWhileAnswering, 1)
        gone.wait(30000)
        compare(answers, ["Ok"])
        compare(Runtime.dialogs.objectCount, 0)
    }

    function test_keys_data() {
        return [
            { tag: "information, Return", buttons: ["Ok"], key: Qt.Key_Return, answer: "Ok" },
            { tag: "information, Escape", buttons: ["Ok"], key: Qt.Key_Escape, answer: "" },
            { tag: "information, N", buttons: ["Ok"], key: Qt.Key_N, answer: "" },
            { tag: "yes/no, Return", buttons: ["Yes", "No"], key: Qt.Key_Return, answer: "Yes" },
            { tag: "yes/no, N", buttons: ["Yes", "No"], key: Qt.Key_N, answer: "No" },
            { tag: "yes/no, Escape", buttons: ["Yes", "No"], key: Qt.Key_Escape, answer: "" },
            { tag: "proceed/cancel, Escape", buttons: ["Proceed", "Cancel"], key: Qt.Key_Escape, answer: "Cancel" },
            { tag: "proceed/cancel, Return", buttons: ["Proceed", "Cancel"], key: Qt.Key_Return, answer: "" },
            { tag: "proceed/cancel, N", buttons: ["Proceed", "Cancel"], key: Qt.Key_N, answer: "" },
            { tag: "more info/ok, Return", buttons: ["More Info", "Ok"], key: Qt.Key_Return, answer: "" },
            { tag: "default, Return", buttons: undefined, key: Qt.Key_Return, answer: "Yes" },
            { tag: "default, N", buttons: undefined, key: Qt.Key_N, answer: "No" },
            { tag: "default, Escape", buttons: undefined, key: Qt.Key_Escape, answer: "Cancel" }
        ]
    }

    function test_keys(data) {
        let answers = []
        const box = MessageBox.question("Question", "Really?", data.buttons, answer => answers.push(answer))
        tryCompare(box, "opened", true, 30000)
        compare(box.buttons, data.buttons === undefined ? ["Yes", "No", "Cancel"] : data.buttons)
        const gone = destroyedSpy(box)
        keyClick(data.key)
        if (data.answer === "") {
            wait(0)
            compare(answers, [])
            verify(box.visible)
            box.answer(box.buttons[0])
        } else {
            compare(answers, [data.answer])
        }
        gone.wait(30000)
    }

    function test_clickAnswers() {
        let answers = []
        const box = MessageBox.question("Question", "Which?", ["More Info", "Ok"], answer => answers.push(answer))
        tryCompare(box, "opened", true, 30000)
        const row = box.contentInstance.children[1].children[1]
        const buttons = Array.from(row.children).filter(child => Object.isOfType(child, "QQuickButton"))
        compare(buttons.map(button => button.text), ["More Info", "Ok"])
        const gone = destroyedSpy(box)
        mouseClick(buttons[0])
        compare(answers, ["More Info"])
        gone.wait(30000)
    }

    function test_layout_data() {
        return [
            { tag: "short", message: "One line.", alignment: Text.AlignHCenter },
            { tag: "long", message: "Line<br/>line<br/>line<br/>line<br/>line", alignment: Text.AlignLeft }
        ]
    }

    function test_layout(data) {
        const box = MessageBox.information("Layout", data.message)
        tryCompare(box, "opened", true, 30000)
        // Half of an 800 px window.
        compare(box.width, 400)
        const label = box.contentInstance.children[1].children[0]
        tryCompare(label, "horizontalAlignment", data.alignment, 30000)
        compare(box.height, box.contentImplicitHeight + 40 + box.header.height)
    }

    function test_waitDialog() {
        const box = WaitDialog.launch()
        verify(box)
        compare(box.title, "Please wait ...")
        compare(box.message, "Please wait ...")
        compare(box.progressReport, null)
        compare(testCase.Window.window.AppWindow.closeButtonVisible, false)
        compare(TestSupport.overrideCursorShape(), Qt.WaitCursor)
        tryCompare(box, "opened", true, 30000)
        // In a window 600 px high the box is at most 180 px high.
        verify(box.height <= 180)
        keyClick(Qt.Key_Escape)
        mouseClick(testCase, 5, 5)
        wait(0)
        verify(box.visible)
        const gone = destroyedSpy(box)
        box.close()
        gone.wait(30000)
        compare(testCase.Window.window.AppWindow.closeButtonVisible, true)
        compare(TestSupport.overrideCursorShape(), -1)
    }

    function test_waitDialogArguments_data() {
        return [
            { tag: "empty message", message: "", progress: -1, text: "Please wait ...", line: "" },
            { tag: "not a message", message: 42, progress: -1, text: "Please wait ...", line: "" },
            { tag: "not a report", message: "Saving", progress: -2, text: "Saving", line: "" },
            { tag: "half", message: "Saving", progress: 0.5, text: "Saving", line: "Writing (50%)" },
            { tag: "almost done", message: "Saving", progress: 0.996, text: "Saving", line: "Writing (100%)" }
        ]
    }

    function test_waitDialogArguments(data) {
        const report = data.progress >= 0 ? TestSupport.makeProgressReport(data.progress, "Writing")
                                          : (data.progress === -2 ? testCase : undefined)
        const box = WaitDialog.launch(data.message, report)
        compare(box.message, data.text)
        compare(box.progressReport, data.progress >= 0 ? report : null)
        const labels = Array.from(box.contentInstance.children[0].children).filter(child => Object.isOfType(child, "QQuickLabel"))
        compare(labels[1].visible, data.line !== "")
        if (data.line !== "")
            compare(labels[1].text, data.line)
        box.close()
    }

    Component {
        id: spyComponent

        SignalSpy { }
    }
}
