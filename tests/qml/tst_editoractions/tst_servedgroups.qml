import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App

// Groups whose actions the views serve: they follow their handler, and without one they are
// disabled and fall back to fixed looks.
TestCase {
    id: testCase

    name: "ServedGroups"
    when: windowShown
    width: 400
    height: 300

    function initTestCase() {
        ActionHub.init(testCase)
    }

    function init() {
        Quelda.document.reset()
        Runtime.mainWindowTab = Runtime.ScreenplayTab
        Runtime.dialogs.reset()
        field.forceActiveFocus()
    }

    function cleanupTestCase() {
        Runtime.mainWindowTab = Runtime.ScreenplayTab
        Quelda.document.reset()
    }

    function serve(action, properties) {
        const props = properties || {}
        props.action = action
        return handlerComponent.createObject(testCase, props)
    }

    function test_groupsInOrder_data() {
        return [
            { tag: "structureCanvasOperations", title: "Structure",
              names: ["newScene", "newAnnotation", "selectionMode", "selectAll", "layout", "beatBoardLayout",
                      "grouping", "tag", "sceneColor", "sceneType", "delete", "copy", "paste", "pdfExport",
                      "zoomIn", "zoomOut", "zoomOne", "zoomFit"], visible: 14 },
            { tag: "timelineOperations", title: "Timeline", names: ["zoomIn", "zoomOut"], visible: 0 },
            { tag: "notebookOperations", title: "Notebook",
              names: ["sync", "reload", "report", "addNote", "noteColor", "toggleBookmark", "delete",
                      "bookmarkedNotes", "storyNotes", "characterNotes"], visible: 7 },
            { tag: "queldadOptions", title: "Queldad",
              names: ["loadMovie", "togglePlayback", "rewind10", "rewind1", "forward1", "forward10",
                      "previousScene", "nextScene", "scrollUp", "scrollDown", "previousPage", "nextPage",
                      "previousScreen", "nextScreen", "syncTime", "noteOffset", "adjustOffsets",
                      "resetOffsets", "toggleTimeColumn", "autoScroll", "toggleSceneTimeLock",
                      "unlockAllSceneTimes", "markStart", "markEnd", "markKeyFrame",
                      "adjustUnlockedTimes", "decreaseVideoHeight", "increaseVideoHeight",
                      "resetVideoHeight"], visible: 12 }
        ]
    }

    function test_groupsInOrder(data) {
        const group = ActionHub[data.tag]
        compare(group.objectName, data.tag)
        compare(group.title, data.title)
        compare(group.count, data.names.length)
        for (let i = 0; i < data.names.length; ++i)
            compare(group.at(i).objectName, data.names[i])
        compare(group.visibleActions.length, data.visible)
        // Served actions wait for a view.
        for (let j = 0; j < data.names.length; ++j) {
            const action = group.at(j)
            const jump = ["bookmarkedNotes", "storyNotes", "characterNotes"].indexOf(action.objectName) >= 0
            compare(action.enabled, jump, action.objectName)
        }
    }

    function test_shortcuts_data() {
        return [
            { tag: "canvas delete", group: "structureCanvasOperations", name: "delete", shortcut: Platform.isMacOSDesktop ? "Alt+Delete" : "Alt+Backspace" },
            { tag: "canvas copy", group: "structureCanvasOperations", name: "copy", shortcut: "Alt+C" },
            { tag: "canvas paste", group: "structureCanvasOperations", name: "paste", shortcut: "Alt+V" },
            { tag: "canvas zoom in", group: "structureCanvasOperations", name: "zoomIn", shortcut: "Alt+=" },
            { tag: "canvas zoom out", group: "structureCanvasOperations", name: "zoomOut", shortcut: "Alt+-" },
            { tag: "canvas zoom one", group: "structureCanvasOperations", name: "zoomOne", shortcut: "Alt+Right" },
            { tag: "canvas zoom fit", group: "structureCanvasOperations", name: "zoomFit", shortcut: "Alt+Left" },
            { tag: "timeline zoom in", group: "timelineOperations", name: "zoomIn", shortcut: "Ctrl+Alt+=" },
            { tag: "timeline zoom out", group: "timelineOperations", name: "zoomOut", shortcut: "Ctrl+Alt+-" },
            { tag: "add note", group: "notebookOperations", name: "addNote", shortcut: "Ctrl+T" },
            { tag: "bookmark", group: "notebookOperations", name: "toggleBookmark", shortcut: "Ctrl+D" },
            { tag: "bookmarks", group: "notebookOperations", name: "bookmarkedNotes", shortcut: "Ctrl+Shift+K" },
            { tag: "story", group: "notebookOperations", name: "storyNotes", shortcut: "Ctrl+Shift+Y" },
            { tag: "characters", group: "notebookOperations", name: "characterNotes", shortcut: "Ctrl+Shift+R" },
            { tag: "play", group: "queldadOptions", name: "togglePlayback", shortcut: "Space" },
            { tag: "rewind 10", group: "queldadOptions", name: "rewind10", shortcut: "Ctrl+Left" },
            { tag: "sync", group: "queldadOptions", name: "syncTime", shortcut: ">" },
            { tag: "adjust", group: "queldadOptions", name: "adjustOffsets", shortcut: "Ctrl+>" },
            { tag: "lock", group: "queldadOptions", name: "toggleSceneTimeLock", shortcut: "L" },
            { tag: "lower video", group: "queldadOptions", name: "decreaseVideoHeight", shortcut: "{" },
            { tag: "reset video", group: "queldadOptions", name: "resetVideoHeight", shortcut: "*" }
        ]
    }

    function test_shortcuts(data) {
        compare(ActionHub[data.group].find(data.name).shortcut, data.shortcut)
    }

    // The letter shortcuts of the timed view cannot be changed.
    function test_fixedShortcutsAreNotEditable() {
        const lock = ActionHub.queldadOptions.find("toggleSceneTimeLock")
        compare(lock.defaultShortcut, undefined)
        compare(lock.allowShortcut, undefined)
        compare(ActionHub.queldadOptions.find("rewind1").defaultShortcut, "Left")
    }

    function test_followTheHandler_data() {
        return [
            { tag: "canvas new scene", group: "structureCanvasOperations", name: "newScene", down: true },
            { tag: "canvas layout", group: "structureCanvasOperations", name: "layout", down: true },
            { tag: "canvas grouping", group: "structureCanvasOperations", name: "grouping", down: true },
            { tag: "canvas selection mode", group: "structureCanvasOperations", name: "selectionMode", checked: true },
            { tag: "canvas beat board", group: "structureCanvasOperations", name: "beatBoardLayout", checked: true },
            { tag: "canvas colour", group: "structureCanvasOperations", name: "sceneColor", down: true,
              icon: "image://color/gray/1", served: "image://color/#ff0000/1" },
            { tag: "canvas type", group: "structureCanvasOperations", name: "sceneType", down: true,
              icon: "qrc:/icons/content/standard_scene.png", served: "qrc:/icons/content/song.png" },
            { tag: "notebook sync", group: "notebookOperations", name: "sync", checked: true },
            { tag: "notebook add note", group: "notebookOperations", name: "addNote", down: true,
              tooltip: "New text or form note.", servedTooltip: "Add a note to this scene" },
            { tag: "notebook note colour", group: "notebookOperations", name: "noteColor", down: true,
              icon: "image://color/#ffffff/1", served: "image://color/#00ff00/1" },
            { tag: "notebook bookmark", group: "notebookOperations", name: "toggleBookmark",
              icon: "qrc:/icons/content/bookmark_outline.png", served: "qrc:/icons/content/bookmark.png",
              tooltip: "Toggle bookmark of a Note, Scene, Episode/Act Notes or Character", servedTooltip: "Bookmark this note" },
            { tag: "notebook report", group: "notebookOperations", name: "report",
              tooltip: "Notebook Report", servedTooltip: "Export entire notebook as PDF or ODT." },
            { tag: "notebook delete", group: "notebookOperations", name: "delete",
              tooltip: "Delete the current note or character", servedTooltip: "Delete current character." },
            { tag: "timed time column", group: "queldadOptions", name: "toggleTimeColumn", checked: true },
            { tag: "timed auto scroll", group: "queldadOptions", name: "autoScroll", checked: true }
        ]
    }

    function test_followTheHandler(data) {
        const action = ActionHub[data.group].find(data.name)
        verify(!action.enabled)
        if (data.down)
            compare(action.down, false)
        if (data.checked)
            compare(action.checked, false)
        if (data.icon)
            compare(String(action.icon.source), data.icon)
        if (data.tooltip)
            compare(action.tooltip, data.tooltip)

        const handler = serve(action, { iconSource: data.served || "", tooltip: data.servedTooltip || "" })
        verify(action.enabled)
        if (data.down) {
            handler.down = true
            compare(action.down, true)
            handler.down = false
            compare(action.down, false)
        }
        if (data.checked) {
            handler.checked = true
            compare(action.checked, true)
            handler.checked = false
            compare(action.checked, false)
        }
        if (data.served)
            compare(String(action.icon.source), data.served)
        if (data.servedTooltip)
            compare(action.tooltip, data.servedTooltip)

        handler.destroy()
        tryVerify(() => !action.enabled, 30000)
        if (data.icon)
            compare(String(action.icon.source), data.icon)
    }

    function test_layoutHasTheBoundDownOfTheMenuActions() {
        const layout = ActionHub.structureCanvasOperations.find("layout")
        verify(layout.hideInCommandCenter)
        const handler = serve(layout)
        handler.down = true
        verify(layout.down)
        handler.down = false
        verify(!layout.down)
        handler.destroy()
    }

    function test_addNoteTooltipWithEmptyHandlerTooltip() {
        const addNote = ActionHub.notebookOperations.find("addNote")
        const handler = serve(addNote)
        compare(addNote.tooltip, "New text or form note.")
        handler.destroy()
    }

    function test_categories_data() {
        return [
            { tag: "capitals", beats: "[HERO JOURNEY]\nOrdinary World", category: "HERO JOURNEY", text: "Hero Journey" },
            { tag: "apostrophe", beats: "[Writer's Arc]\nBeat", category: "WRITER'S ARC", text: "Writer's Arc" },
            { tag: "non-Latin", beats: "[ಕಥೆ ರಚನೆ]\nBeat", category: "ಕಥೆ ರಚನೆ", text: "ಕಥೆ ರಚನೆ" }
        ]
    }

    function test_categories(data) {
        const group = ActionHub.storyStructureOptions
        const structure = Quelda.document.structure
        structure.groupsData = ""
        compare(structure.groupCategories.length, 0)
        tryCompare(group, "count", 4, 30000)

        structure.groupsData = data.beats
        compare(structure.groupCategories, [data.category])
        tryCompare(group, "count", 5, 30000)
        const entry = group.at(4)
        compare(entry.text, data.text)
        compare(entry.objectName, "")
        verify(entry.enabled)

        entry.trigger()
        compare(structure.preferredGroupCategory, data.category)
        verify(entry.checked)
        // Choosing the entry in force again leaves it in force.
        entry.trigger()
        compare(structure.preferredGroupCategory, data.category)
        verify(entry.checked)

        structure.groupsData = ""
        tryCompare(group, "count", 4, 30000)
    }

    function test_noneAndActs() {
        const group = ActionHub.storyStructureOptions
        const structure = Quelda.document.structure
        const none = group.at(2)
        const acts = group.at(3)
        compare(none.text, "None")
        compare(acts.text, "Acts")
        compare(group.at(0).objectName, "customizeGrouping")
        compare(group.at(1).objectName, "customizeIndexCardFields")
        verify(group.at(0).enabled)
        verify(!none.enabled)
        verify(!acts.enabled)

        Runtime.mainWindowTab = Runtime.StructureTab
        verify(none.enabled)
        structure.preferredGroupCategory = "{NONE}"
        verify(none.checked)
        verify(!acts.checked)
        acts.trigger()
        compare(structure.preferredGroupCategory, "")
        verify(acts.checked)
        verify(!none.checked)
        none.trigger()
        compare(structure.preferredGroupCategory, "{NONE}")
        verify(!acts.checked)
    }

    function test_notebookJumps_data() {
        return [
            { tag: "bookmarks", name: "bookmarkedNotes", keys: "Ctrl+Shift+K" },
            { tag: "story", name: "storyNotes", keys: "Ctrl+Shift+Y" },
            { tag: "characters", name: "characterNotes", keys: "Ctrl+Shift+R" }
        ]
    }

    function test_notebookJumps(data) {
        const action = ActionHub.notebookOperations.find(data.name)
        tabSwitchSpy.clear()
        keySequence(data.keys)
        keySequence(data.keys)
        compare(action.triggerCount, 2)
        tabSwitchSpy.wait(30000)
        compare(Runtime.mainWindowTab, Runtime.NotebookTab)

        // The notebook view, made after the switch, takes the requests once.
        const handler = serve(action)
        compare(handler.counts, [2])
        compare(action.triggerCount, 0)
        action.trigger()
        compare(handler.counts, [2, 1])
        compare(action.triggerCount, 0)
        handler.destroy()
    }

    function test_togglePlaybackTextAndIcon() {
        const play = ActionHub.queldadOptions.find("togglePlayback")
        const handler = serve(play)
        compare(play.text, "Play")
        compare(String(play.icon.source), "qrc:/icons/mediaplayer/play_arrow.png")
        play.trigger()
        compare(play.text, "Pause")
        compare(String(play.icon.source), "qrc:/icons/mediaplayer/pause.png")
        play.trigger()
        compare(play.text, "Play")
        compare(handler.triggers, 2)
        handler.destroy()
    }

    // The timed view's arrows are withheld from a focused field only while no dialog or popup
    // is up.
    function test_timedViewKeysLeaveDialogsAlone() {
        const rewind = ActionHub.queldadOptions.find("rewind1")
        const forward = ActionHub.queldadOptions.find("forward1")
        Runtime.mainWindowTab = Runtime.QueldadTab
        const rewinds = serve(rewind)
        const forwards = serve(forward)

        field.text = "abc"
        field.cursorPosition = 1
        keyClick(Qt.Key_Left)
        keyClick(Qt.Key_Right)
        compare(rewinds.triggers, 1)
        compare(forwards.triggers, 1)
        compare(field.cursorPosition, 1)

        popup.open()
        tryVerify(() => popup.opened, 30000)
        popupField.forceActiveFocus()
        popupField.cursorPosition = 1
        verify(!rewind.enabled)
        keyClick(Qt.Key_Left)
        compare(popupField.cursorPosition, 0)
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Right)
        compare(popupField.cursorPosition, 2)
        compare(rewinds.triggers, 1)
        compare(forwards.triggers, 1)
        popup.close()
        tryVerify(() => !popup.visible, 30000)

        // A dialog listed as open holds them back as well.
        field.forceActiveFocus()
        verify(rewind.enabled)
        Runtime.dialogs.include(popup)
        verify(!rewind.enabled)
        keyClick(Qt.Key_Left)
        compare(rewinds.triggers, 1)
        Runtime.dialogs.reset()
        verify(rewind.enabled)

        rewinds.destroy()
        forwards.destroy()
    }

    function test_escapeWaitsForPopupsThatTakeKeys_data() {
        return [
            { tag: "tool tip", kind: "tip", enabled: true },
            { tag: "menu", kind: "menu", enabled: false },
            { tag: "popup with the focus", kind: "popup", enabled: false },
            { tag: "completion list", kind: "completion", enabled: false }
        ]
    }

    // Escape clears the scene selection while only a tool tip shows; a popup that takes keys
    // gets it first.
    function test_escapeWaitsForPopupsThatTakeKeys(data) {
        const clear = ActionHub.sceneListPanelOptions.find("clearSelection")
        const handler = serve(clear)
        verify(clear.enabled)
        let shown = null
        switch (data.kind) {
        case "tip":
            shown = tip
            tip.open()
            break
        case "menu":
            shown = menu
            menu.open()
            break
        case "popup":
            shown = popup
            popup.open()
            break
        case "completion":
            completing.forceActiveFocus()
            keyClick(Qt.Key_A)
            for (let i = 0; i < completing.data.length; ++i) {
                const content = completing.data[i].contentItem
                if (content && content.model && content.model.objectName === "completionModel")
                    shown = completing.data[i]
            }
            break
        }
        tryVerify(() => shown && shown.opened, 30000)
        compare(clear.enabled, data.enabled)
        keyClick(Qt.Key_Escape)
        compare(handler.triggers, data.enabled ? 1 : 0)
        if (shown.visible)
            shown.close()
        tryVerify(() => !shown.visible, 30000)
        field.forceActiveFocus()
        tryVerify(() => clear.enabled, 30000)
        handler.destroy()
    }

    SignalSpy {
        id: tabSwitchSpy

        target: Runtime
        signalName: "finishedTabSwitch"
    }

    Component {
        id: handlerComponent

        ActionHandler {
            property int triggers: 0
            property var counts: []

            onTriggered: triggers += 1
            onTriggerCountChanged: count => counts = counts.concat([count])
        }
    }

    TextField {
        id: field

        width: 200
        text: "abc"
    }

    Popup {
        id: popup

        y: 60
        width: 200
        height: 80
        focus: true

        TextField {
            id: popupField

            width: 180
            text: "xyz"
        }
    }

    ToolTip {
        id: tip

        text: "A tip"
        timeout: -1
    }

    Menu {
        id: menu

        MenuItem {
            text: "An entry"
        }
    }

    QelTextField {
        id: completing

        y: 150
        width: 200
        completionStrings: ["ALPHA", "ALSO"]
    }
}
