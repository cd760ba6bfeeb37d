import QtQuick
import QtTest
import Quelda.App
import EditorActionsTest

// The structure tab's commands on a real screenplay: when each is available, what the
// colour, type and tag commands change, and the status bar's choice of card style.
TestCase {
    id: testCase

    name: "StructureCommands"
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

    function action(name) {
        return ActionHub.structureCanvasOperations.find(name)
    }

    // A view whose canvas has settled, with a current card at current (-1: none) and the cards
    // of the rows in selected picked.
    function makeView(current, selected) {
        const view = createTemporaryObject(viewComponent, testCase)
        verify(view)
        const scroll = findChild(view, "canvasScroll")
        tryCompare(scroll, "animatePanAndZoom", true, 30000)
        Quelda.document.structure.currentElementIndex = current
        if (current >= 0)
            tryVerify(() => scroll.currentElementItem !== null, 30000)
        if (selected.length > 0)
            scroll.selection.set(selected.map(i => scroll.elementLayer.elementItemAt(i)))
        return view
    }

    readonly property var names: ["selectAll", "layout", "beatBoardLayout", "grouping", "tag", "sceneColor",
                                  "sceneType", "delete", "copy", "pdfExport"]

    function test_availability_data() {
        return [
            { tag: "no card", current: -1, selected: [],
              enabled: [true, true, true, true, false, false, false, false, false, true] },
            { tag: "current card", current: 2, selected: [],
              enabled: [true, true, true, true, true, true, true, true, true, true] },
            { tag: "two selected", current: -1, selected: [1, 2],
              enabled: [true, true, true, true, true, true, true, true, false, true] },
            { tag: "one selected", current: -1, selected: [1],
              enabled: [true, false, true, true, true, true, true, true, false, true] },
            { tag: "read-only", current: 2, selected: [], readOnly: true,
              enabled: [false, false, false, true, true, false, false, false, true, true] },
            { tag: "beat board", current: 2, selected: [], beatBoard: true,
              enabled: [true, false, true, true, true, true, true, true, true, true] },
            { tag: "synopsis boxes", current: 2, selected: [], synopsis: true,
              enabled: [true, true, true, true, false, true, true, true, true, true] },
            { tag: "dialog open", current: 2, selected: [], dialog: true,
              enabled: [false, false, false, false, false, false, false, false, false, false] }
        ]
    }

    function test_availability(data) {
        const structure = Quelda.document.structure
        if (data.synopsis)
            structure.canvasUIMode = Structure.SynopsisEditorUI
        structure.forceBeatBoardLayout = data.beatBoard === true
        makeView(data.current, data.selected)
        if (data.readOnly)
            EditorActions.setDocumentReadOnly(true)
        if (data.dialog) {
            MessageBox.information("Note", "A dialog is open.")
            tryCompare(Runtime.dialogs, "objectCount", 1, 30000)
        }
        for (let i = 0; i < testCase.names.length; i++)
            tryCompare(action(testCase.names[i]), "enabled", data.enabled[i], 30000, testCase.names[i])
    }

    function test_colorAndTypeActOnTheSelection_data() {
        return [
            { tag: "selection of three", current: 0, selected: [1, 2, 3], changed: [1, 2, 3] },
            { tag: "current card", current: 0, selected: [], changed: [0] }
        ]
    }

    function test_colorAndTypeActOnTheSelection(data) {
        const structure = Quelda.document.structure
        const view = makeView(data.current, data.selected)
        const scenes = [0, 1, 2, 3].map(i => structure.elementAt(i).scene)
        const colors = scenes.map(s => "" + s.color)
        const types = scenes.map(s => s.type)
        const colorMenu = findChild(view, "sceneColorMenu")
        colorMenu.menuItemClicked("#ff0000")
        const typeMenu = findChild(view, "sceneTypeMenu")
        typeMenu.triggered(Scene.Song)
        for (let i = 0; i < scenes.length; i++) {
            const changed = data.changed.indexOf(i) >= 0
            compare(Qt.colorEqual(scenes[i].color, "#ff0000"), changed || Qt.colorEqual(colors[i], "#ff0000"), "scene " + i)
            compare(scenes[i].type === Scene.Song, changed || types[i] === Scene.Song, "scene " + i)
        }
    }

    function test_tagMenuNamesTheCards_data() {
        return [
            { tag: "three selected", current: 0, selected: [1, 2, 3], title: "Tag the 3 selected index card(s)", count: 3 },
            { tag: "current card", current: 0, selected: [], title: "Tag the selected index card.", count: 1 }
        ]
    }

    function test_tagMenuNamesTheCards(data) {
        const view = makeView(data.current, data.selected)
        action("tag").trigger()
        const menu = findChild(view, "tagMenu")
        tryCompare(menu, "opened", true, 30000)
        compare(menu.innerTitle, data.title)
        compare(menu.sceneGroup.sceneCount, data.count)
        menu.close()
        tryCompare(menu.sceneGroup, "sceneCount", 0, 30000)
    }

    // Each layout of the menu is drawn with its picture, and the menu keeps its width once its
    // entries have settled.
    function test_layoutMenu() {
        const view = makeView(-1, [1, 2])
        action("layout").trigger()
        const menu = findChild(view, "layoutMenu")
        tryCompare(menu, "opened", true, 30000)
        // What the menu does once its entries have settled after opening.
        menu.__determineWidth()
        compare(menu.width, 250)
        const icons = ["layout_horizontally", "layout_vertically", "layout_flow_horizontally", "layout_flow_vertically"]
        compare(menu.count, icons.length)
        for (let i = 0; i < icons.length; ++i)
            verify(("" + menu.itemAt(i).icon.source).endsWith("/action/" + icons[i] + ".png"), menu.itemAt(i).text)
        menu.close()
    }

    function test_cardStyleMenu_data() {
        return [
            { tag: "photo cards in place", row: 1, mode: Structure.IndexCardUI, content: Structure.FeaturedPhoto, message: "" },
            { tag: "synopsis cards refused while cards exist", row: 2, mode: Structure.IndexCardUI,
              content: Structure.Synopsis, message: "Cannot Switch to Synopsis Cards" }
        ]
    }

    function test_cardStyleMenu(data) {
        const structure = Quelda.document.structure
        structure.indexCardContent = Structure.Synopsis
        const view = makeView(-1, [])
        mouseClick(findChild(view, "cardStyleButton"))
        const loader = findChild(view, "cardStyleMenu")
        tryVerify(() => loader.item !== null && loader.item.opened && loader.item.enabled, 30000)
        const entry = loader.item.itemAt(data.row)
        mouseClick(entry)
        if (data.message !== "") {
            tryCompare(Runtime.dialogs, "objectCount", 1, 30000)
            compare(Runtime.dialogs.objectAt(0).title, data.message)
        }
        compare(structure.canvasUIMode, data.mode)
        compare(structure.indexCardContent, data.content)
        structure.indexCardContent = Structure.Synopsis
    }

    // Opened at canvas point (2000, 1500).
    function test_canvasMenuPlacesWhatItCreates_data() {
        return [
            { tag: "new scene", signal: "createElementRequest", args: [1870, 1478] },
            { tag: "rectangle", signal: "createAnnotationRequest", args: [2000, 1500, "rectangle"] }
        ]
    }

    function test_canvasMenuPlacesWhatItCreates(data) {
        const menu = createTemporaryObject(canvasMenuComponent, testCase, {
            availableAnnotationKeys: [{ title: "Text", what: "text" }, { title: "Rectangle", what: "rectangle" }]
        })
        const spy = createTemporaryObject(spyComponent, testCase, { target: menu, signalName: data.signal })
        menu.popupAt(2000, 1500)
        tryCompare(menu, "opened", true, 30000)
        if (data.signal === "createElementRequest") {
            mouseClick(findChild(menu.contentItem, "newSceneItem"))
        } else {
            const annotations = menu.menuAt(3)
            annotations.open()
            tryCompare(annotations, "opened", true, 30000)
            tryVerify(() => annotations.count === 2, 30000)
            mouseClick(annotations.itemAt(1))
        }
        compare(spy.count, 1)
        compare(Array.prototype.slice.call(spy.signalArguments[0], 0, data.args.length), data.args)
        tryCompare(menu, "opened", false, 30000)
    }

    function test_coloredSceneIsOneUndoStep() {
        const structure = Quelda.document.structure
        const stack = createTemporaryObject(undoStackComponent, testCase)
        const view = makeView(-1, [])
        const menu = findChild(view, "canvasContextMenu")
        const count = structure.elementCount
        menu.popupAt(2000, 1500)
        tryCompare(menu, "opened", true, 30000)
        menu.menuAt(1).choose("#ff0000")
        tryCompare(structure, "elementCount", count + 1, 30000)
        verify(Qt.colorEqual(structure.elementAt(count).scene.color, "#ff0000"))
        verify(Qt.colorEqual(menu.coloredSceneColor, "#ff0000"))
        compare(stack.undoText, "Change Scene Color")
    }

    Component {
        id: viewComponent

        StructureView {
            width: 1200
            height: 830
        }
    }

    Component {
        id: canvasMenuComponent

        StructureCanvasContextMenu { }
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
