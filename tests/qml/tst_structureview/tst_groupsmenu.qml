import QtQuick
import QtTest
import Quelda.App
import EditorActionsTest

// The story-beat menu on three scenes of a real screenplay: its marks, one undo step per
// click, and the rows it fades or bolds when the scenes lie in acts the beats know.
TestCase {
    id: testCase

    name: "StructureGroupsMenu"
    when: windowShown
    visible: true
    width: 900
    height: 700

    property UndoStack undoStack: null
    property SceneGroup sceneGroup: null
    property StructureGroupsMenu menu: null
    property string groupsData: ""

    function initTestCase() {
        ActionHub.init(testCase)
        testCase.Window.window.AppWindow.closeButtonVisible = true
    }

    function init() {
        EditorActions.setDocumentReadOnly(false)
        verify(Quelda.document.openOrImport(EditorActions.screenplayPath("the-last-birthday-card.fountain")))
        tryCompare(Quelda.document, "loading", false, 30000)
        testCase.groupsData = Quelda.document.structure.groupsData
        testCase.undoStack = createTemporaryObject(undoStackComponent, testCase)
    }

    function cleanup() {
        if (testCase.menu)
            testCase.menu.close()
        for (let i = Runtime.dialogs.objectCount - 1; i >= 0; --i)
            Runtime.dialogs.objectAt(i).close()
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
        EditorActions.setDocumentReadOnly(false)
        Quelda.document.structure.groupsData = testCase.groupsData
    }

    // The first three scenes of the screenplay that share an act, as a group shown in an
    // open menu.
    function openMenu(groupsData) {
        const structure = Quelda.document.structure
        structure.groupsData = groupsData
        const group = createTemporaryObject(sceneGroupComponent, testCase)
        for (const scene of threeScenesOfOneAct()) {
            scene.undoRedoEnabled = true
            group.addScene(scene)
        }
        tryCompare(group, "count", structure.groupsModel.length, 30000)
        const menu = createTemporaryObject(menuComponent, testCase, { sceneGroup: group })
        menu.popup(10, 10)
        tryCompare(menu, "opened", true, 30000)
        testCase.sceneGroup = group
        testCase.menu = menu
        return menu
    }

    function threeScenesOfOneAct() {
        const screenplay = Quelda.document.screenplay
        for (let i = 0; i + 2 < screenplay.elementCount; i++) {
            const scenes = [0, 1, 2].map(k => screenplay.elementAt(i + k).scene)
            if (scenes.every(s => s && s.act !== "" && s.act === scenes[0].act))
                return scenes
        }
        fail("no three scenes in one act")
    }

    function rowItem(row) {
        let item = null
        tryVerify(() => (item = findChild(testCase.menu.contentItem, "groupRow" + row)) !== null, 30000)
        return item
    }

    function test_marksFollowHowManyScenesCarryTheBeat_data() {
        return [
            { tag: "none", tagged: 0, opacity: 0 },
            { tag: "some", tagged: 2, opacity: 0.25 },
            { tag: "all", tagged: 3, opacity: 1 }
        ]
    }

    function test_marksFollowHowManyScenesCarryTheBeat(data) {
        openMenu("[Beats]\nOpening\nMidpoint\n")
        for (let i = 0; i < data.tagged; i++)
            testCase.sceneGroup.sceneAt(i).addToGroup(testCase.sceneGroup.at(1).name)
        const mark = findChild(rowItem(1), "checkMark")
        tryCompare(mark, "opacity", data.opacity, 30000)
    }

    function test_oneClickIsOneUndoStepForAllScenes() {
        const menu = openMenu("[Beats]\nOpening\nMidpoint\n")
        const group = testCase.sceneGroup
        const beat = group.at(1).name
        group.sceneAt(0).addToGroup(beat)
        group.sceneAt(1).addToGroup(beat)
        const mark = findChild(rowItem(1), "checkMark")
        tryCompare(mark, "opacity", 0.25, 30000)
        const scenes = [0, 1, 2].map(i => group.sceneAt(i))
        const undoBase = testCase.undoStack.undoText
        toggledSpy.target = menu
        toggledSpy.clear()

        mouseClick(rowItem(1))
        compare(toggledSpy.count, 1)
        compare(toggledSpy.signalArguments[0][0], 1)
        compare(toggledSpy.signalArguments[0][1], beat)
        verify(scenes.every(s => s.isInGroup(beat)))
        tryCompare(mark, "opacity", 1, 30000)
        verify(menu.opened, "the menu stays open for the next beat")
        compare(testCase.undoStack.undoText, "Tag Story Beat")

        testCase.undoStack.undo()
        compare(scenes.map(s => s.isInGroup(beat)), [true, true, false])
        compare(testCase.undoStack.undoText, undoBase)

        tryCompare(mark, "opacity", 0.25, 30000)
        mouseClick(rowItem(1))
        tryCompare(mark, "opacity", 1, 30000)
        mouseClick(rowItem(1))
        verify(scenes.every(s => !s.isInGroup(beat)))
        tryCompare(mark, "opacity", 0, 30000)
    }

    function test_readOnlyDocumentTakesNoClick() {
        EditorActions.setDocumentReadOnly(true)
        const menu = openMenu("[Beats]\nOpening\nMidpoint\n")
        const undoBase = testCase.undoStack.undoText
        mouseClick(rowItem(1))
        verify(!testCase.sceneGroup.sceneAt(0).isInGroup(testCase.sceneGroup.at(1).name))
        compare(testCase.undoStack.undoText, undoBase)
    }

    // Act is replaced by the scenes' act; "ACT 99" is known to no scene.
    function test_rowsOfOtherActsFade_data() {
        return [
            { tag: "scenes in no known act", known: false,
              rows: [{ opacity: 1, bold: true, indent: 0 }, { opacity: 1, bold: false, indent: 0 },
                     { opacity: 1, bold: false, indent: 0 }, { opacity: 1, bold: true, indent: 20 }] }
        ]
    }

    function test_rowsOfOtherActsFade(data) {
        const act = data.known ? threeScenesOfOneAct()[0].act.toUpperCase() : "ACT 98"
        openMenu("[Beats]\nOpening\n<" + act + ">In The Act\n<ACT 99>Elsewhere\n- Aside\n")
        tryCompare(testCase.menu, "filtered", data.known, 30000)
        for (let i = 0; i < data.rows.length; i++) {
            const row = rowItem(i)
            const label = findChild(row, "groupLabel")
            compare(row.opacity, data.rows[i].opacity, "row " + i)
            compare(label.font.bold, data.rows[i].bold, "row " + i)
            compare(label.leftPadding, data.rows[i].indent, "row " + i)
        }
    }

    function test_headingShowsTheStackNote_data() {
        return [
            { tag: "no title, no stack", title: "", stacked: false, text: "" },
            { tag: "title only", title: "Tag the scene", stacked: false, text: "Tag the scene" },
            { tag: "stack only", title: "", stacked: true, text: "<font size=\"-2\"><i>All scenes in the selected stack(s) are going to be tagged.</i></font>" },
            { tag: "title and stack", title: "Tag", stacked: true, text: "Tag<br/><font size=\"-2\"><i>All scenes in the selected stack(s) are going to be tagged.</i></font>" }
        ]
    }

    function test_headingShowsTheStackNote(data) {
        const menu = openMenu("[Beats]\nOpening\n")
        menu.innerTitle = data.title
        if (data.stacked) {
            const structure = Quelda.document.structure
            const scene = testCase.sceneGroup.sceneAt(0)
            structure.elementAt(structure.indexOfScene(scene)).stackId = SMath.createUniqueId()
        }
        tryCompare(testCase.sceneGroup, "hasSceneStackIds", data.stacked, 30000)
        const heading = findChild(menu.contentItem, "groupsHeading")
        compare(heading.text, data.text)
        compare(heading.visible, data.text !== "")
    }

    function test_emptySceneSetDisablesTheListButNotCustomise() {
        const menu = openMenu("[Beats]\nOpening\n")
        testCase.sceneGroup.clearScenes()
        const frame = findChild(menu.contentItem, "groupsFrame")
        tryCompare(frame, "enabled", false, 30000)
        compare(frame.opacity, 0.5)
        mouseClick(findChild(menu.contentItem, "customiseButton"))
        tryCompare(Runtime.dialogs, "objectCount", 1, 30000)
    }

    SignalSpy {
        id: toggledSpy

        signalName: "toggled"
    }

    Component {
        id: undoStackComponent

        UndoStack {
            isActive: true
        }
    }

    Component {
        id: sceneGroupComponent

        SceneGroup {
            structure: Quelda.document.structure
        }
    }

    Component {
        id: menuComponent

        StructureGroupsMenu { }
    }
}
