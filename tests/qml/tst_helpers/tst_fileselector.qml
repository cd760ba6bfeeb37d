import QtQuick
import QtTest
import "finding.js" as Find
import Quelda.App
import HelpersTest

TestCase {
    id: testCase

    name: "FileSelector"
    when: windowShown
    visible: true
    width: 600
    height: 400

    readonly property var pdfRecord: ({ label: "PDF", suffix: "pdf", value: AbstractReportGenerator.PdfFormat, enabled: true })
    readonly property var odtRecord: ({ label: "Open Document", suffix: "odt", value: AbstractReportGenerator.OpenDocumentFormat, enabled: true })

    Component {
        id: selectorComponent

        FileSelector {
            width: 500
        }
    }


    function radioButtons(selector) {
        const children = Find.child(selector, "formatRow").children
        const buttons = []
        for (let i = 0; i < children.length; i++) {
            if (children[i].checked !== undefined)
                buttons.push(children[i])
        }
        return buttons
    }

    function test_hiddenWithoutSelection() {
        const selector = createTemporaryObject(selectorComponent, testCase, { absoluteFilePath: "/tmp/out/report.odt",
                                                                             allowedExtensions: [pdfRecord, odtRecord] })
        verify(!Find.child(selector, "heading").visible)
        verify(!Find.child(selector, "nameField").visible)
        verify(Find.child(selector, "formatRow").visible)
        verify(radioButtons(selector).every(button => !button.checked))
    }

    function test_formatChoiceChangesSuffix() {
        const selector = createTemporaryObject(selectorComponent, testCase, { absoluteFilePath: "/tmp/out/report.pdf",
                                                                             allowedExtensions: [pdfRecord, odtRecord],
                                                                             selectedExtension: pdfRecord })
        verify(!Find.child(selector, "heading").visible)
        verify(!Find.child(selector, "nameField").visible)
        const buttons = radioButtons(selector)
        compare(buttons.length, 2)
        compare(buttons[0].text, "PDF (.pdf)")
        verify(buttons[0].checked)
        // As a click does: the button turns itself on, then reports the click. Not by mouse:
        // the row it stands in may still be laying itself out.
        buttons[1].toggle()
        buttons[1].clicked()
        compare(selector.absoluteFilePath, "/tmp/out/report.odt")
        compare(selector.selectedExtension.value, AbstractReportGenerator.OpenDocumentFormat)
        verify(Find.child(selector, "heading").visible)
        verify(Find.child(selector, "nameField").visible)
        verify(buttons[1].checked)
        verify(!buttons[0].checked)

        // Chosen from outside: the button follows, the suffix does not.
        selector.selectedExtension = pdfRecord
        verify(buttons[0].checked)
        compare(selector.absoluteFilePath, "/tmp/out/report.odt")
    }

    function test_singleExtensionAndDisabledFormat() {
        const unsupported = { label: "Open Document", suffix: "odt", value: 1, enabled: false }
        const selector = createTemporaryObject(selectorComponent, testCase, { allowedExtensions: [pdfRecord, unsupported] })
        verify(!radioButtons(selector)[1].enabled)
        selector.allowedExtensions = [{ label: "Fountain", suffix: "fountain", value: -1, enabled: true }]
        verify(!Find.child(selector, "formatRow").visible)
    }

    function test_nameEdits() {
        const selector = createTemporaryObject(selectorComponent, testCase, { absoluteFilePath: "/tmp/out/draft.fountain",
                                                                             selectedExtension: { label: "Fountain", suffix: "fountain", value: -1 } })
        const field = Find.child(selector, "nameField")
        compare(field.text, "draft")
        field.forceActiveFocus()
        field.selectAll()
        keyClick(Qt.Key_Delete)
        compare(selector.absoluteFilePath, "/tmp/out/draft.fountain")
        for (const character of "final")
            keyClick(character)
        compare(selector.absoluteFilePath, "/tmp/out/final.fountain")
    }

    function test_folderChoice() {
        const selector = createTemporaryObject(selectorComponent, testCase, { absoluteFilePath: "/tmp/nowhere/draft.fountain",
                                                                             selectedExtension: { label: "Fountain", suffix: "fountain", value: -1 } })
        const dialog = Find.member(selector, "folderDialog")
        // A target that does not exist yet starts the dialog in the download folder.
        compare(Url.toPath(dialog.currentFolder), StandardPaths.writableLocation(StandardPaths.DownloadLocation))

        const folder = Helpers.freshFolder("exports")
        const spy = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: \"newFolderSelected\" }", testCase)
        spy.target = selector
        // A dialog that never opened keeps no selection: the folder it shows is the choice.
        dialog.currentFolder = Url.fromPath(folder)
        dialog.accepted()
        compare(selector.absoluteFilePath, folder + "/draft.fountain")
        compare(spy.count, 1)
        dialog.accepted()
        compare(spy.count, 2)
    }
}
