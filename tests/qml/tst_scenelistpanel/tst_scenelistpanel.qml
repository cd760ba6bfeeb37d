import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import EditorActionsTest
import "../tst_helpers/finding.js" as Find

// The scene list beside the editor on a real screenplay given episodes, acts, an interval, an
// omitted scene and a stack: what the rows say, how clicks select, drops that move the
// selection, the commands and the element menus.
TestCase {
    id: testCase

    name: "SceneListPanel"
    when: windowShown
    visible: true
    width: 500
    height: 800

    property var list: null
    property Screenplay screenplay: null

    Component {
        id: listComponent

        SceneListPanel {
            width: 400
            height: 700
            readOnly: false
            tracksVisible: false
            screenplayAdapter: Runtime.screenplayAdapter
        }
    }

    Component {
        id: undoStackComponent

        UndoStack { }
    }

    // A drag of rows within the window, as the rows' own drags carry their scene ids.
    Component {
        id: draggerComponent

        Item {
            width: 1
            height: 1
            Drag.keys: ["sceneListView/sceneID"]
        }
    }

    SignalSpy {
        id: collapseSpy

        signalName: "collapseSidePanelRequest"
    }

    function initTestCase() {
        // The test window plays the main window, in which the report dialogs open.
        testCase.Window.window.AppWindow.closeButtonVisible = true
    }

    function init() {
        EditorActions.setDocumentReadOnly(false)
        verify(Quelda.document.openOrImport(EditorActions.screenplayPath("the-last-birthday-card.fountain")))
        tryCompare(Runtime.screenplayAdapter, "screenplay", Quelda.document.screenplay, 30000)
        screenplay = Quelda.document.screenplay
        // The screenplay opens with an act. Episode 1: that act, scenes 2..4; episode 2: an
        // act of one scene, an act, an interval and the rest.
        screenplay.insertBreakElementI(Screenplay.Episode, 0)
        screenplay.insertBreakElementI(Screenplay.Episode, 5)
        screenplay.insertBreakElementI(Screenplay.Act, 6)
        screenplay.insertBreakElementI(Screenplay.Act, 8)
        screenplay.insertBreakElementI(Screenplay.Interval, 9)
        screenplay.clearSelection()
        screenplay.currentElementIndex = -1
        Runtime.sceneListPanelSettings.sceneTextMode = "HEADING"
        Runtime.sceneListPanelSettings.displaySceneLength = "TIME"
        Runtime.sceneListPanelSettings.showTooltip = true
    }

    function cleanup() {
        if (list)
            list.destroy()
        list = null
        Runtime.paginator.resume()
        closeDialogs()
        EditorActions.setDocumentReadOnly(false)
    }

    function closeDialogs() {
        while (Runtime.dialogs.objectCount > 0) {
            const dialog = Runtime.dialogs.objectAt(0)
            dialog.close()
            tryVerify(() => Runtime.dialogs.objectCount === 0 || Runtime.dialogs.objectAt(0) !== dialog, 30000)
        }
        // A closing dialog still covers the window until it has gone from the overlay.
        const overlay = testCase.Overlay.overlay
        tryVerify(() => Array.from(overlay.children).every(item => !item.visible), 30000)
    }

    function cleanupTestCase() {
        Quelda.document.reset()
    }

    function makeList() {
        list = createTemporaryObject(listComponent, testCase)
        verify(list)
        collapseSpy.target = list
        collapseSpy.clear()
        tryVerify(() => list.count === screenplay.elementCount && list.contentHeight > 0, 30000)
        return list
    }

    function row(index) {
        list.positionViewAtIndex(index, ListView.Contain)
        wait(0)
        const item = list.itemAtIndex(index)
        verify(item, "row " + index)
        return item
    }

    function sceneRow(from) {
        let i = from
        while (screenplay.elementAt(i).elementType !== ScreenplayElement.SceneElementType)
            ++i
        return i
    }

    function selectedRows() {
        const rows = []
        for (let i = 0; i < screenplay.elementCount; ++i) {
            if (screenplay.elementAt(i).selected)
                rows.push(i)
        }
        return rows
    }

    function test_rowText_data() {
        return [
            { tag: "heading", mode: "HEADING", at: 3,
              expected: e => e.resolvedSceneNumber + ". " + e.scene.heading.displayText },
            { tag: "omitted with heading", mode: "HEADING", at: 3, omit: true,
              expected: e => e.resolvedSceneNumber + ". [OMITTED] <font color=\"gray\">" + e.scene.heading.text + "</font>" },
            { tag: "omitted without heading", mode: "HEADING", at: 3, omit: true, noHeading: true,
              expected: e => "[OMITTED]" },
            { tag: "no heading", mode: "HEADING", at: 3, noHeading: true,
              expected: e => "NO SCENE HEADING" },
            { tag: "summary", mode: "SUMMARY", at: 3, summary: "Ann waits < an hour & leaves",
              expected: e => e.resolvedSceneNumber + ". Ann waits &lt; an hour &amp; leaves" },
            { tag: "summary omitted without heading", mode: "SUMMARY", at: 3, omit: true, noHeading: true,
              summary: "Gone", expected: e => "[OMITTED]Gone" },
            { tag: "act of the second episode", mode: "HEADING", at: 6, expected: e => "Ep 2: ACT 1" },
            { tag: "episode", mode: "HEADING", at: 5, expected: e => e.breakTitle },
            { tag: "subtitle", mode: "HEADING", at: 0, subtitle: "Rise & <Fall>",
              expected: e => e.breakTitle + ": Rise &amp; &lt;Fall&gt;" }
        ]
    }

    function test_rowText(data) {
        Runtime.sceneListPanelSettings.sceneTextMode = data.mode
        const element = screenplay.elementAt(data.at)
        if (data.omit)
            element.omitted = true
        if (data.noHeading)
            element.scene.heading.enabled = false
        if (data.summary) {
            element.scene.title = ""
            element.scene.synopsis = data.summary
        }
        if (data.subtitle)
            element.breakSubtitle = data.subtitle
        makeList()
        tryCompare(row(data.at), "text", data.expected(element), 30000)
    }

    function test_toolTip_data() {
        return [
            { tag: "interval", at: 9, mode: "TIME", expected: "Interval Break" },
            { tag: "one scene in the break", at: 6, mode: "NO", contains: ["<li>Has 1 scene</li>", "<li><b>Starts</b> "], lacks: ["Duration", "Length"] },
            { tag: "time shows the length", at: 3, mode: "TIME", contains: ["<li><b>Starts</b> ", "<li><b>Length</b> "], lacks: ["Duration"] },
            { tag: "page shows the duration", at: 3, mode: "PAGE", contains: ["<li><b>Starts</b> ", "<li><b>Duration</b> "], lacks: ["Length"] },
            { tag: "eighths show the start", at: 3, mode: "PAGE_1_8", contains: ["<li><b>Starts</b> "], lacks: ["Duration", "Length"] }
        ]
    }

    function test_toolTip(data) {
        Runtime.sceneListPanelSettings.displaySceneLength = data.mode
        makeList()
        const tip = row(data.at).tooltipText()
        if (data.expected) {
            compare(tip, data.expected)
            return
        }
        verify(tip.startsWith("&nbsp;<ul>"), tip)
        for (const part of data.contains)
            verify(tip.indexOf(part) >= 0, part + " in " + tip)
        for (const part of data.lacks)
            verify(tip.indexOf(part) < 0, part + " in " + tip)
    }

    function test_lengthLabel_data() {
        return [
            { tag: "time", mode: "TIME", pattern: /^(\d+[smh]|\d+:\d\d[mh]|\d+:\d\d:\d\d)$/ },
            { tag: "page", mode: "PAGE", pattern: /^\d+\.\d\d$/ },
            { tag: "eighths", mode: "PAGE_1_8", pattern: /\/8$/ },
            { tag: "none", mode: "NO", pattern: /^$/ }
        ]
    }

    function test_lengthLabel(data) {
        Runtime.sceneListPanelSettings.displaySceneLength = data.mode
        makeList()
        const item = row(3)
        if (data.mode === "NO") {
            wait(50)
            compare(item.sceneLength, "")
            return
        }
        tryVerify(() => item.sceneLength !== "", 30000)
        verify(data.pattern.test(item.sceneLength), item.sceneLength)
    }

    // A shown list follows the choice of length and the paginator's pauses.
    function test_lengthLabelFollowsSettings() {
        makeList()
        const item = row(3)
        tryVerify(() => /^\d/.test(item.sceneLength) && !item.sceneLength.endsWith("/8"), 30000)
        Runtime.sceneListPanelSettings.displaySceneLength = "PAGE_1_8"
        tryVerify(() => item.sceneLength.endsWith("/8"), 30000)
        Runtime.paginator.pause()
        compare(item.sceneLength, "")
        Runtime.paginator.resume()
        tryVerify(() => item.sceneLength.endsWith("/8"), 30000)
        Runtime.sceneListPanelSettings.displaySceneLength = "NO"
        compare(item.sceneLength, "")
    }

    // Current rows and breaks read bold; breaks and headings in capitals.
    function test_labelFont_data() {
        return [
            { tag: "heading", mode: "HEADING", at: 3, current: false, bold: false, caps: Font.AllUppercase },
            { tag: "current heading", mode: "HEADING", at: 3, current: true, bold: true, caps: Font.AllUppercase },
            { tag: "summary", mode: "SUMMARY", at: 3, current: false, bold: false, caps: Font.MixedCase },
            { tag: "break", mode: "SUMMARY", at: 0, current: false, bold: true, caps: Font.AllUppercase }
        ]
    }

    function test_labelFont(data) {
        Runtime.sceneListPanelSettings.sceneTextMode = data.mode
        makeList()
        if (data.current)
            Runtime.screenplayAdapter.currentIndex = data.at
        const label = Find.child(row(data.at), "label")
        compare(label.font.bold, data.bold)
        compare(label.font.capitalization, data.caps)
        compare(label.font.family, Runtime.sceneEditorFontMetrics.font.family)
        compare(label.font.pointSize, Runtime.idealFontMetrics.font.pointSize)
    }

    // The warning shows above the threshold (150 by default), never on an omitted scene.
    function test_longSceneWarning_data() {
        return [
            { tag: "150 words", words: 150, warned: false },
            { tag: "151 words", words: 151, warned: true },
            { tag: "151 words, omitted", words: 151, omitted: true, warned: false }
        ]
    }

    function test_longSceneWarning(data) {
        const threshold = Runtime.screenplayEditorSettings.longSceneWordTreshold
        const enabled = Runtime.screenplayEditorSettings.longSceneWarningEnabled
        Runtime.screenplayEditorSettings.longSceneWordTreshold = 150
        Runtime.screenplayEditorSettings.longSceneWarningEnabled = true
        const element = screenplay.elementAt(3)
        const scene = element.scene
        scene.heading.enabled = false
        scene.clearElements()
        scene.appendElement(Array.from({ length: data.words }, (_, i) => "word" + i).join(" "))
        tryCompare(scene, "wordCount", data.words, 30000)
        element.omitted = data.omitted === true
        makeList()
        compare(row(3).longSceneWarningVisible, data.warned)
        verify(!row(1).longSceneWarningVisible)
        Runtime.screenplayEditorSettings.longSceneWordTreshold = threshold
        Runtime.screenplayEditorSettings.longSceneWarningEnabled = enabled
    }

    // The warning and the page breaks show on few rows and are made when needed: each takes
    // its place around the label and gives it back when it goes.
    function test_rarePartsComeAndGo() {
        const threshold = Runtime.screenplayEditorSettings.longSceneWordTreshold
        const enabled = Runtime.screenplayEditorSettings.longSceneWarningEnabled
        Runtime.screenplayEditorSettings.longSceneWarningEnabled = true
        Runtime.screenplayEditorSettings.longSceneWordTreshold = 100000
        makeList()
        const element = screenplay.elementAt(3)
        const item = row(3)
        const label = Find.child(item, "label")
        tryVerify(() => label.width > 0, 30000)
        const labelY = () => label.mapToItem(item, 0, 0).y
        const plain = { x: label.x, y: labelY(), height: item.height }

        Runtime.screenplayEditorSettings.longSceneWordTreshold = 1
        tryVerify(() => label.x > plain.x, 30000)
        element.pageBreakBefore = true
        tryVerify(() => labelY() > plain.y, 30000)
        const below = labelY()
        const withBreakBefore = item.height
        // The break after goes under the label.
        element.pageBreakAfter = true
        tryVerify(() => item.height > withBreakBefore, 30000)
        compare(labelY(), below)

        Runtime.screenplayEditorSettings.longSceneWordTreshold = 100000
        element.pageBreakBefore = false
        element.pageBreakAfter = false
        tryCompare(item, "height", plain.height, 30000)
        tryCompare(label, "x", plain.x, 30000)
        compare(labelY(), plain.y)
        Runtime.screenplayEditorSettings.longSceneWordTreshold = threshold
        Runtime.screenplayEditorSettings.longSceneWarningEnabled = enabled
    }

    function test_typeIconClickSelectsTheRow() {
        makeList()
        const scene = screenplay.elementAt(3).scene
        const type = scene.type
        scene.type = Scene.Action
        const item = row(3)
        tryVerify(() => Find.child(item, "typeIcon") !== null, 30000)
        const icon = Find.child(item, "typeIcon")
        const centre = icon.mapToItem(item, icon.width / 2, icon.height / 2)
        mouseClick(item, centre.x, centre.y)
        compare(selectedRows(), [3])
        compare(Runtime.screenplayAdapter.currentIndex, 3)
        // The row's other parts still follow it once the icon is there.
        tryVerify(() => Find.child(item, "selectionBar") !== null, 30000)
        scene.type = type
        tryVerify(() => Find.child(item, "typeIcon") === null, 30000)
    }

    function test_summaryLinesClamped_data() {
        return [
            { tag: "none asked", lines: 0, expected: 1 },
            { tag: "three", lines: 3, expected: 3 },
            { tag: "too many", lines: 9, expected: 5 }
        ]
    }

    function test_summaryLinesClamped(data) {
        Runtime.sceneListPanelSettings.sceneTextMode = "SUMMARY"
        const before = Runtime.screenplayEditorSettings.slpSynopsisLineCount
        Runtime.screenplayEditorSettings.slpSynopsisLineCount = data.lines
        makeList()
        compare(row(2).labelLineCount, data.expected)
        Runtime.screenplayEditorSettings.slpSynopsisLineCount = before
    }

    function test_clicksSelect() {
        makeList()
        // Shift without a current row takes the clicked scene alone.
        mouseClick(row(3), 20, 10, Qt.LeftButton, Qt.ShiftModifier)
        compare(selectedRows(), [3])
        compare(Runtime.screenplayAdapter.currentIndex, 3)

        mouseClick(row(2), 20, 10)
        compare(selectedRows(), [2])
        mouseClick(row(4), 20, 10, Qt.LeftButton, Qt.ControlModifier)
        compare(selectedRows(), [2, 4])
        // Rows outside a multi-selection fade.
        compare(row(3).opacity, 0.85)
        compare(row(2).opacity, 1)

        // A range over the breaks takes only its scenes and keeps the earlier selection.
        const last = sceneRow(10)
        mouseClick(row(last), 20, 10, Qt.LeftButton, Qt.ShiftModifier)
        const expected = [2]
        for (let i = 4; i <= last; ++i) {
            if (screenplay.elementAt(i).elementType === ScreenplayElement.SceneElementType)
                expected.push(i)
        }
        compare(selectedRows(), expected)
        compare(Runtime.screenplayAdapter.currentIndex, last)

        // A right click on a selected row makes it current and leaves the selection.
        mouseClick(row(4), 20, 10, Qt.RightButton)
        compare(Runtime.screenplayAdapter.currentIndex, 4)
        compare(selectedRows(), expected)
        menuNamed("sceneMenu").close()

        // A double click leaves one selected and asks to collapse.
        mouseDoubleClickSequence(row(4), 20, 10)
        compare(selectedRows(), [4])
        compare(Runtime.screenplayAdapter.currentIndex, 4)
        compare(collapseSpy.count, 1)
        compare(row(3).opacity, 1)
    }

    // A row is made ready for dragging at its first press: it carries its scene's id and moves.
    function test_pressPreparesTheDrag() {
        makeList()
        const item = row(3)
        mousePress(item, 20, 10)
        compare(item.Drag.supportedActions, Qt.MoveAction)
        compare(item.Drag.dragType, Drag.Automatic)
        compare(item.Drag.source, screenplay.elementAt(3))
        compare(item.Drag.mimeData["sceneListView/sceneID"], screenplay.elementAt(3).sceneID)
        verify(!item.Drag.active)
        mouseRelease(item, 20, 10)
    }

    function test_dropMovesTheSelection_data() {
        return [
            { tag: "on a row", target: 2 },
            { tag: "on the footer", target: -1 }
        ]
    }

    function test_dropMovesTheSelection(data) {
        const undoStack = createTemporaryObject(undoStackComponent, testCase, { isActive: true })
        makeList()
        const moved = [screenplay.elementAt(3), screenplay.elementAt(10)]
        const before = []
        for (let i = 0; i < screenplay.elementCount; ++i)
            before.push(screenplay.elementAt(i))
        mouseClick(row(3), 20, 10)
        mouseClick(row(10), 20, 10, Qt.LeftButton, Qt.ControlModifier)
        testCase.forceActiveFocus()
        verify(!list.activeFocus)

        if (data.target >= 0)
            row(data.target).dropRequest(null)
        else
            list.footerItem.dropRequest(null)
        tryVerify(() => list.activeFocus, 30000)

        const at = data.target >= 0 ? data.target : screenplay.elementCount - 2
        compare(screenplay.elementAt(at), moved[0])
        compare(screenplay.elementAt(at + 1), moved[1])
        compare(selectedRows(), [at, at + 1])

        verify(undoStack.canUndo)
        undoStack.undo()
        for (let i = 0; i < before.length; ++i)
            compare(screenplay.elementAt(i), before[i], "row " + i)
    }

    // The list finds the row under a drag: the drop line shows on the row that takes the drop,
    // never on a selected row, which is moved, and a drop there moves the selection before it.
    function test_dragOverRows() {
        const undoStack = createTemporaryObject(undoStackComponent, testCase, { isActive: true })
        makeList()
        const moved = screenplay.elementAt(3)
        mouseClick(row(3), 20, 10)
        testCase.forceActiveFocus()
        const target = row(2)
        const selected = row(3)
        const dragger = createTemporaryObject(draggerComponent, testCase)
        const dragTo = item => {
            const point = item.mapToItem(testCase, 20, item.height / 2)
            dragger.x = point.x
            dragger.y = point.y
        }
        const hovered = item => item.dropHovered && Find.child(item, "dropLine") !== null

        dragTo(selected)
        dragger.Drag.active = true
        dragTo(target)
        tryVerify(() => hovered(target), 30000)
        verify(!hovered(selected))
        verify(list.activeFocus)
        dragTo(selected)
        tryVerify(() => !target.dropHovered, 30000)
        verify(!hovered(selected))
        tryVerify(() => Find.child(target, "dropLine") === null, 30000)

        dragTo(target)
        tryVerify(() => hovered(target), 30000)
        dragger.Drag.drop()
        tryVerify(() => screenplay.elementAt(2) === moved, 30000)
        compare(selectedRows(), [2])
        verify(!target.dropHovered)
    }

    // The label's tip shows while the mouse is over the label, with the row's details.
    function test_labelHoverShowsTip() {
        makeList()
        const item = row(3)
        const label = Find.child(item, "label")
        tryVerify(() => label.width > 0, 30000)
        const shown = () => {
            // The details change as pagination goes on.
            const text = item.tooltipText()
            const visit = node => (node.visible && node.text === text) || Array.from(node.children).some(visit)
            return Array.from(testCase.Overlay.overlay.children).some(child => child.visible && visit(child))
        }
        mouseMove(label, 5, 5)
        tryVerify(shown, 30000)
        // The row beside its label has no tip.
        mouseMove(item, 2, item.height / 2)
        tryVerify(() => !shown(), 30000)
        mouseMove(label, 5, 5)
        tryVerify(shown, 30000)
        mouseMove(testCase, testCase.width - 5, testCase.height - 5)
        tryVerify(() => !shown(), 30000)
    }

    function test_commands() {
        makeList()
        const hub = ActionHub.sceneListPanelOptions
        const includeOmit = hub.find("includeOmit")
        const clear = hub.find("clearSelection")
        mouseClick(row(2), 20, 10)
        mouseClick(row(3), 20, 10, Qt.LeftButton, Qt.ControlModifier)
        tryCompare(list.sceneGroup, "sceneCount", 2, 30000)
        compare(includeOmit.text, "Omit")
        verify(clear.enabled)

        includeOmit.trigger()
        verify(screenplay.elementAt(2).omitted && screenplay.elementAt(3).omitted)
        // The screenplay reports its omit status a moment after the change.
        tryCompare(includeOmit, "text", "Include", 30000)
        // A mixed selection reads Include and includes.
        screenplay.elementAt(3).omitted = false
        tryCompare(screenplay, "selectedElementsOmitStatus", Screenplay.PartiallyOmitted, 30000)
        compare(includeOmit.text, "Include")
        includeOmit.trigger()
        verify(!screenplay.elementAt(2).omitted)

        clear.trigger()
        compare(selectedRows(), [])
        verify(!clear.enabled)
        // The group falls back on the active scene.
        tryCompare(list.sceneGroup, "sceneCount", 1, 30000)

        // Read-only: copy only.
        EditorActions.setDocumentReadOnly(true)
        verify(hub.find("copy").enabled)
        for (const name of ["paste", "remove", "keywords", "makeSequence", "breakSequence", "includeOmit"])
            verify(!hub.find(name).enabled, name)
    }

    function test_clearSelectionLeavesTypingAlone() {
        makeList()
        mouseClick(row(2), 20, 10)
        const clear = ActionHub.sceneListPanelOptions.find("clearSelection")
        verify(clear.enabled)
        const field = createTemporaryQmlObject("import QtQuick; TextInput { width: 100; height: 20 }", testCase)
        field.forceActiveFocus()
        verify(!clear.enabled)
        field.readOnly = true
        verify(clear.enabled)
    }

    function test_sceneMenuEnabling_data() {
        return [
            { tag: "one scene", rows: [2], readOnly: false, heading: true, breaks: true, color: true, remove: true, omit: "Omit" },
            { tag: "two scenes", rows: [2, 3], readOnly: false, heading: false, breaks: false, color: true, remove: true, omit: "Omit" },
            { tag: "read-only", rows: [2], readOnly: true, heading: false, breaks: false, color: false, remove: false, omit: "Omit" },
            { tag: "mixed omit", rows: [2, 3], omitFirst: true, readOnly: false, heading: false, breaks: false, color: true, remove: true, omit: "Include" }
        ]
    }

    function menuEntry(menu, text) {
        for (let i = 0; i < menu.count; ++i) {
            const item = menu.itemAt(i)
            const label = item.subMenu ? item.subMenu.title : String(item.text).split("\t")[0]
            if (label === text)
                return item
        }
        return null
    }

    function test_sceneMenuEnabling(data) {
        makeList()
        mouseClick(row(data.rows[0]), 20, 10)
        for (let i = 1; i < data.rows.length; ++i)
            mouseClick(row(data.rows[i]), 20, 10, Qt.LeftButton, Qt.ControlModifier)
        if (data.omitFirst)
            screenplay.elementAt(data.rows[0]).omitted = true
        EditorActions.setDocumentReadOnly(data.readOnly)
        tryCompare(list.sceneGroup, "sceneCount", data.rows.length, 30000)
        mouseClick(row(data.rows[0]), 20, 10, Qt.RightButton)
        const menu = menuNamed("sceneMenu")
        tryVerify(() => menu.opened, 30000)
        // The screenplay reports its omit status a moment after the change.
        tryVerify(() => menuEntry(menu, data.omit) !== null, 30000)
        compare(menuEntry(menu, "Scene Heading").enabled, data.heading)
        compare(menuEntry(menu, "Page Breaks").enabled, data.breaks)
        compare(menuEntry(menu, "Color").enabled, data.color)
        compare(menuEntry(menu, "Mark Scene As").enabled, data.color && data.omit === "Omit")
        compare(menuEntry(menu, "Remove").enabled, data.remove)
        compare(menuEntry(menu, "Tag Groups").enabled, !data.readOnly)
        compare(menuEntry(menu, data.omit).enabled, !data.readOnly)
        compare(menuEntry(menu, "Paste After").enabled, false)
        menu.close()
    }

    // The list makes its element menus at their first use; they are no items.
    function menuNamed(name) {
        const menu = findChild(list, name)
        verify(menu, name)
        return menu
    }

    function reportDialog() {
        tryVerify(() => Runtime.dialogs.objectCount > 0 && Runtime.dialogs.objectAt(0).report, 30000)
        return Runtime.dialogs.objectAt(0).report
    }

    function test_breakMenu() {
        screenplay.addBreakElementI(Screenplay.Episode)
        const third = screenplay.elementCount - 1
        makeList()
        mouseClick(row(third), 20, 10, Qt.RightButton)
        const menu = menuNamed("breakMenu")
        tryVerify(() => menu.opened, 30000)
        compare(menu.element, screenplay.elementAt(third))
        compare(menuEntry(menu, "Remove").enabled, true)
        const reports = menuEntry(menu, "Reports")
        verify(reports.enabled)
        const first = reports.subMenu.itemAt(0)
        verify(first)
        first.triggered()
        compare(JSON.stringify(reportDialog().getConfigurationValue("episodeNumbers")), "[3]")
        menu.close()
        tryCompare(menu, "element", null, 30000)
        closeDialogs()

        tryVerify(() => !menu.visible, 30000)

        // With a selection the break menu keeps its hands off. (A right click on an element
        // outside the selection would make it current and so end the selection.)
        mouseClick(row(2), 20, 10)
        mouseClick(row(1), 20, 10, Qt.LeftButton, Qt.ControlModifier)
        compare(selectedRows(), [1, 2])
        mouseClick(row(1), 20, 10, Qt.RightButton)
        tryVerify(() => menu.opened, 30000)
        compare(selectedRows(), [1, 2])
        compare(menuEntry(menu, "Paste After").enabled, false)
        compare(menuEntry(menu, "Remove").enabled, false)
        compare(menuEntry(menu, "Reports").enabled, false)
        menu.close()
    }

    function test_sceneMenuReportsTakeTheSelection() {
        makeList()
        mouseClick(row(2), 20, 10)
        mouseClick(row(4), 20, 10, Qt.LeftButton, Qt.ControlModifier)
        mouseClick(row(2), 20, 10, Qt.RightButton)
        const menu = menuNamed("sceneMenu")
        tryVerify(() => menu.opened, 30000)
        menuEntry(menu, "Reports").subMenu.itemAt(0).triggered()
        // Scene reports count scenes, not rows: the breaks above have no number.
        const expected = [screenplay.elementAt(2).elementIndex, screenplay.elementAt(4).elementIndex]
        compare(expected, [0, 2])
        compare(JSON.stringify(reportDialog().getConfigurationValue("sceneNumbers")), JSON.stringify(expected))
        menu.close()
    }

    Component {
        id: characterMenuComponent

        ScreenplayEditorCharacterMenu { }
    }

    function test_characterMenu() {
        const menu = createTemporaryObject(characterMenuComponent, testCase, { characterName: "ANN" })
        menu.popup()
        tryVerify(() => menu.opened, 30000)
        const reports = Runtime.characterReports.reports
        compare(menu.itemAt(0).text, reports[0].name)
        menu.itemAt(0).triggered()
        const report = reportDialog()
        compare(report.title, reports[0].name)
        compare(JSON.stringify(report.getConfigurationValue("characterNames")), "[\"ANN\"]")
        menu.close()
        tryCompare(menu, "characterName", "", 30000)
    }

    Component {
        id: optionsMenuComponent

        SceneListPanelMenu { }
    }

    function test_optionsMenuWritesSettings_data() {
        return [
            { tag: "summary", menu: 0, item: 1, key: "sceneTextMode", expected: "SUMMARY" },
            { tag: "heading", menu: 0, item: 0, key: "sceneTextMode", expected: "HEADING" },
            { tag: "tooltip", menu: 0, item: 3, key: "showTooltip", expected: false },
            { tag: "page", menu: 1, item: 1, key: "displaySceneLength", expected: "PAGE" },
            { tag: "eighths", menu: 1, item: 2, key: "displaySceneLength", expected: "PAGE_1_8" },
            { tag: "no length", menu: 1, item: 3, key: "displaySceneLength", expected: "NO" },
            { tag: "time", menu: 1, item: 0, key: "displaySceneLength", expected: "TIME" },
            { tag: "tracks", menu: 2, item: 0, key: "displayTracks", expected: false }
        ]
    }

    function test_optionsMenuWritesSettings(data) {
        Runtime.sceneListPanelSettings.sceneTextMode = "SUMMARY"
        Runtime.sceneListPanelSettings.displaySceneLength = "NO"
        Runtime.sceneListPanelSettings.displayTracks = true
        Runtime.screenplayTracksSettings.displayTracks = true
        const menu = createTemporaryObject(optionsMenuComponent, testCase)
        const item = menu.itemAt(data.menu).subMenu.itemAt(data.item)
        item.clicked()
        compare(Runtime.sceneListPanelSettings[data.key], data.expected)
        verify(String(item.icon.source).indexOf("check") >= 0 || data.expected === false)
        Runtime.sceneListPanelSettings.showTooltip = true
        Runtime.sceneListPanelSettings.displayTracks = true
    }

    function test_lengthChoicesOffWhilePaused() {
        const menu = createTemporaryObject(optionsMenuComponent, testCase)
        const lengths = menu.itemAt(1).subMenu
        Runtime.paginator.pause()
        for (let i = 0; i < 4; ++i)
            verify(!lengths.itemAt(i).enabled)
        Runtime.paginator.resume()
        for (let i = 0; i < 4; ++i)
            verify(lengths.itemAt(i).enabled)
        Runtime.screenplayTracksSettings.displayTracks = false
        verify(!menu.itemAt(2).subMenu.itemAt(0).enabled)
        Runtime.screenplayTracksSettings.displayTracks = true
    }

    Component {
        id: headerComponent

        SceneListPanelHeader {
            width: 400
            leftPadding: 10
            rightPadding: 10
        }
    }

    function test_headerAndFooter() {
        makeList()
        compare(list.footerItem.height, Runtime.sceneEditorFontMetrics.lineSpacing)
        const header = createTemporaryObject(headerComponent, testCase)
        screenplay.title = ""
        compare(header.title, "[#] TITLE PAGE")
        screenplay.title = "  "
        compare(header.title, "  ")
    }

    // A title page may break the title in two; the bar stays one line high, its button with it.
    function test_headerTitleOnOneLine() {
        const header = createTemporaryObject(headerComponent, testCase)
        screenplay.title = "BRICK & STEEL"
        const height = header.height
        const button = Find.child(header, "optionsButton").height
        screenplay.title = "BRICK & STEEL\nFULL RETIRED"
        compare(header.title, "BRICK & STEEL FULL RETIRED")
        compare(header.height, height)
        compare(Find.child(header, "optionsButton").height, button)
        // Written as it is spelt, not as markup.
        screenplay.title = "<b>Bold</b> &amp; more"
        compare(Find.child(header, "title").textFormat, Text.PlainText)
    }

    // The options menu opens under its button: while it is open the button's tip stays away,
    // so that it never stands over the menu's first entry, and comes back after.
    function test_optionsTipStaysOffTheMenu() {
        const header = createTemporaryObject(headerComponent, testCase)
        const button = Find.child(header, "optionsButton")
        const tip = Find.child(header, "optionsTipLoader")
        mouseMove(button, button.width / 2, button.height / 2)
        verify(tip.active, "the tip is on its way")
        mouseClick(button)
        const loader = Find.child(header, "optionsMenuLoader")
        tryVerify(() => loader.item && Find.member(loader.item, "optionsMenu").opened, 30000)
        verify(!tip.active)
        Find.member(loader.item, "optionsMenu").close()
        tryVerify(() => tip.active, 30000)
    }

    Component {
        id: sidePanelComponent

        ScreenplayEditorSidePanel {
            height: 700
            readOnly: false
            screenplayAdapter: Runtime.screenplayAdapter
        }
    }

    SignalSpy {
        id: titlePageSpy

        signalName: "positionScreenplayEditorAtTitlePage"
    }

    // The summary of a selection of two or more scenes, with the panel as tall as the window:
    // the header's title and options button still take their clicks.
    function test_selectionSummaryLeavesTheHeaderFree() {
        const panel = createTemporaryObject(sidePanelComponent, testCase, { height: testCase.height })
        titlePageSpy.target = panel
        titlePageSpy.clear()
        panel.expanded = true
        tryVerify(() => panel.sceneListRow !== null, 30000)
        const group = panel.sceneListRow.sceneList.sceneGroup
        const first = sceneRow(0)
        const selectTwo = () => {
            screenplay.elementAt(first).selected = true
            screenplay.elementAt(sceneRow(first + 1)).selected = true
            tryVerify(() => group.sceneCount === 2 && !group.evaluatingLengths, 30000)
            wait(0)
        }
        selectTwo()
        const header = Find.child(panel, "titlePageHeader")
        mouseClick(Find.child(header, "title"))
        compare(titlePageSpy.count, 1)

        // The click cleared the selection; select again, see where the summary stands and
        // try the options button.
        selectTwo()
        const summary = Find.child(panel, "selectionSummary")
        verify(summary.visible && summary.height > 0)
        verify(Find.child(summary, "selectionSummaryText").text.indexOf("2 scene(s)") >= 0)
        const top = summary.mapToItem(panel, 0, 0).y
        verify(top >= header.mapToItem(panel, 0, header.height).y, "summary at " + top)
        verify(top + summary.height <= panel.height)
        mouseClick(Find.child(header, "optionsButton"))
        const loader = Find.child(header, "optionsMenuLoader")
        tryVerify(() => loader.item && Find.member(loader.item, "optionsMenu").opened, 30000)
        Find.member(loader.item, "optionsMenu").close()
    }

    // The summary of a selection stands under the list. With the list scrolled to its end,
    // the last rows stay in view above it while a Ctrl+click adds one after another to the
    // selection, which is gathered anew after each.
    function test_selectionSummaryLeavesTheLastRowsReachable() {
        const panel = createTemporaryObject(sidePanelComponent, testCase, { height: testCase.height })
        panel.expanded = true
        tryVerify(() => panel.sceneListRow !== null, 30000)
        const sceneList = panel.sceneListRow.sceneList
        const group = sceneList.sceneGroup
        tryVerify(() => sceneList.count === screenplay.elementCount && sceneList.contentHeight > sceneList.height, 30000)
        const first = sceneRow(0)
        screenplay.elementAt(first).selected = true
        screenplay.elementAt(sceneRow(first + 1)).selected = true
        tryVerify(() => group.sceneCount === 2 && !group.evaluatingLengths, 30000)
        const summary = Find.child(panel, "selectionSummary")
        tryVerify(() => summary.visible && summary.height > 0, 30000)
        sceneList.positionViewAtEnd()
        tryVerify(() => sceneList.atYEnd, 30000, "the list shows its end")
        const last = screenplay.elementCount - 1
        compare(screenplay.elementAt(last).elementType, ScreenplayElement.SceneElementType)
        let count = 2
        for (const index of [last, last - 1]) {
            let row = null
            tryVerify(() => (row = sceneList.itemAtIndex(index)) !== null, 30000)
            const bottom = row.mapToItem(panel, 0, row.height).y
            const top = summary.mapToItem(panel, 0, 0).y
            verify(bottom <= top + 0.5, "row " + index + " ends at " + bottom + ", under the summary at " + top)
            mouseClick(row, row.width / 2, row.height / 2, Qt.LeftButton, Qt.ControlModifier)
            ++count
            tryVerify(() => screenplay.elementAt(index).selected && group.sceneCount === count && !group.evaluatingLengths,
                      30000, "row " + index + " joins the selection")
            wait(0)
        }
        // Off the rows, whose tips would otherwise outlive the test on a slow machine.
        mouseMove(summary, summary.width / 2, summary.height / 2)
        tryVerify(() => Array.from(testCase.Overlay.overlay.children).every(item => !item.visible), 30000,
                  "no row tip stays")
    }

    // Summaries make the rows taller once they are laid out: the list keeps every row, which
    // the lanes need, also on a screenplay far longer than the list.
    function test_summaryModeKeepsTheLanes() {
        Runtime.sceneListPanelSettings.displayTracks = true
        Runtime.screenplayTracksSettings.displayTracks = true
        Runtime.screenplayTracksSettings.displayKeywordsTracks = true
        for (let i = 0; i < 150; ++i)
            Quelda.document.createNewScene(false)
        for (let i = 0; i < screenplay.elementCount; ++i) {
            const scene = screenplay.elementAt(i).scene
            if (!scene)
                continue
            scene.synopsis = "A summary long enough to take the two lines that the list gives each summary."
            if (i >= 20 && i < 40)
                scene.tags = ["chase"]
        }
        verify(screenplay.elementCount > 150)
        const panel = createTemporaryObject(sidePanelComponent, testCase)
        panel.expanded = true
        tryVerify(() => panel.sceneListRow !== null, 30000)
        const listRow = panel.sceneListRow
        tryVerify(() => listRow.tracksView.enabled && listRow.tracksView.trackCount > 0, 30000)
        const headingHeight = listRow.sceneList.contentHeight

        Runtime.sceneListPanelSettings.sceneTextMode = "SUMMARY"
        tryVerify(() => listRow.sceneList.contentHeight > headingHeight * 1.3, 30000)
        // Room for every row, also those that grew; then the writer reads on to the end.
        tryVerify(() => listRow.sceneList.cacheBuffer >= listRow.sceneList.contentHeight, 30000)
        listRow.sceneList.positionViewAtEnd()
        tryVerify(() => listRow.sceneList.delegateCount >= screenplay.elementCount - 1
                  && listRow.tracksView.enabled && listRow.tracksView.trackCount > 0, 30000)
        // The list row was not rebuilt for it.
        compare(panel.sceneListRow, listRow)
    }

    function test_sidePanel() {
        Runtime.sceneListPanelSettings.displayTracks = true
        Runtime.screenplayTracksSettings.displayTracks = true
        const panel = createTemporaryObject(sidePanelComponent, testCase)
        titlePageSpy.target = panel
        titlePageSpy.clear()
        compare(panel.width, 25)
        panel.expanded = true
        tryVerify(() => panel.sceneListRow !== null, 30000)
        const listRow = panel.sceneListRow
        // The tracks wait for every row to exist.
        tryVerify(() => listRow.tracksView.enabled, 30000)
        verify(listRow.sceneList.delegateCount >= screenplay.elementCount - 1)

        // The title page clears the selection, then the current element, then tells.
        screenplay.elementAt(2).selected = true
        Runtime.screenplayAdapter.currentIndex = 2
        let order = []
        const onSelection = () => order.push("selection")
        const onCurrent = () => order.push("current")
        screenplay.selectionChanged.connect(onSelection)
        Runtime.screenplayAdapter.currentIndexChanged.connect(onCurrent)
        mouseClick(Find.child(panel, "titlePageHeader"), 30, 10)
        screenplay.selectionChanged.disconnect(onSelection)
        Runtime.screenplayAdapter.currentIndexChanged.disconnect(onCurrent)
        compare(titlePageSpy.count, 1)
        compare(order.slice(0, 2), ["selection", "current"])
        compare(Runtime.screenplayAdapter.currentIndex, -1)

        // One rebuild per change of the combined switch, none while it stays off.
        const loader = listRow.parent
        const builds = loader.buildCount
        Runtime.sceneListPanelSettings.displayTracks = false
        tryCompare(loader, "buildCount", builds + 1, 30000)
        Runtime.screenplayTracksSettings.displayTracks = false
        wait(0)
        compare(loader.buildCount, builds + 1)
        Runtime.sceneListPanelSettings.displayTracks = true
        Runtime.screenplayTracksSettings.displayTracks = true
        tryCompare(loader, "buildCount", builds + 2, 30000)
        wait(0)
        compare(loader.buildCount, builds + 2)

        // An empty screenplay shows the hint only.
        screenplay.clearElements()
        tryVerify(() => Find.child(panel, "emptyScreenplayContent") !== null, 30000)
        compare(panel.sceneListRow, null)
    }
}
