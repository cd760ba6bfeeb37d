pragma Singleton
pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Quelda.App

// Every user command of the program, declared once, in named groups. Menus, tool bars, the
// command center and the shortcut editor are built from the groups; views serve commands
// they can carry out through action handlers. The groups are created in the order below,
// which is also the order in which shortcut conflicts are looked up.
Item {
    id: root

    visible: false

    readonly property var binder: _private.binder

    readonly property ActionManager mainWindowTabs: ActionManager {
        objectName: "mainWindowTabs"
        title: "Quelda Window Tabs"

        Action {
            readonly property string defaultShortcut: "Alt+1"
            readonly property bool down: Runtime.mainWindowTab === Runtime.ScreenplayTab

            objectName: "screenplayTab"
            text: "Screenplay"
            shortcut: defaultShortcut
            icon.source: "qrc:/icons/navigation/screenplay_tab.png"

            onTriggered: Runtime.activateMainWindowTab(Runtime.ScreenplayTab)
        }

        Action {
            readonly property string defaultShortcut: "Alt+2"
            readonly property bool down: Runtime.mainWindowTab === Runtime.StructureTab

            objectName: "structureTab"
            text: "Structure"
            shortcut: defaultShortcut
            icon.source: "qrc:/icons/navigation/structure_tab.png"

            onTriggered: Runtime.activateMainWindowTab(Runtime.StructureTab)
        }

        Action {
            readonly property string defaultShortcut: "Alt+3"
            readonly property bool down: Runtime.mainWindowTab === Runtime.NotebookTab

            objectName: "notebookTab"
            text: "Notebook"
            shortcut: defaultShortcut
            icon.source: "qrc:/icons/navigation/notebook_tab.png"

            onTriggered: Runtime.activateMainWindowTab(Runtime.NotebookTab)
        }

        Action {
            readonly property string defaultShortcut: "Alt+4"
            readonly property bool down: Runtime.mainWindowTab === Runtime.QueldadTab
            property bool visible: Runtime.workspaceSettings.showQueldadTab

            objectName: "queldadTab"
            text: "Queldad"
            shortcut: defaultShortcut
            icon.source: "qrc:/icons/navigation/queldad_tab.png"
            enabled: visible

            onTriggered: Runtime.activateMainWindowTab(Runtime.QueldadTab)
        }
    }

    readonly property ActionManager fileOperations: ActionManager {
        objectName: "fileOperations"
        title: "File"

        Action {
            readonly property string defaultShortcut: Gui.standardShortcut(StandardKey.Open)
            readonly property bool visible: true
            property var keywords: ["file", "open"]

            objectName: "fileOpen"
            text: "Home"
            shortcut: defaultShortcut
            icon.source: "qrc:/icons/action/home.png"

            onTriggered: HomeScreen.launch()
        }

        Action {
            readonly property string defaultShortcut: Gui.standardShortcut(StandardKey.New)
            readonly property bool visible: false

            objectName: "fileNew"
            text: "New File"
            shortcut: defaultShortcut

            onTriggered: HomeScreen.launch()
        }

        Action {
            readonly property string defaultShortcut: Gui.standardShortcut(StandardKey.Close)
            readonly property bool allowShortcut: true
            readonly property bool visible: false

            objectName: "fileClose"
            text: "Close File"
            shortcut: defaultShortcut

            onTriggered: SaveFileTask.save(() => OpenFromLibraryTask.openTemplateAt(Runtime.libraryService, 0))
        }

        Action {
            readonly property bool allowShortcut: true
            readonly property bool visible: false
            readonly property var keywords: ["protect", "lock", "unlock", "collaborate"]
            readonly property int shieldState: Quelda.document.readOnly ? 0 : (Quelda.document.hasCollaborators ? 1 : 2)
            readonly property string tooltip: ["Cannot lock/unlock for editing on this computer.",
                                               "Add/Remove collaborators who can view & edit this document.",
                                               "Protect this document so that you and select collaborators who can view/edit it."][shieldState]

            objectName: "shield"
            text: ["Lock/Unlock", "Add/Remove Collaborators", "Protect Document"][shieldState]
            icon.source: ["qrc:/icons/action/lock_outline.png", "qrc:/icons/file/protected.png",
                          "qrc:/icons/file/unprotected.png"][shieldState]
            enabled: !Quelda.document.readOnly

            onTriggered: CollaboratorsDialog.launch()
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+Shift+O"
            readonly property bool visible: false

            objectName: "vellarynOpen"
            text: "Vellaryn"
            shortcut: defaultShortcut

            onTriggered: HomeScreen.launch(text)
        }

        Action {
            readonly property bool allowShortcut: true
            readonly property bool visible: false
            readonly property string tooltip: "Import from Final Draft, HTML, Plain Text & Fountain file formats."

            objectName: "import"
            text: "Import"

            onTriggered: HomeScreen.launch("Import")
        }

        Action {
            readonly property bool allowShortcut: true
            property bool visible: Quelda.document.backupFilesModel.count > 0
            readonly property var keywords: ["recover", "restore"]

            objectName: "backupOpen"
            text: "Open Backup Copy"
            icon.source: "qrc:/icons/file/backup_open.png"
            enabled: visible

            onTriggered: BackupsDialog.launch()
        }

        Action {
            readonly property bool allowShortcut: true
            readonly property bool visible: false

            objectName: "revealBackupsFolder"
            text: "Reveal Backups Folder"
            enabled: Quelda.document.backupFilesModel.count > 0

            onTriggered: File.revealOnDesktop(Quelda.document.backupFilesModel.backupsFolder)
        }

        Action {
            readonly property bool allowShortcut: true
            readonly property bool visible: false
            readonly property var keywords: ["vault"]

            objectName: "recoveryVault"
            text: "Recover"

            onTriggered: HomeScreen.launch("Recover")
        }

        Action {
            readonly property string defaultShortcut: Gui.standardShortcut(StandardKey.Save)
            readonly property bool visible: true

            objectName: "fileSave"
            text: "Save"
            shortcut: defaultShortcut
            icon.source: "qrc:/icons/content/save.png"
            enabled: (Quelda.document.modified || Quelda.document.fileName === "") && !Quelda.document.readOnly

            onTriggered: {
                if (Quelda.document.fileName === "")
                    SaveFileTask.saveAs()
                else
                    SaveFileTask.saveSilently()
            }
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+Shift+S"
            property bool visible: Quelda.document.fileName !== "" || Quelda.document.readOnly

            objectName: "fileSaveAs"
            text: "Save As"
            shortcut: defaultShortcut
            icon.source: "qrc:/icons/content/save_as.png"

            onTriggered: SaveFileTask.saveAs()
        }
    }

    readonly property ActionManager recentFileOperations: ActionManager {
        objectName: "recentFileOperations"
        title: "Open Recent"
    }

    Instantiator {
        model: Runtime.recentFiles

        delegate: Action {
            id: recentFileAction

            required property int index
            // Read through the model so that the entry follows its file's details as they load.
            required property var model
            readonly property var fileInfo: recentFileAction.model.fileInfo
            readonly property bool visible: true
            readonly property var keywords: [recentFileAction.fileInfo.subtitle, recentFileAction.fileInfo.author,
                                             recentFileAction.fileInfo.logline]
            readonly property string tooltip: recentFileAction.fileInfo.filePath
            // The group keeps the model's order, whichever row an action was made for first.
            property int sortOrder: recentFileAction.model.index

            ActionManager.target: root.recentFileOperations
            ImageIcon.image: recentFileAction.fileInfo.hasCoverPage ? recentFileAction.fileInfo.coverPageImage : Gui.emptyQImage

            text: {
                const info = recentFileAction.fileInfo
                if (info.title === "")
                    return info.baseFileName
                return info.version === "" ? info.title : info.title + " (" + info.version + ")"
            }
            enabled: Quelda.document.fileName !== recentFileAction.fileInfo.filePath
            icon.color: "transparent"
            icon.source: recentFileAction.fileInfo.hasCoverPage ? recentFileAction.ImageIcon.url
                                                                : "qrc:/icons/filetype/document.png"

            onTriggered: {
                const filePath = recentFileAction.fileInfo.filePath
                SaveFileTask.save(() => OpenFileTask.open(filePath))
            }
        }
    }

    readonly property ActionManager templateOperations: ActionManager {
        objectName: "templateOperations"
        title: "Templates"

        Action {
            readonly property bool visible: true
            readonly property string tooltip: "Create a new screenplay by interpreting text on the clipboard as fountain file."

            text: "New from Clipboard"
            icon.source: "qrc:/icons/filetype/document.png"
            enabled: Quelda.document.canImportFromClipboard

            onTriggered: SaveFileTask.save(() => Quelda.document.importFromClipboard())
        }
    }

    // The service turns busy and idle several times at start-up: the actions are made once,
    // after it has stayed idle for the delay, and are gone while it reloads.
    Instantiator {
        id: templateActions

        DelayedProperty.watch: !Runtime.libraryService.busy
        DelayedProperty.initial: false

        model: templateActions.DelayedProperty.value === true ? Runtime.libraryService.templates : []

        delegate: Action {
            id: templateAction

            required property int index
            required property var record
            readonly property bool visible: true
            readonly property string tooltip: templateAction.record.description === undefined ? "" : templateAction.record.description
            readonly property var keywords: templateAction.index === 0 ? ["new", "close", "file", "document", "screenplay"] : []
            property int sortOrder: templateAction.index

            ActionManager.target: root.templateOperations

            text: templateAction.record.name
            enabled: Runtime.dialogs.objectCount === 0
            icon.color: "transparent"
            icon.source: templateAction.index === 0 ? templateAction.record.poster
                                                    : Runtime.libraryService.templates.baseUrl + "/" + templateAction.record.poster

            onTriggered: {
                const index = templateAction.index
                SaveFileTask.save(() => OpenFromLibraryTask.openTemplateAt(Runtime.libraryService, index))
            }
        }
    }

    readonly property ActionManager vellarynOperations: ActionManager {
        objectName: "vellarynOperations"
        title: "Vellaryn"
    }

    Instantiator {
        id: vellarynActions

        DelayedProperty.watch: !Runtime.libraryService.busy
        DelayedProperty.initial: false

        model: vellarynActions.DelayedProperty.value === true ? Runtime.libraryService.screenplays : []

        delegate: Action {
            id: vellarynAction

            required property int index
            required property var record
            readonly property bool visible: true
            readonly property string tooltip: vellarynAction.record.authors === undefined ? "" : vellarynAction.record.authors
            readonly property var keywords: [vellarynAction.record.logline]
            property int sortOrder: vellarynAction.index

            ActionManager.target: root.vellarynOperations

            text: vellarynAction.record.name
            enabled: Runtime.dialogs.objectCount === 0
            icon.color: "transparent"
            icon.source: Runtime.libraryService.screenplays.baseUrl + "/" + vellarynAction.record.poster

            onTriggered: {
                const index = vellarynAction.index
                SaveFileTask.save(() => OpenFromLibraryTask.openScreenplayAt(Runtime.libraryService, index))
            }
        }
    }

    readonly property ActionManager exportOptions: ActionManager {
        objectName: "exportOptions"
        title: "Export"
        property string iconSource: "qrc:/icons/action/share.png"
    }

    Instantiator {
        model: Quelda.document.supportedExportFormats

        delegate: Action {
            id: exportAction

            required property int index
            required property var modelData
            readonly property string defaultShortcut: exportAction.modelData.className === "PdfExporter"
                                                      ? Gui.standardShortcut(StandardKey.Print) : ""
            readonly property bool allowShortcut: true
            readonly property string tooltip: exportAction.modelData.description
            readonly property var keywords: exportAction.modelData.keywords
            property int sortOrder: exportAction.index

            ActionManager.target: root.exportOptions

            objectName: "export" + exportAction.modelData.className
            text: exportAction.modelData.name
            shortcut: exportAction.defaultShortcut
            icon.source: "qrc" + exportAction.modelData.icon

            onTriggered: ExportConfigurationDialog.launch(exportAction.modelData.key)
        }
    }

    readonly property ActionManager reportOptions: ActionManager {
        objectName: "reportOptions"
        title: "Reports"
        property string iconSource: "qrc:/icons/reports/reports.png"
    }

    Instantiator {
        model: Quelda.document.supportedReports

        delegate: Action {
            id: reportAction

            required property int index
            required property var modelData
            readonly property bool allowShortcut: true
            readonly property string tooltip: reportAction.modelData.description
            readonly property var keywords: reportAction.modelData.keywords
            property int sortOrder: reportAction.index

            ActionManager.target: root.reportOptions

            objectName: "report" + reportAction.modelData.className
            text: reportAction.modelData.name
            icon.source: "qrc" + reportAction.modelData.icon

            onTriggered: ReportConfigurationDialog.launch(reportAction.modelData.name)
        }
    }

    readonly property ActionManager appOptions: ActionManager {
        objectName: "appOptions"
        title: "Options"
        property string iconSource: "qrc:/icons/action/settings_applications.png"

        Action {
            readonly property bool visible: false
            readonly property bool nativeVisible: true
            readonly property string defaultShortcut: Platform.isMacOSDesktop
                                                      ? Gui.shortcut(Qt.ControlModifier + Qt.ShiftModifier + Qt.Key_D)
                                                      : Gui.shortcut(Qt.MetaModifier + Qt.ShiftModifier + Qt.Key_D)
            readonly property bool isDarkMode: Runtime.applicationSettings.colorMode === "Dark"
                                               || Runtime.colors.scheme === ColorScheme.Dark

            objectName: "toggleColorTheme"
            text: "Toggle Color Theme (Light \u21D4 Dark)"
            shortcut: defaultShortcut
            icon.source: "qrc:/icons/action/" + (isDarkMode ? "light" : "dark") + "_mode.png"

            onTriggered: Runtime.applicationSettings.colorMode = isDarkMode ? "Light" : "Dark"
        }
    }

    readonly property ActionManager helpSupportOptions: ActionManager {
        objectName: "helpSupport"
        title: "Help & Support"
    }

    readonly property ActionManager languageOptions: ActionManager {
        objectName: "languageOptions"
        title: "Languages"
    }

    readonly property ActionManager inputOptions: ActionManager {
        objectName: "inputOptions"
        title: "Input"
    }

    readonly property ActionManager paragraphFormats: ActionManager {
        objectName: "paragraphFormats"
        title: "Format"

        function setBinder(binder: var): void { root.setBinder(binder) }
        function resetBinder(binder: var): void { root.resetBinder(binder) }
    }

    readonly property ActionManager editOptions: ActionManager {
        objectName: "editOptions"
        title: "Scene Editor"
    }

    readonly property ActionManager markupTools: ActionManager {
        objectName: "markupTools"
        title: "Markup Tools"

        function setBinder(binder: var): void { root.setBinder(binder) }
        function resetBinder(binder: var): void { root.resetBinder(binder) }
    }

    readonly property ActionManager sceneListPanelOptions: ActionManager {
        objectName: "sceneListPanelOptions"
        title: "Scene List Panel"
    }

    readonly property ActionManager screenplayEditorOptions: ActionManager {
        objectName: "screenplayEditorOptions"
        title: "Screenplay Editor"
    }

    readonly property ActionManager screenplayOperations: ActionManager {
        objectName: "screenplayOperations"
        title: "Screenplay"
    }

    readonly property ActionManager structureCanvasOperations: ActionManager {
        objectName: "structureCanvasOperations"
        title: "Structure"
    }

    readonly property ActionManager timelineOperations: ActionManager {
        objectName: "timelineOperations"
        title: "Timeline"
    }

    readonly property ActionManager storyStructureOptions: ActionManager {
        objectName: "storyStructureOptions"
        title: "Story Structure"
    }

    readonly property ActionManager notebookOperations: ActionManager {
        objectName: "notebookOperations"
        title: "Notebook"
    }

    readonly property ActionManager queldadOptions: ActionManager {
        objectName: "queldadOptions"
        title: "Queldad"
    }

    readonly property ActionManager applicationOptions: ActionManager {
        objectName: "applicationOptions"
        title: "Application"
    }

    // Puts the hub, and with it every action's shortcut, into the window's item tree.
    function init(parent: var): void {
        let target = parent
        if (target === undefined || target === null || !Object.isOfType(target, "QQuickItem"))
            target = Quelda.window.contentItem
        root.parent = target
        root.visible = false
        root.anchors.fill = target
    }

    function setBinder(binder: var): void {
        _private.binder = binder
    }

    // A late reset from an editor that has lost focus must not clear its successor's binder.
    function resetBinder(binder: var): void {
        if (_private.binder === binder)
            _private.binder = null
    }

    function isOperationAllowedByUser(operation: string): bool {
        const document = Quelda.document
        if (document.hasCollaborators && !document.canModifyCollaborators) {
            MessageBox.information("Action Prohibitted",
                                   "This document is locked by <b>" + document.collaborators[0] + "</b>. "
                                   + operation + " can only be done by them.")
            return false
        }
        return true
    }

    function triggerLater(action: var, delay: var): void {
        _private.callLater(action, delay, false)
    }

    function toggleLater(action: var, delay: var): void {
        _private.callLater(action, delay, true)
    }

    function assignShortcut(qmlAction: var, newShortcut: var): void {
        if (!qmlAction || !Object.isOfType(qmlAction, "QQuickAction"))
            return
        if (newShortcut === undefined || newShortcut === null || newShortcut === "") {
            qmlAction.shortcut = undefined
            return
        }
        if (root.hasShortcutConflict(newShortcut))
            return
        qmlAction.shortcut = newShortcut
    }

    function hasShortcutConflict(shortcut: var): bool {
        if (shortcut === undefined || shortcut === null || shortcut === "")
            return false
        const holder = root.ActionManager.findActionForShortcut(shortcut)
        if (!holder)
            return false
        MessageBox.information("Shortcut Conflict",
                               Gui.nativeShortcut(shortcut) + " is already mapped to <b>" + holder.text + "</b>.")
        return true
    }

    // Formatting rebuilds the text blocks and loses the selection: select the range again
    // once the change has landed.
    function persistBinderSelection(): void {
        const textArea = _private.binder && _private.binder.textArea ? _private.binder.textArea : null
        const start = textArea ? textArea.selectionStart : -1
        const end = textArea ? textArea.selectionEnd : -1
        if (start < 0 || end <= start)
            return
        Runtime.execLater(_private.binder, Runtime.stdAnimationDuration, range => {
            const current = _private.binder && _private.binder.textArea ? _private.binder.textArea : null
            if (current)
                current.select(range[0], range[1])
        }, [start, end])
    }

    QtObject {
        id: _private

        property var binder: null
        readonly property var textFormat: binder ? binder.textFormat : null
        readonly property var sceneElement: binder ? binder.currentElement : null

        readonly property EnumerationModel availableParagraphFormats: EnumerationModel {
            className: "SceneElement"
            enumeration: "Type"
            ignoreList: [SceneElement.All]
        }

        // The timer belongs to the action, so destroying the action cancels the call.
        function callLater(action: var, delay: var, toggle: bool): void {
            if (!action)
                return
            Runtime.execLater(action, delay, () => {
                if (!action || !action.enabled)
                    return
                if (toggle)
                    action.toggle()
                else
                    action.trigger()
            })
        }
    }
}
