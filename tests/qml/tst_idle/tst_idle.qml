import QtQuick
import QtTest
import Quelda.App
import QueldaTest
import EditorActionsTest
import IdleTest

// The main window left alone on a tab draws nothing more: once it has settled no animation
// keeps running, shown or not (a running one makes the window draw frame after frame).
TestCase {
    id: testCase

    property var content: null

    name: "IdleWindow"
    when: windowShown
    visible: true
    width: 200
    height: 200

    Window {
        id: mainWindow

        width: 1366
        height: 768
        visible: true

        // Makes it the program's main window.
        AppWindow.closeButtonVisible: true
    }

    Component {
        id: contentComponent

        QueldaMainWindowContent {
            anchors.fill: parent
        }
    }

    Component {
        id: spinner

        NumberAnimation {
            from: 0
            to: 1
            duration: 1000
            loops: Animation.Infinite
        }
    }

    function initTestCase() {
        compare(Quelda.window, mainWindow)
        ActionHub.init(mainWindow.contentItem)
        Quelda.document.autoSave = false
        testCase.content = contentComponent.createObject(mainWindow.contentItem)
        verify(testCase.content)
    }

    function cleanupTestCase() {
        if (testCase.content)
            testCase.content.destroy()
        Quelda.document.reset()
    }

    // The watch would pass anything if it missed the program's animations.
    function test_watchSeesRunningAnimations() {
        verify(AnimationWatch.installed)
        tryVerify(() => !AnimationWatch.running, 30000)
        const animation = createTemporaryObject(spinner, testCase, { target: testCase, property: "opacity" })
        animation.start()
        tryVerify(() => AnimationWatch.running, 30000)
        animation.stop()
        tryVerify(() => !AnimationWatch.running, 30000)
    }

    // Each row visits the tabs in turn from the screenplay tab; the busy overlay shows during
    // every switch.
    function test_settledWindowAnimatesNothing_data() {
        return [
            { tag: "no document", screenplay: "", tabs: [] },
            { tag: "screenplay", screenplay: "the-last-birthday-card.fountain", tabs: [] },
            { tag: "structure", screenplay: "the-last-birthday-card.fountain", tabs: [Runtime.StructureTab] },
            { tag: "notebook", screenplay: "brick-and-steel.fountain", tabs: [Runtime.NotebookTab] },
            { tag: "structure and back", screenplay: "the-last-birthday-card.fountain",
              tabs: [Runtime.StructureTab, Runtime.ScreenplayTab] },
        ]
    }

    function test_settledWindowAnimatesNothing(data) {
        Runtime.activateMainWindowTab(Runtime.ScreenplayTab)
        tryCompare(Runtime, "mainWindowTab", Runtime.ScreenplayTab, 30000)
        if (data.screenplay === "")
            Quelda.document.reset()
        else
            verify(Quelda.document.openOrImport(EditorActions.screenplayPath(data.screenplay)))
        for (const tab of data.tabs) {
            Runtime.activateMainWindowTab(tab)
            tryCompare(Runtime, "mainWindowTab", tab, 30000)
        }
        tryCompare(BusyOverlay.__popup, "visible", false, 30000)
        // Loading and the tab's own fades end by themselves; nothing may run on.
        tryVerify(() => !AnimationWatch.running, 30000, "an animation keeps running")
    }

    // The home screen's busy indicators (the vault's scan, the library's lists, the posters)
    // end with it: each row closes it at another moment of the vault page.
    function test_closedHomeScreenAnimatesNothing_data() {
        return [
            { tag: "at once", settle: false },
            { tag: "on the vault page", settle: true },
        ]
    }

    function test_closedHomeScreenAnimatesNothing(data) {
        const dialog = HomeScreen.launch("Recover")
        verify(dialog)
        tryCompare(dialog, "opened", true, 30000)
        if (data.settle) {
            tryVerify(() => {
                const stack = findChild(dialog.contentInstance, "pageStack")
                return stack !== null && stack.depth === 2 && !stack.busy
            }, 30000)
            tryVerify(() => !Quelda.vault.busy, 30000)
        }
        dialog.close()
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
        tryVerify(() => !AnimationWatch.running, 30000, "an animation keeps running")
    }
}
