import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// How each paragraph type looks, written at once into both formats of the open document,
// with a sample scene laid out in the print format. Both formats stay in one transaction
// while the page lives, so the editor re-formats once, when the page goes.
Item {
    id: root

    readonly property ScreenplayFormat displayFormat: Quelda.document.formatting
    readonly property ScreenplayFormat printFormat: Quelda.document.printFormat
    readonly property int selectedType: typeSelector.currentValue === undefined ? SceneElement.Heading : typeSelector.currentValue
    // The model gets its rows after this binding first runs; its count brings the label back.
    readonly property string selectedTypeLabel: typeModel.count > 0 ? typeModel.get(Math.max(0, typeModel.firstIndexOf("value", root.selectedType))).key : ""
    readonly property SceneElementFormat printElementFormat: root.printFormat.elementFormat(root.selectedType)
    readonly property SceneElementFormat displayElementFormat: root.displayFormat.elementFormat(root.selectedType)
    readonly property var standardSizes: Quelda.app.systemFontInfo().standardSizes
    readonly property alias typeSelector: typeSelector
    readonly property alias copyDialog: copyDialog

    // Writes one attribute into the print format first, then the display format. The formats
    // are reached as plain values: a write by name through the typed properties is dropped
    // by the compiled code of 6.4.
    function setAttribute(name: string, value: var): void {
        const formats = [root.printElementFormat, root.displayElementFormat]
        for (const format of formats)
            format[name] = value
    }

    function loadToolbar(): void {
        const format = root.printElementFormat
        if (!format)
            return
        languageSelector.currentIndex = Runtime.language.supported.indexOfLanguage(format.defaultLanguageCode) + 1
        const font = format.font
        sizeSelector.currentIndex = root.standardSizes.indexOf(font.pointSize)
        boldButton.checked = font.bold
        italicsButton.checked = font.italic
        underlineButton.checked = font.underline
        colorButton.selectedColor = format.textColor
        alignmentButton.value = format.textAlignment
        lineSpacingButton.value = format.lineHeight
        indentButton.value = format.textIndent
    }

    function copyAttributes(attributes: var): void {
        for (const attribute of attributes) {
            root.displayElementFormat.applyToAll(attribute)
            root.printElementFormat.applyToAll(attribute)
        }
    }

    function factoryReset(): void {
        MessageBox.question("Factory Reset", "Do you want to replace the formatting of this document with the factory defaults? This cannot be undone.", ["Yes", "No"], answer => {
            if (answer !== "Yes")
                return
            root.displayFormat.resetToFactoryDefaults()
            root.printFormat.resetToFactoryDefaults()
            root.loadToolbar()
        })
    }

    function makeDefault(): void {
        if (!root.displayFormat.saveAsUserDefaults())
            MessageBox.information("Make Default", "Couldn't save the formatting as the default for new documents.")
    }

    onPrintElementFormatChanged: root.loadToolbar()

    Component.onCompleted: {
        Runtime.formattingPagesMade += 1
        _private.serial = Runtime.formattingPagesMade
        root.displayFormat.beginTransaction()
        root.printFormat.beginTransaction()
        root.loadToolbar()
    }

    // Transactions do not nest: a page that goes after a newer one was made (a closed dialog
    // is destroyed later) leaves the newer page's transaction alone.
    Component.onDestruction: {
        if (_private.serial !== Runtime.formattingPagesMade)
            return
        root.displayFormat.commitTransaction()
        root.printFormat.commitTransaction()
    }

    QtObject {
        id: _private

        property int serial: 0
    }

    GenericArrayModel {
        id: typeModel

        // The 6.4 linter knows no QJsonArray; the engine takes the array as it is.

        objectMembers: ["key", "value"]
        array: [{ key: "Heading", value: SceneElement.Heading }, { key: "Action", value: SceneElement.Action }, // qmllint disable type
                { key: "Character", value: SceneElement.Character }, { key: "Dialogue", value: SceneElement.Dialogue },
                { key: "Parenthetical", value: SceneElement.Parenthetical }, { key: "Shot", value: SceneElement.Shot },
                { key: "Transition", value: SceneElement.Transition }]
    }

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: 10
        anchors.leftMargin: 0
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 5

            QelComboBox {
                id: typeSelector

                objectName: "typeSelector"
                Layout.fillWidth: true
                Layout.minimumWidth: typeSelector.implicitWidth
                implicitContentWidthPolicy: ComboBox.WidestText
                visible: column.width >= 800
                model: typeModel
                textRole: "key"
                valueRole: "value"
            }

            Item {
                Layout.fillWidth: true
                visible: !typeSelector.visible
            }

            QelComboBox {
                id: languageSelector

                objectName: "languageSelector"
                // Room for the longest language name, so that every one shows whole.
                implicitContentWidthPolicy: ComboBox.WidestText
                enabled: LanguageEngine.handleLanguageSwitch
                textRole: "languageName"
                valueRole: "languageCode"
                model: {
                    const rows = [{ languageCode: -1, languageName: "Default" }]
                    const supported = Runtime.language.supported
                    for (let i = 0; i < supported.count; ++i) {
                        const language = supported.languageAt(i)
                        rows.push({ languageCode: language.code, languageName: language.name })
                    }
                    return rows
                }
                onActivated: root.setAttribute("defaultLanguageCode", currentValue)
            }

            QelComboBox {
                id: sizeSelector

                objectName: "sizeSelector"
                model: root.standardSizes
                onActivated: index => root.setAttribute("fontPointSize", root.standardSizes[index])
            }

            Row {
                StyleToggle {
                    id: boldButton

                    objectName: "boldButton"
                    iconSource: "qrc:/icons/editor/format_bold.png"
                    attribute: "fontBold"
                    onStyleToggled: (attribute, value) => root.setAttribute(attribute, value)
                }

                StyleToggle {
                    id: italicsButton

                    objectName: "italicsButton"
                    iconSource: "qrc:/icons/editor/format_italics.png"
                    attribute: "fontItalics"
                    onStyleToggled: (attribute, value) => root.setAttribute(attribute, value)
                }

                StyleToggle {
                    id: underlineButton

                    objectName: "underlineButton"
                    iconSource: "qrc:/icons/editor/format_underline.png"
                    attribute: "fontUnderline"
                    onStyleToggled: (attribute, value) => root.setAttribute(attribute, value)
                }
            }

            ValueButton {
                id: alignmentButton

                readonly property var alignments: [Qt.AlignLeft, Qt.AlignHCenter, Qt.AlignRight, Qt.AlignJustify]
                readonly property var icons: ["format_align_left", "format_align_center", "format_align_right", "format_align_justify"]

                objectName: "alignmentButton"
                value: Qt.AlignLeft
                toolTip: "Paragraph Indentation"
                iconSource: "qrc:/icons/editor/" + alignmentButton.icons[Math.max(0, alignmentButton.alignments.indexOf(alignmentButton.value))] + ".png"
                onClicked: alignmentMenu.popup(alignmentButton, 0, alignmentButton.height)

                QelMenu {
                    id: alignmentMenu

                    Repeater {
                        model: ["Left", "Center", "Right", "Justify"]

                        delegate: QelMenuItem {
                            required property int index
                            required property string modelData

                            text: modelData
                            checkable: true
                            checked: alignmentButton.value === alignmentButton.alignments[index] // qmllint disable unqualified
                            font.bold: checked
                            icon.source: "qrc:/icons/editor/" + alignmentButton.icons[index] + ".png" // qmllint disable unqualified
                            onTriggered: {
                                alignmentButton.value = alignmentButton.alignments[index] // qmllint disable unqualified
                                root.setAttribute("textAlignment", alignmentButton.value) // qmllint disable unqualified
                            }
                        }
                    }
                }
            }

            ColorToolButton {
                id: colorButton

                objectName: "colorButton"
                ToolTip.visible: containsMouse
                ToolTip.text: "Text Color"
                onColorPicked: newColor => {
                    colorButton.selectedColor = newColor
                    root.setAttribute("textColor", newColor)
                }

                // A swatch of the page with the type's letter in its colour, as the editor
                // shows it in the scheme in force.
                Rectangle {
                    objectName: "colorSwatch"
                    anchors.centerIn: parent
                    width: Math.round(0.8 * Math.min(colorButton.width, colorButton.height))
                    height: width
                    color: Runtime.colors.primary.editor.background
                    border.width: colorButton.colorsMenuVisible ? 2 : 1
                    border.color: colorButton.colorsMenuVisible ? Runtime.colors.accent.c600.background
                                                                : Runtime.colors.primary.borderColor

                    Text {
                        objectName: "colorLetter"
                        anchors.centerIn: parent
                        text: "A"
                        font.bold: true
                        font.underline: true
                        font.pixelSize: Math.max(1, Math.round(0.7 * parent.height))
                        color: colorButton.selectedColor.a === 0 ? Runtime.colors.primary.editor.text
                                                                 : Runtime.colors.tx(colorButton.selectedColor)
                    }
                }
            }

            PopupValueButton {
                id: lineSpacingButton

                objectName: "lineSpacingButton"
                value: 0.85
                toolTip: "Line Spacing"
                iconSource: "qrc:/icons/editor/format_line_spacing.png"
                from: 25
                to: 300
                shownValue: Math.round(lineSpacingButton.value * 100)
                onEdited: spinValue => {
                    lineSpacingButton.value = spinValue / 100
                    root.setAttribute("lineHeight", spinValue / 100)
                }
            }

            PopupValueButton {
                id: indentButton

                objectName: "indentButton"
                value: 0
                toolTip: "First Line Indent"
                iconSource: "qrc:/icons/editor/format_first_line_indent.png"
                from: 0
                to: 100
                shownValue: Math.round(indentButton.value)
                onEdited: spinValue => {
                    indentButton.value = spinValue
                    root.setAttribute("textIndent", spinValue)
                }
            }

            ValueButton {
                objectName: "copyButton"
                iconSource: "qrc:/icons/action/done_all.png"
                toolTip: "Copy one or more attributes of " + root.selectedTypeLabel + " to other paragraph types."
                onClicked: copyDialog.open()
            }
        }

        FormattingPreview {
            id: preview

            objectName: "formattingPreview"
            Layout.fillWidth: true
            Layout.fillHeight: true
            selectedType: root.selectedType
            onTypeClicked: type => typeSelector.currentIndex = typeModel.firstIndexOf("value", type)
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 20

            QelButton {
                objectName: "factoryResetButton"
                text: "Factory Reset"
                toolTipText: "Restores formatting options to defaults for current document only."
                onClicked: root.factoryReset()
            }

            QelButton {
                objectName: "makeDefaultButton"
                text: "Make Default"
                toolTipText: "Saves current formatting options as default for all current and future documents."
                onClicked: root.makeDefault()
            }
        }

        QelText {
            Layout.fillWidth: true
            Layout.topMargin: 20
            wrapMode: Text.WordWrap
            textFormat: Text.RichText
            visible: !LanguageEngine.handleLanguageSwitch
            text: "NOTE: Paragraph language option cannot be configured when <b>" + ((ActionHub.languageOptions.find("handleLanguageSwitch") as Action)?.text ?? "") + "</b> option is unchecked in Language settings."
        }
    }

    CopyAttributesDialog {
        id: copyDialog

        height: Math.min(480, 0.8 * root.height)
        typeLabel: root.selectedTypeLabel
        elementFormat: root.displayElementFormat
        onApplied: attributes => root.copyAttributes(attributes)
    }

    component ValueButton: SimpleToolButton {
        id: valueButton

        property var value
        property string toolTip: ""

        implicitWidth: 36
        implicitHeight: 36
        ToolTip.visible: valueButton.containsMouse && valueButton.toolTip !== ""
        ToolTip.text: valueButton.toolTip
    }

    component StyleToggle: ValueButton {
        id: styleToggle

        required property string attribute

        signal styleToggled(string attribute, int value)

        onClicked: {
            styleToggle.checked = !styleToggle.checked
            styleToggle.styleToggled(styleToggle.attribute, styleToggle.checked ? SceneElementFormat.Set : SceneElementFormat.Unset)
        }
    }

    component PopupValueButton: ValueButton {
        id: popupButton

        required property int from
        required property int to
        property int shownValue: 0

        signal edited(int spinValue)

        down: valuePopup.visible
        onClicked: valuePopup.open()

        Popup {
            id: valuePopup

            y: popupButton.height
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

            QelSpinBox {
                from: popupButton.from
                to: popupButton.to
                stepSize: 5
                editable: true
                value: popupButton.shownValue
                onValueModified: popupButton.edited(value)
            }
        }
    }
}
