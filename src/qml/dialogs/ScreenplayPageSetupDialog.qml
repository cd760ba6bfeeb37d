pragma Singleton

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// Paper size, header and footer fields and the watermark of the open document's pages.
DialogLauncher {
    id: root

    function launch(): var {
        return root.doLaunch()
    }

    name: "ScreenplayPageSetupDialog"
    singleInstanceOnly: true

    dialogComponent: QelDialog {
        id: dialog

        title: "Page Setup"
        width: Math.min((Quelda.window ? Quelda.window.width : 880) - 80, 800)
        height: Math.min((Quelda.window ? Quelda.window.height : 830) - 80, 750)

        content: ScrollView {
            id: scroller

            readonly property PageSetup pageSetup: Quelda.document.pageSetup
            readonly property bool editable: !Quelda.document.readOnly

            clip: true
            contentWidth: availableWidth

            ColumnLayout {
                x: 20
                width: scroller.availableWidth - 40
                spacing: 12

                Item { implicitHeight: 8 }

                RowLayout {
                    spacing: 12

                    Label { text: "Paper Size" }

                    ComboBox {
                        objectName: "paperSize"
                        enabled: scroller.editable
                        model: ["A4", "Letter"]
                        currentIndex: scroller.pageSetup.paperSize
                        onActivated: index => scroller.pageSetup.paperSize = index
                    }
                }

                GroupBox {
                    Layout.fillWidth: true
                    title: "Header & Footer"

                    GridLayout {
                        width: parent.width
                        columns: 4
                        columnSpacing: 12

                        Label { text: "" }
                        Label { text: "Left" }
                        Label { text: "Center" }
                        Label { text: "Right" }

                        Label { text: "Header" }
                        Repeater {
                            model: ["headerLeft", "headerCenter", "headerRight"]
                            delegate: fieldCombo
                        }

                        Label { text: "Footer" }
                        Repeater {
                            model: ["footerLeft", "footerCenter", "footerRight"]
                            delegate: fieldCombo
                        }
                    }
                }

                GroupBox {
                    Layout.fillWidth: true
                    title: "Watermark"

                    ColumnLayout {
                        width: parent.width

                        CheckBox {
                            text: "Enable Watermark"
                            enabled: scroller.editable
                            checked: scroller.pageSetup.watermarkEnabled
                            onToggled: scroller.pageSetup.watermarkEnabled = checked
                        }

                        TextField {
                            Layout.fillWidth: true
                            placeholderText: "Watermark Text"
                            enabled: scroller.editable && scroller.pageSetup.watermarkEnabled
                            text: scroller.pageSetup.watermarkText
                            onTextEdited: scroller.pageSetup.watermarkText = text
                        }
                    }
                }

                RowLayout {
                    spacing: 12

                    Button {
                        text: "Use Factory Defaults"
                        enabled: scroller.editable && !scroller.pageSetup.usingFactoryDefaults
                        onClicked: scroller.pageSetup.useFactoryDefaults()
                    }

                    Button {
                        text: "Use Saved Defaults"
                        enabled: scroller.editable && !scroller.pageSetup.usingSavedDefaults
                        onClicked: scroller.pageSetup.useSavedDefaults()
                    }

                    Button {
                        text: "Save as Defaults"
                        enabled: !scroller.pageSetup.usingSavedDefaults
                        onClicked: scroller.pageSetup.saveAsDefaults()
                    }
                }

                Item { implicitHeight: 8 }
            }

            Component {
                id: fieldCombo

                ComboBox {
                    required property string modelData

                    Layout.fillWidth: true
                    enabled: !Quelda.document.readOnly
                    textRole: "enumKey"
                    valueRole: "enumValue"
                    model: EnumerationModel {
                        className: "HeaderFooter"
                        enumeration: "Field"
                    }
                    Component.onCompleted: currentIndex = indexOfValue(Quelda.document.pageSetup[modelData])
                    onActivated: Quelda.document.pageSetup[modelData] = currentValue
                }
            }
        }
    }
}
