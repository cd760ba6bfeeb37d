import QtQuick
import Quelda.App

// Character names for a report option holding names: the chosen names as chips above the
// characters view. The view shows when nothing was chosen, or on request.
// Delegates and content components read this file's ids; the 6.4 linter follows no ids
// into them.
// qmllint disable unqualified
Column {
    id: root

    property queldaObjectConfigField fieldInfo
    property AbstractReportGenerator report: null

    property alias characterNames: charactersView.selectedCharacters

    function write(): void {
        if (root.report && root.fieldInfo.name !== "")
            root.report.setConfigurationValue(root.fieldInfo.name, root.characterNames)
    }

    spacing: 10

    onFieldInfoChanged: {
        const names = root.report && root.fieldInfo.name !== "" ? root.report.getConfigurationValue(root.fieldInfo.name) : []
        charactersView.selectedCharacters = names ? Array.from(names) : []
        charactersView.visible = charactersView.selectedCharacters.length === 0
        root.write()
    }

    onCharacterNamesChanged: root.write()

    QelLabel {
        width: root.width
        wrapMode: Text.WordWrap
        elide: Text.ElideRight
        maximumLineCount: 2
        text: root.fieldInfo.label
    }

    Flow {
        id: chipRow

        objectName: "chipRow"
        width: root.width - 30
        spacing: 5

        QelLabel {
            id: prefixLabel

            objectName: "prefix"
            text: root.characterNames.length === 0 ? "No Characters Selected" : "»"
        }

        Repeater {
            model: root.characterNames

            delegate: TagText {
                id: chip

                required property string modelData

                readonly property bool light: Runtime.colors.scheme !== ColorScheme.Dark

                objectName: "chip"
                text: chip.modelData
                leftPadding: 10
                rightPadding: 10
                topPadding: 5
                bottomPadding: 5
                font.pointSize: Runtime.idealFontMetrics.font.pointSize
                textColor: chip.light ? "black" : "white"
                border.width: 1
                border.color: chip.textColor
                color: chip.light ? Qt.rgba(0, 0, 0, chip.containsMouse ? 0.25 : 0.1)
                                  : Qt.rgba(1, 1, 1, chip.containsMouse ? 0.5 : 0.25)
                hoverEnabled: true
                closable: true
                onCloseRequest: root.characterNames = root.characterNames.filter(name => name !== chip.modelData)
            }
        }

        Image {
            objectName: "addIcon"
            width: prefixLabel.height
            height: prefixLabel.height
            source: Runtime.themedIcon("qrc:/icons/content/add_box.png")
            visible: !charactersView.visible
            opacity: addArea.containsMouse ? 1 : 0.5

            MouseArea {
                id: addArea

                anchors.fill: parent
                hoverEnabled: true
                onClicked: charactersView.visible = true
            }

            ToolTipPopup {
                text: "Add another character."
                visible: addArea.containsMouse
            }
        }

        Image {
            objectName: "clearAllIcon"
            width: prefixLabel.height
            height: prefixLabel.height
            source: Runtime.themedIcon("qrc:/icons/content/clear_all.png")
            visible: root.characterNames.length > 0
            opacity: clearArea.containsMouse ? 1 : 0.5

            MouseArea {
                id: clearArea

                anchors.fill: parent
                hoverEnabled: true
                onClicked: {
                    root.characterNames = []
                    charactersView.visible = true
                }
            }

            ToolTipPopup {
                text: "Remove all characters and start fresh."
                visible: clearArea.containsMouse
            }
        }
    }

    CharactersView {
        id: charactersView

        objectName: "charactersView"
        x: 5
        width: root.width - 35
        height: 280
    }
}
