import QtQuick
import QtQuick.Controls
import Quelda.App

// The body of the screenplay editor: one page-wide row per element of the adapter, with the
// title card above and the add buttons below when the whole screenplay is shown. It keeps
// the adapter's current element and the scroll position in step both ways: a change it makes
// itself (focus, jumps, the row under the mouse after a flick) never scrolls it back. It
// serves the scene navigation actions and runs the splits and merges that the rows ask for,
// once the asking row has returned.
ListView {
    id: root

    required property var pageMargins
    required property bool readOnly
    required property bool showSceneComments
    required property real zoomLevel
    required property real spaceAvailableOnTheLeft
    required property real spaceAvailableOnTheRight
    required property ScreenplayAdapter screenplayAdapter

    readonly property bool hasFocus: _private.hasFocus
    readonly property int currentDelegateIndex: _private.currentIndex
    readonly property Loader currentDelegateLoader: _private.currentDelegateLoader
    readonly property Item currentDelegate: _private.currentDelegateLoader ? _private.currentDelegateLoader.item : null // qmllint disable type
    readonly property int currentParagraphType: root.currentDelegate ? (root.currentDelegate as AbstractScreenplayElementDelegate).currentParagraphType : -1
    readonly property int firstVisibleDelegateIndex: _private.firstItemIndex
    readonly property int lastVisibleDelegateIndex: _private.lastItemIndex

    function beforeZoomLevelChange(): void {
        const delegate = root.currentDelegate as AbstractScreenplayElementDelegate
        if (delegate)
            delegate.beforeZoomLevelChange()
    }

    function afterZoomLevelChange(): void {
        const delegate = root.currentDelegate as AbstractScreenplayElementDelegate
        if (delegate)
            delegate.afterZoomLevelChange()
    }

    // True when row index lies between the rows at the viewport's edges, or all rows fit.
    function isVisible(index: int): bool {
        if (root.contentHeight <= root.height)
            return true
        return _private.firstItemIndex <= index && index <= _private.lastItemIndex
    }

    // Brings row index into view: a neighbour within two rows by a fifth of the viewport, a
    // row further away to the top.
    function scrollIntoView(index: int): void {
        if (root.isVisible(index))
            return
        if (index < 0) {
            root.positionViewAtBeginning()
        } else if (index < _private.firstItemIndex && _private.firstItemIndex - index <= 2) {
            root.contentY = root.contentY - 0.2 * root.height
            root.returnToBounds()
        } else if (index > _private.lastItemIndex && index - _private.lastItemIndex <= 2) {
            root.contentY = root.contentY + 0.2 * root.height
            root.returnToBounds()
        } else {
            root.positionViewAtIndex(index, ListView.Beginning)
        }
    }

    // Scrolls the least distance that puts area (in item's coordinates) between marginTop
    // below the viewport's top and marginBottom above its bottom.
    function ensureVisible(item: Item, area: rect, marginTop: var, marginBottom: var): void {
        if (!item || area === undefined || area === null)
            return
        const top = marginTop === undefined || marginTop === null ? Math.round(0.05 * root.height) : marginTop
        const bottom = marginBottom === undefined || marginBottom === null ? Math.round(0.15 * root.height) : marginBottom
        const pt = item.mapToItem(root.contentItem, area.x, area.y)
        const startY = root.contentY + top
        const endY = root.contentY + root.height - area.height - bottom
        if (pt.y >= startY && pt.y <= endY)
            return
        if (pt.y < startY)
            root.contentY = Math.round(pt.y - top)
        else
            root.contentY = Math.round(pt.y + area.height + bottom - root.height)
        root.returnToBounds()
    }

    function ensureCentered(item: Item, area: rect): void {
        if (!item || area === undefined || area === null)
            return
        const pt = item.mapToItem(root.contentItem, area.x, area.y)
        root.contentY = Math.round(pt.y - (root.height - area.height) / 2)
        root.returnToBounds()
    }

    function jumpToFirstScene(): void {
        _private.jumpTo(_private.firstSceneElementIndex)
    }

    function jumpToLastScene(): void {
        _private.jumpTo(_private.lastSceneElementIndex)
    }

    function jumpToPreviousScene(): void {
        _private.jumpTo(root.screenplayAdapter.previousSceneElementIndex())
    }

    function jumpToNextScene(): void {
        _private.jumpTo(root.screenplayAdapter.nextSceneElementIndex())
    }

    function scrollToNextScene(): void {
        const target = root.screenplayAdapter.nextSceneElementIndex()
        if (target === _private.currentIndex) {
            root.positionViewAtEnd()
            return
        }
        _private.focusCursorPosition.set(target, 0) // qmllint disable type
        _private.changeAdapterCurrentIndexInternally(target)
        root.scrollIntoView(target)
    }

    function scrollToPreviousScene(): void {
        const target = root.screenplayAdapter.previousSceneElementIndex()
        if (target === _private.currentIndex || target < 0) {
            root.positionViewAtIndex(_private.currentIndex, ListView.Beginning)
            return
        }
        _private.focusCursorPosition.set(target, -1) // qmllint disable type
        _private.changeAdapterCurrentIndexInternally(target)
        root.scrollIntoView(target)
    }

    function splitScene(screenplayElement: ScreenplayElement, paragraph: SceneElement, cursorPosition: int): void {
        if (!root.screenplayAdapter.isSourceScreenplay) {
            MessageBox.information("Split Scene", "Scenes can be split only while editing the entire screenplay.")
            return
        }
        root.screenplayAdapter.splitElement(screenplayElement, paragraph, cursorPosition)
        Qt.callLater(_ensureCursorCentered.go) // qmllint disable type
    }

    function mergeWithPreviousScene(screenplayElement: ScreenplayElement): void {
        if (!root.screenplayAdapter.isSourceScreenplay) {
            MessageBox.information("Merge Scene", "Scenes can be merged only while editing the entire screenplay.")
            return
        }
        const newElement = root.screenplayAdapter.mergeElementWithPrevious(screenplayElement)
        if (newElement)
            Runtime.execLater(_private, Runtime.stdAnimationDuration / 2, () => _private.postMergeWithPreviousScene(newElement))
    }

    objectName: "ScreenplayEditorListView"
    model: root.screenplayAdapter
    currentIndex: -1
    keyNavigationEnabled: false
    highlightFollowsCurrentItem: false
    highlightMoveDuration: 0
    highlightResizeDuration: 0
    boundsBehavior: Flickable.StopAtBounds
    boundsMovement: Flickable.StopAtBounds
    // Scene side panels hang to the right of the rows, outside the list; the editor's
    // workspace clips them instead.
    clip: !root.showSceneComments

    FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor
    FocusTracker.window: Quelda.window
    FocusTracker.objectName: "ScreenplayElementListView"
    FocusTracker.evaluationMethod: FocusTracker.StandardFocusEvaluation
    FocusTracker.indicator.target: _private
    FocusTracker.indicator.property: "hasFocus"

    header: root.screenplayAdapter && root.screenplayAdapter.isSourceScreenplay ? _header : null
    footer: root.screenplayAdapter && root.screenplayAdapter.isSourceScreenplay ? _footer : null

    // Rows read the list's ids; the 6.4 linter follows no ids into delegates.
    // qmllint disable unqualified
    delegate: Loader {
        id: _rowLoader

        required property int index
        required property int screenplayElementType
        required property int breakType
        required property string sceneID
        required property string delegateKind
        required property ScreenplayElement screenplayElement

        width: root.width
        z: _rowLoader.index === _private.currentIndex ? 1 : 0
        objectName: "ScreenplayElementListView-Delegate-" + _rowLoader.index
        sourceComponent: {
            switch (_rowLoader.delegateKind) {
            case "scene":
                return _sceneDelegate
            case "omittedScene":
                return _omittedDelegate
            case "actBreak":
                return _actBreakDelegate
            case "episodeBreak":
                return _episodeBreakDelegate
            case "intervalBreak":
                return _intervalBreakDelegate
            }
            return null
        }

        onStatusChanged: {
            if (_rowLoader.status === Loader.Loading)
                Object.resetProperty(_rowLoader, "height")
        }
        // The view lists a row only once it is made.
        onIndexChanged: Qt.callLater(_private.updateCurrentDelegateLoader) // qmllint disable type
        Component.onCompleted: Qt.callLater(_private.updateCurrentDelegateLoader) // qmllint disable type

        Component {
            id: _sceneDelegate

            ScreenplayElementSceneDelegate {
                id: _scene

                readonly property Loader delegateLoader: _rowLoader

                index: _rowLoader.index
                screenplayElementType: _rowLoader.screenplayElementType
                breakType: _rowLoader.breakType
                sceneID: _rowLoader.sceneID
                screenplayElement: _rowLoader.screenplayElement
                readOnly: root.readOnly
                isCurrent: _private.currentIndex === _rowLoader.index
                zoomLevel: root.zoomLevel
                pageMargins: root.pageMargins
                screenplayAdapter: root.screenplayAdapter
                listView: root
                showSceneComments: root.showSceneComments
                ensureCursorCenteredAction: _ensureCursorCentered
                spaceAvailableForScenePanel: root.spaceAvailableOnTheRight + root.spaceAvailableOnTheLeft
                usePlaceholder: root.contentHeight > root.height && _private.scrolling

                onHasFocusChanged: _private.onDelegateFocusChanged(_scene.hasFocus, _rowLoader.index)
                onEnsureVisible: (item, area) => _private.onEnsureVisibleRequest(_rowLoader.index, item, area)
                onEnsureCentered: (item, area) => _private.onEnsureCenteredRequest(_rowLoader.index, item, area)
                onSplitSceneRequest: (paragraph, cursorPosition) => {
                    Qt.callLater(root.splitScene, _rowLoader.screenplayElement, paragraph, cursorPosition) // qmllint disable type
                }
                onMergeWithPreviousSceneRequest: {
                    Qt.callLater(root.mergeWithPreviousScene, _rowLoader.screenplayElement) // qmllint disable type
                }
            }
        }

        Component {
            id: _omittedDelegate

            OmittedScreenplayElementDelegate {
                id: _omitted

                readonly property Loader delegateLoader: _rowLoader

                index: _rowLoader.index
                screenplayElementType: _rowLoader.screenplayElementType
                breakType: _rowLoader.breakType
                sceneID: _rowLoader.sceneID
                screenplayElement: _rowLoader.screenplayElement
                readOnly: root.readOnly
                isCurrent: _private.currentIndex === _rowLoader.index
                zoomLevel: root.zoomLevel
                pageMargins: root.pageMargins
                screenplayAdapter: root.screenplayAdapter

                onHasFocusChanged: _private.onDelegateFocusChanged(_omitted.hasFocus, _rowLoader.index)
            }
        }

        Component {
            id: _actBreakDelegate

            ScreenplayActBreakDelegate {
                id: _actBreak

                readonly property Loader delegateLoader: _rowLoader

                index: _rowLoader.index
                screenplayElementType: _rowLoader.screenplayElementType
                breakType: _rowLoader.breakType
                sceneID: _rowLoader.sceneID
                screenplayElement: _rowLoader.screenplayElement
                readOnly: root.readOnly
                isCurrent: _private.currentIndex === _rowLoader.index
                zoomLevel: root.zoomLevel
                pageMargins: root.pageMargins
                screenplayAdapter: root.screenplayAdapter

                onHasFocusChanged: _private.onDelegateFocusChanged(_actBreak.hasFocus, _rowLoader.index)
            }
        }

        Component {
            id: _episodeBreakDelegate

            ScreenplayEpisodeBreakDelegate {
                id: _episodeBreak

                readonly property Loader delegateLoader: _rowLoader

                index: _rowLoader.index
                screenplayElementType: _rowLoader.screenplayElementType
                breakType: _rowLoader.breakType
                sceneID: _rowLoader.sceneID
                screenplayElement: _rowLoader.screenplayElement
                readOnly: root.readOnly
                isCurrent: _private.currentIndex === _rowLoader.index
                zoomLevel: root.zoomLevel
                pageMargins: root.pageMargins
                screenplayAdapter: root.screenplayAdapter

                onHasFocusChanged: _private.onDelegateFocusChanged(_episodeBreak.hasFocus, _rowLoader.index)
            }
        }

        Component {
            id: _intervalBreakDelegate

            ScreenplayIntervalBreakDelegate {
                id: _intervalBreak

                readonly property Loader delegateLoader: _rowLoader

                index: _rowLoader.index
                screenplayElementType: _rowLoader.screenplayElementType
                breakType: _rowLoader.breakType
                sceneID: _rowLoader.sceneID
                screenplayElement: _rowLoader.screenplayElement
                readOnly: root.readOnly
                isCurrent: _private.currentIndex === _rowLoader.index
                zoomLevel: root.zoomLevel
                pageMargins: root.pageMargins
                screenplayAdapter: root.screenplayAdapter

                onHasFocusChanged: _private.onDelegateFocusChanged(_intervalBreak.hasFocus, _rowLoader.index)
            }
        }
    }
    // qmllint enable unqualified

    onWidthChanged: _private.updateFirstAndLastIndexLater()
    onHeightChanged: _private.updateFirstAndLastIndexLater()
    onOriginYChanged: _private.updateFirstAndLastIndexLater()
    onContentYChanged: {
        if (root.contentY !== _private.pinnedContentY)
            _private.unpin()
        _private.updateFirstAndLastIndexLater()
    }
    onMovingChanged: {
        if (root.moving)
            _private.unpin()
        if (!root.movingVertically)
            _private.scheduleMakeItemUnderMouseCurrent()
    }

    Component.onCompleted: Qt.callLater(_private.init) // qmllint disable type

    Connections {
        target: root.screenplayAdapter

        function onCurrentIndexChanged(): void {
            if (_private.modelCurrentIndexChangedInternally)
                return
            _private.positionAtCurrent()
        }

        function onRowsInserted(): void {
            _private.unpin()
            _private.updateFirstAndLastIndexLater()
        }

        function onRowsRemoved(): void {
            _private.unpin()
            _private.updateFirstAndLastIndexLater()
        }

        function onRowsMoved(): void {
            _private.unpin()
            _private.updateFirstAndLastIndexLater()
        }

        function onDataChanged(): void {
            _private.updateFirstAndLastIndexLater()
        }

        function onModelReset(): void {
            _private.unpin()
            _private.updateFirstAndLastIndexLater()
        }
    }

    // A hint left on the entry that is current already.
    Connections {
        target: root.screenplayAdapter ? root.screenplayAdapter.currentElement : null

        function onCursorPositionHintChanged(): void {
            Qt.callLater(_private.takeCursorPositionHint) // qmllint disable type
        }
    }

    Connections {
        target: Quelda.document
        enabled: _private.hasFocus && root.screenplayAdapter !== null
                 && root.screenplayAdapter.screenplay === Quelda.document.screenplay

        function onNewSceneCreated(scene: Scene, elementIndex: int): void {
            if (Runtime.screenplayEditorSettings.focusCursorOnSceneHeadingInNewScenes)
                Qt.callLater(() => _private.editSceneHeading.trigger()) // qmllint disable type
            else
                _private.focusCursorPosition.set(elementIndex, 0)
        }
    }

    // Served only while the list has the focus.
    Item {
        visible: false
        enabled: _private.hasFocus

        ActionHandler {
            action: ActionHub.editOptions.find("jumpFirstScene")
            enabled: _private.currentIndex > _private.firstSceneElementIndex
            onTriggered: root.jumpToFirstScene()
        }

        ActionHandler {
            action: ActionHub.editOptions.find("jumpLastScene")
            enabled: _private.currentIndex < _private.lastSceneElementIndex
            onTriggered: root.jumpToLastScene()
        }

        ActionHandler {
            action: ActionHub.editOptions.find("jumpPreviousScene")
            enabled: _private.currentIndex > _private.firstSceneElementIndex
            onTriggered: root.jumpToPreviousScene()
        }

        ActionHandler {
            action: ActionHub.editOptions.find("jumpNextScene")
            enabled: _private.currentIndex < _private.lastSceneElementIndex
            onTriggered: root.jumpToNextScene()
        }

        ActionHandler {
            action: ActionHub.editOptions.find("scrollPreviousScene")
            enabled: _private.currentIndex > _private.firstSceneElementIndex
            onTriggered: root.scrollToPreviousScene()
        }

        ActionHandler {
            action: ActionHub.editOptions.find("scrollNextScene")
            enabled: _private.currentIndex < _private.lastSceneElementIndex
            onTriggered: root.scrollToNextScene()
        }
    }

    ActionHandler {
        action: ActionHub.editOptions.find("jumpToSceneNumber")
        enabled: _private.firstSceneElementIndex !== _private.lastSceneElementIndex
        onTriggered: JumpToSceneNumberDialog.launch(root.screenplayAdapter)
    }

    // The pinned row moves while the view lays out its rows; it is put back once control
    // returns to the event loop.
    Connections {
        target: _private.pinnedRow

        function onYChanged(): void {
            _keepPinnedRow.start()
        }
    }

    Timer {
        id: _keepPinnedRow

        interval: 0
        repeat: false
        onTriggered: _private.keepPinnedRowAtTop()
    }

    Action {
        id: _ensureCursorCentered

        objectName: "ensureCursorCentered"

        function go(): void {
            root.returnToBounds()
            root.positionViewAtIndex(root.screenplayAdapter.currentIndex, ListView.Center)
            _private.editSceneContent.trigger()
            if (_ensureCursorCentered.ActionHandler.canHandle)
                _ensureCursorCentered.trigger()
        }
    }

    QtObject {
        id: _private

        readonly property int currentIndex: root.screenplayAdapter ? root.screenplayAdapter.currentIndex : -1
        // Kept by updateCurrentDelegateLoader(): the view announces no row it makes.
        property Loader currentDelegateLoader: null
        property int firstItemIndex: -1
        property int lastItemIndex: -1
        property int firstSceneElementIndex: -1
        property int lastSceneElementIndex: -1
        property bool hasFocus: false
        readonly property bool scrollBarActive: root.ScrollBar.vertical ? root.ScrollBar.vertical.pressed : false
        readonly property bool scrolling: _private.scrollBarActive || root.moving
        property bool modelCurrentIndexChangedInternally: false
        // The row put at the top for a current element chosen elsewhere. Rows made above it
        // later take their final height only when next laid out, and a view keeps its first
        // visible row in place while rows grow or shrink, so the pinned row is put back until
        // the list is scrolled by anything else.
        property int pinnedIndex: -1
        property Item pinnedRow: null
        property real pinnedContentY: 0

        readonly property Action editSceneHeading: ActionHub.paragraphFormats.find("headingParagraph") // qmllint disable type
        readonly property Action editSceneContent: ActionHub.editOptions.find("editSceneContent") // qmllint disable type
        readonly property Action focusCursorPosition: ActionHub.editOptions.find("focusCursorPosition") // qmllint disable type

        onFirstItemIndexChanged: _private.scheduleIfScrolling()
        onLastItemIndexChanged: _private.scheduleIfScrolling()
        onCurrentIndexChanged: {
            if (_private.currentIndex !== _private.pinnedIndex)
                _private.unpin()
            _private.updateCurrentDelegateLoader()
        }
        onHasFocusChanged: _private.updateCurrentDelegateLoader()

        function updateCurrentDelegateLoader(): void {
            if (!_private.hasFocus && _private.currentIndex < 0)
                _private.currentDelegateLoader = null
            else
                _private.currentDelegateLoader = root.itemAtIndex(_private.currentIndex) as Loader
        }

        function init(): void {
            _private.positionAtCurrent()
        }

        function positionAtCurrent(): void {
            root.returnToBounds()
            const index = root.screenplayAdapter ? root.screenplayAdapter.currentIndex : -1
            if (index < 0) {
                root.positionViewAtBeginning()
            } else {
                root.positionViewAtIndex(index, ListView.Beginning)
                _private.pin(index)
                if (!_private.takeCursorPositionHint() && _private.hasFocus)
                    _private.editSceneContent.trigger()
            }
            _private.updateFirstAndLastIndexLater()
        }

        // An undo or redo that moves the writer leaves on the current entry where the cursor
        // goes; the row's editor takes it through the focus mailbox, made already or not.
        function takeCursorPositionHint(): bool {
            const element = root.screenplayAdapter ? root.screenplayAdapter.currentElement : null
            if (!element || element.cursorPositionHint < 0)
                return false
            _private.focusCursorPosition.set(root.screenplayAdapter.currentIndex, element.cursorPositionHint) // qmllint disable type
            element.cursorPositionHint = -1
            return true
        }

        function pin(index: int): void {
            _private.pinnedContentY = root.contentY
            _private.pinnedIndex = index
            _private.pinnedRow = root.itemAtIndex(index)
        }

        function unpin(): void {
            _private.pinnedIndex = -1
            _private.pinnedRow = null
        }

        // Asks the view which rows meet the top edge rather than reading the row, which the
        // view may have let go of by now.
        function keepPinnedRowAtTop(): void {
            const index = _private.pinnedIndex
            if (index < 0 || root.indexAt(root.width / 2, root.contentY + 1) === index
                    && root.indexAt(root.width / 2, root.contentY - 1) !== index)
                return
            _private.unpin()
            root.positionViewAtIndex(index, ListView.Beginning)
            _private.pin(index)
        }

        function changeAdapterCurrentIndexInternally(index: int): void {
            if (root.screenplayAdapter.currentIndex === index)
                return
            _private.modelCurrentIndexChangedInternally = true
            try {
                root.screenplayAdapter.currentIndex = index
            } finally {
                _private.modelCurrentIndexChangedInternally = false
            }
        }

        function jumpTo(target: int): void {
            if (target === _private.currentIndex)
                return
            root.positionViewAtIndex(target, ListView.Beginning)
            _private.focusCursorPosition.set(target, 0) // qmllint disable type
            _private.changeAdapterCurrentIndexInternally(target)
            root.positionViewAtIndex(target, ListView.Beginning)
        }

        function postMergeWithPreviousScene(newElement: ScreenplayElement): void {
            const index = root.screenplayAdapter.currentIndex
            root.scrollIntoView(index)
            const cursorPosition = newElement.cursorPositionHint >= 0 ? newElement.cursorPositionHint
                                                                      : newElement.scene.cursorPosition
            _private.focusCursorPosition.set(index, cursorPosition) // qmllint disable type
            newElement.cursorPositionHint = -1
            Qt.callLater(_ensureCursorCentered.go) // qmllint disable type
        }

        function onDelegateFocusChanged(focused: bool, index: int): void {
            if (focused)
                _private.changeAdapterCurrentIndexInternally(index)
        }

        function acceptsScrollRequest(index: int): bool {
            return !_private.scrolling && !_private.modelCurrentIndexChangedInternally && index === _private.currentIndex
        }

        function onEnsureVisibleRequest(index: int, item: Item, area: rect): void {
            if (_private.acceptsScrollRequest(index))
                root.ensureVisible(item, area)
        }

        function onEnsureCenteredRequest(index: int, item: Item, area: rect): void {
            if (_private.acceptsScrollRequest(index))
                root.ensureCentered(item, area)
        }

        function updateFirstAndLastIndex(): void {
            const adapter = root.screenplayAdapter
            if (!adapter) {
                _private.firstItemIndex = -1
                _private.lastItemIndex = -1
                _private.firstSceneElementIndex = -1
                _private.lastSceneElementIndex = -1
                return
            }
            const first = root.mapToItem(root.contentItem, root.width / 2, 1)
            const last = root.mapToItem(root.contentItem, root.width / 2, root.height - 1)
            _private.firstItemIndex = root.indexAt(first.x, first.y)
            _private.lastItemIndex = root.indexAt(last.x, last.y)
            _private.firstSceneElementIndex = adapter.firstSceneElementIndex()
            _private.lastSceneElementIndex = adapter.lastSceneElementIndex()
        }

        function updateFirstAndLastIndexLater(): void {
            Qt.callLater(_private.updateFirstAndLastIndex) // qmllint disable type
        }

        function scheduleIfScrolling(): void {
            if (_private.scrolling || root.flicking)
                _private.scheduleMakeItemUnderMouseCurrent()
        }

        function scheduleMakeItemUnderMouseCurrent(): void {
            Runtime.execLater(_private, Runtime.placeholderInterval, _private.makeItemUnderMouseCurrent)
        }

        function makeItemUnderMouseCurrent(): void {
            if (!Runtime.screenplayEditorSettings.autoSelectSceneUnderMouse)
                return
            const position = MouseCursor.itemPosition(root)
            if (position.y < 0 || position.y >= root.height)
                return
            const point = root.mapToItem(root.contentItem, root.width / 2, position.y)
            const index = root.indexAt(point.x, point.y)
            if (index >= 0)
                _private.changeAdapterCurrentIndexInternally(index)
        }
    }

    // The header and footer read the list's ids, which the 6.4 linter cannot follow.
    // qmllint disable unqualified
    Component {
        id: _header

        ScreenplayElementListViewHeader {
            width: root.width
            readOnly: root.readOnly
            zoomLevel: root.zoomLevel
            pageMargins: root.pageMargins
            screenplayAdapter: root.screenplayAdapter
        }
    }

    Component {
        id: _footer

        Column {
            width: root.width
            z: 10

            Rectangle {
                width: root.width
                height: Runtime.screenplayEditorSettings.spaceBetweenScenes * root.zoomLevel
                visible: height > 0
                color: Runtime.colors.primary.windowColor
            }

            ScreenplayElementListViewFooter {
                objectName: "listFooter"
                width: root.width
                visible: Runtime.screenplayEditorSettings.displayAddSceneBreakButtons
                readOnly: root.readOnly
                zoomLevel: root.zoomLevel
                pageMargins: root.pageMargins
                screenplayAdapter: root.screenplayAdapter
            }
        }
    }
    // qmllint enable unqualified
}
