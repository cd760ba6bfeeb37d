import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App

TestCase {
    id: testCase

    property var helpTips: []

    name: "DialogLauncher"
    when: windowShown
    width: 800
    height: 600
    visible: true

    function initTestCase() {
        // The test window plays the main window.
        testCase.Window.window.AppWindow.closeButtonVisible = true
    }

    function init() {
        testCase.helpTips = []
    }

    function cleanup() {
        Runtime.helpTips = undefined
        Runtime.dialogs.reset()
    }

    function destroyedSpy(object) {
        return createTemporaryObject(spyComponent, testCase, { target: object.Component, signalName: "destruction" })
    }

    function test_singleInstance() {
        // With help tips available, only the first launch asks for one.
        Runtime.helpTips = {}
        const launcher = createTemporaryObject(launcherComponent, testCase, { name: "NoteDialog" })
        const dialog = launcher.doLaunch({ note: "first" })
        verify(dialog)
        compare(dialog.note, "first")
        compare(dialog.shows, 1)
        compare(testCase.helpTips, ["NoteDialog"])
        tryCompare(dialog, "opened", true, 30000)

        const again = launcher.doLaunch({ note: "second" })
        compare(again, dialog)
        compare(dialog.note, "second")
        compare(dialog.shows, 1)
        compare(testCase.helpTips, ["NoteDialog"])
        compare(launcher.doLaunch(), dialog)
        compare(dialog.note, "second")

        const gone = destroyedSpy(dialog)
        launcher.closeSingleInstance()
        gone.wait(30000)
    }

    function test_freshDialogAfterClosing() {
        const launcher = createTemporaryObject(launcherComponent, testCase)
        const first = launcher.doLaunch({ note: "first" })
        tryCompare(first, "opened", true, 30000)
        const firstGone = destroyedSpy(first)
        first.close()
        // Within the same turn: the closing dialog is never handed out again.
        const second = launcher.doLaunch()
        verify(second)
        verify(second !== first)
        compare(second.note, "")
        compare(second.shows, 1)
        firstGone.wait(30000)
        verify(second.visible)

        const secondGone = destroyedSpy(second)
        second.close()
        secondGone.wait(30000)
        const third = launcher.doLaunch()
        verify(third && third !== second)
        compare(third.shows, 1)
        const thirdGone = destroyedSpy(third)
        third.close()
        thirdGone.wait(30000)
    }

    function test_severalInstances() {
        const launcher = createTemporaryObject(launcherComponent, testCase, { singleInstanceOnly: false })
        const first = launcher.doLaunch()
        const second = launcher.doLaunch()
        verify(first && second && first !== second)
        launcher.closeSingleInstance()
        verify(first.visible && second.visible)
        const gone = destroyedSpy(second)
        first.close()
        second.close()
        gone.wait(30000)
    }

    function test_failures_data() {
        return [
            { tag: "no component", component: null, message: "No dialog component was supplied for Failing" },
            { tag: "not a dialog", component: notADialog, message: "Couldn't launch Failing" },
            { tag: "not ready", broken: true, message: /^Failing is not ready! / },
            { tag: "missing source", source: "missing-dialog-file.qml", message: /^Failing is not ready! .*missing-dialog-file\.qml/ }
        ]
    }

    function test_failures(data) {
        const component = data.broken ? Qt.createComponent("missing-dialog-file.qml") : data.component
        const props = data.source ? { name: "Failing", dialogComponent: null, dialogSource: Qt.resolvedUrl(data.source) }
                                  : { name: "Failing", dialogComponent: component }
        const launcher = createTemporaryObject(launcherComponent, testCase, props)
        ignoreWarning(data.message)
        compare(launcher.doLaunch(), null)
        compare(Runtime.dialogs.objectCount, 0)
    }

    function test_sourceMadeAtFirstLaunch() {
        const launcher = createTemporaryObject(launcherComponent, testCase,
                                               { dialogComponent: null, dialogSource: Qt.resolvedUrl("LauncherNoteDialog.qml") })
        compare(launcher.dialogComponent, null)
        const first = launcher.doLaunch({ note: "first" })
        verify(first)
        compare(first.note, "first")
        const component = launcher.dialogComponent
        verify(component)
        const firstGone = destroyedSpy(first)
        tryCompare(first, "opened", true, 30000)
        first.close()
        firstGone.wait(30000)

        // Later launches reuse the component made the first time.
        const second = launcher.doLaunch()
        verify(second && second !== first)
        compare(launcher.dialogComponent, component)
        const secondGone = destroyedSpy(second)
        second.close()
        secondGone.wait(30000)
    }

    Announcement.onIncoming: (type, data) => {
        if (type === Runtime.announcementIds.showHelpTip)
            testCase.helpTips.push(data)
    }

    Component {
        id: launcherComponent

        DialogLauncher {
            dialogComponent: noteDialog
        }
    }

    Component {
        id: noteDialog

        QelDialog {
            id: dialog

            property string note
            property int shows: 0

            width: 300
            height: 200
            onAboutToShow: dialog.shows++
        }
    }

    Component {
        id: notADialog

        Item { }
    }

    Component {
        id: spyComponent

        SignalSpy { }
    }
}
