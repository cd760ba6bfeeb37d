import QtQuick
import QtTest
import Quelda.App
import EditorActionsTest

// The items on the structure canvas on a real screenplay: index cards and their fields,
// synopsis boxes, stacks and their tabs, episode and group boxes, connectors, and the layer
// that makes them.
TestCase {
    id: testCase

    name: "StructureElements"
    when: windowShown
    visible: true
    width: 1200
    height: 830

    property bool animations: true
    property UndoStack undoStack: null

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
        const structure = Quelda.document.structure
        verify(structure.elementCount > 30)
        structure.currentElementIndex = -1
        testCase.undoStack = createTemporaryObject(undoStackComponent, testCase)
    }

    function cleanup() {
        for (let i = Runtime.dialogs.objectCount - 1; i >= 0; --i)
            Runtime.dialogs.objectAt(i).close()
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
        EditorActions.setDocumentReadOnly(false)
        const structure = Quelda.document.structure
        structure.canvasUIMode = Structure.IndexCardUI
        structure.indexCardContent = Structure.Synopsis
        structure.indexCardFields = []
        structure.forceBeatBoardLayout = false
    }

    // A scroll area at 100 % showing the canvas from (0, 0), with the cards of rows (all by
    // default the first one) in a line from (100, 100), 400 apart; the others far below.
    function makeCanvas(rows) {
        const structure = Quelda.document.structure
        for (let i = 0; i < structure.elementCount; i++) {
            const k = rows.indexOf(i)
            structure.elementAt(i).x = k >= 0 ? 100 + 400 * k : 100 + 400 * (i % 20)
            structure.elementAt(i).y = k >= 0 ? 100 : 3000 + 500 * Math.floor(i / 20)
        }
        const scroll = createTemporaryObject(scrollAreaComponent, testCase)
        verify(scroll)
        tryCompare(scroll, "animatePanAndZoom", true, 30000)
        scroll.zoomTo(1)
        scroll.contentX = 0
        scroll.contentY = 0
        const layer = scroll.elementLayer
        tryVerify(() => layer.elementItemCount === structure.elementCount, 30000)
        for (let k = 0; k < rows.length; k++)
            tryVerify(() => layer.elementItemAt(rows[k]).x === 100 + 400 * k && layer.elementItemAt(rows[k]).visible, 30000)
        return scroll
    }

    function firstRows(count) {
        return Array.from({ length: count }, (v, i) => i)
    }

    function cardAt(scroll, index) {
        return scroll.elementLayer.elementItemAt(index)
    }

    // Two cards share a stack once the structure has built it.
    function stackTogether(elements) {
        const id = SMath.createUniqueId()
        for (const element of elements)
            element.stackId = id
        tryVerify(() => Quelda.document.structure.elementStacks.findStackById(id) !== null
                  && Quelda.document.structure.elementStacks.findStackById(id).objectCount === elements.length, 30000)
        return Quelda.document.structure.elementStacks.findStackById(id)
    }

    // The indexes of two consecutive screenplay scenes of one act, with their cards.
    function twoScenesOfOneAct() {
        const structure = Quelda.document.structure
        const screenplay = Quelda.document.screenplay
        for (let i = 0; i + 1 < screenplay.elementCount; i++) {
            const a = screenplay.elementAt(i).scene
            const b = screenplay.elementAt(i + 1).scene
            if (a && b && a.actIndex >= 0 && a.actIndex === b.actIndex)
                return [structure.indexOfScene(a), structure.indexOfScene(b)]
        }
        return [-1, -1]
    }

    function test_cardHeightFollowsTheFields_data() {
        return [
            { tag: "no fields", fields: 0, height: 300, focusFields: 2 },
            { tag: "three fields", fields: 3, height: 450, focusFields: 5 }
        ]
    }

    function test_cardHeightFollowsTheFields(data) {
        const structure = Quelda.document.structure
        let fields = []
        for (let i = 0; i < data.fields; i++)
            fields.push({ "name": "Field " + i, "description": "About " + i })
        structure.indexCardFields = fields
        const scroll = makeCanvas(firstRows(2))
        const card = cardAt(scroll, 0)
        compare(card.width, 350)
        compare(card.height, data.height)
        tryCompare(structure.elementAt(0), "height", data.height, 30000)
        const heading = findChild(card, "headingLoader")
        const synopsis = findChild(card, "synopsisLoader")
        compare(synopsis.TabSequenceItem.sequence - heading.TabSequenceItem.sequence, 1)
        const next = findChild(cardAt(scroll, 1), "headingLoader")
        compare(Math.abs(next.TabSequenceItem.sequence - heading.TabSequenceItem.sequence), data.focusFields)
    }

    function test_editorsOnlyOnTheCurrentCardAtAnEditableScale_data() {
        return [
            { tag: "current card at 100 %", index: 0, zoom: 1, editor: true },
            { tag: "other card at 100 %", index: 1, zoom: 1, editor: false },
            { tag: "current card at 25 %", index: 0, zoom: 0.25, editor: false }
        ]
    }

    function test_editorsOnlyOnTheCurrentCardAtAnEditableScale(data) {
        const structure = Quelda.document.structure
        const scroll = makeCanvas(firstRows(2))
        structure.currentElementIndex = 0
        scroll.zoomTo(data.zoom)
        compare(scroll.canvas.scaleIsLessForEdit, data.zoom < 0.5)
        const card = cardAt(scroll, data.index)
        const heading = findChild(card, "headingLoader")
        const synopsis = findChild(card, "synopsisLoader")
        tryVerify(() => heading.item && synopsis.item, 30000)
        compare(heading.item.objectName === "titleField", data.editor)
        compare(synopsis.item.objectName, data.editor ? "synopsisEditor" : "synopsisViewer")
    }

    function test_titleEditorTextIsTheCardPair_data() {
        return [
            { tag: "light scene, writable", color: "#e3f2fd", readOnly: false },
            { tag: "light scene, read-only", color: "#e3f2fd", readOnly: true },
            { tag: "dark scene, writable", color: "#1a237e", readOnly: false },
            { tag: "dark scene, read-only", color: "#1a237e", readOnly: true }
        ]
    }

    // The current card's title editor writes in the colour that the other cards' titles on
    // the same fill use, never the style's own or its faint disabled one.
    function test_titleEditorTextIsTheCardPair(data) {
        const structure = Quelda.document.structure
        structure.elementAt(0).scene.color = data.color
        structure.elementAt(1).scene.color = data.color
        EditorActions.setDocumentReadOnly(data.readOnly)
        const scroll = makeCanvas(firstRows(2))
        structure.currentElementIndex = 0
        const editor = findChild(cardAt(scroll, 0), "headingLoader")
        const viewer = findChild(cardAt(scroll, 1), "headingLoader")
        tryVerify(() => editor.item && editor.item.objectName === "titleField" && viewer.item, 30000)
        compare(editor.item.enabled, !data.readOnly)
        const title = viewer.item.children[0]
        verify(Qt.colorEqual(editor.item.color, title.color), editor.item.color + " against " + title.color)
    }

    // Scenes outside the screenplay come first, in structure order, then screenplay order.
    function test_tabOrderPutsScenesOutsideTheScreenplayFirst() {
        const structure = Quelda.document.structure
        const scroll = makeCanvas(firstRows(3))
        const element = scroll.elementLayer.createElement(100, 600, "white")
        verify(element)
        const outside = scroll.elementLayer.elementItemAt(structure.indexOfElement(element))
        tryVerify(() => outside !== null, 30000)
        const sequenceOf = card => findChild(card, "headingLoader").TabSequenceItem.sequence
        const first = sequenceOf(cardAt(scroll, 0))
        verify(sequenceOf(outside) < first)
        verify(sequenceOf(cardAt(scroll, 1)) > first)
        Quelda.document.screenplay.addScene(element.scene)
        tryVerify(() => sequenceOf(outside) > sequenceOf(cardAt(scroll, 2)), 30000)
    }

    function test_photoModeShowsTheHeadingAndThePhoto() {
        const structure = Quelda.document.structure
        structure.indexCardFields = [{ "name": "Goal", "description": "What for?" }]
        structure.indexCardContent = Structure.FeaturedPhoto
        const scroll = makeCanvas(firstRows(2))
        structure.currentElementIndex = 0
        const current = cardAt(scroll, 0)
        const other = cardAt(scroll, 1)
        tryVerify(() => findChild(current, "photoLoader").item !== null, 30000)
        compare(findChild(current, "photoLoader").item.objectName, "photoEditor")
        compare(findChild(other, "photoLoader").item.objectName, "photoViewer")
        compare(findChild(other, "synopsisLoader").item, null)
        // The heading alone takes part in the tab order.
        const heading = findChild(current, "headingLoader")
        compare(heading.TabSequenceItem.manager, scroll.tabSequence)
        compare(findChild(current, "synopsisLoader").TabSequenceItem.manager, null)
        compare(findChild(current, "indexCardFields").tabSequenceManager, null)
        const next = findChild(other, "headingLoader")
        compare(Math.abs(next.TabSequenceItem.sequence - heading.TabSequenceItem.sequence), 1)
    }

    // The current photo card of a read-only document neither refits, removes nor picks a photo.
    function test_photoCardOfAReadOnlyDocument() {
        const structure = Quelda.document.structure
        structure.indexCardContent = Structure.FeaturedPhoto
        const attachments = structure.elementAt(0).scene.attachments
        const photo = attachments.includeAttachment(EditorActions.writePhoto("readonly-card.png", 80, 60, "teal"))
        verify(photo)
        photo.featured = true
        tryCompare(attachments, "featuredAttachment", photo, 30000)
        const scroll = makeCanvas(firstRows(2))
        structure.currentElementIndex = 0
        const editor = () => findChild(cardAt(scroll, 0), "photoEditor")
        tryVerify(() => editor() !== null && findChild(editor(), "fillModeButton").visible, 30000)
        EditorActions.setDocumentReadOnly(true)

        const fit = findChild(editor(), "fillModeButton")
        const remove = findChild(editor(), "removeButton")
        verify(!fit.enabled)
        verify(!remove.enabled)
        // Under the mouse they stay dim: nothing there to press.
        mouseMove(remove)
        compare(remove.opacity, 0.5)
        mouseClick(fit)
        mouseClick(remove)
        wait(0)
        compare(photo.userData["indexCardFillMode"], undefined)
        verify(!findChild(editor(), "confirmation").active)
        compare(attachments.featuredAttachment, photo)

        // Without a photo the card still shows the way to pick one, but it is off.
        EditorActions.setDocumentReadOnly(false)
        attachments.removeAttachment(photo)
        tryVerify(() => findChild(editor(), "selectPhotoButton") !== null && findChild(editor(), "selectPhotoButton").visible, 30000)
        verify(findChild(editor(), "selectPhotoButton").enabled)
        EditorActions.setDocumentReadOnly(true)
        verify(!findChild(editor(), "selectPhotoButton").enabled)
    }

    // A card in view shows its text and footer as soon as it is shown; cards out of view get
    // theirs soon after, ahead of a zoom out that shows them.
    function test_cardContentInViewAndFilledInOutOfView() {
        const scroll = makeCanvas(firstRows(1))
        const near = cardAt(scroll, 0)
        verify(findChild(near, "headingLoader").item !== null)
        compare(findChild(near, "synopsisLoader").item.objectName, "synopsisViewer")
        verify(findChild(near, "dragHandle") !== null)
        const far = cardAt(scroll, 30)
        verify(!far.visible)
        tryVerify(() => findChild(far, "headingLoader").item !== null && findChild(far, "synopsisLoader").item !== null
                  && findChild(far, "dragHandle") !== null, 30000)
        compare(findChild(far, "synopsisLoader").item.objectName, "synopsisViewer")
    }

    // The scene type's icon is made for a song, action or montage scene only.
    function test_sceneTypeIconOnlyForOtherTypes() {
        const scroll = makeCanvas(firstRows(2))
        const card = cardAt(scroll, 0)
        const scene = card.element.scene
        scene.type = Scene.Standard
        compare(findChild(card, "sceneTypeImage"), null)
        scene.type = Scene.Song
        tryVerify(() => findChild(card, "sceneTypeImage") !== null, 30000)
        const image = findChild(card, "sceneTypeImage")
        compare(image.sceneType, Scene.Song)
        verify(image.source.toString().indexOf("music.png") >= 0)
        verify(image.visible)
        scene.type = Scene.Standard
        tryVerify(() => findChild(card, "sceneTypeImage") === null, 30000)
    }

    function test_movingACard_data() {
        return [
            { tag: "snapped to the grid", dx: 120, dy: 0, x: 220, moved: true },
            { tag: "never negative", dx: -300, dy: -300, x: 0, moved: true },
            { tag: "read-only document", dx: 120, dy: 0, readOnly: true, moved: false },
            { tag: "beat-board layout forced", dx: 120, dy: 0, beatBoard: true, moved: false }
        ]
    }

    function test_movingACard(data) {
        const structure = Quelda.document.structure
        const scroll = makeCanvas(firstRows(1))
        const element = structure.elementAt(0)
        const card = cardAt(scroll, 0)
        const area = findChild(card, "moveArea")
        structure.undoRedoEnabled = true
        EditorActions.setDocumentReadOnly(!!data.readOnly)
        if (data.beatBoard) {
            // The forced layout places the cards once, a moment later; then the card goes back.
            structure.forceBeatBoardLayout = true
            tryVerify(() => element.x !== 100 || element.y !== 100, 30000)
            element.x = 100
            element.y = 100
            tryVerify(() => card.x === 100 && card.y === 100, 30000)
        }
        const before = [element.x, element.y]
        // Pointer positions are taken in the test's own coordinates: the card moves under them.
        const start = card.mapToItem(testCase, 200, 150)
        mousePress(testCase, start.x, start.y)
        for (let step = 1; step <= 5; step++)
            mouseMove(testCase, start.x + 4 * step * Math.sign(data.dx), start.y + 4 * step * Math.sign(data.dy))
        compare(area.drag.active, data.moved)
        let end = Qt.point(start.x + data.dx, start.y + data.dy)
        if (data.moved) {
            // From here on the card follows the pointer one to one.
            const grabbed = [card.x, card.y]
            const target = [100 + data.dx + 3, 100 + data.dy]
            end = Qt.point(start.x + 20 * Math.sign(data.dx) + target[0] - grabbed[0],
                           start.y + 20 * Math.sign(data.dy) + target[1] - grabbed[1])
        }
        mouseMove(testCase, end.x, end.y)
        mouseRelease(testCase, end.x, end.y)
        if (!data.moved) {
            wait(0)
            compare([element.x, element.y], before)
            return
        }
        tryCompare(element, "x", data.x, 30000)
        compare(card.x, data.x)
        verify(element.y >= 0)
        compare(element.y % 10, 0)
        // One undo step takes the card back.
        verify(testCase.undoStack.canUndo)
        testCase.undoStack.undo()
        compare([element.x, element.y], before)
        testCase.undoStack.redo()
        compare(element.x, data.x)
    }

    function test_dragHandleClickAddsTheSceneToTheScreenplay_data() {
        return [
            { tag: "writable", readOnly: false, added: true },
            { tag: "read-only", readOnly: true, added: false }
        ]
    }

    function test_dragHandleClickAddsTheSceneToTheScreenplay(data) {
        const structure = Quelda.document.structure
        const screenplay = Quelda.document.screenplay
        const scroll = makeCanvas(firstRows(1))
        const element = scroll.elementLayer.createElement(500, 100, "white")
        const card = scroll.elementLayer.elementItemAt(structure.indexOfElement(element))
        tryVerify(() => card && card.visible && card.x === 500, 30000)
        const count = screenplay.elementCount
        EditorActions.setDocumentReadOnly(data.readOnly)
        const handle = findChild(card, "dragHandle")
        mouseClick(handle)
        compare(screenplay.elementCount, count + (data.added ? 1 : 0))
        // The scene learns its place in the screenplay a little later.
        tryCompare(element.scene, "addedToScreenplay", data.added, 30000)
        mouseClick(handle)
        compare(screenplay.elementCount, count + (data.added ? 1 : 0))
    }

    // A right click opens the menu of what stands under the pointer: a card's own on a card,
    // the canvas's on the bare canvas.
    function test_rightClickOpensTheMenuOfWhatIsUnder() {
        const scroll = makeCanvas(firstRows(1))
        const card = cardAt(scroll, 0)
        const cardMenu = findChild(scroll, "elementContextMenu")
        const canvasMenu = findChild(scroll, "canvasContextMenu")
        verify(cardMenu && canvasMenu)
        mouseClick(card, card.width / 2, card.height - 10, Qt.RightButton)
        tryCompare(cardMenu, "opened", true, 30000)
        compare(cardMenu.element, Quelda.document.structure.elementAt(0))
        verify(!canvasMenu.visible)
        cardMenu.close()
        tryCompare(cardMenu, "opened", false, 30000)

        mouseClick(scroll, 50, 50, Qt.RightButton)
        tryCompare(canvasMenu, "opened", true, 30000)
        verify(!cardMenu.visible)
        canvasMenu.close()
        tryCompare(canvasMenu, "opened", false, 30000)
    }

    // An annotation has no menu of its own: a right click on it, gripped or not, opens the
    // canvas's and lets the grip go.
    function test_rightClickOnAnAnnotationOpensTheCanvasMenu_data() {
        return [
            { tag: "gripped", gripped: true },
            { tag: "not gripped", gripped: false }
        ]
    }

    function test_rightClickOnAnAnnotationOpensTheCanvasMenu(data) {
        const scroll = makeCanvas(firstRows(1))
        const canvas = scroll.canvas
        const annotation = canvas.annotationLayer.createAnnotation("rectangle", 800, 300)
        verify(annotation)
        // A new annotation is gripped once its item is made.
        tryVerify(() => canvas.annotationGrip !== null, 30000)
        if (!data.gripped) {
            canvas.annotationLayer.resetGrip()
            tryCompare(canvas, "annotationGrip", null, 30000)
        }
        const g = annotation.geometry
        const at = canvas.mapToItem(testCase, g.x + g.width / 2, g.y + g.height / 2)
        const canvasMenu = findChild(scroll, "canvasContextMenu")
        mouseClick(testCase, at.x, at.y, Qt.RightButton)
        tryCompare(canvasMenu, "opened", true, 30000)
        tryCompare(canvas, "annotationGrip", null, 30000)
        canvasMenu.close()
        tryCompare(canvasMenu, "opened", false, 30000)
        Quelda.document.structure.removeAnnotation(annotation)
    }

    function test_deleteConfirmation() {
        const structure = Quelda.document.structure
        const scroll = makeCanvas(firstRows(1))
        const spy = createTemporaryObject(spyComponent, testCase, { target: cardAt(scroll, 0), signalName: "deleteElementRequest" })
        cardAt(scroll, 0).confirmAndDeleteSelf()
        tryCompare(Runtime.dialogs, "objectCount", 1, 30000)
        compare(testCase.dialogMessage, "Are you sure you want to delete the selected index card?")
        Runtime.dialogs.objectAt(0).answer("Yes")
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], structure.elementAt(0))
    }

    // A scene dropped on a card, through a drag within the window.
    function test_stackingDrops_data() {
        return [
            { tag: "same act", source: "scene", stacked: true, message: "" },
            { tag: "timeline block", source: "timeline", stacked: true, message: "" },
            { tag: "other act", source: "otherAct", stacked: false,
              message: "Scenes must belong to the same act for them to be stacked." },
            { tag: "not on the timeline", source: "outside", stacked: false,
              message: "Scenes must be added to the timeline before they can be stacked." },
            { tag: "the card itself", source: "self", stacked: false, message: "" },
            { tag: "read-only document", source: "scene", readOnly: true, stacked: false, message: "" }
        ]
    }

    function test_stackingDrops(data) {
        const structure = Quelda.document.structure
        const screenplay = Quelda.document.screenplay
        const rows = twoScenesOfOneAct()
        verify(rows[0] >= 0)
        const target = structure.elementAt(rows[0])
        let other = structure.elementAt(rows[1])
        if (data.source === "otherAct")
            screenplay.insertBreakElement(Screenplay.Act, screenplay.firstIndexOfScene(other.scene))
        const scroll = makeCanvas(rows)
        if (data.source === "outside")
            other = scroll.elementLayer.createElement(100, 600, "white")
        else if (data.source === "self")
            other = target
        if (data.source === "otherAct")
            tryVerify(() => target.scene.actIndex !== other.scene.actIndex, 30000)
        EditorActions.setDocumentReadOnly(!!data.readOnly)
        structure.currentElementIndex = -1

        const source = data.source === "timeline" ? screenplay.elementAt(screenplay.firstIndexOfScene(other.scene))
                                                  : other.scene
        const token = createTemporaryObject(dragComponent, testCase, { source: source })
        const card = cardAt(scroll, rows[0])
        const drop = card.mapToItem(testCase, card.width / 2, card.height / 2)
        token.x = drop.x
        token.y = drop.y
        token.Drag.active = true
        token.x = drop.x + 5
        const action = token.Drag.drop()
        compare(action !== Qt.IgnoreAction, data.stacked)
        if (data.message !== "")
            tryCompare(testCase, "dialogMessage", data.message, 30000)
        if (!data.stacked) {
            wait(0)
            compare(target.stackId, "")
            if (data.message === "")
                compare(Runtime.dialogs.objectCount, 0)
            return
        }
        verify(target.stackId !== "")
        compare(other.stackId, target.stackId)
        tryCompare(target, "stackLeader", true, 30000)
        tryCompare(structure, "currentElementIndex", structure.indexOfElement(other), 30000)
        // The dropped scene shows on top; the target card hides under it.
        tryCompare(cardAt(scroll, rows[1]), "isStackedOnTop", true, 30000)
        tryCompare(card, "isStackedOnTop", false, 30000)
        compare(card.visible, false)
    }

    function test_stackTabs() {
        const structure = Quelda.document.structure
        const screenplay = Quelda.document.screenplay
        // One act, so that 27 scenes can share a stack.
        for (let i = screenplay.elementCount - 1; i > 0; i--) {
            const item = screenplay.elementAt(i)
            if (item.elementType === ScreenplayElement.BreakElementType)
                screenplay.removeElement(item)
        }
        let elements = []
        for (let i = 0; i < screenplay.elementCount && elements.length < 27; i++) {
            const scene = screenplay.elementAt(i).scene
            if (scene)
                elements.push(structure.findElementBySceneID(scene.id))
        }
        compare(elements.length, 27)
        tryVerify(() => elements[26].scene.actIndex === elements[0].scene.actIndex, 30000)
        const scroll = makeCanvas(firstRows(1))
        // The stack forms where its first card was; the cards gather there and the stack stays.
        const placed = [elements[0].x, elements[0].y]
        const stack = stackTogether(elements)
        tryVerify(() => elements.every(e => {
            const card = cardAt(scroll, structure.indexOfElement(e))
            return card && card.x === placed[0] && card.y === placed[1]
        }), 30000)
        wait(0)
        compare([stack.geometry.x, stack.geometry.y], placed)
        compare(elements.filter(e => e.x !== placed[0] || e.y !== placed[1]).length, 0)
        let tabs = null
        tryVerify(() => (tabs = findChild(scroll.canvas, "stackTabs")) !== null, 30000)
        compare(tabs.tabCount, 27)
        compare(tabs.tabLabelStyle, SimpleTabBarItem.Alphabets)
        compare(tabs.activeTabIndex, stack.topmostElementIndex)
        compare(tabs.minimumTabWidth, stack.geometry.width / 10)
        // A click on another tab brings its card to the top.
        const index = stack.topmostElementIndex === 1 ? 2 : 1
        tryVerify(() => tabs.tabRect(index).width > 0, 30000)
        const r = tabs.tabRect(index)
        mouseClick(tabs, r.x + r.width / 2, r.y + r.height / 2)
        tryCompare(stack, "topmostElementIndex", index, 30000)
        compare(structure.currentElementIndex, structure.indexOfElement(stack.objectAt(index)))
        tryCompare(tabs, "activeTabIndex", index, 30000)
        compare(tabs.activeTabBorderWidth, 2)
        // The strip scrolls the active tab into view, the last one too.
        const strip = findChild(scroll.canvas, "stackTabStrip")
        verify(strip.interactive)
        stack.bringElementToTop(26)
        tryCompare(tabs, "activeTabIndex", 26, 30000)
        tryVerify(() => {
            const last = tabs.tabRect(26)
            return last.width > 0 && strip.contentX <= last.x && strip.contentX + strip.width >= last.x + last.width
        }, 30000)
        verify(strip.contentX > 0)
    }

    // The card on top of a two-card stack leaves it by its menu: the stack and its tabs go,
    // and the scroll the tabs asked for as the top card changed must not run on them.
    function test_stackLosesItsTopCard_data() {
        return [
            { tag: "removed from the timeline", entry: "cardRemoveFromTimeline" },
            { tag: "sequence broken", entry: "cardBreakSequence" },
            { tag: "deleted", entry: "cardDelete" }
        ]
    }

    function test_stackLosesItsTopCard(data) {
        const structure = Quelda.document.structure
        const rows = twoScenesOfOneAct()
        verify(rows[0] >= 0)
        const scroll = makeCanvas(rows)
        const elements = rows.map(row => structure.elementAt(row))
        const stack = stackTogether(elements)
        let tabs = null
        tryVerify(() => (tabs = findChild(scroll.canvas, "stackTabs")) !== null, 30000)
        const top = stack.objectAt(0) === elements[1] ? 0 : 1
        if (stack.topmostElementIndex !== top) {
            tryVerify(() => tabs.tabRect(top).width > 0, 30000)
            const r = tabs.tabRect(top)
            mouseClick(tabs, r.x + r.width / 2, r.y + r.height / 2)
        }
        tryCompare(stack, "topmostElementIndex", top, 30000)
        const card = cardAt(scroll, rows[1])
        tryCompare(card, "isStackedOnTop", true, 30000)
        const menu = findChild(scroll, "elementContextMenu")
        mouseClick(card, card.width / 2, card.height - 10, Qt.RightButton)
        tryCompare(menu, "opened", true, 30000)
        compare(menu.element, elements[1])
        let item = null
        for (let i = 0; i < menu.count && !item; i++)
            item = menu.itemAt(i) && menu.itemAt(i).objectName === data.entry ? menu.itemAt(i) : null
        verify(item)
        tryCompare(item, "enabled", true, 30000)
        mouseClick(item)
        if (data.entry === "cardDelete") {
            tryCompare(Runtime.dialogs, "objectCount", 1, 30000)
            Runtime.dialogs.objectAt(0).answer("Yes")
            tryVerify(() => structure.indexOfElement(elements[1]) < 0, 30000)
        }
        tryVerify(() => findChild(scroll.canvas, "stackTabs") === null, 30000)
        tryCompare(structure.elementStacks, "objectCount", 0, 30000)
        // Long enough for every deferred call of the tabs to have come due.
        wait(Runtime.stdAnimationDuration)
        compare(elements[0].stackId, "")
        const left = cardAt(scroll, structure.indexOfElement(elements[0]))
        tryCompare(left, "elementStack", null, 30000)
        compare(left.isStackedOnTop, true)
    }

    function test_newSynopsisBoxOpensInEditMode() {
        const structure = Quelda.document.structure
        structure.canvasUIMode = Structure.SynopsisEditorUI
        const scroll = makeCanvas(firstRows(1))
        const element = scroll.elementLayer.createElement(600, 100, "white")
        compare(element.objectName, "newElement")
        const box = scroll.elementLayer.elementItemAt(structure.indexOfElement(element))
        const text = findChild(box, "synopsisText")
        tryVerify(() => text.item && text.item.editorKind && text.item.activeFocus, 30000)
        compare(box.isEditing, true)
        compare(scroll.elementLayer.editElementItem, box)
        keyClick(Qt.Key_A)
        compare(element.scene.synopsis, "a")
        keyClick(Qt.Key_B)
        compare(element.scene.synopsis, "ab")
        keyClick(Qt.Key_Escape)
        tryCompare(element, "objectName", "oldElement", 30000)
        tryCompare(scroll.elementLayer, "editElementItem", null, 30000)
        // A box made again for the element starts with its editor closed.
        structure.canvasUIMode = Structure.IndexCardUI
        structure.canvasUIMode = Structure.SynopsisEditorUI
        const again = scroll.elementLayer.elementItemAt(structure.indexOfElement(element))
        tryVerify(() => findChild(again, "synopsisText").item !== null, 30000)
        compare(findChild(again, "synopsisText").item.editorKind, false)
    }

    function test_synopsisBoxSize() {
        const structure = Quelda.document.structure
        structure.canvasUIMode = Structure.SynopsisEditorUI
        const scroll = makeCanvas(firstRows(1))
        structure.elementAt(0).scene.synopsis = ""
        const box = cardAt(scroll, 0)
        compare(box.width, 260)
        const text = findChild(box, "synopsisText")
        tryVerify(() => text.item !== null, 30000)
        compare(box.height, text.item.implicitHeight + 10)
        verify(box.height < 60)
    }

    // Every keystroke in the card's synopsis editor reaches the scene; leaving the editor
    // trims the synopsis, but never on a read-only document.
    function test_indexCardSynopsisEditor_data() {
        return [
            { tag: "writable", readOnly: false },
            { tag: "read-only", readOnly: true }
        ]
    }

    function test_indexCardSynopsisEditor(data) {
        const structure = Quelda.document.structure
        const scene = structure.elementAt(0).scene
        scene.synopsis = "Start  "
        const scroll = makeCanvas(firstRows(1))
        structure.currentElementIndex = 0
        const card = cardAt(scroll, 0)
        const loader = findChild(card, "synopsisLoader")
        tryVerify(() => loader.item && loader.item.objectName === "synopsisEditor", 30000)
        EditorActions.setDocumentReadOnly(data.readOnly)
        const area = findChild(loader.item, "synopsisArea")
        loader.item.assumeFocus()
        verify(area.activeFocus)
        tryCompare(card, "isEditing", true, 30000)
        compare(scroll.elementLayer.editElementItem, card)
        keyClick(Qt.Key_X)
        compare(scene.synopsis, data.readOnly ? "Start  " : "Start  x")
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Space)
        compare(scene.synopsis, data.readOnly ? "Start  " : "Start  x  ")
        scroll.canvas.forceActiveFocus()
        tryCompare(card, "isEditing", false, 30000)
        compare(scene.synopsis, data.readOnly ? "Start  " : "Start  x")
    }

    // The first card made current, and its title field clicked: the title is being edited,
    // all of it selected, as a writer about to type it over finds it.
    function clickIntoTitle(scroll) {
        Quelda.document.structure.currentElementIndex = 0
        const card = cardAt(scroll, 0)
        const loader = findChild(card, "headingLoader")
        tryVerify(() => loader.item && loader.item.objectName === "titleField", 30000)
        const field = loader.item
        mouseClick(field)
        tryCompare(card, "isEditing", true, 30000)
        verify(field.activeFocus)
        field.selectAll()
        return field
    }

    function typeText(text) {
        for (const c of text)
            keyClick(c)
    }

    function test_titleTypesNoChord_data() {
        return [
            { tag: "Alt+C", key: Qt.Key_C, modifiers: Qt.AltModifier },
            { tag: "Alt+Shift+T", key: Qt.Key_T, modifiers: Qt.AltModifier | Qt.ShiftModifier },
            { tag: "Meta+C", key: Qt.Key_C, modifiers: Qt.MetaModifier },
            { tag: "Ctrl+Meta+C", key: Qt.Key_C, modifiers: Qt.ControlModifier | Qt.MetaModifier }
        ]
    }

    // The first card's title, its own name, and no step to undo yet.
    function titledFirstCard() {
        const element = Quelda.document.structure.elementAt(0)
        testCase.undoStack.active = false
        element.title = "Birthday mail"
        testCase.undoStack.active = true
        return element
    }

    // A chord whose shortcut is off while a title is edited types nothing over the title.
    function test_titleTypesNoChord(data) {
        const element = titledFirstCard()
        const field = clickIntoTitle(makeCanvas(firstRows(2)))
        keyClick(data.key, data.modifiers)
        compare(field.text, "Birthday mail")
        keyClick(Qt.Key_Return)
        compare(element.title, "Birthday mail")
        compare(testCase.undoStack.canUndo, false)
    }

    function test_titleEditing_data() {
        return [
            { tag: "own name", typed: "Kitchen talk" },
            { tag: "scene heading", typed: "EXT. GARDEN - NIGHT" }
        ]
    }

    // Escape gives the title back; a committed title is one step that undo and redo walk.
    function test_titleEditing(data) {
        const element = titledFirstCard()
        const title = element.title
        const scroll = makeCanvas(firstRows(2))
        const card = cardAt(scroll, 0)
        let field = clickIntoTitle(scroll)
        typeText(data.typed)
        compare(field.text, data.typed)
        keyClick(Qt.Key_Escape)
        tryCompare(card, "isEditing", false, 30000)
        compare(element.title, title)
        compare(field.text, title)
        compare(testCase.undoStack.canUndo, false)

        field = clickIntoTitle(scroll)
        typeText(data.typed)
        keyClick(Qt.Key_Return)
        compare(element.title, data.typed)
        keySequence(StandardKey.Undo)
        compare(element.title, title)
        compare(field.text, title)
        compare(testCase.undoStack.canUndo, false)
        keySequence(StandardKey.Redo)
        compare(element.title, data.typed)
        compare(field.text, data.typed)
    }

    function test_indexCardFields() {
        const structure = Quelda.document.structure
        structure.indexCardFields = [{ "name": "Goal", "description": "What for?" },
                                     { "name": "Conflict", "description": "Against what?" },
                                     { "name": "Outcome", "description": "How does it end?" }]
        const scene = structure.elementAt(0).scene
        scene.indexCardFieldValues = ["Win"]
        const fields = createTemporaryObject(fieldsComponent, testCase, { structureElement: structure.elementAt(0) })
        verify(fields.hasFields)
        verify(fields.implicitHeight > 0)
        let values = []
        tryVerify(() => {
            values = []
            for (let i = 0; i < 3; i++) {
                const loader = findChild(fields, "fieldValue" + i)
                if (!loader || !loader.item || loader.item.description === "")
                    return false
                values.push([loader.item.text, loader.item.opacity])
            }
            return true
        }, 30000)
        compare(values, [["Win", 1], ["Against what?", 0.5], ["How does it end?", 0.5]])

        fields.lod = LodLoader.LOD.High
        let editor = null
        tryVerify(() => (editor = findChild(fields, "fieldValue2").item) && editor.description === "How does it end?", 30000)
        compare(editor.placeholderText, "How does it end?")
        compare(editor.maximumLength, 80)
        editor.forceActiveFocus()
        keyClick(Qt.Key_Y)
        compare(scene.indexCardFieldValues, ["Win", "", "y"])
    }

    function test_indexCardFieldsKeepSurplusValuesUntilAnEdit() {
        const structure = Quelda.document.structure
        structure.indexCardFields = [{ "name": "Goal", "description": "What for?" }]
        const scene = structure.elementAt(0).scene
        scene.indexCardFieldValues = ["a", "b", "c"]
        const fields = createTemporaryObject(fieldsComponent, testCase,
                                             { structureElement: structure.elementAt(0), lod: LodLoader.LOD.High })
        let editor = null
        tryVerify(() => (editor = findChild(fields, "fieldValue0").item) && editor.text === "a", 30000)
        compare(scene.indexCardFieldValues, ["a", "b", "c"])
        editor.forceActiveFocus()
        editor.cursorPosition = 1
        keyClick(Qt.Key_Z)
        compare(scene.indexCardFieldValues, ["az"])
    }

    function test_indexCardFieldsOnAReadOnlyDocument() {
        const structure = Quelda.document.structure
        structure.indexCardFields = [{ "name": "Goal", "description": "What for?" }]
        const scene = structure.elementAt(0).scene
        scene.indexCardFieldValues = ["a"]
        EditorActions.setDocumentReadOnly(true)
        const fields = createTemporaryObject(fieldsComponent, testCase,
                                             { structureElement: structure.elementAt(0), lod: LodLoader.LOD.High })
        let editor = null
        tryVerify(() => (editor = findChild(fields, "fieldValue0").item) && editor.text === "a", 30000)
        verify(editor.readOnly)
        editor.forceActiveFocus()
        keyClick(Qt.Key_Z)
        compare(scene.indexCardFieldValues, ["a"])
    }

    function test_boxGeometry_data() {
        const g = { x: 100, y: 200, width: 800, height: 300 }
        return [
            { tag: "group without stacks", kind: "group", stacks: false, geometry: g, rect: [80, 180, 840, 340] },
            { tag: "group with stacks", kind: "group", stacks: true, geometry: g, rect: [80, 165, 840, 355] },
            { tag: "episode without stacks", kind: "episode", stacks: false, geometry: g, rect: [60, 60, 880, 480] },
            { tag: "episode with stacks", kind: "episode", stacks: true, geometry: g, rect: [60, 45, 880, 495] }
        ]
    }

    function test_boxGeometry(data) {
        if (data.stacks) {
            const rows = twoScenesOfOneAct()
            stackTogether([Quelda.document.structure.elementAt(rows[0]), Quelda.document.structure.elementAt(rows[1])])
        }
        const record = { name: "One", sceneCount: 2, sceneIndexes: [0, 1], geometry: data.geometry }
        const box = createTemporaryObject(data.kind === "group" ? groupBoxComponent : episodeBoxComponent, testCase,
                                          data.kind === "group" ? { groupBox: record } : { episodeBox: record })
        verify(box)
        compare([box.x, box.y, box.width, box.height], data.rect)
    }

    function test_boxLabel_data() {
        return [
            { tag: "group of one", kind: "group", count: 1, suffix: " Scene" },
            { tag: "group of none", kind: "group", count: 0, suffix: " Scenes" },
            { tag: "episode of one", kind: "episode", count: 1, suffix: " Scene" },
            { tag: "episode of three", kind: "episode", count: 3, suffix: " Scenes" }
        ]
    }

    function test_boxLabel(data) {
        const record = { name: "Meet Scott", sceneCount: data.count, sceneIndexes: [],
                         geometry: { x: 0, y: 0, width: 100, height: 100 } }
        const box = createTemporaryObject(data.kind === "group" ? groupBoxComponent : episodeBoxComponent, testCase,
                                          data.kind === "group" ? { groupBox: record } : { episodeBox: record })
        const label = findChild(box, data.kind === "group" ? "groupLabel" : "episodeLabel")
        verify(label.text.indexOf("<b>Meet Scott</b>") === 0)
        verify(label.text.endsWith(": " + data.count + data.suffix + "</font>"))
    }

    // A row listed twice still moves its card once.
    function test_groupDragMovesEachCardOnce_data() {
        return [
            { tag: "writable", readOnly: false, moved: true },
            { tag: "read-only", readOnly: true, moved: false }
        ]
    }

    function test_groupDragMovesEachCardOnce(data) {
        const scroll = makeCanvas(firstRows(2))
        const layer = scroll.elementLayer
        const cards = [cardAt(scroll, 0), cardAt(scroll, 1)]
        const record = { name: "Act", sceneCount: 3, sceneIndexes: [0, 1, 1],
                         geometry: { x: 100, y: 100, width: 750, height: 300 } }
        const box = createTemporaryObject(layerGroupBoxComponent, layer,
                                          { groupBox: record, elementItems: findChild(layer, "elementItems") })
        EditorActions.setDocumentReadOnly(data.readOnly)
        const before = cards.map(card => [card.x, card.y])
        const boxX = box.x
        const area = findChild(box, "groupBoxArea")
        mousePress(box, 5, 200)
        for (let step = 1; step <= 6; step++)
            mouseMove(box, 5 + 10 * step, 200)
        compare(box.dragging, data.moved)
        mouseMove(box, 95, 200)
        mouseRelease(box, 95, 200)
        wait(0)
        compare(box.dragging, false)
        const dx = box.x - boxX
        compare(dx > 0, data.moved)
        compare(cards.map(card => [card.x, card.y]), before.map(p => [p[0] + dx, p[1]]))
        // The elements take the cards' places, and the cards stay there.
        const after = before.map(p => [p[0] + dx, p[1]])
        tryVerify(() => JSON.stringify(cards.map(card => [card.element.x, card.element.y])) === JSON.stringify(after), 30000)
        wait(0)
        compare(cards.map(card => [card.x, card.y]), after)
        // A card still follows its element when the element moves by itself.
        cards[1].element.x = 40
        tryCompare(cards[1], "x", 40, 30000)
        compare(cards[0].x, after[0][0])
        verify(area)
    }

    // The layer keeps its boxes while one of its own is dragged.
    function test_draggedGroupBoxHoldsTheBoxes() {
        const scroll = makeCanvas(firstRows(2))
        const layer = scroll.elementLayer
        tryVerify(() => layer.groupBoxCount > 0, 30000)
        const box = findChild(layer, "groupBoxArea").parent
        mousePress(box, 5, 200)
        for (let step = 1; step <= 6; step++)
            mouseMove(box, 5 + 10 * step, 200)
        compare(layer.groupsBeingMoved, true)
        mouseRelease(box, 65, 200)
        compare(layer.groupsBeingMoved, false)
    }

    function test_groupDoubleClickSelectsItsCards() {
        const scroll = makeCanvas(firstRows(3))
        const layer = scroll.elementLayer
        const record = { name: "Act", sceneCount: 3, sceneIndexes: [2, 0, 2],
                         geometry: { x: 100, y: 100, width: 1150, height: 300 } }
        const box = createTemporaryObject(layerGroupBoxComponent, layer,
                                          { groupBox: record, elementItems: findChild(layer, "elementItems") })
        const spy = createTemporaryObject(spyComponent, testCase, { target: box, signalName: "setSelectionRequest" })
        mouseDoubleClickSequence(box, 5, 200)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], [cardAt(scroll, 2), cardAt(scroll, 0)])
    }

    function test_connectorWidth_data() {
        return [
            { tag: "100 %", scale: 1, width: 2 },
            { tag: "25 %", scale: 0.25, width: 1 },
            { tag: "400 %", scale: 4, width: 5 },
            // The width changes with the picture, once the zoom settles.
            { tag: "zooming from 100 % to 400 %", scale: 4, settled: 1, width: 2 },
            { tag: "zooming from 400 % to 25 %", scale: 0.25, settled: 4, width: 5 }
        ]
    }

    function test_connectorWidth(data) {
        const structure = Quelda.document.structure
        let properties = { canvasScale: data.scale, fromElement: structure.elementAt(0), toElement: structure.elementAt(1) }
        if (data.settled !== undefined)
            properties.settledCanvasScale = data.settled
        const connector = createTemporaryObject(connectorComponent, testCase, properties)
        compare(connector.outlineWidth, data.width * Quelda.app.devicePixelRatio)
        compare(connector.lineType, StructureElementConnector.CurvedLine)
    }

    function test_noConnectorInsideOneStack() {
        const structure = Quelda.document.structure
        const rows = twoScenesOfOneAct()
        const connector = createTemporaryObject(connectorComponent, testCase, {
            canvasScale: 1, fromElement: structure.elementAt(rows[0]), toElement: structure.elementAt(rows[1])
        })
        tryCompare(connector, "visible", true, 30000)
        stackTogether([structure.elementAt(rows[0]), structure.elementAt(rows[1])])
        tryCompare(connector, "visible", false, 30000)
    }

    // A straight connector, between cards one above the other or side by side, is drawn along
    // its whole length when the zoom shrinks it: every row (or column) of the gap between
    // the cards has a pixel of the line's colour.
    function test_straightConnectorIsDrawn_data() {
        return [
            { tag: "one above the other at 40 %", dx: 0, dy: 900, zoom: 0.4 },
            { tag: "one above the other at 55 %", dx: 0, dy: 900, zoom: 0.55 },
            { tag: "one above the other at 70 %", dx: 0, dy: 900, zoom: 0.7 },
            { tag: "side by side at 40 %", dx: 900, dy: 0, zoom: 0.4 },
            { tag: "side by side at 55 %", dx: 900, dy: 0, zoom: 0.55 },
            { tag: "side by side at 70 %", dx: 900, dy: 0, zoom: 0.7 }
        ]
    }

    function test_straightConnectorIsDrawn(data) {
        const structure = Quelda.document.structure
        const rows = twoScenesOfOneAct()
        verify(rows[0] >= 0)
        for (let i = 0; i < structure.elementCount; i++) {
            structure.elementAt(i).x = 100 + 400 * (i % 20)
            structure.elementAt(i).y = 3000 + 500 * Math.floor(i / 20)
        }
        const from = structure.elementAt(rows[0])
        const to = structure.elementAt(rows[1])
        from.x = 100
        from.y = 100
        to.x = 100 + data.dx
        to.y = 100 + data.dy
        const scroll = createTemporaryObject(scrollAreaComponent, testCase)
        tryCompare(scroll, "animatePanAndZoom", true, 30000)
        scroll.zoomTo(data.zoom)
        scroll.contentX = 0
        scroll.contentY = 0
        const layer = scroll.elementLayer
        let connector = null
        tryVerify(() => {
            for (let i = 0; i < layer.children.length; i++) {
                const child = layer.children[i]
                if (child.fromElement === from && child.toElement === to)
                    connector = child
            }
            return connector !== null && connector.visible && connector.contentRect.height > 0
                   && connector.suggestedLabelPosition.x > 0
        }, 30000)
        // The line is painted again for the new zoom once the zoom settles.
        tryCompare(connector, "textureScale", Math.min(1, data.zoom), 30000)
        waitForItemPolished(scroll)
        const image = grabImage(scroll)
        const label = findChild(connector, "connectorLabel")
        const labelRect = label.mapToItem(scroll, 0, 0, label.width, label.height)
        const lightness = (c) => c.r + c.g + c.b
        // The gap between the cards, in canvas units, along the line through their middles.
        const vertical = data.dy > 0
        const first = vertical ? from.y + from.height : from.x + from.width
        const last = vertical ? to.y : to.x
        const across = vertical ? from.x + from.width / 2 : from.y + from.height / 2
        let samples = 0
        let drawn = 0
        for (let along = first + 20; along < last - 20; along += 10) {
            const p = vertical ? layer.mapToItem(scroll, across, along) : layer.mapToItem(scroll, along, across)
            if (p.x >= labelRect.x - 2 && p.x <= labelRect.x + labelRect.width + 2
                    && p.y >= labelRect.y - 2 && p.y <= labelRect.y + labelRect.height + 2)
                continue
            samples++
            // The line is darker than the empty canvas a little to its side.
            const pixel = (d) => vertical ? image.pixel(Math.round(p.x) + d, Math.round(p.y))
                                          : image.pixel(Math.round(p.x), Math.round(p.y) + d)
            const canvas = lightness(pixel(12))
            let darkest = canvas
            for (let d = -3; d <= 3; d++)
                darkest = Math.min(darkest, lightness(pixel(d)))
            if (canvas - darkest > 0.3)
                drawn++
        }
        verify(samples > 20, samples)
        verify(drawn === samples, drawn + " of " + samples)
    }

    function test_createElementPosition_data() {
        return [
            { tag: "origin", at: [0, 0], to: [130, 50] },
            { tag: "far away", at: [1234, 5678], to: [1230, 5680] }
        ]
    }

    function test_createElementPosition(data) {
        const scroll = makeCanvas(firstRows(1))
        const element = scroll.elementLayer.createElement(data.at[0], data.at[1], "white")
        compare([element.x, element.y], data.to)
        compare(element.scene.title, "")
    }

    function test_oneBoxEvaluationAfterABurst() {
        const structure = Quelda.document.structure
        const scroll = makeCanvas(firstRows(2))
        const layer = scroll.elementLayer
        tryVerify(() => layer.groupBoxCount > 0, 30000)
        const spy = createTemporaryObject(spyComponent, testCase, { target: layer, signalName: "groupBoxesChanged" })
        for (let i = 0; i < 10; i++)
            structure.currentElementIndex = i
        tryCompare(spy, "count", 1, 30000)
        wait(600)
        compare(spy.count, 1)

        layer.groupsBeingMoved = true
        structure.currentElementIndex = 0
        wait(600)
        compare(spy.count, 1)
        layer.groupsBeingMoved = false
    }

    function test_modeSwitchReplacesEveryCard() {
        const structure = Quelda.document.structure
        const scroll = makeCanvas(firstRows(2))
        const layer = scroll.elementLayer
        const before = []
        for (let i = 0; i < layer.elementItemCount; i++)
            before.push(layer.elementItemAt(i))
        structure.canvasUIMode = Structure.SynopsisEditorUI
        tryCompare(layer, "elementItemCount", before.length, 30000)
        for (let i = 0; i < layer.elementItemCount; i++) {
            const item = layer.elementItemAt(i)
            verify(before.indexOf(item) < 0)
            compare(item.element, structure.elementAt(i))
            compare(item.width, 260)
        }
    }

    function test_catchAllDrop_data() {
        return [
            { tag: "stacked scene unstacks", source: "stacked", unstacked: true, message: "" },
            { tag: "timeline block unstacks", source: "timeline", unstacked: true, message: "" },
            { tag: "scene off the timeline", source: "outside", unstacked: false,
              message: "Scenes must be added to the timeline before they can be stacked." },
            { tag: "read-only document", source: "stacked", readOnly: true, unstacked: false, message: "" }
        ]
    }

    function test_catchAllDrop(data) {
        const structure = Quelda.document.structure
        const screenplay = Quelda.document.screenplay
        const rows = twoScenesOfOneAct()
        const element = structure.elementAt(rows[1])
        const scroll = makeCanvas(rows)
        stackTogether([structure.elementAt(rows[0]), element])
        let scene = element.scene
        if (data.source === "outside")
            scene = scroll.elementLayer.createElement(100, 600, "white").scene
        EditorActions.setDocumentReadOnly(!!data.readOnly)
        const source = data.source === "timeline" ? screenplay.elementAt(screenplay.firstIndexOfScene(scene)) : scene
        const token = createTemporaryObject(dragComponent, testCase, { source: source })
        const drop = scroll.canvas.mapToItem(testCase, 700, 600)
        token.x = drop.x
        token.y = drop.y
        token.Drag.active = true
        token.x = drop.x + 5
        const action = token.Drag.drop()
        compare(action !== Qt.IgnoreAction, data.unstacked)
        compare(element.stackId === "", data.unstacked)
        if (data.message !== "")
            tryCompare(testCase, "dialogMessage", data.message, 30000)
        else
            compare(Runtime.dialogs.objectCount, 0)
    }

    // The title of the last dialog; a property, so that tryCompare can wait for it.
    readonly property string dialogMessage: Runtime.dialogs.objectCount > 0
                                            ? Runtime.dialogs.objectAt(Runtime.dialogs.objectCount - 1).message : ""

    Component {
        id: scrollAreaComponent

        StructureCanvasScrollArea {
            width: 1200
            height: 830
            canvasPreviewUpdatingThumbnail: false
            canvasPreviewInteracting: false
        }
    }

    Component {
        id: undoStackComponent

        UndoStack {
            isActive: true
        }
    }

    Component {
        id: spyComponent

        SignalSpy { }
    }

    Component {
        id: fieldsComponent

        IndexCardFields {
            width: 330
        }
    }

    Component {
        id: groupBoxComponent

        StructureCanvasGroupBox {
            groupBoxIndex: 0
            groupBoxCount: 1
            elementItems: null
            canvasScrollViewport: testCase
            canvasScrollViewportRect: Qt.rect(0, 0, 2000, 2000)
            canvasItemsBoundingBox: null
        }
    }

    Component {
        id: layerGroupBoxComponent

        StructureCanvasGroupBox {
            groupBoxIndex: 0
            groupBoxCount: 1
            canvasScrollViewport: null
            canvasScrollViewportRect: Qt.rect(0, 0, 2000, 2000)
            canvasItemsBoundingBox: null
        }
    }

    Component {
        id: episodeBoxComponent

        StructureCanvasEpisodeBox {
            episodeBoxIndex: 0
            episodeBoxCount: 1
            canvasScrollViewport: testCase
            canvasScrollViewportRect: Qt.rect(0, 0, 2000, 2000)
            canvasItemsBoundingBox: null
        }
    }

    Component {
        id: connectorComponent

        StructureElementConnectorDelegate {
            labelText: "1"
            canvasScrollViewport: testCase
            canvasScrollViewportRect: Qt.rect(0, 0, 120000, 120000)
            canvasItemsBoundingBox: null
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
