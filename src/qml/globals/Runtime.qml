pragma Singleton
pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import Quelda.App

// The user interface's global state and shared services: constants, the main-window tab,
// open dialogs, font metrics, the settings, colour and state objects, and helper functions.
// An invisible item so that it can take the size of the window content (see init).
Item {
    id: root

    enum MainWindowTab {
        ScreenplayTab = 0,
        StructureTab = 1,
        NotebookTab = 2,
        QueldadTab = 3
    }

    readonly property int stdAnimationDuration: 250
    readonly property real iconImageSize: 30
    readonly property real maxSceneSidePanelWidth: 400
    readonly property real minSceneSidePanelWidth: 250
    readonly property real minWindowWidthForShowingNotebookInStructure: 1600
    // Empty while no web site is configured.
    readonly property url userGuidesUrl: Quelda.app.websiteUrl === "" ? "" : Quelda.app.websiteUrl.replace(/\/+$/, "") + "/docs/userguide/"

    // qmllint disable type
    readonly property var characterReports: Quelda.document.characterReports
    readonly property var sceneReports: Quelda.document.sceneReports
    readonly property var episodeReports: Quelda.document.episodeReports
    readonly property var keywordReports: Quelda.document.keywordReports
    readonly property var tagReports: Quelda.document.tagReports
    // qmllint enable type

    property int mainWindowTab: Runtime.ScreenplayTab
    property int placeholderInterval: root.bounded(50, root.screenplayEditorSettings.placeholderInterval, 1000)
    property int visibleTooltipCount: 0
    // Counts the formatting pages made: the latest one owns the formats' transaction.
    property int formattingPagesMade: 0
    property var helpTips: undefined
    property bool canShowNotebookInStructure: root.width > root.minWindowWidthForShowingNotebookInStructure
    property bool showNotebookInStructure: root.workspaceSettings.showNotebookInStructure && root.canShowNotebookInStructure
    property bool currentUseSoftwareRenderer: false
    property bool currentUseNativeTextRendering: false
    property string currentTheme: ""
    property bool loadMainUiContent: true
    // While true the window shows what it showed before the document named at start was read
    // behind the splash (QueldaMainWindowContent.coverWhileStarting): the workspace covers its
    // tab, the header shows as a picture, the title, notifications and document errors wait.
    property bool coverMainUiContent: false
    property Item screenplayEditor: null
    property Item structureView: null
    property ObjectListModel dialogs: ObjectListModel { }

    readonly property Language_RT language: Language_RT {
        screenplayEditorSettings: root.screenplayEditorSettings
    }

    readonly property ScrollAreaSettings_RT scrollAreaSettings: ScrollAreaSettings_RT { }
    readonly property StructureCanvasSettings_RT structureCanvasSettings: StructureCanvasSettings_RT { }
    readonly property TimelineViewSettings_RT timelineViewSettings: TimelineViewSettings_RT { }
    readonly property ScreenplayEditorSettings_RT screenplayEditorSettings: ScreenplayEditorSettings_RT { }
    readonly property ScreenplayTracksSettings_RT screenplayTracksSettings: ScreenplayTracksSettings_RT { }
    readonly property PdfExportSettings_RT pdfExportSettings: PdfExportSettings_RT { }
    readonly property TitlePageSettings_RT titlePageSettings: TitlePageSettings_RT { }
    readonly property RichTextEditorSettings_RT richTextEditorSettings: RichTextEditorSettings_RT { }
    readonly property SceneListPanelSettings_RT sceneListPanelSettings: SceneListPanelSettings_RT { }
    readonly property MarkupToolsSettings_RT markupToolsSettings: MarkupToolsSettings_RT { }
    readonly property QueldadSettings_RT queldadSettings: QueldadSettings_RT { }
    readonly property HelpNotificationSettings_RT helpNotificationSettings: HelpNotificationSettings_RT { }
    readonly property NotebookSettings_RT notebookSettings: NotebookSettings_RT { }
    readonly property WorkspaceSettings_RT workspaceSettings: WorkspaceSettings_RT { }
    readonly property ApplicationSettings_RT applicationSettings: ApplicationSettings_RT { }

    readonly property Colors_RT colors: Colors_RT {
        applicationSettings: root.applicationSettings
    }
    readonly property RecentFiles_RT recentFiles: RecentFiles_RT {
        applicationSettings: root.applicationSettings
    }
    readonly property FileManager fileNamager: FileManager { }
    readonly property LibraryService libraryService: LibraryService { }

    readonly property ScreenplayAdapter screenplayAdapter: ScreenplayAdapter {
        // The session of the last loaded document.
        property string sessionId

        source: {
            const document = Quelda.document
            const screenplay = document.screenplay
            if (root.mainWindowTab !== Runtime.ScreenplayTab && screenplay.currentElementIndex < 0) {
                const structure = document.structure
                const card = structure.elementAt(structure.currentElementIndex)
                const scene = card ? card.scene : null
                if (scene) {
                    if (!scene.addedToScreenplay)
                        return scene
                    screenplay.currentElementIndex = scene.screenplayElementIndexList[0]
                }
            }
            return screenplay
        }
    }

    readonly property ScreenplayPaginator_RT paginator: ScreenplayPaginator_RT {
        screenplay: root.screenplayAdapter.screenplay
        currentElement: root.screenplayAdapter.screenplay ? root.screenplayAdapter.currentElement : null
    }

    readonly property ActionsModelFilter nativelyNotShownActions: ActionsModelFilter {
        id: nativelyNotShownActions

        filters: Platform.isMacOSDesktop ? ActionsModelFilter.CommandCenterFilters : ActionsModelFilter.NoActions
        customFilterMode: true

        onFilterRequest: (qmlAction, actionManager, result) => {
            result.value = Object.queryProperty(qmlAction, "#nativelyShown") === undefined
        }
    }

    readonly property AnnouncementIds_RT announcementIds: AnnouncementIds_RT { }

    readonly property Connections documentConnections: Connections {
        target: Quelda.document

        function onJustReset() {
            root.resetMainWindowUi(() => root.activateMainWindowTab(Runtime.ScreenplayTab))
            root.notebookSettings.characterPageTab = 0
            root.notebookSettings.charactersPageTab = 0
            root.notebookSettings.screenplayPageTab = 0
            root.notebookSettings.sceneNotesPageTab = 0
            root.notebookSettings.sceneSynopsisTabIndex = 0
            root.screenplayEditorSettings.sceneSidePanelOpen = false
            Quelda.document.displayFormat.activeLanguageCode = root.language.activeCode
        }

        function onJustLoaded() {
            root.screenplayAdapter.sessionId = Quelda.document.sessionId
        }
    }

    component PointSizedFontMetrics: FontMetrics {
        // The point sizes that the font offers.
        readonly property var sizes: GMath.availableFontPointSizes(font.family, font.styleName)
    }

    readonly property PointSizedFontMetrics minimumFontMetrics: PointSizedFontMetrics {
        font.family: Quelda.app.font.family
        font.pointSize: Quelda.app.idealFontPointSize - 2
    }
    readonly property PointSizedFontMetrics idealFontMetrics: PointSizedFontMetrics {
        font.family: Quelda.app.font.family
        font.pointSize: Quelda.app.idealFontPointSize
    }
    // A family in which zero and capital O, and small l, capital I and one, look distinct.
    readonly property PointSizedFontMetrics shortcutFontMetrics: PointSizedFontMetrics {
        font.family: Platform.isWindowsDesktop ? "Consolas"
                   : (Platform.isMacOSDesktop ? "Monaco"
                   : (Platform.isLinuxDesktop ? "DejaVu Sans Mono" : "Courier Prime"))
        font.pointSize: root.idealFontMetrics.font.pointSize
    }
    readonly property PointSizedFontMetrics minimumShortcutFontMetrics: PointSizedFontMetrics {
        font.family: root.shortcutFontMetrics.font.family
        font.pointSize: root.minimumFontMetrics.font.pointSize
    }
    // The scene editor's font, with the page geometry it gives, in pixels.
    readonly property SceneEditorFontMetrics sceneEditorFontMetrics: SceneEditorFontMetrics {
        font: Quelda.document.formatting.defaultFont2
    }
    readonly property PointSizedFontMetrics partFontMetrics: PointSizedFontMetrics {
        font: Quelda.document.screenplay.partEditorFont(root.sceneEditorFontMetrics.font)
    }

    component SceneEditorFontMetrics: PointSizedFontMetrics {
        readonly property int lettersPerLine: 70
        readonly property int marginLetters: 5
        readonly property real paragraphWidth: Math.ceil(lettersPerLine * averageCharacterWidth)
        readonly property real paragraphMargin: Math.ceil(marginLetters * averageCharacterWidth)
        readonly property real pageWidth: Math.ceil(paragraphWidth + 2 * paragraphMargin)
    }

    signal resetMainWindowUi(var callback)
    signal aboutToSwitchTab(int from, int to)
    signal finishedTabSwitch(int to)

    // Makes the runtime fill parent, or the window's content when parent is no item, and
    // fetches the help tips. Called once, at start-up.
    function init(parent: var): void {
        let target = parent
        if (target === undefined || target === null || !Object.isOfType(target, "QQuickItem"))
            target = Quelda.window.contentItem
        root.parent = target
        root.visible = false
        root.anchors.fill = target
        root.fetchHelpTips()
    }

    function activateMainWindowTab(tab: int): void {
        if (tab === root.mainWindowTab)
            return
        // A request during a switch retargets the steps still to run.
        const idle = tabSwitch.targetTab === -1
        tabSwitch.targetTab = tab
        if (idle)
            tabSwitch.restart()
    }

    function shoutout(type: string, data: var, delay: var): void {
        if (typeof delay === "number" && delay > 0) {
            root.execLater(root, delay, () => root.shoutout(type, data, 0))
            return
        }
        root.Announcement.shout(type, data)
    }

    function shoutoutLater(type: string, data: var): void {
        root.shoutout(type, data, root.stdAnimationDuration + 50)
    }

    function showHelpTip(tipName: string): void {
        if (root.helpTips !== undefined)
            root.shoutout(root.announcementIds.showHelpTip, tipName)
    }

    function closeAllDialogs(): void {
        root.shoutout(root.announcementIds.closeDialogBoxRequest, undefined)
    }

    // Runs fn as one undo step named name; the step is closed even when fn throws.
    function undoMacro(name: string, fn: var): var {
        UndoHub.beginMacro(name)
        try {
            return fn()
        } finally {
            UndoHub.endMacro()
        }
    }

    // A one-shot timer owned by contextObject (the runtime when null), so that the callback
    // never outlives it, nor runs once the owner's view has let it go and only its deletion is
    // pending; args is passed whenever it is neither undefined nor null.
    function execLater(contextObject: var, delay: var, callback: var, args: var): var {
        const owner = contextObject === undefined || contextObject === null ? root : contextObject
        const timer = execLaterTimer.createObject(owner, {
            interval: delay === undefined ? 100 : delay,
            owner: owner,
            ownerOfQml: Object.hasLiveQmlContext(owner),
            callback: callback,
            args: args,
            running: true
        })
        return timer
    }

    function margins(left: real, top: real, right: real, bottom: real): var {
        return { "top": top, "left": left, "right": right, "bottom": bottom }
    }

    function newAnnotation(parent: var, type: string, geometry: var, config: var): var {
        if (!parent || !type || !geometry || geometry.width === undefined)
            return null
        const annotation = Qt.createQmlObject("import Quelda.App; Annotation { objectName: \"ica\" }", parent)
        annotation.type = type
        annotation.geometry = geometry
        if (config) {
            for (const key in config)
                annotation.setAttribute(key, config[key])
        }
        return annotation
    }

    function themedIcon(source: var): string {
        return Gui.themedIcon("" + source, root.colors.theme === Material.Dark ? ColorScheme.Dark : ColorScheme.Light)
    }

    function bounded(min: real, val: real, max: real): real {
        return Math.min(Math.max(min, val), max)
    }

    function tooltipText(base: string, shortcut: var): string {
        const text = typeof shortcut === "string" ? shortcut : Gui.portableShortcut(shortcut)
        return text === "" ? base : base + " (" + text + ")"
    }

    // text as rich or styled text shows it letter for letter, outside attribute values.
    function escapeHtml(text: var): string {
        return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }

    // The size that a QML item takes by default; (0, 0) when the text makes no item.
    function estimateTypeSize(itemNameOrCode: string, imports: var): size {
        const defaults = ["QtQuick", "QtQuick.Controls", "QtQuick.Controls.Material", "Quelda.App",
                          "\"../globals\"", "\"../helpers\"", "\"../controls\""]
        const all = (imports === undefined ? [] : Array.from(imports)).concat(defaults)
        let text = all.map(entry => "import " + entry).join("\n") + "\n"
        text += itemNameOrCode.indexOf("{") >= 0 ? itemNameOrCode : itemNameOrCode + " { visible: false }"
        const object = Qt.createQmlObject(text, root)
        if (!(object instanceof Item)) {
            if (object)
                object.destroy()
            return Qt.size(0, 0)
        }
        const result = Qt.size(object.width, object.height)
        object.destroy()
        return result
    }

    function fetchHelpTips(): void {
        if (root.helpTips !== undefined)
            return
        const call = helpTipsCall.createObject(root) as UserHelpTipsRestApiCall
        if (!call.call())
            call.destroy()
    }

    visible: false

    onShowNotebookInStructureChanged: root.activateMainWindowTab(Runtime.ScreenplayTab)

    Component.onCompleted: {
        Qt.callLater(() => { // qmllint disable
            root.currentTheme = root.applicationSettings.uiTheme
            root.currentUseSoftwareRenderer = root.applicationSettings.useSoftwareRenderer
            root.currentUseNativeTextRendering = root.applicationSettings.useNativeTextRendering
        })
    }

    SequentialAnimation {
        id: tabSwitch

        property int targetTab: -1

        function switchTab(): void {
            root.mainWindowTab = tabSwitch.targetTab
        }

        // A request made after the tab was swapped starts a switch of its own.
        function finish(): void {
            const requested = tabSwitch.targetTab
            root.finishedTabSwitch(root.mainWindowTab)
            tabSwitch.targetTab = -1
            if (requested !== root.mainWindowTab)
                Qt.callLater(root.activateMainWindowTab, requested) // qmllint disable
        }

        ScriptAction {
            script: root.aboutToSwitchTab(root.mainWindowTab, tabSwitch.targetTab)
        }
        PauseAnimation {
            duration: root.stdAnimationDuration / 2
        }
        ScriptAction {
            script: tabSwitch.switchTab()
        }
        PauseAnimation {
            duration: root.stdAnimationDuration / 2
        }
        ScriptAction {
            script: tabSwitch.finish()
        }
    }

    Component {
        id: execLaterTimer

        Timer {
            id: timer

            property QtObject owner
            // The owner was made by QML: the call runs only while its context stands.
            property bool ownerOfQml: false
            property var callback
            property var args

            repeat: false
            onTriggered: {
                if (timer.ownerOfQml && !Object.hasLiveQmlContext(timer.owner)) {
                    timer.destroy()
                    return
                }
                const callback = timer.callback
                if (timer.args !== undefined && timer.args !== null)
                    callback(timer.args)
                else
                    callback()
                timer.destroy()
            }
        }
    }

    Component {
        id: helpTipsCall

        UserHelpTipsRestApiCall {
            id: call

            onFinished: {
                // qmllint disable type
                if (!call.hasError)
                    root.helpTips = call.helpTips
                // qmllint enable type
                call.destroy()
            }
        }
    }
}
