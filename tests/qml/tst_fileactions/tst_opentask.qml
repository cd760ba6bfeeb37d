import QtQuick
import QtTest
import Quelda.App
import QueldaTest

TestCase {
    id: testCase

    readonly property string folder: StandardPaths.writableLocation(StandardPaths.HomeLocation)
    readonly property string fountainFile: Url.toPath(Qt.resolvedUrl("../../data/screenplays/brick-and-steel.fountain"))
    property var steps: []

    function record(step: string): void {
        testCase.steps.push(step)
    }

    function savedDocument(name: string): string {
        Quelda.document.reset()
        Quelda.document.screenplay.title = name
        Quelda.document.createNewScene()
        Quelda.document.createNewScene()
        const path = testCase.folder + "/" + name + ".quelda"
        Quelda.document.saveAs(path)
        tryCompare(Quelda.document, "fileName", path, 30000)
        return path
    }

    // A reset clears the modified flag a moment later; changes made before that are lost to
    // it. Wait for it, then change the document.
    function modifiedDocument(): void {
        Quelda.document.reset()
        Quelda.document.createNewScene()
        tryCompare(Quelda.document, "modified", false, 30000)
        Quelda.document.createNewScene()
        verify(Quelda.document.modified)
    }

    function switchTab(tab: int): void {
        if (Runtime.mainWindowTab === tab)
            return
        tabSpy.clear()
        Runtime.activateMainWindowTab(tab)
        tabSpy.wait(30000)
    }

    function waitForFinish(task: var): void {
        verify(task, "a task runs")
        finishedSpy.clear()
        finishedSpy.target = task
        finishedSpy.wait(30000)
    }

    name: "OpenTasks"
    when: windowShown

    function initTestCase() {
        ActionHub.init(testCase)
        // The program's dialogs live in its window; here the test's window stands in.
        for (const singleton of [SaveFileTask, MessageBox, WaitDialog, HomeScreen, BackupsDialog,
                                 CollaboratorsDialog, ExportConfigurationDialog, ReportConfigurationDialog])
            singleton.parent = testCase
    }

    function init() {
        testCase.steps = []
        // No task of an earlier test may still be at work.
        tryVerify(() => Runtime.loadMainUiContent, 30000)
        Quelda.document.reset()
        Aggregation.errorReport(Quelda.document).clear()
        switchTab(Runtime.ScreenplayTab)
    }

    function cleanup() {
        Runtime.closeAllDialogs()
    }

    function test_openRunsItsSteps_data() {
        return [
            { tag: "open", mode: "open" },
            { tag: "openAnonymously", mode: "openAnonymously" },
            { tag: "openOrImport", mode: "openOrImport" }
        ]
    }

    function test_openRunsItsSteps(data) {
        const path = savedDocument("steps")
        Quelda.document.reset()
        switchTab(Runtime.NotebookTab)

        const task = OpenFileTask[data.mode](path)
        compare(task.filePath, path)
        compare(task.mode, data.mode)
        uiSpy.clear()
        loadedSpy.clear()
        // The tab area goes before the document is replaced.
        tryCompare(Runtime, "loadMainUiContent", false, 30000)
        compare(Quelda.document.fileName, "")
        compare(Runtime.mainWindowTab, Runtime.ScreenplayTab)
        verify(task.waitDialog, "a wait dialog is up")
        waitForFinish(task)
        verify(Runtime.loadMainUiContent)
        compare(uiSpy.count, 2)
        compare(loadedSpy.count, 2)
        compare(Quelda.document.screenplay.title, "steps")
        compare(Quelda.document.fileName, data.mode === "openAnonymously" ? "" : path)
        verify(!Aggregation.errorReport(Quelda.document).hasError)
    }

    function test_importThroughTheTask() {
        const task = OpenFileTask.openOrImport(testCase.fountainFile)
        waitForFinish(task)
        verify(Quelda.document.screenplay.elementCount > 3)
        verify(Runtime.loadMainUiContent)
    }

    // A file that does not open leaves the open document alone, and the task still ends.
    function test_failedOpenEnds_data() {
        return [
            { tag: "missing", file: "/no/such/folder/missing.quelda" },
            { tag: "not a document", file: "fountain" }
        ]
    }

    function test_failedOpenEnds(data) {
        const path = savedDocument("kept")
        Quelda.document.createNewScene()
        const elements = Quelda.document.screenplay.elementCount
        const task = OpenFileTask.open(data.file === "fountain" ? testCase.fountainFile : data.file)
        waitForFinish(task)
        verify(Runtime.loadMainUiContent)
        verify(Aggregation.errorReport(Quelda.document).hasError)
        compare(Quelda.document.fileName, path)
        compare(Quelda.document.screenplay.elementCount, elements)
    }

    function test_blankTemplateThroughTheLibraryService() {
        savedDocument("replaced")
        tryCompare(Runtime.libraryService, "busy", false, 30000)
        loadedSpy.clear()
        const task = OpenFromLibraryTask.openTemplateAt(Runtime.libraryService, 0)
        compare(task.mode, "template")
        compare(task.index, 0)
        tryCompare(Runtime, "loadMainUiContent", false, 30000)
        waitForFinish(task)
        verify(Runtime.loadMainUiContent)
        compare(loadedSpy.count, 1)
        compare(Quelda.document.fileName, "")
        compare(Quelda.document.screenplay.title, "")
        verify(!Quelda.document.modified)
    }

    // The service takes up one request at a time and ignores the others.
    function test_ignoredLibraryRequestEnds() {
        const path = savedDocument("stays")
        const service = ignoringService.createObject(testCase)
        loadedSpy.clear()
        const task = OpenFromLibraryTask.openScreenplayAt(service, 3)
        waitForFinish(task)
        compare(service.requests, ["screenplay 3"])
        verify(Runtime.loadMainUiContent)
        compare(loadedSpy.count, 0)
        compare(Quelda.document.fileName, path)
        service.destroy()
    }

    // Once the service has taken the request up, the task waits for it to finish.
    function test_startedLibraryRequestWaitsForTheService() {
        const service = ignoringService.createObject(testCase, { "startsRequests": true })
        loadedSpy.clear()
        const task = OpenFromLibraryTask.openTemplateAt(service, 2)
        finishedSpy.clear()
        finishedSpy.target = task
        tryCompare(service, "requests", ["template 2"], 30000)
        // Longer than the service has to take the request up: the task still waits.
        wait(OpenFromLibraryTask.startTimeout + 500)
        compare(finishedSpy.count, 0)
        verify(!Runtime.loadMainUiContent)
        service.importFinished(2)
        finishedSpy.wait(30000)
        verify(Runtime.loadMainUiContent)
        compare(loadedSpy.count, 1)
        service.destroy()
    }

    // A recent file opens only after the open document was settled.
    function test_recentFileActionSavesFirst() {
        const target = savedDocument("target")
        modifiedDocument()
        Runtime.recentFiles.clear()
        Runtime.recentFiles.add(target)
        tryCompare(ActionHub.recentFileOperations, "count", 1, 30000)
        compare(ActionHub.recentFileOperations.at(0).tooltip, target)

        const saveTasks = SaveFileTask.children.length
        ActionHub.recentFileOperations.at(0).trigger()
        const question = SaveFileTask.children[SaveFileTask.children.length - 1]
        verify(question.questionBox)
        question.questionBox.answer("Cancel")
        wait(700)
        compare(Quelda.document.fileName, "")
        verify(Runtime.loadMainUiContent)

        ActionHub.recentFileOperations.at(0).trigger()
        const again = SaveFileTask.children[SaveFileTask.children.length - 1]
        loadedSpy.clear()
        again.questionBox.answer("No")
        tryCompare(loadedSpy, "count", 2, 30000)
        tryCompare(Quelda.document, "fileName", target, 30000)
        tryVerify(() => Runtime.loadMainUiContent, 30000)
    }

    function test_closeFileOpensTheBlankDocument() {
        savedDocument("closing")
        tryCompare(Runtime.libraryService, "busy", false, 30000)
        loadedSpy.clear()
        ActionHub.fileOperations.find("fileClose").trigger()
        tryCompare(loadedSpy, "count", 1, 30000)
        compare(Quelda.document.fileName, "")
        tryVerify(() => Runtime.loadMainUiContent, 30000)
    }

    SignalSpy {
        id: finishedSpy

        signalName: "finished"
    }

    SignalSpy {
        id: tabSpy

        target: Runtime
        signalName: "finishedTabSwitch"
    }

    SignalSpy {
        id: uiSpy

        target: Runtime
        signalName: "loadMainUiContentChanged"
    }

    SignalSpy {
        id: loadedSpy

        target: Quelda.document
        signalName: "justLoaded"
    }

    Component {
        id: ignoringService

        QtObject {
            property var requests: []
            property bool startsRequests: false

            signal importStarted(int index)
            signal importFinished(int index)

            function take(kind: string, index: int): void {
                requests = requests.concat([kind + " " + index])
                if (startsRequests)
                    Qt.callLater(() => importStarted(index))
            }

            function openTemplateAt(index: int): void { take("template", index) }
            function openScreenplayAt(index: int): void { take("screenplay", index) }
        }
    }
}
