pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quelda.App

// A row of tool buttons, one per visible action of one action manager, made afresh whenever
// the visible actions change. Exactly as large as its buttons.
ToolBar {
    id: root

    required property ActionManager actionManager
    property bool flat: true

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
            // The 6.4 linter knows no QList<QObject*>; the engine hands it over as an array.
            model: root.actionManager ? root.actionManager.visibleActions : [] // qmllint disable type

            delegate: ActionToolButton {
                required property var modelData

                action: modelData as Action
                flat: root.flat
            }
        }
    }
}
