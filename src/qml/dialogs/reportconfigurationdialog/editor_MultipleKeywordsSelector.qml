import QtQuick
import QtQuick.Controls
import Quelda.App
import "selectionlists.js" as SelectionLists

// Scene keywords of the structure for a report option holding keywords. A refused write
// leaves the list the editor holds as it was.
// Delegates and content components read this file's ids; the 6.4 linter follows no ids
// into them.
// qmllint disable unqualified
Column {
    id: root

    property queldaObjectConfigField fieldInfo
    property AbstractReportGenerator report: null

    property var selection: []

    spacing: 5

    onFieldInfoChanged: root.selection = SelectionLists.listOf(root.report, root.fieldInfo.name)

    QelLabel {
        width: root.width
        wrapMode: Text.WordWrap
        text: root.fieldInfo.label
    }

    QelLabel {
        width: root.width
        wrapMode: Text.WordWrap
        font.italic: true
        font.pointSize: Runtime.minimumFontMetrics.font.pointSize
        text: root.fieldInfo.note
    }

    QelLabel {
        objectName: "noKeywords"
        width: root.width
        wrapMode: Text.WordWrap
        visible: keywordRepeater.count === 0
        text: "No keywords were used in this document."
    }

    Rectangle {
        width: root.width
        height: 350
        color: Runtime.colors.transparent
        border.width: 1
        border.color: Runtime.colors.primary.borderColor

        Flickable {
            id: keywordArea

            anchors.fill: parent
            anchors.margins: 1
            clip: true
            contentWidth: width
            contentHeight: keywordFlow.height + 20
            ScrollBar.vertical: QelScrollBar {
                flickable: keywordArea
            }

            Flow {
                id: keywordFlow

                x: 10
                y: 10
                width: keywordArea.width - 20
                spacing: 20

                Repeater {
                    id: keywordRepeater

                    model: Quelda.document.structure.sceneTags

                    delegate: QelCheckBox {
                        id: keywordBox

                        required property string modelData

                        width: Math.min(keywordBox.implicitWidth, keywordFlow.width * 0.8)
                        text: keywordBox.modelData
                        checked: root.selection.indexOf(keywordBox.modelData) >= 0
                        onToggled: {
                            const list = SelectionLists.toggled(root.selection, keywordBox.modelData, keywordBox.checked)
                            if (root.report && root.fieldInfo.name !== "" && root.report.setConfigurationValue(root.fieldInfo.name, list))
                                root.selection = list
                        }
                    }
                }
            }
        }
    }
}
