import QtQuick
import QtTest
import Quelda.App
import QueldaEditorTest
import "fixtures.js" as Fixtures
import "../tst_helpers/finding.js" as Find
import "../tst_helpers/notices.js" as Notices

// Screenplay files dropped on the editor: which files are taken, the question, and that the
// open document is settled (saved, or the replacement stopped) before anything replaces it.
TestCase {
    id: testCase

    name: "ScreenplayEditorDropArea"
    when: windowShown
    visible: true
    width: 1000
    height: 700

    readonly property string screenplays: Url.toPath(Qt.resolvedUrl("../../data/screenplays"))
    property var area: null
    property string folder

    Component {
        id: areaComponent

        ScreenplayEditorDropArea {
            anchors.fill: parent
        }
    }

    function initTestCase() {
        testCase.Window.window.AppWindow.closeButtonVisible = true
        ActionHub.init(testCase)
    }

    function init() {
        folder = EditorTest.freshFolder("drops")
        Quelda.document.reset()
        Quelda.document.autoSave = false
        area = createTemporaryObject(areaComponent, testCase)
    }

    function cleanup() {
        closeDialogs()
        // A replacement under way ends before the next test starts.
        tryVerify(() => !Quelda.document.loading && Runtime.loadMainUiContent, 30000)
        wait(Runtime.stdAnimationDuration)
        closeDialogs()
        testCase.Aggregation.errorReport(Quelda.document).clear()
    }

    function cleanupTestCase() {
        Quelda.document.reset()
    }

    function closeDialogs() {
        while (Runtime.dialogs.objectCount > 0) {
            const dialog = Runtime.dialogs.objectAt(0)
            dialog.close()
            tryVerify(() => Runtime.dialogs.objectCount === 0 || Runtime.dialogs.objectAt(0) !== dialog, 30000)
        }
    }

    function dropped(fileName, name) {
        return EditorTest.copyFile(screenplays + "/" + fileName, folder, name)
    }

    function topDialog() {
        tryVerify(() => Runtime.dialogs.objectCount > 0, 30000)
        return Runtime.dialogs.objectAt(Runtime.dialogs.objectCount - 1)
    }

    // A document with three scenes of its own, with changes not saved.
    function ownDocument() {
        const screenplay = Fixtures.build(Quelda.document, [["Mine."], ["Also mine."], ["Still mine."]])
        // A reset document clears its modified flag a moment later; change it after that.
        tryVerify(() => !Quelda.document.modified, 30000)
        screenplay.elementAt(2).scene.elementAt(0).text = "Still mine, changed."
        tryVerify(() => !Quelda.document.empty && Quelda.document.modified, 30000)
        return screenplay
    }

    function test_takesImportFilesOnly_data() {
        return [
            { tag: "fountain", source: "brick-and-steel.fountain", name: "drop.fountain", taken: true },
            { tag: "final draft in capitals", source: "testfdx-finaldraft.fdx", name: "DROP.FDX", taken: true },
            { tag: "fountain in mixed case", source: "brick-and-steel.fountain", name: "drop.Fountain", taken: true },
            { tag: "plain text", source: "brick-and-steel.fountain", name: "drop.txt", taken: true },
            { tag: "photo", text: "not a picture", name: "photo.png", taken: false },
            { tag: "office document", text: "words", name: "notes.odt", taken: false },
            { tag: "document of this program", text: "x", name: "story.quelda", taken: false },
            { tag: "missing file", name: "gone.fountain", taken: false }
        ]
    }

    function test_takesImportFilesOnly(data) {
        let path = folder + "/" + data.name
        if (data.source)
            path = dropped(data.source, data.name)
        else if (data.text)
            path = EditorTest.writeFile(folder, data.name, data.text)
        verify(path !== "")
        compare(EditorTest.dragFiles(area, [path]), data.taken)
        verify(!area.active)
        compare(EditorTest.dropFiles(area, [path]), data.taken)
    }

    function test_firstTakenFileOfSeveral() {
        ownDocument()
        const photo = EditorTest.writeFile(folder, "photo.png", "x")
        const first = dropped("brick-and-steel.fountain", "first.fountain")
        const second = dropped("testfdx-finaldraft.fdx", "second.fdx")
        verify(EditorTest.dropFiles(area, [photo, first, second]))
        compare(area.droppedFilePath, first)
        compare(area.droppedFileName, "first.fountain")
    }

    function test_emptyDocumentOpensAtOnce() {
        verify(Quelda.document.empty)
        const before = Quelda.document.screenplay
        verify(EditorTest.dropFiles(area, [dropped("brick-and-steel.fountain", "brick.fountain")]))
        compare(area.droppedFilePath, "")
        // No question: the document is replaced straight away.
        tryVerify(() => Quelda.document.screenplay !== before && Quelda.document.screenplay.elementCount > 3, 30000)
        verify(Quelda.document.screenplay.title.length > 0)
    }

    function test_questionThenCancelChangesNothing() {
        const screenplay = ownDocument()
        const path = dropped("brick-and-steel.fountain", "brick.fountain")
        verify(EditorTest.dropFiles(area, [path]))
        const dialog = topDialog()
        compare(dialog.objectName, "dropQuestionDialog")
        compare(dialog.title, "brick.fountain")
        compare(area.droppedFilePath, path)
        compare(area.droppedFileName, "brick.fountain")
        const content = dialog.contentInstance
        compare(Find.child(content, "question").text, "Do you want to open, import or cancel?")
        // The changes are offered for saving first, not thrown away.
        compare(Find.child(content, "unsavedChangesNote").text,
                "NOTE: Unsaved changes in the currently open document will be saved first, or you will be asked whether to save them.")

        Find.child(content, "cancelButton").clicked()
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
        compare(area.droppedFilePath, "")
        compare(area.droppedFileName, "")
        wait(Runtime.stdAnimationDuration * 3)
        compare(Runtime.dialogs.objectCount, 0)
        compare(Quelda.document.screenplay, screenplay)
        compare(screenplay.elementCount, 3)
        verify(Quelda.document.modified)
    }

    // The open document's changes are offered for saving first; a cancelled or failed save
    // opens nothing.
    function test_openImportSettlesTheDocumentFirst_data() {
        return [
            { tag: "never saved, cancel", named: false, answer: "Cancel", opens: false },
            { tag: "never saved, do not save", named: false, answer: "No", opens: true },
            { tag: "saved before, save", named: true, answer: "Yes", opens: true },
            { tag: "saved before, cancel", named: true, answer: "Cancel", opens: false },
            { tag: "saved before, save fails", named: true, answer: "Yes", opens: false, failSave: true }
        ]
    }

    function test_openImportSettlesTheDocumentFirst(data) {
        const screenplay = ownDocument()
        let documentPath = ""
        if (data.named) {
            const documents = EditorTest.freshFolder("documents")
            documentPath = documents + "/mine.quelda"
            Quelda.document.saveAs(documentPath)
            compare(Quelda.document.fileName, documentPath)
            screenplay.elementAt(0).scene.elementAt(0).text = "Mine, changed."
            tryVerify(() => Quelda.document.modified, 30000)
            if (data.failSave)
                verify(EditorTest.replaceWithFile(documents))
        }

        const path = dropped("brick-and-steel.fountain", "brick.fountain")
        verify(EditorTest.dropFiles(area, [path]))
        const question = topDialog()
        Find.child(question.contentInstance, "openButton").clicked()
        // The drop's question closes before the save question opens.
        tryVerify(() => Runtime.dialogs.objectCount === 1 && Runtime.dialogs.objectAt(0) !== question, 30000)
        const box = Runtime.dialogs.objectAt(0)
        compare(box.title, "Save Confirmation")
        box.answer(data.answer)

        if (data.opens) {
            tryVerify(() => Quelda.document.screenplay !== screenplay && Quelda.document.screenplay.elementCount > 3, 30000)
        } else {
            tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
            wait(Runtime.stdAnimationDuration * 4)
            compare(Quelda.document.screenplay, screenplay)
            compare(Quelda.document.fileName, documentPath)
            if (data.failSave)
                verify(testCase.Aggregation.errorReport(Quelda.document).hasError)
        }
    }

    function test_reportOutlivesADrop_data() {
        return [
            { tag: "pdf, dropped while generating", pdf: true, whileGenerating: true },
            { tag: "pdf, dropped once shown", pdf: true, whileGenerating: false },
            { tag: "odt, dropped while generating", pdf: false, whileGenerating: true },
            { tag: "odt, dropped once written", pdf: false, whileGenerating: false }
        ]
    }

    // A file dropped on the editor closes the dialogs to ask its question, also around a
    // report: the report is still shown in its viewer, under the question and after it, or
    // written and told. The question stands on top, also over a viewer that opened after it,
    // and takes the writer's click.
    function test_reportOutlivesADrop(data) {
        ownDocument()
        const path = dropped("brick-and-steel.fountain", "brick.fountain")
        const notices = Notices.keep(Quelda.notifications)
        const dialog = ReportConfigurationDialog.launch("Two Column Report", {}, {})
        tryVerify(() => dialog.opened, 30000)
        const report = dialog.report
        report.format = data.pdf ? AbstractReportGenerator.PdfFormat : AbstractReportGenerator.OpenDocumentFormat
        report.fileName = folder + "/two columns." + (data.pdf ? "pdf" : "odt")
        const target = report.fileName
        const drop = { done: false, taken: false }
        const dropNow = () => {
            if (drop.done)
                return
            drop.done = true
            drop.taken = EditorTest.dropFiles(area, [path])
        }
        if (data.whileGenerating)
            testCase.Aggregation.progressReport(report).progressChanged.connect(dropNow)
        let generate = null
        tryVerify(() => (generate = Find.child(dialog.bottomBarInstance, "generateButton")) !== null, 30000)
        mouseClick(generate)

        if (data.pdf)
            tryVerify(() => openDialog(candidate => candidate.source !== undefined) !== null, 60000)
        else
            tryVerify(() => notices.notices.some(notice => notice.title === "File saved"), 60000)
        compare(drop.done, data.whileGenerating)
        dropNow()
        verify(drop.taken)
        let question = null
        tryVerify(() => (question = openDialog(candidate => candidate.objectName === "dropQuestionDialog")) !== null, 30000)
        mouseClick(Find.child(question.contentInstance, "cancelButton"))
        tryVerify(() => !question.visible, 30000, "the question took the click")
        notices.stop()

        if (data.pdf) {
            const viewer = openDialog(candidate => candidate.source !== undefined)
            verify(viewer !== null)
            verify(File.info(Url.toPath(viewer.source)).exists)
            tryCompare(Runtime.dialogs, "objectCount", 1, 30000)
        } else {
            verify(File.info(target).exists)
            compare(notices.notices.find(notice => notice.title === "File saved").text,
                    "<b>two columns.odt</b> was saved in '<i>" + folder + "</i>'.")
            tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
        }
    }

    // The first dialog shown for which test holds, or null.
    function openDialog(test) {
        for (let i = 0; i < Runtime.dialogs.objectCount; ++i) {
            const dialog = Runtime.dialogs.objectAt(i)
            if (dialog.opened && test(dialog))
                return dialog
        }
        return null
    }
}
