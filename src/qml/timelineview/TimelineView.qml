import QtQuick
import Quelda.App

// The timeline strip: the screenplay as one row of blocks as wide as their scenes are long,
// with its tools on the left and the screenplay's tracks above. It keeps its zoom level in the
// document, drops scenes into the screenplay and serves the scene-list actions while shown.
Rectangle {
    id: root

    readonly property real maximumZoomLevel: 4
    readonly property real minimumZoomLevel: _list.perElementWidth / _list.minimumDelegateWidth
    property real zoomLevel: 2
    readonly property real preferredHeight: _tools.preferredHeight
    property bool showNotesIcon: false
    property bool enableDragDrop: !Quelda.document.readOnly
    property bool showCursor: Runtime.timelineViewSettings.showCursor
    readonly property alias tracksHeight: _tracks.implicitHeight
    readonly property alias sceneGroup: _sceneGroup
    readonly property alias listView: _list
    // The context menus of break blocks and of scene blocks; see TimelineListView.
    property var breakElementContextMenu: _breakElementContextMenu
    property var sceneElementsContextMenu: _sceneElementsContextMenu

    signal requestEditor()

    // The zoom goes into the document as the writer sets it, never as the view goes: by then
    // another document may be open.
    function zoomIn(): void {
        root.zoomLevel = Math.min(root.zoomLevel * 1.1, root.maximumZoomLevel)
        _private.afterZoom()
    }

    function zoomOut(): void {
        root.zoomLevel = Math.max(root.zoomLevel * 0.9, root.minimumZoomLevel)
        _private.afterZoom()
    }

    function clearScreenplay(): void {
        MessageBox.question("Clear Confirmation", "Are you sure you want to clear the screenplay?", ["Yes", "No"],
                            (answer) => {
                                if (answer !== "Yes")
                                    return
                                _list.forceActiveFocus()
                                Quelda.document.screenplay.clearElements()
                            })
    }

    // Drops on a block give its row; drops after the last block give the element count.
    function dropSceneAt(source: var, row: int): void {
        if (!source)
            return
        _private.pendingDropSource = source
        _private.pendingDropRow = row
        if (!_dropTask.running)
            _dropTask.start()
    }

    color: Runtime.colors.primary.c10.background
    clip: true

    Row {
        anchors.fill: parent

        TimelineTools {
            id: _tools

            height: parent.height
            canZoomIn: root.zoomLevel < root.maximumZoomLevel
            canZoomOut: root.zoomLevel > root.minimumZoomLevel
            onZoomInRequest: root.zoomIn()
            onZoomOutRequest: root.zoomOut()
            onClearRequest: root.clearScreenplay()
        }

        Item {
            width: parent.width - _tools.width - (_selectionSummary.visible ? _selectionSummary.width : 0)
            height: parent.height

            DropArea {
                id: _mainDropArea

                objectName: "mainDropArea"
                anchors.fill: parent
                keys: [Runtime.timelineViewSettings.dropAreaKey]
                enabled: _list.count === 0 && root.enableDragDrop

                onEntered: (drag) => {
                    _list.forceActiveFocus()
                    drag.acceptProposedAction()
                }
                onDropped: (drop) => {
                    root.dropSceneAt(drop.source, Quelda.document.screenplay.elementCount)
                    drop.acceptProposedAction()
                }
            }

            Column {
                anchors.fill: parent

                ScreenplayTracksView {
                    id: _tracks

                    width: parent.width
                    listView: _list
                    screenplay: Quelda.document.screenplay
                    visible: Runtime.screenplayTracksSettings.displayTracks
                    height: visible ? implicitHeight : 0
                }

                TimelineListView {
                    id: _list

                    objectName: "timelineList"
                    width: parent.width
                    height: parent.height - _tracks.height
                    showCursor: root.showCursor
                    showNotesIcon: root.showNotesIcon
                    zoomLevel: root.zoomLevel
                    dragDropEnabled: root.enableDragDrop
                    mainDropArea: _mainDropArea
                    visibleTrackCount: _tracks.visible ? _tracks.trackCount : 0
                    breakElementContextMenu: root.breakElementContextMenu
                    sceneElementsContextMenu: root.sceneElementsContextMenu

                    onEditorRequest: _private.scheduleEditorRequest()
                    onDropSceneAtRequest: (source, index) => root.dropSceneAt(source, index)

                    // A child of the list's content: it scrolls with the blocks.
                    Loader {
                        objectName: "highlightLoader"
                        anchors.fill: parent
                        active: Runtime.applicationSettings.enableAnimations && !_list.FocusTracker.hasFocus

                        sourceComponent: TimelineViewHighlightedItemAnimation {
                            screenplayElementList: _list // qmllint disable unqualified
                        }
                    }
                }
            }
        }

        // At the end of the strip, beside the blocks it describes: it covers neither them nor
        // anything around the timeline.
        SceneGroupSummary {
            id: _selectionSummary

            width: Math.ceil(Runtime.idealFontMetrics.advanceWidth("Page Count 999 or 999 7/8 page(s)")) + 60
            height: parent.height
            clip: true
            group: _sceneGroup
            visible: _sceneGroup.evaluateLengths && _sceneGroup.sceneCount >= 2
        }
    }

    SceneGroup {
        id: _sceneGroup

        structure: Quelda.document.structure
        evaluateLengths: true

        function refresh(): void {
            const screenplay = Quelda.document.screenplay
            _sceneGroup.clearScenes()
            if (screenplay.hasSelectedElements)
                screenplay.gatherSelectedScenes(_sceneGroup)
            else if (screenplay.activeScene)
                _sceneGroup.addScene(screenplay.activeScene)
        }
    }

    Timer {
        id: _dropTask

        interval: 50
        repeat: false
        onTriggered: _private.performDrop()
    }

    Connections {
        target: Quelda.document.screenplay

        function onSelectionChanged(): void {
            Qt.callLater(_sceneGroup.refresh) // qmllint disable type
        }

        function onCurrentElementIndexChanged(index: int): void {
            Qt.callLater(_sceneGroup.refresh) // qmllint disable type
            if (!Quelda.document.loading)
                Runtime.execLater(_list, 150, _private.followCurrentElement)
        }

        function onRequestEditorAt(row: int): void {
            _list.positionViewAtIndex(row, ListView.Contain)
        }
    }

    Connections {
        target: Quelda.document

        function onAboutToSave(): void {
            _private.saveZoomLevel()
        }
    }

    TrackerPack {
        delay: 0
        onTracked: _list.updateCacheBuffer()

        TrackSignal {
            target: _tracks.model
            signal: "trackCountChanged()"
        }

        TrackProperty {
            target: Quelda.document.screenplay
            property: "currentElementIndex"
        }

        TrackSignal {
            target: Quelda.document.screenplay
            signal: "elementsChanged()"
        }

        TrackSignal {
            target: Quelda.document.screenplay
            signal: "elementInserted(ScreenplayElement*,int)"
        }

        TrackSignal {
            target: Quelda.document.screenplay
            signal: "elementRemoved(ScreenplayElement*,int)"
        }

        TrackSignal {
            target: Quelda.document.screenplay
            signal: "elementMoved(ScreenplayElement*,int,int)"
        }
    }

    TimelineViewActionHandlers {
        sceneGroup: _sceneGroup
    }

    ScreenplayBreakElementsContextMenu {
        id: _breakElementContextMenu

        objectName: "breakElementContextMenu"
    }

    ScreenplaySceneElementsContextMenu {
        id: _sceneElementsContextMenu

        objectName: "sceneElementsContextMenu"
        sceneGroup: _sceneGroup
    }

    Component {
        id: _newElement

        ScreenplayElement { }
    }

    Component.onCompleted: {
        _private.restoreZoomLevel()
        _sceneGroup.refresh()
    }

    QtObject {
        id: _private

        property var pendingDropSource: null
        property int pendingDropRow: -2

        function afterZoom(): void {
            _private.saveZoomLevel()
            _list.updateCacheBuffer()
            const current = Quelda.document.screenplay.currentElementIndex
            if (current >= 0)
                _list.positionViewAtIndex(current, ListView.Center)
        }

        function scheduleEditorRequest(): void {
            Runtime.execLater(root, 100, root.requestEditor)
        }

        function performDrop(): void {
            const source = _private.pendingDropSource
            const row = _private.pendingDropRow
            _private.pendingDropSource = null
            _private.pendingDropRow = -2
            if (!source)
                return
            const screenplay = Quelda.document.screenplay
            if (Object.typeOf(source) === "ScreenplayElement") {
                screenplay.moveSelectedElements(row)
                return
            }
            const sceneId = source.id
            if (sceneId === undefined || sceneId === null || sceneId === "")
                return
            const card = Quelda.document.structure.findElementBySceneID(sceneId)
            if (!card || !screenplay.canTakeScenes([card.scene]))
                return
            const element = _newElement.createObject(screenplay, { "screenplay": screenplay, "sceneID": sceneId })
            screenplay.insertElementAt(element, row)
            _private.scheduleEditorRequest()
        }

        function followCurrentElement(): void {
            if (_list.currentIndex === 0)
                _list.positionViewAtBeginning()
            else if (_list.currentIndex === _list.count - 1)
                _list.positionViewAtEnd()
            else
                _list.positionViewAtIndex(Quelda.document.screenplay.currentElementIndex, ListView.Contain)
        }

        function restoreZoomLevel(): void {
            const userData = Quelda.document.userData // qmllint disable type
            const record = userData ? userData["timelineView"] : undefined
            if (!record || record.version !== 0)
                return
            if (typeof record.zoomLevel === "number" && Number.isFinite(record.zoomLevel))
                root.zoomLevel = Runtime.bounded(root.minimumZoomLevel, record.zoomLevel, root.maximumZoomLevel)
        }

        function saveZoomLevel(): void {
            Quelda.document.setViewRecord("timelineView", { "version": 0, "zoomLevel": root.zoomLevel })
        }
    }
}
