import QtQuick
import QtTest
import Quelda.App
import QueldaTest
import QueldaDialogsTest

// The backups dialog lists the copies that saves left beside the document and opens one
// without a file name, here or in a new program.
DialogTestCase {
    id: testCase

    name: "Backups"

    property string documentPath
    property string backupsFolder

    function initTestCase() {
        testCase.Window.window.AppWindow.closeButtonVisible = true
        ActionHub.init(testCase)
    }

    // A document saved twice: its backup holds 3 index cards and 5 screenplay elements.
    function init() {
        // The new document's own scene and two more.
        Quelda.document.reset()
        Quelda.document.autoSave = false
        DialogsTest.clearStartedPrograms()
        Quelda.document.createNewScene()
        Quelda.document.createNewScene()
        Quelda.document.screenplay.addBreakElementI(Screenplay.Act)
        Quelda.document.screenplay.addBreakElementI(Screenplay.Act)
        // The acts' titles are worked out later and would mark the saved document modified.
        tryCompare(Quelda.document.screenplay.elementAt(4), "breakTitle", "ACT 3", 30000)
        Quelda.document.screenplay.title = "First Draft"
        testCase.documentPath = DialogsTest.freshFolder("backups") + "/story.quelda"
        Quelda.document.saveAs(testCase.documentPath)
        compare(Quelda.document.fileName, testCase.documentPath)
        Quelda.document.screenplay.title = "Second Draft"
        Quelda.document.save()
        // A save finishes, and marks the document unmodified, after it returns.
        tryCompare(Quelda.document, "busy", false, 30000)
        tryCompare(Quelda.document, "modified", false, 30000)
        testCase.backupsFolder = testCase.documentPath.replace(/\.quelda$/, " Backups")
        compare(DialogsTest.filesIn(testCase.backupsFolder).length, 1)
        tryCompare(Quelda.document.backupFilesModel, "count", 1, 30000)
    }

    function cleanupTestCase() {
        Quelda.document.reset()
    }

    // The dialog with its only row clicked.
    function launchWithRowSelected(): var {
        const dialog = opened(BackupsDialog.launch())
        const list = named(dialog, "backups")
        tryVerify(() => list.itemAtIndex(0) !== null, 30000)
        waitForItemPolished(list)
        verify(!findButton(dialog, "Open in This Window").enabled)
        mouseClick(list.itemAtIndex(0))
        compare(list.currentIndex, 0)
        return dialog
    }

    function findButton(dialog: var, text: string): var {
        const pending = [dialog.contentInstance]
        while (pending.length > 0) {
            const item = pending.shift()
            if (item.text === text && item.clicked !== undefined)
                return item
            pending.push(...Array.from(item.children))
        }
        fail("no button " + text)
        return null
    }

    function test_rowsFromTheBackupsFolder() {
        const dialog = launchWithRowSelected()
        const row = named(dialog, "backups").itemAtIndex(0)
        compare(row.filePath, testCase.backupsFolder + "/" + DialogsTest.filesIn(testCase.backupsFolder)[0])
        compare(dialog.currentBackupFilePath, row.filePath)
        tryCompare(findChild(row, "summary"), "text",
                   BackupsDialog.twoLines("5 Scenes", BackupsDialog.fileSizeText(row.fileSize)), 30000)
        compare(findChild(row, "time").text, BackupsDialog.twoLines(row.relativeTime, row.timestampAsString))
        verify(findButton(dialog, "Open in This Window").enabled)
        verify(findButton(dialog, "Open in New Window").enabled)
    }

    function test_fileSizeText_data() {
        return [
            { tag: "500 bytes", bytes: 500, text: "500 B" },
            { tag: "just under a kilobyte", bytes: 1023, text: "1023 B" },
            { tag: "one and a half kilobytes", bytes: 1536, text: "1.5 KB" },
            { tag: "two decimals at most", bytes: 1234567, text: "1.18 MB" },
            { tag: "a megabyte", bytes: 1048576, text: "1 MB" }
        ]
    }

    function test_fileSizeText(data) {
        compare(BackupsDialog.fileSizeText(data.bytes), data.text)
    }

    function test_sceneCountText_data() {
        return [
            { tag: "not read yet", metaData: { loaded: false, sceneCount: 4 }, text: "Loading metadata ..." },
            { tag: "one", metaData: { loaded: true, sceneCount: 1 }, text: "1 Scene" },
            { tag: "none", metaData: { loaded: true, sceneCount: 0 }, text: "0 Scenes" },
            { tag: "several", metaData: { loaded: true, sceneCount: 5 }, text: "5 Scenes" }
        ]
    }

    function test_sceneCountText(data) {
        compare(BackupsDialog.sceneCountText(data.metaData), data.text)
    }

    function test_openInThisWindow() {
        const dialog = launchWithRowSelected()
        const backup = dialog.currentBackupFilePath
        const digest = DialogsTest.fileDigest(backup)
        verify(digest !== "")
        mouseClick(findButton(dialog, "Open in This Window"))
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
        tryCompare(Quelda.document.screenplay, "title", "First Draft", 30000)
        compare(Quelda.document.fileName, "")
        compare(Quelda.document.screenplay.elementCount, 5)
        compare(Quelda.document.backupFilesModel.count, 0)
        compare(DialogsTest.fileDigest(backup), digest)
        compare(DialogsTest.filesIn(testCase.backupsFolder).length, 1)
        compare(DialogsTest.startedPrograms(), [])
    }

    // Unsaved work is offered for saving first; cancelling keeps it open.
    function test_openInThisWindowAsksAboutUnsavedChanges() {
        const dialog = launchWithRowSelected()
        Quelda.document.screenplay.title = "Unsaved Draft"
        verify(Quelda.document.modified)
        mouseClick(findButton(dialog, "Open in This Window"))
        const question = topDialog(dialog)
        compare(question.title, "Save Confirmation")
        question.answer("Cancel")
        tryVerify(() => Runtime.dialogs.objectCount === 1 && Runtime.dialogs.objectAt(0) === dialog, 30000)
        compare(Quelda.document.screenplay.title, "Unsaved Draft")
        compare(Quelda.document.fileName, testCase.documentPath)
    }

    function test_openInNewWindow() {
        const dialog = launchWithRowSelected()
        const backup = dialog.currentBackupFilePath
        mouseClick(findButton(dialog, "Open in New Window"))
        const started = DialogsTest.startedPrograms()
        compare(started.length, 1)
        const options = Array.from(started[0].arguments)
        const at = options.indexOf("--openAnonymously")
        verify(at >= 0, options.join(" "))
        compare(options[at + 1], backup)
        // A wait box shows until the dialog goes.
        compare(Runtime.dialogs.objectCount, 2)
        compare(Runtime.dialogs.objectAt(1).title, "Please wait ...")
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
        compare(Quelda.document.fileName, testCase.documentPath)
        compare(Quelda.document.screenplay.title, "Second Draft")
    }
}
