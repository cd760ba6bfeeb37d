import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import QueldaTest

TestCase {
    id: testCase

    name: "ActionHubFrame"
    when: windowShown
    width: 800
    height: 600
    visible: true

    function initTestCase() {
        // The test window plays the main window.
        testCase.Window.window.AppWindow.closeButtonVisible = true
        compare(Quelda.window, testCase.Window.window)
    }

    function cleanup() {
        ActionHub.setBinder(null)
        for (let i = Runtime.dialogs.objectCount - 1; i >= 0; --i)
            Runtime.dialogs.objectAt(i).close()
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
    }

    // Timers of equal context fire in order of expiry: waiting for a later marker shows that
    // an earlier deferred call did not happen, without guessing at how long to wait.
    function waitPast(context, delay) {
        let passed = false
        Runtime.execLater(context, delay, () => { passed = true })
        tryVerify(() => passed, 30000)
    }

    function test_groups_data() {
        return [
            { tag: "mainWindowTabs", objectName: "mainWindowTabs", title: "Quelda Window Tabs" },
            { tag: "fileOperations", objectName: "fileOperations", title: "File" },
            { tag: "recentFileOperations", objectName: "recentFileOperations", title: "Open Recent" },
            { tag: "templateOperations", objectName: "templateOperations", title: "Templates" },
            { tag: "vellarynOperations", objectName: "vellarynOperations", title: "Vellaryn" },
            { tag: "exportOptions", objectName: "exportOptions", title: "Export", icon: "qrc:/icons/action/share.png" },
            { tag: "reportOptions", objectName: "reportOptions", title: "Reports", icon: "qrc:/icons/reports/reports.png" },
            { tag: "appOptions", objectName: "appOptions", title: "Options", icon: "qrc:/icons/action/settings_applications.png" },
            { tag: "helpSupportOptions", objectName: "helpSupport", title: "Help & Support" },
            { tag: "languageOptions", objectName: "languageOptions", title: "Languages" },
            { tag: "inputOptions", objectName: "inputOptions", title: "Input" },
            { tag: "paragraphFormats", objectName: "paragraphFormats", title: "Format" },
            { tag: "editOptions", objectName: "editOptions", title: "Scene Editor" },
            { tag: "markupTools", objectName: "markupTools", title: "Markup Tools" },
            { tag: "sceneListPanelOptions", objectName: "sceneListPanelOptions", title: "Scene List Panel" },
            { tag: "screenplayEditorOptions", objectName: "screenplayEditorOptions", title: "Screenplay Editor" },
            { tag: "screenplayOperations", objectName: "screenplayOperations", title: "Screenplay" },
            { tag: "structureCanvasOperations", objectName: "structureCanvasOperations", title: "Structure" },
            { tag: "timelineOperations", objectName: "timelineOperations", title: "Timeline" },
            { tag: "storyStructureOptions", objectName: "storyStructureOptions", title: "Story Structure" },
            { tag: "notebookOperations", objectName: "notebookOperations", title: "Notebook" },
            { tag: "queldadOptions", objectName: "queldadOptions", title: "Queldad" },
            { tag: "applicationOptions", objectName: "applicationOptions", title: "Application" }
        ]
    }

    function test_groups(data) {
        const group = ActionHub[data.tag]
        verify(Object.isOfType(group, "ActionManager"))
        compare(group.objectName, data.objectName)
        compare(group.title, data.title)
        compare(ActionManager.find(data.objectName), group)
        if (data.icon !== undefined)
            compare(group.iconSource, data.icon)
    }

    function test_groupOrderDecidesConflicts() {
        // Joined last, but its group was declared first: it is the one found.
        const late = createTemporaryObject(shortcutAction, testCase, { text: "Late", shortcut: "Ctrl+Alt+Shift+F11" })
        late.ActionManager.target = ActionHub.applicationOptions
        const early = createTemporaryObject(shortcutAction, testCase, { text: "Early", shortcut: "Ctrl+Alt+Shift+F11" })
        early.ActionManager.target = ActionHub.mainWindowTabs
        compare(ActionManager.findActionForShortcut("Ctrl+Alt+Shift+F11"), early)
        verify(ActionHub.hasShortcutConflict("Ctrl+Alt+Shift+F11"))
        tryCompare(Runtime.dialogs, "objectCount", 1, 30000)
        compare(Runtime.dialogs.objectAt(0).message,
                Gui.nativeShortcut("Ctrl+Alt+Shift+F11") + " is already mapped to <b>Early</b>.")
    }

    function test_groupBinderForwards() {
        const a = createTemporaryObject(binderComponent, testCase)
        ActionHub.markupTools.setBinder(a)
        compare(ActionHub.binder, a)
        ActionHub.paragraphFormats.resetBinder(a)
        compare(ActionHub.binder, null)
    }

    function test_init_data() {
        return [
            { tag: "nothing", kind: "none" },
            { tag: "not an item", kind: "object" },
            { tag: "an item", kind: "item" }
        ]
    }

    function test_init(data) {
        const holder = createTemporaryObject(holderComponent, testCase)
        const argument = data.kind === "none" ? undefined : (data.kind === "object" ? holder.plain : holder)
        ActionHub.init(argument)
        compare(ActionHub.parent, data.kind === "item" ? holder : Quelda.window.contentItem)
        verify(!ActionHub.visible)
        compare(ActionHub.width, ActionHub.parent.width)
        compare(ActionHub.height, ActionHub.parent.height)
        ActionHub.init()
        compare(ActionHub.parent, Quelda.window.contentItem)
    }

    function test_binderSetAndReset() {
        const a = createTemporaryObject(binderComponent, testCase)
        const b = createTemporaryObject(binderComponent, testCase)
        ActionHub.setBinder(a)
        ActionHub.setBinder(b)
        compare(ActionHub.binder, b)
        // A late reset from the editor that lost focus keeps its successor's binder.
        ActionHub.resetBinder(a)
        compare(ActionHub.binder, b)
        ActionHub.resetBinder(b)
        compare(ActionHub.binder, null)
    }

    function test_selectionRestored() {
        const binder = createTemporaryObject(binderComponent, testCase)
        ActionHub.setBinder(binder)
        binder.textArea.select(5, 9)
        ActionHub.persistBinderSelection()
        binder.textArea.deselect()
        compare(binder.textArea.selectedText, "")
        tryCompare(binder.textArea, "selectedText", "5678", 30000)
        compare(binder.textArea.selectionStart, 5)
        compare(binder.textArea.selectionEnd, 9)
    }

    function test_selectionNotRestored_data() {
        return [
            { tag: "empty selection", start: 5, end: 5, change: "none" },
            { tag: "binder replaced", start: 5, end: 9, change: "replace" },
            { tag: "binder reset", start: 5, end: 9, change: "reset" }
        ]
    }

    function test_selectionNotRestored(data) {
        const binder = createTemporaryObject(binderComponent, testCase)
        const other = createTemporaryObject(binderComponent, testCase)
        ActionHub.setBinder(binder)
        binder.textArea.select(data.start, data.end)
        ActionHub.persistBinderSelection()
        binder.textArea.select(1, 2)
        if (data.change === "replace")
            ActionHub.setBinder(other)
        else if (data.change === "reset")
            ActionHub.resetBinder(binder)
        waitPast(binder, Runtime.stdAnimationDuration * 4)
        compare(binder.textArea.selectedText, "1")
        compare(other.textArea.selectedText, "")
    }

    function test_selectionWithoutTextArea() {
        const binder = createTemporaryObject(bareBinderComponent, testCase)
        ActionHub.setBinder(binder)
        ActionHub.persistBinderSelection()
        waitPast(binder, Runtime.stdAnimationDuration * 2)
        compare(ActionHub.binder, binder)
    }

    function test_operationAllowed() {
        verify(!Quelda.document.hasCollaborators)
        verify(ActionHub.isOperationAllowedByUser("Save As operation"))
        compare(Runtime.dialogs.objectCount, 0)
    }

    function test_operationProhibitedOnLockedDocument() {
        // The owner's address, as the document holds it, must not become markup.
        const owner = "<i>owner</i>@example.com"
        TestSupport.signIn(owner)
        Quelda.document.setCollaborators([owner, "guest@example.com"])
        compare(Quelda.document.collaborators[0], owner)
        TestSupport.signIn("guest@example.com")
        verify(!Quelda.document.canModifyCollaborators)

        verify(!ActionHub.isOperationAllowedByUser("Report generation"))
        tryCompare(Runtime.dialogs, "objectCount", 1, 30000)
        const box = Runtime.dialogs.objectAt(0)
        compare(box.title, "Action Prohibited")
        compare(box.message, "This document is locked by <b>&lt;i&gt;owner&lt;/i&gt;@example.com</b>. "
                             + "Report generation can only be done by them.")

        TestSupport.signIn(owner)
        Quelda.document.setCollaborators([])
        TestSupport.signOut()
        verify(!Quelda.document.hasCollaborators)
    }

    function test_triggerLater_data() {
        return [
            { tag: "trigger", toggle: false, disable: false, destroy: false, fired: 1 },
            { tag: "toggle", toggle: true, disable: false, destroy: false, fired: 1 },
            { tag: "disabled meanwhile", toggle: false, disable: true, destroy: false, fired: 0 },
            { tag: "disabled toggle", toggle: true, disable: true, destroy: false, fired: 0 },
            { tag: "destroyed meanwhile", toggle: false, disable: false, destroy: true, fired: 0 }
        ]
    }

    function test_triggerLater(data) {
        const log = createTemporaryObject(logComponent, testCase)
        const action = countingAction.createObject(log, { log: log, checkable: data.toggle })
        if (data.toggle)
            ActionHub.toggleLater(action)
        else
            ActionHub.triggerLater(action)
        compare(log.triggers + log.toggles, 0)
        if (data.disable)
            action.enabled = false
        if (data.destroy)
            action.destroy()
        // The default delay is 100 ms: a 400 ms marker comes after it.
        waitPast(log, 400)
        compare(data.toggle ? log.toggles : log.triggers, data.fired)
        compare(data.toggle ? log.triggers : log.toggles, 0)
        if (data.fired && data.toggle)
            verify(action.checked)
    }

    function test_triggerLaterDelay() {
        const log = createTemporaryObject(logComponent, testCase)
        const action = countingAction.createObject(log, { log: log })
        ActionHub.triggerLater(action, 600)
        waitPast(log, 300)
        compare(log.triggers, 0)
        tryCompare(log, "triggers", 1, 30000)
        ActionHub.triggerLater(null)
    }

    function test_assignShortcut_data() {
        return [
            { tag: "free", value: "Ctrl+Alt+Shift+F9", expected: "Ctrl+Alt+Shift+F9", conflict: "" },
            { tag: "empty clears", value: "", expected: undefined, conflict: "" },
            { tag: "undefined clears", value: undefined, expected: undefined, conflict: "" },
            { tag: "taken by another", value: "Ctrl+Alt+Shift+F8", expected: "Ctrl+Alt+Shift+F7", conflict: "Holder" },
            { tag: "its own", value: "Ctrl+Alt+Shift+F7", expected: "Ctrl+Alt+Shift+F7", conflict: "Subject" }
        ]
    }

    function test_assignShortcut(data) {
        const holder = createTemporaryObject(shortcutAction, testCase, { text: "Holder", shortcut: "Ctrl+Alt+Shift+F8" })
        holder.ActionManager.target = ActionHub.applicationOptions
        const subject = createTemporaryObject(shortcutAction, testCase, { text: "Subject", shortcut: "Ctrl+Alt+Shift+F7" })
        subject.ActionManager.target = ActionHub.applicationOptions
        ActionHub.assignShortcut(subject, data.value)
        if (data.expected === undefined)
            compare(Gui.portableShortcut(subject.shortcut), "")
        else
            compare(subject.shortcut, data.expected)
        if (data.conflict === "") {
            compare(Runtime.dialogs.objectCount, 0)
        } else {
            tryCompare(Runtime.dialogs, "objectCount", 1, 30000)
            const box = Runtime.dialogs.objectAt(0)
            compare(box.title, "Shortcut Conflict")
            compare(box.message, Gui.nativeShortcut(data.value) + " is already mapped to <b>" + data.conflict + "</b>.")
        }
    }

    function test_assignShortcutIgnoresNonActions() {
        const holder = createTemporaryObject(holderComponent, testCase)
        ActionHub.assignShortcut(holder.plain, "Ctrl+Alt+Shift+F6")
        ActionHub.assignShortcut(null, "Ctrl+Alt+Shift+F6")
        compare(ActionManager.findActionForShortcut("Ctrl+Alt+Shift+F6"), null)
        verify(!ActionHub.hasShortcutConflict(""))
        compare(Runtime.dialogs.objectCount, 0)
    }

    Component {
        id: binderComponent

        QtObject {
            property TextEdit textArea: TextEdit {
                text: "0123456789abcdef"
            }
        }
    }

    Component {
        id: bareBinderComponent

        QtObject { }
    }

    Component {
        id: holderComponent

        Item {
            property QtObject plain: QtObject { }

            width: 120
            height: 80
        }
    }

    Component {
        id: logComponent

        QtObject {
            property int triggers: 0
            property int toggles: 0
        }
    }

    Component {
        id: countingAction

        Action {
            id: counting

            required property QtObject log

            onTriggered: counting.log.triggers++
            onToggled: {
                if (!counting.checkable)
                    return
                counting.log.toggles++
            }
        }
    }

    Component {
        id: shortcutAction

        Action { }
    }
}
