import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quelda.App
import Quelda.App as App

// The widget theme (next start), accent colour, colour mode and PDF page colours.
Item {
    id: root

    // The Material colours offered as accents, in their enumeration's numbers.
    readonly property var accentColors: [Material.Pink, Material.Purple, Material.DeepPurple, Material.Indigo,
        Material.Blue, Material.LightBlue, Material.Cyan, Material.Teal, Material.Green, Material.LightGreen,
        Material.Brown, Material.Grey, Material.BlueGrey]

    function chooseTheme(theme: string): void {
        Runtime.applicationSettings.uiTheme = theme
        if (theme !== Runtime.currentTheme)
            MessageBox.information("Requires Restart", "Quelda will use <b>" + theme + "</b> theme upon restart.")
    }

    function chooseAccent(accent: int): void {
        Runtime.applicationSettings.accentColor = accent
    }

    height: grid.height + 20

    GridLayout {
        id: grid

        x: 10
        y: 20
        width: root.width - 20
        columns: 2
        rowSpacing: 20
        columnSpacing: 20

        RowLayout {
            Layout.preferredWidth: (grid.width - 20) / 2

            QelLabel {
                text: "Theme: "
            }

            QelComboBox {
                id: themeBox

                objectName: "uiTheme"
                Layout.fillWidth: true
                model: Quelda.app.availableThemes
                enabled: !Runtime.currentUseSoftwareRenderer
                currentIndex: Math.max(0, Array.from(Quelda.app.availableThemes).indexOf(Runtime.applicationSettings.uiTheme))
                ToolTip.visible: hovered
                ToolTip.text: "Quelda's UI is designed for use with Material theme and with software rendering disabled. If the UI is not rendering properly on your computer, then switching to a different theme may help."
                onCurrentTextChanged: {
                    if (themeBox.currentText !== "")
                        root.chooseTheme(themeBox.currentText)
                }
            }
        }

        Item {
            Layout.preferredWidth: (grid.width - 20) / 2
        }

        QelGroupBox {
            Layout.preferredWidth: (grid.width - 20) / 2
            Layout.alignment: Qt.AlignTop
            title: "Colors"

            ColumnLayout {
                width: parent.width

                Grid {
                    Layout.alignment: Qt.AlignHCenter
                    columns: 4
                    spacing: 6

                    Repeater {
                        model: root.accentColors

                        delegate: Rectangle {
                            id: swatch

                            required property int modelData

                            objectName: "accentColor" + swatch.modelData
                            width: 45
                            height: 45
                            color: Material.color(swatch.modelData)

                            QelText {
                                anchors.centerIn: parent
                                text: "✓"
                                visible: Runtime.colors.accent.key === swatch.modelData
                                color: App.Color.textColorFor(swatch.color)
                            }

                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: Runtime.applicationSettings.accentColor = swatch.modelData
                            }
                        }
                    }
                }

                QelToolButton {
                    Layout.alignment: Qt.AlignHCenter
                    text: "Reset"
                    icon.source: Runtime.themedIcon("qrc:/icons/action/reset.png")
                    enabled: Runtime.colors.accent.key !== Runtime.colors.defaultAccentColor
                    onClicked: root.chooseAccent(Runtime.colors.defaultAccentColor)
                }
            }
        }

        ColumnLayout {
            Layout.preferredWidth: (grid.width - 20) / 2
            Layout.alignment: Qt.AlignTop
            spacing: 20

            QelGroupBox {
                Layout.fillWidth: true
                title: "UI / Color Mode"

                ColumnLayout {
                    width: parent.width

                    RowLayout {
                        Repeater {
                            model: ["Light", "Dark", "System"]

                            delegate: QelRadioButton {
                                required property string modelData

                                objectName: "colorMode" + modelData
                                text: modelData
                                checked: Runtime.applicationSettings.colorMode === modelData
                                onClicked: Runtime.applicationSettings.colorMode = modelData
                            }
                        }
                    }

                    QelCheckBox {
                        text: "Show Toggle Switch on Toolbar"
                        checked: Runtime.applicationSettings.showColorThemeIconOnToolbar
                        onClicked: Runtime.applicationSettings.showColorThemeIconOnToolbar = !Runtime.applicationSettings.showColorThemeIconOnToolbar
                    }

                    QelLabel {
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        visible: Runtime.applicationSettings.showColorThemeIconOnToolbar
                        text: "NOTE: The toggle switch icon will automatically hide when there isn't enough space on the toolbar."
                    }
                }
            }

            QelGroupBox {
                id: pdfColors

                Layout.fillWidth: true
                label: QelCheckBox {
                    text: "Use Custom PDF Page Colors"
                    checked: Runtime.applicationSettings.useCustomPdfPageColor
                    onToggled: Runtime.applicationSettings.useCustomPdfPageColor = !Runtime.applicationSettings.useCustomPdfPageColor
                }

                ColumnLayout {
                    width: parent.width
                    enabled: Runtime.applicationSettings.useCustomPdfPageColor

                    PdfPageColor {
                        key: "lightModePdfPageColor"
                        label: "Light Mode Page"
                        defaultColor: "white"
                    }

                    PdfPageColor {
                        key: "darkModePdfPageColor"
                        label: "Dark Mode Page"
                        defaultColor: "lightgray"
                    }

                    QelLabel {
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        text: "While the generated PDF files will always have a white background, this setting allows you to customise the colors to use while displaying PDFs within the app."
                    }
                }
            }
        }
    }

    component PdfPageColor: RowLayout {
        id: pageColor

        required property string key
        required property string label
        required property color defaultColor
        readonly property color value: Runtime.applicationSettings[pageColor.key]

        Rectangle {
            width: 22.5
            height: 22.5
            color: pageColor.value
            border.width: 1
            border.color: "black"
            opacity: pageColor.enabled ? 1 : 0.5

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: Runtime.applicationSettings[pageColor.key] = App.Color.pick(pageColor.value)
            }
        }

        QelLabel {
            Layout.fillWidth: true
            text: pageColor.label
        }

        QelToolButton {
            objectName: pageColor.key + "Reset"
            text: "Reset"
            icon.source: Runtime.themedIcon("qrc:/icons/action/reset.png")
            enabled: App.Color.name(pageColor.value) !== App.Color.name(pageColor.defaultColor)
            onClicked: Runtime.applicationSettings[pageColor.key] = pageColor.defaultColor
        }
    }
}
