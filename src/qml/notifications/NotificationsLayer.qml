pragma Singleton

import QtQuick
import Quelda.App

// The item over the whole window content on which notifications show.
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
        const layer = Qt.createQmlObject("import QtQuick; Item { }", target, "NotificationsLayer") as Item
        layer.objectName = "NotificationsLayer"
        layer.anchors.fill = target
        layer.visible = true
        root.item = layer

        NotificationsView.init()
        AutoUpdateNotifications.init()
    }
}
