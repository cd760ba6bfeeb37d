import QtQuick
import QtTest
import Quelda.App
import QueldaTest

TestCase {
    id: testCase

    name: "Workspace"
    when: windowShown
    visible: true
    width: 1366
    height: 768

    Component {
        id: workspaceComponent

        Workspace {
            width: 1366
            height: 700
        }
    }

    function tabLoaderOf(workspace) {
        for (let i = 0; i < workspace.children.length; ++i) {
            const child = workspace.children[i]
            if (child instanceof Loader)
                return child
        }
        return null
    }

    function undoStackOf(tab) {
        for (let i = 0; i < tab.data.length; ++i) {
            if (tab.data[i] instanceof UndoStack)
                return tab.data[i]
        }
        return null
    }

    function cleanup() {
        Runtime.activateMainWindowTab(Runtime.ScreenplayTab)
        tryCompare(Runtime, "mainWindowTab", Runtime.ScreenplayTab, 30000)
    }

    function test_firstTabComesAfterTheReset() {
        const workspace = createTemporaryObject(workspaceComponent, testCase)
        const loader = tabLoaderOf(workspace)
        workspace.reset()
        compare(loader.item, null)
        tryVerify(() => loader.item !== null, 30000)
        compare(undoStackOf(loader.item).objectName, "ScreenplayTabUndoStack")
        verify(undoStackOf(loader.item).isActive)
    }

    function test_tabsCarryTheirOwnUndoStack_data() {
        return [
            { tag: "structure", tab: Runtime.StructureTab, stack: "StructureTabUndoStack" },
            { tag: "queldad", tab: Runtime.QueldadTab, stack: "QueldadTabUndoStack" },
            // A window of 1600 pixels or less shows the notebook on its own.
            { tag: "notebook", tab: Runtime.NotebookTab, stack: "NotebookTabUndoStack" },
        ]
    }

    function test_tabsCarryTheirOwnUndoStack(data) {
        const workspace = createTemporaryObject(workspaceComponent, testCase)
        const loader = tabLoaderOf(workspace)
        workspace.reset()
        tryVerify(() => loader.item !== null, 30000)
        const first = loader.item
        Runtime.activateMainWindowTab(data.tab)
        tryCompare(Runtime, "mainWindowTab", data.tab, 30000)
        tryVerify(() => loader.item !== null && loader.item !== first, 30000)
        compare(undoStackOf(loader.item).objectName, data.stack)
    }

    function test_resetRebuildsTheTab() {
        const workspace = createTemporaryObject(workspaceComponent, testCase)
        const loader = tabLoaderOf(workspace)
        workspace.reset()
        tryVerify(() => loader.item !== null, 30000)
        const before = loader.item
        let calledWithoutTab = false
        Runtime.resetMainWindowUi(() => calledWithoutTab = loader.item === null)
        compare(loader.item, null)
        tryVerify(() => loader.item !== null, 30000)
        verify(calledWithoutTab)
        verify(loader.item !== before)
    }

    function test_currentTabIsNotReloaded() {
        const workspace = createTemporaryObject(workspaceComponent, testCase)
        const loader = tabLoaderOf(workspace)
        workspace.reset()
        tryVerify(() => loader.item !== null, 30000)
        const before = loader.item
        switchSpy.clear()
        Runtime.activateMainWindowTab(Runtime.mainWindowTab)
        compare(switchSpy.count, 0)
        compare(loader.item, before)
        compare(loader.opacity, 1)
    }

    // A new, opened or closed document rebuilds the tab area on the screenplay tab.
    function test_documentResetEndsOnTheScreenplayTab() {
        const workspace = createTemporaryObject(workspaceComponent, testCase)
        const loader = tabLoaderOf(workspace)
        workspace.reset()
        tryVerify(() => loader.item !== null, 30000)
        Runtime.activateMainWindowTab(Runtime.StructureTab)
        tryVerify(() => loader.item !== null && undoStackOf(loader.item).objectName === "StructureTabUndoStack", 30000)
        const structure = loader.item

        Quelda.document.reset()
        tryCompare(Runtime, "mainWindowTab", Runtime.ScreenplayTab, 30000)
        tryVerify(() => loader.item !== null && loader.item !== structure, 30000)
        compare(undoStackOf(loader.item).objectName, "ScreenplayTabUndoStack")
    }

    // The canvas of a film takes seconds to build: the Structure tab finds its view, zoom and
    // position as it left them. A view out of sight is no structure view and serves no action.
    function test_structureViewOutlivesItsTab() {
        const workspace = createTemporaryObject(workspaceComponent, testCase)
        const loader = tabLoaderOf(workspace)
        workspace.reset()
        tryVerify(() => loader.item !== null, 30000)
        const showStructure = () => {
            Runtime.activateMainWindowTab(Runtime.StructureTab)
            tryVerify(() => loader.item !== null && undoStackOf(loader.item).objectName === "StructureTabUndoStack", 30000)
            tryVerify(() => Runtime.structureView !== null, 30000)
            return Runtime.structureView
        }
        const view = showStructure()
        const scroll = findChild(view, "canvasScroll")
        tryCompare(scroll, "animatePanAndZoom", true, 30000)
        scroll.zoomTo(0.5)
        scroll.contentX = 1234
        scroll.contentY = 2345

        Runtime.activateMainWindowTab(Runtime.ScreenplayTab)
        tryVerify(() => loader.item !== null && undoStackOf(loader.item).objectName === "ScreenplayTabUndoStack", 30000)
        tryCompare(Runtime, "structureView", null, 30000)
        tryCompare(ActionHub.structureCanvasOperations.find("zoomFit"), "enabled", false, 30000)

        compare(showStructure(), view)
        compare(scroll.zoomScale, 0.5)
        compare([scroll.contentX, scroll.contentY], [1234, 2345])

        // A reset of the tabs builds the canvas anew.
        Runtime.resetMainWindowUi(() => {})
        tryVerify(() => Runtime.structureView !== null && Runtime.structureView !== view, 30000)
    }

    SignalSpy {
        id: switchSpy

        target: Runtime
        signalName: "aboutToSwitchTab"
    }
}
