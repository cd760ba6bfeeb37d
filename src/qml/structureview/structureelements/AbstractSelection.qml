import QtQuick
import Quelda.App
import Quelda.App as App

// A set of items picked on the canvas, framed by one highlighted rectangle that stands 10
// units outside them. A left press elsewhere drops the selection and goes on to whatever lies
// below; a right click in the frame offers the context menu. What moving and placing mean is
// left to the derived selection.
Item {
    id: root

    // Ascending x, equal x by ascending y.
    property var items: []
    readonly property bool hasItems: root.items.length > 0
    readonly property bool canLayout: root.items.length >= 2
    property bool interactive: false
    readonly property bool active: root.hasItems
    property Component contextMenu: null
    readonly property rect rect: Qt.rect(_frame.x, _frame.y, _frame.width, _frame.height)

    signal moveItem(Item item, real dx, real dy)
    signal placeItem(Item item)

    // The whole layer, so that the press catcher below takes a press anywhere on it.
    anchors.fill: parent

    // The cards of repeater with their top-left or bottom-right corner inside boundary, edges
    // included; boundary is anything with left, top, right and bottom.
    function init(repeater: var, boundary: var, includeInvisibleItems: var): void {
        if (repeater === null || repeater === undefined)
            return
        root.clear()
        const withInvisible = includeInvisibleItems === true
        const inside = (px, py) => px >= boundary.left && px <= boundary.right
                                   && py >= boundary.top && py <= boundary.bottom
        let picked = []
        for (let i = 0; i < repeater.count; ++i) {
            const item = repeater.itemAt(i)
            if (!item || (!item.visible && !withInvisible))
                continue
            if (inside(item.x, item.y) || inside(item.x + item.width, item.y + item.height))
                picked.push(item)
        }
        root.__take(picked)
    }

    function set(arrayOfItems: var): void {
        if (arrayOfItems === null || arrayOfItems === undefined)
            return
        root.clear()
        root.__take(Array.from(arrayOfItems).filter(item => item))
    }

    // Fits the frame again after the items grew, shrank or moved; moves no item.
    function refit(): void {
        if (root.hasItems)
            root.__place(root.__bounds(root.items))
    }

    function clear(): void {
        if (root.interactive) {
            for (const item of root.items)
                root.placeItem(item)
        }
        root.items = []
    }

    // The united corners of items, each coordinate rounded with halves upwards. Plain numbers
    // and an index loop: a point or an iterator per item is a script object, and a selection
    // of every card would leave hundreds for the collector.
    function __bounds(list: var): var {
        if (list.length === 0)
            return null
        let x1 = Infinity
        let y1 = Infinity
        let x2 = -Infinity
        let y2 = -Infinity
        for (let i = 0; i < list.length; ++i) {
            const item = list[i]
            const left = item.x
            const top = item.y
            const right = left + item.width
            const bottom = top + item.height
            x1 = Math.min(x1, left, right)
            y1 = Math.min(y1, top, bottom)
            x2 = Math.max(x2, left, right)
            y2 = Math.max(y2, top, bottom)
        }
        return { x1: Math.round(x1), y1: Math.round(y1), x2: Math.round(x2), y2: Math.round(y2) }
    }

    function __place(bounds: var): void {
        if (bounds === null)
            return
        _private.placing = true
        _frame.x = bounds.x1 - 10
        _frame.y = bounds.y1 - 10
        _frame.width = bounds.x2 - bounds.x1 + 20
        _frame.height = bounds.y2 - bounds.y1 + 20
        _private.topLeft = Qt.point(_frame.x, _frame.y)
        _private.placing = false
    }

    function __take(picked: var): void {
        root.__place(root.__bounds(picked))
        picked.sort((a, b) => a.x !== b.x ? a.x - b.x : a.y - b.y)
        root.items = picked
    }

    // The frame was dragged: the items follow it, and the beat board no longer holds.
    function __followFrame(): void {
        if (_private.placing || !root.hasItems)
            return
        const dx = _frame.x - _private.topLeft.x
        const dy = _frame.y - _private.topLeft.y
        _private.topLeft = Qt.point(_frame.x, _frame.y)
        for (const item of root.items)
            root.moveItem(item, dx, dy)
        Quelda.document.structure.forceBeatBoardLayout = false
    }

    QtObject {
        id: _private

        property bool placing: false
        // Where the items were last in step with the frame.
        property point topLeft: Qt.point(0, 0)
    }

    MouseArea {
        id: _pressCatcher

        objectName: "selectionPressCatcher"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        enabled: root.active
        onPressed: mouse => {
            root.clear()
            mouse.accepted = false
        }
    }

    Rectangle {
        id: _frame

        objectName: "selectionRectangle"
        color: App.Color.translucent(Runtime.colors.palette.highlight, 0.2)
        border.width: 2
        border.color: Runtime.colors.palette.highlight
        visible: root.hasItems

        onXChanged: root.__followFrame()
        onYChanged: root.__followFrame()

        MouseArea {
            id: _frameArea

            objectName: "selectionArea"
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            enabled: root.active
            drag.target: root.interactive ? _frame : null
            drag.axis: Drag.XAndYAxis
            drag.minimumX: 0
            drag.minimumY: 0
            onClicked: mouse => {
                if (mouse.button === Qt.RightButton && root.contextMenu)
                    _menu.popup()
            }
        }

        MenuLoader {
            id: _menu

            objectName: "selectionMenuLoader"
            anchors.fill: parent
            menu: root.contextMenu
        }
    }
}
