import QtQuick
import QtQuick.Controls
import Quelda.App

// The screenplay's elements beside the editor, one row each, with a drop footer. It follows the
// current element, turns drops into moves of the selection, opens the element menus and serves
// the scene list commands on a scene group of the selected (or else the active) scenes.
ListView {
    id: root

    required property bool readOnly
    required property bool tracksVisible
    required property ScreenplayAdapter screenplayAdapter
    readonly property SceneGroup sceneGroup: _sceneGroup
    readonly property int delegateCount: _private.delegateCount

    property real __leftPaddingRatio: root.screenplayAdapter.hasNonStandardScenes ? 1 : 0
    readonly property real __leftPadding: Math.max(2 * _private.sceneIconPadding,
                                                   (_private.sceneIconSize + 2 * _private.sceneIconPadding) * root.__leftPaddingRatio)
    readonly property real __rightPadding: root.contentHeight > root.height ? 17 : 5
    // Whether the list shows its end, as scrolling and the rows leave it: a change of the
    // list's own height does not change it.
    property bool __showsEnd: false

    signal collapseSidePanelRequest()

    function __readEnd(): void {
        root.__showsEnd = root.contentY + root.height >= root.originY + root.contentHeight - 1
    }

    function updateCacheBuffer(): void {
        if (root.tracksVisible)
            root.cacheBuffer = Math.max(Math.round(root.contentHeight * 1.25), root.cacheBuffer)
        else
            root.cacheBuffer = 0
    }

    objectName: "SceneListPanel"
    model: root.screenplayAdapter
    currentIndex: root.screenplayAdapter.currentIndex
    focus: true
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    boundsMovement: Flickable.StopAtBounds
    highlightRangeMode: ListView.ApplyRange
    preferredHighlightBegin: root.height * 0.2
    preferredHighlightEnd: root.height * 0.8
    highlightFollowsCurrentItem: true
    highlightMoveDuration: 0
    highlightResizeDuration: 0
    keyNavigationEnabled: true
    keyNavigationWraps: false
    ScrollBar.vertical: QelScrollBar {
        flickable: root
    }
    FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor
    FocusTracker.window: Quelda.window

    Behavior on __leftPaddingRatio {
        enabled: Runtime.applicationSettings.enableAnimations

        NumberAnimation {
            duration: Runtime.stdAnimationDuration
        }
    }

    onCountChanged: Qt.callLater(root.updateCacheBuffer) // qmllint disable
    onDelegateChanged: Qt.callLater(root.updateCacheBuffer) // qmllint disable
    // Rows take a new height (another text mode, more summary lines) only once laid out: a
    // buffer sized before that would drop the rows that the tracks need.
    onContentHeightChanged: {
        root.__readEnd()
        Qt.callLater(root.updateCacheBuffer) // qmllint disable
    }
    onContentYChanged: root.__readEnd()
    onOriginYChanged: root.__readEnd()
    // A list that shows its last rows keeps them in view when it gets shorter: the summary of
    // a selection takes its foot, and goes and comes back as the selection is gathered anew
    // after each click.
    onHeightChanged: {
        if (root.__showsEnd)
            root.positionViewAtEnd()
    }
    Component.onCompleted: _sceneGroup.refresh()

    // The footer and the rows read the list's ids; the 6.4 linter follows no ids into them.
    // qmllint disable unqualified
    footer: SceneListPanelFooter {
        width: root.width
        dragDropMimeType: _private.dragDropMimeType
        onDropEntered: drag => root.forceActiveFocus()
        onDropRequest: drop => _moveTask.targetIndex = root.screenplayAdapter.elementCount
    }

    delegate: SceneListPanelDelegate {
        id: _row

        width: root.width
        shared: _rowShared
        rowParts: _rowParts

        Component.onCompleted: _private.delegateCount += 1
        Component.onDestruction: _private.delegateCount -= 1

        onDragStarted: _moveTask.draggedElement = _row.screenplayElement
        onDragFinished: dropAction => root.forceLayout()
        onDropEntered: drag => root.forceActiveFocus()
        onDropRequest: drop => _moveTask.targetIndex = _row.index
        onCollapseSideListPanelRequest: root.collapseSidePanelRequest()
        onContextMenuRequest: {
            const menu = _private.menu(_row.screenplayElementType === ScreenplayElement.BreakElementType ? _breakMenuComponent
                                                                                                       : _sceneMenuComponent)
            menu.element = _row.screenplayElement
            menu.popup(_row)
        }
    }

    // qmllint enable unqualified

    QtObject {
        id: _private

        readonly property string dragDropMimeType: "sceneListView/sceneID"
        readonly property real sceneIconSize: _fontMetrics.height
        readonly property real sceneIconPadding: 8
        property int delegateCount: 0
        readonly property bool multiSelection: _private.adapterScreenplay !== null && _private.adapterScreenplay.selectedElementsCount > 1
        readonly property bool writable: !Quelda.document.readOnly
        readonly property Screenplay screenplay: Quelda.document.screenplay
        readonly property Screenplay adapterScreenplay: root.screenplayAdapter.screenplay

        // Escape must still leave a field being typed into.
        readonly property Item focusItem: root.Window.activeFocusItem
        readonly property bool typing: _private.focusItem !== null
                                       && (Object.isOfType(_private.focusItem, "QQuickTextInput") || Object.isOfType(_private.focusItem, "QQuickTextEdit"))
                                       && !_private.focusItem.readOnly // qmllint disable

        // The element menus are made at their first use: most panels never show them, and
        // they would cost every opening of the panel.
        property var menus: ({})

        function menu(component: Component): var {
            const key = component === _breakMenuComponent ? "break" : "scene"
            if (!_private.menus[key])
                _private.menus[key] = component.createObject(root)
            return _private.menus[key]
        }

        function relayout(): void {
            root.forceLayout()
            root.updateCacheBuffer()
        }
    }

    SceneListPanelRowParts {
        id: _rowParts
    }

    SceneListPanelRowShared {
        id: _rowShared

        readOnly: root.readOnly
        viewHasFocus: root.FocusTracker.hasFocus
        leftPadding: root.__leftPadding
        rightPadding: root.__rightPadding
        leftPaddingRatio: root.__leftPaddingRatio
        sceneIconSize: _private.sceneIconSize
        sceneIconPadding: _private.sceneIconPadding
        dragDropMimeType: _private.dragDropMimeType
        screenplayAdapter: root.screenplayAdapter
        multiSelection: _private.multiSelection
        headingMode: Runtime.sceneListPanelSettings.sceneTextMode === "HEADING"
        labelWrapMode: _rowShared.headingMode ? Text.NoWrap : Text.WrapAtWordBoundaryOrAnywhere
        labelLineCount: _rowShared.headingMode ? 1 : Runtime.bounded(1, Runtime.screenplayEditorSettings.slpSynopsisLineCount, 5)
        labelElide: _rowShared.headingMode ? Text.ElideMiddle : Text.ElideRight
        labelFont: Qt.font({ family: Runtime.sceneEditorFontMetrics.font.family, pointSize: Runtime.idealFontMetrics.font.pointSize,
                             bold: false, capitalization: _rowShared.headingMode ? Font.AllUppercase : Font.MixedCase })
        currentLabelFont: Qt.font({ family: Runtime.sceneEditorFontMetrics.font.family, pointSize: Runtime.idealFontMetrics.font.pointSize,
                                    bold: true, capitalization: _rowShared.headingMode ? Font.AllUppercase : Font.MixedCase })
        breakLabelFont: Qt.font({ family: Runtime.sceneEditorFontMetrics.font.family, pointSize: Runtime.idealFontMetrics.font.pointSize,
                                  bold: true, capitalization: Font.AllUppercase })
        lengthFont: Qt.font({ family: _labelFont.font.family, pointSize: Runtime.idealFontMetrics.font.pointSize - 3, bold: false })
        breakLengthFont: Qt.font({ family: _labelFont.font.family, pointSize: Runtime.idealFontMetrics.font.pointSize - 3, bold: true })
        lengths: _lengths
    }

    // The rows' lengths, looked up by each row: a watcher in every row would cost it an
    // object and its bindings, and search the pagination at every update.
    ScreenplayPaginatorLengths {
        id: _lengths

        paginator: Runtime.paginator.paused || Runtime.sceneListPanelSettings.displaySceneLength === "NO" ? null : Runtime.paginator
        mode: Runtime.sceneListPanelSettings.displaySceneLength
    }

    // One drop area under the rows serves them all and finds the row under the drag: an area
    // in each row would cost every row an item and its bindings. The footer's area lies above.
    DropArea {
        id: _rowDrop

        // The row a drop would go before, or null.
        property var row: null

        // The row at a point of the list; with any, also one that takes no drop.
        function rowAt(x: real, y: real, any: bool): var {
            const item = root.itemAt(x + root.contentX, y + root.contentY)
            return item !== null && (any || item.acceptsDrop()) ? item : null // qmllint disable
        }

        // A drop ends the hover without an exit, as a drop on an area of its own does.
        function setRow(row: var, drag: var): void {
            if (row === _rowDrop.row)
                return
            const former = _rowDrop.row
            _rowDrop.row = row
            if (former) {
                former.dropHovered = false
                if (drag)
                    former.dropExited()
            }
            if (row) {
                row.dropHovered = true
                row.dropEntered(drag)
            }
        }

        // Drags begin over the moved row: the area takes every drag of ours and refuses
        // the points where no row takes it.
        function follow(drag: var): void {
            const row = _rowDrop.rowAt(drag.x, drag.y, false)
            if (row)
                drag.acceptProposedAction()
            else
                drag.accepted = false
            _rowDrop.setRow(row, drag)
        }

        parent: root
        z: -1
        anchors.fill: parent
        keys: [_private.dragDropMimeType]
        onEntered: drag => {
            const row = _rowDrop.rowAt(drag.x, drag.y, false)
            drag.acceptProposedAction()
            _rowDrop.setRow(row, drag)
        }
        onPositionChanged: drag => _rowDrop.follow(drag)
        onExited: _rowDrop.setRow(null, {})
        onDropped: drop => {
            const row = _rowDrop.rowAt(drop.x, drop.y, false)
            _rowDrop.setRow(null, null)
            if (!row)
                return
            row.dropRequest(drop)
            drop.acceptProposedAction()
        }
    }

    // One mouse area under the rows serves them all: it passes a press, click or double click
    // to the row under it and drags that row. An area in each row would cost every row an item.
    // It lies among the rows, under them: under the list it would lose presses to the list.
    MouseArea {
        id: _rowMouse

        // The row pressed last, or null.
        property Item row: null

        parent: root.contentItem
        z: -1
        y: root.originY
        width: root.contentItem.width
        height: root.contentHeight
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        preventStealing: true
        drag.axis: Drag.YAxis
        onPressed: mouse => {
            const point = _rowMouse.mapToItem(root, mouse.x, mouse.y)
            const row = _rowDrop.rowAt(point.x, point.y, true)
            _rowMouse.row = row
            if (!row) {
                _rowMouse.drag.target = null
                mouse.accepted = false
                return
            }
            row.prepareDrag(_rowMouse) // qmllint disable
            _rowMouse.drag.target = root.screenplayAdapter.isSourceScreenplay && !root.readOnly ? row : null
        }
        onClicked: mouse => {
            if (_rowMouse.row)
                _rowMouse.row.handleClick(mouse.button, mouse.modifiers) // qmllint disable
        }
        onDoubleClicked: {
            if (_rowMouse.row)
                _rowMouse.row.handleDoubleClick() // qmllint disable
        }
    }

    // One hover handler over the list gives the row whose label is under the mouse the label's
    // tip: a handler in each row would cost every row an object and its bindings.
    HoverHandler {
        id: _labelHover

        // The row whose label is under the mouse, or null.
        property Item row: null

        function update(): void {
            let row = null
            if (_labelHover.enabled && _labelHover.hovered) {
                const position = _labelHover.point.position
                const point = _labelHover.target.mapToItem(root, position.x, position.y)
                row = _rowDrop.rowAt(point.x, point.y, true)
                const inRow = row ? _labelHover.target.mapToItem(row, position.x, position.y) : null
                if (row && !row.labelContains(inRow.x, inRow.y)) // qmllint disable
                    row = null
            }
            if (row === _labelHover.row)
                return
            if (_labelHover.row)
                _labelHover.row.setLabelTipShown(false) // qmllint disable
            _labelHover.row = row
            if (row)
                row.setLabelTipShown(true) // qmllint disable
        }

        enabled: Runtime.sceneListPanelSettings.showTooltip
        onEnabledChanged: _labelHover.update()
        onHoveredChanged: _labelHover.update()
        onPointChanged: _labelHover.update()
    }

    // The family a label of the interface takes, for the rows' plain texts.
    QelLabel {
        id: _labelFont

        visible: false
    }

    FontMetrics {
        id: _fontMetrics

        font.family: Runtime.sceneEditorFontMetrics.font.family
        font.pointSize: Runtime.idealFontMetrics.font.pointSize
    }

    SceneGroup {
        id: _sceneGroup

        function refresh(): void {
            _sceneGroup.clearScenes()
            const screenplay = root.screenplayAdapter.screenplay
            if (!screenplay)
                return
            if (screenplay.hasSelectedElements)
                screenplay.gatherSelectedScenes(_sceneGroup)
            else if (screenplay.activeScene)
                _sceneGroup.addScene(screenplay.activeScene)
        }

        structure: Quelda.document.structure
        evaluateLengths: true
    }

    // The menus read the list's ids; the 6.4 linter follows no ids into components.
    // qmllint disable unqualified
    Component {
        id: _breakMenuComponent

        ScreenplayBreakElementsContextMenu {
            objectName: "breakMenu"
            enabled: !root.readOnly
        }
    }

    Component {
        id: _sceneMenuComponent

        ScreenplaySceneElementsContextMenu {
            objectName: "sceneMenu"
            enabled: !root.readOnly
            sceneGroup: _sceneGroup
        }
    }

    // qmllint enable unqualified

    SceneListPanelMoveElementsTask {
        id: _moveTask

        objectName: "moveTask"
        sceneListView: root
    }

    Connections {
        target: root.screenplayAdapter.isSourceScreenplay ? root.screenplayAdapter.screenplay : null

        function onRowsInserted(): void {
            Qt.callLater(root.updateCacheBuffer) // qmllint disable
        }
        function onRowsRemoved(): void {
            Qt.callLater(root.updateCacheBuffer) // qmllint disable
        }
        function onModelReset(): void {
            Qt.callLater(root.updateCacheBuffer) // qmllint disable
        }
        function onElementMoved(): void {
            Qt.callLater(_private.relayout) // qmllint disable
        }
    }

    // Keyboard navigation replaces the binding of the current index; the adapter still leads.
    Connections {
        target: root.screenplayAdapter

        function onCurrentIndexChanged(): void {
            root.currentIndex = root.screenplayAdapter.currentIndex
        }
    }

    Connections {
        target: root.screenplayAdapter.screenplay

        function onSelectionChanged(): void {
            Qt.callLater(_sceneGroup.refresh) // qmllint disable
        }
        function onCurrentElementIndexChanged(): void {
            Qt.callLater(_sceneGroup.refresh) // qmllint disable
        }
    }

    ActionHandler {
        action: ActionHub.sceneListPanelOptions.find("copy")
        onTriggered: _private.screenplay.copySelection()
    }

    ActionHandler {
        action: ActionHub.sceneListPanelOptions.find("paste")
        enabled: _private.writable && _private.screenplay.canPaste
        onTriggered: _private.screenplay.pasteAfter(root.screenplayAdapter.currentIndex)
    }

    ActionHandler {
        action: ActionHub.sceneListPanelOptions.find("remove")
        enabled: _private.writable
        onTriggered: {
            if (_sceneGroup.sceneCount <= 1)
                _private.screenplay.removeElement(root.screenplayAdapter.currentElement)
            else
                _private.screenplay.removeSelectedElements()
        }
    }

    ActionHandler {
        action: ActionHub.sceneListPanelOptions.find("keywords")
        enabled: _private.writable
        onTriggered: SceneGroupKeywordsDialog.launch(_sceneGroup)
    }

    ActionHandler {
        action: ActionHub.sceneListPanelOptions.find("clearSelection")
        enabled: root.screenplayAdapter.isSourceScreenplay && _private.adapterScreenplay.hasSelectedElements && !_private.typing
        onTriggered: _private.adapterScreenplay.clearSelection()
    }

    ActionHandler {
        action: ActionHub.sceneListPanelOptions.find("makeSequence")
        enabled: _private.writable && _sceneGroup.canBeStacked
        onTriggered: {
            if (!_sceneGroup.stack())
                MessageBox.information("Make Sequence Error", "Couldn't stack these scenes to make a sequence. Please try doing this on the Structure Tab.")
        }
    }

    ActionHandler {
        action: ActionHub.sceneListPanelOptions.find("breakSequence")
        enabled: _private.writable && _sceneGroup.canBeUnstacked
        onTriggered: {
            if (!_sceneGroup.unstack())
                MessageBox.information("Break Sequence Error", "Couldn't unstack these scenes to make a sequence. Please try doing this on the Structure Tab.")
        }
    }

    ActionHandler {
        id: _includeOmitHandler

        readonly property bool omitted: _private.screenplay.selectedElementsOmitStatus !== Screenplay.NotOmitted
        readonly property string text: _includeOmitHandler.omitted ? "Include" : "Omit"

        action: ActionHub.sceneListPanelOptions.find("includeOmit")
        enabled: _private.writable
        onTriggered: {
            if (_includeOmitHandler.omitted)
                _private.screenplay.includeSelectedElements()
            else
                _private.screenplay.omitSelectedElements()
        }
    }
}
