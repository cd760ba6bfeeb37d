import QtQuick
import QtQuick.Controls
import Quelda.App

// The row of blocks of the timeline, one per screenplay element, with the drop target for
// appending after the last. It sizes the blocks, follows the screenplay's current element and
// turns keys and the wheel into moves along the row.
ListView {
    id: root

    required property int visibleTrackCount
    required property bool dragDropEnabled
    required property real zoomLevel
    required property DropArea mainDropArea
    property bool showCursor: true
    property bool showNotesIcon: false
    // The context menus of the two kinds of block, each with a writable `element` and
    // `popup(item)`; a block without its menu opens nothing.
    property var breakElementContextMenu: null
    property var sceneElementsContextMenu: null

    readonly property real omittedDelegateWidth: 34
    readonly property real minimumDelegateWidthForTextVisibility: 50
    readonly property real breakDelegateWidth: root.minimumDelegateWidthForTextVisibility
    readonly property real perElementWidth: 2.5
    readonly property bool scrollBarRequired: root.width < root.contentWidth
    readonly property real scrollBarHeight: _scrollBar.height
    property real minimumDelegateWidth: root.minimumDelegateWidthFor(root.width, _private.screenplay.elementCount,
                                                                     _private.screenplay.maximumParagraphCount)
    property color dropAreaHighlightColor: Runtime.colors.accent.highlight.background
    // Whether Qt Quick draws this window in software; the blocks then draw themselves in pieces.
    readonly property bool softwareRendering: root.GraphicsInfo.api === GraphicsInfo.Software

    signal editorRequest()
    signal dropSceneAtRequest(QtObject source, int index)

    // While all elements fit at 100 px each, blocks may be that wide; otherwise the longer the
    // longest scene, the narrower the narrowest block may be.
    function minimumDelegateWidthFor(listWidth: real, elementCount: int, maximumParagraphCount: int): real {
        if (elementCount < Math.floor(listWidth / 100))
            return 100
        if (maximumParagraphCount <= 4)
            return 100
        return maximumParagraphCount < 10 ? 50 : 34
    }

    // A laid-out page weighs twelve units, a part of one its whole units; before layout each
    // paragraph weighs one.
    function sceneLengthFor(hasScene: bool, hasValidRecord: bool, pageLength: real, paragraphCount: int): int {
        if (!hasScene)
            return 1
        return hasValidRecord ? Math.trunc(pageLength * 12) : paragraphCount
    }

    function sceneBlockWidth(sceneLength: int, zoom: real, minimumWidth: real): real {
        return Math.max(minimumWidth, sceneLength * root.perElementWidth * zoom)
    }

    // The editor's cursor as a share of the block, kept off the very edges; 0 without one.
    function normalizedCursorPosition(hasCursor: bool, cursorPixel: real, pixelLength: real): real {
        if (!hasCursor || pixelLength <= 0 || cursorPixel < 0 || cursorPixel > pixelLength)
            return 0
        return Runtime.bounded(0.01, cursorPixel / pixelLength, 0.99)
    }

    // With tracks shown every block stays alive: the tracks place their bars against them.
    function updateCacheBuffer(): void {
        root.cacheBuffer = root.visibleTrackCount > 0 ? Math.trunc(root.contentWidth) : 0
    }

    orientation: ListView.Horizontal
    clip: true
    model: Quelda.document.loading ? null : _private.screenplay
    currentIndex: _private.screenplay.currentElementIndex
    boundsBehavior: Flickable.StopAtBounds
    boundsMovement: Flickable.StopAtBounds
    preferredHighlightBegin: root.width * 0.2
    preferredHighlightEnd: root.width * 0.6
    highlightRangeMode: root.FocusTracker.hasFocus ? ListView.NoHighlightRange : ListView.ApplyRange
    highlightMoveDuration: 0
    highlightResizeDuration: 0
    highlightFollowsCurrentItem: true
    keyNavigationEnabled: false

    FocusTracker.window: root.Window.window
    FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor

    Behavior on minimumDelegateWidth {
        enabled: Runtime.applicationSettings.enableAnimations

        NumberAnimation { duration: Runtime.stdAnimationDuration }
    }

    move: Transition {
        NumberAnimation { properties: "x,y"; duration: 250 }
    }
    displaced: Transition {
        NumberAnimation { properties: "x,y"; duration: 250 }
    }

    ScrollBar.horizontal: QelScrollBar {
        id: _scrollBar

        flickable: root
        opacity: 1
    }

    // The footer and the blocks read the list by its id; the 6.4 linter follows no ids into them.
    // qmllint disable unqualified
    footer: TimelineViewFooter {
        mainDropArea: root.mainDropArea
        screenplayElementList: root
        dropAreaHighlightColor: root.dropAreaHighlightColor
        dragDropEnabled: root.dragDropEnabled
        onDropSceneAtRequest: (source, index) => root.dropSceneAtRequest(source, index)
    }

    delegate: TimelineViewDelegate {
        showCursor: root.showCursor
        screenplayElementList: root
        zoomLevel: root.zoomLevel
        onEditorRequest: root.editorRequest()
        onDropSceneAtRequest: (source, index) => root.dropSceneAtRequest(source, index)
    }
    // qmllint enable unqualified

    onCountChanged: root.updateCacheBuffer()

    // Backspace and Delete remove the current block here, before any shortcut takes them.
    Keys.onShortcutOverride: (event) => {
        event.accepted = (event.key === Qt.Key_Backspace || event.key === Qt.Key_Delete)
                && event.modifiers === Qt.NoModifier
    }
    Keys.onPressed: (event) => {
        const screenplay = _private.screenplay
        switch (event.key) {
        case Qt.Key_Right:
            screenplay.currentElementIndex = screenplay.currentElementIndex + 1
            event.accepted = true
            return
        case Qt.Key_Left:
            screenplay.currentElementIndex = screenplay.currentElementIndex - 1
            event.accepted = true
            return
        case Qt.Key_Backspace:
        case Qt.Key_Delete:
            if (event.modifiers === Qt.NoModifier && !event.isAutoRepeat) {
                Qt.callLater(_private.removeCurrentElement)
                event.accepted = true
                return
            }
        }
        event.accepted = false
    }

    EventFilter.active: Platform.isWindowsDesktop || Platform.isLinuxDesktop
    EventFilter.events: [EventFilter.Wheel]
    EventFilter.onFilter: (object, event, result) => {
        const end = root.contentWidth - root.width
        if (end > 0) {
            if (event.delta < 0)
                root.contentX = Math.min(root.contentX + 20, end + root.originX)
            else
                root.contentX = Math.max(root.contentX - 20, root.originX)
        }
        result.filter = true
        result.acceptEvent = true
    }

    QtObject {
        id: _private

        readonly property Screenplay screenplay: Quelda.document.screenplay

        function removeCurrentElement(): void {
            if (Quelda.document.loading || Quelda.document.readOnly || root.currentIndex < 0)
                return
            const element = _private.screenplay.elementAt(root.currentIndex)
            if (element)
                _private.screenplay.removeElement(element)
        }
    }
}
