import QtQuick
import QtTest
import Quelda.App
import EditorActionsTest

// The structure view on a real screenplay: where it opens, how cards are removed, made by
// click and taken out of their stacks.
TestCase {
    id: testCase

    name: "StructureView"
    when: windowShown
    visible: true
    width: 1200
    height: 830

    property bool animations: true
    property var contentXs: []
    property var contentYs: []

    function initTestCase() {
        ActionHub.init(testCase)
        testCase.Window.window.AppWindow.closeButtonVisible = true
        testCase.animations = Runtime.applicationSettings.enableAnimations
        Runtime.applicationSettings.enableAnimations = false
    }

    function cleanupTestCase() {
        Runtime.applicationSettings.enableAnimations = testCase.animations
    }

    function init() {
        EditorActions.setDocumentReadOnly(false)
        verify(Quelda.document.openOrImport(EditorActions.screenplayPath("the-last-birthday-card.fountain")))
        tryCompare(Quelda.document, "loading", false, 30000)
        verify(Quelda.document.structure.elementCount > 4)
        testCase.contentXs = []
        testCase.contentYs = []
    }

    function cleanup() {
        for (let i = Runtime.dialogs.objectCount - 1; i >= 0; --i)
            Runtime.dialogs.objectAt(i).close()
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
        EditorActions.setDocumentReadOnly(false)
    }

    // A view that has settled its first zoom and position.
    function makeView() {
        const view = createTemporaryObject(viewComponent, testCase)
        verify(view)
        const scroll = findChild(view, "canvasScroll")
        tryCompare(scroll, "animatePanAndZoom", true, 30000)
        return view
    }

    function scrollOf(view) {
        return findChild(view, "canvasScroll")
    }

    function answer(text) {
        tryCompare(Runtime.dialogs, "objectCount", 1, 30000)
        const box = Runtime.dialogs.objectAt(0)
        tryCompare(box, "opened", true, 30000)
        compare(box.title, "Delete Confirmation")
        const buttons = box.buttons
        verify(buttons.indexOf(text) >= 0)
        box.answer(text)
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
        return box
    }

    // The first positions, as the view took them, before the scroll area settles its own.
    // Wheel steps that come while the canvas still moves from the step before zoom or
    // scroll it as the first step did.
    function test_wheelStepsWhileTheCanvasMoves_data() {
        return [
            { tag: "zoom out", zoomOnScroll: true, delta: -120 },
            { tag: "zoom in", zoomOnScroll: true, delta: 120 },
            { tag: "scroll down", zoomOnScroll: false, delta: -120 }
        ]
    }

    function test_wheelStepsWhileTheCanvasMoves(data) {
        const setting = Runtime.workspaceSettings.mouseWheelZoomsInStructureCanvas
        Runtime.workspaceSettings.mouseWheelZoomsInStructureCanvas = data.zoomOnScroll
        const view = makeView()
        const scroll = scrollOf(view)
        let zooms = [scroll.zoomScale]
        let tops = [scroll.contentY]
        for (let step = 0; step < 3; step++) {
            mouseWheel(scroll, scroll.width / 3, scroll.height / 3, 0, data.delta)
            if (!data.zoomOnScroll)
                tryVerify(() => scroll.contentY > tops[tops.length - 1], 30000, "contentY " + scroll.contentY)
            verify(scroll.changing)
            zooms.push(scroll.zoomScale)
            tops.push(scroll.contentY)
        }
        Runtime.workspaceSettings.mouseWheelZoomsInStructureCanvas = setting
        for (let step = 1; step < zooms.length; step++) {
            if (data.zoomOnScroll)
                verify(Math.sign(zooms[step] - zooms[step - 1]) === Math.sign(data.delta), JSON.stringify(zooms))
            else
                compare(zooms[step], zooms[0])
        }
    }

    function test_startUpPosition_data() {
        return [
            { tag: "no current card", current: -1 },
            { tag: "current card", current: 3 }
        ]
    }

    function test_startUpPosition(data) {
        const structure = Quelda.document.structure
        structure.currentElementIndex = data.current
        const view = createTemporaryObject(viewComponent, testCase)
        const scroll = scrollOf(view)
        // Made within the same turn: the view's first positioning is still ahead.
        createTemporaryObject(recorderComponent, testCase, { target: scroll })
        compare(Runtime.structureView, view)
        tryCompare(scroll, "animatePanAndZoom", true, 30000)
        const element = data.current >= 0 ? structure.elementAt(data.current) : null
        const expected = element ? [element.x - 50, element.y - 100] : [4950, 4950]
        verify(testCase.contentXs.indexOf(expected[0]) >= 0, JSON.stringify(testCase.contentXs))
        verify(testCase.contentYs.indexOf(expected[1]) >= 0, JSON.stringify(testCase.contentYs))
        compare(scroll.zoomScale, 1)
        if (element) {
            // Settled at 100 % on the current card.
            const card = scroll.currentElementItem
            compare(card.element, element)
            verify(card.x * scroll.zoomScale >= scroll.contentX && (card.x + card.width) * scroll.zoomScale <= scroll.contentX + scroll.width)
            verify(card.y * scroll.zoomScale >= scroll.contentY && (card.y + card.height) * scroll.zoomScale <= scroll.contentY + scroll.height)
        } else {
            // Settled on the middle of the cards, not clamped to the canvas it had before
            // it took its size.
            const middle = scroll.canvas.itemsBoundingBox.center
            tryVerify(() => scroll.viewportRect.x <= middle.x && middle.x <= scroll.viewportRect.x + scroll.viewportRect.width
                      && scroll.viewportRect.y <= middle.y && middle.y <= scroll.viewportRect.y + scroll.viewportRect.height,
                      30000, JSON.stringify(scroll.viewportRect) + " " + JSON.stringify(middle))
        }
        view.destroy()
        tryCompare(Runtime, "structureView", null, 30000)
    }

    // The canvas takes its size only after the view's first timers have fired, as on a busy
    // machine: neither the first position nor the settled one may be clamped to the small
    // canvas, nor centred on a box that holds where the view happened to start.
    function test_startUpPositionWhenTheCanvasGrowsLate_data() {
        return [
            { tag: "no current card", current: -1 },
            { tag: "current card", current: 3 }
        ]
    }

    function test_startUpPositionWhenTheCanvasGrowsLate(data) {
        const structure = Quelda.document.structure
        structure.currentElementIndex = data.current
        const view = createTemporaryObject(viewComponent, testCase)
        const scroll = scrollOf(view)
        createTemporaryObject(recorderComponent, testCase, { target: scroll })
        const binders = [findChild(view, "canvasWidthBinder"), findChild(view, "canvasHeightBinder")]
        binders.forEach(binder => binder.enabled = false)
        tryCompare(scroll, "firstViewPending", true, 30000)
        compare(scroll.canvas.width, 1000)
        compare(scroll.animatePanAndZoom, false)

        binders.forEach(binder => binder.enabled = true)
        tryCompare(scroll, "animatePanAndZoom", true, 30000)
        compare(scroll.canvas.width, 120000)
        compare(scroll.zoomScale, 1)
        const element = data.current >= 0 ? structure.elementAt(data.current) : null
        const first = element ? [element.x - 50, element.y - 100] : [4950, 4950]
        verify(testCase.contentXs.indexOf(first[0]) >= 0, JSON.stringify(testCase.contentXs))
        verify(testCase.contentYs.indexOf(first[1]) >= 0, JSON.stringify(testCase.contentYs))
        const seen = scroll.viewportRect
        if (element) {
            const card = scroll.currentElementItem
            compare(card.element, element)
            verify(card.x >= seen.x && card.x + card.width <= seen.x + seen.width, JSON.stringify(seen))
            verify(card.y >= seen.y && card.y + card.height <= seen.y + seen.height, JSON.stringify(seen))
        } else {
            const middle = scroll.itemsBoundingBox.tightBoundingBox
            const cx = middle.x + middle.width / 2
            const cy = middle.y + middle.height / 2
            verify(seen.x <= cx && cx <= seen.x + seen.width && seen.y <= cy && cy <= seen.y + seen.height,
                   JSON.stringify(seen) + " " + JSON.stringify(middle))
        }
    }

    // Zoom Fit shows every card, from the moment the view opens on and however often it is
    // asked for: the area that happened to be in view is no part of what it fits.
    function test_zoomFitShowsTheCards_data() {
        return [
            { tag: "asked as the view opens", early: true },
            { tag: "asked with the view away from the cards", early: false }
        ]
    }

    function test_zoomFitShowsTheCards(data) {
        Quelda.document.structure.currentElementIndex = 3
        const view = createTemporaryObject(viewComponent, testCase)
        const scroll = scrollOf(view)
        const zoomFit = findChild(view, "zoomFitButton")
        // Within the turn that made the view: before its first view has settled.
        if (data.early)
            zoomFit.clicked()
        tryCompare(scroll, "animatePanAndZoom", true, 30000)
        if (!data.early) {
            const cards = scroll.canvas.itemsBoundingBox.tightBoundingBox
            scroll.contentX = cards.x + cards.width + 20000
            scroll.contentY = cards.y + cards.height + 20000
            // The evaluator takes up the area in view after a pause.
            tryVerify(() => scroll.canvas.itemsBoundingBox.boundingBox.width > cards.width + 20000, 30000)
            zoomFit.clicked()
        }
        const firstScale = scroll.zoomScale
        zoomFit.clicked()
        compare(scroll.zoomScale, firstScale)

        const cards = scroll.canvas.itemsBoundingBox.tightBoundingBox
        const fitting = Math.min(scroll.width / cards.width, scroll.height / cards.height)
        verify(fitting < 1)
        fuzzyCompare(scroll.zoomScale, Math.max(scroll.minimumScale, fitting), 0.001)
        const area = scroll.viewportRect
        verify(area.x <= cards.x + 1 && area.y <= cards.y + 1 && area.x + area.width >= cards.x + cards.width - 1
               && area.y + area.height >= cards.y + cards.height - 1, JSON.stringify(area) + " " + JSON.stringify(cards))
    }

    function test_deletionIsAskedAndNotUndoable_data() {
        return [
            { tag: "index cards", mode: Structure.IndexCardUI, text: "Are you sure you want to delete the selected index card?" },
            { tag: "synopsis boxes", mode: Structure.SynopsisEditorUI, text: "Are you sure you want to delete the selected scene?" },
            { tag: "card without its item", mode: Structure.IndexCardUI, detached: true,
              text: "Are you sure you want to delete the selected scene?" }
        ]
    }

    function test_deletionIsAskedAndNotUndoable(data) {
        const structure = Quelda.document.structure
        structure.canvasUIMode = data.mode
        const stack = createTemporaryObject(undoStackComponent, testCase)
        compare(UndoHub.active, stack)
        const view = makeView()
        const scroll = scrollOf(view)
        const count = structure.elementCount
        const element = structure.elementAt(2)
        const scene = element.scene
        // An earlier step, on another scene, that stays undoable.
        const other = structure.elementAt(0).scene
        const otherColor = other.color
        other.undoRedoEnabled = true
        other.color = "#00ff00"
        verify(UndoHub.canUndo)
        const lastStep = stack.undoText

        if (data.detached)
            element.follow = null
        scroll.confirmAndDeleteElement(element)
        compare(Runtime.dialogs.objectAt(0).message, data.text)
        compare(Runtime.dialogs.objectAt(0).buttons, ["Yes", "No"])
        answer("No")
        compare(structure.elementCount, count)

        const sceneId = scene.id
        if (data.detached)
            element.follow = null
        scroll.confirmAndDeleteElement(element)
        answer("Yes")
        tryCompare(structure, "elementCount", count - 1, 30000)
        compare(structure.findElementBySceneID(sceneId), null)
        // Nothing was recorded: undo takes back the earlier step and not the deletion.
        compare(UndoHub.active, stack)
        compare(stack.undoText, lastStep)
        stack.undo()
        verify(Qt.colorEqual(other.color, otherColor))
        compare(structure.elementCount, count - 1)
        compare(structure.findElementBySceneID(sceneId), null)
        structure.canvasUIMode = Structure.IndexCardUI
    }

    // The card menu's Delete asks first in both canvas modes; "No" keeps the card.
    function test_cardMenuDeleteAsks_data() {
        return [
            { tag: "index cards", mode: Structure.IndexCardUI },
            { tag: "synopsis boxes", mode: Structure.SynopsisEditorUI }
        ]
    }

    function test_cardMenuDeleteAsks(data) {
        const structure = Quelda.document.structure
        structure.canvasUIMode = data.mode
        const view = makeView()
        const count = structure.elementCount
        const menu = findChild(view, "elementContextMenu")
        menu.element = structure.elementAt(2)
        menu.popup()
        tryCompare(menu, "opened", true, 30000)
        mouseClick(menu.itemAt(menu.count - 1))
        answer("No")
        wait(0)
        compare(structure.elementCount, count)
        structure.canvasUIMode = Structure.IndexCardUI
    }

    // One Alt+Backspace on the focused canvas asks before the current card goes.
    function test_deleteKeyAsks_data() {
        return [
            { tag: "index card, yes", mode: Structure.IndexCardUI, answer: "Yes", removed: 1 },
            { tag: "index card, no", mode: Structure.IndexCardUI, answer: "No", removed: 0 },
            { tag: "synopsis box, yes", mode: Structure.SynopsisEditorUI, answer: "Yes", removed: 1 },
            { tag: "synopsis box, no", mode: Structure.SynopsisEditorUI, answer: "No", removed: 0 }
        ]
    }

    function test_deleteKeyAsks(data) {
        const structure = Quelda.document.structure
        structure.canvasUIMode = data.mode
        const view = makeView()
        const scroll = scrollOf(view)
        const count = structure.elementCount
        structure.currentElementIndex = 2
        scroll.canvas.forceActiveFocus()
        tryCompare(scroll.canvas, "hasFocus", true, 30000)
        const action = ActionHub.structureCanvasOperations.find("delete")
        verify(action.enabled)
        keySequence(action.shortcut)
        answer(data.answer)
        tryCompare(structure, "elementCount", count - data.removed, 30000)
        structure.canvasUIMode = Structure.IndexCardUI
    }

    // Whoever asks, a read-only document keeps its cards.
    function test_readOnlyKeepsTheCards_data() {
        return [
            { tag: "one card", call: (scroll, elements) => scroll.deleteElement(elements[0]) },
            { tag: "several cards", call: (scroll, elements) => scroll.deleteElements(elements) },
            { tag: "confirmed", call: (scroll, elements) => scroll.confirmAndDeleteElement(elements[0]) }
        ]
    }

    function test_readOnlyKeepsTheCards(data) {
        const structure = Quelda.document.structure
        const view = makeView()
        const scroll = scrollOf(view)
        const count = structure.elementCount
        EditorActions.setDocumentReadOnly(true)
        data.call(scroll, [structure.elementAt(0), structure.elementAt(1)])
        wait(0)
        compare(structure.elementCount, count)
        compare(Runtime.dialogs.objectCount, 0)
    }

    function test_deleteRequestsCollapse() {
        const structure = Quelda.document.structure
        const view = makeView()
        const scroll = scrollOf(view)
        const count = structure.elementCount
        const first = structure.elementAt(0)
        const last = structure.elementAt(count - 1)
        scroll.canvas.deleteElementRequest(first)
        scroll.canvas.deleteElementRequest(last)
        compare(structure.elementCount, count)
        tryCompare(structure, "elementCount", count - 1, 30000)
        compare(structure.indexOfElement(first), 0)
    }

    // A stacked scene dropped on the canvas while a scene is being placed by click.
    function test_stackedSceneDroppedOnTheCanvas_data() {
        return [
            { tag: "stacked", stacked: true, readOnly: false, taken: true },
            { tag: "not stacked", stacked: false, readOnly: false, taken: false },
            { tag: "read-only", stacked: true, readOnly: true, taken: false },
            { tag: "from the timeline", stacked: true, readOnly: false, taken: true, timeline: true }
        ]
    }

    function test_stackedSceneDroppedOnTheCanvas(data) {
        const structure = Quelda.document.structure
        const screenplay = Quelda.document.screenplay
        const element = structure.elementAt(1)
        if (data.stacked) {
            const other = structure.elementAt(2)
            element.stackId = "stack"
            other.stackId = "stack"
            // The stack lines its cards up on a later turn of the event loop.
            tryVerify(() => structure.elementStacks.findStackByElement(element) !== null
                      && element.x === other.x && element.y === other.y, 30000)
        }
        const before = [element.x, element.y]
        structure.currentElementIndex = 0
        const view = makeView()
        const scroll = scrollOf(view)
        scroll.contentX = 0
        scroll.contentY = 0
        scroll.createNewScene("white")
        EditorActions.setDocumentReadOnly(data.readOnly)

        const source = data.timeline ? screenplay.elementAt(screenplay.firstIndexOfScene(element.scene)) : element.scene
        const token = createTemporaryObject(dragComponent, testCase, { source: source })
        const drop = scroll.canvas.mapToItem(testCase, 700, 400)
        token.x = drop.x
        token.y = drop.y
        token.Drag.active = true
        token.x = drop.x + 10
        const action = token.Drag.drop()
        compare(action !== Qt.IgnoreAction, data.taken)
        compare(element.stackId === "", !data.stacked || data.taken)
        if (!data.taken) {
            wait(400)
            compare([element.x, element.y], before)
            return
        }
        tryCompare(element, "x", 710, 30000)
        compare(element.y, 400)
        compare(structure.currentElementIndex, 1)
        compare(screenplay.currentElementIndex, screenplay.firstIndexOfScene(element.scene))
    }

    function test_clickToCreate_data() {
        return [
            { tag: "inside", click: [500, 400], at: [370, 380] },
            { tag: "near the corner", click: [100, 30], at: [130, 50] }
        ]
    }

    function test_clickToCreate(data) {
        const structure = Quelda.document.structure
        const view = makeView()
        const scroll = scrollOf(view)
        scroll.contentX = 0
        scroll.contentY = 0
        const count = structure.elementCount
        scroll.createNewScene("#4caf50")
        compare(scroll.canvas.createItemMode, "element")
        compare(scroll.interactiveCreationMode, true)
        mouseClick(scroll.canvas, data.click[0], data.click[1])
        tryCompare(structure, "elementCount", count + 1, 30000)
        const element = structure.elementAt(count)
        compare([element.x, element.y], data.at)
        verify(Qt.colorEqual(element.scene.color, "#4caf50"))
        compare(element.scene.heading.displayText, "INT. SOMEWHERE - DAY")
        compare(structure.currentElementIndex, count)
        tryCompare(scroll.canvas, "createItemMode", "", 30000)
    }

    function test_pointerImageKeepsItsSize_data() {
        return [
            { tag: "100 %", scale: 1, width: 30 },
            { tag: "50 %", scale: 0.5, width: 60 }
        ]
    }

    function test_pointerImageKeepsItsSize(data) {
        const view = makeView()
        const scroll = scrollOf(view)
        scroll.zoomTo(data.scale)
        scroll.createNewScene("white")
        const image = findChild(scroll.canvas, "pointerImage")
        verify(image)
        compare(image.width, data.width)
    }

    function test_escapeEndsClickToCreate() {
        const structure = Quelda.document.structure
        const view = makeView()
        const scroll = scrollOf(view)
        const count = structure.elementCount
        keyTarget.escapes = 0
        keyTarget.forceActiveFocus()
        scroll.createNewScene("white")
        keyClick(Qt.Key_Escape)
        tryCompare(scroll.canvas, "createItemMode", "", 30000)
        compare(keyTarget.escapes, 1)
        compare(structure.elementCount, count)
    }

    function test_readOnlyClickCreatesNothing() {
        const structure = Quelda.document.structure
        const view = makeView()
        const scroll = scrollOf(view)
        scroll.contentX = 0
        scroll.contentY = 0
        const count = structure.elementCount
        EditorActions.setDocumentReadOnly(true)
        scroll.createNewScene("white")
        mouseClick(scroll.canvas, 500, 400)
        wait(0)
        compare(structure.elementCount, count)
        compare(scroll.canvas.createItemMode, "element")
        compare(scroll.canvas.elementLayer.createElement(500, 400, "white"), null)
        keyClick(Qt.Key_Escape)
        tryCompare(scroll.canvas, "createItemMode", "", 30000)
    }

    function test_newSceneFocusesItsCard_data() {
        return [
            { tag: "index cards, canvas focused", mode: Structure.IndexCardUI, canvasFocus: true, focused: true },
            { tag: "synopsis boxes", mode: Structure.SynopsisEditorUI, canvasFocus: true, focused: false },
            { tag: "focus elsewhere", mode: Structure.IndexCardUI, canvasFocus: false, focused: false }
        ]
    }

    function test_newSceneFocusesItsCard(data) {
        const structure = Quelda.document.structure
        structure.canvasUIMode = data.mode
        const view = makeView()
        const scroll = scrollOf(view)
        if (data.canvasFocus)
            scroll.canvas.forceActiveFocus()
        else
            keyTarget.forceActiveFocus()
        tryCompare(scroll.canvas, "hasFocus", data.canvasFocus, 30000)
        const count = structure.elementCount
        ActionHub.screenplayOperations.find("newScene").trigger()
        compare(structure.elementCount, count + 1)
        const card = scroll.canvas.elementItemAt(structure.currentElementIndex)
        verify(card)
        compare(card.activeFocus, data.focused)
        structure.canvasUIMode = Structure.IndexCardUI
    }

    TextInput {
        id: keyTarget

        property int escapes: 0

        width: 10
        height: 10
        Keys.onEscapePressed: event => {
            keyTarget.escapes++
            event.accepted = false
        }
    }

    Component {
        id: viewComponent

        StructureView {
            width: 1200
            height: 830
        }
    }

    Component {
        id: recorderComponent

        Connections {
            id: recorder

            function onContentXChanged() {
                testCase.contentXs.push(recorder.target.contentX)
            }

            function onContentYChanged() {
                testCase.contentYs.push(recorder.target.contentY)
            }
        }
    }

    Component {
        id: undoStackComponent

        UndoStack {
            isActive: true
        }
    }

    Component {
        id: dragComponent

        // A drag within the window carries its keys and its source, not its data.
        Rectangle {
            id: token

            property QtObject source

            width: 20
            height: 20
            Drag.dragType: Drag.Internal
            Drag.hotSpot.x: 0
            Drag.hotSpot.y: 0
            Drag.keys: [Runtime.timelineViewSettings.dropAreaKey]
            Drag.source: token.source
        }
    }
}
