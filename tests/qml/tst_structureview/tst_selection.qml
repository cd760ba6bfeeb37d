import QtQuick
import QtTest
import Quelda.App
import EditorActionsTest

// The selection base on plain items: which items a boundary picks, the frame drawn round them,
// refitting, clearing and moving the items with the frame.
TestCase {
    id: testCase

    name: "AbstractSelection"
    when: windowShown
    visible: true
    width: 1200
    height: 900

    property var boxes: []
    property var moves: []
    property var placed: []

    function init() {
        EditorActions.setDocumentReadOnly(false)
        testCase.boxes = []
        testCase.moves = []
        testCase.placed = []
        Quelda.document.structure.forceBeatBoardLayout = false
    }

    function cleanup() {
        Quelda.document.structure.forceBeatBoardLayout = false
    }

    // A selection over plain items at [x, y, width, height, visible].
    function makeSelection(boxes, interactive) {
        testCase.boxes = boxes
        const area = createTemporaryObject(areaComponent, testCase)
        tryCompare(area.repeater, "count", boxes.length, 30000)
        area.selection.interactive = interactive === true
        return area
    }

    function frameOf(area) {
        return findChild(area.selection, "selectionRectangle")
    }

    function test_boundary_data() {
        const card = (x, y) => [x, y, 350, 300, true]
        const all = { left: 0, top: 0, right: 2000, bottom: 2000 }
        return [
            { tag: "three cards", boxes: [card(100, 40), card(400, 40), card(100, 300)], boundary: all,
              selected: [0, 2, 1], rect: [90, 30, 670, 580] },
            { tag: "fraction below a half", boxes: [[100.4, 40, 350, 300, true]], boundary: all,
              selected: [0], rect: [90, 30, 370, 320] },
            { tag: "fraction of a half", boxes: [[100.5, 40, 350, 300, true]], boundary: all,
              selected: [0], rect: [91, 30, 370, 320] },
            { tag: "top-right corner only", boxes: [card(100, 100)],
              boundary: { left: 400, top: 50, right: 600, bottom: 200 }, selected: [] },
            { tag: "bottom-left corner only", boxes: [card(100, 100)],
              boundary: { left: 50, top: 350, right: 200, bottom: 500 }, selected: [] },
            { tag: "through the middle", boxes: [card(100, 100)],
              boundary: { left: 150, top: 0, right: 300, bottom: 1000 }, selected: [] },
            { tag: "top-left on the right edge", boxes: [card(100, 100)],
              boundary: { left: 0, top: 0, right: 100, bottom: 100 }, selected: [0], rect: [90, 90, 370, 320] },
            { tag: "bottom-right on the top-left edge", boxes: [card(100, 100)],
              boundary: { left: 450, top: 400, right: 900, bottom: 900 }, selected: [0], rect: [90, 90, 370, 320] },
            { tag: "equal x in order of y", boxes: [card(100, 500), card(100, 40)], boundary: all,
              selected: [1, 0], rect: [90, 30, 370, 780] },
            { tag: "hidden item left out", boxes: [card(100, 40), [500, 40, 350, 300, false]], boundary: all,
              selected: [0], rect: [90, 30, 370, 320] },
            { tag: "hidden item taken in", boxes: [card(100, 40), [500, 40, 350, 300, false]], boundary: all,
              invisible: true, selected: [0, 1], rect: [90, 30, 770, 320] },
            { tag: "a rectangle as boundary", boxes: [card(100, 40)], boundary: Qt.rect(50, 20, 100, 100),
              selected: [0], rect: [90, 30, 370, 320] }
        ]
    }

    function test_boundary(data) {
        const area = makeSelection(data.boxes)
        const selection = area.selection
        // An earlier selection goes, whatever the new one holds.
        selection.set([area.repeater.itemAt(0)])
        verify(selection.active)
        selection.init(area.repeater, data.boundary, data.invisible === true)
        compare(selection.items.map(item => item.index), data.selected)
        compare(selection.active, data.selected.length > 0)
        compare(frameOf(area).visible, data.selected.length > 0)
        if (data.rect) {
            const r = selection.rect
            compare([r.x, r.y, r.width, r.height], data.rect)
        }
    }

    function test_withoutRepeaterNothingChanges() {
        const area = makeSelection([[100, 40, 350, 300, true]])
        area.selection.set([area.repeater.itemAt(0)])
        area.selection.init(null, { left: 0, top: 0, right: 10, bottom: 10 })
        compare(area.selection.items.length, 1)
        area.selection.set(null)
        compare(area.selection.items.length, 1)
    }

    function test_refitFollowsTheItemsAndMovesNone() {
        const area = makeSelection([[100, 40, 350, 300, true], [400, 40, 350, 300, true]])
        const selection = area.selection
        selection.refit()
        compare(selection.hasItems, false)
        selection.set([area.repeater.itemAt(0), area.repeater.itemAt(1)])
        const grown = area.repeater.itemAt(1)
        grown.height = 500
        compare(selection.rect.height, 320)
        selection.refit()
        compare([selection.rect.x, selection.rect.y, selection.rect.width, selection.rect.height], [90, 30, 670, 520])
        compare([grown.x, grown.y], [400, 40])
        compare(testCase.moves.length, 0)
    }

    function test_clearPlacesOnlyWhenInteractive_data() {
        return [
            { tag: "interactive", interactive: true, placed: [1, 0] },
            { tag: "fixed", interactive: false, placed: [] }
        ]
    }

    function test_clearPlacesOnlyWhenInteractive(data) {
        const area = makeSelection([[400, 40, 350, 300, true], [100, 40, 350, 300, true]], data.interactive)
        area.selection.set([area.repeater.itemAt(0), area.repeater.itemAt(1)])
        area.selection.clear()
        // In the selection's order: by x.
        compare(testCase.placed, data.placed)
        compare(area.selection.active, false)
        compare(frameOf(area).visible, false)
    }

    function test_draggingTheFrameMovesTheItems_data() {
        return [
            { tag: "interactive", interactive: true },
            { tag: "fixed", interactive: false }
        ]
    }

    function test_draggingTheFrameMovesTheItems(data) {
        const area = makeSelection([[100, 140, 200, 100, true], [400, 140, 200, 100, true]], data.interactive)
        const selection = area.selection
        selection.set([area.repeater.itemAt(0), area.repeater.itemAt(1)])
        Quelda.document.structure.forceBeatBoardLayout = true
        const frame = frameOf(area)
        const start = Qt.point(frame.x, frame.y)
        const px = start.x + 20
        const py = start.y + 20
        mousePress(area, px, py)
        for (let step = 1; step <= 10; step++)
            mouseMove(area, px + 3 * step, py + 2 * step)
        mouseRelease(area, px + 30, py + 20)
        const dx = frame.x - start.x
        const dy = frame.y - start.y
        if (!data.interactive) {
            compare([dx, dy], [0, 0])
            compare(testCase.moves.length, 0)
            verify(Quelda.document.structure.forceBeatBoardLayout)
            return
        }
        verify(dx > 0 && dy > 0)
        // The items went as far as the frame, each in every step.
        compare([area.repeater.itemAt(0).x, area.repeater.itemAt(0).y], [100 + dx, 140 + dy])
        compare([area.repeater.itemAt(1).x, area.repeater.itemAt(1).y], [400 + dx, 140 + dy])
        verify(!Quelda.document.structure.forceBeatBoardLayout)

        // Never past the canvas's top-left corner.
        const qx = frame.x + 20
        const qy = frame.y + 20
        mousePress(area, qx, qy)
        for (let step = 1; step <= 10; step++)
            mouseMove(area, qx - 20 * step, qy - 20 * step)
        mouseRelease(area, qx - 200, qy - 200)
        compare([frame.x, frame.y], [0, 0])
        compare([area.repeater.itemAt(0).x, area.repeater.itemAt(0).y], [10, 10])
    }

    Component {
        id: areaComponent

        Item {
            id: area

            property int belowPresses: 0
            readonly property alias repeater: repeater
            readonly property alias selection: selection

            width: 1200
            height: 900

            MouseArea {
                anchors.fill: parent
                onPressed: area.belowPresses++
            }

            Repeater {
                id: repeater

                model: testCase.boxes

                Rectangle {
                    required property var modelData
                    required property int index

                    x: modelData[0]
                    y: modelData[1]
                    width: modelData[2]
                    height: modelData[3]
                    visible: modelData[4]
                    color: "gray"
                }
            }

            AbstractSelection {
                id: selection

                onMoveItem: (item, dx, dy) => {
                    item.x += dx
                    item.y += dy
                    testCase.moves.push([dx, dy])
                }
                onPlaceItem: item => testCase.placed.push(item.index)
            }
        }
    }
}
