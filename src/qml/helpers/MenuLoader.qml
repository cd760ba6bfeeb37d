import QtQuick
import QtQuick.Controls
import Quelda.App

// Creates its menu only when it is to be shown and destroys it on the next turn of the event
// loop after it closes. A fresh menu takes no choice for its first 100 ms, so the release of
// the click that opened it cannot pick an entry.
Loader {
    id: root

    property Component menu

    function show(): void {
        root.__open("show")
    }

    function popup(): void {
        root.__open("popup")
    }

    function dismiss(): void {
        if (root.item && root.__isMenu(root.item))
            (root.item as Menu).dismiss()
        Runtime.execLater(root, 0, () => { root.active = false })
    }

    function close(): void {
        root.dismiss()
    }

    function __open(mode: string): void {
        if (!root.enabled)
            return
        _private.mode = mode
        root.active = true
    }

    function __isMenu(object: var): bool {
        return Object.isOfType(object, "QQuickMenu")
    }

    active: false
    sourceComponent: root.menu

    onItemChanged: {
        _private.watchedMenu = null
        if (!root.item)
            return
        if (!root.__isMenu(root.item)) {
            console.warn("Using MenuLoader for anything other than Menu {} item is prohibited.")
            return
        }
        const menu = root.item
        menu.enabled = false
        _private.generation += 1
        if (_private.mode === "popup")
            menu.popup()
        else
            menu.visible = true
        _private.watchedMenu = menu
    }

    onActiveChanged: {
        if (!root.active)
            _private.mode = "show"
    }

    QtObject {
        id: _private

        property string mode: "show"
        // Counts the menus made, so that each new one is enabled 100 ms after its own
        // creation even when the one before was destroyed less than 100 ms earlier.
        property int generation: 0
        property var watchedMenu: null
    }

    DelayedProperty {
        id: _enabler

        set: _private.generation
        initial: 0
        delay: 100

        onGetChanged: {
            if (root.item && root.__isMenu(root.item) && _enabler.get === _private.generation)
                root.item.enabled = true
        }
    }

    Connections {
        target: _private.watchedMenu

        function onVisibleChanged() {
            _private.watchedMenu = null
            root.dismiss()
        }
    }
}
