import QtQuick
import QtQuick.Controls
import Quelda.App
import "selectionlists.js" as SelectionLists

// Episodes of the screenplay for a report option holding episode numbers.
// Delegates and content components read this file's ids; the 6.4 linter follows no ids
// into them.
// qmllint disable unqualified
Column {
    id: root

    property queldaObjectConfigField fieldInfo
    property AbstractReportGenerator report: null

    property var episodes: []
    property var selection: []

    function getReady(): void {
        root.episodes = Quelda.document.screenplay.episodeInfoList
    }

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
        width: root.width - 20
        height: 320
        color: Runtime.colors.primary.c50.background
        border.width: 1
        border.color: Runtime.colors.primary.c50.text

        ListView {
            id: episodeList

            objectName: "episodeList"
            anchors.fill: parent
            anchors.margins: 1
            clip: true
            model: root.episodes
            FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor
            ScrollBar.vertical: QelScrollBar {
                flickable: episodeList
            }

            delegate: QelCheckBox {
                id: episodeBox

                required property var modelData

                width: episodeList.width - 1
                text: episodeBox.modelData.title + (episodeBox.modelData.subtitle === "" ? "" : ": " + episodeBox.modelData.subtitle)
                checked: root.selection.indexOf(episodeBox.modelData.number) >= 0
                onToggled: {
                    const written = SelectionLists.toggleReadBack(root.report, root.fieldInfo.name,
                                                                  episodeBox.modelData.number, episodeBox.checked)
                    if (written)
                        root.selection = written
                }
            }
        }

        QelLabel {
            anchors.centerIn: parent
            width: parent.width * 0.8
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            visible: Quelda.document.screenplay.episodeCount === 0
            text: "No episodes in this screenplay"
        }
    }
}
