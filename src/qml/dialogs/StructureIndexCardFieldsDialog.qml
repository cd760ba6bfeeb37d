pragma Singleton

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// The fields every index card offers: those of the open document, and the user's default
// for new documents.
DialogLauncher {
    id: root

    function launch(): var {
        return root.doLaunch()
    }

    name: "StructureIndexCardFieldsDialog"
    singleInstanceOnly: true

    dialogComponent: QelDialog {
        id: dialog

        title: "Customise Index Card Fields"
        width: Math.min((Quelda.window ? Quelda.window.width : 1130) - 80, 1050)
        height: Math.min((Quelda.window ? Quelda.window.height : 830) - 80, 750)

        content: Item {
            id: form

            readonly property Structure structure: Quelda.document.structure

            PageView {
                id: pages

                objectName: "pageView"
                anchors.fill: parent
                pagesArray: ["This Document", "Default Global"]
                currentIndex: 0
                pageListWidth: 180

                // A new page on every switch, sized to the page area.
                pageContent: Item {
                    implicitHeight: pages.availablePageContentHeight // qmllint disable unqualified

                    Loader {
                        anchors.fill: parent
                        anchors.margins: 20
                        anchors.leftMargin: 0
                        sourceComponent: pages.currentIndex === 0 ? documentPage : defaultPage // qmllint disable unqualified
                    }
                }
            }

            Component {
                id: documentPage

                FieldsEditor {
                    objectName: "documentFields"
                    // The 6.4 linter knows no QJsonArray; the engine hands it over as an array.
                    fields: form.structure.indexCardFields // qmllint disable type unqualified
                    editable: !Quelda.document.readOnly
                    onApplied: list => form.structure.indexCardFields = list
                }
            }

            Component {
                id: defaultPage

                FieldsEditor {
                    objectName: "defaultFields"
                    // The 6.4 linter knows no QJsonArray; the engine hands it over as an array.
                    fields: form.structure.defaultIndexCardFields // qmllint disable type unqualified
                    onApplied: list => form.structure.defaultIndexCardFields = list
                }
            }

            // Edits a copy; Apply hands the whole list over at once.
            component FieldsEditor: ColumnLayout {
                id: editor

                property var fields: []
                property bool editable: true
                property var draft: []

                signal applied(var list)

                function copyFields(): void {
                    editor.draft = Array.from(editor.fields, field => ({ name: field.name || "", description: field.description || "" }))
                }

                spacing: 10
                onFieldsChanged: editor.copyFields()
                Component.onCompleted: editor.copyFields()

                ListView {
                    id: fieldList

                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    spacing: 6
                    model: editor.draft.length
                    ScrollBar.vertical: ScrollBar { }

                    delegate: RowLayout {
                        id: fieldRow

                        required property int index
                        // Untyped: a cast to an inline component yields null at run time.
                        readonly property var editor: fieldRow.ListView.view.parent

                        width: ListView.view.width - 20
                        spacing: 10

                        TextField {
                            Layout.preferredWidth: 240
                            placeholderText: "Name"
                            readOnly: !fieldRow.editor.editable
                            text: fieldRow.editor.draft[fieldRow.index].name
                            onTextEdited: fieldRow.editor.draft[fieldRow.index].name = text
                        }

                        TextField {
                            Layout.fillWidth: true
                            placeholderText: "Description"
                            readOnly: !fieldRow.editor.editable
                            text: fieldRow.editor.draft[fieldRow.index].description
                            onTextEdited: fieldRow.editor.draft[fieldRow.index].description = text
                        }

                        Button {
                            text: "Remove"
                            enabled: fieldRow.editor.editable
                            onClicked: {
                                const copy = fieldRow.editor.draft.slice()
                                copy.splice(fieldRow.index, 1)
                                fieldRow.editor.draft = copy
                            }
                        }
                    }
                }

                RowLayout {
                    Layout.alignment: Qt.AlignRight
                    spacing: 10

                    Button {
                        text: "Add Field"
                        enabled: editor.editable
                        onClicked: editor.draft = editor.draft.concat([{ name: "", description: "" }])
                    }

                    Button {
                        text: "Apply"
                        enabled: editor.editable
                        onClicked: editor.applied(editor.draft.filter(field => field.name.trim() !== ""))
                    }
                }
            }
        }
    }
}
