pragma Singleton
pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Quelda.App

// Every user command of the program, declared once, in named groups. Menus, tool bars, the
// command center and the shortcut editor are built from the groups; views serve commands
// they can carry out through action handlers. The groups are created in the order below,
// which is also the order in which shortcut conflicts are looked up.
Item {
    id: root

    visible: false

    readonly property var binder: _private.binder

    readonly property ActionManager mainWindowTabs: ActionManager {
        objectName: "mainWindowTabs"
        title: "Quelda Window Tabs"
    }

    readonly property ActionManager fileOperations: ActionManager {
        objectName: "fileOperations"
        title: "File"
    }

    readonly property ActionManager recentFileOperations: ActionManager {
        objectName: "recentFileOperations"
        title: "Open Recent"
    }

    readonly property ActionManager templateOperations: ActionManager {
        objectName: "templateOperations"
        title: "Templates"
    }

    readonly property ActionManager vellarynOperations: ActionManager {
        objectName: "vellarynOperations"
        title: "Vellaryn"
    }

    readonly property ActionManager exportOptions: ActionManager {
        objectName: "exportOptions"
        title: "Export"
        property string iconSource: "qrc:/icons/action/share.png"
    }

    readonly property ActionManager reportOptions: ActionManager {
        objectName: "reportOptions"
        title: "Reports"
        property string iconSource: "qrc:/icons/reports/reports.png"
    }

    readonly property ActionManager appOptions: ActionManager {
        objectName: "appOptions"
        title: "Options"
        property string iconSource: "qrc:/icons/action/settings_applications.png"
    }

    readonly property ActionManager helpSupportOptions: ActionManager {
        objectName: "helpSupport"
        title: "Help & Support"
    }

    readonly property ActionManager languageOptions: ActionManager {
        objectName: "languageOptions"
        title: "Languages"
    }

    readonly property ActionManager inputOptions: ActionManager {
        objectName: "inputOptions"
        title: "Input"
    }

    readonly property ActionManager paragraphFormats: ActionManager {
        objectName: "paragraphFormats"
        title: "Format"

        function setBinder(binder: var): void { root.setBinder(binder) }
        function resetBinder(binder: var): void { root.resetBinder(binder) }
    }

    readonly property ActionManager editOptions: ActionManager {
        objectName: "editOptions"
        title: "Scene Editor"
    }

    readonly property ActionManager markupTools: ActionManager {
        objectName: "markupTools"
        title: "Markup Tools"

        function setBinder(binder: var): void { root.setBinder(binder) }
        function resetBinder(binder: var): void { root.resetBinder(binder) }
    }

    readonly property ActionManager sceneListPanelOptions: ActionManager {
        objectName: "sceneListPanelOptions"
        title: "Scene List Panel"
    }

    readonly property ActionManager screenplayEditorOptions: ActionManager {
        objectName: "screenplayEditorOptions"
        title: "Screenplay Editor"
    }

    readonly property ActionManager screenplayOperations: ActionManager {
        objectName: "screenplayOperations"
        title: "Screenplay"
    }

    readonly property ActionManager structureCanvasOperations: ActionManager {
        objectName: "structureCanvasOperations"
        title: "Structure"
    }

    readonly property ActionManager timelineOperations: ActionManager {
        objectName: "timelineOperations"
        title: "Timeline"
    }

    readonly property ActionManager storyStructureOptions: ActionManager {
        objectName: "storyStructureOptions"
        title: "Story Structure"
    }

    readonly property ActionManager notebookOperations: ActionManager {
        objectName: "notebookOperations"
        title: "Notebook"
    }

    readonly property ActionManager queldadOptions: ActionManager {
        objectName: "queldadOptions"
        title: "Queldad"
    }

    readonly property ActionManager applicationOptions: ActionManager {
        objectName: "applicationOptions"
        title: "Application"
    }

    // Puts the hub, and with it every action's shortcut, into the window's item tree.
    function init(parent: var): void {
        let target = parent
        if (target === undefined || target === null || !Object.isOfType(target, "QQuickItem"))
            target = Quelda.window.contentItem
        root.parent = target
        root.visible = false
        root.anchors.fill = target
    }

    function setBinder(binder: var): void {
        _private.binder = binder
    }

    // A late reset from an editor that has lost focus must not clear its successor's binder.
    function resetBinder(binder: var): void {
        if (_private.binder === binder)
            _private.binder = null
    }

    function isOperationAllowedByUser(operation: string): bool {
        return _private.isOperationAllowedByUser(Quelda.document, operation)
    }

    function triggerLater(action: var, delay: var): void {
        _private.callLater(action, delay, false)
    }

    function toggleLater(action: var, delay: var): void {
        _private.callLater(action, delay, true)
    }

    function assignShortcut(qmlAction: var, newShortcut: var): void {
        if (!qmlAction || !Object.isOfType(qmlAction, "QQuickAction"))
            return
        if (newShortcut === undefined || newShortcut === null || newShortcut === "") {
            qmlAction.shortcut = undefined
            return
        }
        if (root.hasShortcutConflict(newShortcut))
            return
        qmlAction.shortcut = newShortcut
    }

    function hasShortcutConflict(shortcut: var): bool {
        if (shortcut === undefined || shortcut === null || shortcut === "")
            return false
        const holder = root.ActionManager.findActionForShortcut(shortcut)
        if (!holder)
            return false
        MessageBox.information("Shortcut Conflict",
                               Gui.nativeShortcut(shortcut) + " is already mapped to <b>" + (holder as Action).text + "</b>.")
        return true
    }

    function persistBinderSelection(): void {
        _private.persistBinderSelection()
    }

    QtObject {
        id: _private

        // QML makes the groups above last first; the search for shortcut conflicts and every
        // list of groups must follow the order of declaration.
        Component.onCompleted: root.ActionManager.arrange([
            root.mainWindowTabs, root.fileOperations, root.recentFileOperations, root.templateOperations,
            root.vellarynOperations, root.exportOptions, root.reportOptions, root.appOptions,
            root.helpSupportOptions, root.languageOptions, root.inputOptions, root.paragraphFormats,
            root.editOptions, root.markupTools, root.sceneListPanelOptions, root.screenplayEditorOptions,
            root.screenplayOperations, root.structureCanvasOperations, root.timelineOperations,
            root.storyStructureOptions, root.notebookOperations, root.queldadOptions, root.applicationOptions
        ])

        // A document shared with collaborators reserves some operations to its first one.
        function isOperationAllowedByUser(document: var, operation: string): bool {
            if (document.hasCollaborators && !document.canModifyCollaborators) {
                // The name comes from the document: it must not turn into markup.
                MessageBox.information("Action Prohibited",
                                       "This document is locked by <b>" + _private.escapeHtml(document.collaborators[0])
                                       + "</b>. " + operation + " can only be done by them.")
                return false
            }
            return true
        }

        function escapeHtml(text: var): string {
            return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                               .replace(/"/g, "&quot;").replace(/'/g, "&#39;")
        }

        // Formatting rebuilds the text blocks and loses the selection: select the range again
        // once the change has landed, in the same text area and only while its binder is still
        // current, so that no text gets selected in another scene.
        function persistBinderSelection(): void {
            const binder = _private.binder
            const textArea = binder && binder.textArea ? binder.textArea : null
            const start = textArea ? textArea.selectionStart : -1
            const end = textArea ? textArea.selectionEnd : -1
            if (start < 0 || end <= start)
                return
            Runtime.execLater(binder, Runtime.stdAnimationDuration, range => {
                if (_private.binder === binder && binder.textArea === textArea)
                    textArea.select(range[0], range[1])
            }, [start, end])
        }

        property var binder: null
        readonly property var textFormat: binder ? binder.textFormat : null
        readonly property var sceneElement: binder ? binder.currentElement : null

        readonly property EnumerationModel availableParagraphFormats: EnumerationModel {
            className: "SceneElement"
            enumeration: "Type"
            ignoreList: [SceneElement.All]
        }

        // The timer belongs to the action, so destroying the action cancels the call.
        function callLater(action: var, delay: var, toggle: bool): void {
            if (!action)
                return
            Runtime.execLater(action, delay, () => {
                if (!action || !action.enabled)
                    return
                if (toggle)
                    action.toggle()
                else
                    action.trigger()
            })
        }
    }
}
