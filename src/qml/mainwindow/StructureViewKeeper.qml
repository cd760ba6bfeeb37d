import QtQuick
import Quelda.App

// Keeps the one structure view of the document between visits of the Structure tab: building
// the canvas of a feature film takes seconds, and a view built anew forgets its zoom and
// position. The tab shows the view in a slot of its own (take) and hands it back when it goes
// (park). A parked view is disabled, so it serves no action, and kept out of the window, so it
// holds no scene-graph nodes or textures and draws nothing. The view is dropped when the keeper
// is switched off: on a reset of the tabs and while a document loads.
Item {
    id: root

    // Off: no view is kept, and none is made.
    property bool active: true
    // The kept view, parked or shown; null until a slot first asks for it.
    readonly property Item view: _private.view

    // Shows the view in slot, making it first when there is none; null while switched off.
    function take(slot: Item): Item {
        if (!root.active || slot === null)
            return null
        let view = _private.view
        if (view === null) {
            // Owned by the keeper, whatever item shows it.
            view = _viewComponent.createObject(root, { "visible": false, "enabled": false })
            if (view === null)
                return null
            _private.view = view
        }
        _private.slot = slot
        view.parent = slot
        view.anchors.fill = slot
        view.enabled = true
        view.visible = true
        return view
    }

    // Takes the view shown in slot out of the window, at its size, so that its zoom and
    // position stay as they are; a view shown in another slot meanwhile stays there.
    function park(slot: Item): void {
        const view = _private.view
        // Null checks written out: qmlcachegen of Qt 6.4 crashes on a negated item here.
        if (view === null || (view.parent !== null && _private.slot !== slot))
            return
        _private.slot = null
        view.anchors.fill = undefined
        view.visible = false
        view.enabled = false
        view.parent = null
    }

    function discard(): void {
        const view = _private.view
        _private.view = null
        _private.slot = null
        if (view !== null)
            view.destroy()
    }

    onActiveChanged: {
        if (!root.active)
            root.discard()
    }

    Component.onDestruction: root.discard()

    QtObject {
        id: _private

        property Item view: null
        property Item slot: null
    }

    // A slot that goes before it parks the view leaves the shown view without a parent.
    Connections {
        target: _private.view

        function onParentChanged(): void {
            if (_private.view !== null && _private.view.parent === null && _private.slot !== null)
                root.park(_private.slot)
        }
    }

    Component {
        id: _viewComponent

        StructureView { }
    }
}
