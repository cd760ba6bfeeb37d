import QtQuick
import QtTest
import Quelda.App
import HelpersTest
import "../tst_helpers/notices.js" as Notices

// A test case whose window plays the program's main window, with a real screenplay open; it
// closes every dialog after each test.
TestCase {
    id: testCase

    when: windowShown
    visible: true
    width: 1200
    height: 800

    // The notices of the running test: "File saved" closes by itself.
    property var noticeLog: null

    function initTestCase() {
        testCase.noticeLog = Notices.keep(Quelda.notifications)
        testCase.Window.window.AppWindow.closeButtonVisible = true
        ActionHub.init(testCase)
        verify(Quelda.document.openOrImport(Helpers.screenplayPath("brick-and-steel.fountain")))
        verify(Quelda.document.screenplay.elementCount > 5)
    }

    function cleanup() {
        closeDialogs()
        testCase.noticeLog.notices = []
    }

    function closeDialogs(): void {
        while (Runtime.dialogs.objectCount > 0) {
            const dialog = Runtime.dialogs.objectAt(0)
            dialog.close()
            tryVerify(() => Runtime.dialogs.objectCount === 0 || Runtime.dialogs.objectAt(0) !== dialog, 30000)
            // A dialog leaves the list when it starts to hide; the next one opens after it.
            tryVerify(() => !dialog || !dialog.visible, 30000)
        }
    }

    function opened(dialog: var): var {
        verify(dialog)
        tryVerify(() => dialog.opened, 30000)
        return dialog
    }

    // The first open dialog for which test holds, once there is one.
    function dialogWhere(test: var): var {
        let found = null
        tryVerify(() => {
            for (let i = 0; i < Runtime.dialogs.objectCount; ++i) {
                const dialog = Runtime.dialogs.objectAt(i)
                if (test(dialog)) {
                    found = dialog
                    return true
                }
            }
            return false
        }, 60000)
        return opened(found)
    }

    function named(item: var, name: string): var {
        let found = null
        tryVerify(() => { found = findChild(item, name); return found !== null }, 30000, name)
        return found
    }

    // The loaded editors of a form in order: items carrying a fieldInfo.
    function editorsOf(item: var): var {
        const found = []
        const visit = (node) => {
            if (!node)
                return
            if (node.fieldInfo !== undefined && node.visible) {
                found.push(node)
                return
            }
            for (let i = 0; i < node.children.length; ++i)
                visit(node.children[i])
        }
        visit(item)
        return found
    }

    // Closes every dialog, as a file dropped on the window does, the first time the work of
    // target (an exporter or a generator) reports progress, and turns the event loop there as
    // the work does; the closed dialog would be deleted meanwhile. The state's done tells
    // whether that happened.
    function closeAllWhileWorking(target: var): var {
        const state = { done: false }
        Aggregation.progressReport(target).progressChanged.connect(() => {
            if (state.done)
                return
            state.done = true
            Runtime.closeAllDialogs()
            wait(500)
        })
        return state
    }

    // Waits for the note that path was saved, and where.
    function savedNotice(path: string): void {
        const name = path.substring(path.lastIndexOf("/") + 1)
        const folder = path.substring(0, path.lastIndexOf("/"))
        const text = "<b>" + name + "</b> was saved in '<i>" + folder + "</i>'."
        tryVerify(() => testCase.noticeLog.notices.some(notice => notice.text === text), 30000, "a notice of " + name)
        compare(testCase.noticeLog.notices.find(notice => notice.text === text).title, "File saved")
    }

    // Waits for the exporter's or generator's going.
    function deletionSpy(target: var): var {
        return createTemporaryObject(spyComponent, testCase, { target: target, signalName: "aboutToDelete" })
    }

    Component {
        id: spyComponent

        SignalSpy { }
    }
}
