import QtQuick
import QtQuick.Controls
import Quelda.App
import Quelda.App as App

// The characters as photo cards on a zoomable canvas, joined by curved lines named after
// their relationships. The graph object picks, lays out and places the cards; this view
// draws them and lets the user pan, zoom, select, drag, rename and export.
Rectangle {
    id: root

    property bool editRelationshipsEnabled: false
    property bool showBusyIndicator: false
    property alias scene: _graph.scene
    property alias character: _graph.character
    property alias structure: _graph.structure
    readonly property alias graphIsEmpty: _graph.empty
    readonly property alias graph: _graph
    readonly property alias canvasScroll: _canvasScroll
    readonly property alias floatingToolBarActions: _floatingToolBarActions

    property Item selectedNodeItem: null
    property Item mainCharacterNodeItem: null
    // Cards carry their character; a destroyed card reads as null.
    readonly property Character activeCharacter: root.characterOf(root.selectedNodeItem)

    signal characterDoubleClicked(string characterName, Item chNodeItem)
    signal addNewRelationshipRequest(QtObject sourceItem)
    signal removeRelationshipWithRequest(Character otherCharacter, QtObject sourceItem)

    function characterOf(card: var): Character {
        return card ? card.character : null
    }

    function resetGraph(): void {
        _graph.reset()
    }

    function exportToPdf(popupSource: var): void {
        const exporter = _graph.createExporterObject()
        if (exporter)
            ExportConfigurationDialog.launch(exporter)
    }

    function reloadIfDirty(): void {
        if (_graph.dirty)
            _graph.reload()
    }

    color: App.Color.translucent(Runtime.colors.primary.c100.background, 0.5)
    border.width: 1
    border.color: Runtime.colors.primary.borderColor

    onVisibleChanged: {
        if (root.visible) {
            root.reloadIfDirty()
            _canvas.zoomFit()
            root.selectedNodeItem = root.mainCharacterNodeItem
        }
    }

    CharacterRelationshipGraph {
        id: _graph

        nodeSize: Qt.size(150, 150)
        leftMargin: 1000
        topMargin: 1000
        maxIterations: Runtime.notebookSettings.graphLayoutMaxIterations
        maxTime: Runtime.notebookSettings.graphLayoutMaxTime
        structure: Quelda.document.loading ? null : Quelda.document.structure

        onUpdated: Runtime.execLater(_graph, 250, () => {
            _canvasScroll.animatePanAndZoom = false
            _canvas.zoomFit()
            _canvasScroll.animatePanAndZoom = true
            root.selectedNodeItem = root.mainCharacterNodeItem
        })
    }

    ActionManager {
        id: _floatingToolBarActions

        objectName: "characterRelationshipGraphActions"
        title: "Character Relationship Graph"

        Action {
            readonly property bool visible: enabled

            objectName: "refresh"
            text: "Refresh"
            icon.source: Runtime.themedIcon("qrc:/icons/navigation/refresh.png")
            enabled: _private.ownCardActive
            onTriggered: _graph.reset()
        }

        Action {
            readonly property bool visible: enabled

            objectName: "exportToPdf"
            text: "Export to PDF"
            icon.source: Runtime.themedIcon("qrc:/icons/file/generate_pdf.png")
            enabled: _private.ownCardActive
            onTriggered: (source) => root.exportToPdf(source) // qmllint disable signal
        }

        Action {
            readonly property bool visible: enabled

            objectName: "addRelationship"
            text: "Add A New Relationship"
            icon.source: Runtime.themedIcon("qrc:/icons/content/add_circle_outline.png")
            enabled: _private.editable && _graph.character !== null && root.activeCharacter === _graph.character
            onTriggered: (source) => { // qmllint disable signal
                root.reloadIfDirty()
                root.addNewRelationshipRequest(source)
            }
        }

        Action {
            readonly property bool visible: enabled

            objectName: "removeRelationship"
            text: root.activeCharacter ? "Remove relationship with " + root.activeCharacter.name : "Remove Relationship"
            icon.source: Runtime.themedIcon("qrc:/icons/action/delete.png")
            enabled: _private.editable && _graph.character !== null && root.activeCharacter !== null
                     && root.activeCharacter !== _graph.character
            onTriggered: _removeConfirmation.active = true
        }
    }

    QtObject {
        id: _private

        readonly property bool writable: !Quelda.document.readOnly
        readonly property bool editable: _private.writable && root.editRelationshipsEnabled
        readonly property bool ownCardActive: _private.writable && (_graph.character === null || root.activeCharacter === _graph.character)
        readonly property real lineWidth: Quelda.app.devicePixelRatio * _canvas.scale * Runtime.structureCanvasSettings.connectorLineWidth

        // Where the tool bar of card goes, in the card's coordinates: above it, just clear of
        // its photo frame, else below, right or left of it; the first of these that covers no
        // relationship's name and no other card, or the one covering least.
        function toolBarSpot(card: Item, width: real, height: real): point {
            if (!card)
                return Qt.point(0, 0)
            const gap = Math.min(card.width, card.height) * 0.075 + 5
            const spots = [Qt.point((card.width - width) / 2, -gap - height), Qt.point((card.width - width) / 2, card.height + gap),
                           Qt.point(card.width + gap, (card.height - height) / 2), Qt.point(-gap - width, (card.height - height) / 2)]
            const obstacles = []
            const edges = _edgeLayer.children
            for (let i = 0; i < edges.length; ++i) {
                if (edges[i].labelBox !== undefined)
                    obstacles.push(edges[i].labelBox)
            }
            const frame = gap - 5
            const cards = _canvas.children
            for (let i = 0; i < cards.length; ++i) {
                const other = cards[i]
                if (other.objectName === "graphNode" && other !== card)
                    obstacles.push(Qt.rect(other.x - frame, other.y - frame, other.width + 2 * frame, other.height + 2 * frame))
            }
            let best = spots[0]
            let least = Infinity
            for (const spot of spots) {
                const left = card.x + spot.x
                const top = card.y + spot.y
                let covered = 0
                for (const box of obstacles) {
                    const across = Math.min(left + width, box.x + box.width) - Math.max(left, box.x)
                    const down = Math.min(top + height, box.y + box.height) - Math.max(top, box.y)
                    if (across > 0 && down > 0)
                        covered += across * down
                }
                if (covered < least) {
                    best = spot
                    least = covered
                }
                if (covered === 0)
                    break
            }
            return best
        }
    }

    // The 6.4 linter cannot tell the context of the delegates' bindings.
    // qmllint disable unqualified
    ScrollArea {
        id: _canvasScroll

        objectName: "graphScroll"
        anchors.fill: parent
        anchors.bottomMargin: _statusBar.height + 1
        anchors.margins: 1
        clip: true
        showScrollBars: true
        contentWidth: _canvas.width * _canvas.scale
        contentHeight: _canvas.height * _canvas.scale
        initialContentWidth: _canvas.width
        initialContentHeight: _canvas.height
        zoomOnScroll: Runtime.workspaceSettings.mouseWheelZoomsInCharacterGraph
        minimumScale: _nodeItemsBoxEvaluator.itemCount > 0 && _nodeItemsBox.width > 0 && _nodeItemsBox.height > 0
                      ? Math.min(0.25, _canvasScroll.width / _nodeItemsBox.width, _canvasScroll.height / _nodeItemsBox.height)
                      : 0.25

        Item {
            id: _canvas

            function zoomFit(): void {
                const box = Qt.rect(_nodeItemsBox.x, _nodeItemsBox.y, _nodeItemsBox.width, _nodeItemsBox.height)
                if (box.width > _canvasScroll.width || box.height > _canvasScroll.height)
                    _canvasScroll.zoomFit(box)
                else
                    _canvasScroll.zoomFit(Qt.rect(box.x + box.width / 2 - _canvasScroll.width / 2,
                                                  box.y + box.height / 2 - _canvasScroll.height / 2,
                                                  _canvasScroll.width, _canvasScroll.height))
            }

            function zoomOneToItem(item: Item): void {
                const box = _nodeItemsBoxEvaluator.boundingBox
                const area = GMath.querySubRectangle(box, Qt.rect(item.x, item.y, item.width, item.height),
                                                     Qt.size(_canvasScroll.width, _canvasScroll.height))
                _canvasScroll.zoomFit(area)
            }

            function zoomOneMiddleArea(): void {
                _nodeItemsBoxEvaluator.recomputeBoundingBox()
                const c = _nodeItemsBoxEvaluator.center
                _canvasScroll.zoomOne()
                _canvasScroll.ensureAreaVisible(Qt.rect(c.x - _canvasScroll.width / 2, c.y - _canvasScroll.height / 2,
                                                        _canvasScroll.width, _canvasScroll.height))
            }

            objectName: "graphCanvas"
            width: 120000
            height: 120000
            scale: _canvasScroll.suggestedScale
            transformOrigin: Item.TopLeft

            BoundingBoxEvaluator {
                id: _nodeItemsBoxEvaluator
            }

            MouseArea {
                anchors.fill: parent
                enabled: root.selectedNodeItem !== null || _graph.dirty
                onClicked: {
                    root.selectedNodeItem = null
                    root.reloadIfDirty()
                }
            }

            Rectangle {
                id: _nodeItemsBox

                objectName: "nodeItemsBox"
                readonly property bool hasCards: _nodeItemsBoxEvaluator.itemCount > 0
                readonly property real emptySide: Math.floor(Math.min(_canvasScroll.width, _canvasScroll.height) / 100) * 100

                x: _nodeItemsBox.hasCards ? _nodeItemsBoxEvaluator.x - 50 : 0
                y: _nodeItemsBox.hasCards ? _nodeItemsBoxEvaluator.y - 50 : 0
                width: _nodeItemsBox.hasCards ? _nodeItemsBoxEvaluator.width + 100 : _nodeItemsBox.emptySide
                height: _nodeItemsBox.hasCards ? _nodeItemsBoxEvaluator.height + 100 : _nodeItemsBox.emptySide
                color: "transparent"
                radius: 6
                border.width: _nodeItemsBox.hasCards ? 1 : 0
                border.color: Runtime.colors.primary.borderColor
            }

            Item {
                id: _edgeLayer

                anchors.fill: parent

                Repeater {
                    model: _graph.edges

                    delegate: PainterPathItem {
                        id: _edge

                        required property QtObject modelData
                        readonly property CharacterRelationshipGraphEdge edge: _edge.modelData as CharacterRelationshipGraphEdge
                        readonly property Relationship relationship: _edge.edge ? _edge.edge.relationship : null
                        // The label's extent on the canvas, turned as it is drawn.
                        readonly property rect labelBox: {
                            if (!_edge.edge)
                                return Qt.rect(0, 0, 0, 0)
                            const angle = _edge.edge.labelAngle * Math.PI / 180
                            const cos = Math.abs(Math.cos(angle))
                            const sin = Math.abs(Math.sin(angle))
                            const width = _label.width * cos + _label.height * sin
                            const height = _label.width * sin + _label.height * cos
                            const centre = _edge.edge.labelPosition
                            return Qt.rect(centre.x - width / 2, centre.y - height / 2, width, height)
                        }

                        objectName: "graphEdge"
                        // Geometry, or under software rendering the path painted straight
                        // into the window: neither needs a texture as large as the path.
                        x: 0
                        y: 0
                        width: _edge.contentRect.x + _edge.contentRect.width
                        height: _edge.contentRect.y + _edge.contentRect.height
                        renderType: PainterPathItem.OutlineOnly
                        renderingMechanism: PainterPathItem.UseOpenGL
                        outlineColor: Runtime.colors.primary.c700.background
                        outlineWidth: _private.lineWidth
                        opacity: root.activeCharacter === null || (_edge.relationship
                                                                   && (_edge.relationship.of === root.activeCharacter
                                                                       || _edge.relationship.withCharacter === root.activeCharacter))
                                 ? 1 : 0.2
                        z: _edge.opacity

                        Behavior on opacity {
                            enabled: Runtime.applicationSettings.enableAnimations

                            NumberAnimation {
                                duration: Runtime.stdAnimationDuration
                            }
                        }

                        Connections {
                            target: _edge.edge

                            function onPathChanged(): void {
                                _edge.setPathFromString(_edge.edge.pathString)
                            }
                        }

                        Component.onCompleted: {
                            if (_edge.edge)
                                _edge.setPathFromString(_edge.edge.pathString)
                        }

                        Rectangle {
                            id: _label

                            objectName: "edgeLabel"
                            x: _edge.edge ? _edge.edge.labelPosition.x - width / 2 : 0
                            y: _edge.edge ? _edge.edge.labelPosition.y - height / 2 : 0
                            width: _edgeName.width + 10
                            height: _edgeName.height + 4
                            rotation: _edge.edge ? _edge.edge.labelAngle : 0
                            color: _labelMouse.containsMouse ? Runtime.colors.accent.c700.background : Runtime.colors.primary.c700.background

                            QelText {
                                id: _edgeName

                                anchors.centerIn: parent
                                color: _labelMouse.containsMouse ? Runtime.colors.accent.c700.text : Runtime.colors.primary.c700.text
                                font.pointSize: Math.floor(Runtime.idealFontMetrics.font.pointSize * 0.75)
                                text: _edge.relationship ? _edge.relationship.name : ""
                            }

                            MouseArea {
                                id: _labelMouse

                                anchors.fill: parent
                                enabled: _private.writable
                                hoverEnabled: _private.writable
                                cursorShape: _private.writable ? Qt.PointingHandCursor : Qt.ArrowCursor
                                onClicked: RelationshipNameEditorDialog.launch(_edge.relationship)
                            }
                        }
                    }
                }
            }

            Repeater {
                model: _graph.nodes

                delegate: Rectangle {
                    id: _card

                    required property QtObject modelData
                    readonly property CharacterRelationshipGraphNode node: _card.modelData as CharacterRelationshipGraphNode
                    readonly property Character character: _card.node ? _card.node.character : null
                    readonly property bool hasPhotos: _card.character !== null && _card.character.photos.length > 0
                    readonly property color tintedColor: _card.character ? Runtime.colors.tintTx(_card.character.color, Runtime.colors.sceneControlTint)
                                                                         : "white"
                    readonly property color labelColor: _card.node && _card.node.marked ? Runtime.colors.accent.a700.background : _card.tintedColor
                    // The accent's own pair on a marked card; else black made fit for the scheme.
                    readonly property color labelTextColor: _card.node && _card.node.marked ? Runtime.colors.accent.a700.text
                                                                                          : Runtime.colors.tx("black", _card.labelColor)
                    readonly property real veilAlpha: root.activeCharacter === null || root.selectedNodeItem === _card
                                                      || (_card.character && _card.character.isDirectlyRelatedTo(root.activeCharacter)) ? 0 : 0.75

                    // Placed from the node, not bound to it: a binding would move the card
                    // while the graph destroys its nodes, in the middle of a rebuild.
                    function place(): void {
                        if (!_card.node)
                            return
                        const r = _card.node.rect
                        _card.x = r.x
                        _card.y = r.y
                        _card.width = r.width
                        _card.height = r.height
                    }

                    objectName: "graphNode"
                    width: 150
                    height: 150
                    z: root.selectedNodeItem === _card ? 1 : 0
                    color: _card.hasPhotos ? "transparent" : _card.tintedColor
                    BoundingBoxItem.evaluator: _nodeItemsBoxEvaluator

                    Connections {
                        target: _card.node

                        function onRectChanged(): void {
                            _card.place()
                        }
                    }

                    Component.onCompleted: {
                        _card.place()
                        if (_card.node)
                            _card.node.item = _card
                        if (_card.character && _card.character === _graph.character)
                            root.mainCharacterNodeItem = _card
                    }

                    Rectangle {
                        readonly property real m: Math.min(_card.width, _card.height) * 0.075

                        anchors.fill: parent
                        anchors.margins: -m
                        visible: _card.hasPhotos
                        radius: Math.min(width, height) * 0.0375
                        color: _card.character ? App.Color.translucent(_card.character.color, 0.15) : "transparent"
                        border.width: 1
                        border.color: _card.character ? App.Color.translucent(_card.character.color, 0.5) : "transparent"
                    }

                    Image {
                        anchors.fill: parent
                        fillMode: Image.PreserveAspectCrop
                        smooth: true
                        mipmap: true
                        source: _card.character && _card.character.hasKeyPhoto ? "file:///" + _card.character.keyPhoto
                                                                               : Runtime.themedIcon("qrc:/icons/content/character_icon.png")
                    }

                    Rectangle {
                        anchors.fill: _nameLabel
                        anchors.margins: -4
                        radius: 4
                        color: _card.labelColor
                        opacity: _card.hasPhotos ? 0.8 : 1
                        border.width: 1
                        border.color: _card.labelTextColor
                    }

                    QelText {
                        id: _nameLabel

                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 15
                        width: _card.width - 30
                        horizontalAlignment: Text.AlignHCenter
                        maximumLineCount: 3
                        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                        font.pixelSize: 10
                        textFormat: Text.RichText
                        color: _card.labelTextColor
                        text: _card.character ? "<b>" + _card.character.name + "</b>"
                                                + (_card.character.designation !== "" ? "<br/><i>" + _card.character.designation + "</i>" : "")
                                              : ""
                    }

                    Rectangle {
                        objectName: "veil"
                        anchors.fill: parent
                        color: Runtime.colors.scheme === ColorScheme.Dark ? Qt.rgba(0, 0, 0, _card.veilAlpha) : Qt.rgba(1, 1, 1, _card.veilAlpha)
                        border.width: root.selectedNodeItem === _card ? 3 : 1
                        border.color: _card.labelTextColor

                        Behavior on color {
                            enabled: Runtime.applicationSettings.enableAnimations

                            ColorAnimation {
                                duration: Runtime.stdAnimationDuration
                            }
                        }
                    }

                    MouseArea {
                        id: _cardMouse

                        anchors.fill: parent
                        hoverEnabled: true
                        drag.target: Quelda.document.readOnly ? null : _card
                        drag.axis: Drag.XAndYAxis
                        onPressed: {
                            _canvasScroll.interactive = false
                            root.selectedNodeItem = _card
                            root.reloadIfDirty()
                        }
                        onReleased: _canvasScroll.interactive = true
                        onCanceled: _canvasScroll.interactive = true
                        onDoubleClicked: root.characterDoubleClicked(_card.character ? _card.character.name : "", _card)
                    }

                    ToolTipPopup {
                        visible: _cardMouse.containsMouse && !_cardMouse.pressed && !_removeConfirmation.active
                        text: _graph.character && _card.character && _graph.character.name === _card.character.name
                              ? "Double click to add a relationship to this character."
                              : "Double click to switch to " + (_card.character ? _card.character.name : "") + "'s notes."
                    }
                }
            }

            // The selected card's tool bar and the removal question.
            Item {
                id: _selectionOverlay

                x: root.selectedNodeItem ? root.selectedNodeItem.x : 0
                y: root.selectedNodeItem ? root.selectedNodeItem.y : 0
                width: root.selectedNodeItem ? root.selectedNodeItem.width : 0
                height: root.selectedNodeItem ? root.selectedNodeItem.height : 0
                visible: root.selectedNodeItem !== null
                z: 10

                BoxShadow {
                    anchors.fill: _toolBarFrame
                    visible: _toolBarFrame.visible
                }

                Rectangle {
                    id: _toolBarFrame

                    readonly property point spot: _private.toolBarSpot(root.selectedNodeItem, _toolBarFrame.width, _toolBarFrame.height)

                    objectName: "floatingToolBar"
                    x: _toolBarFrame.spot.x
                    y: _toolBarFrame.spot.y
                    width: _toolBar.width + 6
                    height: _toolBar.height + 4
                    visible: root.activeCharacter !== null
                    enabled: !_removeConfirmation.active
                    opacity: _removeConfirmation.active ? 0.5 : 1
                    color: Runtime.colors.primary.windowColor
                    border.width: 1
                    border.color: Runtime.colors.primary.borderColor

                    ActionManagerToolBar {
                        id: _toolBar

                        anchors.centerIn: parent
                        actionManager: _floatingToolBarActions
                    }
                }

                Loader {
                    id: _removeConfirmation

                    property bool initialized: false

                    objectName: "removeConfirmation"
                    anchors.centerIn: parent
                    active: false
                    onActiveChanged: _removeConfirmation.initialized = false

                    Connections {
                        target: root

                        function onSelectedNodeItemChanged(): void {
                            if (_removeConfirmation.initialized)
                                _removeConfirmation.active = false
                        }
                    }

                    sourceComponent: Rectangle {
                        id: _panel

                        function show(): void {
                            const r = _panel.mapToItem(_canvas, 0, 0, _panel.width, _panel.height)
                            _canvasScroll.ensureAreaVisible(r)
                            _panel.forceActiveFocus()
                            _removeConfirmation.initialized = true
                        }

                        width: _question.width + 45
                        height: _question.height + 40
                        color: App.Color.translucent(Runtime.colors.primary.c600.background, 0.85)

                        MouseArea {
                            anchors.fill: parent
                        }

                        Column {
                            id: _question

                            anchors.centerIn: parent
                            anchors.verticalCenterOffset: 5
                            width: _buttons.width * 1.4
                            spacing: 40

                            QelLabel {
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.WordWrap
                                color: Runtime.colors.primary.c600.text
                                font.pointSize: Runtime.idealFontMetrics.font.pointSize
                                text: "<b>Are you sure you want to delete this relationship?</b><br/><br/>NOTE: This action cannot be undone!!"
                            }

                            Row {
                                id: _buttons

                                anchors.horizontalCenter: parent.horizontalCenter
                                spacing: 20

                                QelButton {
                                    id: _yesButton

                                    objectName: "yesButton"
                                    text: "Yes"
                                    focusPolicy: Qt.NoFocus
                                    onClicked: {
                                        root.removeRelationshipWithRequest(root.activeCharacter, _yesButton)
                                        root.reloadIfDirty()
                                        _removeConfirmation.active = false
                                    }
                                }

                                QelButton {
                                    objectName: "noButton"
                                    text: "No"
                                    focusPolicy: Qt.NoFocus
                                    onClicked: _removeConfirmation.active = false
                                }
                            }
                        }

                        Component.onCompleted: {
                            if (_canvasScroll.zoomScale !== 1) {
                                _canvasScroll.zoomOne()
                                Runtime.execLater(_panel, 250, _panel.show)
                            } else {
                                _panel.show()
                            }
                        }
                    }
                }
            }
        }
    }

    // qmllint enable unqualified

    Rectangle {
        id: _statusBar

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 30
        color: Runtime.colors.primary.windowColor
        border.width: 1
        border.color: Runtime.colors.primary.borderColor
        clip: true

        Row {
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            height: 24
            spacing: 10

            FlatToolButton {
                readonly property bool zooms: Runtime.workspaceSettings.mouseWheelZoomsInCharacterGraph

                objectName: "mouseWheelButton"
                suggestedWidth: 24
                checkable: true
                checked: zooms
                iconSource: Runtime.themedIcon("qrc:/icons/hardware/mouse.png")
                toolTipText: "Mouse wheel currently " + (zooms ? "zooms" : "scrolls") + ". Click this button to make it "
                             + (zooms ? "scroll" : "zoom") + "."
                onToggled: Runtime.workspaceSettings.mouseWheelZoomsInCharacterGraph = checked
            }

            FlatToolButton {
                objectName: "zoomOneButton"
                suggestedWidth: 24
                iconSource: Runtime.themedIcon("qrc:/icons/navigation/zoom_one.png")
                toolTipText: "Zoom One"
                onClicked: {
                    root.reloadIfDirty()
                    if (root.selectedNodeItem)
                        _canvas.zoomOneToItem(root.selectedNodeItem)
                    else
                        _canvas.zoomOneMiddleArea()
                }
            }

            FlatToolButton {
                objectName: "zoomFitButton"
                suggestedWidth: 24
                iconSource: Runtime.themedIcon("qrc:/icons/navigation/zoom_fit.png")
                toolTipText: "Zoom Fit"
                onClicked: {
                    root.reloadIfDirty()
                    _canvas.zoomFit()
                }
            }

            ZoomSlider {
                id: _zoomSlider

                anchors.verticalCenter: parent.verticalCenter
                from: _canvasScroll.minimumScale
                to: _canvasScroll.maximumScale
                stepSize: 0
                value: _canvas.scale
                onZoomInRequest: _canvasScroll.zoomIn()
                onZoomOutRequest: _canvasScroll.zoomOut()
                onSliderMoved: Runtime.execLater(_zoomSlider, 0, () => {
                    _canvasScroll.animatePanAndZoom = false
                    _canvasScroll.zoomTo(_zoomSlider.zoomLevel)
                    _canvasScroll.animatePanAndZoom = true
                })
            }
        }
    }

    // Shown while the graph is out of date; it is rebuilt when next used.
    Rectangle {
        objectName: "dirtyOverlay"
        anchors.fill: parent
        visible: _graph.dirty
        color: App.Color.translucent(Runtime.colors.primary.c100.background, 0.5)

        QelLabel {
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.margins: 25
            width: parent.width * 0.65
            color: Runtime.colors.primary.c900.background
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            font.pointSize: Runtime.idealFontMetrics.font.pointSize
            text: "Graph will be refreshed when you use it next."
        }

        MouseArea {
            anchors.fill: parent
            enabled: _graph.busy
        }
    }

    BusyIcon {
        anchors.centerIn: parent
        running: _graph.busy || root.showBusyIndicator
    }
}
