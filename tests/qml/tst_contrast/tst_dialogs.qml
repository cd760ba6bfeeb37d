import QtQuick
import QtTest
import Quelda.App
import QueldaTest
import HelpersTest

// Every dialog reads in both schemes: the general ones, the single settings pages, each
// export and report dialog with each of its pages, the PDF view and the home screen.
ContrastTestCase {
    id: testCase

    name: "DialogsContrast"

    function init() {
        testCase.openScreenplay("brick-and-steel.fountain")
    }

    function cleanup() {
        testCase.closeDialogs()
    }

    function character(name: string): var {
        return Quelda.document.structure.findCharacter(name) ?? Quelda.document.structure.addCharacter(name)
    }

    function pdfPath(): string {
        const path = Helpers.freshFolder("contrast-pdf") + "/pages.pdf"
        verify(Helpers.writePdf(path, 2))
        return path
    }

    // The program's file dialog over a folder of a few files, the first of them selected.
    function fileDialog(mode: int): var {
        const folder = Helpers.freshFolder("contrast-files")
        verify(Helpers.writePdf(folder + "/draft one.pdf", 1))
        verify(Helpers.writePhoto(folder + "/location.png", 10, 10, "red"))
        verify(Helpers.freshFolder("contrast-files/notes") !== "")
        const dialog = fileDialogComponent.createObject(testCase, {
            fileMode: mode, currentFolder: Url.fromPath(folder), nameFilters: ["PDF Files (*.pdf)", "Pictures (*.png)"] })
        dialog.open()
        tryVerify(() => dialog.contentInstance !== null, 30000)
        let list = null
        tryVerify(() => (list = findChild(dialog.contentInstance, "fileList")) !== null && list.count > 1, 30000, "the files are listed")
        list.currentIndex = 1
        return dialog
    }

    function test_dialogs_data() {
        const rows = [
            { tag: "about", open: () => AboutDialog.launch() },
            { tag: "backups", open: () => BackupsDialog.launch() },
            { tag: "collaborators", open: () => CollaboratorsDialog.launch() },
            { tag: "community invite", open: () => CommunityInviteDialog.launch() },
            { tag: "hyperlink", open: () => EditHyperlinkDialog.launch("the old harbour", "https://example.org/harbour", () => {}) },
            { tag: "font selection", open: () => FontSelectionDialog.launchWithTitle("Pick a font", () => {}, "") },
            { tag: "quick jump", open: () => JumpToSceneNumberDialog.launch(Runtime.screenplayAdapter) },
            { tag: "language options", open: () => LanguageOptionsDialog.launch() },
            { tag: "legacy data", open: () => LegacyDataMigrationDialog.launch() },
            { tag: "message", open: () => MessageBox.information("Saved", "The screenplay was saved to <b>brick-and-steel.quelda</b>.") },
            { tag: "question", open: () => MessageBox.question("Reset", "Reset every rule?", ["Yes", "No"], () => {}) },
            { tag: "pdf", open: () => PdfDialog.launch("Preview", testCase.pdfPath(), "", 2, true) },
            { tag: "rename character", open: () => RenameCharacterDialog.launch(testCase.character("BRICK")) },
            { tag: "rename location", open: () => RenameLocationDialog.launch("WAREHOUSE") },
            { tag: "group keywords", open: () => {
                const group = createTemporaryObject(sceneGroupComponent, testCase)
                group.addScene(Quelda.document.structure.elementAt(0).scene)
                return SceneGroupKeywordsDialog.launch(group)
            } },
            { tag: "editor options", open: () => ScreenplayEditorOptionsDialog.launch() },
            { tag: "formatting rules", open: () => ScreenplayFormattingRulesDialog.launch() },
            { tag: "page setup", open: () => ScreenplayPageSetupDialog.launch() },
            { tag: "tracks", open: () => ScreenplayTracksDialog.launch() },
            { tag: "selection list", open: () => SelectionListDialog.launch("Pick a place", ["PARK", "BEACH", "BEACH HUT"], () => {}) },
            { tag: "shortcut editor", open: () => ShortcutEditorDialog.launch() },
            { tag: "shortcut input", open: () => ShortcutInputDialog.launch("Ctrl+Shift+K", "<b>Save</b> the document", () => {}) },
            { tag: "splash", open: () => SplashScreen.launch() },
            { tag: "index card fields", open: () => StructureIndexCardFieldsDialog.launch() },
            { tag: "story beats", open: () => StructureStoryBeatsDialog.launch() },
            { tag: "title page", open: () => TitlePageDialog.launch() },
            { tag: "licence", open: () => ViewLicenseDialog.launch() },
            { tag: "wait", ongoing: true,
              open: () => WaitDialog.launch("Generating the report, please wait ...", TestSupport.makeProgressReport(0.4, "Pages laid out")) },
            { tag: "recent files", open: () => EditRecentFilesDialog.launch() },
            { tag: "home screen", open: () => HomeScreen.launch() },
            { tag: "home screen import", open: () => {
                const dialog = HomeScreen.launch("Import")
                tryVerify(() => {
                    const stack = dialog && dialog.contentInstance ? findChild(dialog.contentInstance, "pageStack") : null
                    return stack && !stack.busy && stack.currentItem && stack.currentItem.objectName === "importPage"
                }, 30000, "the import page shows")
                return dialog
            } },
            { tag: "open file", open: () => testCase.fileDialog(QelFileDialog.OpenFile) },
            { tag: "save file", open: () => testCase.fileDialog(QelFileDialog.SaveFile) },
            { tag: "add characters", open: () => AddCharactersDialog.launch() },
            { tag: "add relationship", open: () => {
                // Someone to relate to whom no relationship exists yet, in either scheme.
                testCase.character("ROSA")
                return AddRelationshipDialog.launch(testCase.character("BRICK"))
            } },
            { tag: "relationship name", open: () => {
                const brick = testCase.character("BRICK")
                const steel = testCase.character("STEEL")
                return RelationshipNameEditorDialog.launch(brick.findRelationship(steel) ?? brick.addRelationship("partner of", steel))
            } }
        ]
        for (const format of Quelda.document.supportedExportFormats)
            rows.push({ tag: "export " + format.key, open: () => ExportConfigurationDialog.launch(format.key) })
        for (const report of Quelda.document.supportedReports)
            rows.push({ tag: "report " + report.name, open: () => ReportConfigurationDialog.launch(report.name, {}, {}) })
        return testCase.inBothSchemes(rows)
    }

    // The page views of item, found by what they offer.
    function pageViews(item: Item, found: var): var {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.pagesArray !== undefined && child.pageCount !== undefined && child.currentIndex !== undefined)
                found.push(child)
            else
                pageViews(child, found)
        }
        return found
    }

    function test_dialogs(data) {
        testCase.useScheme(data.mode)
        const dialog = data.open()
        verify(dialog, "the dialog opens")
        tryVerify(() => dialog.opened, 30000)
        const root = testCase.popupItem(dialog)
        const where = data.tag
        let faults = testCase.contrastFaults(root, where, data.ongoing)
        for (const view of pageViews(root, [])) {
            for (let page = 1; page < view.pageCount; ++page) {
                view.currentIndex = page
                faults = faults.concat(testCase.contrastFaults(root, where + " page " + page, data.ongoing))
            }
        }
        testCase.verifyNoFaults(faults)
    }

    // Every dialog lays its texts out apart and whole at the window's size; the scheme changes
    // no size.
    function test_overlap_data() {
        return test_dialogs_data().filter(row => row.mode === "Light")
    }

    function test_overlap(data) {
        testCase.useScheme(data.mode)
        testCase.onScreen(() => {
            const dialog = data.open()
            verify(dialog, "the dialog opens")
            tryVerify(() => dialog.opened, 30000)
            const root = testCase.popupItem(dialog)
            let faults = testCase.overlapFaults(root, data.tag, data.ongoing)
            for (const view of pageViews(root, [])) {
                for (let page = 1; page < view.pageCount; ++page) {
                    view.currentIndex = page
                    faults = faults.concat(testCase.overlapFaults(root, data.tag + " page " + page, data.ongoing))
                }
            }
            testCase.verifyLaidOut(faults)
        })
    }

    // Add Relationship's tick of each row reads at 3:1 on the row, ticked or not: an empty
    // row's tick tells that the row takes a name.
    function test_relationshipTicks_data() {
        return testCase.inBothSchemes([{ tag: "add relationship" }])
    }

    function test_relationshipTicks(data) {
        testCase.useScheme(data.mode)
        // Two to relate to whom no relationship exists yet.
        testCase.character("ROSA")
        testCase.character("MILO")
        const dialog = AddRelationshipDialog.launch(testCase.character("BRICK"))
        tryVerify(() => dialog.opened && dialog.contentInstance !== null, 30000)
        const list = testCase.allNamed(dialog.contentInstance, "relationshipRows", [])[0]
        verify(list, "the list of rows")
        // The rows are listed from the dialog's character: here they come only once it is
        // given again after the dialog has opened.
        if (list.count === 0) {
            const brick = dialog.character
            dialog.character = null
            dialog.character = brick
        }
        let rows = []
        tryVerify(() => list.count >= 2 && (rows = [list.itemAtIndex(0), list.itemAtIndex(1)]).every(row => row !== null),
                  30000, "two rows or more")
        // The first row named, the second left empty.
        testCase.allNamed(rows[0], "relationshipField", [])[0].text = "sister of"
        tryVerify(() => rows[0].checked && !rows[1].checked, 30000)
        verify(TestSupport.waitForFrame(rows[0]), "a frame of the rows")
        for (const row of [rows[0], rows[1]]) {
            const ratio = testCase.iconContrast(testCase.allNamed(row, "relationshipTick", [])[0])
            verify(ratio >= 3, (row.checked ? "ticked" : "empty") + " row's tick reads " + ratio.toFixed(2) + ":1")
        }
    }

    // The items under item that bear name, added to found.
    function allNamed(item: Item, name: string, found: var): var {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.objectName === name)
                found.push(child)
            allNamed(child, name, found)
        }
        return found
    }

    // The shown combo boxes under item.
    function comboBoxes(item: Item, found: var): var {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (!child.visible)
                continue
            if (child.popup !== undefined && child.delegateModel !== undefined && child.highlightedIndex !== undefined)
                found.push(child)
            else
                comboBoxes(child, found)
        }
        return found
    }

    // Each combo box's list open over its dialog, its current row under the pointer.
    function test_comboPopups_data() {
        return testCase.inBothSchemes([
            { tag: "file type", open: () => testCase.fileDialog(QelFileDialog.OpenFile) },
            { tag: "formatting rules", open: () => ScreenplayFormattingRulesDialog.launch() }
        ])
    }

    function test_comboPopups(data) {
        testCase.useScheme(data.mode)
        const dialog = data.open()
        tryVerify(() => dialog.opened, 30000)
        const root = testCase.popupItem(dialog)
        const boxes = comboBoxes(root, [])
        verify(boxes.length > 0, "the dialog has combo boxes")
        let faults = []
        for (const box of boxes) {
            box.popup.open()
            tryVerify(() => box.popup.opened, 30000)
            tryCompare(box, "highlightedIndex", box.currentIndex, 30000)
            faults = faults.concat(testCase.faultsNow(root, data.tag + " " + box.displayText))
            box.popup.close()
            tryVerify(() => !box.popup.visible, 30000)
        }
        testCase.verifyNoFaults(faults)
    }

    Component {
        id: fileDialogComponent

        QelFileDialog {
            onClosed: destroy()
        }
    }

    Component {
        id: sceneGroupComponent

        SceneGroup { }
    }
}
