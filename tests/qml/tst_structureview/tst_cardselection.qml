import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import EditorActionsTest

// The card selection of the structure view on a real screenplay: laying cards out, deleting
// them, and the selection's and the card's menus, which act on exactly the cards meant and
// leave a read-only document alone.
TestCase {
    id: testCase

    name: "StructureCardSelection"
    when: windowShown
    visible: true
    width: 1200
    height: 830

    property bool animations: true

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
        Quelda.document.structure.currentElementIndex = -1
    }

    function cleanup() {
        for (let i = Runtime.dialogs.objectCount - 1; i >= 0; --i)
            Runtime.dialogs.objectAt(i).close()
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
        EditorActions.setDocumentReadOnly(false)
        const structure = Quelda.document.structure
        structure.canvasUIMode = Structure.IndexCardUI
        structure.forceBeatBoardLayout = false
    }

    // A settled view with the cards of the rows in selected picked.
    function makeView(selected) {
        const view = createTemporaryObject(viewComponent, testCase)
        verify(view)
        const scroll = findChild(view, "canvasScroll")
        tryCompare(scroll, "animatePanAndZoom", true, 30000)
        tryVerify(() => scroll.elementLayer.elementItemCount === Quelda.document.structure.elementCount, 30000)
        if (selected.length > 0)
            scroll.selection.set(selected.map(i => scroll.elementLayer.elementItemAt(i)))
        return view
    }

    function selectionOf(view) {
        return findChild(view, "canvasScroll").selection
    }

    function positions() {
        const structure = Quelda.document.structure
        let list = []
        for (let i = 0; i < structure.elementCount; i++)
            list.push([structure.elementAt(i).x, structure.elementAt(i).y])
        return list
    }

    // An entry or submenu of a menu by its name; a menu is no item, so findChild cannot look
    // into it.
    function entry(menu, name) {
        for (let i = 0; i < menu.count; i++) {
            const item = menu.itemAt(i)
            if (item && item.objectName === name)
                return item
            const sub = menu.menuAt(i)
            if (sub && sub.objectName === name)
                return sub
        }
        return null
    }

    function spy(target, signalName) {
        return createTemporaryObject(spyComponent, testCase, { target: target, signalName: signalName })
    }

    function test_layout_data() {
        return [
            { tag: "nothing selected lays out all", selected: [], moves: true, zooms: true },
            { tag: "one card does nothing", selected: [2], moves: false },
            { tag: "three end selected again", selected: [1, 2, 3], moves: true, reselects: true },
            { tag: "read-only does nothing", selected: [1, 2, 3], readOnly: true, moves: false },
            { tag: "beat board does nothing", selected: [], beatBoard: true, moves: false },
            { tag: "beat board with a selection does nothing", selected: [1, 2, 3], beatBoard: true, moves: false }
        ]
    }

    function test_layout(data) {
        const structure = Quelda.document.structure
        const view = makeView(data.selected)
        const selection = selectionOf(view)
        const picked = selection.items.slice()
        // Vertical: the import leaves the cards in a row, which a horizontal layout would keep.
        structure.forceBeatBoardLayout = data.beatBoard === true
        if (data.readOnly)
            EditorActions.setDocumentReadOnly(true)
        const before = positions()
        const denied = spy(selection, "denyCanvasPreviewRequest")
        const allowed = spy(selection, "allowCanvasPreviewRequest")
        const zoomed = spy(selection, "zoomOneRequest")

        selection.layout(Structure.VerticalLayout)
        if (!data.moves) {
            // Whatever would have started has had its time.
            wait(300)
            // A forced beat board places the cards itself.
            if (!data.beatBoard)
                compare(positions(), before)
            compare(denied.count, 0)
            compare(selection.items, picked)
            return
        }
        tryCompare(allowed, "count", 1, 30000)
        compare(denied.count, 1)
        verify(JSON.stringify(positions()) !== JSON.stringify(before))
        if (data.zooms) {
            // The zoom comes with the preview, a second later, and only once.
            compare(zoomed.count, 1)
        }
        if (data.reselects) {
            // Laid out in a column taller than the view: cards beyond it are hidden, yet all
            // three are selected again, framed where they landed.
            verify(picked.some(item => !item.visible))
            for (const item of picked)
                verify(selection.items.includes(item), "card " + item.elementIndex + " selected again")
            const frame = selection.rect
            for (const item of picked) {
                verify(frame.x <= item.x && frame.y <= item.y)
                verify(frame.x + frame.width >= item.x + item.width && frame.y + frame.height >= item.y + item.height)
            }
        }
    }

    function test_secondLayoutWhileOneRunsIsDropped() {
        const view = makeView([1, 2, 3])
        const selection = selectionOf(view)
        const cards = selection.items.slice()
        const denied = spy(selection, "denyCanvasPreviewRequest")
        const allowed = spy(selection, "allowCanvasPreviewRequest")
        selection.layout(Structure.VerticalLayout)
        selection.set(cards)
        selection.layout(Structure.HorizontalLayout)
        tryCompare(allowed, "count", 1, 30000)
        wait(300)
        compare(denied.count, 1)
        compare(allowed.count, 1)
    }

    function test_confirmDelete_data() {
        return [
            { tag: "four index cards", mode: Structure.IndexCardUI, selected: [1, 2, 3, 4],
              text: "Are you sure you want to delete the selected 4 index cards" },
            { tag: "one synopsis box", mode: Structure.SynopsisEditorUI, selected: [2],
              text: "Are you sure you want to delete the selected 1 scenes" }
        ]
    }

    function test_confirmDelete(data) {
        const structure = Quelda.document.structure
        structure.canvasUIMode = data.mode
        const view = makeView(data.selected)
        const selection = selectionOf(view)
        const count = structure.elementCount
        const ids = data.selected.map(i => structure.elementAt(i).scene.id)

        selection.confirmDelete()
        tryCompare(Runtime.dialogs, "objectCount", 1, 30000)
        const box = Runtime.dialogs.objectAt(0)
        compare(box.title, "Delete Confirmation")
        compare(box.message, data.text)
        compare(box.buttons, ["Yes", "No"])
        box.answer("No")
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
        wait(0)
        compare(structure.elementCount, count)
        compare(selection.items.length, data.selected.length)

        selection.confirmDelete()
        tryCompare(Runtime.dialogs, "objectCount", 1, 30000)
        Runtime.dialogs.objectAt(0).answer("Yes")
        tryCompare(structure, "elementCount", count - data.selected.length, 30000)
        for (const id of ids)
            compare(structure.findElementBySceneID(id), null)
        compare(selection.active, false)
    }

    // The selection's menu, made as the frame makes it on a right click.
    function openSelectionMenu(view) {
        const menu = selectionOf(view).contextMenu.createObject(testCase)
        verify(menu)
        menu.popup(testCase, 100, 100)
        tryCompare(menu, "opened", true, 30000)
        return menu
    }

    readonly property var selectionEntries: ["selectionColorMenu", "selectionTypeMenu", "selectionLayoutMenu",
        "selectionAnnotate", "selectionStack", "selectionAddToTimeline", "selectionRemoveFromTimeline",
        "selectionTagMenu", "selectionKeywords", "selectionDelete"]

    function test_selectionMenuStates_data() {
        return [
            { tag: "two cards", selected: [1, 2],
              enabled: [true, true, true, true, true, true, true, true, true, true] },
            { tag: "one card", selected: [2],
              enabled: [true, true, false, true, false, true, true, true, true, true] },
            { tag: "read-only", selected: [1, 2], readOnly: true,
              enabled: [false, false, false, false, false, false, false, false, false, false] },
            { tag: "beat board", selected: [1, 2], beatBoard: true,
              enabled: [true, true, false, true, true, true, true, true, true, true] },
            { tag: "a scene off the timeline", selected: [1, 2], offTimeline: 2,
              enabled: [true, true, true, true, true, true, false, true, true, true] },
            { tag: "synopsis boxes", selected: [1, 2], synopsis: true,
              enabled: [true, true, true, true, false, true, true, true, true, true] }
        ]
    }

    function test_selectionMenuStates(data) {
        const structure = Quelda.document.structure
        if (data.synopsis)
            structure.canvasUIMode = Structure.SynopsisEditorUI
        if (data.offTimeline !== undefined)
            Quelda.document.screenplay.removeSceneElements(structure.elementAt(data.offTimeline).scene)
        const view = makeView(data.selected)
        structure.forceBeatBoardLayout = data.beatBoard === true
        if (data.readOnly)
            EditorActions.setDocumentReadOnly(true)
        const menu = openSelectionMenu(view)
        for (let i = 0; i < testCase.selectionEntries.length; i++) {
            const found = entry(menu, testCase.selectionEntries[i])
            verify(found, testCase.selectionEntries[i])
            tryCompare(found, "enabled", data.enabled[i], 30000, testCase.selectionEntries[i])
        }
        menu.close()
        menu.destroy()
    }

    // The notice under a locked canvas names what holds it.
    function test_lockNoticeNamesWhatLocks_data() {
        return [
            { tag: "cards selected", selected: [1, 2], edited: -1,
              notice: "Canvas Locked While Index Cards Are Selected. Click Outside The Selection To Release It." },
            { tag: "a card edited", selected: [], edited: 2,
              notice: "Canvas Locked While Index Card Has Focus. Hit ESC To Release Focus." }
        ]
    }

    function test_lockNoticeNamesWhatLocks(data) {
        const view = makeView(data.selected)
        const scroll = findChild(view, "canvasScroll")
        if (data.edited >= 0) {
            // A card made current while the canvas has the focus takes the keyboard.
            scroll.canvas.forceActiveFocus()
            Quelda.document.structure.currentElementIndex = data.edited
            tryVerify(() => scroll.editElementItem !== null, 30000)
        }
        tryCompare(scroll, "interactive", false, 30000)
        tryCompare(findChild(view, "statusText"), "text", data.notice, 30000)
    }

    // Framed cards hold the canvas until a press outside the frame, or Escape, lets them go;
    // the notice goes with them. As a writer meets it: the frame's menu opened and closed first.
    function test_selectionIsReleased_data() {
        return [
            { tag: "press on the bare canvas", release: "bare" },
            { tag: "press in an act box", release: "actBox" },
            { tag: "press at the far right", release: "farRight" },
            { tag: "escape on the canvas", release: "escape", focus: "canvas" },
            { tag: "escape with the keyboard elsewhere", release: "escape", focus: "elsewhere" },
            { tag: "escape in a text field", release: "escape", focus: "text", kept: true }
        ]
    }

    function test_selectionIsReleased(data) {
        const structure = Quelda.document.structure
        structure.preferredGroupCategory = ""
        for (let i = 0; i < structure.elementCount; i++) {
            structure.elementAt(i).x = i < 3 ? 100 + 400 * i : 100 + 400 * (i % 20)
            structure.elementAt(i).y = i < 3 ? 200 : 3000 + 500 * Math.floor(i / 20)
        }
        const view = makeView([])
        const scroll = findChild(view, "canvasScroll")
        scroll.zoomTo(1)
        scroll.contentX = 0
        scroll.contentY = 0
        const layer = scroll.elementLayer
        tryVerify(() => layer.elementItemAt(1).x === 500 && layer.elementItemAt(1).visible, 30000)
        const selection = selectionOf(view)
        selection.set([1, 2].map(i => layer.elementItemAt(i)))
        scroll.canvas.forceActiveFocus()
        const notice = findChild(view, "statusText")
        tryCompare(notice, "text", "Canvas Locked While Index Cards Are Selected. Click Outside The Selection To Release It.", 30000)

        const frame = selection.rect
        const inFrame = scroll.canvas.mapToItem(testCase, frame.x + frame.width / 2, frame.y + frame.height / 2)
        mouseClick(testCase, inFrame.x, inFrame.y, Qt.RightButton)
        let menu = null
        tryVerify(() => (menu = findChild(selection, "selectionContextMenu")) !== null && menu.opened, 30000)
        keyClick(Qt.Key_Escape)
        tryVerify(() => findChild(selection, "selectionContextMenu") === null, 30000)
        compare(selection.active, true)

        if (data.release === "escape") {
            const focus = { canvas: scroll.canvas, elsewhere: testCase, text: textField }
            focus[data.focus].forceActiveFocus()
            keyClick(Qt.Key_Escape)
            if (data.kept) {
                wait(0)
                compare(selection.active, true)
                compare(textField.activeFocus, true)
                return
            }
        } else {
            let point = Qt.point(60, 700)
            if (data.release === "farRight") {
                point = Qt.point(scroll.width - 20, 150)
            } else if (data.release === "actBox") {
                const box = findChild(scroll.canvas, "groupBoxArea")
                verify(box)
                // Inside the box, beside the first card and below it.
                const r = box.mapToItem(scroll.canvas, 0, 0, box.width, box.height)
                verify(r.x + 15 < 100 && r.y < 650 && r.y + r.height > 650, JSON.stringify(r))
                point = scroll.canvas.mapToItem(scroll, r.x + 15, 650)
            }
            const onCanvas = scroll.mapToItem(scroll.canvas, point.x, point.y)
            verify(onCanvas.x < frame.x || onCanvas.x > frame.x + frame.width
                   || onCanvas.y < frame.y || onCanvas.y > frame.y + frame.height, JSON.stringify(onCanvas))
            const at = scroll.mapToItem(testCase, point.x, point.y)
            mouseClick(testCase, at.x, at.y)
        }
        compare(selection.active, false)
        tryVerify(() => !notice.text.startsWith("Canvas Locked"), 30000)
        compare(scroll.interactive, true)
    }

    // The stacked cards hide all but one: the selection ends with the stack, and with it the
    // lock on the canvas.
    function test_selectionMenuStacksAndFreesTheCanvas() {
        const structure = Quelda.document.structure
        const view = makeView([1, 2])
        const scroll = findChild(view, "canvasScroll")
        const selection = selectionOf(view)
        compare(scroll.interactive, false)
        const menu = openSelectionMenu(view)
        const stack = entry(menu, "selectionStack")
        tryCompare(stack, "enabled", true, 30000)
        mouseClick(stack)
        const stacked = [1, 2].map(i => structure.elementAt(i).stackId)
        verify(stacked[0] !== "" && stacked[0] === stacked[1], JSON.stringify(stacked))
        compare(selection.active, false)
        tryCompare(scroll, "interactive", true, 30000)
        tryVerify(() => !findChild(view, "statusText").text.startsWith("Canvas Locked"), 30000)
        menu.destroy()
    }

    // Stack is offered for any two cards; when their scenes cannot share a stack the menu says
    // why and stacks nothing.
    function test_selectionMenuSaysWhyCardsDoNotStack_data() {
        return [
            { tag: "a scene off the timeline", apart: "timeline",
              message: "Scenes must be added to the timeline before they can be stacked." },
            { tag: "two acts", apart: "acts",
              message: "Scenes must belong to the same act for them to be stacked." }
        ]
    }

    function test_selectionMenuSaysWhyCardsDoNotStack(data) {
        const structure = Quelda.document.structure
        const screenplay = Quelda.document.screenplay
        const elements = [1, 2].map(i => structure.elementAt(i))
        if (data.apart === "timeline") {
            screenplay.removeSceneElements(elements[1].scene)
        } else {
            const at = Math.max(screenplay.firstIndexOfScene(elements[0].scene), screenplay.firstIndexOfScene(elements[1].scene))
            screenplay.insertBreakElement(Screenplay.Act, at)
            tryVerify(() => elements[0].scene.actIndex !== elements[1].scene.actIndex, 30000)
        }
        const view = makeView([1, 2])
        const menu = openSelectionMenu(view)
        const stack = entry(menu, "selectionStack")
        tryCompare(stack, "enabled", true, 30000)
        mouseClick(stack)
        tryCompare(Runtime.dialogs, "objectCount", 1, 30000)
        compare(Runtime.dialogs.objectAt(0).message, data.message)
        compare(elements.map(e => e.stackId), ["", ""])
        compare(selectionOf(view).active, true)
        menu.destroy()
    }

    function test_selectionMenuColorsAllCardsInOneStep() {
        const structure = Quelda.document.structure
        const stack = createTemporaryObject(undoStackComponent, testCase)
        const view = makeView([1, 2, 3, 4, 5])
        const scenes = [1, 2, 3, 4, 5].map(i => structure.elementAt(i).scene)
        const others = [0, 6].map(i => structure.elementAt(i).scene)
        const before = scenes.concat(others).map(s => "" + s.color)
        for (const scene of scenes.concat(others))
            scene.undoRedoEnabled = true
        const menu = openSelectionMenu(view)
        entry(menu, "selectionColorMenu").choose("#ff0000")
        for (const scene of scenes)
            verify(Qt.colorEqual(scene.color, "#ff0000"))
        compare(others.map(s => "" + s.color), before.slice(5))
        compare(stack.undoText, "Change Scene Color")
        stack.undo()
        compare(scenes.concat(others).map(s => "" + s.color), before)
        menu.destroy()
    }

    function test_selectionMenuRemovesFromTimeline() {
        const structure = Quelda.document.structure
        const screenplay = Quelda.document.screenplay
        const view = makeView([1, 2])
        const selection = selectionOf(view)
        const first = selection.items[0]
        const scenes = selection.items.map(item => item.element.scene)
        const visible = spy(selection, "ensureItemVisibleRequest")
        const menu = openSelectionMenu(view)
        const count = screenplay.elementCount
        mouseClick(entry(menu, "selectionRemoveFromTimeline"))
        verify(scenes.every(scene => !scene.addedToScreenplay))
        compare(screenplay.elementCount, count - 2)
        compare(selection.active, false)
        compare(visible.count, 1)
        compare(visible.signalArguments[0][0], first)
        verify(structure.elementCount > 2)
        menu.destroy()
    }

    function test_selectionMenuAnnotatesAroundTheFrame() {
        const view = makeView([1, 2])
        const selection = selectionOf(view)
        const frame = selection.rect
        const requests = spy(selection, "rectangleAnnotationRequest")
        const menu = openSelectionMenu(view)
        mouseClick(entry(menu, "selectionAnnotate"))
        compare(requests.count, 1)
        compare(Array.from(requests.signalArguments[0]), [frame.x - 10, frame.y - 10, frame.width + 20, frame.height + 20])
        compare(selection.active, false)
        menu.destroy()
    }

    readonly property var cardEntries: ["cardSceneHeading", "cardColorMenu", "cardTypeMenu", "cardAddToTimeline",
        "cardRemoveFromTimeline", "cardMakeSequence", "cardBreakSequence", "cardTagMenu", "cardKeywords",
        "cardIndexCardFields", "cardDelete"]

    function test_cardMenuStates_data() {
        return [
            { tag: "a card", card: 2,
              enabled: [true, true, true, true, true, false, false, true, true, true, true] },
            { tag: "read-only", card: 2, readOnly: true,
              enabled: [false, false, false, false, false, false, false, false, false, true, false] },
            { tag: "the last scene", card: -1,
              enabled: [true, true, true, false, true, false, false, true, true, true, true] },
            { tag: "off the timeline", card: 2, offTimeline: true,
              enabled: [true, true, true, true, false, false, false, true, true, true, true] },
            { tag: "no card", card: null,
              enabled: [false, false, false, false, false, false, false, true, true, false, false] }
        ]
    }

    function test_cardMenuStates(data) {
        const structure = Quelda.document.structure
        const screenplay = Quelda.document.screenplay
        let element = null
        if (data.card === -1)
            element = structure.elementAt(structure.indexOfScene(screenplay.elementAt(screenplay.lastSceneElementIndex()).scene))
        else if (data.card !== null)
            element = structure.elementAt(data.card)
        if (data.offTimeline)
            screenplay.removeSceneElements(element.scene)
        const view = makeView([])
        if (data.readOnly)
            EditorActions.setDocumentReadOnly(true)
        const menu = findChild(view, "elementContextMenu")
        menu.element = element
        menu.popup(testCase, 100, 100)
        tryCompare(menu, "opened", true, 30000)
        for (let i = 0; i < testCase.cardEntries.length; i++) {
            const found = entry(menu, testCase.cardEntries[i])
            verify(found, testCase.cardEntries[i])
            tryCompare(found, "enabled", data.enabled[i], 30000, testCase.cardEntries[i])
        }
        menu.close()
    }

    function test_cardMenuActsOnItsCardOnly() {
        const structure = Quelda.document.structure
        const view = makeView([])
        const menu = findChild(view, "elementContextMenu")
        const first = structure.elementAt(1)
        const second = structure.elementAt(3)
        const heading = [first.scene.heading.enabled, second.scene.heading.enabled]
        menu.element = first
        menu.popup(testCase, 100, 100)
        tryCompare(menu, "opened", true, 30000)
        // Opened on another card meanwhile: its entries now act on that card.
        menu.element = second
        menu.popup(testCase, 100, 100)
        mouseClick(entry(menu, "cardSceneHeading"))
        compare(first.scene.heading.enabled, heading[0])
        compare(second.scene.heading.enabled, !heading[1])
        compare(menu.element, null)
        tryCompare(menu, "opened", false, 30000)
        // The entry shows the heading of the card it is opened for next.
        menu.element = first
        menu.popup(testCase, 100, 100)
        tryCompare(entry(menu, "cardSceneHeading"), "checked", heading[0], 30000)
        menu.close()
    }

    // Opened low in the window, the story-beat menu still fits inside it.
    function test_tagMenuStaysInsideTheWindow_data() {
        return [
            { tag: "card menu", menu: "card" },
            { tag: "selection menu", menu: "selection" }
        ]
    }

    function test_tagMenuStaysInsideTheWindow(data) {
        const structure = Quelda.document.structure
        const view = makeView(data.menu === "selection" ? [1, 2] : [])
        let menu
        if (data.menu === "card") {
            menu = findChild(view, "elementContextMenu")
            menu.element = structure.elementAt(2)
        } else {
            menu = selectionOf(view).contextMenu.createObject(testCase)
        }
        menu.popup(testCase, 300, testCase.height - 60)
        tryCompare(menu, "opened", true, 30000)
        const tagMenu = entry(menu, data.menu === "card" ? "cardTagMenu" : "selectionTagMenu")
        let tagEntry = null
        for (let i = 0; i < menu.count; i++) {
            if (menu.itemAt(i) && menu.itemAt(i).subMenu === tagMenu)
                tagEntry = menu.itemAt(i)
        }
        verify(tagEntry)
        mouseClick(tagEntry)
        tryCompare(tagMenu, "opened", true, 30000)
        const window = testCase.Window.window
        const popupItem = tagMenu.contentItem.parent
        const top = popupItem.mapToItem(null, 0, 0)
        verify(top.y >= 0, "top " + top.y)
        verify(top.y + popupItem.height <= window.height, "bottom " + (top.y + popupItem.height) + " of " + window.height)
        verify(top.x + popupItem.width <= window.width, "right " + (top.x + popupItem.width) + " of " + window.width)
        tagMenu.close()
        menu.close()
        if (data.menu === "selection")
            menu.destroy()
    }

    TextField {
        id: textField

        x: 1000
        width: 150
    }

    Component {
        id: viewComponent

        StructureView {
            width: 1200
            height: 830
        }
    }

    Component {
        id: spyComponent

        SignalSpy { }
    }

    Component {
        id: undoStackComponent

        UndoStack {
            isActive: true
        }
    }
}
