import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Quelda.App

// The screenplay editor view: the find-and-replace strip on top, the scene list panel on the
// left (screenplay tab only) with a splitter, the page ruler over the element list in the
// middle, the status bar with the zoom at the bottom and a file drop area over everything.
// It wires these parts together, picks the zoom it opens with (fitted to the width, or the
// one last used in the same main-window tab), keeps the ruler's margins in step, asks once
// how switching input languages should work, keeps the panel's state in the document, and
// is the runtime's screenplay editor while it exists.
Rectangle {
    id: root

    readonly property ScreenplayEditorSearchBar searchBar: _searchBarArea
    readonly property bool hasFocus: _elementListView.hasFocus
    // Limits of the splitter drag.
    property real minSidePanelWidth: root.width * 0.15
    property real maxSidePanelWidth: root.width * 0.5
    property alias searchBarVisible: _searchBarArea.visible
    property alias sidePanelEnabled: _sidePanelLoader.active

    function toggleSearchBar(showReplace: var): void {
        _searchBarArea.toggle(showReplace)
    }

    // The zoom step, counted from the level 1, at which a page of paperWidth (layout pixels)
    // leaves between nothing and half its own width free beside it: less room steps down
    // while the page leaves no 20 px for the scroll bar, more steps up while it leaves more
    // than half a page. The screenplay tab keeps 500 px for the scene list.
    function fitZoomLevelModifier(levels: var, paperWidth: real, pixelRatio: real): int {
        const one = Array.from(levels).indexOf(1)
        if (one < 0)
            return 0
        const available = Runtime.mainWindowTab === Runtime.ScreenplayTab ? root.width - 500 : root.width
        let i = one
        const pageWidth = () => paperWidth * levels[i] * pixelRatio
        let margin = available - pageWidth()
        if (margin < 0) {
            while (margin < 20 && i - 1 >= 0) {
                i = i - 1
                margin = available - pageWidth()
            }
        } else if (margin > pageWidth() / 2) {
            while (margin > pageWidth() / 2 && i + 1 < levels.length) {
                i = i + 1
                margin = available - pageWidth()
            }
        }
        return i - one
    }

    // The x of a page pageWidth wide in a workspace workspaceWidth wide: centred, or, with
    // the scene comments panel open beside it, centred together with the panel's room.
    function pageX(workspaceWidth: real, pageWidth: real): real {
        if (_private.showSceneComments && Runtime.screenplayEditorSettings.sceneSidePanelOpen) {
            const room = Runtime.bounded(Runtime.minSceneSidePanelWidth, workspaceWidth - pageWidth,
                                         Runtime.maxSceneSidePanelWidth)
            return Math.max(_elementListView.minLeftMargin, (workspaceWidth - (pageWidth + room)) / 2)
        }
        return (workspaceWidth - pageWidth) / 2
    }

    function initZoomLevelModifier(): void {
        const format = _private.screenplayFormat
        format.pageLayout.evaluateRectsNow()
        if (Runtime.screenplayEditorSettings.autoAdjustEditorWidthInScreenplayEditor) {
            _statusBar.zoomLevelModifier = root.fitZoomLevelModifier(format.fontZoomLevels, format.pageLayout.paperWidth,
                                                                     root.Screen.devicePixelRatio)
        } else {
            const stored = Runtime.screenplayEditorSettings.zoomLevelModifiers
            const key = "tab" + Runtime.mainWindowTab
            if (stored && stored[key] !== undefined)
                _statusBar.zoomLevelModifier = Number(stored[key])
        }
        _statusBar.zoomLevelChanged.connect(root.saveCurrentTabZoomLevelModifier)
    }

    function saveCurrentTabZoomLevelModifier(): void {
        // A copy with every tab's entry: the module's own Object type hides the JavaScript one.
        const stored = Runtime.screenplayEditorSettings.zoomLevelModifiers
        const modifiers = {}
        for (const key in stored)
            modifiers[key] = stored[key]
        modifiers["tab" + Runtime.mainWindowTab] = _statusBar.zoomLevelModifierToApply()
        Runtime.screenplayEditorSettings.zoomLevelModifiers = modifiers
    }

    function saveLayoutDetails(): void {
        const panel = _private.sidePanel
        if (!_sidePanelLoader.active || !panel)
            return
        // The panel is the loader's item, unknown to the linter.
        Quelda.document.setViewRecord("screenplayEditor", { "version": 0, "sceneListSidePanelExpaned": panel.expanded }) // qmllint disable type
    }

    function restoreLayoutDetails(): void {
        const panel = _private.sidePanel
        if (!_sidePanelLoader.active || !panel || !Quelda.document.userData) // qmllint disable type
            return
        const record = Quelda.document.userData["screenplayEditor"] // qmllint disable type
        if (record && record.version === 0 && record.sceneListSidePanelExpaned !== undefined)
            panel.expanded = record.sceneListSidePanelExpaned
    }

    color: Runtime.colors.primary.windowColor

    // Wheel turns beside the page, which nothing there takes, scroll the list.
    EventFilter.events: [EventFilter.Wheel]
    EventFilter.onFilter: (object, event, result) => {
        if (!MouseCursor.isOverItem(_workspace))
            return
        root.EventFilter.forwardEventTo(_elementListView)
        result.filter = true
        result.acceptEvent = true
    }

    Component.onCompleted: {
        root.initZoomLevelModifier()
        root.restoreLayoutDetails()
        Runtime.screenplayEditor = root
        const delegate = _elementListView.currentDelegate as AbstractScreenplayElementDelegate
        if (Runtime.mainWindowTab === Runtime.ScreenplayTab && delegate)
            delegate.focusIn()
    }

    Component.onDestruction: {
        if (Runtime.screenplayEditor === root)
            Runtime.screenplayEditor = null
    }

    QtObject {
        id: _private

        readonly property real minSidePanelWidth: root.minSidePanelWidth
        readonly property real maxSidePanelWidth: root.maxSidePanelWidth
        readonly property bool showSceneComments: Runtime.screenplayEditorSettings.displaySceneComments
                                                  && Runtime.mainWindowTab === Runtime.ScreenplayTab
        readonly property Item sidePanel: _sidePanelLoader.item // qmllint disable type
        readonly property ScreenplayFormat screenplayFormat: Quelda.document.displayFormat
        readonly property ScreenplayPageLayout pageLayout: _private.screenplayFormat.pageLayout
        readonly property SceneElementFormat sceneHeadingFormat: _private.screenplayFormat.elementFormat(SceneElement.Heading)
        readonly property FontMetrics sceneHeadingFontMetrics: FontMetrics {
            font: _private.sceneHeadingFormat.font2
        }
        readonly property var pageMargins: {
            const scale = _ruler.zoomLevel * _private.dpi
            const layout = _private.pageLayout
            return Runtime.margins(layout.leftMargin * scale, layout.topMargin * scale,
                                   layout.rightMargin * scale, layout.bottomMargin * scale)
        }
        readonly property SceneDocumentBinder currentSceneDocumentBinder: ActionHub.binder
        readonly property int currentParagraphType: _private.currentSceneDocumentBinder && _private.currentSceneDocumentBinder.currentElement
                                                    ? _private.currentSceneDocumentBinder.currentElement.type : -1
        readonly property var currentParagraphMargins: {
            const type = _private.currentParagraphType
            if (type <= 0)
                return Runtime.margins(0, 0, 0, 0)
            const format = _private.screenplayFormat.elementFormat(type)
            const width = _private.pageLayout.contentWidth * _private.dpi
            return Runtime.margins(_ruler.leftMargin + width * format.leftMargin, 0,
                                   _ruler.rightMargin + width * format.rightMargin, 0)
        }
        readonly property real dpi: root.Screen.devicePixelRatio
        readonly property real zoomLevel: _statusBar.zoomLevel

        function askLanguageInputPreference(): void {
            const settings = Runtime.screenplayEditorSettings
            if (!_elementListView.hasFocus || settings.languageInputPreferenceChecked)
                return
            if (!LanguageEngine.hasPlatformLanguages())
                return
            settings.languageInputPreferenceChecked = true
            const message = LanguageEngine.handleLanguageSwitch
                    ? "Currently Quelda handles switching between language input methods. Would you like to change that?"
                    : "Currently the operating system handles switching between language input methods. Would you like to change that?"
            MessageBox.question("Language Input", message, ["Yes", "No"], (answer) => {
                if (answer === "Yes")
                    LanguageOptionsDialog.launch()
            })
        }
    }

    ScreenplayEditorSearchBar {
        id: _searchBarArea

        function toggle(showReplace: var): void {
            if (typeof showReplace === "boolean")
                _searchBarArea.searchBar.showReplace = showReplace
            if (_searchBarArea.visible) {
                if (_searchBarArea.searchBar.hasFocus)
                    _searchBarArea.visible = false
                else
                    _searchBarArea.searchBar.assumeFocus()
            } else {
                _searchBarArea.visible = true
                _searchBarArea.searchBar.assumeFocus()
            }
        }

        objectName: "searchBarArea"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: implicitHeight
        screenplayAdapter: Runtime.screenplayAdapter

        ObjectRegister.name: "screenplayEditorSearchBar"

        ActionHandler {
            action: ActionHub.editOptions.find("find")
            onTriggered: _searchBarArea.toggle(false)
        }

        ActionHandler {
            action: ActionHub.editOptions.find("replace")
            onTriggered: _searchBarArea.toggle(true)
        }
    }

    // The scene list panel, in the screenplay tab only.
    Loader {
        id: _sidePanelLoader

        objectName: "sidePanelLoader"
        anchors.left: parent.left
        anchors.top: _searchBarArea.visible ? _searchBarArea.bottom : parent.top
        anchors.topMargin: 5
        anchors.bottom: _statusBar.top
        anchors.bottomMargin: 5
        active: Runtime.mainWindowTab === Runtime.ScreenplayTab

        sourceComponent: ScreenplayEditorSidePanel {
            readOnly: Quelda.document.readOnly
            screenplayAdapter: Runtime.screenplayAdapter
        }
    }

    ActionHandler {
        action: ActionHub.sceneListPanelOptions.find("sidePanelVisibility")
        enabled: _private.sidePanel !== null
        checked: _private.sidePanel !== null && _private.sidePanel.expanded // qmllint disable type
        onToggled: _private.sidePanel.expanded = !_private.sidePanel.expanded // qmllint disable type
    }

    ActionHandler {
        action: ActionHub.sceneListPanelOptions.find("displayScreenplayTracks")
        enabled: _private.sidePanel !== null
        checked: Runtime.screenplayTracksSettings.displayTracks
        onToggled: Runtime.screenplayTracksSettings.displayTracks = !Runtime.screenplayTracksSettings.displayTracks
    }

    Connections {
        target: _private.sidePanel
        ignoreUnknownSignals: true

        function onPositionScreenplayEditorAtTitlePage(): void {
            _elementListView.positionViewAtBeginning()
        }
    }

    Item {
        id: _workspace

        objectName: "workspace"
        anchors.left: _sidePanelLoader.right
        anchors.right: parent.right
        anchors.top: _searchBarArea.visible ? _searchBarArea.bottom : parent.top
        anchors.bottom: _statusBar.top
        clip: true

        RulerItem {
            id: _ruler

            objectName: "ruler"
            x: root.pageX(_workspace.width, _ruler.width)
            z: 1
            width: _private.pageLayout.paperWidth * _private.zoomLevel * _private.dpi
            height: Runtime.minimumFontMetrics.lineSpacing
            visible: Runtime.screenplayEditorSettings.displayRuler
            zoomLevel: _private.zoomLevel
            resolution: _private.pageLayout.resolution
            leftMargin: _private.pageMargins.left
            rightMargin: _private.pageMargins.right
            paragraphLeftMargin: _private.currentParagraphMargins.left
            paragraphRightMargin: _private.currentParagraphMargins.right
            borderColor: Runtime.colors.primary.c300.background
            paragraphColor: Runtime.colors.primary.c500.background
            textColor: Runtime.colors.primary.editor.text
            majorTickColor: _ruler.textColor
            minorTickColor: Runtime.colors.scheme === ColorScheme.Dark ? Qt.darker(_ruler.textColor) : Qt.lighter(_ruler.textColor)
            backgroundColor: Runtime.colors.primary.c50.background
            pageMarginColor: Runtime.colors.primary.c300.background
            font.pointSize: Runtime.minimumFontMetrics.font.pointSize
        }

        Rectangle {
            x: _elementListView.x
            y: _elementListView.y
            width: _elementListView.width
            height: _elementListView.height
            color: Runtime.colors.primary.editor.background
            border.width: 1
            border.color: Runtime.colors.primary.windowColor
        }

        ScreenplayElementListView {
            id: _elementListView

            readonly property real minLeftMargin: 70

            anchors.left: _ruler.left
            anchors.right: _ruler.right
            anchors.top: _ruler.visible ? _ruler.bottom : parent.top
            anchors.bottom: parent.bottom
            readOnly: Quelda.document.readOnly
            zoomLevel: _private.zoomLevel
            pageMargins: _private.pageMargins
            screenplayAdapter: Runtime.screenplayAdapter
            showSceneComments: _private.showSceneComments
            spaceAvailableOnTheLeft: _elementListView.x - _elementListView.minLeftMargin - 1
            spaceAvailableOnTheRight: _workspace.width - _elementListView.x - _elementListView.width
                                      - (_scrollBar.visible ? _scrollBar.width : 0)

            ScrollBar.vertical: _scrollBar

            onHasFocusChanged: _private.askLanguageInputPreference()
        }

        QelScrollBar {
            id: _scrollBar

            objectName: "scrollBar"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            z: 1
            flickable: _elementListView
            orientation: Qt.Vertical
            visible: _scrollBar.needed
        }
    }

    ScreenplayEditorStatusBar {
        id: _statusBar

        objectName: "statusBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        pageMargins: _private.pageMargins
        sceneHeadingFontMetrics: _private.sceneHeadingFontMetrics
        screenplayEditorListView: _elementListView

        onZoomLevelIsAboutToChange: _elementListView.beforeZoomLevelChange()
        onZoomLevelJustChanged: _elementListView.afterZoomLevelChange()
    }

    Item {
        id: _splitterHandle

        // The pending write of the panel's width, or null.
        property Timer __updateSidePanelWidthTimer: null

        function __updateSidePanelWidth(): void {
            _splitterHandle.__updateSidePanelWidthTimer = null
            const panel = _private.sidePanel
            if (panel) {
                panel.maxPanelWidth = _splitterHandle.x // qmllint disable type
                Runtime.screenplayEditorSettings.sidePanelWidth = _splitterHandle.x
            }
            if (!_splitterArea.drag.active)
                _splitterHandle.followPanel()
        }

        function followPanel(): void {
            _splitterHandle.x = Qt.binding(() => _sidePanelLoader.width)
        }

        objectName: "splitterHandle"
        x: _sidePanelLoader.width
        y: _workspace.y
        width: 20
        height: _workspace.height
        visible: _sidePanelLoader.active && _private.sidePanel !== null && _private.sidePanel.expanded // qmllint disable type

        onXChanged: {
            if (!_splitterArea.drag.active)
                return
            const timer = _splitterHandle.__updateSidePanelWidthTimer
            if (timer)
                timer.restart()
            else
                _splitterHandle.__updateSidePanelWidthTimer = Runtime.execLater(_splitterHandle, Runtime.stdAnimationDuration / 2,
                                                                                _splitterHandle.__updateSidePanelWidth)
        }

        Rectangle {
            anchors.fill: parent
            color: Runtime.colors.primary.button.background
            opacity: 0.5
            border.width: 1
            border.color: Runtime.colors.primary.borderColor
            visible: _splitterArea.containsMouse || _splitterArea.drag.active
        }

        Rectangle {
            anchors.centerIn: parent
            width: 1
            height: 10
            color: _splitterArea.containsMouse || _splitterArea.drag.active ? Runtime.colors.primary.highlight.background
                                                                            : Runtime.colors.primary.button.background
        }

        MouseArea {
            id: _splitterArea

            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.SplitHCursor
            drag.target: _splitterHandle
            drag.axis: Drag.XAxis
            drag.minimumX: _private.minSidePanelWidth
            drag.maximumX: _private.maxSidePanelWidth

            onReleased: {
                if (!_splitterHandle.__updateSidePanelWidthTimer)
                    _splitterHandle.followPanel()
            }
        }
    }

    HelpTipNotification {
        tipName: "screenplay"
    }

    ScreenplayEditorDropArea {
        id: _dropArea

        objectName: "dropArea"
        anchors.fill: parent
    }

    Connections {
        target: Quelda.document

        function onJustLoaded(): void {
            root.restoreLayoutDetails()
        }

        function onAboutToSave(): void {
            root.saveLayoutDetails()
        }
    }
}
