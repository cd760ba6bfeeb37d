import QtQuick
import QtQuick.Controls as Controls
import Qt.labs.platform as Platform
import Quelda.App

// A native menu item bound to one action of the hub. While it exists it marks its action
// as shown natively, so the catch-all menu leaves that action out.
Platform.MenuItem {
    id: root

    required property var action
    property bool marksAction: true

    readonly property var boundAction: Object.isOfType(root.action, "QQuickAction") ? root.action : null

    text: root.boundAction ? root.boundAction.text : ""
    checkable: root.boundAction ? (root.boundAction.checkable || root.boundAction.down !== undefined) : false
    checked: {
        if (!root.boundAction)
            return false
        if (root.boundAction.checkable)
            return root.boundAction.checked
        return root.boundAction.down === undefined ? false : root.boundAction.down
    }
    enabled: root.boundAction ? root.boundAction.enabled : false
    visible: root.text !== ""
    shortcut: root.boundAction ? root.boundAction.shortcut : ""

    onTriggered: {
        if (root.boundAction)
            root.boundAction.trigger(root)
    }

    onActionChanged: _private.mark()

    Component.onCompleted: {
        if (root.boundAction && root.boundAction.nativeMenuItemRole !== undefined)
            root.role = Qt.binding(() => root.boundAction.nativeMenuItemRole)
    }

    Component.onDestruction: _private.unmark()

    readonly property QtObject _internals: QtObject {
        id: _private

        property var markedAction: null

        function mark(): void {
            if (!root.marksAction || !root.action || Object.queryProperty(root.action, "#nativelyShown") === true)
                return
            Object.changeProperty(root.action, "#nativelyShown", true)
            _private.markedAction = root.action
            Runtime.nativelyNotShownActions.scheduleFilter()
        }

        function unmark(): void {
            if (_private.markedAction) {
                Object.resetProperty(_private.markedAction, "#nativelyShown")
                Runtime.nativelyNotShownActions.scheduleFilter()
            }
            _private.markedAction = null
        }
    }
}
