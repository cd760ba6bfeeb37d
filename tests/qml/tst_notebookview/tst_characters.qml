import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import QueldaTest
import EditorActionsTest

// The character dialogs and the relationship graph, on the script's speaking characters.
NotebookTestCase {
    id: testCase

    name: "Characters"

    property Character brick: null
    property Character steel: null

    Component {
        id: graphComponent

        CharacterRelationshipsGraphView {
            width: 900
            height: 600
        }
    }

    function initTestCase() {
        for (const launcher of [AddCharactersDialog, AddRelationshipDialog, RelationshipNameEditorDialog, WaitDialog])
            launcher.parent = testCase
    }

    function init() {
        openDocumentWithNotes()
        const structure = Quelda.document.structure
        brick = structure.addCharacter("BRICK")
        steel = structure.addCharacter("STEEL")
        verify(brick && steel)
        // The structure gathers the speaking names a moment after the import.
        tryVerify(() => structure.allCharacterNames().indexOf("COGNITO") >= 0, 30000, "the names are gathered")
    }

    function cleanup() {
        closeDialogs()
        EditorActions.setDocumentReadOnly(false)
        Runtime.workspaceSettings.mouseWheelZoomsInCharacterGraph = true
    }

    function openDialog(dialog) {
        verify(dialog)
        tryVerify(() => dialog.opened && dialog.contentInstance !== null, 30000, "the dialog opens")
        return dialog
    }

    function test_addCharactersMessage_data() {
        return [
            { tag: "one", ticks: 1, message: "A total of one character was added." },
            { tag: "two", ticks: 2, message: "A total of 2 characters were added." }
        ]
    }

    function test_addCharactersMessage(data) {
        const dialog = openDialog(AddCharactersDialog.launch())
        const boxes = []
        tryVerify(() => {
            boxes.length = 0
            const collect = item => {
                if (item.objectName === "characterName")
                    boxes.push(item)
                for (let i = 0; item.children && i < item.children.length; i++)
                    collect(item.children[i])
            }
            collect(dialog.contentInstance)
            return boxes.length >= data.ticks
        }, 30000, "names without pages are offered")
        const before = Quelda.document.structure.characterCount
        for (let i = 0; i < data.ticks; i++)
            boxes[i].checked = true
        mouseClick(findNamed(dialog.contentInstance, "addSelectedButton"))
        compare(Quelda.document.structure.characterCount, before + data.ticks)
        tryVerify(() => dialogTitled("Characters Added") !== null, 30000, "the result is shown")
        compare(dialogTitled("Characters Added").message, data.message)
    }

    function test_addCharactersDisabledWhenReadOnly() {
        EditorActions.setDocumentReadOnly(true)
        const dialog = openDialog(AddCharactersDialog.launch())
        verify(!dialog.contentInstance.enabled)
    }

    function relationshipRows(dialog) {
        const list = findNamed(dialog.contentInstance, "relationshipRows")
        const rows = []
        for (let i = 0; i < list.count; i++)
            rows.push(list.itemAtIndex(i))
        return rows
    }

    function test_relationshipRowsAndCreation() {
        brick.characterRelationshipGraph = { "stored": true }
        const dialog = openDialog(AddRelationshipDialog.launch(brick))
        const names = brick.unrelatedCharacterNames()

        verify(names.indexOf("STEEL") >= 0)
        verify(names.indexOf("BRICK") < 0)
        tryVerify(() => relationshipRows(dialog).every(row => row !== null), 30000, "every row exists")
        const rows = relationshipRows(dialog)
        compare(rows.length, names.length)
        const steelRow = rows.find(row => row.otherCharacterName === "STEEL")
        compare(steelRow.thisCharacterName, "Brick")
        verify(!steelRow.checked)
        const field = findNamed(steelRow, "relationshipField")
        field.forceActiveFocus()
        tryVerify(() => field.activeFocus, 30000)
        for (const key of [Qt.Key_P, Qt.Key_A, Qt.Key_R, Qt.Key_T, Qt.Key_N, Qt.Key_E, Qt.Key_R, Qt.Key_Space,
                           Qt.Key_O, Qt.Key_F])
            keyClick(key)
        verify(steelRow.checked)
        mouseClick(findNamed(dialog.contentInstance, "createRelationshipsButton"))
        tryVerify(() => !dialog.visible, 30000, "the dialog closes")
        const relationship = brick.findRelationship(steel)
        verify(relationship)
        compare(relationship.name, "Partner Of")
        compare(steel.findRelationship(brick).name, "Partner Of")
        compare(JSON.stringify(brick.characterRelationshipGraph), "{}")
    }

    function test_relationshipSearchHighlight() {
        const dialog = openDialog(AddRelationshipDialog.launch(brick))
        tryVerify(() => relationshipRows(dialog).every(row => row !== null), 30000, "every row exists")
        const bar = findChild(dialog.contentInstance, child => child instanceof SearchBar)
        bar.searchEngine.searchString = "stee"
        const rows = relationshipRows(dialog)
        tryVerify(() => rows.some(row => row.highlight), 30000, "a row is highlighted")
        for (const row of rows)
            compare(row.highlight, row.otherCharacterName === "STEEL", row.otherCharacterName)
        compare(findNamed(dialog.contentInstance, "relationshipRows").currentIndex, rows.findIndex(row => row.highlight))
    }

    function test_addRelationshipDisabledWhenReadOnly() {
        EditorActions.setDocumentReadOnly(true)
        const dialog = openDialog(AddRelationshipDialog.launch(brick))
        verify(!dialog.contentInstance.enabled)
        verify(!findNamed(dialog.contentInstance, "createRelationshipsButton").enabled)
    }

    function test_relationshipNameEditorRules() {
        const relationship = brick.addRelationship("partner of", steel)
        verify(relationship)
        // Seen from the other side, the sentence reads the same.
        const mirror = steel.findRelationship(brick)
        const dialog = openDialog(RelationshipNameEditorDialog.launch(mirror))
        compare(dialog.ofCharacter, brick)
        compare(dialog.withCharacter, steel)
        const field = findNamed(dialog.contentInstance, "relationshipNameField")
        const revert = findNamed(dialog.contentInstance, "revertButton")
        const change = findNamed(dialog.contentInstance, "changeButton")
        compare(field.text, "Partner Of")
        verify(!revert.enabled)
        verify(change.enabled)
        field.text = ""
        verify(revert.enabled)
        verify(!change.enabled)
        mouseClick(revert)
        compare(field.text, "Partner Of")
        field.text = "  old friend of  "
        mouseClick(change)
        compare(relationship.name, "Old Friend Of")
        compare(mirror.name, "Old Friend Of")
        tryVerify(() => !dialog.visible, 30000, "the dialog closes")
    }

    function openGraph(properties) {
        const view = createTemporaryObject(graphComponent, testCase, properties)
        tryVerify(() => !view.graphIsEmpty && findNamed(view, "graphNode") !== null && !view.graph.busy, 30000, "the cards show")
        return view
    }

    function nodeOf(view, character) {
        return findChild(view, child => child.objectName === "graphNode" && child.character === character)
    }

    function test_emptyGraph() {
        const view = createTemporaryObject(graphComponent, testCase, { structure: null })
        verify(view.graphIsEmpty)
        const box = findNamed(view, "nodeItemsBox")
        const scroll = view.canvasScroll
        compare(box.x, 0)
        compare(box.y, 0)
        compare(box.width, Math.floor(Math.min(scroll.width, scroll.height) / 100) * 100)
        compare(box.border.width, 0)
        compare(scroll.minimumScale, 0.25)
    }

    function test_dimmingOfUnrelatedCards() {
        brick.addRelationship("partner of", steel)
        const mira = character
        const view = openGraph({})
        tryVerify(() => nodeOf(view, brick) && nodeOf(view, steel) && nodeOf(view, mira), 30000, "every card shows")
        view.selectedNodeItem = nodeOf(view, brick)
        compare(nodeOf(view, brick).veilAlpha, 0)
        compare(nodeOf(view, steel).veilAlpha, 0)
        compare(nodeOf(view, mira).veilAlpha, 0.75)
        view.selectedNodeItem = null
        compare(nodeOf(view, mira).veilAlpha, 0)
    }

    // The software renderer (the program's choice without OpenGL, and the writer's option)
    // draws the lines between the cards, not only their labels.
    function test_edgesShowUnderSoftwareRendering() {
        brick.addRelationship("partner of", steel)
        const view = openGraph({})
        compare(view.GraphicsInfo.api, GraphicsInfo.Software)
        const edge = findNamed(view, "graphEdge")
        verify(edge)
        tryVerify(() => edge.contentRect.width > 0 || edge.contentRect.height > 0, 30000, "the edge has its path")
        const path = edge.contentRect
        const areaInView = () => view.mapFromItem(edge, path.x - 2, path.y - 2, path.width + 4, path.height + 4)
        // The view fits the cards into itself a moment after the graph is laid out.
        tryVerify(() => {
            const area = areaInView()
            return area.x >= 0 && area.y >= 0 && area.x + area.width <= view.width && area.y + area.height <= view.height
        }, 30000, "the edge is in view")
        const area = areaInView()
        // The label has the line's colour: only the line itself may tell the pictures apart.
        findNamed(edge, "edgeLabel").visible = false
        waitForRendering(view)
        const drawn = grabImage(view)
        edge.visible = false
        waitForRendering(view)
        const bare = grabImage(view)
        compare(areaInView(), area, "the view stood still")
        let linePixels = 0
        for (let y = Math.max(0, Math.floor(area.y)); y < Math.min(view.height, area.y + area.height); ++y) {
            for (let x = Math.max(0, Math.floor(area.x)); x < Math.min(view.width, area.x + area.width); ++x) {
                if (!Qt.colorEqual(drawn.pixel(x, y), bare.pixel(x, y)))
                    ++linePixels
            }
        }
        verify(linePixels > 20, linePixels + " pixels of the line in " + JSON.stringify(area))
    }

    function visibleActionTexts(view) {
        return view.floatingToolBarActions.visibleActions.map(action => action.text)
    }

    function test_toolBarActions_data() {
        return [
            { tag: "own card of a character graph", kind: "character", select: "brick", editing: true,
              texts: ["Refresh", "Export to PDF", "Add A New Relationship"] },
            { tag: "other card of a character graph", kind: "character", select: "steel", editing: true,
              texts: ["Remove relationship with STEEL"] },
            { tag: "character graph without editing", kind: "character", select: "brick", editing: false,
              texts: ["Refresh", "Export to PDF"] },
            { tag: "all characters", kind: "structure", select: "steel", editing: false,
              texts: ["Refresh", "Export to PDF"] },
            { tag: "read-only character graph", kind: "character", select: "brick", editing: true, readOnly: true,
              texts: [] },
            { tag: "read-only all characters", kind: "structure", select: "steel", editing: false, readOnly: true,
              texts: [] }
        ]
    }

    function test_toolBarActions(data) {
        brick.addRelationship("partner of", steel)
        const properties = { editRelationshipsEnabled: data.editing }
        if (data.kind === "character")
            properties.character = brick
        const view = openGraph(properties)
        tryVerify(() => nodeOf(view, brick) && nodeOf(view, steel), 30000, "both cards show")
        if (data.readOnly)
            EditorActions.setDocumentReadOnly(true)
        view.selectedNodeItem = nodeOf(view, data.select === "brick" ? brick : steel)
        compare(visibleActionTexts(view), data.texts)
    }

    // The selected card's tool bar leaves the names of the relationships readable: with the
    // other card just above, the name of their line lies where the bar would stand.
    function test_toolBarLeavesRelationshipNamesFree() {
        brick.addRelationship("partner of", steel)
        const view = openGraph({ character: brick, editRelationshipsEnabled: true })
        tryVerify(() => nodeOf(view, brick) && nodeOf(view, steel), 30000, "both cards show")
        const own = nodeOf(view, brick)
        const other = nodeOf(view, steel)
        const label = findNamed(view, "edgeLabel")
        other.x = own.x
        other.y = own.y - own.height - 70
        const canvas = findNamed(view, "graphCanvas")
        const box = item => item.mapToItem(canvas, 0, 0, item.width, item.height)
        tryVerify(() => {
            const name = box(label)
            return name.y > other.y + other.height && name.y + name.height < own.y
        }, 30000, "the name lies between the cards")
        view.selectedNodeItem = own
        const bar = findNamed(view, "floatingToolBar")
        tryVerify(() => bar.visible && bar.width > 10, 30000, "the tool bar shows")
        const a = box(bar)
        const b = box(label)
        const apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y
        verify(apart, "the bar " + JSON.stringify(a) + " covers the name " + JSON.stringify(b))
        for (const card of [own, other]) {
            const c = box(card)
            verify(a.x + a.width <= c.x || c.x + c.width <= a.x || a.y + a.height <= c.y || c.y + c.height <= a.y,
                   "the bar " + JSON.stringify(a) + " covers a card " + JSON.stringify(c))
        }
    }

    function test_wheelModeIsKept() {
        Runtime.workspaceSettings.mouseWheelZoomsInCharacterGraph = false
        const view = createTemporaryObject(graphComponent, testCase, { structure: null })
        verify(!view.canvasScroll.zoomOnScroll)
        mouseClick(findNamed(view, "mouseWheelButton"))
        verify(Runtime.workspaceSettings.mouseWheelZoomsInCharacterGraph)
        verify(view.canvasScroll.zoomOnScroll)
    }
}
