import QtQuick
import QtQuick.Controls
import Quelda.App
import "selectionlists.js" as SelectionLists

// Locations of the structure for a report option holding location names.
// Delegates and content components read this file's ids; the 6.4 linter follows no ids
// into them.
// qmllint disable unqualified
Column {
    id: root

    property queldaObjectConfigField fieldInfo
    property AbstractReportGenerator report: null

    readonly property var allLocations: Quelda.document.structure.allLocations()
    property var selectedLocations: []

    function write(): void {
        if (root.report && root.fieldInfo.name !== "")
            root.report.setConfigurationValue(root.fieldInfo.name, root.selectedLocations)
    }

    spacing: 5

    onFieldInfoChanged: root.selectedLocations = SelectionLists.listOf(root.report, root.fieldInfo.name)

    QelLabel {
        width: root.width
        wrapMode: Text.WordWrap
        elide: Text.ElideRight
        maximumLineCount: 2
        font.pointSize: Runtime.idealFontMetrics.font.pointSize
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
        width: root.width - 20
        height: 250
        color: Runtime.colors.primary.c50.background
        border.width: 1
        border.color: Runtime.colors.primary.c50.text

        ListView {
            id: locationList

            objectName: "locationList"
            anchors.fill: parent
            anchors.margins: 1
            clip: true
            model: root.allLocations
            FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor
            ScrollBar.vertical: QelScrollBar {
                flickable: locationList
            }

            delegate: QelCheckBox {
                id: locationBox

                required property string modelData

                width: locationList.width - 1
                text: locationBox.modelData
                font.family: Quelda.document.formatting.defaultFont.family
                checked: root.selectedLocations.indexOf(locationBox.modelData) >= 0
                onToggled: {
                    root.selectedLocations = SelectionLists.toggled(root.selectedLocations, locationBox.modelData, locationBox.checked)
                    root.write()
                }
            }
        }
    }

    Row {
        spacing: 20

        QelButton {
            objectName: "selectAllButton"
            text: "Select All"
            enabled: root.selectedLocations.length < root.allLocations.length
            onClicked: {
                root.selectedLocations = Array.from(root.allLocations)
                root.write()
            }
        }

        QelButton {
            objectName: "unselectAllButton"
            text: "Unselect All"
            enabled: root.selectedLocations.length > 0
            onClicked: {
                root.selectedLocations = []
                root.write()
            }
        }
    }
}
