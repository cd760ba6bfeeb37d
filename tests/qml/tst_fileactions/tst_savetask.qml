import QtQuick
import QtTest
import Quelda.App
import QueldaTest

TestCase {
    id: testCase

    readonly property string folder: StandardPaths.writableLocation(StandardPaths.HomeLocation)
    property int calls: 0

    function callback(): void {
        testCase.calls += 1
    }

    // A reset clears the modified flag a moment later, and with it changes made before that:
    // the flag is let go first, then the document changed.
    function documentWithChanges(savedAs: string): void {
        Quelda.document.reset()
        Quelda.document.createNewScene()
        tryCompare(Quelda.document, "modified", false, 30000)
        if (savedAs !== "") {
            Quelda.document.createNewScene()
            Quelda.document.saveAs(testCase.folder + "/" + savedAs)
            compare(Quelda.document.fileName, testCase.folder + "/" + savedAs)
        }
        Quelda.document.createNewScene()
        verify(Quelda.document.modified)
    }

    function waitBoxShown(): bool {
        for (let i = 0; i < Runtime.dialogs.objectCount; ++i) {
            const dialog = Runtime.dialogs.objectAt(i)
            if (dialog && dialog.title === "Please wait ...")
                return true
        }
        return false
    }

    // Answers the question the task asks through its box.
    function answer(task: var, text: string): void {
        verify(task.questionBox, "a question is asked")
        task.questionBox.answer(text)
    }

    name: "SaveFileTask"
    when: windowShown

    function initTestCase() {
        ActionHub.init(testCase)
        // The program's dialogs live in its window; here the test's window stands in.
        for (const singleton of [SaveFileTask, MessageBox, WaitDialog, HomeScreen, BackupsDialog,
                                 CollaboratorsDialog, ExportConfigurationDialog, ReportConfigurationDialog])
            singleton.parent = testCase
    }

    function init() {
        testCase.calls = 0
        TestSupport.signIn("")
        Quelda.document.autoSave = false
        Quelda.document.reset()
        Aggregation.errorReport(Quelda.document).clear()
    }

    function cleanup() {
        TestSupport.releaseSaves()
        TestSupport.releaseThreadPool()
        tryCompare(Quelda.document, "saving", false, 30000)
        Runtime.closeAllDialogs()
        Quelda.document.autoSave = false
    }

    function test_nothingToSave_data() {
        return [
            { tag: "new document", saved: false },
            { tag: "saved without changes", saved: true }
        ]
    }

    // The callback runs at once, without a question.
    function test_nothingToSave(data) {
        if (data.saved) {
            documentWithChanges("unchanged.quelda")
            Quelda.document.save()
            tryCompare(Quelda.document, "modified", false, 30000)
        }
        const task = SaveFileTask.save(testCase.callback)
        compare(testCase.calls, 1)
        verify(task.questionBox === undefined)
    }

    function test_neverSaved_data() {
        return [
            { tag: "Yes", answer: "Yes", calls: 1, fileName: "answered-yes.quelda", modified: false },
            { tag: "No", answer: "No", calls: 1, fileName: "", modified: true },
            { tag: "Cancel", answer: "Cancel", calls: 0, fileName: "", modified: true }
        ]
    }

    function test_neverSaved(data) {
        documentWithChanges("")
        const task = SaveFileTask.save(testCase.callback)
        compare(task.question, "The current document is not saved to disk. Do you want to save it now?")
        compare(testCase.calls, 0)
        answer(task, data.answer)
        if (data.answer === "Yes") {
            verify(task.fileDialog, "a file name is asked")
            compare(task.fileDialog.title, "Save Quelda Document As")
            compare(task.fileDialog.nameFilters, ["Quelda Documents (*.quelda)"])
            compare(testCase.calls, 0)
            task.fileDialog.acceptFile(testCase.folder + "/" + data.fileName)
        }
        // The caller goes on once the file is written.
        tryCompare(testCase, "calls", data.calls, 30000)
        compare(Quelda.document.fileName, data.fileName === "" ? "" : testCase.folder + "/" + data.fileName)
        tryCompare(Quelda.document, "modified", data.modified, 30000)
    }

    function test_savedWithChanges_data() {
        return [
            { tag: "Yes", answer: "Yes", calls: 1, modified: false },
            { tag: "No", answer: "No", calls: 1, modified: true },
            { tag: "Cancel", answer: "Cancel", calls: 0, modified: true }
        ]
    }

    function test_savedWithChanges(data) {
        documentWithChanges("changed.quelda")
        const task = SaveFileTask.save(testCase.callback)
        compare(task.question, "Do you want to save changes to 'changed'?")
        answer(task, data.answer)
        tryCompare(testCase, "calls", data.calls, 30000)
        tryCompare(Quelda.document, "modified", data.modified, 30000)
        compare(Quelda.document.fileName, testCase.folder + "/changed.quelda")
    }

    function test_autoSaveSavesWithoutAsking() {
        documentWithChanges("autosaved.quelda")
        Quelda.document.autoSave = true
        const task = SaveFileTask.save(testCase.callback)
        verify(task.questionBox === undefined)
        tryCompare(testCase, "calls", 1, 30000)
        tryCompare(Quelda.document, "modified", false, 30000)
    }

    function test_saveSilently() {
        documentWithChanges("silent.quelda")
        let task = SaveFileTask.saveSilently(testCase.callback)
        compare(task.questionBox, null)
        tryCompare(testCase, "calls", 1, 30000)
        tryCompare(Quelda.document, "modified", false, 30000)

        // Never saved: straight to the file name.
        documentWithChanges("")
        task = SaveFileTask.saveSilently(testCase.callback)
        compare(task.questionBox, null)
        verify(task.fileDialog)
        task.fileDialog.acceptFile(testCase.folder + "/silent-new.quelda")
        tryCompare(testCase, "calls", 2, 30000)
        compare(Quelda.document.fileName, testCase.folder + "/silent-new.quelda")
    }

    // As the writer names a new screenplay: the name typed into the dialog's name field, the
    // document suffix added, Return or the button labelled for saving.
    function test_typedNameSaves_data() {
        return [
            { tag: "Return", typed: "Night Shift", byButton: false },
            { tag: "Save button", typed: "night-shift.quelda", byButton: true }
        ]
    }

    function test_typedNameSaves(data) {
        documentWithChanges("")
        Runtime.workspaceSettings.lastOpenFolderUrl = Url.fromPath(testCase.folder)
        const task = SaveFileTask.save(testCase.callback)
        answer(task, "Yes")
        const dialog = task.fileDialog
        tryVerify(() => dialog.opened && dialog.contentInstance !== null, 30000)
        compare(Url.toPath(dialog.currentFolder), testCase.folder)
        const name = findChild(dialog.contentInstance, "nameField")
        const save = findChild(dialog.contentInstance, "acceptButton")
        compare(save.text, "Save")
        tryVerify(() => name.activeFocus, 30000)
        for (const character of data.typed)
            keyClick(character)
        if (data.byButton)
            mouseClick(save)
        else
            keyClick(Qt.Key_Return)
        const saved = testCase.folder + "/" + (data.typed.endsWith(".quelda") ? data.typed : data.typed + ".quelda")
        tryCompare(testCase, "calls", 1, 30000)
        compare(Quelda.document.fileName, saved)
        tryCompare(Quelda.document, "modified", false, 30000)
    }

    function test_rejectedFileDialogCallsNothing() {
        documentWithChanges("")
        const task = SaveFileTask.saveAs(testCase.callback)
        verify(task.fileDialog)
        task.fileDialog.reject()
        compare(testCase.calls, 0)
        compare(Quelda.document.fileName, "")
        verify(Quelda.document.modified)
    }

    // An error still on the report means the document may not be safe to leave.
    function test_pendingErrorWithholdsTheCallback() {
        verify(!Quelda.document.open(testCase.folder + "/no-such-file.quelda"))
        verify(Aggregation.errorReport(Quelda.document).hasError)
        SaveFileTask.save(testCase.callback)
        compare(testCase.calls, 0)
        Aggregation.errorReport(Quelda.document).clear()
        SaveFileTask.save(testCase.callback)
        compare(testCase.calls, 1)
    }

    function test_failedSaveCallsNothing() {
        documentWithChanges("")
        const task = SaveFileTask.saveAs(testCase.callback)
        // A folder that cannot be made: the save fails and reports it.
        task.fileDialog.acceptFile("/proc/no-folder/failed.quelda")
        compare(testCase.calls, 0)
        verify(Aggregation.errorReport(Quelda.document).hasError)
        verify(Quelda.document.modified)
        compare(Quelda.document.fileName, "")
    }

    function test_waitsForASaveUnderWay_data() {
        return [
            { tag: "written", fails: false, calls: 1 },
            { tag: "failing", fails: true, calls: 0 }
        ]
    }

    // Open, New and Quit right after Ctrl+S: the save under way is waited for, the window
    // showing that it saves, and when it fails they stop and the work stays unsaved.
    function test_waitsForASaveUnderWay(data) {
        const folder = testCase.folder + "/waiting"
        verify(TestSupport.makeFolder(folder))
        documentWithChanges("waiting/waited.quelda")
        TestSupport.holdThreadPool()
        Quelda.document.saveInBackground()
        verify(Quelda.document.saving)
        verify(Quelda.document.modified)
        if (data.fails)
            verify(TestSupport.removeFolder(folder))
        const task = SaveFileTask.save(testCase.callback)
        compare(testCase.calls, 0)
        verify(task.waitDialog, "the window shows the save")
        TestSupport.releaseThreadPool()
        tryCompare(Quelda.document, "saving", false, 30000)
        compare(testCase.calls, data.calls)
        compare(Aggregation.errorReport(Quelda.document).hasError, data.fails)
        compare(Quelda.document.modified, data.fails)
    }

    function test_waitCanBeCancelled_data() {
        return [
            { tag: "Open, by the button", ending: false, escape: false },
            { tag: "Open, by Escape", ending: false, escape: true },
            { tag: "Quit, by the button", ending: true, escape: false }
        ]
    }

    // A save that stalls holds neither the window nor the writer: the wait for it before Open,
    // New or Quit offers the way back to the document, where the save goes on and ends as ever.
    function test_waitCanBeCancelled(data) {
        documentWithChanges("cancelled.quelda")
        TestSupport.holdSaves()
        Quelda.document.saveInBackground()
        const task = data.ending ? SaveFileTask.saveBeforeEnd(testCase.callback) : SaveFileTask.save(testCase.callback)
        const box = task.waitDialog
        verify(box, "the window shows the save")
        compare(SaveFileTask.waitingToEnd, data.ending)
        tryVerify(() => box.opened && box.bottomBarInstance !== null, 30000)
        const cancel = findChild(box.bottomBarInstance, "cancelButton")
        verify(cancel, "the wait offers a way back")
        compare(cancel.text, "Cancel")
        if (data.escape)
            keyClick(Qt.Key_Escape)
        else
            mouseClick(cancel)
        tryVerify(() => !testCase.waitBoxShown(), 30000)
        verify(!SaveFileTask.waitingToEnd)
        compare(testCase.calls, 0)
        verify(Quelda.document.saving)
        verify(Quelda.document.modified)
        verify(Quelda.document.documentWindowTitle.startsWith("*"))

        verify(TestSupport.saveHeld())
        TestSupport.releaseSaves()
        tryCompare(Quelda.document, "saving", false, 30000)
        compare(Quelda.document.modified, false)
        verify(!Quelda.document.documentWindowTitle.startsWith("*"))
        compare(testCase.calls, 0)
    }

    function test_yesDoesNotHoldTheWindow_data() {
        return [
            { tag: "asked", fileName: "held.quelda", autoSave: false },
            { tag: "auto-save", fileName: "held-auto.quelda", autoSave: true },
            { tag: "never saved", fileName: "", autoSave: false }
        ]
    }

    // Saying "Yes" before Open, New or Quit writes the file in the background: the window goes
    // on answering while it is written, and the caller goes on once it is.
    function test_yesDoesNotHoldTheWindow(data) {
        documentWithChanges(data.fileName)
        Quelda.document.autoSave = data.autoSave
        TestSupport.holdSaves()
        const task = SaveFileTask.save(testCase.callback)
        if (!data.autoSave)
            answer(task, "Yes")
        if (data.fileName === "")
            task.fileDialog.acceptFile(testCase.folder + "/held-new.quelda")
        tryVerify(() => TestSupport.saveHeld(), 30000, "the save is under way")
        tick.fired = 0
        tick.start()
        tryVerify(() => tick.fired > 0, 30000)
        verify(TestSupport.saveHeld(), "the window answered while the file was written")
        compare(testCase.calls, 0)
        verify(testCase.waitBoxShown())

        TestSupport.releaseSaves()
        tryCompare(testCase, "calls", 1, 30000)
        verify(!Quelda.document.modified)
        verify(!testCase.waitBoxShown())
    }

    // A Save As into another folder is written while a save elsewhere stalls; the document is
    // that file's then, and the stalled save ends in its own time.
    function test_saveAsElsewhereDuringAStalledSave() {
        const elsewhere = testCase.folder + "/elsewhere"
        verify(TestSupport.makeFolder(elsewhere))
        documentWithChanges("stalled.quelda")
        TestSupport.holdSaves(1)
        Quelda.document.saveInBackground()
        tryVerify(() => TestSupport.saveHeld(), 30000)
        const task = SaveFileTask.saveAs()
        task.fileDialog.acceptFile(elsewhere + "/copy.quelda")
        tryCompare(Quelda.document, "fileName", elsewhere + "/copy.quelda", 30000)
        verify(TestSupport.saveHeld(), "the other save still stalls")
        verify(!Quelda.document.modified)

        TestSupport.releaseSaves()
        tryCompare(Quelda.document, "saving", false, 30000)
        compare(Quelda.document.fileName, elsewhere + "/copy.quelda")
        verify(!Aggregation.errorReport(Quelda.document).hasError)
    }

    // Save As from the menu writes while the window answers; the name is the document's once
    // the file is written.
    function test_saveAsWritesInTheBackground() {
        documentWithChanges("")
        TestSupport.holdThreadPool()
        const task = SaveFileTask.saveAs()
        task.fileDialog.acceptFile(testCase.folder + "/named-later.quelda")
        verify(Quelda.document.saving)
        compare(Quelda.document.fileName, "")
        verify(Quelda.document.modified)
        TestSupport.releaseThreadPool()
        tryCompare(Quelda.document, "fileName", testCase.folder + "/named-later.quelda", 30000)
        tryCompare(Quelda.document, "modified", false, 30000)
    }

    function test_saveAsRefusedWhenLocked() {
        TestSupport.signIn("owner@example.org")
        Quelda.document.collaborators = ["friend@example.org"]
        verify(Quelda.document.hasCollaborators)
        TestSupport.signIn("friend@example.org")
        dialogSpy.clear()
        compare(SaveFileTask.saveAs(testCase.callback), false)
        compare(testCase.calls, 0)
        tryVerify(() => Runtime.dialogs.objectCount > 0, 30000)
    }

    function test_backupNameIsRefused() {
        documentWithChanges("original.quelda")
        const task = SaveFileTask.saveAs(testCase.callback)
        const backup = testCase.folder + "/original Backups/original [1765000000].quelda"
        verify(Quelda.document.canBeBackupFileName(backup))
        task.fileDialog.acceptFile(backup)
        compare(testCase.calls, 0)
        compare(Quelda.document.fileName, testCase.folder + "/original.quelda")
        verify(Quelda.document.modified)
        tryVerify(() => Runtime.dialogs.objectCount > 0, 30000)
    }

    Timer {
        id: tick

        property int fired: 0

        interval: 0
        onTriggered: tick.fired += 1
    }

    SignalSpy {
        id: dialogSpy

        target: Runtime.dialogs
        signalName: "objectCountChanged"
    }
}
