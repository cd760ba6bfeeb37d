pragma Singleton
pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Qt.labs.platform as NativeMenus
import Qt.labs.settings
import Quelda.App

// Every user command of the program, declared once, in named groups. Menus, tool bars, the
// command center and the shortcut editor are built from the groups; views serve commands
// they can carry out through action handlers. The groups are created in the order below,
// which is also the order in which shortcut conflicts are looked up. An action reads what its
// handler shows through ActionHandler.active alone: while a view is torn down its handlers
// still count as able to handle, yet read as null here.
// (The 6.4 linter cannot resolve QtQuick's StandardKey enumeration, so lines naming it carry
// a lint exception.)
Item {
    id: root

    visible: false

    readonly property var binder: _private.binder

    // Escape closes what is open on top, one thing per press: the topmost menu, else the
    // topmost popup that closes on Escape, else the screenplay editor's search bar. A popup
    // that holds the focus or blocks the window takes Escape by itself, and with nothing to
    // close the key goes on as usual.
    EventFilter.active: false
    EventFilter.target: Quelda.app
    EventFilter.events: [EventFilter.ShortcutOverride, EventFilter.KeyPress]
    EventFilter.onFilter: (object, event, result) => _private.routeEscape(object, event, result)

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
            readonly property string defaultShortcut: Gui.standardShortcut(StandardKey.Open) // qmllint disable unqualified
            readonly property bool visible: true
            property var keywords: ["file", "open"]

            objectName: "fileOpen"
            text: "Home"
            shortcut: defaultShortcut
            icon.source: "qrc:/icons/action/home.png"

            onTriggered: HomeScreen.launch()
        }

        Action {
            readonly property string defaultShortcut: Gui.standardShortcut(StandardKey.New) // qmllint disable unqualified
            readonly property bool visible: false

            objectName: "fileNew"
            text: "New File"
            shortcut: defaultShortcut

            onTriggered: HomeScreen.launch()
        }

        Action {
            readonly property string defaultShortcut: Gui.standardShortcut(StandardKey.Close) // qmllint disable unqualified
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
            // Protecting names the user as the document's owner: nobody known, nobody to name.
            readonly property bool userUnknown: shieldState === 2 && !Quelda.document.canModifyCollaborators
            readonly property string tooltip: userUnknown
                                              ? "Protecting a document needs your e-mail address: give it as \"Your e-mail address\" in Settings > Application > Options."
                                              : ["Cannot lock/unlock for editing on this computer.",
                                                 "Add/Remove collaborators who can view & edit this document.",
                                                 "Protect this document so that you and select collaborators who can view/edit it."][shieldState]

            objectName: "shield"
            text: ["Lock/Unlock", "Add/Remove Collaborators", "Protect Document"][shieldState]
            icon.source: ["qrc:/icons/action/lock_outline.png", "qrc:/icons/file/protected.png",
                          "qrc:/icons/file/unprotected.png"][shieldState]
            enabled: !Quelda.document.readOnly && !userUnknown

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
            property bool visible: (Quelda.document.backupFilesModel as QueldaDocumentBackups).count > 0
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
            enabled: (Quelda.document.backupFilesModel as QueldaDocumentBackups).count > 0

            onTriggered: File.revealOnDesktop((Quelda.document.backupFilesModel as QueldaDocumentBackups).backupsFolder)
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
            readonly property string defaultShortcut: Gui.standardShortcut(StandardKey.Save) // qmllint disable unqualified
            readonly property bool visible: true

            objectName: "fileSave"
            text: "Save"
            shortcut: defaultShortcut
            icon.source: "qrc:/icons/content/save.png"
            // Text still in a field counts: the save writes it back first.
            enabled: (Quelda.document.modified || PendingEdits.pending || Quelda.document.fileName === "")
                     && !Quelda.document.readOnly

            onTriggered: {
                // A document being saved under a name for the first time has that name already.
                if (Quelda.document.fileName === "" && !Quelda.document.saving)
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
        // The 6.4 linter knows no QJsonArray; the engine hands it over as an array.
        model: Quelda.document.supportedExportFormats // qmllint disable type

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
        // The 6.4 linter knows no QJsonArray; the engine hands it over as an array.
        model: Quelda.document.supportedReports // qmllint disable type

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
            readonly property string defaultShortcut: "Ctrl+,"
            readonly property var keywords: ["colors"]
            readonly property int nativeMenuItemRole: NativeMenus.MenuItem.PreferencesRole

            objectName: "settings"
            text: "Settings"
            icon.source: "qrc:/icons/action/settings_applications.png"
            shortcut: defaultShortcut

            onTriggered: SettingsDialog.launch()
        }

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

        Action {
            readonly property string defaultShortcut: "Ctrl+E"

            objectName: "shortcuts"
            text: "Customise Shortcuts"
            icon.source: Platform.isMacOSDesktop ? "qrc:/icons/navigation/shortcuts_macos.png"
                       : (Platform.isWindowsDesktop ? "qrc:/icons/navigation/shortcuts_windows.png"
                                                    : "qrc:/icons/navigation/shortcuts_linux.png")
            shortcut: defaultShortcut

            onTriggered: ShortcutEditorDialog.launch()
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+/"
            readonly property bool hideInCommandCenter: true

            objectName: "commandCenter"
            text: "Command Center"
            icon.source: "qrc:/icons/action/command_center.png"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "F1"
            readonly property bool hideInCommandCenter: true
            readonly property bool nativeVisible: false

            objectName: "helpCenter"
            text: "Help Center"
            icon.source: "qrc:/icons/action/help.png"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "F7"

            objectName: "fullscreen"
            text: "Toggle Fullscreen"
            icon.source: Quelda.window && Quelda.window.visibility === Window.FullScreen
                         ? "qrc:/icons/navigation/fullscreen_exit.png" : "qrc:/icons/navigation/fullscreen.png"
            shortcut: defaultShortcut

            onTriggered: {
                if (Quelda.window)
                    Quelda.app.toggleFullscreen(Quelda.window)
            }
        }

        Action {
            readonly property bool allowShortcut: true
            readonly property int nativeMenuItemRole: NativeMenus.MenuItem.AboutRole

            objectName: "about"
            text: "About"
            icon.source: "qrc:/icons/action/info.png"

            onTriggered: AboutDialog.launch()
        }
    }

    readonly property ActionManager helpSupportOptions: ActionManager {
        objectName: "helpSupport"
        title: "Help & Support"

        Action {
            readonly property bool visible: enabled

            objectName: "userGuides"
            text: "User Guides"
            icon.source: "qrc:/icons/action/userguide.png"
            enabled: _private.isOpenableUrl(Runtime.userGuidesUrl)

            onTriggered: _private.openUrlExternally(Runtime.userGuidesUrl)
        }

        Action {
            readonly property string url: _private.websitePage("/faqs/")
            readonly property var keywords: ["mobile", "cloud", "realtime collaboration"]
            readonly property bool visible: enabled

            text: "FAQs"
            enabled: _private.isOpenableUrl(url)

            onTriggered: _private.openUrlExternally(url)
        }

        Action {
            readonly property string url: _private.websitePage("/forum/")
            readonly property var keywords: ["support", "community", "question", "bug", "feedback", "feature request"]
            readonly property bool visible: enabled

            text: "Discord"
            enabled: _private.isOpenableUrl(url)

            onTriggered: _private.openUrlExternally(url)
        }

        Action {
            readonly property string url: _private.websitePage("/policies/")
            readonly property var keywords: ["terms", "privacy"]
            readonly property bool visible: enabled

            text: "Policies"
            enabled: _private.isOpenableUrl(url)

            onTriggered: _private.openUrlExternally(url)
        }

        Action {
            readonly property string url: servicesSettings.supportEmail === "" ? "" : "mailto:" + servicesSettings.supportEmail
            readonly property var keywords: ["contact", "phone"]
            readonly property bool visible: enabled

            text: "Email Support"
            enabled: _private.isOpenableUrl(url)

            onTriggered: _private.openUrlExternally(url)
        }

        Action {
            readonly property string url: _private.websitePage("/source-code")
            readonly property var keywords: ["github"]
            readonly property bool visible: enabled

            text: "Source Code"
            enabled: _private.isOpenableUrl(url)

            onTriggered: _private.openUrlExternally(url)
        }
    }

    // The maker's support address; empty (the default) when there is none.
    Settings {
        id: servicesSettings

        property string supportEmail: ""

        category: "Services"
        fileName: Platform.settingsPath
    }

    readonly property ActionManager languageOptions: ActionManager {
        objectName: "languageOptions"
        title: "Languages"

        property string iconSource: Runtime.language.active.valid ? Runtime.language.active.iconSource : "qrc:/icons/content/language.png"

        Action {
            readonly property var activeLanguage: platformLanguageObserver.activeLanguage
            readonly property bool visible: !LanguageEngine.handleLanguageSwitch

            objectName: "platformLanguage"
            text: activeLanguage.valid ? activeLanguage.shortName : "OTH"
            icon.source: activeLanguage.valid ? activeLanguage.iconSource : "qrc:/icons/content/language.png"

            onTriggered: {
                const name = activeLanguage.valid ? activeLanguage.name : "unknown"
                MessageBox.question("Platform Language",
                                    "The active language in your OS is <b>" + name + "</b>. Language input is handled by your operating system. Do you want to configure Quelda to assume ownership of language input?",
                                    ["Yes", "No"], answer => {
                                        if (answer === "Yes")
                                            LanguageOptionsDialog.launch()
                                    })
            }
        }

        Action {
            property int sortOrder: LanguageEngine.supportedLanguages.count + 1
            readonly property var keywords: ["add language", "input methods", "input tools", "baraha", "nudi", "ism", "font", "more languages"]

            text: "Language Settings"

            onTriggered: LanguageOptionsDialog.launch()
        }

        Action {
            property int sortOrder: LanguageEngine.supportedLanguages.count + 2
            readonly property string defaultShortcut: "F6"
            readonly property bool visible: false
            readonly property bool nativeVisible: true
            readonly property string tooltip: "Cycles through languages added in the language menu."

            objectName: "nextLanguage"
            text: "Activate Next Language"
            shortcut: defaultShortcut
            enabled: LanguageEngine.supportedLanguages.count > 1 && LanguageEngine.handleLanguageSwitch

            onTriggered: {
                const supported = LanguageEngine.supportedLanguages
                if (supported.count === 0)
                    return
                const language = supported.languageAt((supported.activeLanguageRow + 1) % supported.count)
                if (language.valid)
                    Runtime.language.setActiveCode(language.code)
            }
        }

        Action {
            property int sortOrder: LanguageEngine.supportedLanguages.count + 3
            readonly property bool allowShortcut: true
            readonly property bool visible: false
            readonly property bool nativeVisible: true
            readonly property string tooltip: "When checked, Quelda handles all language switches ignoring any language switch initiated by the operating system."

            objectName: "handleLanguageSwitch"
            text: "Handle language input method switch"
            checkable: true
            checked: LanguageEngine.handleLanguageSwitch
            enabled: LanguageEngine.supportedLanguages.count > 1

            onToggled: {
                LanguageEngine.handleLanguageSwitch = !LanguageEngine.handleLanguageSwitch
                Runtime.screenplayEditorSettings.languageInputPreferenceChecked = true
            }
        }
    }

    // The system's input language, shown while the system owns language switching.
    PlatformLanguageObserver {
        id: platformLanguageObserver
    }

    Instantiator {
        model: LanguageEngine.supportedLanguages

        delegate: Action {
            id: languageAction

            required property int index
            required property var language

            property int sortOrder: index
            readonly property bool hideInCommandCenter: true

            ActionManager.target: root.languageOptions

            text: language.name
            icon.source: language.iconSource
            shortcut: language.shortcut()
            checkable: true
            checked: Runtime.language.activeCode === language.code
            enabled: LanguageEngine.handleLanguageSwitch

            onTriggered: {
                if (Runtime.language.activeCode !== language.code)
                    Runtime.language.setActiveCode(language.code)
                else // the trigger has just unchecked the active language's entry
                    Qt.callLater(languageAction.toggle)
            }
        }
    }

    readonly property ActionManager inputOptions: ActionManager {
        objectName: "inputOptions"
        title: "Input"

        Action {
            readonly property string defaultShortcut: "Ctrl+K"
            readonly property var option: Runtime.language.activeTransliterationOption
            readonly property bool visible: enabled
            readonly property string tooltip: "Show English to " + Runtime.language.active.name + " alphabet mappings."

            objectName: "alphabetMappings"
            text: "Alphabet Mappings"
            icon.source: "qrc:/icons/hardware/keyboard.png"
            shortcut: defaultShortcut
            enabled: option !== undefined && option.valid && option.hasAlphabetMappings
        }
    }

    readonly property ActionManager paragraphFormats: ActionManager {
        objectName: "paragraphFormats"
        title: "Format"

        function setBinder(binder: var): void { root.setBinder(binder) }
        function resetBinder(binder: var): void { root.resetBinder(binder) }

        Action {
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "nextFormat"
            text: "Next Format"
            icon.source: "qrc:/icons/action/keyboard_tab.png"
            shortcut: "Tab"
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: Platform.isMacOSDesktop ? "Meta+Alt+D" : "Ctrl+Alt+D"
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "toggleDualDialogue"
            text: "Toggle Dual Dialogue"
            icon.source: "qrc:/icons/content/dual_dialogue.png"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }
    }

    Instantiator {
        model: _private.availableParagraphFormats

        delegate: Action {
            required property int index
            required property int enumValue
            required property string enumKey
            required property string enumIcon

            readonly property bool isHeading: enumValue === SceneElement.Heading
            property int sortOrder: isHeading ? 0 : index + 1
            // Plain, not read-only: these shortcuts are fixed, not offered for editing.
            property string defaultShortcut: "Ctrl+" + sortOrder

            ActionManager.target: root.paragraphFormats

            objectName: enumKey.toLowerCase() + "Paragraph"
            text: enumKey
            icon.source: enumIcon
            shortcut: defaultShortcut
            readonly property bool isCurrentType: _private.sceneElement !== null && _private.sceneElement.type === enumValue

            checkable: true
            checked: isCurrentType
            enabled: isHeading ? ActionHandler.canHandle : _private.binder !== null

            onTriggered: {
                change()
                // Triggering flipped the check mark; it must show the paragraph's type again
                // even when nothing changed.
                checked = Qt.binding(() => isCurrentType)
            }

            function change(): void {
                // The heading editor serves the heading entry itself.
                if (isHeading || !_private.binder)
                    return
                // A paragraph may leave a pair at its end; a change that would break the
                // pair is refused.
                if (!_private.binder.canChangeParagraphType(enumValue)) {
                    MessageBox.information("Error", "Cannot change paragraph format within a dual dialogue.")
                    return
                }
                root.persistBinderSelection()
                const elements = _private.binder.selectedElements
                for (let i = 0; i < elements.length; ++i)
                    elements[i].type = enumValue
            }
        }
    }

    readonly property ActionManager editOptions: ActionManager {
        objectName: "editOptions"
        title: "Scene Editor"

        Action {
            readonly property bool visible: ActionHandler.canHandle
            readonly property bool nativeVisible: false

            objectName: "cut"
            text: "Cut"
            icon.source: "qrc:/icons/content/content_cut.png"
            shortcut: Gui.standardShortcut(StandardKey.Cut) // qmllint disable unqualified
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool visible: ActionHandler.canHandle
            readonly property bool nativeVisible: false

            objectName: "copy"
            text: "Copy"
            icon.source: "qrc:/icons/content/content_copy.png"
            shortcut: Gui.standardShortcut(StandardKey.Copy) // qmllint disable unqualified
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool visible: ActionHandler.canHandle
            readonly property bool nativeVisible: false

            objectName: "paste"
            text: "Paste"
            icon.source: "qrc:/icons/content/content_paste.png"
            shortcut: Gui.standardShortcut(StandardKey.Paste) // qmllint disable unqualified
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool visible: ActionHandler.canHandle
            readonly property bool nativeVisible: false

            objectName: "undo"
            text: "Undo"
            icon.source: "qrc:/icons/content/undo.png"
            shortcut: Gui.standardShortcut(StandardKey.Undo) // qmllint disable unqualified
            enabled: Runtime.dialogs.objectCount === 0

            // The handlers of focused text inputs undo in their own text; without one the
            // application's undo stack does.
            onTriggered: {
                if (!ActionHandler.canHandle)
                    UndoHub.undo()
            }
        }

        Action {
            readonly property bool visible: ActionHandler.canHandle
            readonly property bool nativeVisible: false

            objectName: "redo"
            text: "Redo"
            icon.source: "qrc:/icons/content/redo.png"
            shortcut: Gui.standardShortcut(StandardKey.Redo) // qmllint disable unqualified
            enabled: Runtime.dialogs.objectCount === 0

            onTriggered: {
                if (!ActionHandler.canHandle)
                    UndoHub.redo()
            }
        }

        Action {
            readonly property bool visible: false
            readonly property bool nativeVisible: false

            objectName: "selectAll"
            text: "Select All"
            icon.source: "qrc:/icons/content/select_all.png"
            shortcut: Gui.standardShortcut(StandardKey.SelectAll) // qmllint disable unqualified
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: Gui.standardShortcut(StandardKey.Refresh) // qmllint disable unqualified

            objectName: "reload"
            text: "Reload"
            icon.source: "qrc:/icons/navigation/refresh.png"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: Gui.standardShortcut(StandardKey.Find) // qmllint disable unqualified
            readonly property bool nativeVisible: false

            objectName: "find"
            text: "Find"
            icon.source: "qrc:/icons/action/search.png"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: Platform.isMacOSDesktop ? "Ctrl+Shift+F" : Gui.standardShortcut(StandardKey.Replace) // qmllint disable unqualified
            readonly property bool visible: false
            readonly property bool nativeVisible: false

            objectName: "replace"
            text: "Replace"
            icon.source: "qrc:/icons/action/find_replace.png"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool allowShortcut: true

            objectName: "showCursor"
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "F3"
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "smileysAndSymbols"
            text: "Symbols & Smileys"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: Platform.isMacOSDesktop ? "Ctrl+Shift+Return" : "Ctrl+Shift+Enter"

            objectName: "splitScene"
            text: "Split Scene"
            icon.source: "qrc:/icons/action/split_scene.png"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+Shift+Backspace"

            objectName: "mergeScene"
            text: "Join Previous Scene"
            icon.source: "qrc:/icons/action/merge_scene.png"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "Shift+Alt+V"
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "translateToActiveLanguage"
            text: ActionHandler.active && ActionHandler.active.text ? ActionHandler.active.text : "Translate to Active Language" // qmllint disable
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "Alt+,"
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "toggleCommentsPanel"
            text: "Show/Hide Comments Panel"
            shortcut: defaultShortcut
            checkable: true
            checked: ActionHandler.active ? ActionHandler.active.checked : false
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "Alt+."
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "cycleCommentsPanelTab"
            text: "Cycle Comments Panel Tab"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+`"
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "editSceneContent"
            text: "Edit Scene Content"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+7"
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "addMuteCharacter"
            text: "Add Mute Character"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+Shift+7"
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "addOpenTag"
            text: "Add Keyword / Open Tag"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+8"
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "editSceneSynopsis"
            text: "Edit Scene Synopsis"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+Alt+0"
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "editSceneNumber"
            text: "Edit Scene Number"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: Gui.shortcut(Qt.ControlModifier + Qt.AltModifier + Qt.Key_Up)
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "jumpFirstScene"
            text: "First Scene"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: Gui.shortcut(Qt.ControlModifier + Qt.AltModifier + Qt.Key_Down)
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "jumpLastScene"
            text: "Last Scene"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: Gui.shortcut((Platform.isMacOSDesktop ? Qt.AltModifier : Qt.ControlModifier) + Qt.Key_Up)
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "jumpPreviousScene"
            text: "Previous Scene"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: Gui.shortcut((Platform.isMacOSDesktop ? Qt.AltModifier : Qt.ControlModifier) + Qt.Key_Down)
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "jumpNextScene"
            text: "Next Scene"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "scrollPreviousScene"
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "scrollNextScene"
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: Gui.shortcut(Qt.Key_PageUp)
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "pageUp"
            text: "Page Up"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: Gui.shortcut(Qt.Key_PageDown)
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "pageDown"
            text: "Page Down"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+G"
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "jumpToSceneNumber"
            text: "Jump to Scene Number"
            shortcut: defaultShortcut
            enabled: Runtime.dialogs.objectCount === 0

            // Without a screenplay list to serve it, jump on the application's screenplay.
            onTriggered: {
                if (ActionHandler.all.length === 0) // qmllint disable
                    JumpToSceneNumberDialog.launch(Runtime.screenplayAdapter)
            }
        }

        // A one-slot mailbox: the screenplay list says where the cursor must go before the
        // target scene's editor exists; that editor takes the position once.
        Action {
            property int cursorPosition: -2
            property int sceneElementIndex: -1
            readonly property bool visible: false

            function set(idx: int, pos: int): void {
                sceneElementIndex = idx
                cursorPosition = pos
            }

            function get(idx: int): int {
                if (sceneElementIndex !== idx)
                    return -2
                const pos = cursorPosition
                cursorPosition = -2
                sceneElementIndex = -1
                return pos
            }

            objectName: "focusCursorPosition"
            enabled: false
        }
    }

    readonly property ActionManager markupTools: ActionManager {
        objectName: "markupTools"
        title: "Markup Tools"

        function setBinder(binder: var): void { root.setBinder(binder) }
        function resetBinder(binder: var): void { root.resetBinder(binder) }

        Action {
            readonly property string defaultShortcut: Gui.standardShortcut(StandardKey.Bold) // qmllint disable unqualified

            objectName: "bold"
            text: "Bold"
            icon.source: "qrc:/icons/editor/format_bold.png"
            shortcut: defaultShortcut
            checkable: true
            checked: _private.textFormat ? _private.textFormat.bold : false
            enabled: _private.textFormat !== null

            onTriggered: _private.textFormat.toggleBold()
        }

        Action {
            readonly property string defaultShortcut: Gui.standardShortcut(StandardKey.Italic) // qmllint disable unqualified

            objectName: "italics"
            text: "Italics"
            icon.source: "qrc:/icons/editor/format_italics.png"
            shortcut: defaultShortcut
            checkable: true
            checked: _private.textFormat ? _private.textFormat.italics : false
            enabled: _private.textFormat !== null

            onTriggered: _private.textFormat.toggleItalics()
        }

        Action {
            readonly property string defaultShortcut: Gui.standardShortcut(StandardKey.Underline) // qmllint disable unqualified

            objectName: "underline"
            text: "Underline"
            icon.source: "qrc:/icons/editor/format_underline.png"
            shortcut: defaultShortcut
            checkable: true
            checked: _private.textFormat ? _private.textFormat.underline : false
            enabled: _private.textFormat !== null

            onTriggered: _private.textFormat.toggleUnderline()
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+R"

            objectName: "strikeout"
            text: "Strikeout"
            icon.source: "qrc:/icons/editor/format_strikethrough.png"
            shortcut: defaultShortcut
            checkable: true
            checked: _private.textFormat ? _private.textFormat.strikeout : false
            enabled: _private.textFormat !== null

            onTriggered: _private.textFormat.toggleStrikeout()
        }

        Action {
            id: colorsAction

            // Becomes null by itself once the popup is destroyed, which it is when it closes.
            property QtObject popup: null
            readonly property bool down: popup !== null
            readonly property bool nativeVisible: false
            readonly property bool hideInCommandCenter: true

            objectName: "colors"
            text: "Colors"
            icon.source: "qrc:/icons/editor/palette.png"
            enabled: _private.textFormat !== null

            // The popup opens under the tool button that triggered the action.
            onTriggered: source => { // qmllint disable
                if (colorsAction.popup) {
                    colorsAction.popup.destroy()
                    colorsAction.popup = null
                }
                if (!source || !Object.isOfType(source, "QQuickItem"))
                    return
                const popup = _private.textColorsPopup.createObject(source, {
                    source: source,
                    textFormat: _private.textFormat
                })
                if (!popup)
                    return
                colorsAction.popup = popup
                popup.open()
            }
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+Alt+K"
            readonly property bool nativeVisible: false
            readonly property bool hideInCommandCenter: true
            readonly property string tooltip: "Add a clickable hyperlink"

            objectName: "link"
            text: "Hyperlink"
            icon.source: "qrc:/icons/editor/format_hyperlink.png"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            objectName: "clear"
            text: "Clear Formatting"
            icon.source: "qrc:/icons/editor/format_clear.png"
            enabled: _private.textFormat !== null

            onTriggered: {
                _private.textFormat.reset()
                _private.toggleSelectedElementsAlignment(0)
            }
        }

        Action {
            readonly property bool allowShortcut: true

            objectName: "alignLeft"
            text: "Left Align (Action Paragraphs Only)"
            icon.source: "qrc:/icons/editor/format_align_left.png"
            enabled: _private.alignmentEnabled
            checkable: _private.alignmentCheckable
            checked: _private.alignmentCheckable && _private.sceneElement.alignment === Qt.AlignLeft

            onTriggered: _private.toggleSelectedElementsAlignment(Qt.AlignLeft)
        }

        Action {
            readonly property bool allowShortcut: true

            objectName: "alignCenter"
            text: "Center Align (Action Paragraphs Only)"
            icon.source: "qrc:/icons/editor/format_align_center.png"
            enabled: _private.alignmentEnabled
            checkable: _private.alignmentCheckable
            checked: _private.alignmentCheckable && _private.sceneElement.alignment === Qt.AlignHCenter

            onTriggered: _private.toggleSelectedElementsAlignment(Qt.AlignHCenter)
        }

        Action {
            readonly property bool allowShortcut: true

            objectName: "alignRight"
            text: "Right Align (Action Paragraphs Only)"
            icon.source: "qrc:/icons/editor/format_align_right.png"
            enabled: _private.alignmentEnabled
            checkable: _private.alignmentCheckable
            checked: _private.alignmentCheckable && _private.sceneElement.alignment === Qt.AlignRight

            onTriggered: _private.toggleSelectedElementsAlignment(Qt.AlignRight)
        }

        Action {
            readonly property bool allowShortcut: true

            objectName: "alignJustify"
            text: "Justify (Action Paragraphs Only)"
            icon.source: "qrc:/icons/editor/format_align_justify.png"
            enabled: _private.alignmentEnabled
            checkable: _private.alignmentCheckable
            checked: _private.alignmentCheckable && _private.sceneElement.alignment === Qt.AlignJustify

            onTriggered: _private.toggleSelectedElementsAlignment(Qt.AlignJustify)
        }

        Action {
            readonly property string defaultShortcut: "Shift+F3"
            readonly property string tooltip: "ALL CAPS"

            objectName: "toUppercase"
            text: "AB"
            icon.source: "qrc:/icons/editor/uppercase.png"
            shortcut: defaultShortcut
            enabled: _private.binder !== null

            onTriggered: {
                root.persistBinderSelection()
                _private.binder.changeTextCase(SceneDocumentBinder.UpperCase)
            }
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+Shift+F3"
            readonly property string tooltip: "all small"

            objectName: "toLowercase"
            text: "ab"
            icon.source: "qrc:/icons/editor/lowercase.png"
            shortcut: defaultShortcut
            enabled: _private.binder !== null

            onTriggered: {
                root.persistBinderSelection()
                _private.binder.changeTextCase(SceneDocumentBinder.LowerCase)
            }
        }
    }

    readonly property ActionManager sceneListPanelOptions: ActionManager {
        objectName: "sceneListPanelOptions"
        title: "Scene List Panel"

        Action {
            readonly property string defaultShortcut: "Alt+0"
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "sidePanelVisibility"
            text: "Toggle Scene List Panel"
            shortcut: defaultShortcut
            checkable: true
            checked: ActionHandler.active ? ActionHandler.active.checked : false
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool allowShortcut: true
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "displayScreenplayTracks"
            text: "Display Screenplay Tracks"
            checkable: true
            checked: ActionHandler.active ? ActionHandler.active.checked : false
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+Shift+C"

            objectName: "copy"
            text: "Copy"
            icon.source: "qrc:/icons/content/content_copy.png"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+Shift+V"

            objectName: "paste"
            text: "Paste After"
            icon.source: "qrc:/icons/content/content_paste.png"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool allowShortcut: true

            objectName: "remove"
            text: "Remove"
            icon.source: "qrc:/icons/action/delete.png"
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+Shift+W"

            objectName: "keywords"
            text: "Keywords"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        // Escape belongs first to whatever is open on screen: a dialog, a menu, a popup or
        // the completion list closes on it before the scene selection is cleared.
        Action {
            readonly property string defaultShortcut: "Escape"

            objectName: "clearSelection"
            text: "Clear Selection"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle && Runtime.dialogs.objectCount === 0 && !_private.popupsOpen
        }

        Action {
            readonly property bool allowShortcut: true

            objectName: "makeSequence"
            text: "Make Sequence"
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool allowShortcut: true

            objectName: "breakSequence"
            text: "Break Sequence"
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool allowShortcut: true

            objectName: "includeOmit"
            text: ActionHandler.active && ActionHandler.active.text ? ActionHandler.active.text : "Include/Omit" // qmllint disable
            enabled: ActionHandler.canHandle
        }
    }

    readonly property ActionManager screenplayEditorOptions: ActionManager {
        objectName: "screenplayEditorOptions"
        title: "Screenplay Editor"

        // Each switch flips its key from the key's own value, on one signal only: a trigger of
        // a checkable action also toggles it, and reacting to both would flip twice.
        Action {
            text: "Show Ruler"
            checkable: true
            checked: Runtime.screenplayEditorSettings.displayRuler
            onToggled: Runtime.screenplayEditorSettings.displayRuler = !Runtime.screenplayEditorSettings.displayRuler
        }

        Action {
            text: "Show Logline Editor"
            checkable: true
            checked: Runtime.screenplayEditorSettings.showLoglineEditor
            onToggled: Runtime.screenplayEditorSettings.showLoglineEditor = !Runtime.screenplayEditorSettings.showLoglineEditor
        }

        Action {
            text: "Display Empty Title Card"
            checkable: true
            checked: Runtime.screenplayEditorSettings.displayEmptyTitleCard
            onToggled: Runtime.screenplayEditorSettings.displayEmptyTitleCard = !Runtime.screenplayEditorSettings.displayEmptyTitleCard
        }

        Action {
            text: "Show Act, Episode, Scene Controls"
            checkable: true
            checked: Runtime.screenplayEditorSettings.displayAddSceneBreakButtons
            onToggled: Runtime.screenplayEditorSettings.displayAddSceneBreakButtons = !Runtime.screenplayEditorSettings.displayAddSceneBreakButtons
        }

        Action {
            readonly property bool __sceneBlocksVisible: Runtime.screenplayEditorSettings.spaceBetweenScenes > 0

            text: "Show Scene Blocks"
            checkable: true
            checked: __sceneBlocksVisible
            onToggled: Runtime.screenplayEditorSettings.spaceBetweenScenes = Runtime.screenplayEditorSettings.spaceBetweenScenes > 0 ? 0 : 40
        }

        Action {
            text: "Show Markup Tools"
            checkable: true
            checked: Runtime.screenplayEditorSettings.markupToolsDockVisible
            onToggled: Runtime.screenplayEditorSettings.markupToolsDockVisible = !Runtime.screenplayEditorSettings.markupToolsDockVisible
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+Alt+S"

            objectName: "synopsis"
            text: "Show Synopsis in Editor"
            shortcut: defaultShortcut
            checkable: true
            checked: Runtime.screenplayEditorSettings.displaySceneSynopsis
            onToggled: Runtime.screenplayEditorSettings.displaySceneSynopsis = !Runtime.screenplayEditorSettings.displaySceneSynopsis
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+Alt+M"

            objectName: "comments"
            text: "Show Comments Panel"
            shortcut: defaultShortcut
            checkable: true
            checked: Runtime.screenplayEditorSettings.displaySceneComments
            onToggled: Runtime.screenplayEditorSettings.displaySceneComments = !Runtime.screenplayEditorSettings.displaySceneComments
        }

        Action {
            text: "Show Index Card Fields in Comments Panel"
            checkable: true
            checked: Runtime.screenplayEditorSettings.displayIndexCardFields
            enabled: Runtime.screenplayEditorSettings.displaySceneComments
            onToggled: Runtime.screenplayEditorSettings.displayIndexCardFields = !Runtime.screenplayEditorSettings.displayIndexCardFields
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+Alt+C"

            objectName: "charactersAndTags"
            text: "Show Characters and Tags in Editor"
            shortcut: defaultShortcut
            checkable: true
            checked: Runtime.screenplayEditorSettings.displaySceneCharacters
            onToggled: Runtime.screenplayEditorSettings.displaySceneCharacters = !Runtime.screenplayEditorSettings.displaySceneCharacters
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+Alt+G"

            objectName: "tagging"
            text: "Allow Structure Tags"
            shortcut: defaultShortcut
            checkable: true
            checked: Runtime.screenplayEditorSettings.allowTaggingOfScenes
            onToggled: Runtime.screenplayEditorSettings.allowTaggingOfScenes = !Runtime.screenplayEditorSettings.allowTaggingOfScenes
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+Alt+L"

            objectName: "spellCheck"
            text: "Enable Spell Check"
            shortcut: defaultShortcut
            checkable: true
            checked: Runtime.screenplayEditorSettings.enableSpellCheck
            onToggled: Runtime.screenplayEditorSettings.enableSpellCheck = !Runtime.screenplayEditorSettings.enableSpellCheck
        }

        Action {
            readonly property bool allowShortcut: true
            readonly property string tooltip: "Toggle this ON only if you require Quelda to explicitly apply language fonts to text snippets. This can come at a performance hit, and is largely unnecessary."

            objectName: "useLanguageFonts"
            text: "Explicitly Apply Language Fonts"
            checkable: true
            checked: Runtime.screenplayEditorSettings.useLanguageFonts
            onToggled: Runtime.screenplayEditorSettings.useLanguageFonts = !Runtime.screenplayEditorSettings.useLanguageFonts
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+Shift+H"

            objectName: "lineHighlight"
            text: "Show Current Line Highlight"
            shortcut: defaultShortcut
            checkable: true
            checked: Runtime.screenplayEditorSettings.highlightCurrentLine
            onToggled: Runtime.screenplayEditorSettings.highlightCurrentLine = !Runtime.screenplayEditorSettings.highlightCurrentLine
        }

        Action {
            readonly property bool allowShortcut: true

            objectName: "restartEpisodeScenesAtOne"
            text: "Restart Episode Scene Numbers"
            checkable: true
            checked: Quelda.document.screenplay.restartEpisodeScenesAtOne
            enabled: !Quelda.document.readOnly
            onTriggered: {
                const screenplay = Quelda.document.screenplay
                screenplay.restartEpisodeScenesAtOne = !screenplay.restartEpisodeScenesAtOne
                Runtime.screenplayEditorSettings.restartEpisodeScenesAtOne = screenplay.restartEpisodeScenesAtOne
            }
        }

        Action {
            readonly property bool allowShortcut: true
            readonly property string tooltip: "By default cursor is placed in the scene content area when a new scene is created. Check this option to place cursor on the scene heading instead."

            objectName: "focusCursorOnSceneHeadingInNewScenes"
            text: "Set Cursor on Heading in New Scenes"
            checkable: true
            checked: Runtime.screenplayEditorSettings.focusCursorOnSceneHeadingInNewScenes
            onTriggered: Runtime.screenplayEditorSettings.focusCursorOnSceneHeadingInNewScenes = !Runtime.screenplayEditorSettings.focusCursorOnSceneHeadingInNewScenes
        }

        Action {
            readonly property bool allowShortcut: true
            readonly property string tooltip: "[Experimental Feature] Translate selected text from English to Indian languages using a shortcut or context menu command. Requires typing phonetic English text according to the alphabet mapping table for your active language. NOTE: Only works with LipiMap as input method."

            objectName: "allowSelectedTextTranslation"
            text: "Allow Translation of Selected Text"
            checkable: true
            checked: Runtime.screenplayEditorSettings.allowSelectedTextTranslation
            onTriggered: Runtime.screenplayEditorSettings.allowSelectedTextTranslation = !Runtime.screenplayEditorSettings.allowSelectedTextTranslation
        }

        Action {
            readonly property bool allowShortcut: true
            readonly property string tooltip: "When checked, the screenplay editor makes the scene under mouse as active while scrolling."

            objectName: "autoSelectSceneUnderMouse"
            text: "Auto Select Scene under Mouse"
            checkable: true
            checked: Runtime.screenplayEditorSettings.autoSelectSceneUnderMouse
            onTriggered: Runtime.screenplayEditorSettings.autoSelectSceneUnderMouse = !Runtime.screenplayEditorSettings.autoSelectSceneUnderMouse
        }

        Action {
            readonly property bool visible: false
            readonly property bool allowShortcut: true

            objectName: "scanMuteCharacters"
            text: "Scan Mute Characters"
            enabled: !Quelda.document.readOnly
            onTriggered: _private.scanMuteCharacters()
        }

        Action {
            readonly property bool visible: false
            readonly property bool allowShortcut: true
            readonly property var keywords: ["reset scene number"]
            readonly property string tooltip: "Remove user defined scene numbers on all scenes and restores sequential scene numbers."

            objectName: "resetSceneNumbers"
            text: "Remove user scene numbers"
            enabled: !Quelda.document.readOnly
            onTriggered: {
                if (!Quelda.document.readOnly)
                    Quelda.document.screenplay.removeUserSceneNumbers()
            }
        }

        Action {
            readonly property bool visible: false
            readonly property bool allowShortcut: true
            readonly property var keywords: ["reset scene number"]
            readonly property string tooltip: "Evaluates scene numbers afresh, updating 1A, 2A as required to reflect their new sequence in the screenplay."

            objectName: "reevalSceneNumbers"
            text: "Re-evaluate Scene Numbers"
            enabled: !Quelda.document.readOnly
            onTriggered: {
                if (!Quelda.document.readOnly)
                    Quelda.document.screenplay.reevaluateSceneNumbers()
            }
        }

        Action {
            readonly property bool visible: false
            readonly property bool allowShortcut: true
            readonly property string tooltip: "Resets text alignment for all paragraphs so that alignment settings from Screenplay Formatting Rules is followed in the entire screenplay."

            objectName: "resetTextAlignment"
            text: "Reset text alignment"
            enabled: !Quelda.document.readOnly
            onTriggered: _private.askResetTextAlignment()
        }

        Action {
            readonly property bool visible: false
            readonly property string defaultShortcut: "Ctrl+="

            objectName: "zoomIn"
            text: "Zoom In"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool visible: false
            readonly property string defaultShortcut: "Ctrl+-"

            objectName: "zoomOut"
            text: "Zoom Out"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool visible: false
            readonly property bool allowShortcut: true

            objectName: "renameLocation"
            text: "Rename Location"
            enabled: Runtime.dialogs.objectCount === 0
            onTriggered: _private.renameLocation()
        }

        Action {
            readonly property bool visible: false
            readonly property bool allowShortcut: true

            objectName: "renameCharacter"
            text: "Rename Character"
            enabled: Runtime.dialogs.objectCount === 0
            onTriggered: _private.renameCharacter()
        }
    }

    readonly property ActionManager screenplayOperations: ActionManager {
        objectName: "screenplayOperations"
        title: "Screenplay"

        // Views serve "newScene" too; the declared handlers below connect first, so the hub's
        // own effect runs before any of them.
        Action {
            readonly property string defaultShortcut: "Ctrl+Shift+T"

            objectName: "titlePage"
            text: "Configure Title Page"
            icon.source: "qrc:/icons/action/edit_title_page.png"
            shortcut: defaultShortcut
            enabled: !Quelda.document.readOnly
            onTriggered: {
                if (!Quelda.document.readOnly)
                    TitlePageDialog.launch()
            }
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+Shift+N"

            objectName: "newScene"
            text: "Add/Insert New Scene"
            icon.source: "qrc:/icons/action/add_scene.png"
            shortcut: defaultShortcut
            enabled: !Quelda.document.readOnly
            onTriggered: _private.addScene()
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+Shift+B"

            objectName: "actBreak"
            text: "Add/Insert Act Break"
            icon.source: "qrc:/icons/action/add_act.png"
            shortcut: defaultShortcut
            enabled: !Quelda.document.readOnly
            onTriggered: _private.addAct()
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+Shift+P"

            objectName: "episodeBreak"
            text: "Add/Insert Episode Break"
            icon.source: "qrc:/icons/action/add_episode.png"
            shortcut: defaultShortcut
            enabled: !Quelda.document.readOnly
            onTriggered: _private.addEpisode()
        }

        Action {
            readonly property bool visible: false
            readonly property string defaultShortcut: "Ctrl+Shift+L"

            objectName: "intervalBreak"
            text: "Add/Insert Interval Break"
            shortcut: defaultShortcut
            enabled: !Quelda.document.readOnly
            onTriggered: _private.addInterval()
        }

        Action {
            readonly property bool visible: false
            readonly property bool allowShortcut: true
            readonly property var keywords: ["watermark", "header", "footer", "page size"]

            objectName: "pageSetup"
            text: "Page Setup & Watermark"
            onTriggered: ScreenplayPageSetupDialog.launch()
        }
    }

    readonly property ActionManager structureCanvasOperations: ActionManager {
        objectName: "structureCanvasOperations"
        title: "Structure"

        Action {
            readonly property bool allowShortcut: true
            readonly property bool hideInCommandCenter: true
            property bool down: ActionHandler.active?.down ?? false

            objectName: "newScene"
            text: "New Scene"
            icon.source: "qrc:/icons/action/add_scene.png"
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool allowShortcut: true
            readonly property bool hideInCommandCenter: true
            property bool down: ActionHandler.active?.down ?? false

            objectName: "newAnnotation"
            text: "New Annotation"
            icon.source: "qrc:/icons/action/add_annotation.png"
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool allowShortcut: true

            objectName: "selectionMode"
            text: "Selection Mode"
            icon.source: "qrc:/icons/action/selection_drag.png"
            checkable: true
            checked: ActionHandler.active?.checked ?? false
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool allowShortcut: true

            objectName: "selectAll"
            text: "Select All"
            icon.source: "qrc:/icons/content/select_all.png"
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool allowShortcut: true
            readonly property bool hideInCommandCenter: true
            property bool down: ActionHandler.active?.down ?? false

            objectName: "layout"
            text: "Layout Options"
            icon.source: "qrc:/icons/action/layout_options.png"
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool allowShortcut: true

            objectName: "beatBoardLayout"
            text: "Beat Board Layout"
            icon.source: "qrc:/icons/action/layout_beat_sheet.png"
            checkable: true
            checked: ActionHandler.active?.checked ?? false
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool allowShortcut: true
            readonly property bool hideInCommandCenter: true
            property bool down: ActionHandler.active?.down ?? false

            objectName: "grouping"
            text: "Grouping Options"
            icon.source: "qrc:/icons/action/layout_grouping.png"
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool allowShortcut: true
            readonly property bool hideInCommandCenter: true
            property bool down: ActionHandler.active?.down ?? false

            objectName: "tag"
            text: "Tag"
            icon.source: "qrc:/icons/action/tag.png"
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool allowShortcut: true
            readonly property bool hideInCommandCenter: true
            property bool down: ActionHandler.active?.down ?? false

            objectName: "sceneColor"
            text: "Color"
            icon.source: ActionHandler.active?.iconSource ?? "image://color/gray/1"
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool allowShortcut: true
            readonly property bool hideInCommandCenter: true
            readonly property string tooltip: "Scene Type (Action/Montage/Song)"
            property bool down: ActionHandler.active?.down ?? false

            objectName: "sceneType"
            text: "Type"
            icon.source: ActionHandler.active?.iconSource ?? "qrc:/icons/content/standard_scene.png"
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: Platform.isMacOSDesktop ? "Alt+Delete" : "Alt+Backspace"

            objectName: "delete"
            text: "Delete"
            icon.source: "qrc:/icons/action/delete.png"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "Alt+C"

            objectName: "copy"
            text: "Copy"
            icon.source: "qrc:/icons/content/content_copy.png"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "Alt+V"

            objectName: "paste"
            text: "Paste"
            icon.source: "qrc:/icons/content/content_paste.png"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool allowShortcut: true

            objectName: "pdfExport"
            text: "Structure Canvas PDF"
            icon.source: "qrc:/icons/file/generate_pdf.png"
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool visible: false
            readonly property string defaultShortcut: "Alt+="

            objectName: "zoomIn"
            text: "Zoom In"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool visible: false
            readonly property string defaultShortcut: "Alt+-"

            objectName: "zoomOut"
            text: "Zoom Out"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool visible: false
            readonly property string defaultShortcut: Gui.shortcut(Qt.AltModifier + Qt.Key_Right)

            objectName: "zoomOne"
            text: "Zoom One"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool visible: false
            readonly property string defaultShortcut: Gui.shortcut(Qt.AltModifier + Qt.Key_Left)

            objectName: "zoomFit"
            text: "Zoom Fit"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }
    }

    readonly property ActionManager timelineOperations: ActionManager {
        objectName: "timelineOperations"
        title: "Timeline"

        Action {
            readonly property bool visible: false
            readonly property bool nativeVisible: true
            readonly property string defaultShortcut: "Ctrl+Alt+="

            objectName: "zoomIn"
            text: "Zoom In"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool visible: false
            readonly property bool nativeVisible: true
            readonly property string defaultShortcut: "Ctrl+Alt+-"

            objectName: "zoomOut"
            text: "Zoom Out"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }
    }

    readonly property ActionManager storyStructureOptions: ActionManager {
        objectName: "storyStructureOptions"
        title: "Story Structure"

        Action {
            readonly property bool visible: false
            readonly property bool allowShortcut: true

            objectName: "customizeGrouping"
            text: "Customize Beats"
            onTriggered: StructureStoryBeatsDialog.launch()
        }

        Action {
            readonly property bool visible: false
            readonly property bool allowShortcut: true

            objectName: "customizeIndexCardFields"
            text: "Customize Index Card Fields"
            onTriggered: StructureIndexCardFieldsDialog.launch()
        }

        // Bound check marks make the categories behave as radio entries; only a toggle that
        // leaves an entry checked writes.
        Action {
            id: noneCategory

            text: "None"
            checkable: true
            checked: Quelda.document.structure.preferredGroupCategory === "{NONE}"
            enabled: Runtime.mainWindowTab === Runtime.StructureTab
            onToggled: _private.chooseGroupCategory(noneCategory, "{NONE}")
        }

        Action {
            id: actsCategory

            text: "Acts"
            checkable: true
            checked: Quelda.document.structure.preferredGroupCategory === ""
            enabled: Runtime.mainWindowTab === Runtime.StructureTab
            onToggled: _private.chooseGroupCategory(actsCategory, "")
        }
    }

    Instantiator {
        model: Quelda.document.structure.groupCategories

        delegate: Action {
            id: categoryAction

            required property int index
            required property string modelData

            ActionManager.target: root.storyStructureOptions
            text: SMath.titleCased(categoryAction.modelData)
            checkable: true
            checked: Quelda.document.structure.preferredGroupCategory === categoryAction.modelData
            onToggled: _private.chooseGroupCategory(categoryAction, categoryAction.modelData)
        }
    }

    readonly property ActionManager notebookOperations: ActionManager {
        objectName: "notebookOperations"
        title: "Notebook"

        Action {
            readonly property bool allowShortcut: true
            readonly property string tooltip: "If checked; episodes, acts and scenes selected on the notebook will be made current in screenplay editor & timeline"

            objectName: "sync"
            text: "Sync"
            icon.source: "qrc:/icons/navigation/sync.png"
            checkable: true
            checked: ActionHandler.active?.checked ?? false
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool allowShortcut: true
            readonly property string tooltip: "Reloads the notebook tree."
            readonly property int triggerMethod: ActionHandler.TriggerFirst

            objectName: "reload"
            text: "Reload"
            icon.source: "qrc:/icons/navigation/refresh.png"
            enabled: ActionHandler.canHandle
        }

        Action {
            id: notebookReport

            readonly property bool allowShortcut: true
            readonly property var keywords: ["pdf"]
            readonly property int triggerMethod: ActionHandler.TriggerFirst
            property string tooltip: ActionHandler.active?.tooltip ?? notebookReport.text

            objectName: "report"
            text: "Notebook Report"
            icon.source: "qrc:/icons/file/generate_pdf.png"
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool nativeVisible: false
            readonly property string defaultShortcut: "Ctrl+T"
            property bool down: ActionHandler.active?.down ?? false
            property string tooltip: ActionHandler.active?.tooltip || "New text or form note."

            objectName: "addNote"
            text: "Add Note"
            icon.source: "qrc:/icons/action/note_add.png"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool nativeVisible: false
            readonly property bool allowShortcut: true
            property bool down: ActionHandler.active?.down ?? false

            objectName: "noteColor"
            text: "Note Color"
            icon.source: ActionHandler.active?.iconSource ?? "image://color/#ffffff/1"
            icon.color: "transparent"
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+D"
            property string tooltip: ActionHandler.active?.tooltip ?? "Toggle bookmark of a Note, Scene, Episode/Act Notes or Character"

            objectName: "toggleBookmark"
            text: "Toggle Bookmark"
            icon.source: ActionHandler.active?.iconSource ?? "qrc:/icons/content/bookmark_outline.png"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool allowShortcut: true
            property string tooltip: ActionHandler.active?.tooltip ?? "Delete the current note or character"

            objectName: "delete"
            text: "Delete"
            icon.source: "qrc:/icons/action/delete.png"
            enabled: ActionHandler.canHandle
        }

        // The jumps switch to the notebook first and leave the request in triggerCount for
        // the notebook view, which may only exist once the switch is done.
        Action {
            id: bookmarkedNotes

            readonly property bool visible: false
            readonly property string defaultShortcut: "Ctrl+Shift+K"
            property int triggerCount: 0

            objectName: "bookmarkedNotes"
            text: "Bookmarked Notes"
            shortcut: defaultShortcut
            onTriggered: _private.jumpToNotebook(bookmarkedNotes)
        }

        Action {
            id: storyNotes

            readonly property bool visible: false
            readonly property string defaultShortcut: "Ctrl+Shift+Y"
            property int triggerCount: 0

            objectName: "storyNotes"
            text: "Story Notes"
            shortcut: defaultShortcut
            onTriggered: _private.jumpToNotebook(storyNotes)
        }

        Action {
            id: characterNotes

            readonly property bool visible: false
            readonly property string defaultShortcut: "Ctrl+Shift+R"
            property int triggerCount: 0
            property string characterName

            objectName: "characterNotes"
            text: "Character Notes"
            shortcut: defaultShortcut
            onTriggered: _private.jumpToNotebook(characterNotes)
        }
    }

    readonly property ActionManager queldadOptions: ActionManager {
        objectName: "queldadOptions"
        title: "Queldad"

        Action {
            readonly property string tooltip: "Load a video file for this screenplay"

            objectName: "loadMovie"
            text: "Load Movie"
            icon.source: "qrc:/icons/mediaplayer/movie.png"
            enabled: ActionHandler.canHandle && _private.timedViewKeysFree
        }

        Action {
            id: togglePlayback

            readonly property string defaultShortcut: Gui.shortcut(Qt.Key_Space)
            readonly property string tooltip: "Toggle media playback"

            objectName: "togglePlayback"
            text: togglePlayback.checked ? "Pause" : "Play"
            icon.source: togglePlayback.checked ? "qrc:/icons/mediaplayer/pause.png" : "qrc:/icons/mediaplayer/play_arrow.png"
            shortcut: defaultShortcut
            checkable: true
            // Whether the film plays, as the view tells: it also stops at its end, and plays
            // from the view's own controls.
            checked: ActionHandler.active?.checked ?? false
            enabled: ActionHandler.canHandle && _private.timedViewKeysFree
        }

        Action {
            readonly property string defaultShortcut: Gui.shortcut(Qt.ControlModifier + Qt.Key_Left)
            readonly property string tooltip: "Rewind 10 seconds"

            objectName: "rewind10"
            text: "Rewind 10s"
            icon.source: "qrc:/icons/mediaplayer/rewind_10.png"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle && _private.timedViewKeysFree
        }

        Action {
            readonly property string defaultShortcut: Gui.shortcut(Qt.Key_Left)
            readonly property string tooltip: "Rewind one second"

            objectName: "rewind1"
            text: "Rewind 1s"
            icon.source: "qrc:/icons/mediaplayer/fast_rewind.png"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle && _private.timedViewKeysFree
        }

        Action {
            readonly property string defaultShortcut: Gui.shortcut(Qt.Key_Right)
            readonly property string tooltip: "Forward one second"

            objectName: "forward1"
            text: "Forward 1s"
            icon.source: "qrc:/icons/mediaplayer/fast_forward.png"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle && _private.timedViewKeysFree
        }

        Action {
            readonly property string defaultShortcut: Gui.shortcut(Qt.ControlModifier + Qt.Key_Right)
            readonly property string tooltip: "Forward ten seconds"

            objectName: "forward10"
            text: "Forward 10s"
            icon.source: "qrc:/icons/mediaplayer/forward_10.png"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle && _private.timedViewKeysFree
        }

        Action {
            readonly property string defaultShortcut: Gui.shortcut(Qt.ControlModifier + Qt.Key_Up)
            readonly property string tooltip: "Previous Scene"

            objectName: "previousScene"
            text: "Previous Scene"
            icon.source: "qrc:/icons/action/keyboard_arrow_up.png"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle && _private.timedViewKeysFree
        }

        Action {
            readonly property string defaultShortcut: Gui.shortcut(Qt.ControlModifier + Qt.Key_Down)
            readonly property string tooltip: "Next Scene"

            objectName: "nextScene"
            text: "Next Scene"
            icon.source: "qrc:/icons/action/keyboard_arrow_down.png"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle && _private.timedViewKeysFree
        }

        Action {
            readonly property bool visible: false
            readonly property string defaultShortcut: Gui.shortcut(Qt.Key_Up)

            objectName: "scrollUp"
            text: "Scroll Up"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle && _private.timedViewKeysFree
        }

        Action {
            readonly property bool visible: false
            readonly property string defaultShortcut: Gui.shortcut(Qt.Key_Down)

            objectName: "scrollDown"
            text: "Scroll Down"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle && _private.timedViewKeysFree
        }

        Action {
            readonly property bool visible: false
            readonly property string defaultShortcut: Gui.shortcut(Qt.AltModifier + Qt.Key_Up)

            objectName: "previousPage"
            text: "Previous Page"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle && _private.timedViewKeysFree
        }

        Action {
            readonly property bool visible: false
            readonly property string defaultShortcut: Gui.shortcut(Qt.AltModifier + Qt.Key_Down)

            objectName: "nextPage"
            text: "Next Page"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle && _private.timedViewKeysFree
        }

        Action {
            readonly property bool visible: false
            readonly property string defaultShortcut: Gui.shortcut(Qt.ShiftModifier + Qt.Key_Up)

            objectName: "previousScreen"
            text: "Previous Screen"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle && _private.timedViewKeysFree
        }

        Action {
            readonly property bool visible: false
            readonly property string defaultShortcut: Gui.shortcut(Qt.ShiftModifier + Qt.Key_Down)

            objectName: "nextScreen"
            text: "Next Screen"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle && _private.timedViewKeysFree
        }

        Action {
            readonly property string defaultShortcut: Gui.shortcut(Qt.Key_Greater)
            readonly property string tooltip: "Use video time as current scene time offset"

            objectName: "syncTime"
            text: "Sync Time"
            icon.source: "qrc:/icons/mediaplayer/sync_with_screenplay.png"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle && _private.timedViewKeysFree
        }

        Action {
            readonly property bool visible: false
            readonly property string defaultShortcut: Gui.shortcut(Qt.ShiftModifier + Qt.Key_Greater)

            objectName: "noteOffset"
            text: "Note Current Offset"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle && _private.timedViewKeysFree
        }

        Action {
            readonly property bool visible: false
            readonly property string defaultShortcut: Gui.shortcut(Qt.ControlModifier + Qt.Key_Greater)

            objectName: "adjustOffsets"
            text: "Note Current & Adjust Subsequent Offsets"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle && _private.timedViewKeysFree
        }

        Action {
            readonly property string tooltip: "Reset time offset of all scenes."

            objectName: "resetOffsets"
            text: "Reset Offsets"
            icon.source: "qrc:/icons/mediaplayer/reset_screenplay_offsets.png"
            enabled: ActionHandler.canHandle && _private.timedViewKeysFree
        }

        Action {
            readonly property string tooltip: "Toggle time column."

            objectName: "toggleTimeColumn"
            text: "Time Column"
            icon.source: "qrc:/icons/mediaplayer/time_column.png"
            checkable: true
            checked: ActionHandler.active?.checked ?? false
            enabled: ActionHandler.canHandle && _private.timedViewKeysFree
        }

        Action {
            readonly property string tooltip: "Check this to keep media playback and screenplay in sync."

            objectName: "autoScroll"
            text: "Auto Scroll"
            checkable: true
            checked: ActionHandler.active?.checked ?? false
            enabled: ActionHandler.canHandle && _private.timedViewKeysFree
        }

        Action {
            readonly property bool visible: false

            objectName: "toggleSceneTimeLock"
            text: "Toggle Current Scene Time Lock"
            shortcut: "L"
            enabled: ActionHandler.canHandle && _private.timedViewKeysFree
        }

        Action {
            readonly property bool visible: false

            objectName: "unlockAllSceneTimes"
            text: "Unlock All Scene Times"
            shortcut: "U"
            enabled: ActionHandler.canHandle && _private.timedViewKeysFree
        }

        Action {
            readonly property bool visible: false

            objectName: "markStart"
            text: "Mark Start"
            shortcut: "S"
            enabled: ActionHandler.canHandle && _private.timedViewKeysFree
        }

        Action {
            readonly property bool visible: false

            objectName: "markEnd"
            text: "Mark End"
            shortcut: "E"
            enabled: ActionHandler.canHandle && _private.timedViewKeysFree
        }

        Action {
            readonly property bool visible: false

            objectName: "markKeyFrame"
            text: "Mark Key Frame"
            shortcut: "K"
            enabled: ActionHandler.canHandle && _private.timedViewKeysFree
        }

        Action {
            readonly property bool visible: false

            objectName: "adjustUnlockedTimes"
            text: "Adjust Unlocked Times"
            shortcut: "A"
            enabled: ActionHandler.canHandle && _private.timedViewKeysFree
        }

        Action {
            readonly property bool visible: false
            readonly property string defaultShortcut: Gui.shortcut(Qt.Key_BraceLeft)

            objectName: "decreaseVideoHeight"
            text: "Decrease Video Height"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle && _private.timedViewKeysFree
        }

        Action {
            readonly property bool visible: false
            readonly property string defaultShortcut: Gui.shortcut(Qt.Key_BraceRight)

            objectName: "increaseVideoHeight"
            text: "Increase Video Height"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle && _private.timedViewKeysFree
        }

        Action {
            readonly property bool visible: false
            readonly property string defaultShortcut: Gui.shortcut(Qt.Key_Asterisk)

            objectName: "resetVideoHeight"
            text: "Reset Video Height"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle && _private.timedViewKeysFree
        }
    }

    readonly property ActionManager applicationOptions: ActionManager {
        objectName: "applicationOptions"
        title: "Application"

        Action {
            readonly property string defaultShortcut: Gui.standardShortcut(StandardKey.Quit) // qmllint disable unqualified
            readonly property bool allowShortcut: true
            readonly property bool visible: false
            readonly property int nativeMenuItemRole: NativeMenus.MenuItem.QuitRole
            readonly property var keywords: ["quit", "shutdown"]

            objectName: "quitApp"
            text: Platform.isMacOSDesktop ? "Quit Quelda" : "Exit Quelda Application"
            shortcut: defaultShortcut

            onTriggered: {
                if (Quelda.window)
                    Quelda.window.close()
            }
        }

        Action {
            readonly property string defaultShortcut: "Alt+\u0060"
            readonly property string tooltip: "App menu displayed when main window is small."
            property bool visible: ActionHandler.canHandle

            objectName: "queldaMenu"
            text: "Quelda Menu"
            icon.source: "qrc:/images/appicon.png"
            icon.color: "transparent"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+."
            readonly property bool visible: false

            objectName: "toggleToolbarVisibility"
            text: "Toggle ToolBar Visibility"
            shortcut: defaultShortcut
            checkable: true
            checked: ActionHandler.active ? ActionHandler.active.checked : true
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+M"
            readonly property bool visible: false

            objectName: "newQueldaWindow"
            text: "New Quelda Window"
            shortcut: defaultShortcut

            onTriggered: {
                if (Quelda.window)
                    Quelda.app.launchNewInstance(Quelda.window)
            }
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+Alt+A"
            readonly property bool visible: false

            objectName: "animations"
            text: "Enable Animations"
            shortcut: defaultShortcut
            checkable: true
            checked: Runtime.applicationSettings.enableAnimations

            // Inverts the setting, not the action: checked follows the setting by binding.
            onToggled: Runtime.applicationSettings.enableAnimations = !Runtime.applicationSettings.enableAnimations
        }

        Action {
            readonly property var keywords: ["colors", "color intensity"]

            objectName: "configureScreenplayEditorOptions"
            text: "Screenplay Editor Options"
            icon.source: "qrc:/icons/content/view_options.png"

            onTriggered: ScreenplayEditorOptionsDialog.launch()
        }

        Action {
            objectName: "configureScreenplayFormattingRoles"
            text: "Screenplay Formatting Rules"

            onTriggered: ScreenplayFormattingRulesDialog.launch()
        }

        Action {
            readonly property bool allowShortcut: true
            readonly property bool visible: false

            objectName: "configScreenplayTracks"
            text: "Configure Screenplay Tracks"

            onTriggered: ScreenplayTracksDialog.launch()
        }

        Action {
            readonly property bool allowShortcut: true
            readonly property bool visible: false

            objectName: "displayScreenplayTracks"
            text: "Display Screenplay Tracks"
            checkable: true
            checked: Runtime.screenplayTracksSettings.displayTracks

            onToggled: Runtime.screenplayTracksSettings.displayTracks = !Runtime.screenplayTracksSettings.displayTracks
        }

        Action {
            readonly property bool allowShortcut: true
            readonly property bool visible: false

            objectName: "displayKeywordsTracks"
            text: "Display Keywords Tracks"
            checkable: true
            checked: Runtime.screenplayTracksSettings.displayKeywordsTracks

            onToggled: Runtime.screenplayTracksSettings.displayKeywordsTracks = !Runtime.screenplayTracksSettings.displayKeywordsTracks
        }

        Action {
            readonly property bool allowShortcut: true
            readonly property bool visible: false

            objectName: "displayStructureTracks"
            text: "Display Structure Tracks"
            checkable: true
            checked: Runtime.screenplayTracksSettings.displayStructureTracks

            onToggled: Runtime.screenplayTracksSettings.displayStructureTracks = !Runtime.screenplayTracksSettings.displayStructureTracks
        }

        Action {
            readonly property bool allowShortcut: true
            readonly property bool visible: false

            objectName: "revealSettingsFolder"
            text: "Reveal Settings Folder"

            onTriggered: File.revealOnDesktop(File.info(Platform.settingsPath).absolutePath)
        }

        Action {
            readonly property string defaultShortcut: Gui.shortcut((Platform.isMacOSDesktop ? Qt.AltModifier : Qt.ControlModifier) + Qt.ShiftModifier + Qt.Key_Tab)
            readonly property bool visible: false

            objectName: "tabLeft"
            text: ActionHandler.active && ActionHandler.active.text ? ActionHandler.active.text : "Previous Tab (Left)" // qmllint disable
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: Gui.shortcut((Platform.isMacOSDesktop ? Qt.AltModifier : Qt.ControlModifier) + Qt.Key_Tab)
            readonly property bool visible: false

            objectName: "tabRight"
            text: ActionHandler.active && ActionHandler.active.text ? ActionHandler.active.text : "Next Tab (Right)" // qmllint disable
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        // No view serves the two vertical moves: page lists bind their own actions to these
        // shortcuts, so a shortcut the user gives them applies there.
        Action {
            readonly property string defaultShortcut: Gui.shortcut((Platform.isMacOSDesktop ? Qt.AltModifier : Qt.ControlModifier) + Qt.Key_PageUp)
            readonly property bool visible: false

            objectName: "tabUp"
            text: ActionHandler.active && ActionHandler.active.text ? ActionHandler.active.text : "Previous Tab (Up)" // qmllint disable
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: Gui.shortcut((Platform.isMacOSDesktop ? Qt.AltModifier : Qt.ControlModifier) + Qt.Key_PageDown)
            readonly property bool visible: false

            objectName: "tabDown"
            text: ActionHandler.active && ActionHandler.active.text ? ActionHandler.active.text : "Next Tab (Down)" // qmllint disable
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }
    }

    // Puts the hub, and with it every action's shortcut, into the window's item tree.
    function init(parent: var): void {
        let target = parent
        if (target === undefined || target === null || !Object.isOfType(target, "QQuickItem"))
            target = Quelda.window.contentItem
        root.parent = target
        root.visible = false
        root.anchors.fill = target
        // Installed after the groups' own filters, so that it sees Escape before they do.
        root.EventFilter.active = true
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
        return _private.isOperationAllowedByUser(Quelda.document, operation)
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
                               Gui.nativeShortcut(shortcut) + " is already mapped to <b>" + (holder as Action).text + "</b>.")
        return true
    }

    function persistBinderSelection(): void {
        _private.persistBinderSelection()
    }

    QtObject {
        id: _private

        // QML makes the groups above last first; the search for shortcut conflicts and every
        // list of groups must follow the order of declaration.
        Component.onCompleted: root.ActionManager.arrange([
            root.mainWindowTabs, root.fileOperations, root.recentFileOperations, root.templateOperations,
            root.vellarynOperations, root.exportOptions, root.reportOptions, root.appOptions,
            root.helpSupportOptions, root.languageOptions, root.inputOptions, root.paragraphFormats,
            root.editOptions, root.markupTools, root.sceneListPanelOptions, root.screenplayEditorOptions,
            root.screenplayOperations, root.structureCanvasOperations, root.timelineOperations,
            root.storyStructureOptions, root.notebookOperations, root.queldadOptions, root.applicationOptions
        ])

        // A document shared with collaborators reserves some operations to its first one.
        function isOperationAllowedByUser(document: var, operation: string): bool {
            if (document.hasCollaborators && !document.canModifyCollaborators) {
                // The name comes from the document: it must not turn into markup.
                MessageBox.information("Action Prohibited",
                                       "This document is locked by <b>" + Runtime.escapeHtml(document.collaborators[0])
                                       + "</b>. " + operation + " can only be done by them.")
                return false
            }
            return true
        }

        // Formatting rebuilds the text blocks and loses the selection: select the range again
        // once the change has landed, in the same text area and only while its binder is still
        // current, so that no text gets selected in another scene.
        function persistBinderSelection(): void {
            const binder = _private.binder
            const textArea = binder && binder.textArea ? binder.textArea : null
            const start = textArea ? textArea.selectionStart : -1
            const end = textArea ? textArea.selectionEnd : -1
            if (start < 0 || end <= start)
                return
            Runtime.execLater(binder, Runtime.stdAnimationDuration, range => {
                if (_private.binder === binder && binder.textArea === textArea)
                    textArea.select(range[0], range[1])
            }, [start, end])
        }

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

        // The row a new break goes to, -1 to append. On the Screenplay tab, or with the focus
        // in the screenplay editor, the breaks right after the current element are skipped so
        // that the break lands just before the next scene.
        readonly property int breakInsertIndex: breakInsertIndexNow()

        // Left, Right and the other plain keys of the timed view belong to a dialog, a popup
        // or the command center while one of them is up.
        readonly property Item focusItem: root.Window.activeFocusItem
        readonly property bool focusInPopup: {
            for (let item = focusItem; item; item = item.parent) {
                if (Object.isOfType(item, "QQuickPopupItem"))
                    return true
            }
            return false
        }
        readonly property bool timedViewKeysFree: Runtime.dialogs.objectCount === 0 && !focusInPopup

        // Reads the focus as it is now; the bound breakInsertIndex misses a change of focus.
        function breakInsertIndexNow(): int {
            const screenplay = Quelda.document.screenplay
            const current = screenplay.currentElementIndex
            if (current < 0)
                return -1
            let row = current + 1
            if (Runtime.mainWindowTab !== Runtime.ScreenplayTab
                    && !FocusInspector.hasFocus(Runtime.screenplayEditor))
                return row
            while (row < screenplay.elementCount) {
                const element = screenplay.elementAt(row)
                if (!element || element.elementType !== ScreenplayElement.BreakElementType)
                    break
                ++row
            }
            return row
        }

        function addBreak(type: int): void {
            const screenplay = Quelda.document.screenplay
            if (Quelda.document.readOnly)
                return
            const row = breakInsertIndexNow()
            if (row < 0)
                screenplay.addBreakElementI(type)
            else
                screenplay.insertBreakElementI(type, row)
        }

        function addScene(): void {
            if (Quelda.document.readOnly)
                return
            const fuzzy = Runtime.mainWindowTab !== Runtime.ScreenplayTab
                    && FocusInspector.hasFocus(Runtime.screenplayEditor)
            Quelda.document.createNewScene(fuzzy)
        }

        function addAct(): void { addBreak(Screenplay.Act) }
        function addEpisode(): void { addBreak(Screenplay.Episode) }
        function addInterval(): void { addBreak(Screenplay.Interval) }

        function scanMuteCharacters(): void {
            if (!Quelda.document.readOnly)
                Quelda.document.structure.scanForMuteCharacters()
        }

        function askResetTextAlignment(): void {
            if (Quelda.document.readOnly)
                return
            MessageBox.question("Confirm Reset",
                                "Cannot undo reset of text alignment. Please confirm if you want to proceed.",
                                ["Proceed", "Cancel"], answer => resetTextAlignment(answer))
        }

        // The reset cannot be undone: a named document is saved first so that the state
        // before it can be reopened, and a failed save leaves the alignment alone.
        function resetTextAlignment(answer: string): void {
            const document = Quelda.document
            if (answer !== "Proceed" || document.readOnly)
                return
            if (document.fileName !== "") {
                const report = root.Aggregation.errorReport(document)
                if (report)
                    report.clear()
                document.save()
                if (report && report.hasError)
                    return
            }
            document.screenplay.resetTextAlignment()
        }

        function renameLocation(): void {
            const locations = Quelda.document.structure.allLocations()
            if (!locations || locations.length === 0) {
                MessageBox.information("Rename Location", "No locations in the screenplay to rename.")
                return
            }
            if (locations.length === 1) {
                RenameLocationDialog.launch(locations[0])
                return
            }
            SelectionListDialog.launch("Select a location to rename", locations,
                                       location => RenameLocationDialog.launch(location))
        }

        function renameCharacter(): void {
            const names = Quelda.document.structure.allCharacterNames()
            if (!names || names.length === 0) {
                MessageBox.information("Rename Character", "No characters in the screenplay to rename.")
                return
            }
            if (names.length === 1) {
                launchRenameCharacter(names[0])
                return
            }
            SelectionListDialog.launch("Select a character to rename", names,
                                       name => launchRenameCharacter(name))
        }

        function launchRenameCharacter(name: string): void {
            const character = name === "" ? null : Quelda.document.structure.addCharacter(name)
            if (character)
                RenameCharacterDialog.launch(character)
        }

        // A toggle that unchecks the category in force writes nothing; the check mark goes
        // back to what the structure says.
        function chooseGroupCategory(action: var, category: string): void {
            const structure = Quelda.document.structure
            if (action.checked)
                structure.preferredGroupCategory = category
            else
                action.checked = Qt.binding(() => Quelda.document.structure.preferredGroupCategory === category)
        }

        function jumpToNotebook(action: var): void {
            Runtime.activateMainWindowTab(Runtime.NotebookTab)
            action.triggerCount = action.triggerCount + 1
        }

        readonly property bool alignmentEnabled: sceneElement !== null && binder !== null
                                                 && (sceneElement.type === SceneElement.Action || binder.selectedBlockCount > 1)
        readonly property bool alignmentCheckable: sceneElement !== null && binder !== null && binder.selectedBlockCount <= 1

        // A popup that takes keys takes Escape before the hub does: one with the focus (a
        // dialog, a menu, the command center), one that dims or blocks the window, and a
        // completion list, whose model takes the keys of the field under it. Tool tips and
        // other popups that only show something take no keys.
        readonly property Item overlay: root.Overlay.overlay
        readonly property bool popupsOpen: {
            const items = overlay ? overlay.children : []
            for (let i = 0; i < items.length; ++i) {
                const item = items[i]
                if (!item.visible)
                    continue
                if (!Object.isOfType(item, "QQuickPopupItem") || item.focus)
                    return true
                const list = (item as T.Control).contentItem as ListView
                if (list && Object.isOfType(list.model, "CompletionModel"))
                    return true
            }
            return false
        }


        // The closing that Escape does in the main window now; null when it closes nothing.
        function escapeCloser(): var {
            const popup = Gui.popupToCloseOnEscape(_private.overlay) as T.Popup
            if (popup)
                return () => popup.close()
            const editor = Runtime.screenplayEditor as ScreenplayEditor
            if (editor && editor.searchBarVisible)
                return () => editor.closeSearchBar()
            return null
        }

        function routeEscape(object: QtObject, event: var, result: EventFilterResult): void {
            if (event.key !== Qt.Key_Escape || event.modifiers !== 0 || object !== root.Window.window)
                return
            const close = _private.escapeCloser()
            if (!close)
                return
            // An accepted override keeps the key from every shortcut; the press itself closes.
            result.filter = true
            result.acceptEvent = true
            if (event.type === EventFilter.KeyPress)
                close()
        }

        // The decision looks at the current paragraph alone; every selected paragraph follows.
        function toggleSelectedElementsAlignment(givenAlignment: int): void {
            if (!binder)
                return
            root.persistBinderSelection()
            const current = sceneElement
            if (!current)
                return
            const alignment = current.alignment === givenAlignment ? 0 : givenAlignment
            current.alignment = alignment
            const elements = binder.selectedElements
            for (let i = 0; i < elements.length; ++i)
                elements[i].alignment = alignment
        }

        function websitePage(path: string): string {
            const site = Quelda.app.websiteUrl
            return site === "" ? "" : site.replace(/\/+$/, "") + path
        }

        // Only web pages and mail links leave the program; an address from the settings must
        // not start a local program or open a file.
        function isOpenableUrl(url: var): bool {
            return url !== undefined && url !== null && Quelda.isOpenableWebAddress(url.toString())
        }

        function openUrlExternally(url: var): void {
            if (isOpenableUrl(url))
                Quelda.openWebAddress(url)
        }

        readonly property Component textColorsPopup: Component {
            Popup {
                id: colorsPopup

                required property Item source
                required property TextFormat textFormat

                parent: source
                x: 0
                y: source.height
                closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

                onClosed: colorsPopup.destroy()

                // Drawn by us, so that renderers without Material's shadows show the panel too.
                background: Rectangle {
                    color: Runtime.colors.primary.editor.background
                    border.width: 1
                    border.color: Runtime.colors.primary.borderColor
                }

                contentItem: Item {
                    implicitWidth: 500
                    implicitHeight: 250

                    Column {
                        anchors.centerIn: parent
                        width: parent.width - 20
                        spacing: 10

                        // Until a colour is picked the sample shows the editor's own colours,
                        // which read in either scheme.
                        Label {
                            objectName: "colorsPreview"
                            width: parent.width
                            text: "text"
                            font: Runtime.sceneEditorFontMetrics.font
                            color: colorsPopup.textFormat.hasTextColor ? colorsPopup.textFormat.textColor
                                                                       : Runtime.colors.primary.editor.text
                            padding: Runtime.sceneEditorFontMetrics.averageCharacterWidth
                            horizontalAlignment: Text.AlignHCenter

                            background: Rectangle {
                                anchors.fill: parent
                                anchors.margins: 1
                                border.width: 1
                                border.color: Runtime.colors.primary.borderColor
                                color: colorsPopup.textFormat.backgroundColor.a > 0 ? colorsPopup.textFormat.backgroundColor
                                                                                    : Runtime.colors.primary.editor.background
                            }
                        }

                        Row {
                            width: parent.width
                            spacing: 10

                            Column {
                                width: (parent.width - 21) / 2
                                spacing: 5

                                Label {
                                    text: "Background Color"
                                    font: Runtime.minimumFontMetrics.font
                                }

                                ColorPalette {
                                    objectName: "backgroundColorPalette"
                                    colors: Runtime.colors.forDocument
                                    selectedColor: colorsPopup.textFormat.backgroundColor
                                    onColorPicked: newColor => colorsPopup.textFormat.backgroundColor = newColor
                                }
                            }

                            Rectangle {
                                width: 1
                                height: parent.height
                                color: Runtime.colors.primary.borderColor
                            }

                            Column {
                                width: (parent.width - 21) / 2
                                spacing: 5

                                Label {
                                    text: "Text Color"
                                    font: Runtime.minimumFontMetrics.font
                                }

                                ColorPalette {
                                    objectName: "textColorPalette"
                                    colors: Runtime.colors.forDocument
                                    selectedColor: colorsPopup.textFormat.textColor
                                    onColorPicked: newColor => colorsPopup.textFormat.textColor = newColor
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
