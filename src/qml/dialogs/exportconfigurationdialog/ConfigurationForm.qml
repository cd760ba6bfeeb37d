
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

        delegate: FieldEditor { }
    }

    // The editor of one field. Editors are components of their own: they reach the field and
    // its value through the loader that holds them, which they lose while being torn down.
    // They hold it untyped: a cast to an inline component yields null at run time.
    component FieldEditor: Loader {
        id: fieldLoader

        required property var modelData
        readonly property var target: (fieldLoader.parent as ConfigurationForm)?.target ?? null
        readonly property string label: fieldLoader.modelData.label
        readonly property var value: fieldLoader.target ? fieldLoader.target.getConfigurationValue(fieldLoader.modelData.name) : undefined

        function setValue(value: var): void {
            fieldLoader.target.setConfigurationValue(fieldLoader.modelData.name, value)
        }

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
                id: checkBox

                readonly property var field: checkBox.parent

                text: checkBox.field?.label ?? ""
                checked: checkBox.field?.value === true
                onToggled: checkBox.field.setValue(checked)
            }
        }

        Component {
            id: textBoxEditor

            TextField {
                id: textBox

                readonly property var field: textBox.parent

                placeholderText: textBox.field?.label ?? ""
                text: textBox.field ? "" + textBox.field.value : ""
                selectByMouse: true
                onTextEdited: textBox.field.setValue(text)
            }
        }

        Component {
            id: spinBoxEditor

            RowLayout {
                id: spinBoxRow

                readonly property var field: spinBoxRow.parent
                readonly property var limits: spinBoxRow.field?.modelData ?? ({})

                Label {
                    Layout.fillWidth: true
                    text: spinBoxRow.field?.label ?? ""
                    wrapMode: Text.WordWrap
                }

                SpinBox {
                    from: spinBoxRow.limits.min === undefined ? 0 : spinBoxRow.limits.min
                    to: spinBoxRow.limits.max === undefined ? 1000 : spinBoxRow.limits.max
                    value: spinBoxRow.field?.value ?? 0
                    editable: true
                    onValueModified: spinBoxRow.field.setValue(value)
                }
            }
        }

        Component {
            id: enumEditor

            RowLayout {
                id: enumRow

                readonly property var field: enumRow.parent

                Label {
                    Layout.fillWidth: true
                    text: enumRow.field?.label ?? ""
                    wrapMode: Text.WordWrap
                }

                ComboBox {
                    id: choiceBox

                    readonly property var choices: enumRow.field?.modelData.choices ?? []

                    model: choiceBox.choices.map(choice => choice.key)
                    currentIndex: choiceBox.choices.findIndex(choice => choice.value === enumRow.field?.value)
                    onActivated: index => enumRow.field.setValue(choiceBox.choices[index].value)
                }
            }
        }
    }
}
