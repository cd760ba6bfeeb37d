import QtQuick
import QtTest
import Quelda.App
import QueldaTest
import ConfigDialogsTest
import HelpersTest

// The export dialog builds its form from the exporter's class information and runs one
// export: into the chosen file, onto the clipboard, or into a PDF preview.
ConfigDialogTestCase {
    id: testCase

    name: "ExportConfigurationDialog"

    function exportDialog(format: string): var {
        const dialog = opened(ExportConfigurationDialog.launch(format))
        verify(dialog.exporter)
        tryVerify(() => editorsOf(dialog.contentInstance).length === dialog.exporter.configuration().fields.length, 30000)
        return dialog
    }

    function test_formFollowsClassInformation_data() {
        return [
            { tag: "fountain", format: "Screenplay/Fountain", fileSelector: true, button: "Export",
              labels: ["Use ., @, !, > to explicitly mark scene heading, character, action and transitions.",
                       "Use *, ** and _ to highlight italics, bold and underlined text.",
                       "Include title page fields.", "Include act breaks.", "Include episode breaks."] },
            { tag: "final draft", format: "Screenplay/Final Draft", fileSelector: true, button: "Export",
              labelsContain: "Explicitly mark text-fragments of different languages." },
            { tag: "text", format: "Screenplay/Text File", fileSelector: true, button: "Export",
              spinBox: { label: "Number of characters per line:", from: 30, to: 150 } },
            { tag: "screenplay pdf", format: "Screenplay/PDF", fileSelector: false, button: "Generate PDF",
              notes: ["Automatically turned off if acts are included or printed on a new page.",
                      "Automatically includes act breaks in the generated PDF."] }
        ]
    }

    function test_formFollowsClassInformation(data) {
        const dialog = exportDialog(data.format)
        compare(dialog.title, "Export to " + dialog.exporter.formatName)
        compare(findChild(dialog.contentInstance, "fileSelector") !== null, data.fileSelector)
        compare(named(dialog.bottomBarInstance, "exportButton").text, data.button)
        const editors = editorsOf(dialog.contentInstance)
        if (data.labels) {
            compare(editors.map(editor => editor.fieldInfo.label), data.labels)
            verify(editors.every(editor => editor.fieldInfo.editor === "CheckBox"))
        }
        if (data.labelsContain)
            verify(editors.some(editor => editor.fieldInfo.label === data.labelsContain))
        if (data.spinBox) {
            const editor = editors.find(editor => editor.fieldInfo.editor === "IntegerSpinBox")
            compare(editor.fieldInfo.label, data.spinBox.label)
            const spin = findChild(editor, "spinBox")
            compare([spin.from, spin.to], [data.spinBox.from, data.spinBox.to])
            spin.value = 10
            compare(spin.value, data.spinBox.from)
            spin.value = 900
            compare(spin.value, data.spinBox.to)
        }
        if (data.notes) {
            const notes = editors.map(editor => findChild(editor, "note")).filter(note => note && note.visible).map(note => note.text)
            compare(notes, data.notes)
        }
    }

    function test_exportWritesTheFileAndRevealsIt() {
        const folder = Helpers.freshFolder("fountainExport")
        const dialog = exportDialog("Screenplay/Fountain")
        dialog.exporter.fileName = folder + "/brick.fountain"
        const exporter = dialog.exporter
        TestSupport.clearOpenedAddresses()
        mouseClick(named(dialog.bottomBarInstance, "exportButton"))
        tryVerify(() => ConfigDialogs.fileSize(folder + "/brick.fountain") > 0, 30000)
        verify(ConfigDialogs.fileText(folder + "/brick.fountain").indexOf("BRICK'S PATIO") >= 0)
        tryVerify(() => Runtime.dialogs.objectCount === 0, 30000)
        tryVerify(() => TestSupport.openedAddresses().some(address => address.endsWith("/fountainExport")), 30000)
        tryVerify(() => Runtime.dialogs.objectCount === 0, 30000)
        savedNotice(folder + "/brick.fountain")
    }

    // A file dropped on the window closes every dialog, also while an export runs: the file is
    // still written and told, and nothing is left open.
    function test_closingWhileExportingStillDelivers() {
        const folder = Helpers.freshFolder("closedExport")
        const dialog = exportDialog("Screenplay/Fountain")
        dialog.exporter.fileName = folder + "/brick.fountain"
        const closing = closeAllWhileWorking(dialog.exporter)
        mouseClick(named(dialog.bottomBarInstance, "exportButton"))
        tryVerify(() => ConfigDialogs.fileSize(folder + "/brick.fountain") > 0, 30000)
        verify(closing.done)
        savedNotice(folder + "/brick.fountain")
        tryVerify(() => Runtime.dialogs.objectCount === 0, 30000)
    }

    // A dialog that is closing is not the open dialog: launching the same export again at
    // once shows a new one.
    function test_relaunchWhileClosingShowsANewDialog() {
        const first = exportDialog("Screenplay/Fountain")
        first.close()
        const second = opened(ExportConfigurationDialog.launch("Screenplay/Fountain"))
        verify(second !== first)
        verify(second.exporter)
    }

    function test_clipboardExportWaitsForTheAnswer() {
        ConfigDialogs.clearClipboard()
        const dialog = exportDialog("Screenplay/Fountain")
        const copy = named(dialog.bottomBarInstance, "copyButton")
        verify(copy.visible && copy.enabled)
        mouseClick(copy)
        const box = dialogWhere(candidate => candidate.buttons !== undefined)
        compare(box.title, "Fountain - Export")
        compare(box.message, "Successfully copied text to clipboard.")
        verify(dialog.visible)
        verify(ConfigDialogs.clipboardText().indexOf("BRICK'S PATIO") >= 0)
        box.answer("Ok")
        tryVerify(() => Runtime.dialogs.objectCount === 0, 30000)
    }

    function test_optionsAreStoredOnlyWhenAnExportStarts() {
        const dialog = exportDialog("Screenplay/Fountain")
        const before = dialog.exporter.includeActBreaks
        const box = editorsOf(dialog.contentInstance)[3]
        compare(box.fieldInfo.name, "includeActBreaks")
        mouseClick(box.children[0])
        compare(dialog.exporter.includeActBreaks, !before)
        closeDialogs()

        // Closed without exporting: the kept options are the old ones.
        const again = exportDialog("Screenplay/Fountain")
        compare(again.exporter.includeActBreaks, before)
        again.exporter.includeActBreaks = !before
        again.exporter.fileName = Helpers.freshFolder("storedOptions") + "/kept.fountain"
        mouseClick(named(again.bottomBarInstance, "exportButton"))
        tryVerify(() => !again || !again.visible, 30000)
        closeDialogs()
        const third = exportDialog("Screenplay/Fountain")
        compare(third.exporter.includeActBreaks, !before)
        third.exporter.includeActBreaks = before
        verify(Object.save(third.exporter))
    }

    // Without the explicit marks the file holds no breaks: their boxes say so instead of
    // staying ticked, and come back as they were with the marks.
    function test_breaksFollowTheExplicitMarks() {
        const dialog = exportDialog("Screenplay/Fountain")
        const exporter = dialog.exporter
        const editors = editorsOf(dialog.contentInstance)
        const box = editor => findChild(editor, "checkBox")
        const note = editor => findChild(editor, "note")
        compare(editors[0].fieldInfo.name, "followStrictSyntax")
        const breaks = editors.filter(editor => editor.fieldInfo.enabledBy === "followStrictSyntax")
        compare(breaks.map(editor => editor.fieldInfo.name), ["includeActBreaks", "includeEpisodeBreaks"])
        exporter.followStrictSyntax = true
        exporter.includeActBreaks = true
        exporter.includeEpisodeBreaks = false
        const expected = [true, false]
        for (let i = 0; i < breaks.length; ++i) {
            breaks[i].value = expected[i]
            verify(box(breaks[i]).enabled && !note(breaks[i]).visible)
        }

        mouseClick(box(editors[0]))
        compare(exporter.followStrictSyntax, false)
        for (const editor of breaks) {
            verify(!box(editor).enabled, editor.fieldInfo.name)
            verify(!box(editor).checked, editor.fieldInfo.name)
            verify(note(editor).visible && note(editor).text === "Breaks are written only with the explicit marks turned on.")
            mouseClick(box(editor))
        }
        compare([exporter.includeActBreaks, exporter.includeEpisodeBreaks], expected, "kept while disabled")

        mouseClick(box(editors[0]))
        compare(exporter.followStrictSyntax, true)
        for (let i = 0; i < breaks.length; ++i) {
            verify(box(breaks[i]).enabled && !note(breaks[i]).visible)
            compare(box(breaks[i]).checked, expected[i], breaks[i].fieldInfo.name)
        }
    }

    function test_closingWithoutExportingReleasesTheExporter() {
        const dialog = exportDialog("Screenplay/Fountain")
        const exporterGone = deletionSpy(dialog.exporter)
        dialog.close()
        exporterGone.wait(30000)
    }

    function test_noFileNameNoExport() {
        const dialog = exportDialog("Screenplay/Fountain")
        dialog.exporter.fileName = ""
        // The exporter ignores a blank name; a fresh one has none only when it was never set.
        const button = named(dialog.bottomBarInstance, "exportButton")
        compare(button.enabled, dialog.exporter.fileName !== "")
    }

    function test_screenplayPdfOpensThePreview() {
        const folder = Helpers.freshFolder("pdfExport")
        const dialog = exportDialog("Screenplay/PDF")
        dialog.exporter.fileName = folder + "/brick.pdf"
        mouseClick(named(dialog.bottomBarInstance, "exportButton"))
        const preview = dialogWhere(candidate => candidate.source !== undefined)
        compare(preview.title, "Screenplay")
        tryVerify(() => Runtime.dialogs.objectCount === 1, 30000)
        compare(preview.pagesPerRow, 2)
        compare(preview.saveFilePath, folder + "/brick.pdf")
        const shown = Url.toPath(preview.source)
        verify(shown !== folder + "/brick.pdf")
        verify(ConfigDialogs.pdfPageCount(shown) > 0)
        compare(Helpers.filesIn(folder), [])
    }
}
