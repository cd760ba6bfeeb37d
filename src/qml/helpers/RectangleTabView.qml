import QtQuick
import QtQuick.Controls
import Quelda.App

// Flat rectangular tabs along the top and one content item below. The view keeps only the
// current index; the content follows currentIndex itself.
Item {
    id: root

    property alias tabsArray: tabRepeater.model
    property alias content: contentLoader.sourceComponent
    readonly property alias contentItem: contentLoader.item
    property alias currentIndex: tabRow.currentIndex
    property string tabTitleRole: "title"
    property string tabTooltipRole: "tooltip"

    // An entry lacking the named member reads as empty rather than "undefined".
    function entryText(entry: var, role: string): string {
        if (role === "")
            return entry === undefined || entry === null ? "" : "" + entry
        if (entry === undefined || entry === null || typeof entry !== "object")
            return ""
        const value = entry[role]
        return value === undefined || value === null ? "" : "" + value
    }

    Row {
        id: tabRow

        property int currentIndex: 0

        anchors.left: parent.left
        anchors.top: parent.top

        Repeater {
            id: tabRepeater

            model: 0

            delegate: Rectangle {
                id: tab

                required property var modelData
                required property int index
                // The repeater parents its tabs to the row of this view.
                readonly property RectangleTabView view: (tab.parent?.parent ?? null) as RectangleTabView
                readonly property bool selected: tab.view.currentIndex === tab.index

                width: title.contentWidth + 40
                height: title.contentHeight + 30
                color: tab.selected ? "white" : "transparent"

                Rectangle {
                    width: parent.width
                    height: 4
                    color: Runtime.colors.accent.c500.background
                    visible: tab.selected
                }

                QelLabel {
                    id: title

                    objectName: "tabTitle"
                    anchors.centerIn: parent
                    font.pointSize: Runtime.idealFontMetrics.font.pointSize
                    text: tab.view.entryText(tab.modelData, tab.view.tabTitleRole)
                }

                MouseArea {
                    id: tabArea

                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: tab.view.currentIndex = tab.index

                    ToolTipPopup {
                        container: tabArea
                        text: tab.view.entryText(tab.modelData, tab.view.tabTooltipRole)
                        visible: tabArea.containsMouse && text !== ""
                    }
                }
            }
        }
    }

    Rectangle {
        anchors.top: tabRow.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true

        Loader {
            id: contentLoader

            anchors.fill: parent
        }
    }
}
