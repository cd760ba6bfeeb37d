import QtQuick
import QtQuick.Layouts
import Quelda.App

// Up to five index card fields, of the open document or of the defaults for new documents.
// The page edits a copy; "Apply" hands the whole list over, and the structure drops rows
// without a label.
Item {
    id: root

    readonly property int e_CurrentDocumentTarget: 0
    readonly property int e_DefaultGlobalTarget: 1
    property int target: root.e_DefaultGlobalTarget

    readonly property Structure structure: Quelda.document.structure
    readonly property bool documentEditable: !Quelda.document.readOnly
    readonly property alias fieldsModel: fieldsModel

    function applyFields(): void {
        fieldsModel.commit()
        if (root.target !== root.e_DefaultGlobalTarget || !root.documentEditable)
            return
        MessageBox.question("Index Card Fields", "Do you want to use these index card fields in the current document as well?", ["Yes", "No"], answer => {
            if (answer === "Yes")
                root.structure.indexCardFields = root.structure.defaultIndexCardFields
        })
    }

    function useDefaults(): void {
        const copy = () => {
            root.structure.indexCardFields = root.structure.defaultIndexCardFields
            fieldsModel.reset()
        }
        if (root.structure.indexCardFields.length === 0) {
            copy()
            return
        }
        MessageBox.question("Confirmation", "Are you sure you want to replace index card fields in this document with global defaults set on this computer?", ["Yes", "No"], answer => {
            if (answer === "Yes")
                copy()
        })
    }

    Component.onCompleted: {
        fieldsModel.reset()
        fieldsModel.dataChanged.connect(fieldsModel.markModified)
        fieldsModel.rowsInserted.connect(fieldsModel.markModified)
        fieldsModel.modelAboutToBeReset.connect(() => fieldsModel.maxCount = 0)
        fieldsModel.rowsAboutToBeRemoved.connect(() => fieldsModel.maxCount = 0)
        fieldsModel.modelReset.connect(() => { fieldsModel.markModified(); fieldsModel.maxCount = 5 })
        fieldsModel.rowsRemoved.connect(() => { fieldsModel.markModified(); fieldsModel.maxCount = 5 })
    }

    GenericArrayModel {
        id: fieldsModel

        property int maxCount: 5
        property bool modified: false
        // The 6.4 linter knows no QJsonArray; the engine hands it over as an array.
        readonly property var source: root.target === root.e_CurrentDocumentTarget ? root.structure.indexCardFields : root.structure.defaultIndexCardFields // qmllint disable type
        readonly property bool canReset: JSON.stringify(fieldsModel.source) !== JSON.stringify(fieldsModel.array) // qmllint disable type

        function markModified(): void {
            fieldsModel.modified = true
        }

        function reset(): void {
            if (JSON.stringify(fieldsModel.source) !== JSON.stringify(fieldsModel.array)) // qmllint disable type
                fieldsModel.array = fieldsModel.source
            fieldsModel.modified = false
        }

        function commit(): void {
            if (!fieldsModel.modified)
                return
            if (root.target === root.e_CurrentDocumentTarget)
                root.structure.indexCardFields = fieldsModel.array // qmllint disable type
            else
                root.structure.defaultIndexCardFields = fieldsModel.array // qmllint disable type
            fieldsModel.array = fieldsModel.source
            fieldsModel.modified = false
        }

        function capture(row: int, key: string, value: string): bool {
            if (row < fieldsModel.count)
                return fieldsModel.setProperty(row, key, value)
            if (row === fieldsModel.count) {
                const field = { name: "", description: "" }
                field[key] = value
                return fieldsModel.append(field)
            }
            return false
        }

        objectMembers: ["name", "description"]
    }

    TabSequenceManager {
        id: tabSequence

        wrapAround: true
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 15
        anchors.rightMargin: 15
        anchors.bottomMargin: 15
        spacing: 20

        QelLabel {
            Layout.fillWidth: true
            font.bold: true
            wrapMode: Text.WordWrap
            text: root.target === root.e_CurrentDocumentTarget ? "Fields on index cards in the currently open document"
                                                               : "Default fields on index cards in all new documents created in the future"
        }

        QelLabel {
            Layout.fillWidth: true
            bottomPadding: 20
            wrapMode: Text.WordWrap
            text: "Customise fields that show up on the index cards."
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            GridLayout {
                objectName: "fieldsGrid"
                x: 20
                width: parent.width - 40
                rows: Math.max(fieldsModel.maxCount, 1)
                flow: GridLayout.TopToBottom
                columnSpacing: 20

                Repeater {
                    model: fieldsModel.maxCount

                    delegate: QelTextField {
                        id: labelField

                        required property int index
                        readonly property bool rowEnabled: labelField.index <= fieldsModel.count // qmllint disable unqualified

                        objectName: "label" + labelField.index
                        Layout.preferredWidth: Runtime.idealFontMetrics.averageCharacterWidth * (5 + 2)
                        text: labelField.index < fieldsModel.count ? fieldsModel.get(labelField.index).name : "" // qmllint disable unqualified
                        enabled: labelField.rowEnabled
                        opacity: enabled ? 1 : 0.5
                        placeholderText: text === "" && enabled ? "Label" : ""
                        maximumLength: 5
                        TabSequenceItem.manager: tabSequence // qmllint disable unqualified
                        TabSequenceItem.sequence: 2 * labelField.index
                        TabSequenceItem.enabled: labelField.rowEnabled
                        onTextEdited: fieldsModel.capture(labelField.index, "name", labelField.text.trim()) // qmllint disable unqualified
                    }
                }

                Repeater {
                    model: fieldsModel.maxCount

                    delegate: QelTextField {
                        id: descriptionField

                        required property int index
                        readonly property bool rowEnabled: descriptionField.index <= fieldsModel.count // qmllint disable unqualified

                        objectName: "description" + descriptionField.index
                        Layout.fillWidth: true
                        text: descriptionField.index < fieldsModel.count ? fieldsModel.get(descriptionField.index).description : "" // qmllint disable unqualified
                        enabled: descriptionField.rowEnabled
                        opacity: enabled ? 1 : 0.5
                        placeholderText: text === "" && enabled ? "Description" : ""
                        TabSequenceItem.manager: tabSequence // qmllint disable unqualified
                        TabSequenceItem.sequence: 2 * descriptionField.index + 1
                        TabSequenceItem.enabled: descriptionField.rowEnabled
                        onTextEdited: fieldsModel.capture(descriptionField.index, "description", descriptionField.text.trim()) // qmllint disable unqualified
                    }
                }

                Repeater {
                    model: fieldsModel.maxCount

                    delegate: QelToolButton {
                        id: deleteButton

                        required property int index

                        objectName: "delete" + deleteButton.index
                        icon.source: Runtime.themedIcon("qrc:/icons/action/delete.png")
                        enabled: deleteButton.index < fieldsModel.count // qmllint disable unqualified
                        opacity: enabled ? 1 : 0.05
                        onClicked: fieldsModel.remove(deleteButton.index, 1) // qmllint disable unqualified
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 20

            QelButton {
                text: "Help"
                visible: Quelda.app.websiteUrl !== ""
                onClicked: Qt.openUrlExternally(Quelda.app.websiteUrl.replace(/\/+$/, "") + "/index-card-fields/")
            }

            Item {
                Layout.fillWidth: true
            }

            QelButton {
                objectName: "useDefaultsButton"
                text: "Use Defaults"
                visible: root.target === root.e_CurrentDocumentTarget
                enabled: root.documentEditable && JSON.stringify(root.structure.defaultIndexCardFields) !== JSON.stringify(fieldsModel.array) // qmllint disable type
                toolTipText: "Click this button to use your global default index card fields in this document."
                onClicked: root.useDefaults()
            }

            QelButton {
                objectName: "revertButton"
                text: "Revert"
                enabled: fieldsModel.canReset
                onClicked: fieldsModel.reset()
            }

            QelButton {
                objectName: "applyButton"
                text: "Apply"
                enabled: fieldsModel.modified && (root.target === root.e_DefaultGlobalTarget || root.documentEditable)
                onClicked: root.applyFields()
            }
        }
    }
}
