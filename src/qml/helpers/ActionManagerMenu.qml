import QtQuick
import QtQuick.Controls
import Quelda.App

// A menu of the visible actions of one action manager. The items are made afresh whenever
// the manager's visible actions change, so order, insertions and removals always show right.
// With itemsWhenShown the items are made only when the menu first shows: a window holds many
// such menus that may never open.
QelMenu {
    id: root

    required property ActionManager actionManager
    property bool itemsWhenShown: false
    property bool __shown: false

    title: root.actionManager ? root.actionManager.title : ""
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    font.pointSize: Runtime.idealFontMetrics.font.pointSize

    // The 6.4 linter takes the method Qt.callLater for a property.
    onCountChanged: Qt.callLater(root.determineWidth) // qmllint disable type
    // The items made now take the menu's width at once, as if they had been there before.
    onAboutToShow: {
        if (root.__shown)
            return
        root.__shown = true
        root.__determineWidth()
    }

    Instantiator {
        active: !root.itemsWhenShown || root.__shown
        // The 6.4 linter knows no QList<QObject*>; the engine hands it over as an array.
        model: root.actionManager ? root.actionManager.visibleActions : [] // qmllint disable type

        delegate: QelMenuItem {
            id: menuItem

            required property var modelData
            readonly property string tooltipText: typeof menuItem.modelData.tooltip === "string" ? menuItem.modelData.tooltip : ""

            action: menuItem.modelData
            // The keyboard focus stays where it was, for instance in a text editor.
            focusPolicy: Qt.NoFocus
            opacity: menuItem.enabled ? 1 : 0.5
            font.pointSize: Runtime.idealFontMetrics.font.pointSize
            icon.source: Runtime.themedIcon(menuItem.modelData.icon.source)
            icon.color: menuItem.modelData.icon.color

            ToolTipPopup {
                container: menuItem
                text: menuItem.tooltipText
                visible: menuItem.tooltipText !== "" && menuItem.hovered
            }
        }

        onObjectAdded: (index, object) => root.insertItem(index, object)
        onObjectRemoved: (index, object) => root.removeItem(object)
    }
}
