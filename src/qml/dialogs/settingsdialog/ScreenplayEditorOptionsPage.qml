import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// The colour intensity and one check box per visible action of the editor's options group;
// each box drives its action, so it acts exactly as the command does elsewhere.
Item {
    id: root

    readonly property alias optionsBox: optionsBox

    Rectangle {
        anchors.fill: flickable
        anchors.margins: -3
        visible: flickable.clip
        color: Runtime.colors.primary.c10.background
        border.width: 1
        border.color: Runtime.colors.primary.borderColor
    }

    Flickable {
        id: flickable

        anchors.fill: parent
        anchors.margins: 20
        contentWidth: content.width
        contentHeight: content.height
        clip: flickable.contentHeight > flickable.height
        flickableDirection: Flickable.VerticalFlick
        FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor
        ScrollBar.vertical: QelScrollBar { }

        ColumnLayout {
            id: content

            width: flickable.clip ? flickable.width - 20 : flickable.width

            QelGroupBox {
                Layout.fillWidth: true
                title: "Visual Options"

                RowLayout {
                    width: parent.width

                    QelLabel {
                        text: "Color Intensity"
                    }

                    Slider {
                        objectName: "colorIntensity"
                        Layout.fillWidth: true
                        from: 0
                        to: 1
                        value: Runtime.applicationSettings.colorIntensity
                        onMoved: Runtime.applicationSettings.colorIntensity = value
                    }
                }
            }

            QelGroupBox {
                id: optionsBox

                // The 6.4 linter knows no QList<QObject*>; the engine hands it over as an array.
                readonly property var options: ActionHub.screenplayEditorOptions.visibleActions // qmllint disable type

                Layout.fillWidth: true
                title: "Toggleable Options"

                Grid {
                    id: optionsGrid

                    // Two columns while every option reads whole in half the width, else one.
                    readonly property real widestOption: {
                        let widest = 0
                        for (let i = 0; i < optionsGrid.children.length; ++i)
                            widest = Math.max(widest, optionsGrid.children[i].implicitWidth)
                        return widest
                    }

                    width: parent.width
                    columns: optionsGrid.widestOption <= optionsGrid.width / 2 ? 2 : 1
                    flow: Grid.TopToBottom

                    Repeater {
                        model: optionsBox.options

                        delegate: QelCheckBox {
                            id: optionCheck

                            required property var modelData
                            readonly property string nativeShortcut: modelData.shortcut ? Gui.nativeShortcut(modelData.shortcut) : ""
                            readonly property string tip: modelData.tooltip === undefined ? "" : modelData.tooltip

                            width: optionsGrid.width / optionsGrid.columns // qmllint disable unqualified
                            action: modelData
                            ToolTip.visible: hovered && ToolTip.text !== ""
                            ToolTip.text: optionCheck.nativeShortcut === "" ? optionCheck.tip
                                          : (optionCheck.tip !== "" ? optionCheck.tip : modelData.text) + " (" + optionCheck.nativeShortcut + " )"
                        }
                    }
                }
            }
        }
    }
}
