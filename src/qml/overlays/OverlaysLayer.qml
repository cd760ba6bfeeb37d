pragma Singleton

import QtQuick
import Quelda.App

// The layer over the main window's content in which short-lived visual overlays are made.
QtObject {
    id: root

    // Null until init has run.
    readonly property Item item: _private.item
    readonly property bool valid: root.item !== null

    // Makes the layer over parent, or over the window's content when parent is no item.
    function init(parent: var): void {
        let target = parent
        if (target === undefined || target === null || !Object.isOfType(target, "QQuickItem"))
            target = Quelda.window ? Quelda.window.contentItem : null
        if (target === null)
            return
        if (_private.item !== null) {
            _private.item.parent = target
            return
        }
        const layer = Qt.createQmlObject("import QtQuick; Item { }", target)
        layer.objectName = "OverlaysLayer"
        layer.anchors.fill = target
        layer.visible = true
        _private.item = layer
    }

    readonly property QtObject __private: QtObject {
        id: _private

        property Item item: null
    }
}
