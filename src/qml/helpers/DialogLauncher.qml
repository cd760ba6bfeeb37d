import QtQuick
import QtQuick.Controls
import Quelda.App

// The base of the dialog singletons: launch creates the dialog, opens it, keeps at most one
// alive and has it destroyed once it closes, so every showing starts from a fresh dialog.
Item {
    id: root

    property string name: "DialogLauncher"
    property Component dialogComponent
    property bool singleInstanceOnly: true

    // Returns the open dialog, with initialProperties applied, or null when it cannot be made.
    function doLaunch(initialProperties: var): var {
        const props = initialProperties === undefined || initialProperties === null ? undefined : initialProperties
        const alive = _private.liveInstance()
        if (root.singleInstanceOnly && alive) {
            if (props !== undefined) {
                for (const key in props)
                    alive[key] = props[key]
            }
            return alive
        }

        if (!root.dialogComponent) {
            console.warn("No dialog component was supplied for " + root.name)
            return null
        }
        if (root.dialogComponent.status !== Component.Ready) {
            console.warn(root.name + " is not ready!")
            return null
        }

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
        dialog.closed.connect(() => dialog.destroy())
        dialog.open()
        if (root.name !== "DialogLauncher")
            Runtime.showHelpTip(root.name)
        return dialog
    }

    function closeSingleInstance(): void {
        const alive = _private.liveInstance()
        if (root.singleInstanceOnly && alive)
            alive.close()
    }

    parent: Quelda.window ? Quelda.window.contentItem : null
    visible: false

    onSingleInstanceOnlyChanged: {
        if (!root.singleInstanceOnly)
            _private.instance = null
    }

    QtObject {
        id: _private

        property QtObject instance: null

        function liveInstance(): var {
            return _private.instance
        }

        // A closing dialog is about to be deleted: the next launch must make a new one rather
        // than hand out a dialog that is going away.
        function forget(dialog: var): void {
            if (_private.instance === dialog)
                _private.instance = null
        }
    }
}
