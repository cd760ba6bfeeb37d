pragma Singleton

import QtQuick
import QtQuick.Controls
import Quelda.App

// The screenplay editor's switches: the visible actions of its options group as check boxes,
// in two columns filled top to bottom.
DialogLauncher {
    id: root

    function launch(): var {
        return root.doLaunch()
    }

    name: "ScreenplayEditorOptionsDialog"
    singleInstanceOnly: true

    dialogComponent: Component {
        QelDialog {
            width: Math.min(Quelda.window ? Quelda.window.width - 80 : 800, 800)
            height: Math.min(Quelda.window ? Quelda.window.height - 80 : 720, 720)
            title: "Screenplay Editor Options"

            content: Item {
                implicitHeight: optionsBox.implicitHeight + 40

                GroupBox {
                    id: optionsBox

                    // The 6.4 linter knows no QList<QObject*>; the engine hands it over as an array.
                    readonly property var options: ActionHub.screenplayEditorOptions.visibleActions // qmllint disable type

                    anchors.fill: parent
                    anchors.margins: 20
                    title: "Toggleable Options"

                    Grid {
                        width: parent.width
                        columns: 2
                        flow: Grid.TopToBottom
                        rows: Math.ceil(optionsBox.options.length / 2)
                        columnSpacing: 20

                        Repeater {
                            model: optionsBox.options

                            delegate: CheckBox {
                                id: optionCheck

                                required property var modelData

                                // Two columns: the grid is as wide as the box's content.
                                width: optionCheck.parent ? (optionCheck.parent.width - 20) / 2 : 0
                                text: modelData.text
                                enabled: modelData.enabled
                                checkable: modelData.checkable
                                checked: modelData.checked
                                onClicked: {
                                    modelData.trigger(this)
                                    checked = Qt.binding(() => modelData.checked)
                                }

                                ToolTip.visible: hovered && ToolTip.text !== ""
                                ToolTip.text: {
                                    const tip = modelData.tooltip === undefined ? "" : modelData.tooltip
                                    if (!modelData.shortcut)
                                        return tip
                                    return tip !== "" ? tip : modelData.text + " (" + Gui.nativeShortcut(modelData.shortcut) + " )"
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
