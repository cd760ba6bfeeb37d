import QtQuick
import QtQuick.Controls.Material
import QtTest
import Quelda.App
import QueldaTest
import EditorActionsTest

// The structure view on a real screenplay, with act boxes and connectors, as index cards
// with a stack of cards and as synopsis boxes, in the light and the dark scheme at the two common
// window sizes, saved for review.
TestCase {
    id: testCase

    name: "StructureViewPictures"
    when: windowShown
    visible: true
    width: 1920
    height: 1080

    function initTestCase() {
        ActionHub.init(testCase)
        verify(Quelda.document.openOrImport(EditorActions.screenplayPath("the-last-birthday-card.fountain")))
        tryCompare(Quelda.document, "loading", false, 30000)
        Quelda.document.structure.currentElementIndex = 4
    }

    // Two scenes of one act on one stack, or apart: stacks exist only on index cards.
    function setStacked(stacked) {
        const structure = Quelda.document.structure
        const screenplay = Quelda.document.screenplay
        for (const row of [5, 6])
            structure.findElementBySceneID(screenplay.elementAt(row).scene.id).stackId = stacked ? "pictures" : ""
        tryCompare(structure.elementStacks, "objectCount", stacked ? 1 : 0, 30000)
    }

    function cleanupTestCase() {
        Runtime.applicationSettings.colorMode = "System"
        Quelda.document.structure.canvasUIMode = Structure.IndexCardUI
    }

    function test_pictures_data() {
        let rows = []
        for (const mode of ["cards", "synopsis"]) {
            for (const size of [[1366, 768], [1920, 1080]]) {
                for (const scheme of ["Light", "Dark"]) {
                    rows.push({ tag: (mode === "cards" ? "" : "synopsis-") + scheme.toLowerCase() + "-" + size[0] + "x" + size[1],
                                mode: scheme, scheme: scheme === "Light" ? ColorScheme.Light : ColorScheme.Dark, size: size,
                                ui: mode === "cards" ? Structure.IndexCardUI : Structure.SynopsisEditorUI })
                }
            }
        }
        return rows
    }

    function test_pictures(data) {
        Runtime.applicationSettings.colorMode = data.mode
        tryCompare(Runtime.colors, "scheme", data.scheme, 30000)
        setStacked(data.ui === Structure.IndexCardUI)
        Quelda.document.structure.canvasUIMode = data.ui
        compare(Quelda.document.structure.canvasUIMode, data.ui)
        const view = createTemporaryObject(viewComponent, testCase, { width: data.size[0], height: data.size[1] })
        const scroll = findChild(view, "canvasScroll")
        tryCompare(scroll, "animatePanAndZoom", true, 30000)
        // The boxes come 250 ms after the view; then a readable zoom round the current card.
        tryVerify(() => scroll.canvasGroupBoxCount > 0 && scroll.currentElementItem !== null, 30000)
        const card = scroll.currentElementItem
        const s = 0.55
        scroll.zoomFit(Qt.rect(card.x + card.width / 2 - scroll.width / (2 * s), card.y + card.height / 2 - scroll.height / (2 * s),
                               scroll.width / s, scroll.height / s))
        scroll.canvas.forceActiveFocus()
        // The preview and the pan animation settle; the thumbnail is rendered off the GUI thread.
        const preview = findChild(view, "canvasPreview")
        tryVerify(() => preview.visible && !preview.updatingThumbnail, 30000)
        wait(2 * Runtime.stdAnimationDuration)
        TestSupport.waitForFrame(view)
        grabImage(view).save(TestSupport.artefactPath("structureview-" + data.tag + ".png"))
    }

    // Three selected cards with the tag menu open over them, above the status bar.
    function test_tagMenu_data() {
        return [
            { tag: "light-1366x768", mode: "Light", scheme: ColorScheme.Light, size: [1366, 768] },
            { tag: "dark-1920x1080", mode: "Dark", scheme: ColorScheme.Dark, size: [1920, 1080] }
        ]
    }

    function test_tagMenu(data) {
        Runtime.applicationSettings.colorMode = data.mode
        tryCompare(Runtime.colors, "scheme", data.scheme, 30000)
        setStacked(false)
        Quelda.document.structure.canvasUIMode = Structure.IndexCardUI
        const view = createTemporaryObject(viewComponent, testCase, { width: data.size[0], height: data.size[1] })
        const scroll = findChild(view, "canvasScroll")
        tryCompare(scroll, "animatePanAndZoom", true, 30000)
        tryVerify(() => scroll.currentElementItem !== null, 30000)
        const cards = [4, 5, 6].map(i => scroll.elementLayer.elementItemAt(i))
        cards[0].element.scene.addToGroup(Quelda.document.structure.groupsModel[0].name)
        scroll.selection.set(cards)
        ActionHub.structureCanvasOperations.find("tag").trigger()
        const menu = findChild(view, "tagMenu")
        tryCompare(menu, "opened", true, 30000)
        wait(2 * Runtime.stdAnimationDuration)
        TestSupport.waitForFrame(view)
        grabImage(view).save(TestSupport.artefactPath("structureview-tagmenu-" + data.tag + ".png"))
        menu.close()
        scroll.selection.clear()
    }

    // Four selected cards framed, with the menu that a right click in the frame opens, beside
    // the preview and above the status bar. The menu lies over the view, so the window is taken.
    function test_selectionMenu_data() {
        return [
            { tag: "light-1366x768", mode: "Light", scheme: ColorScheme.Light, size: [1366, 768] },
            { tag: "dark-1920x1080", mode: "Dark", scheme: ColorScheme.Dark, size: [1920, 1080] }
        ]
    }

    function test_selectionMenu(data) {
        Runtime.applicationSettings.colorMode = data.mode
        tryCompare(Runtime.colors, "scheme", data.scheme, 30000)
        setStacked(false)
        Quelda.document.structure.canvasUIMode = Structure.IndexCardUI
        const view = createTemporaryObject(viewComponent, testCase, { width: data.size[0], height: data.size[1] })
        const scroll = findChild(view, "canvasScroll")
        tryCompare(scroll, "animatePanAndZoom", true, 30000)
        tryVerify(() => scroll.currentElementItem !== null, 30000)
        const cards = [3, 4, 5, 6].map(i => scroll.elementLayer.elementItemAt(i))
        scroll.selection.set(cards)
        const frame = scroll.selection.rect
        scroll.zoomFit(Qt.rect(frame.x - 300, frame.y - 300, frame.width + 1200, frame.height + 600))
        const preview = findChild(view, "canvasPreview")
        tryVerify(() => preview.visible && !preview.updatingThumbnail, 30000)
        const area = findChild(scroll.selection, "selectionArea")
        tryVerify(() => area.visible && area.width > 0, 30000)
        wait(2 * Runtime.stdAnimationDuration)
        mouseClick(area, area.width / 2, area.height / 2, Qt.RightButton)
        const loader = findChild(scroll.selection, "selectionMenuLoader")
        tryVerify(() => loader.item !== null && loader.item.opened, 30000)
        wait(2 * Runtime.stdAnimationDuration)
        TestSupport.waitForFrame(view)
        grabImage(testCase.Window.window.contentItem).save(TestSupport.artefactPath("structureview-selectionmenu-" + data.tag + ".png"))
        loader.item.close()
        scroll.selection.clear()
    }

    Component {
        id: viewComponent

        Rectangle {
            color: Runtime.colors.primary.windowColor

            StructureView {
                anchors.fill: parent
            }
        }
    }
}
