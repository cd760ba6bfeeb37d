import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App
import Quelda.App as App

// The structure canvas, timeline and preview preferences, and whether the open document's
// canvas uses index cards. Every control stores its value at once.
Item {
    id: root

    readonly property StructureCanvasSettings_RT canvasSettings: Runtime.structureCanvasSettings
    readonly property Structure structure: Quelda.document.structure

    // The canvas changes its kind of UI only while the workspace is unloaded.
    function useIndexCardUi(on: bool): void {
        Runtime.resetMainWindowUi(undefined)
        root.structure.canvasUIMode = on ? Structure.IndexCardUI : Structure.SynopsisEditorUI
        if (on)
            root.structure.indexCardContent = Structure.Synopsis
    }

    function applyPreviewSize(text: string): void {
        const size = parseInt(text, 10)
        if (size >= 50 && size <= 1000)
            root.canvasSettings.previewSize = size
    }

    GridLayout {
        id: grid

        readonly property real cellWidth: (grid.width - 10) / 2

        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: 15
        anchors.rightMargin: 15
        columns: 2
        rowSpacing: 10
        columnSpacing: 10

        OptionsGroup {
            title: "Canvas Grid"

            ColumnLayout {
                width: parent.width
                spacing: 10

                SettingCheckBox {
                    Layout.fillWidth: true
                    settings: root.canvasSettings
                    key: "showGrid"
                    text: "Show Grid in Structure Canvas"
                }

                GridLayout {
                    Layout.alignment: Qt.AlignHCenter
                    columns: 3
                    rowSpacing: 10
                    columnSpacing: 10
                    enabled: root.canvasSettings.showGrid
                    opacity: enabled ? 1 : 0.5

                    ColorSwatch {
                        color: root.canvasSettings.canvasBackgroundColor
                        onClicked: root.canvasSettings.canvasBackgroundColor = App.Color.pick(root.canvasSettings.canvasBackgroundColor)
                    }

                    QelLabel {
                        text: "Background Color"
                    }

                    FlatToolButton {
                        iconSource: Runtime.themedIcon("qrc:/icons/action/reset.png")
                        toolTipText: "Reset canvas color"
                        onClicked: root.canvasSettings.restoreDefaultCanvasColor()
                    }

                    ColorSwatch {
                        color: root.canvasSettings.gridLineColor
                        onClicked: root.canvasSettings.gridLineColor = App.Color.pick(root.canvasSettings.gridLineColor)
                    }

                    QelLabel {
                        text: "Grid Color"
                    }

                    FlatToolButton {
                        iconSource: Runtime.themedIcon("qrc:/icons/action/reset.png")
                        toolTipText: "Reset grid color"
                        onClicked: root.canvasSettings.restoreDefaultGridColor()
                    }
                }
            }
        }

        OptionsGroup {
            title: "Parameters"

            ColumnLayout {
                width: parent.width
                spacing: 10

                QelCheckBox {
                    objectName: "useIndexCardUi"
                    Layout.fillWidth: true
                    text: "Use Index Card UI"
                    enabled: root.structure.elementStacks.objectCount === 0
                    checked: root.structure.canvasUIMode === Structure.IndexCardUI
                    onToggled: root.useIndexCardUi(checked)
                }

                SettingCheckBox {
                    Layout.fillWidth: true
                    settings: Runtime.timelineViewSettings
                    key: "showCursor"
                    text: "Show Cursor on Timeline"
                }

                SettingCheckBox {
                    Layout.fillWidth: true
                    settings: root.canvasSettings
                    key: "zoomOneDuringEditFocus"
                    text: "Zoom One For Edit"
                    toolTipText: "Check this to automatically zoom one on the index card with focus while using structure canvas."
                }
            }
        }

        OptionsGroup {
            title: "Timeline"

            ColumnLayout {
                width: parent.width
                spacing: 10

                QelLabel {
                    Layout.fillWidth: true
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    text: "What text do you want to display on cards in the timeline?"
                }

                QelComboBox {
                    objectName: "textMode"
                    Layout.fillWidth: true
                    textRole: "label"
                    valueRole: "value"
                    model: [{ label: "Scene Heading Or Title", value: "HeadingOrTitle" }, { label: "Scene Synopsis", value: "Synopsis" }]
                    currentIndex: Runtime.timelineViewSettings.textMode === "HeadingOrTitle" ? 0 : 1
                    onActivated: Runtime.timelineViewSettings.textMode = currentValue
                }
            }
        }

        OptionsGroup {
            title: "Zoom Speed"

            ColumnLayout {
                width: parent.width
                spacing: 10

                QelLabel {
                    Layout.fillWidth: true
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    text: "Configure how fast/slow you want zoom in/out to be on the structure canvas while using mouse wheel."
                }

                Slider {
                    objectName: "zoomFactor"
                    Layout.fillWidth: true
                    from: 1
                    to: 100
                    value: Runtime.scrollAreaSettings.zoomFactor * 100
                    onMoved: Runtime.scrollAreaSettings.zoomFactor = value / 100
                }
            }
        }

        OptionsGroup {
            title: "Defaults"

            ColumnLayout {
                width: parent.width
                spacing: 10

                GridLayout {
                    Layout.alignment: Qt.AlignHCenter
                    columns: 3
                    rowSpacing: 10
                    columnSpacing: 10

                    ColorSwatch {
                        id: sceneColorSwatch

                        color: Runtime.workspaceSettings.defaultSceneColor
                        onClicked: sceneColorMenu.popup(sceneColorSwatch, 0, sceneColorSwatch.height)

                        ColorMenu {
                            id: sceneColorMenu

                            selectedColor: Runtime.workspaceSettings.defaultSceneColor
                            onMenuItemClicked: color => Runtime.workspaceSettings.defaultSceneColor = color
                        }
                    }

                    QelLabel {
                        text: "Default Scene Color"
                    }

                    FlatToolButton {
                        iconSource: Runtime.themedIcon("qrc:/icons/action/reset.png")
                        toolTipText: "Reset default scene color"
                        onClicked: Runtime.workspaceSettings.defaultSceneColor = SceneColors.palette[0]
                    }
                }
            }
        }

        OptionsGroup {
            title: "Preview"

            ColumnLayout {
                width: parent.width
                spacing: 10

                QelLabel {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: "Configure the max-size (width or height) the preview panel can occupy in the structure canvas."
                }

                QelTextField {
                    objectName: "previewSize"
                    Layout.fillWidth: true
                    placeholderText: "Preview Size (50 - 1000)"
                    text: root.canvasSettings.previewSize
                    validator: IntValidator {
                        bottom: 50
                        top: 1000
                    }
                    onTextEdited: root.applyPreviewSize(text)
                }
            }
        }
    }

    component OptionsGroup: QelGroupBox {
        id: group

        Layout.preferredWidth: group.parent ? (group.parent.width - 10) / 2 : 0
        Layout.fillHeight: true
        Layout.alignment: Qt.AlignTop
    }

    component ColorSwatch: Rectangle {
        id: swatch

        signal clicked()

        implicitWidth: 30
        implicitHeight: 30
        border.width: 1
        border.color: Runtime.colors.primary.borderColor

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: swatch.clicked()
        }
    }
}
