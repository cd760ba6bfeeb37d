import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App
import Quelda.App as App

// How the open document prints: paper size, time per page, header and footer slots and the
// watermark; and its page setup saved as, or restored from, the defaults.
Item {
    id: root

    readonly property PageSetup pageSetup: Quelda.document.pageSetup

    // The page setup's paper size reaches both formats' page layouts at once.
    function setPaperSize(size: int): void {
        root.pageSetup.paperSize = size
        root.carryPaperSize()
    }

    function carryPaperSize(): void {
        Quelda.document.formatting.pageLayout.paperSize = root.pageSetup.paperSize
        Quelda.document.printFormat.pageLayout.paperSize = root.pageSetup.paperSize
    }

    // An empty field stores nothing; any other accepted text is stored as typed.
    function applySecondsPerPage(text: string): void {
        const seconds = parseInt(text, 10)
        if (!isNaN(seconds))
            Quelda.document.printFormat.secondsPerPage = seconds
    }

    height: grid.height + 20

    GridLayout {
        id: grid

        readonly property real cellWidth: (grid.width - 20) / 2

        x: 10
        y: 10
        width: root.width - 20
        columns: 2
        rowSpacing: 20
        columnSpacing: 20

        QelGroupBox {
            Layout.preferredWidth: grid.cellWidth
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignTop
            title: "Paper Size"

            QelComboBox {
                objectName: "paperSize"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                textRole: "enumKey"
                model: Object.typeEnumModel("ScreenplayPageLayout", "PaperSize", root)
                currentIndex: root.pageSetup.paperSize
                onActivated: index => root.setPaperSize(index)
            }
        }

        QelGroupBox {
            Layout.preferredWidth: grid.cellWidth
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignTop
            title: "Time Per Page"

            RowLayout {
                spacing: 10

                QelTextField {
                    objectName: "secondsPerPage"
                    Layout.preferredWidth: Runtime.sceneEditorFontMetrics.averageCharacterWidth * 5
                    label: "Seconds (15 - 300)"
                    labelAlwaysVisible: true
                    text: Quelda.document.printFormat.secondsPerPage
                    validator: IntValidator {
                        bottom: 15
                        top: 300
                    }
                    onTextEdited: root.applySecondsPerPage(text)
                }

                QelLabel {
                    text: "seconds per page."
                }
            }
        }

        SlotsGroup {
            Layout.preferredWidth: grid.cellWidth
            pageSetup: root.pageSetup
            title: "Header"
            keys: ["headerLeft", "headerCenter", "headerRight"]
        }

        SlotsGroup {
            Layout.preferredWidth: grid.cellWidth
            pageSetup: root.pageSetup
            title: "Footer"
            keys: ["footerLeft", "footerCenter", "footerRight"]
        }

        QelGroupBox {
            Layout.columnSpan: 2
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight + 50
            title: "Watermark"

            GridLayout {
                columns: 4
                rowSpacing: 10
                columnSpacing: 10

                Caption {
                    text: "Enable"
                }

                QelCheckBox {
                    objectName: "watermarkEnabled"
                    text: checked ? "ON" : "OFF"
                    checked: root.pageSetup.watermarkEnabled
                    onToggled: root.pageSetup.watermarkEnabled = checked
                }

                Caption {
                    text: "Font Family"
                }

                QelButton {
                    id: fontButton

                    Layout.preferredWidth: 250
                    contentItem: QelText {
                        text: root.pageSetup.watermarkFont
                        font.family: root.pageSetup.watermarkFont
                        font.pointSize: Runtime.idealFontMetrics.font.pointSize
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                    }
                    onClicked: FontSelectionDialog.launchWithTitle("Select watermark font", family => {
                        if (family !== "")
                            root.pageSetup.watermarkFont = family
                    }, root.pageSetup.watermarkFont)
                }

                Caption {
                    text: "Text"
                }

                QelTextField {
                    objectName: "watermarkText"
                    Layout.preferredWidth: 250
                    enableTransliteration: true
                    enabled: root.pageSetup.watermarkEnabled
                    text: root.pageSetup.watermarkText
                    onTextEdited: root.pageSetup.watermarkText = text
                }

                Caption {
                    text: "Font Size"
                }

                QelSpinBox {
                    objectName: "watermarkFontSize"
                    Layout.preferredWidth: 250
                    editable: true
                    from: 9
                    to: 200
                    enabled: root.pageSetup.watermarkEnabled
                    value: root.pageSetup.watermarkFontSize
                    onValueModified: root.pageSetup.watermarkFontSize = value
                }

                Caption {
                    text: "Color"
                }

                Rectangle {
                    implicitWidth: 30
                    implicitHeight: 30
                    enabled: root.pageSetup.watermarkEnabled
                    color: root.pageSetup.watermarkColor
                    border.width: 1
                    border.color: Runtime.colors.primary.borderColor

                    MouseArea {
                        anchors.fill: parent
                        enabled: parent.enabled
                        cursorShape: Qt.PointingHandCursor
                        onClicked: root.pageSetup.watermarkColor = App.Color.pick(root.pageSetup.watermarkColor)
                    }
                }

                Caption {
                    text: "Rotation"
                }

                QelSpinBox {
                    objectName: "watermarkRotation"
                    Layout.preferredWidth: 250
                    editable: true
                    from: -180
                    to: 180
                    enabled: root.pageSetup.watermarkEnabled
                    value: root.pageSetup.watermarkRotation
                    textFromValue: (value, locale) => value + " degrees"
                    valueFromText: (text, locale) => parseInt(text, 10)
                    // The spin box's own range: the default -45 must be typeable too.
                    validator: RegularExpressionValidator {
                        regularExpression: /^(-?(180|1[0-7][0-9]|[1-9]?[0-9])|-)( degrees)?$/
                    }
                    onValueModified: root.pageSetup.watermarkRotation = value
                }
            }
        }

        RowLayout {
            Layout.columnSpan: 2
            Layout.alignment: Qt.AlignHCenter
            spacing: 10

            QelButton {
                objectName: "saveAsDefaults"
                text: "Save As Default"
                enabled: !root.pageSetup.usingSavedDefaults
                onClicked: root.pageSetup.saveAsDefaults()
            }

            QelButton {
                objectName: "useSavedDefaults"
                text: "Use Saved Defaults"
                enabled: !root.pageSetup.usingSavedDefaults
                onClicked: {
                    root.pageSetup.useSavedDefaults()
                    root.carryPaperSize()
                }
            }

            QelButton {
                objectName: "useFactoryDefaults"
                text: "Use Factory Defaults"
                enabled: !root.pageSetup.usingFactoryDefaults
                onClicked: {
                    root.pageSetup.useFactoryDefaults()
                    root.carryPaperSize()
                }
            }
        }
    }

    component Caption: QelLabel {
        Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
    }

    component SlotsGroup: QelGroupBox {
        id: slotsGroup

        required property var keys
        required property PageSetup pageSetup

        Layout.fillHeight: true
        Layout.alignment: Qt.AlignTop

        RowLayout {
            width: parent.width
            spacing: 5

            Repeater {
                model: ["Left", "Center", "Right"]

                delegate: ColumnLayout {
                    id: slotColumn

                    required property int index
                    required property string modelData
                    readonly property string key: slotsGroup.keys[slotColumn.index] // qmllint disable unqualified

                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    spacing: 10

                    QelLabel {
                        text: slotColumn.modelData
                    }

                    // Three slots share half a row: a value too long for its box is elided
                    // and shown whole in a tip, and the list is as wide as its longest value.
                    QelComboBox {
                        id: slotBox

                        readonly property real longestTextWidth: {
                            let widest = 0
                            for (let i = 0; i < slotBox.count; ++i)
                                widest = Math.max(widest, slotMetrics.advanceWidth(slotBox.textAt(i)))
                            return widest
                        }

                        objectName: slotColumn.key
                        Layout.fillWidth: true
                        textRole: "enumKey"
                        model: Object.typeEnumModel("HeaderFooter", "Field", slotColumn)
                        currentIndex: slotsGroup.pageSetup[slotColumn.key] // qmllint disable unqualified
                        onActivated: index => slotsGroup.pageSetup[slotColumn.key] = index // qmllint disable unqualified
                        popup.width: Math.max(slotBox.width, slotBox.longestTextWidth + 2 * slotBox.leftPadding + 24)
                        ToolTip.visible: slotBox.hovered && (slotBox.contentItem as Label).truncated
                        ToolTip.text: slotBox.displayText

                        contentItem: QelLabel {
                            leftPadding: 12
                            rightPadding: 1
                            text: slotBox.displayText
                            font: slotBox.font
                            elide: Text.ElideRight
                            verticalAlignment: Text.AlignVCenter
                        }

                        FontMetrics {
                            id: slotMetrics

                            font: slotBox.font
                        }
                    }
                }
            }
        }
    }
}
