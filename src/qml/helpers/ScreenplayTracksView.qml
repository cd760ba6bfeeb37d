import QtQuick
import Quelda.App

// The screenplay's tracks beside a list of its elements: one lane per track, and along each
// lane one bar per run of consecutive scenes sharing a tag, spanning exactly the list's
// delegates of the run's first and last scene. The lanes scroll with the list, never alone.
Flickable {
    id: root

    required property ListView listView
    required property Screenplay screenplay
    readonly property alias model: _tracks
    readonly property alias trackCount: _lanes.count

    function reload(): void {
        _tracks.reload()
    }

    component Extents: QtObject {
        property real from: 0
        property real to: 0
    }

    clip: true
    interactive: false
    contentWidth: _private.horizontal ? _private.listContentWidth : _private.totalTracksSize
    contentHeight: _private.horizontal ? _private.totalTracksSize : _private.listContentHeight
    contentX: _private.horizontal ? root.listView.contentX - root.listView.originX : 0
    contentY: _private.horizontal ? 0 : root.listView.contentY - root.listView.originY

    EventFilter.events: [EventFilter.Wheel]
    EventFilter.onFilter: (object, event, result) => {
        EventFilter.forwardEventTo(root.listView)
        result.filter = true
        result.acceptEvent = true
    }

    QtObject {
        id: _private

        readonly property int trackSize: Math.ceil(Runtime.minimumFontMetrics.lineSpacing) + 8
        readonly property int totalTracksSize: _tracks.trackCount * _private.trackSize
        readonly property bool horizontal: root.listView.orientation === Qt.Horizontal
        readonly property real listContentWidth: root.listView.contentItem ? root.listView.contentItem.width : 0
        readonly property real listContentHeight: root.listView.contentItem ? root.listView.contentItem.height : 0
        readonly property rect viewport: Qt.rect(root.visibleArea.xPosition * root.contentWidth,
                                                 root.visibleArea.yPosition * root.contentHeight,
                                                 root.visibleArea.widthRatio * root.contentWidth,
                                                 root.visibleArea.heightRatio * root.contentHeight)
        // Untyped, so that change signals a plain list view lacks can still be listened for.
        readonly property var watchedList: root.listView

        function scheduleReload(): void {
            Qt.callLater(root.reload) // qmllint disable type
        }

        function updateImplicitSize(): void {
            const thickness = _tracks.trackCount * _private.trackSize
            root.implicitWidth = _private.horizontal ? 0 : thickness
            root.implicitHeight = _private.horizontal ? thickness : 0
        }

        function rowOfScene(sceneIndex: int): int {
            const element = root.screenplay ? root.screenplay.elementWithIndex(sceneIndex) : null
            return element ? root.screenplay.indexOfElement(element) : -1
        }

        function showToolTip(position: point, text: var, caller: Item): void {
            if (text === undefined || text === "") {
                if (caller === _toolTipAnchor.source)
                    _private.hideToolTip(caller)
                return
            }
            if (_private.horizontal) {
                _toolTipAnchor.x = position.x
                _toolTipAnchor.y = 0
                _toolTipAnchor.width = 1
                _toolTipAnchor.height = 1
            } else {
                _toolTipAnchor.x = root.width
                _toolTipAnchor.y = position.y
                _toolTipAnchor.width = root.contentWidth
                _toolTipAnchor.height = root.contentHeight
            }
            _toolTipAnchor.source = caller
            _toolTip.text = text
            _toolTip.visible = true
        }

        function hideToolTip(caller: Item): void {
            if (caller !== _toolTipAnchor.source)
                return
            _toolTip.visible = false
            _toolTipAnchor.source = null
        }

        function barToolTipText(laneName: string, item: var, startRow: int, endRow: int): string {
            let text = "<b>"
            if (laneName !== "")
                text += laneName + " &gt; "
            text += item.name + "</b>, "
            text += item.endIndex === item.startIndex ? "1 Scene" : (1 + item.endIndex - item.startIndex) + " Scenes"
            if (!Runtime.paginator.paused && Runtime.paginator.screenplay === root.screenplay && root.screenplay) {
                const time = Runtime.paginator.timeLength(root.screenplay.elementAt(startRow), root.screenplay.elementAt(endRow))
                text += ", Duration: " + TMath.timeLengthString(time)
            }
            return text
        }
    }

    ScreenplayTracks {
        id: _tracks

        property bool enabled: root.enabled && Runtime.screenplayTracksSettings.displayTracks

        structure: Quelda.document.structure
        screenplay: Quelda.document.screenplay
        includeStacks: _tracks.enabled && Runtime.screenplayTracksSettings.displayStacks
        includeOpenTags: _tracks.enabled && Runtime.screenplayTracksSettings.displayKeywordsTracks
        includeStructureTags: _tracks.enabled && Runtime.screenplayTracksSettings.displayStructureTracks
        allowedOpenTags: {
            const tags = Quelda.document.userData["allowedOpenTagsInTracks"]
            return _tracks.enabled && Array.isArray(tags) && tags.length > 0 ? tags : []
        }

        onModelReset: _private.updateImplicitSize()
    }

    Connections {
        target: _private.watchedList
        ignoreUnknownSignals: true

        function onHeaderItemChanged() { _private.scheduleReload() }
        function onDelegateCountChanged() { _private.scheduleReload() }
        function onCountChanged() { _private.scheduleReload() }
        function onCacheBufferChanged() { _private.scheduleReload() }
        function onContentWidthChanged() {
            if (_private.horizontal)
                _private.scheduleReload()
        }
        function onContentHeightChanged() {
            if (!_private.horizontal)
                _private.scheduleReload()
        }
    }

    Repeater {
        id: _lanes

        model: _tracks

        // Lanes and bars read the view's own ids; the 6.4 linter follows no ids into them.
        // qmllint disable unqualified
        Rectangle {
            id: _lane

            required property int index
            required property var track
            readonly property string name: _lane.track.name
            readonly property var items: _lane.track.items
            readonly property real offset: _lane.index * _private.trackSize

            objectName: "lane"
            x: _private.horizontal ? 0 : _lane.offset
            y: _private.horizontal ? _lane.offset : 0
            width: _private.horizontal ? root.contentWidth : _private.trackSize
            height: _private.horizontal ? _private.trackSize : root.contentHeight
            color: Runtime.colors.primary.c100.background
            border.width: 0.5
            border.color: Runtime.colors.primary.borderColor

            MouseArea {
                id: _laneArea

                anchors.fill: parent
                hoverEnabled: true
                acceptedButtons: Qt.NoButton

                function update(): void {
                    if (_laneArea.containsMouse)
                        _private.showToolTip(Qt.point(_laneArea.mouseX, _laneArea.mouseY), _lane.name + " Track", _laneArea)
                    else
                        _private.hideToolTip(_laneArea)
                }

                onContainsMouseChanged: _laneArea.update()
                onPositionChanged: _laneArea.update()
            }

            Repeater {
                model: _lane.items

                Rectangle {
                    id: _bar

                    required property var modelData
                    required property int index
                    readonly property int startRow: _private.rowOfScene(_bar.modelData.startIndex)
                    readonly property int endRow: _bar.modelData.endIndex === _bar.modelData.startIndex
                                                  ? _bar.startRow : _private.rowOfScene(_bar.modelData.endIndex)
                    // Delegates of the list, read untyped: their index is the row.
                    property var startDelegate: null
                    property var endDelegate: null
                    readonly property string name: _bar.modelData.name
                    readonly property Extents extent: Extents {
                        from: {
                            if (!_bar.startDelegate || !_bar.endDelegate)
                                return 0
                            return _private.horizontal ? _bar.startDelegate.x - root.listView.originX
                                                       : _bar.startDelegate.y - root.listView.originY
                        }
                        to: {
                            if (!_bar.startDelegate || !_bar.endDelegate)
                                return 0
                            return _private.horizontal ? _bar.endDelegate.x + _bar.endDelegate.width - root.listView.originX
                                                       : _bar.endDelegate.y + _bar.endDelegate.height - root.listView.originY
                        }
                    }
                    readonly property rect rectangle: Qt.rect(_bar.x, _bar.y, _bar.width, _bar.height)

                    objectName: "bar"
                    x: _private.horizontal ? _bar.extent.from : 0
                    y: _private.horizontal ? 0 : _bar.extent.from
                    width: _private.horizontal ? _bar.extent.to - _bar.extent.from : _private.trackSize
                    height: _private.horizontal ? _private.trackSize : _bar.extent.to - _bar.extent.from
                    visible: GMath.doRectanglesIntersect(_bar.rectangle, _private.viewport)
                    color: Runtime.colors.tintTx(_bar.modelData.color, Runtime.colors.screenplayTracksTint)
                    border.width: 0.5
                    border.color: Qt.darker(_bar.modelData.color, 1.2)

                    Component.onCompleted: {
                        _bar.startDelegate = root.listView.itemAtIndex(_bar.startRow)
                        _bar.endDelegate = root.listView.itemAtIndex(_bar.endRow)
                    }

                    QelLabel {
                        anchors.centerIn: parent
                        width: (_private.horizontal ? _bar.width : _bar.height) - 10
                        rotation: _private.horizontal ? 0 : -90
                        font: Runtime.minimumFontMetrics.font
                        elide: Text.ElideMiddle
                        horizontalAlignment: Text.AlignHCenter
                        color: Color.textColorFor(Color.stacked(_bar.color, _lane.color))
                        text: _bar.name
                    }

                    MouseArea {
                        id: _barArea

                        anchors.fill: parent
                        hoverEnabled: true
                        acceptedButtons: Qt.LeftButton | Qt.RightButton

                        function update(): void {
                            if (_barArea.containsMouse)
                                _private.showToolTip(Qt.point(_barArea.mouseX + _bar.x, _barArea.mouseY + _bar.y),
                                                     _private.barToolTipText(_lane.name, _bar.modelData, _bar.startRow, _bar.endRow),
                                                     _barArea)
                            else
                                _private.hideToolTip(_barArea)
                        }

                        onContainsMouseChanged: _barArea.update()
                        onPositionChanged: _barArea.update()
                        onClicked: {
                            if (_bar.startDelegate && root.screenplay)
                                root.screenplay.currentElementIndex = _bar.startDelegate.index
                        }
                    }
                }
            }
        }
        // qmllint enable unqualified
    }

    Item {
        id: _toolTipAnchor

        property Item source: null

        objectName: "toolTipAnchor"

        ToolTipPopup {
            id: _toolTip

            objectName: "toolTip"
            container: _toolTipAnchor
            parseShortcutInText: false
            x: _private.horizontal ? 0 : Runtime.minimumFontMetrics.lineSpacing
            y: _private.horizontal ? -_toolTip.height - 15 : 0
        }
    }
}
