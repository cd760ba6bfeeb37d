import QtQuick
import QtQuick.Layouts
import Quelda.App

// Rich-text notes and the limits of the relationship graph's layout.
Item {
    id: root

    height: layout.height + 20

    ColumnLayout {
        id: layout

        y: 10
        width: root.width - 20
        anchors.horizontalCenter: root.horizontalCenter
        spacing: 10

        QelGroupBox {
            Layout.fillWidth: true
            title: "Text Notes"

            ColumnLayout {
                width: parent.width

                TextEdit {
                    Layout.fillWidth: true
                    readOnly: true
                    wrapMode: TextEdit.WordWrap
                    textFormat: TextEdit.RichText
                    font.pointSize: Runtime.idealFontMetrics.font.pointSize
                    color: Runtime.colors.primary.c50.text
                    text: "If you are unable to open scene, story or character notes, then uncheck this option. Quelda uses a web-based text editor for accepting rich formatted text notes. However, on some computers this may fail to launch causing Quelda to crash. In such cases unchecking the option below allows you to capture plain text notes."
                }

                QelCheckBox {
                    objectName: "richTextNotesEnabled"
                    text: "Use Rich Text Notes"
                    checked: Runtime.notebookSettings.richTextNotesEnabled
                    onToggled: Runtime.notebookSettings.richTextNotesEnabled = checked
                }
            }
        }

        QelGroupBox {
            Layout.fillWidth: true
            title: "Relationship Graph"

            ColumnLayout {
                width: parent.width
                spacing: 10

                TextEdit {
                    Layout.fillWidth: true
                    readOnly: true
                    wrapMode: TextEdit.WordWrap
                    textFormat: TextEdit.RichText
                    font.pointSize: Runtime.idealFontMetrics.font.pointSize
                    color: Runtime.colors.primary.c50.text
                    text: "<p>Relationship graphs are automatically constructed using the Force Directed Graph algorithm. You can configure attributes of the algorithm using the fields below. The default values work for most cases.</p>"
                          + "<font size=\"-1\"><ul><li><strong>Max Time</strong> is the number of milliseconds the algorithm can take to compute the graph.</li><li><strong>Max Iterations</strong> is the number of times within max-time the graph can go over each character to determine the ideal placement of nodes and edges in the graph.</li></ul></font>"
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10

                    LimitField {
                        id: maxTimeField

                        caption: "Max Time In Milliseconds"
                        key: "graphLayoutMaxTime"
                        defaultValue: 1000
                        lowest: 250
                        highest: 5000
                        nextField: maxIterationsField.field
                    }

                    LimitField {
                        id: maxIterationsField

                        caption: "Max Iterations"
                        key: "graphLayoutMaxIterations"
                        defaultValue: 50000
                        lowest: 1000
                        highest: 250000
                        nextField: maxTimeField.field
                    }
                }
            }
        }
    }

    component LimitField: ColumnLayout {
        id: limit

        required property string caption
        required property string key
        required property int defaultValue
        // Not bottom and top: an item's anchor lines take those names.
        required property int lowest
        required property int highest
        property Item nextField
        readonly property alias field: limitText

        Layout.fillWidth: true
        Layout.preferredWidth: 1

        QelLabel {
            text: limit.caption
            font.bold: true
            font.pointSize: Runtime.idealFontMetrics.font.pointSize
        }

        QelLabel {
            text: limitText.activeFocus ? "if left empty, default of " + limit.defaultValue + " will be used" : "Default: " + limit.defaultValue
            font.pointSize: Runtime.minimumFontMetrics.font.pointSize
        }

        QelTextField {
            id: limitText

            objectName: limit.key
            Layout.fillWidth: true
            text: Runtime.notebookSettings[limit.key]
            tabItem: limit.nextField
            validator: IntValidator {
                bottom: limit.lowest
                top: limit.highest
            }
            onTextEdited: {
                const value = limitText.text.trim() === "" ? limit.defaultValue : parseInt(limitText.text, 10)
                Runtime.notebookSettings[limit.key] = value
            }
        }
    }
}
