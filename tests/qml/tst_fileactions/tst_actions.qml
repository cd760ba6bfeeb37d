import QtQuick
import QtTest
import Quelda.App
import QueldaTest

TestCase {
    id: testCase

    readonly property string folder: StandardPaths.writableLocation(StandardPaths.HomeLocation)
    property var templateCounts: []

    function actionNamed(group: var, name: string): var {
        const action = group.find(name)
        verify(action, name)
        return action
    }

    function actionsOf(group: var): var {
        const list = []
        for (let i = 0; i < group.count; ++i)
            list.push(group.at(i))
        return list
    }

    function texts(group: var): var {
        return actionsOf(group).map(action => action.text)
    }

    function switchTab(tab: int): void {
        if (Runtime.mainWindowTab === tab)
            return
        tabSpy.clear()
        Runtime.activateMainWindowTab(tab)
        tabSpy.wait(30000)
    }

    // Saves a fresh document under name with the given title page fields.
    function saveDocument(name: string, title: string, version: string): string {
        Quelda.document.reset()
        Quelda.document.screenplay.title = title
        Quelda.document.screenplay.version = version
        Quelda.document.createNewScene()
        const path = testCase.folder + "/" + name
        Quelda.document.saveAs(path)
        tryCompare(Quelda.document, "fileName", path, 30000)
        // Saves in one turn are listed once: let the listing happen.
        wait(0)
        return path
    }

    name: "FileActions"
    when: windowShown

    function initTestCase() {
        ActionHub.init(testCase)
        // The program's dialogs live in its window; here the test's window stands in.
        for (const singleton of [SaveFileTask, MessageBox, WaitDialog, HomeScreen, BackupsDialog,
                                 CollaboratorsDialog, ExportConfigurationDialog, ReportConfigurationDialog])
            singleton.parent = testCase
    }

    function init() {
        TestSupport.signIn("")
        Quelda.document.reset()
        Runtime.applicationSettings.colorMode = "System"
        Runtime.workspaceSettings.showQueldadTab = false
        switchTab(Runtime.ScreenplayTab)
    }

    function test_declarations_data() {
        const open = Gui.standardShortcut(StandardKey.Open)
        return [
            { tag: "screenplayTab", group: "mainWindowTabs", name: "screenplayTab", text: "Screenplay", shortcut: "Alt+1",
              icon: "qrc:/icons/navigation/screenplay_tab.png" },
            { tag: "structureTab", group: "mainWindowTabs", name: "structureTab", text: "Structure", shortcut: "Alt+2",
              icon: "qrc:/icons/navigation/structure_tab.png" },
            { tag: "notebookTab", group: "mainWindowTabs", name: "notebookTab", text: "Notebook", shortcut: "Alt+3",
              icon: "qrc:/icons/navigation/notebook_tab.png" },
            { tag: "queldadTab", group: "mainWindowTabs", name: "queldadTab", text: "Queldad", shortcut: "Alt+4",
              icon: "qrc:/icons/navigation/queldad_tab.png" },
            { tag: "fileOpen", group: "fileOperations", name: "fileOpen", text: "Home", shortcut: open,
              icon: "qrc:/icons/action/home.png", keywords: ["file", "open"] },
            { tag: "fileNew", group: "fileOperations", name: "fileNew", text: "New File",
              shortcut: Gui.standardShortcut(StandardKey.New), icon: "" },
            { tag: "fileClose", group: "fileOperations", name: "fileClose", text: "Close File",
              shortcut: Gui.standardShortcut(StandardKey.Close), icon: "", allowShortcut: true },
            { tag: "shield", group: "fileOperations", name: "shield", text: "Protect Document", allowShortcut: true,
              icon: "qrc:/icons/file/unprotected.png", keywords: ["protect", "lock", "unlock", "collaborate"] },
            { tag: "vellarynOpen", group: "fileOperations", name: "vellarynOpen", text: "Vellaryn", shortcut: "Ctrl+Shift+O",
              icon: "" },
            { tag: "import", group: "fileOperations", name: "import", text: "Import", allowShortcut: true, icon: "",
              tooltip: "Import from Final Draft, HTML, Plain Text & Fountain file formats." },
            { tag: "backupOpen", group: "fileOperations", name: "backupOpen", text: "Open Backup Copy", allowShortcut: true,
              icon: "qrc:/icons/file/backup_open.png", keywords: ["recover", "restore"] },
            { tag: "revealBackupsFolder", group: "fileOperations", name: "revealBackupsFolder",
              text: "Reveal Backups Folder", allowShortcut: true, icon: "" },
            { tag: "recoveryVault", group: "fileOperations", name: "recoveryVault", text: "Recover", allowShortcut: true,
              icon: "", keywords: ["vault"] },
            { tag: "fileSave", group: "fileOperations", name: "fileSave", text: "Save",
              shortcut: Gui.standardShortcut(StandardKey.Save), icon: "qrc:/icons/content/save.png" },
            { tag: "fileSaveAs", group: "fileOperations", name: "fileSaveAs", text: "Save As", shortcut: "Ctrl+Shift+S",
              icon: "qrc:/icons/content/save_as.png" },
            { tag: "toggleColorTheme", group: "appOptions", name: "toggleColorTheme",
              text: "Toggle Color Theme (Light \u21D4 Dark)",
              shortcut: Gui.shortcut(Qt.MetaModifier + Qt.ShiftModifier + Qt.Key_D),
              icon: "qrc:/icons/action/dark_mode.png" }
        ]
    }

    function test_declarations(data) {
        const action = actionNamed(ActionHub[data.group], data.name)
        compare(action.text, data.text)
        compare("" + action.icon.source, data.icon)
        compare(Object.queryProperty(action, "defaultShortcut"), data.shortcut)
        if (data.shortcut !== undefined)
            compare(Gui.portableShortcut(action.shortcut), data.shortcut)
        compare(Object.queryProperty(action, "allowShortcut"), data.allowShortcut)
        if (data.keywords !== undefined)
            compare(Array.from(action.keywords), data.keywords)
        if (data.tooltip !== undefined)
            compare(action.tooltip, data.tooltip)
    }

    function test_groupOrder() {
        compare(actionsOf(ActionHub.mainWindowTabs).map(action => action.objectName),
                ["screenplayTab", "structureTab", "notebookTab", "queldadTab"])
        compare(actionsOf(ActionHub.fileOperations).map(action => action.objectName),
                ["fileOpen", "fileNew", "fileClose", "shield", "vellarynOpen", "import", "backupOpen",
                 "revealBackupsFolder", "recoveryVault", "fileSave", "fileSaveAs"])
        compare(ActionHub.fileOperations.visibleActions.map(action => action.objectName), ["fileOpen", "fileSave"])
    }

    // The state of the actions that depend on the document, as [visible, enabled].
    function fileActionStates(): var {
        const state = name => {
            const action = actionNamed(ActionHub.fileOperations, name)
            const visible = Object.queryProperty(action, "visible")
            return [visible === undefined ? true : visible, action.enabled]
        }
        return {
            "fileSave": state("fileSave"), "fileSaveAs": state("fileSaveAs"), "backupOpen": state("backupOpen"),
            "revealBackupsFolder": state("revealBackupsFolder"), "shield": state("shield")
        }
    }

    function test_fileActionsFollowTheDocument() {
        // A new document was never saved: Save is offered, Save As only by its shortcut.
        // Nobody is signed in, so nobody could own a protection.
        compare(fileActionStates(), {
            "fileSave": [true, true], "fileSaveAs": [false, true], "backupOpen": [false, false],
            "revealBackupsFolder": [false, false], "shield": [false, false]
        })

        saveDocument("states.quelda", "States", "")
        tryCompare(Quelda.document, "modified", false, 30000)
        TestSupport.signIn("owner@example.org")
        compare(fileActionStates(), {
            "fileSave": [true, false], "fileSaveAs": [true, true], "backupOpen": [false, false],
            "revealBackupsFolder": [false, false], "shield": [false, true]
        })

        Quelda.document.createNewScene()
        verify(Quelda.document.modified)
        compare(fileActionStates().fileSave, [true, true])

        // Saving over the file keeps a backup copy of it.
        Quelda.document.save()
        tryCompare(Quelda.document.backupFilesModel, "count", 1, 30000)
        compare(fileActionStates().backupOpen, [true, true])
        compare(fileActionStates().revealBackupsFolder, [false, true])

    }

    // The first list view below item, depth first, of the given model when one is given.
    function listIn(item: var, model: var): var {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (typeof child.itemAtIndex === "function" && (model === undefined || child.model === model))
                return child
            const found = listIn(child, model)
            if (found)
                return found
        }
        return null
    }

    function test_clickedBackupIsTheOneToOpen() {
        saveDocument("rows.quelda", "Rows", "")
        Quelda.document.createNewScene()
        Quelda.document.save()
        tryCompare(Quelda.document.backupFilesModel, "count", 1, 30000)
        const dialog = BackupsDialog.launch()
        tryCompare(dialog, "opened", true, 30000)
        compare(dialog.currentBackupFilePath, "")
        const list = listIn(dialog.contentInstance)
        tryVerify(() => list.itemAtIndex(0) !== null, 30000)
        waitForItemPolished(list)
        mouseClick(list.itemAtIndex(0))
        compare(dialog.currentIndex, 0)
        compare(list.currentIndex, 0)
        compare(dialog.currentBackupFilePath, list.itemAtIndex(0).filePath)
        verify(dialog.currentBackupFilePath.indexOf("rows Backups") >= 0, dialog.currentBackupFilePath)
        closeDialogs()
    }

    function test_homeScreenRowsSpanTheirList() {
        saveDocument("home.quelda", "Home", "")
        Quelda.document.reset()
        const dialog = HomeScreen.launch()
        tryCompare(dialog, "opened", true, 30000)
        const recent = listIn(dialog.contentInstance, Runtime.recentFiles)
        tryVerify(() => recent.itemAtIndex(0) !== null, 30000)
        verify(recent.width > 0)
        compare(recent.itemAtIndex(0).width, recent.width)
        closeDialogs()
    }

    function test_removedCollaboratorLeavesTheList() {
        TestSupport.signIn("owner@example.org")
        Quelda.document.collaborators = ["owner@example.org", "friend@example.org", "guest@example.org"]
        verify(Quelda.document.canModifyCollaborators)
        const dialog = CollaboratorsDialog.launch()
        tryCompare(dialog, "opened", true, 30000)
        // The primary collaborator is not listed.
        const list = listIn(dialog.contentInstance)
        tryCompare(list, "count", 2, 30000)
        tryVerify(() => list.itemAtIndex(1) !== null, 30000)
        waitForItemPolished(list)
        const rows = [list.itemAtIndex(0), list.itemAtIndex(1)]
        compare(rows.map(row => row.collaboratorEmail).sort(), ["friend@example.org", "guest@example.org"])
        mouseClick(findChild(rows.find(row => row.collaboratorEmail === "friend@example.org"), "remove"))
        compare(Array.from(Quelda.document.collaborators), ["owner@example.org", "guest@example.org"])
        closeDialogs()
    }

    function test_shield_data() {
        return [
            { tag: "unprotected", collaborators: [], text: "Protect Document",
              tooltip: "Protect this document so that you and select collaborators who can view/edit it.",
              icon: "qrc:/icons/file/unprotected.png", signedIn: true, enabled: true },
            { tag: "protected", collaborators: ["friend@example.org"], text: "Add/Remove Collaborators",
              tooltip: "Add/Remove collaborators who can view & edit this document.",
              icon: "qrc:/icons/file/protected.png", signedIn: true, enabled: true },
            // Nobody to name as the owner: the entry says why it cannot be used, and where to mend it.
            { tag: "nobody signed in", collaborators: [], text: "Protect Document",
              tooltip: "Protecting a document needs your e-mail address: give it as \"Your e-mail address\" in Settings > Application > Options.",
              icon: "qrc:/icons/file/unprotected.png", signedIn: false, enabled: false }
        ]
    }

    function test_shield(data) {
        TestSupport.signIn("owner@example.org")
        Quelda.document.collaborators = data.collaborators
        if (!data.signedIn)
            TestSupport.signOut()
        const shield = actionNamed(ActionHub.fileOperations, "shield")
        compare(shield.text, data.text)
        compare(shield.tooltip, data.tooltip)
        compare("" + shield.icon.source, data.icon)
        compare(shield.enabled, data.enabled)
    }

    function test_tabActions() {
        const queldad = actionNamed(ActionHub.mainWindowTabs, "queldadTab")
        const notebook = actionNamed(ActionHub.mainWindowTabs, "notebookTab")
        verify(actionNamed(ActionHub.mainWindowTabs, "screenplayTab").down)
        verify(!notebook.down)
        compare(queldad.visible, false)
        compare(queldad.enabled, false)

        // Alt+4 does nothing while the tab is hidden.
        keyClick(Qt.Key_4, Qt.AltModifier)
        wait(400)
        compare(Runtime.mainWindowTab, Runtime.ScreenplayTab)

        tabSpy.clear()
        keyClick(Qt.Key_3, Qt.AltModifier)
        tabSpy.wait(30000)
        compare(Runtime.mainWindowTab, Runtime.NotebookTab)
        verify(notebook.down)

        Runtime.workspaceSettings.showQueldadTab = true
        verify(queldad.visible)
        verify(queldad.enabled)
        tabSpy.clear()
        keyClick(Qt.Key_4, Qt.AltModifier)
        tabSpy.wait(30000)
        compare(Runtime.mainWindowTab, Runtime.QueldadTab)
        verify(queldad.down)
        verify(!notebook.down)
    }

    function test_recentFiles() {
        Runtime.recentFiles.clear()
        const pilot = saveDocument("pilot.quelda", "Pilot", "Rev B")
        const untitledDraft = saveDocument("untitled-draft.quelda", "", "Rev C")
        const plain = saveDocument("plain.quelda", "Pilot", "")
        // Each save lists its file first.
        tryCompare(ActionHub.recentFileOperations, "count", 3, 30000)
        tryVerify(() => texts(ActionHub.recentFileOperations).join("|") === "Pilot|untitled-draft|Pilot (Rev B)", 30000,
                  texts(ActionHub.recentFileOperations).join("|"))

        const actions = actionsOf(ActionHub.recentFileOperations)
        compare(actions.map(action => action.enabled), [false, true, true])
        compare(actions.map(action => action.tooltip), [plain, untitledDraft, pilot])
        compare(actions.map(action => "" + action.icon.source), Array(3).fill("qrc:/icons/filetype/document.png"))
        compare(actions.map(action => "" + action.icon.color), Array(3).fill("#00000000"))
        compare(actions.map(action => action.visible), [true, true, true])
        compare(actions.map(action => action.objectName), ["", "", ""])

        // Another document open: the entry of the file that was open is enabled again.
        Quelda.document.reset()
        compare(actions.map(action => action.enabled), [true, true, true])
    }

    function test_templatesFollowTheLibraryService() {
        const service = Runtime.libraryService
        tryCompare(service, "busy", false, 30000)
        tryVerify(() => texts(ActionHub.templateOperations).join("|") === "New from Clipboard|Blank Document", 30000)
        const blank = ActionHub.templateOperations.at(1)
        compare(Array.from(blank.keywords), ["new", "close", "file", "document", "screenplay"])
        compare("" + blank.icon.color, "#00000000")
        compare("" + blank.icon.source, "" + service.templates.recordAt(0).poster)
        verify(blank.enabled)

        // While a dialog is open nothing can be opened from the library.
        const dialog = dialogStandIn.createObject(testCase)
        Runtime.dialogs.include(dialog)
        verify(!blank.enabled)
        Runtime.dialogs.exclude(dialog)
        dialog.destroy()
        verify(blank.enabled)

        // While the service is busy only the clipboard action is left; the generated actions
        // come back once, after the service has been idle for a while.
        testCase.templateCounts = []
        service.openTemplateAt(0)
        verify(service.busy)
        tryCompare(ActionHub.templateOperations, "count", 1, 30000)
        compare(texts(ActionHub.templateOperations), ["New from Clipboard"])
        compare(texts(ActionHub.vellarynOperations), [])
        tryCompare(service, "busy", false, 30000)
        tryCompare(ActionHub.templateOperations, "count", 2, 30000)
        // Counted afresh on every change; only a change of the count matters here.
        const counts = [2].concat(testCase.templateCounts).filter((count, i, all) => i === 0 || count !== all[i - 1])
        compare(counts, [2, 1, 2])
    }

    function test_newFromClipboard() {
        const action = ActionHub.templateOperations.at(0)
        compare(action.text, "New from Clipboard")
        compare(action.tooltip, "Create a new screenplay by interpreting text on the clipboard as fountain file.")
        compare("" + action.icon.source, "qrc:/icons/filetype/document.png")
        Clipboard.set("")
        tryCompare(action, "enabled", false, 30000)
        Clipboard.set("INT. KITCHEN - NIGHT\n\nA kettle whistles.\n\nMARY\nTea?\n")
        tryCompare(action, "enabled", true, 30000)

        action.trigger()
        tryVerify(() => Quelda.document.screenplay.elementCount > 0, 30000)
        compare(Quelda.document.fileName, "")
    }

    function test_exportActions() {
        const expected = [
            ["exportFinalDraftExporter", "Final Draft", "qrc:/icons/exporter/final_draft.png", ""],
            ["exportFountainExporter", "Fountain", "qrc:/icons/exporter/fountain.png", ""],
            ["exportHtmlExporter", "HTML", "qrc:/icons/exporter/html.png", ""],
            ["exportOdtExporter", "Open Document Format", "qrc:/icons/exporter/odt.png", ""],
            ["exportOsfExporter", "Open Screenplay Format", "qrc:/icons/exporter/osf.png", ""],
            ["exportPdfExporter", "PDF", "qrc:/icons/exporter/pdf.png", "print"],
            ["exportTextExporter", "Text File", "qrc:/icons/exporter/text.png", ""]
        ]
        const actions = actionsOf(ActionHub.exportOptions)
        compare(actions.map(action => [action.objectName, action.text, "" + action.icon.source, "" + action.keywords]),
                expected)
        const print = Gui.standardShortcut(StandardKey.Print)
        compare(actions.map(action => action.defaultShortcut),
                expected.map(row => row[0] === "exportPdfExporter" ? print : ""))
        verify(actions.every(action => action.allowShortcut && action.enabled && action.tooltip !== ""))
    }

    // One action per report the document offers, in the order of their titles.
    function test_reportActions() {
        const reports = Array.from(Quelda.document.supportedReports)
        verify(reports.length >= 7)
        const actions = actionsOf(ActionHub.reportOptions)
        compare(actions.map(action => action.objectName), reports.map(report => "report" + report.className))
        compare(actions.map(action => action.text), reports.map(report => report.name))
        compare(actions.map(action => "" + action.icon.source), reports.map(report => "qrc" + report.icon))
        compare(actions.map(action => action.tooltip), reports.map(report => report.description))
        const titles = actions.map(action => action.text)
        compare(titles, titles.slice().sort())
        for (const name of ["Character Report", "Character Screenplay", "Location Report", "Scene Character Matrix",
                            "Scene Metadata", "Screenplay Subset", "Statistics Report"])
            verify(titles.indexOf(name) >= 0, name)
        const twoColumn = ActionHub.reportOptions.find("reportTwoColumnReport")
        if (twoColumn)
            compare(twoColumn.keywords, "audio video format,av format,left right format")
        verify(actions.every(action => action.allowShortcut && action.enabled
                             && Gui.portableShortcut(action.shortcut) === ""))
    }

    function openDialogTitles(): var {
        return Array.from(Runtime.dialogs.objects).map(dialog => dialog.title)
    }

    function closeDialogs(): void {
        for (const dialog of Array.from(Runtime.dialogs.objects))
            dialog.close()
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
    }

    // An export action opens its configuration dialog once, however often it is triggered.
    function test_exportActionOpensOneDialog() {
        closeDialogs()
        const pdf = actionNamed(ActionHub.exportOptions, "exportPdfExporter")
        pdf.trigger()
        tryCompare(Runtime.dialogs, "objectCount", 1, 30000)
        compare(openDialogTitles(), ["Export to PDF"])
        pdf.trigger()
        wait(0)
        compare(Runtime.dialogs.objectCount, 1)

        actionNamed(ActionHub.exportOptions, "exportFountainExporter").trigger()
        tryCompare(Runtime.dialogs, "objectCount", 1, 30000)
        tryVerify(() => openDialogTitles().join() === "Export to Fountain", 30000, openDialogTitles().join())
        closeDialogs()

        actionNamed(ActionHub.reportOptions, "reportLocationReport").trigger()
        tryCompare(Runtime.dialogs, "objectCount", 1, 30000)
        compare(openDialogTitles(), ["Location Report"])
        closeDialogs()
    }

    // Only the collaborator who locked the document exports or reports.
    function test_lockedDocumentProhibitsExportAndReports_data() {
        return [
            { tag: "export", group: "exportOptions", name: "exportPdfExporter", operation: "Exporting to another format" },
            { tag: "report", group: "reportOptions", name: "reportLocationReport", operation: "Report generation" }
        ]
    }

    function test_lockedDocumentProhibitsExportAndReports(data) {
        closeDialogs()
        TestSupport.signIn("owner@example.org")
        Quelda.document.collaborators = ["friend@example.org"]
        TestSupport.signIn("friend@example.org")
        verify(!Quelda.document.canModifyCollaborators)
        actionNamed(ActionHub[data.group], data.name).trigger()
        tryCompare(Runtime.dialogs, "objectCount", 1, 30000)
        compare(openDialogTitles(), ["Action Prohibited"])
        const box = Runtime.dialogs.objects[0]
        verify(box.message.indexOf("owner@example.org") >= 0, box.message)
        verify(box.message.indexOf(data.operation + " can only be done by them.") >= 0, box.message)
        closeDialogs()
    }

    function test_toggleColorTheme_data() {
        return [
            { tag: "dark", mode: "Dark", dark: true, icon: "qrc:/icons/action/light_mode.png", stored: "Light" },
            { tag: "light", mode: "Light", dark: false, icon: "qrc:/icons/action/dark_mode.png", stored: "Dark" },
            { tag: "system", mode: "System", dark: false, icon: "qrc:/icons/action/dark_mode.png", stored: "Dark" }
        ]
    }

    function test_toggleColorTheme(data) {
        const action = actionNamed(ActionHub.appOptions, "toggleColorTheme")
        compare(action.visible, false)
        compare(action.nativeVisible, true)
        Runtime.applicationSettings.colorMode = data.mode
        tryCompare(action, "isDarkMode", data.dark, 30000)
        compare("" + action.icon.source, data.icon)
        action.trigger()
        compare(Runtime.applicationSettings.colorMode, data.stored)
        tryCompare(action, "isDarkMode", !data.dark, 30000)
    }

    SignalSpy {
        id: tabSpy

        target: Runtime
        signalName: "finishedTabSwitch"
    }

    Connections {
        target: ActionHub.templateOperations

        function onCountChanged() {
            testCase.templateCounts.push(ActionHub.templateOperations.count)
        }
    }

    Component {
        id: dialogStandIn

        QtObject { }
    }
}
