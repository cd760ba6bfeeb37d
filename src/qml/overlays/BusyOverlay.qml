pragma Singleton

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quelda.App

// A modal busy popup over the whole window, shown while any reporter is busy, with the
// message of the reporter that became busy last. Views report through BusyMessage.
Item {
    id: root

    // Entry 0 is the top, the entry shown; roles message and source.
    readonly property ListModel messageStack: ListModel {
        // Sources are any value, compared by identity.
        dynamicRoles: true
    }
    readonly property string message: _private.message
    readonly property Popup __popup: _popup

    // Moves the overlay under parent. Called once, at start-up.
    function init(parent: var): void {
        if (parent === undefined || parent === null || !Object.isOfType(parent, "QQuickItem"))
            return
        root.parent = parent
    }

    function ref(message: string, source: var): void {
        const index = root.__find(source)
        if (index >= 0)
            root.messageStack.setProperty(index, "message", message)
        else
            root.messageStack.insert(0, { "message": message, "source": source })
        root.__update()
    }

    function deref(source: var): void {
        const index = root.__find(source)
        if (index < 0)
            return
        root.messageStack.remove(index)
        root.__update()
    }

    function discard(): void {
        root.messageStack.clear()
        root.__update()
    }

    // An empty source is never found, so its entries stay until discard().
    function __find(source: var): int {
        if (source === undefined || source === null || source === "")
            return -1
        for (let i = 0; i < root.messageStack.count; ++i) {
            if (root.messageStack.get(i).source === source)
                return i
        }
        return -1
    }

    function __update(): void {
        _private.message = root.messageStack.count > 0 ? root.messageStack.get(0).message : ""
        _private.busy = root.messageStack.count > 0
    }

    parent: Quelda.window ? Quelda.window.contentItem : null
    anchors.fill: parent

    QtObject {
        id: _private

        property string message
        property bool busy: false
    }

    Popup {
        id: _popup

        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: false
        closePolicy: Popup.NoAutoClose
        padding: 40
        visible: _private.busy

        Material.elevation: 6

        Overlay.modal: Rectangle {
            color: Qt.rgba(0, 0, 0, 0.4)
        }

        // The style's elevated background is drawn by a shader, which the software renderer
        // leaves out, and the message would then stand on the dimmed window unreadable.
        background: Item {
            BoxShadow {
                anchors.fill: parent
            }

            Rectangle {
                anchors.fill: parent
                color: _popup.Material.dialogColor
            }
        }

        contentItem: ColumnLayout {
            spacing: 20

            // Follows opened, not visible: visible turns false once the popup has left the
            // window, and the indicator's fade started there would never end.
            BusyIndicator {
                Layout.alignment: Qt.AlignHCenter
                running: _popup.opened
            }

            QelLabel {
                Layout.preferredWidth: Math.min(640, 0.8 * (_popup.parent ? _popup.parent.width : 0))
                text: _private.message
                wrapMode: Text.WordWrap
                maximumLineCount: 3
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
}
