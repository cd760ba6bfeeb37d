import QtQuick
import QtQuick.Controls
import Quelda.App

// The base of the dialog singletons: launch creates the dialog, opens it, keeps at most one
// alive and has it destroyed once it closes, so every showing starts from a fresh dialog.
Item {
    id: root

    property string name: "DialogLauncher"
    property Component dialogComponent
    // The dialog's file, made into dialogComponent at the first launch: a launcher singleton is
    // made early, and its dialog's files need not be read before anyone asks for it.
    property url dialogSource
    property bool singleInstanceOnly: true

    // Returns the open dialog, with initialProperties applied, or null when it cannot be made.
    function doLaunch(initialProperties: var): var {
        _private.ensureParent()
        const props = initialProperties === undefined || initialProperties === null ? undefined : initialProperties
        const alive = _private.liveInstance()
        if (root.singleInstanceOnly && alive) {
            if (props !== undefined) {
                for (const key in props)
                    alive[key] = props[key]
            }
            return alive
        }

        if (!root.readyComponent())
            return null

        const dialog = props === undefined ? root.dialogComponent.createObject(root)
                                           : root.dialogComponent.createObject(root, props)
        if (!dialog || !Object.isOfType(dialog, "QQuickDialog")) {
            if (dialog)
                dialog.destroy()
            console.warn("Couldn't launch " + root.name)
            return null
        }

        if (root.singleInstanceOnly)
            _private.instance = dialog
        dialog.aboutToHide.connect(() => _private.forget(dialog))
        dialog.closed.connect(() => _private.destroyWhenIdle(dialog))
        dialog.open()
        if (root.name !== "DialogLauncher")
            Runtime.showHelpTip(root.name)
        return dialog
    }

    // The dialog's component, made from dialogSource when first needed; null, with a warning,
    // when there is none or it failed to load.
    function readyComponent(): var {
        if (!root.dialogComponent && String(root.dialogSource) !== "")
            root.dialogComponent = Qt.createComponent(root.dialogSource, Component.PreferSynchronous, root)
        if (!root.dialogComponent) {
            console.warn("No dialog component was supplied for " + root.name)
            return null
        }
        if (root.dialogComponent.status !== Component.Ready) {
            console.warn(root.name + " is not ready! " + root.dialogComponent.errorString())
            return null
        }
        return root.dialogComponent
    }

    // The open dialog; a dialog that started closing is no longer it.
    function openInstance(): var {
        return _private.liveInstance()
    }

    function closeSingleInstance(): void {
        const alive = _private.liveInstance()
        if (root.singleInstanceOnly && alive)
            alive.close()
    }

    visible: false

    onSingleInstanceOnlyChanged: {
        if (!root.singleInstanceOnly)
            _private.instance = null
    }

    QtObject {
        id: _private

        property QtObject instance: null

        // Taken when first needed: the window may not exist yet when the singleton is made.
        function ensureParent(): void {
            if (!root.parent && Quelda.window)
                root.parent = Quelda.window.contentItem
        }

        function liveInstance(): var {
            return _private.instance
        }

        // A closing dialog is about to be deleted: the next launch must make a new one rather
        // than hand out a dialog that is going away.
        function forget(dialog: var): void {
            if (_private.instance === dialog)
                _private.instance = null
        }

        // Work that turns the event loop (an export, a report) may still run in a dialog that
        // was closed under it: destroying it then would end the work mid-way.
        function destroyWhenIdle(dialog: var): void {
            if (!dialog.busy) {
                dialog.destroy()
                return
            }
            const later = () => {
                if (dialog.busy)
                    return
                dialog.busyChanged.disconnect(later)
                dialog.destroy()
            }
            dialog.busyChanged.connect(later)
        }
    }
}
