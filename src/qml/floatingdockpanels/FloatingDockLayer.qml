pragma Singleton

import QtQuick
import Quelda.App

// The transparent item over the window content in which every floating dock lives.
QtObject {
    id: root

    property Item item: null
    readonly property bool valid: root.item !== null

    function init(parent: var): void {
        if (root.item)
            return
        let target = parent
        if (target === undefined || target === null || !Object.isOfType(target, "QQuickItem"))
            target = Quelda.window.contentItem
        const layer = Qt.createQmlObject("import QtQuick; Item { }", target, "FloatingDockLayer") as Item
        layer.objectName = "FloatingDockLayer"
        layer.anchors.fill = target
        layer.visible = true
        root.item = layer

        FloatingMarkupToolsDock.init()
    }
}
