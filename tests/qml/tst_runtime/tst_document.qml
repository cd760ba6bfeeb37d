import QtQuick
import QtTest
import Quelda.App
import QueldaTest

TestCase {
    id: testCase

    name: "RuntimeDocument"

    function init() {
        Quelda.document.reset()
        if (Runtime.mainWindowTab !== Runtime.ScreenplayTab) {
            finishedSpy.clear()
            Runtime.activateMainWindowTab(Runtime.ScreenplayTab)
            finishedSpy.wait(30000)
        }
    }

    function test_adapterShowsCanvasOnlyCard() {
        const structure = Quelda.document.structure
        const card = cardComponent.createObject(structure)
        structure.addElement(card)
        structure.currentElementIndex = structure.indexOfElement(card)
        Quelda.document.screenplay.currentElementIndex = -1
        verify(!card.scene.addedToScreenplay)
        compare(Runtime.screenplayAdapter.source, Quelda.document.screenplay)

        finishedSpy.clear()
        Runtime.activateMainWindowTab(Runtime.StructureTab)
        finishedSpy.wait(30000)
        compare(Runtime.screenplayAdapter.source, card.scene)
        verify(Runtime.screenplayAdapter.isSourceScene)

        finishedSpy.clear()
        Runtime.activateMainWindowTab(Runtime.ScreenplayTab)
        finishedSpy.wait(30000)
        compare(Runtime.screenplayAdapter.source, Quelda.document.screenplay)
    }

    function test_resetRestoresTheWorkspace() {
        Runtime.notebookSettings.characterPageTab = 2
        Runtime.notebookSettings.charactersPageTab = 1
        Runtime.notebookSettings.screenplayPageTab = 3
        Runtime.notebookSettings.sceneNotesPageTab = 1
        Runtime.notebookSettings.sceneSynopsisTabIndex = 2
        Runtime.screenplayEditorSettings.sceneSidePanelOpen = true
        finishedSpy.clear()
        Runtime.activateMainWindowTab(Runtime.NotebookTab)
        finishedSpy.wait(30000)
        resetSpy.clear()

        Quelda.document.reset()
        compare(resetSpy.count, 1)
        compare(Runtime.notebookSettings.characterPageTab, 0)
        compare(Runtime.notebookSettings.charactersPageTab, 0)
        compare(Runtime.notebookSettings.screenplayPageTab, 0)
        compare(Runtime.notebookSettings.sceneNotesPageTab, 0)
        compare(Runtime.notebookSettings.sceneSynopsisTabIndex, 0)
        compare(Runtime.screenplayEditorSettings.sceneSidePanelOpen, false)
        compare(Quelda.document.displayFormat.activeLanguageCode, Runtime.language.activeCode)

        // The workspace calls back once it has reloaded: then the Screenplay tab shows.
        finishedSpy.clear()
        resetSpy.signalArguments[0][0]()
        finishedSpy.wait(30000)
        compare(Runtime.mainWindowTab, Runtime.ScreenplayTab)
    }

    function test_loadAndSaveInOneTurnListTheFileOnce() {
        const path = StandardPaths.writableLocation(StandardPaths.HomeLocation) + "/recent.quelda"
        Quelda.document.saveAs(path)
        tryCompare(Quelda.document, "fileName", path, 30000)
        tryVerify(() => Runtime.recentFiles.files.indexOf(path) === 0, 30000)

        Runtime.recentFiles.clear()
        Runtime.recentFiles.missingFiles = [path, "/gone/elsewhere.quelda"]
        Quelda.document.justLoaded()
        Quelda.document.justSaved()
        tryCompare(Runtime.recentFiles, "count", 1, 30000)
        compare(Runtime.recentFiles.files, [path])
        compare(Array.from(Runtime.recentFiles.missingFiles), ["/gone/elsewhere.quelda"])
        tryVerify(() => JSON.stringify(TestSupport.settingsValue("RecentFiles/files")) === JSON.stringify(path)
                        || JSON.stringify(TestSupport.settingsValue("RecentFiles/files")) === JSON.stringify([path]), 30000)
    }

    function test_unsavedDocumentIsNotListed() {
        Runtime.recentFiles.clear()
        Quelda.document.justSaved()
        wait(0)
        compare(Runtime.recentFiles.count, 0)
    }

    SignalSpy {
        id: finishedSpy

        target: Runtime
        signalName: "finishedTabSwitch"
    }

    SignalSpy {
        id: resetSpy

        target: Runtime
        signalName: "resetMainWindowUi"
    }

    Component {
        id: cardComponent

        StructureElement {
            scene: Scene { }
        }
    }
}
