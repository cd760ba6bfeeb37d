pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quelda.App

// A column of tool buttons for the actions of one group; a second column starts when the
// first is full.
ToolBar {
    id: root

    required property ActionManager actions

    Material.background: "transparent"
    Material.elevation: 0
    // The pane behind draws the strip; the tool bar adds neither colour nor shadow.
    background: Item { }

    Flow {
        height: root.availableHeight
        flow: Flow.TopToBottom

        Repeater {
            model: root.actions

            ActionToolButton {
                required property var qmlAction

                action: qmlAction
                visible: qmlAction.visible === undefined ? true : qmlAction.visible
            }
        }
    }
}
