import QtQuick
import QtQuick.Controls
import Quelda.App
import "selectionlists.js" as SelectionLists

// Structure groups, under a header per category, for a report option holding group names.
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

    Rectangle {
        width: root.width
        height: 350
        color: Runtime.colors.primary.c50.background
        border.width: 1
        border.color: Runtime.colors.primary.c50.text

        GenericArrayModel {
            id: groupsModel

            array: Quelda.document.structure.groupsModel // qmllint disable type
            objectMembers: ["category", "label", "name"]
        }

        ListView {
            id: groupList

            objectName: "groupList"
            anchors.fill: parent
            anchors.margins: 1
            clip: true
            model: groupsModel
            section.property: "category"
            section.criteria: ViewSection.FullString
            section.delegate: Item {
                id: sectionHeader

                required property string section

                width: groupList.width
                height: 40

                Rectangle {
                    anchors.fill: parent
                    anchors.margins: 3
                    color: Runtime.colors.primary.windowColor

                    QelLabel {
                        anchors.centerIn: parent
                        topPadding: 5
                        bottomPadding: 5
                        text: sectionHeader.section
                        color: Runtime.colors.primary.button.text
                    }
                }
            }
            FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor
            ScrollBar.vertical: QelScrollBar {
                flickable: groupList
            }

            delegate: QelCheckBox {
                id: groupBox

                required property string label
                required property string name

                width: groupList.width - 1
                text: groupBox.label
                checked: root.selection.indexOf(groupBox.name) >= 0
                onToggled: {
                    root.selection = SelectionLists.toggled(root.selection, groupBox.name, groupBox.checked)
                    if (root.report && root.fieldInfo.name !== "")
                        root.report.setConfigurationValue(root.fieldInfo.name, root.selection)
                }
            }
        }
    }
}
