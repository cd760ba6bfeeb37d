import QtQuick
import QtTest
import Quelda.App
import EditorActionsTest
import "../tst_helpers/notices.js" as Notices

// A card joins the screenplay only within what a screenplay may hold, by every way the
// canvas and the timeline offer: the add handle of either kind of card, the card's menu, the
// selection's menu and a drop on the timeline. A card that does not fit stays off the
// screenplay, and the writer is told why.
TestCase {
    id: testCase

    name: "StructureScreenplayBudget"
    when: windowShown
    visible: true
    width: 1200
    height: 1000

    property bool animations: true

    function initTestCase() {
        ActionHub.init(testCase)
        testCase.Window.window.AppWindow.closeButtonVisible = true
        testCase.animations = Runtime.applicationSettings.enableAnimations
        Runtime.applicationSettings.enableAnimations = false
    }

    function cleanupTestCase() {
        Runtime.applicationSettings.enableAnimations = testCase.animations
        Quelda.document.reset()
    }

    function init() {
        EditorActions.setDocumentReadOnly(false)
        Quelda.document.reset()
    }

    function cleanup() {
        Quelda.document.structure.canvasUIMode = Structure.IndexCardUI
    }

    // A scene of 100,000 characters, in paragraphs of 2,000.
    function fill(scene) {
        const paragraph = "a".repeat(2000)
        for (let i = 0; i < 50; i++)
            scene.appendElement(paragraph)
    }

    // A screenplay of 2,000,000 characters, 97,152 short of what it may hold, and a card of
    // 100,000 beside it.
    function makeCanvas() {
        const view = createTemporaryObject(viewComponent, testCase)
        verify(view)
        const scroll = findChild(view.canvas, "canvasScroll")
        tryCompare(scroll, "animatePanAndZoom", true, 30000)
        const layer = scroll.elementLayer
        const screenplay = Quelda.document.screenplay
        for (let i = 0; i < 20; i++) {
            const element = layer.createElement(100 + 400 * (i % 5), 2000 + 400 * Math.floor(i / 5), "white")
            fill(element.scene)
            screenplay.addScene(element.scene)
        }
        const card = layer.createElement(100, 100, "white")
        fill(card.scene)
        scroll.zoomTo(1)
        scroll.contentX = 0
        scroll.contentY = 0
        tryVerify(() => layer.elementItemAt(Quelda.document.structure.indexOfElement(card)) !== null
                  && layer.elementItemAt(Quelda.document.structure.indexOfElement(card)).visible, 30000)
        return { view: view, scroll: scroll, card: card }
    }

    function entry(menu, name) {
        for (let i = 0; i < menu.count; i++) {
            const item = menu.itemAt(i)
            if (item && item.objectName === name)
                return item
        }
        return null
    }

    function test_aCardTooLargeStaysOff_data() {
        return [
            { tag: "index card's add handle", route: "handle" },
            { tag: "synopsis box's add handle", route: "handle", synopsis: true },
            { tag: "card menu", route: "cardMenu" },
            { tag: "selection menu", route: "selectionMenu" },
            { tag: "drop on the timeline", route: "timeline" }
        ]
    }

    function test_aCardTooLargeStaysOff(data) {
        if (data.synopsis)
            Quelda.document.structure.canvasUIMode = Structure.SynopsisEditorUI
        const made = makeCanvas()
        const structure = Quelda.document.structure
        const screenplay = Quelda.document.screenplay
        const count = screenplay.elementCount
        const cardItem = made.scroll.elementLayer.elementItemAt(structure.indexOfElement(made.card))
        const notices = Notices.keep(Quelda.notifications)

        if (data.route === "handle") {
            const handle = findChild(cardItem, "dragHandle")
            verify(handle)
            mouseClick(handle)
        } else if (data.route === "cardMenu") {
            const menu = findChild(made.scroll, "elementContextMenu")
            menu.element = made.card
            menu.popup(testCase, 100, 100)
            tryCompare(menu, "opened", true, 30000)
            const add = entry(menu, "cardAddToTimeline")
            tryCompare(add, "enabled", true, 30000)
            mouseClick(add)
        } else if (data.route === "selectionMenu") {
            const selection = made.scroll.selection
            selection.set([cardItem])
            const menu = selection.contextMenu.createObject(testCase)
            menu.popup(testCase, 100, 100)
            tryCompare(menu, "opened", true, 30000)
            mouseClick(entry(menu, "selectionAddToTimeline"))
            menu.destroy()
        } else {
            const list = findChild(made.view.timeline, "timelineList")
            tryVerify(() => list.count === screenplay.elementCount, 30000)
            list.positionViewAtEnd()
            tryVerify(() => list.footerItem !== null && list.footerItem.visible, 30000)
            waitForRendering(list, 30000)
            const target = list.footerItem
            const drag = createTemporaryObject(dragComponent, testCase, { dragSource: made.card.scene })
            const point = target.mapToItem(testCase, target.width / 2, target.height / 2)
            drag.x = point.x
            drag.y = point.y
            drag.Drag.active = true
            verify(drag.Drag.target !== null)
            drag.Drag.drop()
        }

        tryVerify(() => notices.notices.some(notice => notice.title === "Too much to add."), 30000)
        notices.stop()
        const told = notices.notices.find(notice => notice.title === "Too much to add.").text
        verify(told.startsWith("The screenplay holds "), told)
        compare(screenplay.elementCount, count)
        compare(screenplay.firstIndexOfScene(made.card.scene), -1)
    }

    Component {
        id: viewComponent

        Column {
            property alias canvas: _canvas
            property alias timeline: _timeline

            Item {
                id: _canvas

                width: 1200
                height: 800

                StructureView {
                    anchors.fill: parent
                }
            }

            TimelineView {
                id: _timeline

                width: 1200
                height: 200
            }
        }
    }

    Component {
        id: dragComponent

        Item {
            property var dragSource: null

            width: 1
            height: 1
            Drag.keys: [Runtime.timelineViewSettings.dropAreaKey]
            Drag.source: dragSource
            Drag.dragType: Drag.Internal
        }
    }
}
