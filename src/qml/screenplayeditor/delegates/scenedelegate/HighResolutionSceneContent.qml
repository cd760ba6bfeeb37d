import QtQuick
import Quelda.App

// The full content of a scene row: the tinted heading area (heading, story beats and
// characters, synopsis) over the scene text with its page-number gutter, and the side panel
// hanging to the right of the page. The parts' scroll requests are batched here, so that a
// scene reset scrolls the list at most once.
Item {
    id: root

    // Part editors sit in components; the 6.4 linter follows no ids into them.
    // qmllint disable unqualified

    required property bool showSceneComments
    required property AbstractScreenplayElementSceneDelegate sceneDelegate

    function __updateHeightHint(): void {
        const delegate = root.sceneDelegate
        if (root.height <= 0 || !delegate || !delegate.screenplayElement || delegate.zoomLevel <= 0)
            return
        delegate.screenplayElement.heightHint = root.height / delegate.zoomLevel
    }

    height: root.implicitHeight
    implicitHeight: {
        const panel = _sidePanelLoader.item as SceneSidePanel
        const panelHeight = panel && panel.expanded ? _sidePanelLoader.height : 0
        return Math.max(_column.height + root.sceneDelegate.fontMetrics.lineSpacing, panelHeight)
    }

    onHeightChanged: {
        _heightHintWriter.start()
        if (_batcher.waitingForHeight) {
            _batcher.waitingForHeight = false
            _batcher.start()
        }
    }

    // One write each time control returns to the event loop, however often the height
    // changed before.
    Timer {
        id: _heightHintWriter

        interval: 0
        repeat: false
        onTriggered: root.__updateHeightHint()
    }

    Timer {
        id: _batcher

        readonly property int unknownKind: 0
        readonly property int ensureVisibleKind: 1
        readonly property int ensureCenteredKind: 2

        property int kind: 0
        property Item item: null
        property rect area: Qt.rect(0, 0, 0, 0)
        // A text item takes the height of new text a turn or two after its cursor stands in
        // it. A request below the row's present height waits until the row has grown to it:
        // the list would otherwise scroll past the row and drop it.
        property bool waitingForHeight: false

        function beyondRow(item_: Item, area_: rect): bool {
            return item_.mapToItem(root, 0, area_.y + area_.height).y > root.height + 1
        }

        function ensureVisible(item_: Item, area_: rect): void {
            if (_batcher.interval === 0 && !_batcher.running && !_batcher.waitingForHeight
                    && !_batcher.beyondRow(item_, area_)) {
                root.sceneDelegate.ensureVisible(item_, area_)
                return
            }
            _batcher.kind = _batcher.ensureVisibleKind
            _batcher.item = item_
            _batcher.area = area_
            _batcher.waitingForHeight = false
            _batcher.start()
        }

        function ensureCentered(item_: Item, area_: rect): void {
            if ((_batcher.running || _batcher.waitingForHeight) && _batcher.kind === _batcher.ensureVisibleKind)
                return
            _batcher.kind = _batcher.ensureCenteredKind
            _batcher.item = item_
            _batcher.area = area_
            _batcher.waitingForHeight = false
            _batcher.start()
        }

        function isEmpty(r: rect): bool {
            return r.x === 0 && r.y === 0 && r.width === 0 && r.height === 0
        }

        objectName: "scrollRequestBatcher"
        interval: 0
        repeat: false
        running: false

        onTriggered: {
            const known = _batcher.kind === _batcher.ensureVisibleKind || _batcher.kind === _batcher.ensureCenteredKind
            if (_batcher.item !== null && known && _batcher.beyondRow(_batcher.item, _batcher.area)) {
                _batcher.waitingForHeight = true
                _batcher.interval = 0
                return
            }
            if (_batcher.item !== null && known && !_batcher.isEmpty(_batcher.area)) {
                if (_batcher.kind === _batcher.ensureVisibleKind)
                    root.sceneDelegate.ensureVisible(_batcher.item, _batcher.area)
                else
                    root.sceneDelegate.ensureCentered(_batcher.item, _batcher.area)
            }
            _batcher.item = null
            _batcher.area = Qt.rect(0, 0, 0, 0)
            _batcher.kind = _batcher.unknownKind
            _batcher.interval = 0
        }
    }

    // While the scene's paragraphs are rebuilt every request is held; the one that survives
    // goes out shortly after the rebuild. A rebuild that never ends lets them out after 20 s.
    Connections {
        target: root.sceneDelegate.scene

        function onSceneAboutToReset(): void {
            _batcher.stop()
            _batcher.interval = 20000
        }

        function onSceneReset(): void {
            _batcher.stop()
            _batcher.interval = Runtime.stdAnimationDuration / 2
            _batcher.start()
        }
    }

    Connections {
        target: root.sceneDelegate

        function on__FocusIn(cursorPosition: int): void {
            _contentEditor.assumeFocusAt(cursorPosition)
        }

        // The row gives the focus back when asked, as every row does.
        function on__FocusOut(): void {
            _contentEditor.focus = false
        }

        function on__SearchBarSaysReplaceCurrent(replacementText: string, agent: SearchAgent): void {
            _contentEditor.__searchBarSaysReplaceCurrent(replacementText, agent)
        }

        function onZoomLevelChanged(): void {
            _sidePanelLoader.__screenY = _sidePanelLoader.__evaluateScreenY()
        }
    }

    // Plain positioners: a layout would cost one more hint object per child of every row.
    Column {
        id: _column

        width: root.width

        Rectangle {
            id: _headingArea

            objectName: "headingArea"
            width: _column.width
            height: _headingColumn.height
            color: root.sceneDelegate.scene
                   ? Runtime.colors.band(root.sceneDelegate.scene.color,
                                         root.sceneDelegate.isCurrent ? Runtime.colors.selectedSceneHeadingTint
                                                                      : Runtime.colors.sceneHeadingTint)
                   : Runtime.colors.primary.c300.background

            Column {
                id: _headingColumn

                objectName: "headingColumn"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: 5

                SceneHeadingPartEditor {
                    id: _headingEditor

                    width: _headingColumn.width
                    index: root.sceneDelegate.index
                    screenplayElementDelegateHasFocus: root.sceneDelegate.hasFocus
                    sceneID: root.sceneDelegate.sceneID
                    screenplayElement: root.sceneDelegate.screenplayElement
                    pageMargins: root.sceneDelegate.pageMargins
                    isCurrent: root.sceneDelegate.isCurrent
                    zoomLevel: root.sceneDelegate.zoomLevel
                    partName: "SceneHeading"
                    fontMetrics: root.sceneDelegate.fontMetrics
                    screenplayAdapter: root.sceneDelegate.screenplayAdapter

                    onEnsureVisible: (item, area) => _batcher.ensureVisible(item, area)
                    onHasFocusChanged: {
                        if (_headingEditor.hasFocus)
                            root.sceneDelegate.currentParagraphType = SceneElement.Heading
                    }
                }

                Loader {
                    id: _storyBeatsLoader

                    objectName: "storyBeatsLoader"
                    width: _headingColumn.width
                    height: _storyBeatsLoader.item ? (_storyBeatsLoader.item as Item).implicitHeight : 0
                    active: Runtime.screenplayEditorSettings.displaySceneCharacters
                    visible: _storyBeatsLoader.active

                    sourceComponent: SceneStoryBeatTagsPartEditor {
                        index: root.sceneDelegate.index
                        screenplayElementDelegateHasFocus: root.sceneDelegate.hasFocus
                        sceneID: root.sceneDelegate.sceneID
                        screenplayElement: root.sceneDelegate.screenplayElement
                        pageMargins: root.sceneDelegate.pageMargins
                        isCurrent: root.sceneDelegate.isCurrent
                        zoomLevel: root.sceneDelegate.zoomLevel
                        partName: "StoryBeats"
                        fontMetrics: Runtime.partFontMetrics
                        screenplayAdapter: root.sceneDelegate.screenplayAdapter

                        onEnsureVisible: (item, area) => _batcher.ensureVisible(item, area)
                        onSceneTagAdded: (tagName) => { }
                        onSceneTagClicked: (tagName) => { }
                    }
                }

                Loader {
                    id: _characterListLoader

                    objectName: "characterListLoader"
                    width: _headingColumn.width
                    height: _characterListLoader.item ? (_characterListLoader.item as Item).implicitHeight : 0
                    active: Runtime.screenplayEditorSettings.displaySceneCharacters
                    visible: _characterListLoader.active

                    sourceComponent: SceneCharacterListPartEditor {
                        index: root.sceneDelegate.index
                        screenplayElementDelegateHasFocus: root.sceneDelegate.hasFocus
                        sceneID: root.sceneDelegate.sceneID
                        screenplayElement: root.sceneDelegate.screenplayElement
                        pageMargins: root.sceneDelegate.pageMargins
                        isCurrent: root.sceneDelegate.isCurrent
                        zoomLevel: root.sceneDelegate.zoomLevel
                        partName: "CharacterList"
                        fontMetrics: Runtime.partFontMetrics
                        screenplayAdapter: root.sceneDelegate.screenplayAdapter

                        onEnsureVisible: (item, area) => _batcher.ensureVisible(item, area)
                        onNewCharacterAdded: (characterName) => { }
                    }
                }

                Loader {
                    id: _synopsisLoader

                    objectName: "synopsisLoader"
                    width: _headingColumn.width
                    height: _synopsisLoader.item ? (_synopsisLoader.item as Item).implicitHeight : 0
                    active: Runtime.screenplayEditorSettings.displaySceneSynopsis
                    visible: _synopsisLoader.active

                    sourceComponent: SceneSynopsisPartEditor {
                        index: root.sceneDelegate.index
                        screenplayElementDelegateHasFocus: root.sceneDelegate.hasFocus
                        sceneID: root.sceneDelegate.sceneID
                        screenplayElement: root.sceneDelegate.screenplayElement
                        pageMargins: root.sceneDelegate.pageMargins
                        isCurrent: root.sceneDelegate.isCurrent
                        zoomLevel: root.sceneDelegate.zoomLevel
                        partName: "Synopsis"
                        fontMetrics: Runtime.partFontMetrics
                        screenplayAdapter: root.sceneDelegate.screenplayAdapter
                        backdrop: _headingArea.color

                        onEnsureVisible: (item, area) => _batcher.ensureVisible(item, area)
                    }
                }

                Item {
                    objectName: "headingSpacer"
                    width: _headingColumn.width
                    height: 0.5 * root.sceneDelegate.fontMetrics.lineSpacing
                    visible: Runtime.screenplayEditorSettings.displaySceneCharacters
                             && !Runtime.screenplayEditorSettings.displaySceneSynopsis
                }
            }
        }

        Item {
            width: _column.width
            height: _contentEditor.height

            SceneContentEditor {
                id: _contentEditor

                width: parent.width
                focus: true
                index: root.sceneDelegate.index
                screenplayElementDelegateHasFocus: root.sceneDelegate.hasFocus
                sceneID: root.sceneDelegate.sceneID
                screenplayElement: root.sceneDelegate.screenplayElement
                pageMargins: root.sceneDelegate.pageMargins
                isCurrent: root.sceneDelegate.isCurrent
                zoomLevel: root.sceneDelegate.zoomLevel
                partName: "SceneContent"
                fontMetrics: root.sceneDelegate.fontMetrics
                screenplayAdapter: root.sceneDelegate.screenplayAdapter
                listView: root.sceneDelegate.listView
                ensureCursorCenteredAction: root.sceneDelegate.ensureCursorCenteredAction

                // With the cursor at the very start, the top of the heading comes into view
                // rather than the cursor's rectangle alone.
                onEnsureVisible: (item, area) => {
                    if (_contentEditor.cursorPosition === 0)
                        _batcher.ensureVisible(_headingEditor, Qt.rect(0, 0, area.width, area.height))
                    else
                        _batcher.ensureVisible(item, area)
                }
                onEnsureCentered: (item, area) => _batcher.ensureCentered(item, area)
                onSplitSceneRequest: (paragraph, cursorPosition) => root.sceneDelegate.splitSceneRequest(paragraph, cursorPosition)
                onMergeWithPreviousSceneRequest: root.sceneDelegate.mergeWithPreviousSceneRequest()
                onHasFocusChanged: {
                    if (_contentEditor.hasFocus)
                        root.sceneDelegate.currentParagraphType = Qt.binding(() => _contentEditor.currentParagraphType)
                }
            }

            SceneTextEditorPageNumbers {
                anchors.fill: parent
                isCurrent: root.sceneDelegate.isCurrent
                zoomLevel: root.sceneDelegate.zoomLevel
                screenplayElement: root.sceneDelegate.screenplayElement
                fontMetrics: Runtime.idealFontMetrics
                sceneTextEditor: _contentEditor.editor as TextEdit
                zeroPositionOffset: _headingColumn.height
                listView: root.sceneDelegate.listView
            }

            Connections {
                target: root.sceneDelegate

                function on__ZoomLevelAboutToChange(): void {
                    _contentEditor.beforeZoomLevelChange()
                }

                function on__ZoomLevelJustChanged(): void {
                    _contentEditor.afterZoomLevelChange()
                }
            }
        }
    }

    Loader {
        id: _sidePanelLoader

        property real __screenY: 0
        readonly property real __maxTopMargin: root.sceneDelegate.height - _sidePanelLoader.height

        // Where the delegate's top stands in the list: negative once it has scrolled above.
        function __evaluateScreenY(): real {
            const list = root.sceneDelegate.listView
            return list ? list.mapFromItem(root.sceneDelegate, 0, 0).y : 0
        }

        objectName: "sidePanelLoader"
        anchors.top: parent.top
        anchors.topMargin: _sidePanelLoader.__screenY >= 0 ? 0 : Math.min(-_sidePanelLoader.__screenY, _sidePanelLoader.__maxTopMargin)
        anchors.left: parent.right
        active: root.showSceneComments && root.sceneDelegate.spaceAvailableForScenePanel >= Runtime.minSceneSidePanelWidth

        sourceComponent: SceneSidePanel {
            id: _sidePanel

            function evaluateLabel(): string {
                const element = root.sceneDelegate.screenplayElement
                let number = element ? element.resolvedSceneNumber : ""
                if (number === "")
                    number = "#" + (root.sceneDelegate.index + 1)
                if (_sidePanelLoader.__screenY >= 0)
                    return "Scene " + number
                const scene = root.sceneDelegate.scene
                const heading = scene && scene.heading.enabled ? scene.heading.displayText : "NO SCENE HEADING"
                return number + ". " + heading
            }

            height: 300
            index: root.sceneDelegate.index
            screenplayElementDelegateHasFocus: root.sceneDelegate.hasFocus
            sceneID: root.sceneDelegate.sceneID
            screenplayElement: root.sceneDelegate.screenplayElement
            pageMargins: Runtime.margins(0, 0, 0, 0)
            isCurrent: root.sceneDelegate.isCurrent
            zoomLevel: 1
            partName: "SidePanel"
            fontMetrics: Runtime.idealFontMetrics
            screenplayAdapter: root.sceneDelegate.screenplayAdapter
            readOnly: root.sceneDelegate.readOnly
            listView: root.sceneDelegate.listView
            maxPanelWidth: Math.min(root.sceneDelegate.spaceAvailableForScenePanel, Runtime.maxSceneSidePanelWidth)
            label: _sidePanel.expanded ? _sidePanel.evaluateLabel() : ""

            onEnsureVisible: (item, area) => _batcher.ensureVisible(item, area)
        }

        Component.onCompleted: _sidePanelLoader.__screenY = _sidePanelLoader.__evaluateScreenY()

        Connections {
            target: root.sceneDelegate.listView

            function onContentYChanged(): void {
                _sidePanelLoader.__screenY = _sidePanelLoader.__evaluateScreenY()
            }
        }
    }
    // qmllint enable unqualified
}
