pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quelda.App

// A row of tool buttons, one per visible action of one action manager, made afresh whenever
// the visible actions change. Exactly as large as its buttons. The actions named in keptSlots
// hold their place while hidden, so that the buttons after them never move.
ToolBar {
    id: root

    required property ActionManager actionManager
    property bool flat: true
    // objectNames of actions that come and go while the toolbar shows.
    property var keptSlots: []
    // The buttons' actions: the visible ones and the kept slots, in the group's order.
    readonly property var slotActions: {
        if (!root.actionManager)
            return []
        const visible = root.actionManager.visibleActions // qmllint disable type
        const actions = []
        for (let i = 0; i < root.actionManager.count; ++i) {
            const action = root.actionManager.at(i)
            if (visible.indexOf(action) >= 0 || root.keptSlots.indexOf(action.objectName) >= 0)
                actions.push(action)
        }
        return actions
    }

    focusPolicy: Qt.NoFocus
    padding: 0
    Material.background: "transparent"
    implicitWidth: buttonRow.implicitWidth
    implicitHeight: buttonRow.implicitHeight

    background: Item { }

    contentItem: root._contentArea

    // Held outside the deferred contentItem: it names children that are referred to.
    readonly property Row _contentArea: Row {
        id: buttonRow

        spacing: 0

        Repeater {
            model: root.slotActions

            delegate: ActionToolButton {
                id: slotButton

                required property var modelData
                // A kept slot whose action is hidden: there, but neither seen nor usable.
                readonly property bool empty: root.actionManager.visibleActions.indexOf(slotButton.modelData) < 0 // qmllint disable type

                action: modelData as Action
                flat: root.flat
                visible: true
                enabled: !slotButton.empty && slotButton.action !== null && slotButton.action.enabled
                opacity: slotButton.empty ? 0 : (slotButton.enabled ? 1 : 0.5)
            }
        }
    }
}
