
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// The options of an exporter or a report generator, one editor per field of its class
// information: check boxes, text fields, whole numbers and choices. Each change goes to the
// object at once. Fields whose editor is not offered here keep their defaults.
ColumnLayout {
    id: root

    // An exporter or a report generator.
    required property var target

    readonly property var fields: root.target ? root.target.configuration().fields : []

    spacing: 8

    Repeater {
        model: root.fields

        delegate: Loader {
            id: fieldLoader

            required property var modelData

            Layout.fillWidth: true
            sourceComponent: {
                switch (fieldLoader.modelData.editor) {
                case "CheckBox": return checkBoxEditor
                case "TextBox": return textBoxEditor
                case "IntegerSpinBox": return spinBoxEditor
                case "EnumSelector": return enumEditor
                }
                return null
            }
            visible: fieldLoader.item !== null

            Component {
                id: checkBoxEditor

                CheckBox {
                    text: fieldLoader.modelData.label
                    checked: root.target.getConfigurationValue(fieldLoader.modelData.name) === true
                    onToggled: root.target.setConfigurationValue(fieldLoader.modelData.name, checked)
                }
            }

            Component {
                id: textBoxEditor

                TextField {
                    placeholderText: fieldLoader.modelData.label
                    text: "" + root.target.getConfigurationValue(fieldLoader.modelData.name)
                    selectByMouse: true
                    onTextEdited: root.target.setConfigurationValue(fieldLoader.modelData.name, text)
                }
            }

            Component {
                id: spinBoxEditor

                RowLayout {
                    Label {
                        Layout.fillWidth: true
                        text: fieldLoader.modelData.label
                        wrapMode: Text.WordWrap
                    }

                    SpinBox {
                        from: fieldLoader.modelData.min === undefined ? 0 : fieldLoader.modelData.min
                        to: fieldLoader.modelData.max === undefined ? 1000 : fieldLoader.modelData.max
                        value: root.target.getConfigurationValue(fieldLoader.modelData.name)
                        editable: true
                        onValueModified: root.target.setConfigurationValue(fieldLoader.modelData.name, value)
                    }
                }
            }

            Component {
                id: enumEditor

                RowLayout {
                    Label {
                        Layout.fillWidth: true
                        text: fieldLoader.modelData.label
                        wrapMode: Text.WordWrap
                    }

                    ComboBox {
                        id: choiceBox

                        readonly property var choices: fieldLoader.modelData.choices

                        model: choiceBox.choices.map(choice => choice.key)
                        currentIndex: {
                            const value = root.target.getConfigurationValue(fieldLoader.modelData.name)
                            return choiceBox.choices.findIndex(choice => choice.value === value)
                        }
                        onActivated: index => root.target.setConfigurationValue(fieldLoader.modelData.name,
                                                                                choiceBox.choices[index].value)
                    }
                }
            }
        }
    }
}
