import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import Quelda.App as App
import QueldaTest

TestCase {
    id: testCase

    name: "ColorAndSceneTypeMenus"
    when: windowShown
    // Hidden items load no content and take no input.
    visible: true
    width: 800
    height: 600

    property var undoStack: null

    Component {
        id: undoStackComponent

        UndoStack { }
    }

    // A fresh active stack: what was done before it cannot be undone through it.
    function newUndoStack() {
        undoStack = createTemporaryObject(undoStackComponent, testCase, { isActive: true })
    }

    Component {
        id: sceneComponent

        Scene {
            undoRedoEnabled: true
        }
    }

    Component {
        id: colorMenuComponent

        ColorMenu {
            title: "Colors"
        }
    }

    Component {
        id: typeMenuComponent

        MarkSceneAsMenu { }
    }

    Component {
        id: spyComponent

        SignalSpy { }
    }

    // Answers the colour dialog once it shows, inside its own event loop.
    Timer {
        id: dialogAnswer

        property bool accept: true
        property color color: "red"

        interval: 10
        repeat: true
        onTriggered: {
            if (TestSupport.finishColorDialog(dialogAnswer.accept, dialogAnswer.color))
                dialogAnswer.stop()
        }
    }

    function spyOn(target, signalName) {
        return createTemporaryObject(spyComponent, testCase, { target: target, signalName: signalName })
    }

    function findChild(item, predicate) {
        if (!item)
            return null
        if (predicate(item))
            return item
        for (let i = 0; i < item.children.length; i++) {
            const found = findChild(item.children[i], predicate)
            if (found)
                return found
        }
        return null
    }

    function init() {
        // A cell or menu item that loses its host shows as a script error.
        failOnWarning(/TypeError|Cannot read property|ReferenceError|Unable to assign/)
        Runtime.workspaceSettings.customColors = []
        newUndoStack()
    }

    function cleanupTestCase() {
        Runtime.workspaceSettings.customColors = []
    }

    function test_colorMenuHeightByCustomColours_data() {
        return [
            { tag: "none", count: 0, height: 260 },
            { tag: "three", count: 3, height: 260 },
            { tag: "four", count: 4, height: 310 },
            { tag: "seven", count: 7, height: 310 },
            { tag: "eight", count: 8, height: 360 },
            { tag: "ten", count: 10, height: 360 }
        ]
    }

    function test_colorMenuHeightByCustomColours(data) {
        const colors = []
        for (let i = 0; i < data.count; i++)
            colors.push("#1020" + (30 + i))
        Runtime.workspaceSettings.customColors = colors
        const menu = createTemporaryObject(colorMenuComponent, testCase)
        compare(menu.width, 260)
        compare(menu.height, data.height)
    }

    function pickCustomColor(menu, accept, color) {
        menu.open()
        const addButton = findChild(menu.contentItem, (i) => i.objectName === "addCustomColorButton")
        tryVerify(() => findChild(menu.contentItem, (i) => i.objectName === "addCustomColorButton") !== null, 30000)
        dialogAnswer.accept = accept
        dialogAnswer.color = color
        dialogAnswer.start()
        findChild(menu.contentItem, (i) => i.objectName === "addCustomColorButton").clicked()
        verify(!dialogAnswer.running)
    }

    function test_customColoursKeepTenNewestFirst() {
        const old = ["#000001", "#000002", "#000003", "#000004", "#000005",
                     "#000006", "#000007", "#000008", "#000009", "#00000a"]
        Runtime.workspaceSettings.customColors = old
        const menu = createTemporaryObject(colorMenuComponent, testCase)
        const clicked = spyOn(menu, "menuItemClicked")
        pickCustomColor(menu, true, "#123456")
        compare(clicked.count, 1)
        compare(clicked.signalArguments[0][0], "#123456")
        const stored = Runtime.workspaceSettings.customColors
        compare(stored.length, 10)
        verify(Qt.colorEqual(stored[0], "#123456"))
        verify(Qt.colorEqual(stored[9], "#000009"))
    }

    function test_cancelledPickChangesNothing() {
        Runtime.workspaceSettings.customColors = ["#000001"]
        const menu = createTemporaryObject(colorMenuComponent, testCase)
        const clicked = spyOn(menu, "menuItemClicked")
        pickCustomColor(menu, false, "white")
        compare(clicked.count, 0)
        compare(Runtime.workspaceSettings.customColors.length, 1)
        verify(!undoStack.canUndo)
    }

    function test_colorPickIsOneUndoStep() {
        const scene = createTemporaryObject(sceneComponent, testCase)
        const other = createTemporaryObject(sceneComponent, testCase)
        scene.color = "#2196f3"
        other.color = "#2196f3"
        newUndoStack()
        const menu = createTemporaryObject(colorMenuComponent, testCase)
        menu.menuItemClicked.connect((color) => { scene.color = color; other.color = color })
        pickCustomColor(menu, true, "#654321")
        compare(undoStack.undoText, "Change Scene Color")
        verify(Qt.colorEqual(scene.color, "#654321"))
        undoStack.undo()
        verify(Qt.colorEqual(scene.color, "#2196f3"))
        verify(Qt.colorEqual(other.color, "#2196f3"))
        verify(!undoStack.canUndo)
    }

    function colorCellsOf(menu) {
        const grid = findChild(menu.contentItem, (i) => i.objectName === "colorGrid")
        const cells = []
        for (let i = 0; i < grid.children.length; i++) {
            if (grid.children[i].hasOwnProperty("current"))
                cells.push(grid.children[i])
        }
        return cells.sort((a, b) => a.index - b.index)
    }

    function test_colorMenuCells() {
        Runtime.workspaceSettings.customColors = ["#102030"]
        const palette = SceneColors.palette
        const menu = createTemporaryObject(colorMenuComponent, testCase, { selectedColor: palette[2] })
        const clicked = spyOn(menu, "menuItemClicked")
        menu.open()
        tryVerify(() => findChild(menu.contentItem, (i) => i.objectName === "colorGrid") !== null, 30000)
        const grid = findChild(menu.contentItem, (i) => i.objectName === "colorGrid")
        tryVerify(() => grid.width > 0, 30000)
        waitForRendering(grid, 30000)
        const cells = colorCellsOf(menu)
        // The scene colours, then the custom ones; the chosen colour shows as current.
        compare(cells.length, palette.length + 1)
        verify(Qt.colorEqual(cells[cells.length - 1].modelData, "#102030"))
        compare(cells.map((c) => c.current).indexOf(true), 2)
        compare(cells.filter((c) => c.current).length, 1)
        compare(grid.columns, 5)
        verify(cells.every((c) => c.width === grid.width / 5 && c.height === c.width))
        mouseMove(cells[4], cells[4].width / 2, cells[4].height / 2)
        tryVerify(() => cells[4].current, 30000)
        verify(!cells[2].current)
        mouseClick(cells[cells.length - 1])
        compare(clicked.count, 1)
        compare(clicked.signalArguments[0][0], "#102030")
        compare(undoStack.undoText, "Change Scene Color")
        tryVerify(() => !menu.visible, 30000)
    }

    function test_colorTextCarriesAlpha() {
        const menu = createTemporaryObject(colorMenuComponent, testCase)
        const clicked = spyOn(menu, "menuItemClicked")
        menu.choose(Qt.rgba(1, 0, 0, 0.5))
        menu.choose("#e91e63")
        compare(clicked.signalArguments[0][0], "#80ff0000")
        compare(clicked.signalArguments[1][0], "#e91e63")
    }

    function typeItems(menu) {
        const items = []
        for (let i = 0; i < menu.count; i++)
            items.push(menu.itemAt(i))
        return items
    }

    function test_sceneTypeMarksTheCurrentType() {
        const scene = createTemporaryObject(sceneComponent, testCase)
        scene.type = Scene.Song
        const menu = createTemporaryObject(typeMenuComponent, testCase, { scene: scene })
        tryCompare(menu, "count", 4, 30000)
        const items = typeItems(menu)
        compare(items.map((i) => i.text), ["Standard", "Song ✔", "Action", "Montage"])
        compare(items.map((i) => i.font.bold), [false, true, false, false])
        verify(items.every((i) => i.enabled))
        newUndoStack()
        items[2].triggered()
        compare(scene.type, Scene.Action)
        compare(undoStack.undoText, "Change Scene Type")
        undoStack.undo()
        compare(scene.type, Scene.Song)
    }

    function test_sceneTypeWithoutScene_data() {
        return [
            { tag: "validated", validation: true, enabled: false },
            { tag: "not validated", validation: false, enabled: true }
        ]
    }

    function test_sceneTypeWithoutScene(data) {
        const menu = createTemporaryObject(typeMenuComponent, testCase, { enableValidation: data.validation })
        tryCompare(menu, "count", 4, 30000)
        const items = typeItems(menu)
        verify(items.every((i) => i.enabled === data.enabled && !i.font.bold && !i.text.endsWith("✔")))
    }

    function test_sceneTypeReceiverJoinsTheStep() {
        const scenes = [createTemporaryObject(sceneComponent, testCase), createTemporaryObject(sceneComponent, testCase)]
        const menu = createTemporaryObject(typeMenuComponent, testCase, { enableValidation: false })
        menu.triggered.connect((type) => scenes.forEach((s) => s.type = type))
        tryCompare(menu, "count", 4, 30000)
        newUndoStack()
        typeItems(menu)[3].triggered()
        compare(scenes.map((s) => s.type), [Scene.Montage, Scene.Montage])
        undoStack.undo()
        compare(scenes.map((s) => s.type), [Scene.Standard, Scene.Standard])
        verify(!undoStack.canUndo)
    }

    // Document colour palettes

    Component {
        id: toolButtonComponent

        ColorToolButton { }
    }

    function test_colorToolButtonNoColourCell() {
        const button = createTemporaryObject(toolButtonComponent, testCase, { selectedColor: "#e60000" })
        const picked = spyOn(button, "colorPicked")
        mouseClick(button)
        tryVerify(() => button.colorsMenuVisible, 30000)
        const palette = findChild(testCase.Window.window.contentItem, (i) => i.objectName === "AvailableColorsPalette")
        verify(palette)
        const noColor = palette.children[0]
        tryVerify(() => noColor.width > 0, 30000)
        waitForRendering(palette, 30000)
        // The palette drops down right below the button and marks the button's colour.
        compare(palette.parent.mapToItem(button, 0, 0).y, button.height)
        verify(Qt.colorEqual(palette.selectedColor, "#e60000"))
        mouseClick(noColor)
        compare(picked.count, 1)
        verify(Qt.colorEqual(picked.signalArguments[0][0], "transparent"))
        tryVerify(() => !button.colorsMenuVisible, 30000)
    }
}
