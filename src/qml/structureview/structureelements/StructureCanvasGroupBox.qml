import QtQuick
import Quelda.App
import Quelda.App as App

// The frame round the cards of one act or story beat, with its label above it. Dragging the
// frame or its label moves every card of the group by the same offset; a double click
// selects the group's cards.
Rectangle {
    id: root

    required property var groupBox
    required property int groupBoxIndex
    required property int groupBoxCount
    required property Item canvasScrollViewport
    required property rect canvasScrollViewportRect
    required property Repeater elementItems
    required property BoundingBoxEvaluator canvasItemsBoundingBox

    readonly property bool dragging: _bodyArea.drag.active || _labelArea.drag.active
    // Room above the cards for a stack's tabs.
    readonly property real stackSpace: Quelda.document.structure.elementStacks.objectCount > 0 ? 15 : 0

    signal setSelectionRequest(var items)
    signal clearSelectionRequest()

    // The group's card items, each once, in order of first appearance.
    function cardItems(): var {
        let items = []
        const indexes = root.groupBox.sceneIndexes
        const count = Math.min(root.groupBox.sceneCount, indexes.length)
        for (let i = 0; i < count; i++) {
            const item = root.elementItems.itemAt(indexes[i])
            if (item && items.indexOf(item) < 0)
                items.push(item)
        }
        return items
    }

    x: root.groupBox.geometry.x - 20
    y: root.groupBox.geometry.y - 20 - root.stackSpace
    width: root.groupBox.geometry.width + 40
    height: root.groupBox.geometry.height + 40 + root.stackSpace
    color: App.Color.translucent(Runtime.colors.accent.c100.background,
                                 Quelda.document.structure.forceBeatBoardLayout ? 0.3 : 0.1)
    border.width: 1
    border.color: Runtime.colors.accent.borderColor

    BoundingBoxItem.evaluator: root.canvasItemsBoundingBox
    BoundingBoxItem.stackOrder: 2.0 + root.groupBoxIndex / Math.max(1, root.groupBoxCount)
    BoundingBoxItem.livePreview: false
    BoundingBoxItem.previewEnabled: false
    BoundingBoxItem.viewportItem: root.canvasScrollViewport
    BoundingBoxItem.visibilityMode: BoundingBoxItem.VisibleUponViewportIntersection

    // Several position changes within one pass make one move of the cards.
    onXChanged: _private.scheduleMove()
    onYChanged: _private.scheduleMove()

    QtObject {
        id: _private

        property real refX: root.x
        property real refY: root.y
        // The group's cards while a drag moves them.
        property var draggedCards: []

        function scheduleMove(): void {
            if (root.dragging && !_moveTimer.running)
                _moveTimer.start()
        }

        // Each step of a drag walks the cards taken when it started, by index: a look-up of
        // the cards or an iterator makes script objects at every step, and enough of them
        // make the script engine collect its garbage in the middle of the drag.
        function moveCards(): void {
            const dx = root.x - _private.refX
            const dy = root.y - _private.refY
            _private.refX = root.x
            _private.refY = root.y
            if (dx === 0 && dy === 0)
                return
            const cards = _private.draggedCards
            for (let i = 0; i < cards.length; ++i) {
                const item = cards[i]
                // A card whose row went during the drag may be gone.
                if (item && item.parent) {
                    item.x = item.x + dx
                    item.y = item.y + dy
                }
            }
        }

        // A press with Ctrl passes on to the rubber band; moving cards changes the document,
        // so not on a read-only one, which is never saved.
        function dragTarget(ctrlPressed: bool): Item {
            const structure = Quelda.document.structure
            return ctrlPressed || Quelda.document.readOnly || structure.forceBeatBoardLayout ? null : root
        }

        function dragStateChanged(active: bool): void {
            // A move still waiting belongs to the drag that ends here.
            if (_moveTimer.running) {
                _moveTimer.stop()
                _private.moveCards()
            }
            _private.draggedCards = active ? root.cardItems() : []
            root.clearSelectionRequest()
            _private.refX = root.x
            _private.refY = root.y
        }
    }

    // The cards follow on the next pass of the event loop.
    Timer {
        id: _moveTimer

        interval: 0
        onTriggered: _private.moveCards()
    }

    MouseArea {
        id: _bodyArea

        property bool ctrlPressed: false

        objectName: "groupBoxArea"
        anchors.fill: parent
        cursorShape: Qt.SizeAllCursor
        drag.target: _private.dragTarget(_bodyArea.ctrlPressed)
        drag.axis: Drag.XAndYAxis

        onPressed: mouse => {
            _bodyArea.ctrlPressed = (mouse.modifiers & Qt.ControlModifier) !== 0
            mouse.accepted = !_bodyArea.ctrlPressed
        }
        onDoubleClicked: root.setSelectionRequest(root.cardItems())
        drag.onActiveChanged: _private.dragStateChanged(_bodyArea.drag.active)
    }

    Rectangle {
        anchors.fill: _label
        color: App.Color.translucent(Runtime.colors.accent.c200.background, 0.4)
        border.width: root.border.width
        border.color: root.border.color

        MouseArea {
            id: _labelArea

            property bool ctrlPressed: false

            objectName: "groupLabelArea"
            anchors.fill: parent
            cursorShape: Qt.SizeAllCursor
            drag.target: _private.dragTarget(_labelArea.ctrlPressed)
            drag.axis: Drag.XAndYAxis

            onPressed: mouse => {
                _labelArea.ctrlPressed = (mouse.modifiers & Qt.ControlModifier) !== 0
                mouse.accepted = !_labelArea.ctrlPressed
            }
            onDoubleClicked: root.setSelectionRequest(root.cardItems())
            drag.onActiveChanged: _private.dragStateChanged(_labelArea.drag.active)
        }
    }

    QelLabel {
        id: _label

        objectName: "groupLabel"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.top
        anchors.bottomMargin: -1
        padding: 10
        textFormat: Text.RichText
        text: "<b>" + root.groupBox.name + "</b><font size=\"-2\">: " + root.groupBox.sceneCount
              + (root.groupBox.sceneCount === 1 ? " Scene" : " Scenes") + "</font>"
        color: Runtime.colors.accent.c200.text
        elide: Text.ElideRight
        font.pointSize: Runtime.idealFontMetrics.font.pointSize + 3
    }
}
