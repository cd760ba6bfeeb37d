import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import QueldaTest
import EditorActionsTest

// The notes tree: revealing a node, what a click makes current in the screenplay, and the
// menus of its rows.
NotebookTestCase {
    id: testCase

    name: "NotesTree"

    property NotesTreeView tree: null

    Component {
        id: treeComponent

        NotesTreeView {
            width: 400
            height: testCase.height
            notebookModel: NotebookModel {
                document: Quelda.document
            }
        }
    }

    function init() {
        openDocumentWithNotes()
        Runtime.workspaceSettings.syncCurrentSceneOnNotebook = true
        tree = createTemporaryObject(treeComponent, testCase)
    }

    function cleanup() {
        waitForPopupsToLeave()
        tree = null
        Runtime.workspaceSettings.syncCurrentSceneOnNotebook = true
        Runtime.mainWindowTab = Runtime.ScreenplayTab
    }

    function model() {
        return tree.notebookModel
    }

    // The row item of the node at index, once the tree shows it.
    function rowItem(index) {
        const id = model().modelIndexData(index).notebookItemId
        let item = null
        tryVerify(() => {
            tree.forceLayout()
            const row = tree.rowAtIndex(index)
            item = row >= 0 ? tree.itemAtCell(0, row) : null
            return item !== null && item.itemData.value.notebookItemId === id
        }, 30000, "the row shows")
        return item
    }

    function test_setCurrentIndexRevealsTheNode() {
        const screenplay = Quelda.document.screenplay
        screenplay.insertBreakElementI(Screenplay.Episode, 0)
        screenplay.insertBreakElementI(Screenplay.Act, 1)
        let index = null
        tryVerify(() => {
            index = model().findModelIndexFor(sceneNote)
            return index.valid && index.parent.parent.parent.valid
        }, 30000, "the scene stands under an episode and an act")
        const ancestors = []
        for (let parent = index.parent; parent.valid; parent = parent.parent)
            ancestors.unshift(parent)
        compare(ancestors.length, 4)
        compare(model().modelIndexData(ancestors[0]).notebookItemTitle, "Screenplay")
        compare(tree.rowAtIndex(index), -1)

        tree.setCurrentIndex(index)
        for (const ancestor of ancestors)
            tryVerify(() => tree.rowAtIndex(ancestor) >= 0 && tree.isExpanded(tree.rowAtIndex(ancestor)), 30000)
        tryCompare(tree.currentData, "notebookItemObject", sceneNote, 30000)
        compare(tree.currentRow, tree.rowAtIndex(index))
        compare(tree.currentNote, sceneNote)
        compare(tree.currentNotes, firstScene.notes)
    }

    // On a screenplay far longer than the tree, a node whose ancestors had to be opened for it
    // ends up in view: a character under a closed "Characters" below an open screenplay, a
    // scene of a closed act far down the screenplay.
    function test_revealedNodeComesIntoView_data() {
        return [
            { tag: "character", node: "character" },
            { tag: "scene of a closed act", node: "scene" }
        ]
    }

    function test_revealedNodeComesIntoView(data) {
        verify(Quelda.document.openOrImport(EditorActions.screenplayPath("the-last-birthday-card.fountain")))
        tryCompare(Quelda.document, "loading", false, 30000)
        const screenplay = Quelda.document.screenplay
        const character = Quelda.document.structure.addCharacter("Scott")
        tree.height = 300
        let target = null
        tryVerify(() => {
            target = model().findModelIndexFor(data.node === "character" ? character.notes
                                                                          : screenplay.elementAt(screenplay.elementCount - 1).scene.notes)
            return target.valid && tree.rows > 0
        }, 30000, "the tree is built")
        compare(tree.rowAtIndex(target), -1)
        if (data.node === "character") {
            // Everything of the screenplay open: "Characters" lies far below.
            const category = model().findModelIndexForCategory(NotebookModel.ScreenplayCategory)
            tree.expandRecursively(tree.rowAtIndex(category), -1)
            tryVerify(() => tree.rows > 40, 30000)
        }
        compare(tree.contentY, 0)

        tree.setCurrentIndex(target)
        tryCompare(tree.currentData, "notebookItemObject", model().modelIndexData(target).notebookItemObject, 30000)
        tryVerify(() => {
            const row = tree.rowAtIndex(target)
            const item = row >= 0 ? tree.itemAtCell(0, row) : null
            return item !== null && item.y >= tree.contentY - 0.5
                   && item.y + item.height <= tree.contentY + tree.height + 1
        }, 30000, "the node is in view")
        verify(tree.contentHeight > 2 * tree.height, "the tree is much longer than its view")
        verify(tree.contentY > tree.height, "far down")
    }

    function test_invalidIndexChangesNothing() {
        tree.setCurrentIndex(model().findModelIndexFor(storyNote))
        tryCompare(tree.currentData, "notebookItemObject", storyNote, 30000)
        tree.setCurrentIndex(model().findModelIndexFor(null))
        tree.handleClick(model().findModelIndexFor(null))
        compare(tree.currentData.notebookItemObject, storyNote)
    }

    function test_clickActivatesScene_data() {
        return [
            { tag: "notebook tab, sync on", tab: Runtime.NotebookTab, sync: true, activates: true },
            { tag: "notebook tab, sync off", tab: Runtime.NotebookTab, sync: false, activates: true },
            { tag: "structure tab, sync on", tab: Runtime.StructureTab, sync: true, activates: true },
            { tag: "structure tab, sync off", tab: Runtime.StructureTab, sync: false, activates: false }
        ]
    }

    function test_clickActivatesScene(data) {
        const screenplay = Quelda.document.screenplay
        // The scene stands twice in the screenplay: a click goes to its first place.
        const rebuilt = spyOn(model(), "justReloadedScenes")
        screenplay.addScene(secondScene)
        rebuilt.wait(30000)
        compare(secondScene.screenplayElementIndexList.length, 2)
        const last = screenplay.elementCount - 1
        screenplay.currentElementIndex = last
        Runtime.mainWindowTab = data.tab
        Runtime.workspaceSettings.syncCurrentSceneOnNotebook = data.sync
        const index = model().findModelIndexFor(secondScene.notes)
        verify(index.valid)
        tree.setCurrentIndex(index)
        mouseClick(rowItem(index))
        compare(tree.currentData.notebookItemObject, secondScene.notes)
        compare(screenplay.currentElementIndex, data.activates ? secondScene.screenplayElementIndexList[0] : last)
    }

    function test_impliedFirstActChangesNothing() {
        const screenplay = Quelda.document.screenplay
        screenplay.insertBreakElementI(Screenplay.Act, 2)
        let screenplayNode = null
        tryVerify(() => {
            screenplayNode = model().findModelIndexForCategory(NotebookModel.ScreenplayCategory)
            return screenplayNode.valid && model().modelIndexData(model().index(0, 0, screenplayNode)).notebookItemTitle === "ACT 1"
        }, 30000)
        const impliedAct = model().index(0, 0, screenplayNode)
        screenplay.currentElementIndex = 4
        tree.setCurrentIndex(impliedAct)
        const item = rowItem(impliedAct)
        const icon = findChild(item, child => child.source !== undefined && String(child.source).indexOf("act.png") >= 0)
        verify(icon)
        compare(icon.opacity, 0.5)
        mouseClick(item)
        mouseDoubleClickSequence(item)
        compare(screenplay.currentElementIndex, 4)
        compare(tree.currentData.notebookItemTitle, "ACT 1")
    }

    function test_rightClickMenus_data() {
        return [
            { tag: "note", node: "note", menu: true },
            { tag: "scene", node: "scene", menu: false }
        ]
    }

    function test_rightClickMenus(data) {
        const object = data.node === "note" ? storyNote : firstScene.notes
        const requests = spyOn(tree, "deleteNoteRequest")
        tree.setCurrentIndex(model().findModelIndexFor(Quelda.document.structure.notes))
        const index = model().findModelIndexFor(object)
        tree.setCurrentIndex(index)
        tree.setCurrentIndex(model().findModelIndexFor(Quelda.document.structure.notes))
        mouseClick(rowItem(index), 40, 10, Qt.RightButton)
        compare(tree.currentData.notebookItemObject, object)
        if (!data.menu) {
            wait(0)
            verify(!overlayShows("Delete Note"))
            return
        }
        tryVerify(() => overlayShows("Delete Note"), 30000, "the note's menu shows")
        const entry = findChild(testCase.Overlay.overlay, child => child.text === "Delete Note" && child.triggered !== undefined)
        tryVerify(() => entry.enabled, 30000)
        mouseClick(entry)
        compare(requests.count, 1)
        compare(requests.signalArguments[0][0], storyNote)
    }
}
