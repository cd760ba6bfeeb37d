import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import QueldaTest

// The launchers that only frame a page or a dialog body: one dialog each, sized by the
// window, with the launch arguments reaching what they configure.
TestCase {
    id: testCase

    name: "ThinLaunchers"
    when: windowShown
    width: 1000
    height: 700
    visible: true

    function initTestCase() {
        // The test window plays the main window.
        testCase.Window.window.AppWindow.closeButtonVisible = true
    }

    function init() {
        TestSupport.signIn("")
        Quelda.document.reset()
        resizeWindow(1000, 700)
    }

    function cleanup() {
        for (let i = Runtime.dialogs.objectCount - 1; i >= 0; --i)
            Runtime.dialogs.objectAt(i).close()
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
        TestSupport.signIn("")
    }

    function resizeWindow(w, h) {
        const window = testCase.Window.window
        window.width = w
        window.height = h
        tryCompare(window, "width", w, 30000)
        tryCompare(window, "height", h, 30000)
    }

    function opened(dialog) {
        verify(dialog)
        tryCompare(dialog, "opened", true, 30000)
        return dialog
    }

    function destroyedSpy(object) {
        return createTemporaryObject(spyComponent, testCase, { target: object.Component, signalName: "destruction" })
    }

    function test_shortcutEditorTakesTheNewLookup() {
        const first = opened(ShortcutEditorDialog.launch("save"))
        compare(first.lookup, "save")
        const second = ShortcutEditorDialog.launch("zoom")
        compare(second, first)
        compare(first.lookup, "zoom")
        compare(first.contentInstance.lookup, "zoom")
        compare(Runtime.dialogs.objectCount, 1)
    }

    function test_shortcutEditorTypesInEnglish() {
        Runtime.language.setActiveCode(QtLocale.Hindi)
        compare(Runtime.language.activeCode, QtLocale.Hindi)
        const dialog = opened(ShortcutEditorDialog.launch())
        compare(Runtime.language.activeCode, QtLocale.English)
        const gone = destroyedSpy(dialog)
        dialog.close()
        gone.wait(30000)
        compare(Runtime.language.activeCode, QtLocale.Hindi)
        Runtime.language.setActiveCode(QtLocale.English)
    }

    function test_sizes_data() {
        return [
            { tag: "index card fields, small window", launcher: StructureIndexCardFieldsDialog, w: 1000, h: 700, size: [920, 620] },
            { tag: "index card fields, large window", launcher: StructureIndexCardFieldsDialog, w: 1920, h: 1080, size: [1050, 750] },
            { tag: "story beats, small window", launcher: StructureStoryBeatsDialog, w: 1000, h: 700, size: [920, 620] },
            { tag: "story beats, large window", launcher: StructureStoryBeatsDialog, w: 1920, h: 1080, size: [1050, 750] },
            { tag: "shortcuts, small window", launcher: ShortcutEditorDialog, w: 1000, h: 700, size: [800, 620] },
            { tag: "shortcuts, large window", launcher: ShortcutEditorDialog, w: 1920, h: 1080, size: [800, 750] },
            { tag: "licence, small window", launcher: ViewLicenseDialog, w: 1000, h: 700, size: [850, 595] },
            { tag: "licence, large window", launcher: ViewLicenseDialog, w: 1920, h: 1080, size: [880, 680] }
        ]
    }

    function test_sizes(data) {
        resizeWindow(data.w, data.h)
        const dialog = opened(data.launcher.launch())
        compare([dialog.width, dialog.height], data.size)
    }

    // Both pages of the structure dialogs come from the page view; a switch builds a new page.
    function test_documentAndDefaultPages_data() {
        return [
            { tag: "index card fields", launcher: StructureIndexCardFieldsDialog, pages: ["documentFields", "defaultFields"] },
            { tag: "story beats", launcher: StructureStoryBeatsDialog, pages: ["documentBeats", "defaultBeats"] }
        ]
    }

    function test_documentAndDefaultPages(data) {
        const dialog = opened(data.launcher.launch())
        const pageView = findChild(dialog.contentInstance, "pageView")
        verify(pageView)
        compare(pageView.pagesArray, ["This Document", "Default Global"])
        compare(pageView.currentIndex, 0)
        tryVerify(() => findChild(pageView, data.pages[0]) !== null, 30000)
        const firstPage = findChild(pageView, data.pages[0])
        compare(findChild(pageView, data.pages[1]), null)

        pageView.currentIndex = 1
        tryVerify(() => findChild(pageView, data.pages[1]) !== null, 30000)
        tryVerify(() => findChild(pageView, data.pages[0]) === null, 30000)
        pageView.currentIndex = 0
        tryVerify(() => findChild(pageView, data.pages[0]) !== null, 30000)
        verify(findChild(pageView, data.pages[0]) !== firstPage)
    }

    function test_licenceText() {
        const dialog = opened(ViewLicenseDialog.launch())
        compare(dialog.title, "License")
        const text = findChild(dialog.contentInstance, "licenseText")
        verify(text)
        verify(text.readOnly)
        compare(text.wrapMode, TextEdit.NoWrap)
        compare(text.font.family, "Courier Prime")
        compare(text.text, Quelda.licenseText())
        // The licence file is packaged with the program; only its absence leaves the text empty.
        if (File.info(":/LICENSE.txt").exists)
            verify(text.text.length > 0)
        compare(ViewLicenseDialog.launch(), dialog)
    }

    function test_pdfViewerTakesItsArguments() {
        const dialog = opened(PdfDialog.launch("Preview", "/tmp/nothing.pdf", "/tmp/out/chosen.odt", 1, false))
        compare([dialog.title, Url.toPath(dialog.source), dialog.saveFilePath, dialog.pagesPerRow, dialog.allowFileSave],
                ["Preview", "/tmp/nothing.pdf", "/tmp/out/chosen.odt", 1, false])
        // One viewer: a further launch retargets the open one.
        compare(PdfDialog.launch("Other", "/tmp/other.pdf", "", 2, true), dialog)
        compare([dialog.title, dialog.pagesPerRow, dialog.allowFileSave], ["Other", 2, true])
        compare(Runtime.dialogs.objectCount, 1)
    }

    function test_oneExportDialogPerFormat() {
        const pdf = opened(ExportConfigurationDialog.launch("Screenplay/PDF"))
        compare(pdf.exporter.format, "Screenplay/PDF")
        compare(ExportConfigurationDialog.launch("Screenplay/PDF"), pdf)
        compare(ExportConfigurationDialog.launch(pdf.exporter), pdf)
        compare(Runtime.dialogs.objectCount, 1)

        const pdfGone = destroyedSpy(pdf)
        const fountain = opened(ExportConfigurationDialog.launch("Screenplay/Fountain"))
        verify(fountain !== pdf)
        compare(fountain.exporter.format, "Screenplay/Fountain")
        pdfGone.wait(30000)
        compare(Runtime.dialogs.objectCount, 1)
    }

    function test_exportOptionsComeBack() {
        const exporter = Quelda.document.createExporter("Screenplay/Fountain")
        exporter.useEmphasis = !exporter.useEmphasis
        const kept = exporter.useEmphasis
        verify(Object.save(exporter))
        exporter.discard()

        const dialog = opened(ExportConfigurationDialog.launch("Screenplay/Fountain"))
        compare(dialog.exporter.useEmphasis, kept)
        dialog.exporter.useEmphasis = !kept
        verify(Object.save(dialog.exporter))
    }

    function test_unusableExportArguments_data() {
        return [
            { tag: "nothing", exporter: undefined, message: "No exporter supplied." },
            { tag: "not an exporter", exporter: 42, message: "No exporter supplied." }
        ]
    }

    function test_unusableExportArguments(data) {
        ignoreWarning(data.message)
        compare(ExportConfigurationDialog.launch(data.exporter), null)
        compare(Runtime.dialogs.objectCount, 0)
    }

    function test_unknownFormatOpensWithoutExporter() {
        const dialog = opened(ExportConfigurationDialog.launch("Screenplay/Nothing"))
        compare(dialog.exporter, null)
    }

    function test_reportAndDialogProperties() {
        const dialog = opened(ReportConfigurationDialog.launch("Character Report",
                                                               { "characterNames": ["ANNA", "BEN"], "includeDialogues": false },
                                                               { "initialPage": "Options" }))
        compare(dialog.report.title, "Character Report")
        compare(dialog.report.getConfigurationValue("characterNames"), ["ANNA", "BEN"])
        compare(dialog.report.getConfigurationValue("includeDialogues"), false)
        compare(dialog.initialPage, "Options")

        // The open dialog is handed back untouched.
        const again = ReportConfigurationDialog.launch("Character Report", { "characterNames": ["CARL"] }, { "initialPage": "Other" })
        compare(again, dialog)
        compare(dialog.report.getConfigurationValue("characterNames"), ["ANNA", "BEN"])
        compare(dialog.initialPage, "Options")
    }

    function test_lockedDocumentRefuses_data() {
        return [
            { tag: "export", launch: () => ExportConfigurationDialog.launch("Screenplay/PDF") },
            { tag: "report", launch: () => ReportConfigurationDialog.launch("Character Report", {}, {}) }
        ]
    }

    function test_lockedDocumentRefuses(data) {
        TestSupport.signIn("owner@example.org")
        Quelda.document.collaborators = ["friend@example.org"]
        TestSupport.signIn("friend@example.org")
        verify(!Quelda.document.canModifyCollaborators)
        compare(data.launch(), false)
        // Only the hub's notice shows.
        tryCompare(Runtime.dialogs, "objectCount", 1, 30000)
        compare(Runtime.dialogs.objectAt(0).title, "Action Prohibited")
    }

    Component {
        id: spyComponent

        SignalSpy { }
    }
}
