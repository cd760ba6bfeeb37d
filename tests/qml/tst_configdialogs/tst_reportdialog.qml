import QtQuick
import QtTest
import Quelda.App
import QueldaTest
import ConfigDialogsTest
import HelpersTest

// The report dialog: one page per field group of the generator, the output target on the
// first page, and generation into a PDF preview or into the chosen file.
ConfigDialogTestCase {
    id: testCase

    name: "ReportConfigurationDialog"

    readonly property var reports: [
        { tag: "character", title: "Character Report", props: { "characterNames": ["BRICK"] } },
        { tag: "character screenplay", title: "Character Screenplay", props: { "characterNames": ["BRICK"] } },
        { tag: "location", title: "Location Report", props: {} },
        { tag: "notebook", title: "Notebook Report", props: {} },
        { tag: "scene character matrix", title: "Scene Character Matrix", props: {} },
        { tag: "scene metadata", title: "Scene Metadata", props: {} },
        { tag: "screenplay subset", title: "Screenplay Subset", props: { "sceneNumbers": [0, 1] } },
        { tag: "statistics", title: "Statistics Report", props: {} },
        { tag: "two column", title: "Two Column Report", props: {} }
    ]

    function reportDialog(title: string, props: var, dialogProps: var): var {
        const dialog = opened(ReportConfigurationDialog.launch(title, props, dialogProps))
        verify(dialog.report)
        named(dialog.contentInstance, "pageView")
        return dialog
    }

    function pageTitles(dialog: var): var {
        const view = findChild(dialog.contentInstance, "pageView")
        const titles = []
        for (let i = 0; i < view.pageCount; ++i)
            titles.push(view.pagesArray[i].name)
        return titles
    }

    function formatButtons(dialog: var): var {
        const row = named(dialog.contentInstance, "formatRow")
        const buttons = []
        for (let i = 0; i < row.children.length; ++i) {
            if (row.children[i].checked !== undefined)
                buttons.push(row.children[i])
        }
        return buttons
    }

    function choose(button: var): void {
        button.toggle()
        button.clicked()
    }

    function test_pagesAreTheGroups_data() {
        return testCase.reports
    }

    function test_pagesAreTheGroups(data) {
        const groups = Quelda.document.createReportGenerator(data.title)
        const names = groups.configuration().groups.map(group => group.name)
        groups.discard()
        compare(names[0], "Basic")

        const last = names[names.length - 1]
        const dialog = reportDialog(data.title, data.props, { "initialPage": last })
        compare(pageTitles(dialog), names)
        const view = findChild(dialog.contentInstance, "pageView")
        compare(view.currentIndex, names.length - 1)
        compare(findChild(view, "pageList").visible, names.length > 1)
        closeDialogs()

        const other = reportDialog(data.title, data.props, { "initialPage": "No Such Page" })
        compare(findChild(other.contentInstance, "pageView").currentIndex, 0)
        // The first page carries the output target and, first of all, the two texts.
        verify(named(other.contentInstance, "fileSelector"))
        const editors = editorsOf(named(other.contentInstance, "pageView"))
        compare(editors.slice(0, 2).map(editor => editor.fieldInfo.name), ["watermark", "comment"])
    }

    function test_pdfOpensThePreviewOnly_data() {
        return testCase.reports
    }

    function test_pdfOpensThePreviewOnly(data) {
        const folder = Helpers.freshFolder("pdfReports")
        const dialog = reportDialog(data.title, data.props, {})
        const report = dialog.report
        // Spreadsheet reports may start on their second format.
        if (report.format !== AbstractReportGenerator.PdfFormat)
            choose(formatButtons(dialog)[0])
        compare(report.format, AbstractReportGenerator.PdfFormat)
        const singlePage = report.singlePageReport
        report.fileName = folder + "/report.pdf"
        const chosen = report.fileName
        compare(named(dialog.bottomBarInstance, "hint").text,
                "Click 'Generate' to see a preview of the PDF. You can save to disk from the preview dialog.")
        mouseClick(named(dialog.bottomBarInstance, "generateButton"))
        const preview = dialogWhere(candidate => candidate.source !== undefined)
        compare(preview.title, data.title)
        tryVerify(() => Runtime.dialogs.objectCount === 1, 60000)
        compare(preview.pagesPerRow, singlePage ? 1 : 2)
        verify(preview.saveFilePath.startsWith(folder + "/"))
        compare(Helpers.filesIn(folder), [])
        verify(ConfigDialogs.pdfPageCount(Url.toPath(preview.source)) > 0)
        verify(Url.toPath(preview.source) !== chosen)
    }

    function test_secondFormatWritesTheChosenFile_data() {
        return [
            { tag: "location", title: "Location Report", suffix: "odt", label: "Open Document Format (.odt)" },
            { tag: "scene metadata", title: "Scene Metadata", suffix: "xlsx", label: "Spreadsheet (.xlsx)" },
            { tag: "scene character matrix", title: "Scene Character Matrix", suffix: "xlsx", label: "Spreadsheet (.xlsx)" }
        ]
    }

    function test_secondFormatWritesTheChosenFile(data) {
        const folder = Helpers.freshFolder("secondFormat")
        const dialog = reportDialog(data.title, {}, {})
        dialog.report.fileName = folder + "/report.pdf"
        const buttons = formatButtons(dialog)
        compare(buttons[1].text, data.label)
        choose(buttons[1])
        compare(dialog.report.format, AbstractReportGenerator.OpenDocumentFormat)
        verify(dialog.report.fileName.endsWith("." + data.suffix))
        compare(named(dialog.bottomBarInstance, "hint").text, "Click 'Generate' to save the report to disk.")
        verify(named(dialog.contentInstance, "nameField").visible)
        const target = dialog.report.fileName
        TestSupport.clearOpenedAddresses()
        mouseClick(named(dialog.bottomBarInstance, "generateButton"))
        tryVerify(() => ConfigDialogs.fileSize(target) > 0, 60000)
        tryVerify(() => Runtime.dialogs.objectCount === 0, 30000)
        tryVerify(() => TestSupport.openedAddresses().some(address => address.endsWith("/secondFormat")), 30000)
        savedNotice(target)
    }

    // A file dropped on the window closes every dialog, also while a report is generated: the
    // report is still written and told, and nothing is left open.
    function test_closingWhileGeneratingStillDelivers() {
        const folder = Helpers.freshFolder("closedWhileGenerating")
        const dialog = reportDialog("Location Report", {}, {})
        dialog.report.fileName = folder + "/report.pdf"
        choose(formatButtons(dialog)[1])
        const target = dialog.report.fileName
        const closing = closeAllWhileWorking(dialog.report)
        mouseClick(named(dialog.bottomBarInstance, "generateButton"))
        tryVerify(() => ConfigDialogs.fileSize(target) > 0, 60000)
        verify(closing.done)
        savedNotice(target)
        tryVerify(() => Runtime.dialogs.objectCount === 0, 30000)
    }

    function test_suggestedNameIsPersonalizedOnlyWhileKept_data() {
        return [
            { tag: "kept", typed: "", personalized: true },
            { tag: "folder changed", typed: "", folder: "elsewhere", personalized: true },
            { tag: "typed", typed: "mine", personalized: false }
        ]
    }

    function test_suggestedNameIsPersonalizedOnlyWhileKept(data) {
        const folder = Helpers.freshFolder("personalized")
        const dialog = reportDialog("Character Report", { "characterNames": ["BRICK"] }, {})
        choose(formatButtons(dialog)[1])
        const suggested = dialog.report.fileName
        verify(suggested !== "")
        const baseName = dialog.fileBaseName(suggested)
        const targetFolder = data.folder ? Helpers.freshFolder(data.folder) : folder
        dialog.report.fileName = targetFolder + "/" + baseName + ".odt"
        if (data.typed !== "") {
            const field = named(dialog.contentInstance, "nameField")
            field.forceActiveFocus()
            field.selectAll()
            typeText(data.typed)
        }
        compare(dialog.shouldPersonalizeFileName(), data.personalized)
        mouseClick(named(dialog.bottomBarInstance, "generateButton"))
        tryVerify(() => Helpers.filesIn(targetFolder).length === 1, 60000)
        const written = Helpers.filesIn(targetFolder)[0]
        if (data.personalized) {
            verify(written !== baseName + ".odt", written)
            verify(written.indexOf("BRICK") >= 0, written)
        } else {
            compare(written, "mine.odt")
        }
    }

    function typeText(text: string): void {
        for (const letter of text)
            keyClick(letter)
    }

    function test_baseNames_data() {
        return [
            { tag: "slashes", path: "/a/b/report.pdf", base: "report" },
            { tag: "backslash last", path: "/a/b\\c/report.v2.odt", base: "report.v2" },
            { tag: "slash last", path: "C:\\a\\b/c/name.pdf", base: "name" },
            { tag: "no separator, no dot", path: "plain", base: "plain" }
        ]
    }

    function test_baseNames(data) {
        const dialog = reportDialog("Location Report", {}, {})
        compare(dialog.fileBaseName(data.path), data.base)
    }

    function test_failureOkClosesBoth() {
        const dialog = reportDialog("Character Report", { "characterNames": [] }, {})
        dialog.report.fileName = Helpers.freshFolder("failing") + "/report.pdf"
        mouseClick(named(dialog.bottomBarInstance, "generateButton"))
        const box = dialogWhere(candidate => candidate.buttons !== undefined)
        compare(box.title, "Character Report")
        compare(box.message, "No character was selected for report generation.")
        verify(dialog.visible)
        box.answer("Ok")
        tryVerify(() => Runtime.dialogs.objectCount === 0, 30000)
        tryVerify(() => Runtime.dialogs.objectCount === 0, 30000)
    }

    function test_closingWithoutGeneratingReleasesTheGenerator() {
        const dialog = reportDialog("Location Report", {}, {})
        const generatorGone = deletionSpy(dialog.report)
        dialog.close()
        generatorGone.wait(30000)
    }

    function test_pagesAreBuiltAnewFromTheGenerator() {
        const dialog = reportDialog("Two Column Report", {}, {})
        const view = named(dialog.contentInstance, "pageView")
        const options = pageTitles(dialog).indexOf("Options")
        view.currentIndex = options
        let box = null
        tryVerify(() => {
            box = editorsOf(view).find(editor => editor.fieldInfo.name === "includeSceneNumbers")
            return box !== undefined && box !== null
        }, 30000)
        const before = dialog.report.includeSceneNumbers
        mouseClick(box)
        compare(dialog.report.includeSceneNumbers, !before)
        view.currentIndex = 0
        tryVerify(() => findChild(view, "fileSelector") !== null, 30000)
        view.currentIndex = options
        tryVerify(() => {
            box = editorsOf(view).find(editor => editor.fieldInfo.name === "includeSceneNumbers")
            return box !== undefined && box !== null
        }, 30000)
        compare(box.checked, !before)
    }

    // A dialog that is closing is not the open dialog: launching the same report again at
    // once shows a new one.
    function test_relaunchWhileClosingShowsANewDialog() {
        const first = reportDialog("Two Column Report", {}, { "initialPage": "Layout" })
        first.close()
        const second = reportDialog("Two Column Report", {}, { "initialPage": "Layout" })
        verify(second !== first)
        compare(second.initialPage, "Layout")
        tryVerify(() => findChild(second.contentInstance, "percentField") !== null, 30000)
    }
}
