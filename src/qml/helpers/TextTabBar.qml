import QtQuick
import QtQuick.Controls
import Quelda.App

// A one-line tab bar of plain text: the bar's name, then one label per tab, the current one
// in the accent colour over a sliding underline. While enabled it serves "tabRight" and
// "tabLeft" and cycles through its tabs.
Item {
    id: root

    property int currentTab: -1
    property var tabs: []
    property string name: "Tabs"
    property alias spacing: tabRow.spacing
    property alias switchTabHandlerEnabled: switchHandlers.enabled

    readonly property int tabCount: root.tabs ? root.tabs.length : 0
    readonly property Item currentTabLabel: root.currentTab >= 0 && root.currentTab < tabRepeater.count
                                            ? tabRepeater.itemAt(root.currentTab) : null

    function tabTitle(index: int): string {
        return index >= 0 && index < root.tabCount ? "" + root.tabs[index] : ""
    }

    function handlerText(index: int): string {
        return "Switch to <b>" + root.tabTitle(index) + "</b> tab in <i>" + root.name + "</i>"
    }

    implicitHeight: tabRow.height + Runtime.idealFontMetrics.descent + 2
    height: implicitHeight

    Row {
        id: tabRow

        width: root.width
        spacing: 16

        QelLabel {
            text: root.name + ": "
            font.bold: true
            font.capitalization: Font.AllUppercase
            font.family: Runtime.idealFontMetrics.font.family
            font.pointSize: Runtime.idealFontMetrics.font.pointSize
            rightPadding: 10
        }

        Repeater {
            id: tabRepeater

            model: root.tabs

            delegate: QelLabel {
                id: tabLabel

                required property int index
                required property var modelData
                // The repeater parents its labels to the row of this bar.
                readonly property TextTabBar bar: (tabLabel.parent?.parent ?? null) as TextTabBar

                text: "" + tabLabel.modelData
                font: Runtime.idealFontMetrics.font
                color: tabLabel.bar.currentTab === tabLabel.index ? Runtime.colors.accent.c900.background
                                                                  : Runtime.colors.primary.c700.background

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: tabLabel.bar.currentTab = tabLabel.index
                }
            }
        }
    }

    ItemPositionMapper {
        id: underlineMapper

        from: root.currentTabLabel
        to: root
        onMappedPositionChanged: {
            if (!underline.placedOnce)
                Runtime.execLater(underline, 0, () => underline.placedOnce = true)
        }
    }

    Rectangle {
        id: underline

        property bool placedOnce: false

        objectName: "underline"
        y: tabRow.height + Runtime.idealFontMetrics.descent
        x: underlineMapper.mappedPosition.x
        width: root.currentTabLabel ? root.currentTabLabel.width : 2
        height: 2
        color: Runtime.colors.accent.c900.background
        visible: root.currentTabLabel !== null

        Behavior on x {
            enabled: underline.placedOnce && Runtime.applicationSettings.enableAnimations

            NumberAnimation {
                duration: 100
            }
        }

        Behavior on width {
            enabled: underline.placedOnce && Runtime.applicationSettings.enableAnimations

            NumberAnimation {
                duration: 100
            }
        }
    }

    Item {
        id: switchHandlers

        enabled: false

        ActionHandler {
            property string text: root.handlerText((root.currentTab + 1) % root.tabCount)

            objectName: "nextTabHandler"
            // Without tabs there is nothing to switch to.
            enabled: root.tabCount > 0
            action: ActionHub.applicationOptions.find("tabRight")
            onTriggered: root.currentTab = (root.currentTab + 1) % root.tabCount
        }

        ActionHandler {
            readonly property int target: root.currentTab - 1 < 0 ? root.tabCount - 1 : root.currentTab - 1
            property string text: root.handlerText(target)

            objectName: "previousTabHandler"
            enabled: root.tabCount > 0
            action: ActionHub.applicationOptions.find("tabLeft")
            onTriggered: root.currentTab = target
        }
    }
}
